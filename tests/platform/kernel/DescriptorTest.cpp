// The base layer's descriptor owner and wake-up.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <thread>

#include "DescriptorLimit.h"
#include "kernel/UniqueFd.h"
#include "kernel/Wakeup.h"
#include "tessak/platform/kernel.h"

using namespace tessak::platform;

namespace {

// Tells whether the number is open now, not whether it is still the same file: a later open may
// take a closed number again.
bool IsOpen(int fd) {
    return fcntl(fd, F_GETFD) != -1;
}

int OpenNull() {
    return open("/dev/null", O_RDONLY | O_CLOEXEC);
}

TEST(UniqueFd, ClosesWhatItOwnsOnceAndOnlyThat) {
    int first = -1, second = -1, released = -1;
    {
        UniqueFd owner(OpenNull());
        first = owner.Get();
        UniqueFd moved(std::move(owner));
        EXPECT_FALSE(owner.IsValid());
        EXPECT_EQ(moved.Get(), first);
        UniqueFd other(OpenNull());
        second = other.Get();
        moved = std::move(other);
        // Must be checked before the next OpenNull, because open returns the lowest free number
        // and could hand out this one again.
        EXPECT_FALSE(IsOpen(first)) << "replaced by a move";
        EXPECT_TRUE(IsOpen(second));
        UniqueFd given(OpenNull());
        released = given.Release();
    }
    EXPECT_FALSE(IsOpen(second)) << "closed with its owner";
    EXPECT_TRUE(IsOpen(released)) << "given up, not closed";
    close(released);
}

TEST(Wakeup, SignalsUntilClearedAndEndsAWaitAtOnce) {
    const std::optional<Wakeup> wakeup = Wakeup::Create();
    ASSERT_TRUE(wakeup);
    EXPECT_FALSE(wakeup->Signalled());
    EXPECT_FALSE(wakeup->Wait(0));
    wakeup->Signal();
    // Signals do not add up: two of them are taken back by the single Clear below.
    wakeup->Signal();
    EXPECT_TRUE(wakeup->Signalled());
    wakeup->Clear();
    EXPECT_FALSE(wakeup->Signalled()) << "one clear takes back every signal";

    // The order of the two threads does not matter. A signal sent before the wait begins stays
    // set, so the unlimited wait still ends.
    std::thread signaller([&] { wakeup->Signal(); });
    EXPECT_TRUE(wakeup->Wait(-1));
    signaller.join();
}

TEST(Wakeup, AWaitEndsForAnotherDescriptorWithoutTheWakeupSignalled) {
    const std::optional<Wakeup> wakeup = Wakeup::Create();
    ASSERT_TRUE(wakeup);
    int pipe[2];
    ASSERT_EQ(pipe2(pipe, O_CLOEXEC), 0);
    const UniqueFd readEnd(pipe[0]), writeEnd(pipe[1]);
    ASSERT_EQ(write(writeEnd.Get(), "x", 1), 1);
    const int others[] = {readEnd.Get()};
    // The byte already in the pipe makes its read end ready, so the wait returns despite having no
    // time limit. False says that the wakeup was not what ended it.
    EXPECT_FALSE(wakeup->Wait(-1, others, 1));
}

TEST(Wakeup, WithoutADescriptorLeftTheFailureIsAValue) {
    // While this object lives no descriptor can be had, so Create must return an empty optional
    // and set the last error.
    const DescriptorLimit none;
    SetLastError(0);
    EXPECT_FALSE(Wakeup::Create());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_OPEN_FILES));
}

} // namespace
