// Arbitrary bytes as a dialog template, made into a dialog by name from a module (dialog 1) and
// by the address LockResource gives for it, which read the same bytes and must agree. Each
// dialog made is shown, painted with its controls, looked over and destroyed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "FuzzModule.h"
#include "resources/ResourceLimits.h"
#include "tessak/platform/windows.h"
#include "windows/DialogTemplate.h"
#include "windows/DialogTemplateLimits.h"

namespace {

// Dialogs within the limits but larger than this are not made: making them is correct but
// slow, and the fuzzer would spend its time filling surfaces.
constexpr long long kLargestMade = 1 << 14;

INT_PTR CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

bool WorthMaking(const void* data, std::size_t size) {
    const auto dialog = tessak::platform::ParseDialogTemplate(data, size);
    if (!dialog) return true;
    const auto asked = tessak::platform::PixelsAskedBy(*dialog);
    return !asked || *asked <= kLargestMade || *asked > tessak::platform::kMaxDialogPixels;
}

// Handles what the queue holds, painting included; a bounded number of messages, as a window
// that never validates itself asks to be painted again and again.
void Pump() {
    MSG msg;
    for (int i = 0; i < 256 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        DispatchMessageA(&msg);
}

void LookOver(HWND dialog) {
    ShowWindow(dialog, SW_SHOWNA);
    Pump();
    char text[64];
    for (HWND control = GetWindow(dialog, GW_CHILD); control != nullptr;
         control = GetWindow(control, GW_HWNDNEXT)) {
        GetClassNameA(control, text, sizeof text);
        GetWindowTextA(control, text, sizeof text);
        if (GetDlgItem(dialog, GetDlgCtrlID(control)) == nullptr) std::abort();
    }
    RECT rect{-100, -100, 32767, 32767};
    MapDialogRect(dialog, &rect);
    SendMessageA(dialog, WM_CLOSE, 0, 0);
}

// Whether a dialog was made.
bool Make(HWND dialog) {
    if (dialog == nullptr) return false;
    LookOver(dialog);
    if (IsWindow(dialog) && !DestroyWindow(dialog)) std::abort();
    Pump();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzModule module(ResBytes().Add(5, 1, std::span<const std::uint8_t>(data, size)));
    const void* resource = module.Data(RT_DIALOG);
    if (!WorthMaking(resource, size)) return 0;
    const bool byName =
        Make(CreateDialogParamA(module.Handle(), MAKEINTRESOURCEA(1), nullptr, Procedure, 0));
    const bool byAddress = Make(CreateDialogIndirectParamA(
        module.Handle(), static_cast<LPCDLGTEMPLATEA>(resource), nullptr, Procedure, 0));
    if (byName != byAddress) std::abort();
    return 0;
}
