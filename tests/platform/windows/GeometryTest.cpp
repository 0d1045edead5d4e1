/*
 * Checks window frames, stacking order and visibility through the Win32 calls. The frame tests
 * compare client sizes with the fixed metrics, the position tests read the order back through
 * GetWindow, and the visibility tests follow the active window and the messages sent. The tests
 * declare their Handler before the windows that use it, and the windows are destroyed while it
 * still exists.
 */
#include <gtest/gtest.h>

#include "TestWindow.h"

namespace {

using namespace testing_windows;

// One style combination and the client size it must leave of the 200 x 100 window.
struct FrameCase {
    const char* name;
    DWORD style;
    DWORD exStyle;
    const char* className;          // null: the test class
    LONG clientWidth, clientHeight; // of a 200 x 100 window
};

class Frames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(Frames, ClientRectangleFollowsTheFixedMetrics) {
    const FrameCase& c = GetParam();
    Handler handler;
    // The layer provides the dialog class from the start, as the system does.
    const char* className = c.className ? c.className : kClassName;
    // The rectangle gives edges, not a size: 10 to 210 is 200 wide. Its offset from the origin
    // tells screen coordinates from client ones.
    HWND window =
        CreateTestWindow(&handler, c.style, nullptr, {10, 20, 210, 120}, c.exStyle, 0, className);
    ASSERT_NE(window, nullptr);
    // Starts at -1 because left and top are expected to be 0; a call that wrote nothing would
    // otherwise pass for them.
    RECT client{-1, -1, -1, -1};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.right, c.clientWidth);
    EXPECT_EQ(client.bottom, c.clientHeight);
    // AdjustWindowRectEx agrees with the window (the dialog-class rule aside, which it cannot
    // know).
    if (!c.className) {
        // The reverse calculation: growing the expected client area must give the outer size
        // again. Only the differences are compared, since the frame pushes left and top below
        // zero.
        RECT outer{0, 0, c.clientWidth, c.clientHeight};
        ASSERT_TRUE(AdjustWindowRectEx(&outer, c.style, FALSE, c.exStyle));
        EXPECT_EQ(outer.right - outer.left, 200);
        EXPECT_EQ(outer.bottom - outer.top, 100);
    }
    RECT outer{};
    ASSERT_TRUE(GetWindowRect(window, &outer));
    EXPECT_EQ(outer.left, 10);
    EXPECT_EQ(outer.top, 20);
    EXPECT_EQ(outer.right, 210);
    EXPECT_EQ(outer.bottom, 120);
    DestroyWindow(window);
}

// The expected sizes are built from these widths. A frame counts on both sides, the caption once
// and only in the height.
constexpr LONG kCaption = NONCLIENT_CAPTION_HEIGHT;
constexpr LONG kBorder = NONCLIENT_BORDER_WIDTH;
constexpr LONG kDialog = NONCLIENT_DLGFRAME_WIDTH;
constexpr LONG kThick = NONCLIENT_THICKFRAME_WIDTH;
constexpr LONG kEdge = NONCLIENT_CLIENTEDGE_WIDTH;

// Frame styles do not simply add up. WS_CAPTION contains the bits of WS_BORDER and WS_DLGFRAME but
// costs one dialog frame, and the thick frame of WS_OVERLAPPEDWINDOW takes the place of that one.
// The client edge does come on top of the border.
INSTANTIATE_TEST_SUITE_P(
    Styles, Frames,
    ::testing::Values(FrameCase{"Bare", WS_POPUP, 0, nullptr, 200, 100},
                      FrameCase{"Border", WS_POPUP | WS_BORDER, 0, nullptr, 200 - 2 * kBorder,
                                100 - 2 * kBorder},
                      FrameCase{"DialogFrame", WS_POPUP | WS_DLGFRAME, 0, nullptr,
                                200 - 2 * kDialog, 100 - 2 * kDialog},
                      FrameCase{"Caption", WS_POPUP | WS_CAPTION, 0, nullptr, 200 - 2 * kDialog,
                                100 - 2 * kDialog - kCaption},
                      FrameCase{"OverlappedWindow", WS_OVERLAPPEDWINDOW, 0, nullptr,
                                200 - 2 * kThick, 100 - 2 * kThick - kCaption},
                      FrameCase{"ModalFrameExStyle", WS_POPUP, WS_EX_DLGMODALFRAME, nullptr,
                                200 - 2 * kDialog, 100 - 2 * kDialog},
                      FrameCase{"ClientEdge", WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE, nullptr,
                                200 - 2 * (kBorder + kEdge), 100 - 2 * (kBorder + kEdge)},
                      FrameCase{"DialogModalFrame", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0,
                                "#32770", 200 - 2 * kDialog, 100 - 2 * kDialog - kCaption},
                      FrameCase{"DialogModalFrameNoCaption", WS_POPUP | DS_MODALFRAME, 0, "#32770",
                                200 - 2 * kDialog, 100 - 2 * kDialog}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Geometry, DsModalFrameCountsOnlyForTheDialogClass) {
    Handler handler;
    // BS_BITMAP shares DS_MODALFRAME's bit: it must not grow a frame on other classes.
    HWND plain = CreateTestWindow(&handler, WS_POPUP | DS_MODALFRAME, nullptr, {0, 0, 50, 50});
    RECT client{};
    GetClientRect(plain, &client);
    EXPECT_EQ(client.right, 50);
    DestroyWindow(plain);
}

TEST(Geometry, ChildRectanglesAreRelativeToTheParentsClientArea) {
    Handler handler;
    HWND parent = CreateTestWindow(&handler, WS_POPUP | WS_CAPTION, nullptr, {100, 200, 400, 400});
    HWND child = CreateTestWindow(&handler, WS_CHILD | WS_BORDER, parent, {5, 7, 25, 17});
    RECT outer{};
    ASSERT_TRUE(GetWindowRect(child, &outer));
    // A child's position counts from the parent's client origin, which lies one frame in from the
    // left edge, and one frame and the caption down from the top edge.
    const LONG left = 100 + kDialog + 5, top = 200 + kDialog + kCaption + 7;
    EXPECT_EQ(outer.left, left);
    EXPECT_EQ(outer.top, top);
    EXPECT_EQ(outer.right, left + 20);
    EXPECT_EQ(outer.bottom, top + 10);
    POINT point{0, 0};
    ASSERT_TRUE(ClientToScreen(child, &point));
    // The child's own client area begins inside its border.
    EXPECT_EQ(point.x, left + kBorder);
    EXPECT_EQ(point.y, top + kBorder);
    ASSERT_TRUE(ScreenToClient(child, &point));
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.y, 0);
    // Destroys the child along with the parent.
    DestroyWindow(parent);
}

TEST(Geometry, ClientAreaNeverGoesNegative) {
    Handler handler;
    // The frames and the caption use up a 4 x 4 window, so a plain subtraction would fall below
    // zero; the size has to stop at 0.
    HWND window = CreateTestWindow(&handler, WS_POPUP | WS_CAPTION, nullptr, {0, 0, 4, 4});
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 0);
    EXPECT_EQ(client.bottom, 0);
    DestroyWindow(window);
}

// The given windows in stacking order, topmost first. Other top-level windows are left out, so
// they cannot disturb a comparison.
std::vector<HWND> TopLevelOrder(std::initializer_list<HWND> among) {
    std::vector<HWND> order;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (std::find(among.begin(), among.end(), w) != among.end()) order.push_back(w);
    return order;
}

TEST(Position, SetWindowPosMovesSizesRaisesAndActivatesAsAsked) {
    Handler handler;
    HWND a = CreateTestWindow(&handler, WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 10, 10});
    HWND b = CreateTestWindow(&handler, WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 10, 10});
    HWND hidden = CreateTestWindow(&handler, WS_POPUP, nullptr, {0, 0, 10, 10});
    // The hidden window was made last and lies on top, but only a visible one becomes active on
    // creation.
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(TopLevelOrder({a, b, hidden}), (std::vector<HWND>{hidden, b, a}));

    // As a strip chart positions itself: raised, moved and sized, neither shown nor activated.
    ASSERT_TRUE(SetWindowPos(hidden, HWND_TOP, 30, 40, 120, 60, SWP_NOACTIVATE));
    EXPECT_FALSE(IsWindowVisible(hidden));
    EXPECT_EQ(GetActiveWindow(), b);
    RECT r{};
    GetWindowRect(hidden, &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 40);
    // The arguments are a position and a size: 30 + 120 = 150 and 40 + 60 = 100.
    EXPECT_EQ(r.right, 150);
    EXPECT_EQ(r.bottom, 100);

    // As a capture window is resized: in place, raised and activated.
    ASSERT_TRUE(SetWindowPos(a, nullptr, 0, 0, 320, 240, SWP_NOMOVE));
    // A null insert-after handle equals HWND_TOP, so without SWP_NOZORDER the window is raised.
    EXPECT_EQ(TopLevelOrder({a, b, hidden}), (std::vector<HWND>{a, hidden, b}));
    EXPECT_EQ(GetActiveWindow(), a);
    GetClientRect(a, &r);
    EXPECT_EQ(r.right, 320);
    EXPECT_EQ(r.bottom, 240);

    // SWP_NOSIZE makes the call ignore the two zeros, which would otherwise be the new size.
    ASSERT_TRUE(SetWindowPos(a, HWND_BOTTOM, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE));
    EXPECT_EQ(TopLevelOrder({a, b, hidden}), (std::vector<HWND>{hidden, b, a}));
    // The null handle would raise b here; SWP_NOZORDER keeps the order as it was.
    ASSERT_TRUE(SetWindowPos(b, nullptr, 1, 1, 1, 1, SWP_NOZORDER | SWP_NOACTIVATE));
    EXPECT_EQ(TopLevelOrder({a, b, hidden}), (std::vector<HWND>{hidden, b, a}));
    for (HWND w : {a, b, hidden})
        DestroyWindow(w);
}

// All direct children of the parent, topmost first, as GW_CHILD yields the top one.
std::vector<HWND> ChildOrder(HWND parent) {
    std::vector<HWND> order;
    for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        order.push_back(w);
    return order;
}

TEST(Position, NewChildrenGoBelowTheirSiblingsAndHwndTopRaisesOne) {
    Handler handler;
    HWND parent = CreateTestWindow(&handler, WS_POPUP, nullptr, {0, 0, 100, 100});
    HWND first = CreateTestWindow(&handler, WS_CHILD, parent, {0, 0, 10, 10});
    HWND second = CreateTestWindow(&handler, WS_CHILD, parent, {0, 0, 10, 10});
    HWND third = CreateTestWindow(&handler, WS_CHILD, parent, {0, 0, 10, 10});
    // The opposite of top-level windows: a new child goes to the bottom, so the order is that of
    // creation.
    EXPECT_EQ(ChildOrder(parent), (std::vector<HWND>{first, second, third}));
    EXPECT_EQ(GetTopWindow(parent), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDLAST), third);

    ASSERT_TRUE(SetWindowPos(third, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(ChildOrder(parent), (std::vector<HWND>{third, first, second}));
    // The second argument names the window that is to lie directly above, so third lands just
    // below second.
    ASSERT_TRUE(SetWindowPos(third, second, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(ChildOrder(parent), (std::vector<HWND>{first, second, third}));
    DestroyWindow(parent);
}

// A window given a new parent joins its siblings where one made there would go; a window cannot
// go under itself.
TEST(Position, SetParentPutsTheWindowWhereANewOneGoes) {
    Handler handler;
    HWND parent = CreateTestWindow(&handler, WS_POPUP, nullptr, {0, 0, 100, 100});
    HWND other = CreateTestWindow(&handler, WS_POPUP, nullptr, {0, 0, 100, 100});
    HWND first = CreateTestWindow(&handler, WS_CHILD, parent, {0, 0, 10, 10});
    HWND second = CreateTestWindow(&handler, WS_CHILD, parent, {0, 0, 10, 10});
    HWND moved = CreateTestWindow(&handler, WS_CHILD, other, {0, 0, 10, 10});

    // The result is the previous parent.
    EXPECT_EQ(SetParent(moved, parent), other);
    // Made after the move to show that both go to the bottom: moved below second, then this one
    // below moved.
    HWND made = CreateTestWindow(&handler, WS_CHILD, parent, {0, 0, 10, 10});
    EXPECT_EQ(ChildOrder(parent), (std::vector<HWND>{first, second, moved, made}));
    EXPECT_EQ(GetWindow(other, GW_CHILD), nullptr);
    EXPECT_EQ(GetParent(moved), parent);

    // A null parent makes the window top-level, and it goes on top, as a new top-level window
    // does.
    EXPECT_EQ(SetParent(first, nullptr), parent);
    EXPECT_EQ(TopLevelOrder({parent, other, first}), (std::vector<HWND>{first, other, parent}));
    EXPECT_EQ(ChildOrder(parent), (std::vector<HWND>{second, moved, made}));

    // Neither the window itself nor its own child can become its parent, as either would close a
    // loop.
    for (HWND loop : {parent, second}) {
        // Cleared so that the code checked below must come from this call.
        SetLastError(0);
        EXPECT_EQ(SetParent(parent, loop), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    // The refused calls left the children as they were.
    EXPECT_EQ(ChildOrder(parent), (std::vector<HWND>{second, moved, made}));
    // The remaining children go with parent; first is top-level by now and needs a call of its
    // own.
    for (HWND w : {parent, other, first})
        DestroyWindow(w);
}

TEST(Position, ProcedureHearsMoveAndSize) {
    std::vector<LPARAM> sizes, moves;
    Handler handler([&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_SIZE) sizes.push_back(l);
        if (m == WM_MOVE) moves.push_back(l);
        return std::nullopt;
    });
    HWND window = CreateTestWindow(&handler, WS_POPUP | WS_BORDER, nullptr, {0, 0, 10, 10});
    // Creating the window may already have reported a size and a position; only those from
    // MoveWindow count.
    sizes.clear();
    moves.clear();
    ASSERT_TRUE(MoveWindow(window, 3, 4, 52, 22, TRUE));
    // WM_SIZE carries the client size: 52 - 2 = 50 and 22 - 2 = 20, with a border of 1 on each
    // side.
    EXPECT_EQ(sizes, std::vector<LPARAM>{MAKELONG(50, 20)});
    // WM_MOVE carries the client origin, which lies inside the border: 3 + 1 and 4 + 1.
    EXPECT_EQ(moves, std::vector<LPARAM>{MAKELONG(4, 5)});
    DestroyWindow(window);
}

TEST(Visibility, ShowWindowReportsThePreviousStateAndParentsCount) {
    Handler handler;
    HWND parent = CreateTestWindow(&handler, WS_POPUP);
    HWND child = CreateTestWindow(&handler, WS_CHILD | WS_VISIBLE, parent);
    // The child has WS_VISIBLE, but a window counts as visible only if its parents are too.
    EXPECT_FALSE(IsWindowVisible(child));
    // ShowWindow returns whether the window was visible before, not whether the call worked.
    EXPECT_FALSE(ShowWindow(parent, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_EQ(GetActiveWindow(), parent);
    EXPECT_TRUE(ShowWindow(parent, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(parent));
    EXPECT_NE(GetActiveWindow(), parent);
    // SW_SHOWNA shows the window without activating it, unlike SW_SHOW above.
    EXPECT_FALSE(ShowWindow(parent, SW_SHOWNA));
    EXPECT_NE(GetActiveWindow(), parent);
    EXPECT_TRUE(handler.Saw(WM_SHOWWINDOW));
    DestroyWindow(parent);
}

TEST(Visibility, CallsFromAnotherThreadAreCarriedOutByTheOwner) {
    // Written on the owner's thread and read on the test's, hence atomic.
    std::atomic<DWORD> shownOn{0};
    std::atomic<HWND> window{nullptr};
    TestEvent created;
    Handler handler([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_SHOWWINDOW) shownOn = GetCurrentThreadId();
        // Ends RunMessageLoop, so that the owner's thread can finish and be joined.
        if (m == WM_DESTROY) PostQuitMessage(0);
        return std::nullopt;
    });
    PlatformThread owner([&] {
        window = CreateTestWindow(&handler);
        // Set only after the window handle is stored, so the test thread never reads a null one
        // once its wait succeeds.
        created.Set();
        RunMessageLoop();
    });
    ASSERT_TRUE(created.Wait());
    EXPECT_FALSE(ShowWindow(window, SW_SHOWNA));
    EXPECT_TRUE(IsWindowVisible(window));
    // The message must have run on the thread that made the window, although the call came from
    // this one.
    EXPECT_EQ(shownOn, owner.Id());
    ASSERT_TRUE(SetWindowPos(window, HWND_TOP, 0, 0, 30, 30, SWP_NOMOVE | SWP_NOACTIVATE));
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 30);
    // DestroyWindow works only on the owner's thread, so the test posts WM_CLOSE; its default
    // handling destroys the window there, and WM_DESTROY then ends the loop.
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(owner.Join());
}

} // namespace
