// Delivering messages inside the window layer.
#pragma once

#include <functional>

#include "kernel/CallBoundary.h"
#include "windows/MessageQueue.h"
#include "windows/Window.h"

namespace tessak::platform {

// Calls the procedure of a window of the calling thread.
inline LRESULT CallOwnProcedure(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC procedure = window.procedure;
    return procedure ? CallClient(procedure, window.handle, message, wParam, lParam) : 0;
}

// Calls the window's procedure on the calling thread; 0 when the window is gone.
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Handles every message sent to the queue's thread that is waiting now.
void ServeSentMessages(MessageQueue& queue);

// Runs the task on the thread that owns the window: directly when that is the calling thread,
// otherwise as a sent message (serving the caller's own sends while it waits). 0 when the
// window is gone or its thread ends first.
LRESULT RunOnOwnerThread(HWND window, std::function<LRESULT()> task);

} // namespace tessak::platform
