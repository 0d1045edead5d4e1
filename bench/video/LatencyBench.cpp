// From the frame callback's start on the capture side to the client's handler on its own
// thread: the frame copy into the buffer and the sent notification, as streaming does them.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tessak/VideoStream.h"
#include "tessak/platform/test_pattern.h"
#include "tessak/platform/windows.h"

namespace {

constexpr UINT kVideoMessage = WM_APP + 9;
using Clock = std::chrono::steady_clock;

std::atomic<Clock::rep> handledAt{0};

LRESULT CALLBACK ClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kVideoMessage) {
        handledAt = Clock::now().time_since_epoch().count();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The client's thread: a window, a VideoStream set up on the test pattern, a message loop.
class ClientThread {
public:
    ClientThread() {
        thread_ = std::thread([this] { Run(); });
        while (!ready_)
            std::this_thread::yield();
    }
    ~ClientThread() {
        PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    HWND CaptureWindow() const { return capture_; }

private:
    void Run() {
        tessak::platform::UseTestPattern({});
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &ClientProc;
        windowClass.lpszClassName = "latency client";
        RegisterClassA(&windowClass);
        const HWND client = CreateWindowExA(0, "latency client", "", WS_POPUP, 0, 0, 10, 10,
                                            nullptr, nullptr, nullptr, nullptr);
        VideoStream video;
        video.Setup(client, static_cast<int>(kVideoMessage), 0);
        capture_ = video.CaptureWindow();
        threadId_ = GetCurrentThreadId();
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        ready_ = true;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0)
            DispatchMessageA(&msg);
    }

    std::thread thread_;
    std::atomic<bool> ready_{false};
    DWORD threadId_ = 0;
    HWND capture_ = nullptr;
};

void BM_FrameCallbackToHandler(benchmark::State& state) {
    // The process has one capture window, made by the first Setup: one client for every run.
    static ClientThread client;
    std::vector<BYTE> frame(320 * 240 * 3, 7);
    VIDEOHDR header{};
    header.lpData = frame.data();
    header.dwBufferLength = static_cast<DWORD>(frame.size());
    header.dwBytesUsed = header.dwBufferLength;
    for (auto _ : state) {
        const auto start = Clock::now();
        VideoStreamFrameCallback(client.CaptureWindow(), &header);
        const auto handled = Clock::time_point(Clock::duration(handledAt.load()));
        state.SetIterationTime(std::chrono::duration<double>(handled - start).count());
    }
}

BENCHMARK(BM_FrameCallbackToHandler)->UseManualTime();

} // namespace
