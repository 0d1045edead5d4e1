// The library's dialogs on an X server show the pixels of their composed pictures: the dialog's
// surface with every control over it.
#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>

#include <chrono>
#include <vector>

#include "X11DisplayFixture.h"
#include "resources/LibraryResources.h"
#include "windows/Composition.h"

namespace {

namespace tp = tessak::platform;

// Handles what is queued now and returns without waiting, so callers that expect later events have
// to loop.
void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

// The client-area pixels the server shows otherwise than the dialog's picture.
long PictureDifferences(Display* viewer, ::Window shown, HWND dialog) {
    // A missing picture or server image gives -1, which can't be mistaken for 0, a full match.
    const auto picture = tp::ComposedImage(dialog);
    if (!picture) return -1;
    RECT rect{};
    GetWindowRect(dialog, &rect);
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    // XGetImage counts from the window's own corner, so the area starts at the distance from the
    // window's corner to its client area, both in screen coordinates.
    XImage* image = XGetImage(viewer, shown, origin.x - rect.left, origin.y - rect.top,
                              static_cast<unsigned>(picture->Width()),
                              static_cast<unsigned>(picture->Height()), AllPlanes, ZPixmap);
    if (image == nullptr) return -1;
    long differences = 0;
    for (int y = 0; y < picture->Height(); ++y)
        for (int x = 0; x < picture->Width(); ++x) {
            // The server's pixel is read as red, green, blue from the high byte down, while a
            // COLORREF keeps red lowest, so the colour is rebuilt before comparing: 0xFF8000
            // becomes RGB(255, 128, 0).
            const unsigned long pixel = XGetPixel(image, x, y);
            differences +=
                RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF) != picture->Pixel(x, y);
        }
    XDestroyImage(image);
    return differences;
}

// Adds a wait to the display fixture, because drawing reaches the server some time after the
// dialog changes.
class DialogsOnScreen : public tessak::testing::X11DisplayFixture {
protected:
    // Looks until the server shows the picture or five seconds have passed.
    long SettledPictureDifferences(HWND dialog, const char* title) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        long differences = -1;
        do {
            // The order matters: the dialog handles its pending messages, the backend's drawing is
            // brought to the server, and only then does the viewer look. A window not found yet
            // leaves the count at -1, so the loop goes on.
            Pump();
            backend->Sync();
            XSync(viewer, False);
            if (::Window shown = tessak::testing::FindByName(viewer, title))
                differences = PictureDifferences(viewer, shown, dialog);
        } while (differences != 0 && std::chrono::steady_clock::now() < deadline);
        // Zero once the pictures agree; otherwise the last count when time ran out, or -1 if they
        // could never be compared.
        return differences;
    }
};

TEST_F(DialogsOnScreen, TheProgressAndDimensionsDialogsShowTheirPicturesOnTheServer) {
    HINSTANCE module = LibraryResourceModule();
    HWND progress = CreateDialogParamA(module, MAKEINTRESOURCEA(140), nullptr, nullptr, 0);
    HWND dimensions = CreateDialogParamA(module, MAKEINTRESOURCEA(138), nullptr, nullptr, 0);
    ASSERT_NE(progress, nullptr);
    ASSERT_NE(dimensions, nullptr);
    // The title is what the search on the server finds the window by, so it must match the one
    // passed to the wait below.
    SetWindowTextA(dimensions, "Dimensions");
    // Side by side: a server keeps no pixels of a covered window.
    SetWindowPos(dimensions, nullptr, 400, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (HWND dialog : {progress, dimensions})
        ShowWindow(dialog, SW_SHOW);
    SendDlgItemMessageA(progress, 1023, PBM_SETPOS, 60, 0);
    SetDlgItemTextA(progress, 1025, "a line of the log");
    SetFocus(GetDlgItem(dimensions, 1020));
    // The digits are only queued here. The waits below pump them into the edit box, so its number
    // is read after those.
    tp::DeliverTyping(dimensions, "2024");
    EXPECT_EQ(SettledPictureDifferences(progress, "Progress Dialog"), 0);
    EXPECT_EQ(SettledPictureDifferences(dimensions, "Dimensions"), 0);
    EXPECT_EQ(GetDlgItemInt(dimensions, 1020, nullptr, FALSE), 2024u);
    DestroyWindow(progress);
    DestroyWindow(dimensions);
}

// Outside the test because the dialog procedure receives no pointer to it; the test clears it
// before use.
std::vector<int> clicked;

INT_PTR CALLBACK RecordClicks(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) clicked.push_back(LOWORD(wParam));
    // TRUE for WM_INITDIALOG lets the dialog set its default focus. Everything else, clicks
    // included, returns FALSE, so the dialog stays open until the test destroys it.
    return message == WM_INITDIALOG;
}

// A press and release of the server's pointer over a button clicks it: the events come from the
// server as a user's would.
TEST_F(DialogsOnScreen, APressOnTheServerClicksTheButtonUnderThePointer) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(viewer, &event, &error, &major, &minor))
        GTEST_SKIP() << "the server has no XTEST";
    clicked.clear();
    HWND dialog = CreateDialogParamA(LibraryResourceModule(), MAKEINTRESOURCEA(138), nullptr,
                                     RecordClicks, 0);
    ASSERT_NE(dialog, nullptr);
    SetWindowTextA(dialog, "Press Cancel");
    ShowWindow(dialog, SW_SHOW);
    // Has to hold before the pointer moves: a press sent before the dialog is on the screen would
    // miss the button.
    ASSERT_EQ(SettledPictureDifferences(dialog, "Press Cancel"), 0) << "on the screen first";
    RECT cancel{};
    GetWindowRect(GetDlgItem(dialog, IDCANCEL), &cancel);
    // The button's middle in screen coordinates, which are used as they are for the server's
    // pointer; -1 means the screen the pointer is on.
    XTestFakeMotionEvent(viewer, -1, (cancel.left + cancel.right) / 2,
                         (cancel.top + cancel.bottom) / 2, CurrentTime);
    XTestFakeButtonEvent(viewer, 1, True, CurrentTime);
    XTestFakeButtonEvent(viewer, 1, False, CurrentTime);
    // Sends the three requests and waits until the server has processed them; the resulting events
    // may still reach the dialog later.
    XSync(viewer, False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (clicked.empty() && std::chrono::steady_clock::now() < deadline) {
        // Sleeps until input arrives, but no longer than 100 milliseconds, so the five-second
        // limit is still checked when nothing comes.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        Pump();
    }
    // Compares the whole list, so a second click or one on another button also fails.
    EXPECT_EQ(clicked, std::vector<int>{IDCANCEL});
    DestroyWindow(dialog);
}

} // namespace
