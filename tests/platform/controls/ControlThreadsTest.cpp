// Controls sent to from a thread of their own while their dialog is destroyed under it.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "ControlsFixture.h"

using namespace controls_test;

namespace {

// Both are posted to the thread and not to a window, so DispatchMessageA has nowhere to send them
// and the loop must compare the message numbers itself.
constexpr UINT kDestroyNow = WM_APP + 1;
constexpr UINT kWorkerDone = WM_APP + 2;

// One round of what a worker asks of the progress dialog's controls.
void SendRound(HWND bar, HWND log, HWND abort, int round) {
    SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(round % 100), 0);
    SendMessageA(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("a line\r\n"));
    const std::string caption = "Abort " + std::to_string(round);
    SendMessageA(abort, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption.c_str()));
    char text[64];
    SendMessageA(log, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    GetWindowTextA(abort, text, sizeof text);
    SendMessageA(log, EM_GETLINECOUNT, 0, 0);
}

TEST(ControlThreads, SendsFromAnotherThreadEndWhenTheDialogIsDestroyed) {
    LibraryDialog dialog(140);
    HWND bar = dialog.Item(1023), log = dialog.Item(1025), abort = dialog.Item(1024);
    const DWORD owner = GetCurrentThreadId();
    std::thread worker([=] {
        for (int round = 0; round < 400; ++round) {
            // The first 100 rounds are sent before the request is posted; the worker does not wait
            // for it, so the destruction may fall between any two later sends or during one.
            if (round == 100) PostThreadMessageA(owner, kDestroyNow, 0, 0);
            SendRound(bar, log, abort, round);
        }
        PostThreadMessageA(owner, kWorkerDone, 0, 0);
    });
    MSG msg;
    // A send to another thread's window waits until that thread takes messages, so this loop must
    // run until the worker reports its end; joining first would block both threads.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0 && msg.message != kWorkerDone) {
        if (msg.message == kDestroyNow) DestroyWindow(dialog.Window());
        DispatchMessageA(&msg);
    }
    worker.join();
    EXPECT_FALSE(IsWindow(bar));
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 0);
}

} // namespace
