// How long a thread spins before it blocks in a wait.
//
// The other side of most waits in this layer (a send's answer, a serial port's hand-over)
// comes within microseconds, sooner than a blocked thread is woken and scheduled again, so a
// wait first watches its objects for a bounded moment, the thread's allowance. The allowance
// follows how long the thread's waits last, wake-up included: about twice a short wait, so the
// next one like it ends while spinning; halved by every wait longer than kLongest, down to
// kShortest, so a thread whose waits are long (an idle message loop) spends next to nothing.
#pragma once

#include <chrono>
#include <cstdint>

namespace tessak::platform {

class SpinBudget {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::nanoseconds kShortest{500};
    static constexpr std::chrono::nanoseconds kLongest{50'000};

    // The calling thread's budget.
    static SpinBudget& Current();

    Clock::duration Allowance() const { return allowance_; }
    // A wait lasted this long, spinning and blocking together.
    void Observe(Clock::duration waited);

private:
    Clock::duration allowance_ = kLongest / 4;
};

// Tells the processor the thread is spinning (a pause), so the other hardware thread of the core
// runs meanwhile.
inline void RelaxWhileSpinning() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

} // namespace tessak::platform
