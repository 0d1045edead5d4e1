// The presenter that MessageBoxA hands its boxes to, and a recording one for tests.
//
// The default presenter writes "caption: text" to standard error; it shows the box on the
// screen and waits for its answer where the display back end in use can (X11), and answers at
// once with the default button otherwise (headless).
//
// Threads: a presenter is called on the thread that called MessageBoxA; installing one and
// reading a recording presenter back are safe from any thread.
#pragma once

#include "tessak/platform/export.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tessak/platform/types.h"

TESSAK_EXPORT_BEGIN

namespace tessak::platform {

struct MessageBoxRequest {
    HWND owner;
    std::string text;
    std::string caption;
    UINT style;
};

class MessageBoxPresenter {
public:
    virtual ~MessageBoxPresenter() = default;
    // Shows the box and returns the button that dismissed it (IDOK, IDCANCEL, ...).
    virtual int Present(const MessageBoxRequest& request) = 0;
};

// Installs a presenter and returns the one it replaces; null puts back the default one.
std::shared_ptr<MessageBoxPresenter>
SetMessageBoxPresenter(std::shared_ptr<MessageBoxPresenter> presenter);

// The button a box answers with when nobody presses one: its default button (MB_DEFBUTTONn
// of its button set, n from 1 to 3, the last button where the box has fewer).
int DefaultButton(UINT style);

// Keeps every box it is shown and answers each with a chosen button (the default button unless
// Answer was called).
class RecordingPresenter : public MessageBoxPresenter {
public:
    int Present(const MessageBoxRequest& request) override;
    void Answer(int button);
    std::vector<MessageBoxRequest> Shown() const;

private:
    mutable std::mutex mutex_;
    std::vector<MessageBoxRequest> shown_;
    int answer_ = 0;
};

// Installs a recording presenter for the life of the object, then puts the previous one back.
class ScopedRecordingPresenter {
public:
    ScopedRecordingPresenter();
    ~ScopedRecordingPresenter();
    ScopedRecordingPresenter(const ScopedRecordingPresenter&) = delete;
    ScopedRecordingPresenter& operator=(const ScopedRecordingPresenter&) = delete;
    RecordingPresenter& operator*() const { return *recorder_; }
    RecordingPresenter* operator->() const { return recorder_.get(); }

private:
    std::shared_ptr<RecordingPresenter> recorder_;
    std::shared_ptr<MessageBoxPresenter> previous_;
};

} // namespace tessak::platform

TESSAK_EXPORT_END
