/*
 * Opens the library's pop-up menus over a real owner window and checks what the user's choice
 * returns or sends. TrackPopupMenu does not return until the menu ends, so the user's part is a
 * script started by a message posted beforehand, which the menu's own message loop dispatches to
 * the owner. The owner also records WM_COMMAND messages, so both ways of reporting a choice can be
 * tested.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ControlsFixture.h"

using namespace controls_test;
namespace tp = tessak::platform;

namespace {

constexpr UINT kScript = WM_APP + 3;

// The owner of the menu; once the menu tracks, the script it was given plays the user's part.
class MenuOwner {
public:
    MenuOwner() {
        // A function-local static registers the window class once, however many owners the tests
        // create.
        static const ATOM atom = [] {
            WNDCLASSA info{};
            info.lpfnWndProc = &MenuOwner::Procedure;
            info.lpszClassName = "MenuOwner";
            return RegisterClassA(&info);
        }();
        EXPECT_NE(atom, 0);
        // Passing this lets Procedure find its object from WM_NCCREATE on.
        window = CreateWindowExA(0, "MenuOwner", "owner", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200,
                                 nullptr, nullptr, nullptr, this);
    }
    ~MenuOwner() { DestroyWindow(window); }
    // Tracks menu `id`'s pop-up at the owner's client origin + (10, 10).
    BOOL Track(WORD id, UINT flags, std::function<void()> script) {
        script_ = std::move(script);
        HMENU menu = LoadMenuA(LibraryResourceModule(), MAKEINTRESOURCEA(id));
        POINT at{10, 10};
        ClientToScreen(window, &at);
        // Must be posted before tracking starts, since the next call blocks. The message waits in
        // the queue until the menu's loop takes it.
        PostMessageA(window, kScript, 0, 0);
        // With TPM_RETURNCMD the result is the chosen item's id, or 0 if none was chosen; without
        // it, only whether one was.
        const BOOL chosen =
            TrackPopupMenu(GetSubMenu(menu, 0), flags, at.x, at.y, 0, window, nullptr);
        // Destroys the pop-up too, as it is a submenu of the loaded menu.
        DestroyMenu(menu);
        return chosen;
    }
    HWND window;
    std::vector<WPARAM> commands;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE)
            SetWindowLongPtrA(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(
                                  reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
        // Null for messages that arrive before WM_NCCREATE has stored the pointer, hence the
        // checks below.
        auto* self = reinterpret_cast<MenuOwner*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self && message == kScript) self->script_();
        if (self && message == WM_COMMAND) self->commands.push_back(wParam);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    std::function<void()> script_;
};

// Menu 135: Update (1016), Zoom Out (1018), Zoom In (1017), Dimensions (32775).
TEST(PopupMenu, TheKeysChooseAnItemOrDismissTheMenu) {
    MenuOwner owner;
    EXPECT_EQ(owner.Track(135, TPM_RETURNCMD,
                          [&] {
                              // Nothing is highlighted at first, so the first Down reaches Update
                              // and the second Zoom Out.
                              for (UINT key : {VK_DOWN, VK_DOWN, VK_RETURN})
                                  tp::DeliverKeyPress(owner.window, key);
                          }),
              1018);
    EXPECT_EQ(owner.Track(135, TPM_RETURNCMD,
                          [&] {
                              for (UINT key : {VK_UP, VK_RETURN})
                                  tp::DeliverKeyPress(owner.window, key);
                          }),
              32775)
        << "up from nothing is the last item";
    EXPECT_EQ(
        owner.Track(135, TPM_RETURNCMD, [&] { tp::DeliverKeyPress(owner.window, VK_ESCAPE); }), 0);
    EXPECT_TRUE(owner.commands.empty());
}

// The menu's rows start one pixel below its top: a click into the third row is "Zoom In"; a
// press outside the menu dismisses it.
TEST(PopupMenu, AClickChoosesAndTheOwnerIsToldWithoutReturnCmd) {
    MenuOwner owner;
    const BOOL chosen = owner.Track(135, 0, [&] {
        // While the menu tracks, its window has the focus, which is how the script gets hold of
        // it.
        HWND menu = GetFocus();
        RECT client{};
        GetClientRect(menu, &client);
        const int rowHeight = (client.bottom - 2) / 4;
        // The menu's origin is 10, 10 in the owner. Down from there come two pixels, two whole
        // rows and half of the third: with rows of 20 pixels, y is 10 + 2 + 40 + 10 = 62.
        tp::DeliverClick(owner.window, POINT{10 + 20, 10 + 1 + 1 + 2 * rowHeight + rowHeight / 2});
    });
    EXPECT_TRUE(chosen);
    MSG msg;
    // The owner's WM_COMMAND may still be queued when tracking returns, so the queue is emptied
    // before the check.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_EQ(owner.commands, std::vector<WPARAM>{1017});

    EXPECT_FALSE(owner.Track(137, 0, [&] { tp::DeliverClick(owner.window, POINT{250, 150}); }));
}

// Nothing could ever end a menu without an owner: the call fails instead of tracking.
TEST(PopupMenu, AMenuWithoutAnOwnerIsRefused) {
    HMENU menu = LoadMenuA(LibraryResourceModule(), MAKEINTRESOURCEA(135));
    // The temporary owner is destroyed at the end of this statement, leaving a handle to a window
    // that no longer exists.
    HWND gone = MenuOwner().window;
    for (HWND owner : {HWND{nullptr}, gone}) {
        // Cleared on each pass, so an error left by the first handle cannot pass for one set by
        // the second.
        SetLastError(0);
        EXPECT_FALSE(TrackPopupMenu(GetSubMenu(menu, 0), TPM_RETURNCMD, 10, 10, 0, owner, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    }
    DestroyMenu(menu);
}

} // namespace
