// The "Progress Dialog" (140) made, drawn as a user sees it and destroyed, beside the same work
// for a bare window of its size; and one step of its progress bar, as a worker moves it.
#include <benchmark/benchmark.h>

#include "resources/LibraryResources.h"
#include "tessak/platform/windows.h"
#include "windows/Composition.h"

namespace {

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

HWND MakeProgressDialog() {
    HWND dialog =
        CreateDialogParamA(LibraryResourceModule(), MAKEINTRESOURCEA(140), nullptr, nullptr, 0);
    ShowWindow(dialog, SW_SHOW);
    return dialog;
}

void BM_ProgressDialogMadeDrawnAndDestroyed(benchmark::State& state) {
    for (auto _ : state) {
        HWND dialog = MakeProgressDialog();
        Pump();
        benchmark::DoNotOptimize(tessak::platform::ComposedImage(dialog));
        DestroyWindow(dialog);
    }
}
BENCHMARK(BM_ProgressDialogMadeDrawnAndDestroyed)->Unit(benchmark::kMicrosecond);

// The peer: a window of the dialog class of the same outer size, without controls.
void BM_BareWindowMadeDrawnAndDestroyed(benchmark::State& state) {
    HWND sample = MakeProgressDialog();
    RECT rect{};
    GetWindowRect(sample, &rect);
    DestroyWindow(sample);
    for (auto _ : state) {
        HWND window =
            CreateWindowExA(WS_EX_DLGMODALFRAME, WC_DIALOG, "Progress Dialog",
                            WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, rect.right - rect.left,
                            rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(window, SW_SHOW);
        InvalidateRect(window, nullptr, TRUE);
        Pump();
        benchmark::DoNotOptimize(tessak::platform::ComposedImage(window));
        DestroyWindow(window);
    }
}
BENCHMARK(BM_BareWindowMadeDrawnAndDestroyed)->Unit(benchmark::kMicrosecond);

void BM_ProgressStepDrawn(benchmark::State& state) {
    HWND dialog = MakeProgressDialog();
    HWND bar = GetDlgItem(dialog, 1023);
    Pump();
    WPARAM position = 0;
    for (auto _ : state) {
        SendMessageA(bar, PBM_SETPOS, position = (position + 1) % 100, 0);
        UpdateWindow(bar);
    }
    DestroyWindow(dialog);
}
BENCHMARK(BM_ProgressStepDrawn)->Unit(benchmark::kMicrosecond);

} // namespace
