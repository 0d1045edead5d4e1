/*
 * Checks how window objects, window handles and message maps work together. A message sent, or
 * posted and then dispatched, goes through the object's map first, and what the map does not take
 * falls to the procedure of the window class. Object and window are tied for life: destroying the
 * object destroys its window, and destroying the window clears the object's handle. Further tests
 * cover device contexts, the exchange of text with controls, and message boxes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessak/platform/afxwin.h"
#include "tessak/platform/presenter.h"

namespace {

constexpr UINT WM_PING = WM_APP + 1;

// A window object that answers WM_PING through its map and notes the rest of its life.
class CPingWnd : public CWnd {
public:
    // Stays null in tests that do not follow the destruction. A journal must outlive the window
    // object, whose destructor may still destroy the window and write here.
    std::vector<std::string>* journal = nullptr;
    LPARAM lastPing = 0;

protected:
    // Returning wParam + 1 shows the sender both that the handler ran and that the argument
    // arrived: 41 gives 42.
    LRESULT OnPing(WPARAM wParam, LPARAM lParam) {
        lastPing = lParam;
        return static_cast<LRESULT>(wParam) + 1;
    }
    // Notes whether the handle is still set while WM_DESTROY is handled. PostNcDestroy makes the
    // same note later, when the object should have dropped it.
    LRESULT OnDestroy(WPARAM, LPARAM) {
        if (journal) journal->push_back(m_hWnd ? "destroy with handle" : "destroy without");
        return 0;
    }
    void PostNcDestroy() override {
        if (journal) journal->push_back(m_hWnd ? "post with handle" : "post without handle");
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPingWnd, CWnd)
ON_MESSAGE(WM_PING, OnPing)
ON_MESSAGE(WM_DESTROY, OnDestroy)
END_MESSAGE_MAP()

const RECT placement{10, 20, 110, 70};

// Takes every message waiting for the calling thread and dispatches it.
void DispatchWaiting() {
    MSG msg;
    // PeekMessageA returns at once when the queue is empty, so the loop ends there, where
    // GetMessage would block.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

TEST(Wnd, CreatedWindowReachesTheObjectsMap) {
    CPingWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "ping", WS_OVERLAPPED, placement, nullptr, 0));
    EXPECT_TRUE(IsWindow(wnd.m_hWnd));
    EXPECT_EQ(wnd.GetSafeHwnd(), wnd.m_hWnd);
    EXPECT_EQ(CWnd::FromHandle(wnd.m_hWnd), &wnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);

    // Wider than 32 bits, so a truncated lParam would fail the comparison below.
    const LPARAM wide = static_cast<LPARAM>(0x123456789ABCLL);
    EXPECT_EQ(wnd.SendMessage(WM_PING, 41, wide), 42);
    EXPECT_EQ(wnd.lastPing, wide);
    ASSERT_TRUE(wnd.PostMessage(WM_PING, 1, 7));
    // A posted message just sits in the queue; lastPing keeps the earlier value until this call
    // dispatches it.
    DispatchWaiting();
    EXPECT_EQ(wnd.lastPing, 7);
    // Messages the map does not take get the default handling.
    EXPECT_TRUE(SetWindowTextA(wnd.m_hWnd, "caption"));
    CString caption;
    wnd.GetWindowText(caption);
    EXPECT_EQ(caption, "caption");
}

TEST(Wnd, HiddenChildOfAClientWindowWithTheFrameworksClass) {
    CPingWnd parent;
    ASSERT_TRUE(
        parent.Create(nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, placement, nullptr, 0));
    // Declared after the parent, so its destructor runs first, while the parent window still
    // exists.
    CPingWnd child;
    ASSERT_TRUE(child.Create(nullptr, "stream", WS_CHILD, RECT{0, 0, 8, 8},
                             CWnd::FromHandle(parent.m_hWnd), 0));
    EXPECT_EQ(GetParent(child.m_hWnd), parent.m_hWnd);
    EXPECT_FALSE(child.IsWindowVisible());
    EXPECT_EQ(child.SendMessage(WM_PING, 1, 0), 2);
}

TEST(Wnd, LastMessageMakesTheObjectForgetItsHandleThenPostNcDestroy) {
    std::vector<std::string> journal;
    CPingWnd wnd;
    wnd.journal = &journal;
    ASSERT_TRUE(wnd.Create(nullptr, "ping", WS_OVERLAPPED, placement, nullptr, 0));
    // Copied because m_hWnd is null after DestroyWindow, and the old handle is needed for the
    // checks that follow.
    const HWND window = wnd.m_hWnd;
    ASSERT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"destroy with handle", "post without handle"}));
    // With no handle left there is nothing to destroy, so a second call reports failure.
    EXPECT_FALSE(wnd.DestroyWindow());
}

TEST(Wnd, DestroyingTheObjectDestroysItsWindow) {
    // Declared outside the inner scope, so that the handle can still be checked after the object's
    // destructor has run.
    HWND window = nullptr;
    {
        CPingWnd wnd;
        ASSERT_TRUE(wnd.Create(nullptr, "ping", WS_OVERLAPPED, placement, nullptr, 0));
        window = wnd.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
}

LRESULT CALLBACK CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // CPingWnd's map has no entry for this number, so a reply of 100 proves that the message
    // reached the class's own procedure.
    if (message == WM_PING + 1) return 100;
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(Wnd, WindowOfAnotherClassKeepsItsProcedureBehindTheMap) {
    // A class name can be registered just once in a process, so the static keeps the result if the
    // test is repeated.
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &CountingProcedure;
        windowClass.lpszClassName = "FrameworkTestForeign";
        return RegisterClassA(&windowClass) != 0;
    }();
    ASSERT_TRUE(registered);
    CPingWnd wnd;
    ASSERT_TRUE(wnd.Create("FrameworkTestForeign", "", WS_OVERLAPPED, placement, nullptr, 0));
    EXPECT_EQ(wnd.SendMessage(WM_PING, 2, 0), 3);       // the map
    EXPECT_EQ(wnd.SendMessage(WM_PING + 1, 0, 0), 100); // the class's procedure

    // A window made without the framework gets a temporary object.
    const HWND raw = CreateWindowExA(0, "FrameworkTestForeign", "", WS_OVERLAPPED, 0, 0, 10, 10,
                                     nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(raw, nullptr);
    // Looking the handle up again gives the same temporary object, but FromHandlePermanent does
    // not report it, since that lookup covers only objects attached for good.
    CWnd* temporary = CWnd::FromHandle(raw);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hWnd, raw);
    EXPECT_EQ(CWnd::FromHandle(raw), temporary);
    EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);
    EXPECT_EQ(temporary->SendMessage(WM_PING + 1, 0, 0), 100);
    // No CPingWnd owns this window, so the test has to destroy it explicitly.
    EXPECT_TRUE(temporary->DestroyWindow());
    EXPECT_FALSE(IsWindow(raw));
}

TEST(Wnd, PositionCaptionAndClientArea) {
    CPingWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "ping", WS_POPUP, placement, nullptr, 0));
    // The last two numbers are width and height, not a corner, so the 100 by 50 window becomes 236
    // by 94. wndTop also moves it to the front, which GetTopWindow confirms below.
    ASSERT_TRUE(wnd.SetWindowPos(&CWnd::wndTop, 30, 600, 236, 94, SWP_NOACTIVATE));
    RECT window{}, client{};
    wnd.GetWindowRect(&window);
    wnd.GetClientRect(&client);
    EXPECT_EQ(window.left, 30);
    EXPECT_EQ(window.top, 600);
    EXPECT_EQ(window.right - window.left, 236);
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.right, 236); // a plain pop-up has no frame
    EXPECT_EQ(client.bottom, 94);
    EXPECT_EQ(GetTopWindow(nullptr), wnd.m_hWnd);
    // ShowWindow returns whether the window was visible before the call, so FALSE is the expected
    // answer for a hidden window.
    EXPECT_FALSE(wnd.ShowWindow(SW_SHOW));
    EXPECT_TRUE(wnd.IsWindowVisible());
    wnd.SetWindowText("chart");
    EXPECT_EQ(wnd.GetWindowTextLength(), 5);
}

TEST(DC, DrawsOnTheClientAreaAndScrolls) {
    CPingWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "ping", WS_POPUP, RECT{0, 0, 20, 10}, nullptr, 0));
    CDC* dc = CDC::FromHandle(GetDC(wnd.m_hWnd));
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(CDC::FromHandle(dc->m_hDC), dc);
    // The client area is 20 pixels wide, so x runs from 0 to 19: a pixel at 19 is drawn and one at
    // 20 is refused.
    EXPECT_TRUE(dc->SetPixelV(19, 4, RGB(255, 0, 0)));
    EXPECT_FALSE(dc->SetPixelV(20, 4, RGB(255, 0, 0)));
    RECT strip{0, 0, 20, 10};
    // Shifts the strip one pixel to the left, which copies the red pixel from column 19 to column
    // 18.
    ASSERT_TRUE(dc->ScrollDC(-1, 0, &strip, nullptr, nullptr, nullptr));
    EXPECT_EQ(dc->GetPixel(18, 4), RGB(255, 0, 0));
    EXPECT_EQ(dc->GetPixel(19, 4), RGB(255, 0, 0)); // the vacated column keeps its pixel
    EXPECT_EQ(wnd.ReleaseDC(dc), 1);

    // A second device context still finds the pixel, so the drawing belongs to the window and not
    // to the context that made it.
    CDC* again = wnd.GetDC();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetPixel(18, 4), RGB(255, 0, 0));
    EXPECT_EQ(wnd.ReleaseDC(again), 1);
}

// A window whose object keeps the text of its child control 5.
class CFormWnd : public CWnd {
public:
    CString text;
    int controlId = 5;
    // One line serves both directions, because pDX carries the direction chosen by UpdateData:
    // FALSE fills the control from text, TRUE reads the control back into text.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, controlId, text); }
};

TEST(DataExchange, MovesTextBetweenControlAndObject) {
    CFormWnd form;
    ASSERT_TRUE(form.Create(nullptr, "form", WS_OVERLAPPED, placement, nullptr, 0));
    CWnd control;
    ASSERT_TRUE(control.Create(nullptr, "", WS_CHILD, RECT{0, 0, 10, 10}, &form, 5));

    form.text = "8000";
    EXPECT_TRUE(form.UpdateData(FALSE));
    CString shown;
    control.GetWindowText(shown);
    EXPECT_EQ(shown, "8000");

    control.SetWindowText("16000");
    EXPECT_TRUE(form.UpdateData(TRUE));
    EXPECT_EQ(form.text, "16000");

    // The exchange must then fail as a whole and leave the text read earlier untouched.
    form.controlId = 6; // no such control
    EXPECT_FALSE(form.UpdateData(TRUE));
    EXPECT_EQ(form.text, "16000");
}

TEST(AfxMessageBox, IsCaptionedWithTheApplicationsName) {
    // Records each box, so that the test can read caption, text, style and owner afterwards.
    tessak::platform::ScopedRecordingPresenter boxes;
    EXPECT_EQ(AfxMessageBox("no application yet"), IDOK);
    {
        // The constructor makes this the current application and its destructor withdraws it, so
        // the inner scope sets how long boxes are captioned "Scope".
        CWinApp app("Scope");
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_EQ(AfxGetThread(), &app);
        AfxMessageBox("Unable to open the input device", MB_OK, 0);
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
    const auto shown = boxes->Shown();
    ASSERT_EQ(shown.size(), 2u);
    // Without an application object the caption falls back to the short name of the running
    // program.
    EXPECT_EQ(shown[0].caption, program_invocation_short_name);
    EXPECT_EQ(shown[1].caption, "Scope");
    EXPECT_EQ(shown[1].text, "Unable to open the input device");
    EXPECT_EQ(shown[1].style, static_cast<UINT>(MB_OK));
    EXPECT_EQ(shown[1].owner, nullptr);
}

} // namespace
