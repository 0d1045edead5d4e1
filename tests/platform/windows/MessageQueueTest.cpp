/*
 * Posts messages, reads them back with GetMessageA or PeekMessageA and checks their order, filters
 * and error codes, then checks what creating and destroying windows does to handles. The tests
 * read the queue of the thread they run on, so each takes out what it posted or destroys the
 * window the posts belong to; a leftover would be the first thing a later test retrieves. Windows
 * come from CreateTestWindow and report to a Handler. Where another thread is needed,
 * PlatformThread runs it and TestEvent orders the steps.
 */
#include <gtest/gtest.h>

#include "TestWindow.h"

namespace {

using namespace testing_windows;

constexpr UINT kNote = WM_USER + 10;

// Everything posted to the calling thread, in the order GetMessageA hands it out, until WM_QUIT.
std::vector<MSG> DrainUntilQuit() {
    std::vector<MSG> got;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        got.push_back(msg);
    // GetMessageA returns 0 for WM_QUIT but still fills msg, so the quit message is added after
    // the loop and callers can check its exit code.
    got.push_back(msg);
    return got;
}

TEST(PostedMessages, KeepTheirOrderAcrossWindowAndThreadPostsFromOtherThreads) {
    Handler handler;
    HWND window = CreateTestWindow(&handler);
    // Taken outside the lambda, where the same call would give the poster's own id.
    const DWORD self = GetCurrentThreadId();
    PeekMessageA(nullptr, nullptr, 0, 0, PM_NOREMOVE); // fails, but the queue exists anyway
    constexpr int kCount = 200;
    PlatformThread poster([&] {
        for (int i = 0; i < kCount; ++i) {
            // Numbers 0, 3, 6 and so on go to the thread and arrive with a null hwnd; 1, 2, 4, 5
            // go to the window. wParam carries the number, so a swap between the two kinds would
            // show.
            const BOOL posted = i % 3 == 0 ? PostThreadMessageA(self, kNote, i, 0)
                                           : PostMessageA(window, kNote, i, 0);
            ASSERT_TRUE(posted);
        }
        PostThreadMessageA(self, WM_QUIT, 5, 0);
    });
    // Runs while the poster may still be posting; GetMessageA blocks on an empty queue, and the
    // final WM_QUIT ends the drain at 201 messages.
    auto got = DrainUntilQuit();
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kCount + 1));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(got[i].wParam, static_cast<WPARAM>(i));
        EXPECT_EQ(got[i].hwnd, i % 3 == 0 ? nullptr : window);
    }
    EXPECT_EQ(got.back().message, WM_QUIT);
    EXPECT_EQ(got.back().wParam, 5u);
    DestroyWindow(window);
}

TEST(PostedMessages, QuitComesAfterThePostsBeforeIt) {
    PostMessageA(nullptr, kNote, 1, 0);
    // Unlike a WM_QUIT sent with PostThreadMessageA, this one has no place among the posts: it
    // comes out once none are left, so even message 2, posted later, precedes it.
    PostQuitMessage(3);
    PostMessageA(nullptr, kNote, 2, 0);
    auto got = DrainUntilQuit();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].wParam, 1u);
    EXPECT_EQ(got[1].wParam, 2u);
    EXPECT_EQ(got[2].message, WM_QUIT);
    EXPECT_EQ(got[2].wParam, 3u);
}

TEST(PostedMessages, PeekLeavesOrRemovesAndFiltersByWindowAndRange) {
    Handler handler;
    HWND a = CreateTestWindow(&handler);
    HWND b = CreateTestWindow(&handler);
    PostMessageA(a, kNote, 1, 0);
    PostMessageA(b, kNote + 1, 2, 0);
    PostMessageA(nullptr, kNote + 2, 3, 0);
    // The cases share one queue and depend on their order, since PM_REMOVE changes what later ones
    // find. Window b gets 2 although 1 is ahead of it, and -1 selects only messages without a
    // window, so 3. A range of 0 to 0 filters nothing, while kNote + 1 to kNote + 2 skips 1. Once
    // 1 is removed, a has nothing left.
    struct Case {
        HWND window;
        UINT min, max;
        UINT remove;
        WPARAM expected; // 0: none
    } cases[] = {
        {b, 0, 0, PM_NOREMOVE, 2},
        {reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)), 0, 0, PM_NOREMOVE, 3},
        {nullptr, kNote + 1, kNote + 2, PM_NOREMOVE, 2},
        {nullptr, 0, 0, PM_REMOVE, 1},
        {a, 0, 0, PM_NOREMOVE, 0},
        {nullptr, 0, 0, PM_REMOVE, 2},
        {nullptr, 0, 0, PM_REMOVE, 3},
        {nullptr, 0, 0, PM_REMOVE, 0},
    };
    for (const Case& c : cases) {
        MSG msg{};
        const BOOL found = PeekMessageA(&msg, c.window, c.min, c.max, c.remove);
        EXPECT_EQ(found != FALSE, c.expected != 0);
        if (found) {
            EXPECT_EQ(msg.wParam, c.expected);
        }
    }
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST(PostedMessages, AWindowFilterMustNameAWindowOfTheCaller) {
    Handler handler;
    HWND stale = CreateTestWindow(&handler);
    DestroyWindow(stale);
    std::atomic<HWND> foreign{nullptr};
    TestEvent created, release;
    PlatformThread owner([&] {
        foreign = CreateTestWindow(&handler);
        created.Set();
        // Keeps the owner alive during the checks, because its window would go with the thread and
        // the handle would be stale rather than foreign.
        release.Wait();
    });
    ASSERT_TRUE(created.Wait());
    for (HWND filter : {stale, foreign.load()}) {
        MSG msg;
        // A bad filter must give -1 at once instead of blocking; 0 would mean WM_QUIT.
        // PeekMessageA has only FALSE to report it.
        EXPECT_EQ(GetMessageA(&msg, filter, 0, 0), -1);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
        EXPECT_FALSE(PeekMessageA(&msg, filter, 0, 0, PM_REMOVE));
    }
    release.Set();
    EXPECT_TRUE(owner.Join());
}

TEST(PostedMessages, ToAWindowDestroyedBeforeRetrievalAreDropped) {
    Handler handler;
    HWND doomed = CreateTestWindow(&handler);
    PostMessageA(doomed, kNote, 1, 0);
    PostMessageA(nullptr, kNote, 2, 0);
    DestroyWindow(doomed);
    MSG msg;
    // Post 1 went with its window, so the first peek finds 2 and the next finds nothing.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(PostedMessages, DispatchReachesTheProcedure) {
    Handler handler;
    HWND window = CreateTestWindow(&handler);
    PostMessageA(window, kNote, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // Taking a message off the queue does not call the procedure; only the dispatch below does.
    EXPECT_FALSE(handler.Saw(kNote));
    DispatchMessageA(&msg);
    EXPECT_TRUE(handler.Saw(kNote));
    DestroyWindow(window);
}

TEST(PostedMessages, ThreadPostsNeedAQueue) {
    DWORD ended = 0;
    {
        // The peek gives the thread a queue, so the refusal below comes from the thread having
        // ended and not from a queue that never existed.
        PlatformThread quiet([&] { PeekMessageA(nullptr, nullptr, 0, 0, PM_NOREMOVE); });
        ended = quiet.Id();
        ASSERT_TRUE(quiet.Join());
    }
    for (DWORD id : {ended, DWORD{0xFFFFFFF0}}) {
        SetLastError(0);
        EXPECT_FALSE(PostThreadMessageA(id, kNote, 0, 0));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
    }
}

TEST(PostedMessages, AFullQueueRefusesMorePostsUntilDrained) {
    Handler handler;
    HWND window = CreateTestWindow(&handler);
    int accepted = 0;
    // The bound lets one post more than the expected limit through, so a queue without a limit
    // stops at 10001 and fails the check instead of looping on.
    while (accepted <= 10000 && PostMessageA(window, kNote, 0, 0))
        ++accepted;
    EXPECT_EQ(accepted, 10000);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
    // Thread posts count against the same limit as window posts. Removing a single message makes
    // room for one more.
    EXPECT_FALSE(PostThreadMessageA(GetCurrentThreadId(), kNote, 0, 0));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(PostMessageA(window, kNote, 1, 0));
    DestroyWindow(window); // its posted messages go with it
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(WindowLifetime, StaleHandlesAreNeverValidAgain) {
    Handler handler;
    HWND first = CreateTestWindow(&handler);
    ASSERT_TRUE(IsWindow(first));
    ASSERT_TRUE(DestroyWindow(first));
    // Created right after the destroy, when reuse of the freed handle would be most likely.
    HWND second = CreateTestWindow(&handler);
    EXPECT_NE(second, first);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(DestroyWindow(first));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(PostMessageA(first, kNote, 0, 0));
    // Starts non-empty so that the check can tell a cleared buffer from an untouched one.
    char text[8] = "x";
    EXPECT_EQ(GetWindowTextA(first, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(GetParent(first), nullptr);
    DestroyWindow(second);
}

TEST(WindowLifetime, ChildrenAndOwnedWindowsGoBeforeTheParentsLastMessage) {
    std::vector<std::pair<HWND, UINT>> order;
    HWND parent = nullptr, child = nullptr, grandchild = nullptr, owned = nullptr;
    bool childGoneAtParentsEnd = false;
    // Notes only the two destroy messages and returns nullopt, so default handling still runs.
    Handler handler([&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_DESTROY && m != WM_NCDESTROY) return std::nullopt;
        order.emplace_back(w, m);
        if (w == parent && m == WM_NCDESTROY) childGoneAtParentsEnd = !IsWindow(child);
        return std::nullopt;
    });
    parent = CreateTestWindow(&handler, WS_POPUP);
    child = CreateTestWindow(&handler, WS_CHILD, parent);
    grandchild = CreateTestWindow(&handler, WS_CHILD, child);
    // With WS_POPUP the parent argument names an owner; with WS_CHILD, as above, it names a
    // parent.
    owned = CreateTestWindow(&handler, WS_POPUP, parent);
    ASSERT_TRUE(DestroyWindow(parent));
    // WM_DESTROY runs down the child tree from the parent and WM_NCDESTROY comes back up from the
    // grandchild. The owned window then goes through both before the parent gets its WM_NCDESTROY.
    const std::vector<std::pair<HWND, UINT>> expected{
        {parent, WM_DESTROY},       {child, WM_DESTROY},   {grandchild, WM_DESTROY},
        {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {owned, WM_DESTROY},
        {owned, WM_NCDESTROY},      {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(childGoneAtParentsEnd);
    for (HWND w : {parent, child, grandchild, owned})
        EXPECT_FALSE(IsWindow(w));
}

TEST(WindowLifetime, OnlyTheOwningThreadDestroys) {
    Handler handler;
    HWND window = CreateTestWindow(&handler);
    // Starts TRUE so that a thread that never ran cannot pass for a refusal.
    std::atomic<BOOL> destroyed{TRUE};
    std::atomic<DWORD> error{0};
    PlatformThread other([&] {
        destroyed = DestroyWindow(window);
        // Read on this thread because each thread has its own last error.
        error = GetLastError();
    });
    ASSERT_TRUE(other.Join());
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(error, ERROR_ACCESS_DENIED);
    EXPECT_TRUE(IsWindow(window));
    DestroyWindow(window);
}

TEST(WindowLifetime, CreateRefusalsUndoTheWindow) {
    // WM_NCCREATE refuses with FALSE, WM_CREATE with -1. Creation then returns null, so the
    // handler notes the handle itself for the IsWindow check.
    struct Case {
        UINT refusing;
        LRESULT answer;
    } cases[] = {{WM_NCCREATE, FALSE}, {WM_CREATE, -1}};
    for (const Case& c : cases) {
        HWND seen = nullptr;
        Handler handler([&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            seen = w;
            if (m == c.refusing) return c.answer;
            return std::nullopt;
        });
        EXPECT_EQ(CreateTestWindow(&handler), nullptr);
        EXPECT_FALSE(IsWindow(seen));
        EXPECT_TRUE(handler.Saw(WM_NCDESTROY));
    }
}

TEST(WindowLifetime, CreateNeedsAKnownClassAndAParentForAChild) {
    Handler handler;
    EXPECT_EQ(CreateTestWindow(&handler, WS_POPUP, nullptr, {0, 0, 1, 1}, 0, 0, "NoSuchClass"),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    EXPECT_EQ(CreateTestWindow(&handler, WS_CHILD, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
}

} // namespace
