// Recording under stress: immediate restarts, destruction while recording, a slow listener on
// another thread. Every delivered block must be the next block of the current recording.
#include <thread>

#include "SoundStreamFixture.h"

using namespace tessak::platform;
using namespace soundtest;

namespace {

constexpr int kBlock = 50;

// Checks that blocks arrive as 0, 1, 2, … of a ramp, each whole, from the last Restart on.
class SequenceCheck {
public:
    void Restart() { next_ = 0; }
    void operator()(const float* samples, LPARAM count) {
        if (count != kBlock) ++faults_;
        for (LPARAM i = 0; i < count; ++i)
            if (samples[i] * 32768.0f != static_cast<float>((next_ * kBlock + i) % 30000)) {
                ++faults_;
                break;
            }
        ++next_;
    }
    int Faults() const { return faults_; }
    long Next() const { return next_; }

private:
    long next_ = 0;
    int faults_ = 0;
};

class SoundStreamStress : public SoundStreamTest {
protected:
    void SetUp() override {
        SoundStreamTest::SetUp();
        if (IsSkipped()) return;
        InstallVirtualWaveIn({"Ramp", {}, GivenSamples{Ramp(200000)}});
    }
};

// A thousand Start/Stop cycles, each checking every block it receives: whole, in order, of its
// own recording (a block of the one before, or a missing one, breaks the sequence).
TEST_F(SoundStreamStress, ImmediateRestartsDeliverOnlyBlocksOfTheCurrentRecording) {
    SequenceCheck check;
    long checked = 0;
    listener_.onData = [&](const float* s, LPARAM n) {
        check(s, n);
        ++checked;
    };
    Register(listener_, kBlock);
    for (int cycle = 0; cycle < 1000; ++cycle) {
        check.Restart();
        stream_->Start();
        ASSERT_TRUE(PumpUntil([&] { return check.Next() >= 3; })) << cycle;
        stream_->Stop(); // the returned buffers' notifications stay queued into the next cycle
    }
    Drain();
    EXPECT_EQ(check.Faults(), 0);
    EXPECT_GE(checked, 3000);
}

TEST_F(SoundStreamStress, DestructionWhileRecordingLeavesNothingBehind) {
    Register(listener_, kBlock);
    stream_->Start();
    ASSERT_TRUE(PumpUntil([&] { return listener_.BlockCount() >= 3; }));
    stream_.reset();
    const std::size_t delivered = listener_.BlockCount();
    Drain();
    EXPECT_EQ(listener_.BlockCount(), delivered);
}

// A listener window on a thread of its own that takes its time over every block.
class SlowListener {
public:
    SlowListener() : thread_([this] { Run(); }) {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return window_ != nullptr; });
    }
    ~SlowListener() {
        PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    HWND Window() const { return window_; }
    SequenceCheck& Check() { return check_; }

private:
    void Run() {
        Listener listener;
        listener.onData = [this](const float* samples, LPARAM count) {
            volatile float sum = 0;
            for (int pass = 0; pass < 200; ++pass)
                for (LPARAM i = 0; i < count; ++i)
                    sum = sum + samples[i];
            check_(samples, count);
        };
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        {
            std::lock_guard lock(mutex_);
            threadId_ = GetCurrentThreadId();
            window_ = listener.Window();
        }
        ready_.notify_all();
        while (GetMessageA(&msg, nullptr, 0, 0) > 0)
            DispatchMessageA(&msg);
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    HWND window_ = nullptr;
    DWORD threadId_ = 0;
    SequenceCheck check_;
    std::thread thread_;
};

TEST_F(SoundStreamStress, ASlowListenerOnAnotherThreadMissesNothing) {
    SequenceCheck local;
    listener_.onData = [&](const float* s, LPARAM n) { local(s, n); };
    SlowListener slow;
    Register(listener_, kBlock);
    stream_->StreamTo(slow.Window(), Listener::kText, Listener::kData, kBlock);
    stream_->Start();
    ASSERT_TRUE(PumpUntil([&] { return local.Next() >= 200; }));
    stream_->Stop();
    EXPECT_EQ(local.Faults(), 0);
    EXPECT_EQ(slow.Check().Next(), local.Next()); // each send waited for the slow listener
    EXPECT_EQ(slow.Check().Faults(), 0);
}

} // namespace
