#include "kernel/SpinBudget.h"

#include <algorithm>

namespace tessak::platform {
namespace {

// Trivially constructed, so reaching it is one load from the thread pointer.
constinit thread_local SpinBudget budget;

} // namespace

SpinBudget& SpinBudget::Current() {
    return budget;
}

// A short wait moves the allowance halfway towards twice its length, so one slow wait among
// fast ones does not undo what they taught.
void SpinBudget::Observe(Clock::duration waited) {
    if (waited > kLongest) {
        allowance_ = std::max<Clock::duration>(allowance_ / 2, kShortest);
        return;
    }
    allowance_ = std::clamp<Clock::duration>((allowance_ + 2 * waited) / 2, kShortest, kLongest);
}

} // namespace tessak::platform
