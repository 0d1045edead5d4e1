// A listener window for SoundStream tests: records every text and data message it is sent, and
// pumps its thread's messages with a deadline.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "../platform/audio/MessagePump.h"
#include "tessak/platform/winuser.h"

namespace soundtest {

class Listener {
public:
    static constexpr UINT kText = WM_USER + 1;
    static constexpr UINT kData = WM_USER + 2;

    // The window belongs to the calling thread.
    Listener();
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    HWND Window() const { return window_; }
    std::vector<std::string> Texts() const;
    std::vector<std::vector<float>> Blocks() const;
    std::size_t BlockCount() const;
    // Called with every text or data message, on the window's thread, after it is recorded.
    std::function<void(const char* text)> onText;
    std::function<void(const float* samples, LPARAM count)> onData;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Receive(UINT message, WPARAM wParam, LPARAM lParam);
    template <class Entry>
    void Record(std::vector<Entry>& record, Entry entry);

    HWND window_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
    std::vector<std::vector<float>> blocks_;
};

using wavetest::Drain;
using wavetest::PumpUntil;

} // namespace soundtest
