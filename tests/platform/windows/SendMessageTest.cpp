#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "TestWindow.h"
#include "windows/WindowTable.h"

namespace {

using namespace testing_windows;

constexpr UINT kAsk = WM_USER + 1;
constexpr UINT kHold = WM_USER + 2;

// A thread that owns one window and pumps messages until the window is closed.
class WindowThread {
public:
    explicit WindowThread(Handler::Reaction react)
        : handler_([react](HWND w, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
              if (m == WM_DESTROY) PostQuitMessage(0);
              return react ? react(w, m, wp, lp) : std::nullopt;
          }),
          thread_([this] {
              window_ = CreateTestWindow(&handler_);
              ready_.Set();
              RunMessageLoop();
          }) {
        ready_.Wait();
    }
    ~WindowThread() {
        PostMessageA(window_, WM_CLOSE, 0, 0);
        thread_.Join();
    }
    HWND Window() const { return window_; }
    DWORD ThreadId() const { return thread_.Id(); }
    Handler& GetHandler() { return handler_; }

private:
    Handler handler_;
    TestEvent ready_;
    HWND window_ = nullptr;
    PlatformThread thread_;
};

TEST(SendMessage, SameThreadCallsTheProcedureDirectly) {
    DWORD handledOn = 0;
    Handler handler([&](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
        if (m != kAsk) return std::nullopt;
        handledOn = GetCurrentThreadId();
        return static_cast<LRESULT>(w + static_cast<WPARAM>(l));
    });
    HWND window = CreateTestWindow(&handler);
    EXPECT_EQ(SendMessageA(window, kAsk, 40, 2), 42);
    EXPECT_EQ(handledOn, GetCurrentThreadId());
    DestroyWindow(window);
}

// A send or dispatch to a window of the calling thread finds it without the window table's
// lock: it goes through while another thread holds that lock. (The procedure reads nothing of
// the window, which would take the lock itself.)
LRESULT CALLBACK AddOne(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kAsk) return static_cast<LRESULT>(wParam + 1);
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(SendMessage, SameThreadSendsAndDispatchesTakeNoTableLock) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = AddOne;
    windowClass.lpszClassName = "TessakAddOne";
    RegisterClassA(&windowClass);
    std::atomic<HWND> window{nullptr};
    TestEvent created, go;
    std::atomic<bool> done{false};
    std::atomic<LRESULT> sent{0}, dispatched{0};
    PlatformThread owner([&] {
        window = CreateWindowExA(0, "TessakAddOne", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
        created.Set();
        go.Wait();
        sent = SendMessageA(window, kAsk, 1, 0);
        const MSG msg{window, kAsk, 2, 0, 0, {0, 0}};
        dispatched = DispatchMessageA(&msg);
        done = true;
    });
    ASSERT_TRUE(created.Wait());
    bool doneWhileLocked = false;
    {
        std::lock_guard lock(tessak::platform::Windows().Mutex());
        go.Set();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        doneWhileLocked = done;
    }
    EXPECT_TRUE(doneWhileLocked);
    ASSERT_TRUE(owner.Join());
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(dispatched, 3);
}

TEST(SendMessage, OtherThreadBlocksUntilHandledAndReturnsTheResult) {
    std::atomic<bool> handled{false};
    std::atomic<DWORD> handledOn{0};
    WindowThread target([&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m != kAsk) return std::nullopt;
        handledOn = GetCurrentThreadId();
        handled = true;
        return static_cast<LRESULT>(w * 2);
    });
    EXPECT_EQ(SendMessageA(target.Window(), kAsk, 21, 0), 42);
    EXPECT_TRUE(handled);
    EXPECT_EQ(handledOn, target.ThreadId());
}

// Each thread sends to the other's window while the other is itself blocked in a send; each
// blocked sender must serve the other's send.
// The sender goes on with the first reply while the handler is still running; the handler waits
// for the sender to say so (with a deadline, after which its own result would show the fault).
TEST(SendMessage, ReplyMessageReleasesTheSenderBeforeTheHandlerReturns) {
    TestEvent senderWentOn;
    std::atomic<BOOL> inSend{FALSE}, replied{FALSE}, waited{FALSE};
    WindowThread target([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != kAsk) return std::nullopt;
        inSend = InSendMessage();
        replied = ReplyMessage(7);
        ReplyMessage(8);
        waited = senderWentOn.Wait();
        return 9;
    });
    EXPECT_EQ(SendMessageA(target.Window(), kAsk, 0, 0), 7);
    senderWentOn.Set();
    EXPECT_EQ(SendMessageA(target.Window(), WM_NULL, 0, 0), 0); // the handler has finished
    EXPECT_TRUE(inSend);
    EXPECT_TRUE(replied);
    EXPECT_TRUE(waited);
}

TEST(SendMessage, NothingToReplyToOutsideACrossThreadSend) {
    std::optional<BOOL> inSend, replied;
    Handler handler([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != kAsk) return std::nullopt;
        inSend = InSendMessage();
        replied = ReplyMessage(1);
        return 2;
    });
    HWND window = CreateTestWindow(&handler);
    EXPECT_FALSE(InSendMessage());
    EXPECT_FALSE(ReplyMessage(1));
    EXPECT_EQ(SendMessageA(window, kAsk, 0, 0), 2);
    EXPECT_EQ(inSend, FALSE);
    EXPECT_EQ(replied, FALSE);
    DestroyWindow(window);
}

TEST(SendMessage, TwoThreadsSendingToEachOtherDoNotDeadlock) {
    constexpr int kRounds = 100;
    Handler::Reaction answer = [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == kAsk) return static_cast<LRESULT>(w + 1);
        return std::nullopt;
    };
    Handler handlers[2] = {Handler(answer), Handler(answer)};
    std::atomic<HWND> windows[2]{nullptr, nullptr};
    TestEvent created[2], done[2], go;
    std::atomic<LRESULT> results[2]{0, 0};
    auto body = [&](int self) {
        return [&, self] {
            windows[self] = CreateTestWindow(&handlers[self]);
            created[self].Set();
            go.Wait();
            for (int round = 0; round < kRounds; ++round)
                results[self] += SendMessageA(windows[1 - self], kAsk, 1, 0);
            done[self].Set();
            // Stays to serve the other thread's remaining sends.
            WaitForSingleObjectServingSends(done[1 - self].Handle(), 10000);
        };
    };
    PlatformThread a(body(0));
    PlatformThread b(body(1));
    ASSERT_TRUE(created[0].Wait() && created[1].Wait());
    go.Set();
    ASSERT_TRUE(a.Join());
    ASSERT_TRUE(b.Join());
    EXPECT_EQ(results[0], 2 * kRounds);
    EXPECT_EQ(results[1], 2 * kRounds);
}

TEST(SendMessage, ToAWindowOfAnEndedThreadReturnsZero) {
    Handler handler;
    HWND window = nullptr;
    {
        PlatformThread owner([&] { window = CreateTestWindow(&handler); });
        ASSERT_TRUE(owner.Join());
    }
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(SendMessageA(window, kAsk, 0, 0), 0);
    EXPECT_FALSE(PostMessageA(window, kAsk, 0, 0));
}

// The owner waits until a send is queued (without handling it), then does what the case says;
// the sender must come back with 0 and the procedure must never see the message.
struct PendingSendCase {
    const char* name;
    bool destroyWindow; // else the owning thread ends
};

class PendingSend : public ::testing::TestWithParam<PendingSendCase> {};

TEST_P(PendingSend, ReturnsZeroWhenTheTargetGoesAway) {
    Handler handler;
    std::atomic<HWND> window{nullptr};
    TestEvent created;
    PlatformThread owner([&] {
        window = CreateTestWindow(&handler);
        created.Set();
        ASSERT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_SENDMESSAGE),
                  WAIT_OBJECT_0);
        if (GetParam().destroyWindow) DestroyWindow(window);
    });
    ASSERT_TRUE(created.Wait());
    EXPECT_EQ(SendMessageA(window, kAsk, 0, 0), 0);
    EXPECT_FALSE(handler.Saw(kAsk));
    EXPECT_TRUE(owner.Join());
}

INSTANTIATE_TEST_SUITE_P(Cases, PendingSend,
                         ::testing::Values(PendingSendCase{"WindowDestroyed", true},
                                           PendingSendCase{"ThreadEnded", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The owner destroys its window at a random moment of another thread's send to it and then looks
// at its queue no more: every send must come back a bounded moment after the destroy (not at the
// owner's next look), whichever step of the send the destroy meets. The bound is generous, for
// loaded machines and sanitizers; a correct send returns within microseconds.
TEST(SendMessage, ADestroyDuringTheSendNeverHoldsTheSenderUp) {
    constexpr int kRounds = 3000;
    constexpr auto kBound = std::chrono::seconds(2);
    using Clock = std::chrono::steady_clock;
    Handler handler;
    std::atomic<HWND> window{nullptr};
    std::atomic<Clock::rep> returnedAt{0};
    std::atomic<int> started{-1};
    HANDLE returned = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    PlatformThread sender([&] {
        for (int round = 0; round < kRounds; ++round) {
            // Spins for its round rather than sleeping, so the send starts within a moment of the
            // window, where the destroy's random delay can meet each step of it.
            while (started.load() < round)
                std::this_thread::yield();
            SendMessageA(window, kAsk, 0, 0);
            returnedAt = Clock::now().time_since_epoch().count();
            SetEvent(returned);
        }
    });
    std::minstd_rand random(16);
    std::uniform_int_distribution<int> delayNs(0, 4000);
    Clock::duration longest{};
    int late = 0;
    for (int round = 0; round < kRounds; ++round) {
        window = CreateTestWindow(&handler);
        started = round;
        const auto destroyAt = Clock::now() + std::chrono::nanoseconds(delayNs(random));
        while (Clock::now() < destroyAt) {
        }
        DestroyWindow(window);
        const auto destroyed = Clock::now();
        if (WaitForSingleObject(returned, kBound.count() * 1000) != WAIT_OBJECT_0) {
            ++late;
            // Serves the stuck send so that the sender, and the test, go on.
            WaitForSingleObjectServingSends(returned, 10000);
        }
        const Clock::time_point back{Clock::duration(returnedAt.load())};
        longest = std::max(longest, back - destroyed);
    }
    EXPECT_TRUE(sender.Join());
    EXPECT_EQ(late, 0) << "of " << kRounds << " rounds";
    EXPECT_LT(longest, kBound);
    EXPECT_FALSE(handler.Saw(kAsk));
    std::printf("longest send after the destroy: %.1f us over %d rounds\n",
                std::chrono::duration<double, std::micro>(longest).count(), kRounds);
    CloseHandle(returned);
}

TEST(SendMessage, WaitServingSendsHandlesSendsButNotPosts) {
    TestEvent release;
    std::atomic<HWND> window{nullptr};
    Handler handler([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == kAsk) return 7;
        return std::nullopt;
    });
    TestEvent created;
    std::atomic<DWORD> waited{WAIT_FAILED};
    PlatformThread owner([&] {
        window = CreateTestWindow(&handler);
        created.Set();
        waited = WaitForSingleObjectServingSends(release.Handle(), 10000);
    });
    ASSERT_TRUE(created.Wait());
    PostMessageA(window, kHold, 0, 0);
    EXPECT_EQ(SendMessageA(window, kAsk, 0, 0), 7);
    release.Set();
    ASSERT_TRUE(owner.Join());
    EXPECT_EQ(waited, WAIT_OBJECT_0);
    EXPECT_FALSE(handler.Saw(kHold));
}

TEST(SendMessage, WaitServingSendsTimesOutAndRejectsBadHandles) {
    TestEvent never;
    EXPECT_EQ(WaitForSingleObjectServingSends(never.Handle(), 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObjectServingSends(nullptr, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(SendMessage, ToAStaleOrNullHandleReturnsZero) {
    Handler handler;
    HWND window = CreateTestWindow(&handler);
    DestroyWindow(window);
    for (HWND stale : {window, static_cast<HWND>(nullptr)}) {
        SetLastError(0);
        EXPECT_EQ(SendMessageA(stale, kAsk, 0, 0), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    }
}

} // namespace
