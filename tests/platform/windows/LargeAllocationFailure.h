// Makes every allocation of at least a given size fail with std::bad_alloc while an object of
// this class lives, as on a machine whose memory has run out for large blocks.
#pragma once

#include <cstddef>

namespace testing_windows {

class LargeAllocationFailure {
public:
    explicit LargeAllocationFailure(std::size_t fromBytes);
    ~LargeAllocationFailure();
    LargeAllocationFailure(const LargeAllocationFailure&) = delete;
    LargeAllocationFailure& operator=(const LargeAllocationFailure&) = delete;
};

} // namespace testing_windows
