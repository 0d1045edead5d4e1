// The state behind one capture window and its WM_CAP_ messages.
#pragma once

#include <memory>

#include "capture/CaptureDriver.h"
#include "capture/CaptureStream.h"

namespace tessak::platform {

class CaptureWindow {
public:
    explicit CaptureWindow(HWND window);
    ~CaptureWindow();
    CaptureWindow(const CaptureWindow&) = delete;
    CaptureWindow& operator=(const CaptureWindow&) = delete;

    // Handles a WM_CAP_ message; false (with `result` untouched) for any other message.
    bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // The window is being destroyed: streaming ends and the driver is released.
    void Destroy();

private:
    LRESULT Connect(WPARAM index);
    LRESULT Disconnect();
    LRESULT GetDriverName(WPARAM size, LPARAM name) const;
    LRESULT GetDriverCaps(WPARAM size, LPARAM caps) const;
    LRESULT GetFailure(WPARAM size, LPARAM text) const;
    LRESULT GetParameters(WPARAM size, LPARAM block);
    LRESULT SetParameters(WPARAM size, LPARAM block);
    LRESULT GetVideoFormat(WPARAM size, LPARAM block);
    LRESULT SetVideoFormat(WPARAM size, LPARAM block);
    LRESULT FormatDialog();
    LRESULT SetPreview(WPARAM on);
    LRESULT SetCallback(UINT message, LPARAM callback);
    LRESULT StartStreaming();
    LRESULT StopStreaming(const char* event);
    LRESULT Paint();
    bool Streaming() const { return stream_ && stream_->Running(); }

    HWND window_;
    std::shared_ptr<CaptureDriver> driver_;
    UINT driverIndex_ = 0;
    std::string failure_; // why the last connection or start failed
    std::shared_ptr<CaptureCallbacks> callbacks_ = std::make_shared<CaptureCallbacks>();
    std::unique_ptr<CaptureStream> stream_;
    CAPTUREPARMS parameters_;
    LPARAM userData_ = 0;
    std::shared_ptr<Preview> preview_ = std::make_shared<Preview>();
};

} // namespace tessak::platform
