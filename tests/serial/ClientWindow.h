// A client window on the test's thread that records every chunk a SerialPort sends it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tessak/platform/winuser.h"

namespace tessak::test {

// Chunks come in as sent messages, and Procedure runs on the thread that created the window while
// that thread waits in WaitForBytes or otherwise serves sends. That is why the chunk list and the
// counters need no lock.
class ClientWindow {
public:
    static constexpr int chunkMessage = WM_USER + 7;

    struct Chunk {
        std::string bytes;
        bool terminated; // a NUL followed the bytes
    };

    ClientWindow() {
        // A static initialised by a lambda registers the window class once per process, however
        // many windows the tests create.
        static const ATOM registered = [] {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = Procedure;
            windowClass.lpszClassName = "tessakSerialClient";
            return RegisterClassA(&windowClass);
        }();
        (void)registered;
        window_ = CreateWindowExA(0, "tessakSerialClient", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
        // Messages that arrive during CreateWindowExA find no pointer here yet, and Procedure
        // hands those to DefWindowProcA.
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        enough_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    }
    ~ClientWindow() {
        DestroyWindow(window_);
        CloseHandle(enough_);
    }
    ClientWindow(const ClientWindow&) = delete;
    ClientWindow& operator=(const ClientWindow&) = delete;

    HWND Handle() const { return window_; }

    // Handles the sends until `bytes` bytes in all have arrived; false when they have not within
    // the deadline.
    bool WaitForBytes(std::size_t bytes, DWORD milliseconds = 10000) {
        // The target counts from construction, not from this call: after 5 bytes, waiting for 3
        // more means asking for 8.
        target_ = bytes;
        if (received_ >= target_) return true;
        // The event is manual-reset and may still be set from an earlier target, so it is cleared
        // before the wait.
        ResetEvent(enough_);
        return WaitForSingleObjectServingSends(enough_, milliseconds) == WAIT_OBJECT_0;
    }

    std::string All() const {
        std::string all;
        for (const Chunk& c : chunks)
            all += c.bytes;
        return all;
    }

    std::vector<Chunk> chunks;
    std::size_t received_ = 0;
    // When set, sees each chunk instead of it being kept.
    std::function<void(const char* bytes, int count)> onChunk;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<ClientWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (message != chunkMessage || !self)
            return DefWindowProcA(window, message, wParam, lParam);
        const char* bytes = reinterpret_cast<const char*>(wParam);
        const int count = static_cast<int>(lParam);
        // The sender's buffer is read only during the call, so a kept chunk is a copy. Reading
        // bytes[count] requires the sender to provide one byte beyond the count.
        if (self->onChunk)
            self->onChunk(bytes, count);
        else
            self->chunks.push_back(
                {std::string(bytes, static_cast<std::size_t>(count)), bytes[count] == '\0'});
        // Added after onChunk has run, so a handler that reads received_ does not yet see its own
        // chunk counted.
        self->received_ += static_cast<std::size_t>(count);
        if (self->received_ >= self->target_) SetEvent(self->enough_);
        return 0;
    }

    HWND window_ = nullptr;
    HANDLE enough_ = nullptr;
    std::size_t target_ = 0;
};

} // namespace tessak::test
