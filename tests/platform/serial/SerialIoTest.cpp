/*
 * Drives a serial port opened on the slave side of a pseudo-terminal, while the test plays the
 * device on the other side through pty. The fixture opens the port for overlapped use, sets short
 * read timeouts and arms EV_RXCHAR; WaitForEvent and ReadOnce then carry one wait or one read to
 * its end. Tests that must act while an operation is pending make the calls themselves and keep
 * the OverlappedRecord in their own scope. The SerialOpen tests do without the fixture, since they
 * look at opening, closing and blocking use.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

#include "DescriptorLimit.h"
#include "PseudoTerminal.h"
#include "SerialTestPort.h"

namespace {

using tessak::test::OpenSerial;
using tessak::test::OverlappedRecord;
using tessak::test::PseudoTerminal;

// The reader's timeouts: 2 ms between chunks, 1 ms per byte asked plus 1 ms in all.
COMMTIMEOUTS ReaderTimeouts() {
    // A read of 16 bytes ends after 17 ms at the latest. One of 4096 bytes could last 4097 ms, so
    // it is the 2 ms gap that ends it early. The last two zeros put no limit on writes.
    return COMMTIMEOUTS{2, 1, 1, 0, 0};
}

class SerialIo : public ::testing::Test {
protected:
    void SetUp() override {
        port = OpenSerial(pty.SlavePath());
        ASSERT_NE(port, INVALID_HANDLE_VALUE) << GetLastError();
        SetTimeouts(ReaderTimeouts());
        // Without a mask a wait is refused with ERROR_INVALID_PARAMETER, so this comes before any
        // WaitCommEvent.
        ASSERT_TRUE(SetCommMask(port, EV_RXCHAR));
    }
    // Closes whatever port holds by then; a test that closes the port itself must reset the
    // member.
    void TearDown() override { CloseHandle(port); }

    void SetTimeouts(COMMTIMEOUTS timeouts) { ASSERT_TRUE(SetCommTimeouts(port, &timeouts)); }

    // Waits for EV_RXCHAR, completing a pending wait; the mask it delivered.
    DWORD WaitForEvent() {
        // Not a mask the tests expect, so a wait that ends without storing its events shows up.
        DWORD events = 0xDEAD;
        OverlappedRecord record;
        // TRUE means the mask is already stored. Otherwise it is written when the wait completes,
        // so events and record have to stay alive until then.
        if (!WaitCommEvent(port, &events, &record)) {
            EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
            EXPECT_TRUE(record.Completes());
            DWORD unused;
            // Completes has used up the automatic-reset event, so the answer has to come from the
            // finished record and not from a second signal.
            EXPECT_TRUE(GetOverlappedResult(port, &record, &unused, TRUE)) << GetLastError();
        }
        return events;
    }

    // One overlapped read to its end; the bytes, or the error in *error.
    std::string ReadOnce(DWORD size, DWORD* error = nullptr) {
        // Full size from the start, because a pending read fills it after ReadFile has returned.
        std::string buffer(size, '\0');
        OverlappedRecord record;
        DWORD count = 0;
        BOOL ok = ReadFile(port, buffer.data(), size, &count, &record);
        if (!ok && GetLastError() == ERROR_IO_PENDING) {
            EXPECT_TRUE(record.Completes());
            ok = GetOverlappedResult(port, &record, &count, TRUE);
        }
        // A read that times out empty succeeds with count 0, so only the error tells it from a
        // failed one; both return an empty string.
        if (error) *error = ok ? ERROR_SUCCESS : GetLastError();
        buffer.resize(ok ? count : 0);
        return buffer;
    }

    // Outlives the open port: TearDown closes the handle before the members are destroyed.
    PseudoTerminal pty;
    HANDLE port = INVALID_HANDLE_VALUE;
};

TEST_F(SerialIo, ReceivedBytesCompleteAPendingWaitThenOneRead) {
    DWORD events = 0;
    OverlappedRecord record;
    ASSERT_FALSE(WaitCommEvent(port, &events, &record));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    // Written only once the wait is pending; bytes sent earlier could complete it at once.
    pty.Write("hello");
    ASSERT_TRUE(record.Completes());
    DWORD unused;
    // FALSE does not wait: the result must be there as soon as the event is signalled.
    ASSERT_TRUE(GetOverlappedResult(port, &record, &unused, FALSE));
    EXPECT_EQ(events, EV_RXCHAR);
    EXPECT_EQ(ReadOnce(4096), "hello");
}

TEST_F(SerialIo, AWaitCompletesAtOnceForBytesAlreadyWaiting) {
    pty.Write("x");
    // Makes sure the byte has come through the terminal. Nothing reads it, so the next wait finds
    // it still there and must not go pending.
    ASSERT_EQ(WaitForEvent(), EV_RXCHAR);
    DWORD events = 0;
    OverlappedRecord record;
    EXPECT_TRUE(WaitCommEvent(port, &events, &record));
    EXPECT_EQ(events, EV_RXCHAR);
}

TEST_F(SerialIo, AReadWithNothingArrivingEndsWithNoBytes) {
    DWORD error = 0xDEAD;
    EXPECT_EQ(ReadOnce(16, &error), "");
    EXPECT_EQ(error, ERROR_SUCCESS);
}

TEST_F(SerialIo, AFullBufferEndsTheReadAndLeavesTheRest) {
    pty.Write("0123456789");
    ASSERT_EQ(WaitForEvent(), EV_RXCHAR);
    EXPECT_EQ(ReadOnce(4), "0123");
    EXPECT_EQ(ReadOnce(4), "4567");
    // Ten bytes in fours: two reads end on a full buffer, the third on the timeout with 2 of 4.
    EXPECT_EQ(ReadOnce(4), "89");
}

TEST_F(SerialIo, SettingTheMaskFromAnotherThreadEndsAPendingWaitWithNoEvents) {
    DWORD events = 0xDEAD;
    OverlappedRecord record;
    ASSERT_FALSE(WaitCommEvent(port, &events, &record));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    // The join guarantees that the mask is cleared before the record is checked.
    std::thread([this] { SetCommMask(port, 0); }).join();
    ASSERT_TRUE(record.Completes());
    DWORD unused;
    EXPECT_TRUE(GetOverlappedResult(port, &record, &unused, TRUE));
    EXPECT_EQ(events, 0u);
    // The mask is still 0, so a new wait has nothing to wait for and fails at once.
    EXPECT_FALSE(WaitCommEvent(port, &events, &record));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(SerialIo, HangUpFailsThePendingWaitAndEveryLaterCall) {
    DWORD events = 0;
    OverlappedRecord record;
    ASSERT_FALSE(WaitCommEvent(port, &events, &record));
    pty.HangUp();
    ASSERT_TRUE(record.Completes());
    DWORD unused;
    // The wait had already been accepted as pending, so its failure can only be reported here.
    EXPECT_FALSE(GetOverlappedResult(port, &record, &unused, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_FALSE(WaitCommEvent(port, &events, &record));
    EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
    DWORD error = 0;
    ReadOnce(16, &error);
    EXPECT_EQ(error, ERROR_DEVICE_NOT_CONNECTED);
}

TEST_F(SerialIo, HangUpDuringAReadDeliversTheBytesGatheredThenFails) {
    // A 60 s gap and no total limit keep the read pending after "abc", with 13 of its 16 bytes
    // missing. Only the hang-up can end it within the 5 s that Completes allows.
    SetTimeouts({60'000, 0, 0, 0, 0});
    pty.Write("abc");
    ASSERT_EQ(WaitForEvent(), EV_RXCHAR);
    std::string buffer(16, '\0');
    OverlappedRecord record;
    DWORD count = 0;
    ASSERT_FALSE(ReadFile(port, buffer.data(), 16, &count, &record));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    pty.HangUp();
    ASSERT_TRUE(record.Completes());
    // The read that was cut short counts as a success with 3 bytes; the error is left for the next
    // one.
    ASSERT_TRUE(GetOverlappedResult(port, &record, &count, TRUE)) << GetLastError();
    EXPECT_EQ(buffer.substr(0, count), "abc");
    DWORD error = 0;
    ReadOnce(16, &error);
    EXPECT_EQ(error, ERROR_DEVICE_NOT_CONNECTED);
}

// The port keeps what it received whether or not a read was pending, so a hang-up loses none
// of it: the reads deliver it first, then fail.
TEST_F(SerialIo, BytesReceivedBeforeAHangUpAreStillRead) {
    pty.Write("last words");
    ASSERT_EQ(WaitForEvent(), EV_RXCHAR);
    pty.HangUp();
    DWORD error = 0xDEAD;
    EXPECT_EQ(ReadOnce(4, &error), "last");
    EXPECT_EQ(error, ERROR_SUCCESS);
    EXPECT_EQ(ReadOnce(16, &error), " words");
    EXPECT_EQ(error, ERROR_SUCCESS);
    ReadOnce(16, &error);
    EXPECT_EQ(error, ERROR_DEVICE_NOT_CONNECTED);
}

TEST_F(SerialIo, CancelEndsAPendingReadAndClosingEndsAnother) {
    // With all timeouts zero a read waits for a full buffer for ever, so only the cancel or the
    // close can end it here.
    SetTimeouts({0, 0, 0, 0, 0});
    char buffer[8];
    OverlappedRecord first;
    DWORD count = 0;
    ASSERT_FALSE(ReadFile(port, buffer, sizeof buffer, &count, &first));
    ASSERT_TRUE(CancelIoEx(port, &first));
    ASSERT_TRUE(first.Completes());
    EXPECT_FALSE(GetOverlappedResult(port, &first, &count, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
    // The read is over, so there is nothing left to cancel under this record.
    EXPECT_FALSE(CancelIoEx(port, &first));
    EXPECT_EQ(GetLastError(), ERROR_NOT_FOUND);

    OverlappedRecord second;
    ASSERT_FALSE(ReadFile(port, buffer, sizeof buffer, &count, &second));
    CloseHandle(port);
    // Keeps TearDown from closing the same handle twice.
    port = INVALID_HANDLE_VALUE;
    ASSERT_TRUE(second.Completes());
    // The port's handle is gone; the record alone carries the outcome.
    EXPECT_FALSE(GetOverlappedResult(nullptr, &second, &count, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
}

TEST_F(SerialIo, WritesReachTheOtherSide) {
    DWORD written = 0;
    OverlappedRecord record;
    ASSERT_TRUE(WriteFile(port, "ping", 4, &written, &record));
    EXPECT_EQ(written, 4u);
    EXPECT_EQ(pty.Read(4, std::chrono::seconds(5)), "ping");
}

TEST(SerialOpen, APortHasOneOpenerAndIsFreeAgainAfterClose) {
    PseudoTerminal pty;
    HANDLE first = OpenSerial(pty.SlavePath());
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    EXPECT_EQ(OpenSerial(pty.SlavePath()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // The terminal itself refuses unprivileged openers while the port is open.
    const int other = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    int exclusive = 0;
    ASSERT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);
    CloseHandle(first);
    // The same descriptor sees the flag drop, so closing the port must clear it on the terminal
    // itself.
    ASSERT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    close(other);
    HANDLE again = OpenSerial(pty.SlavePath());
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
}

TEST(SerialOpen, AMissingPortFailsWithFileNotFound) {
    EXPECT_EQ(OpenSerial("COM256"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(SerialOpen, ABlockingPortReadsWithoutAnOverlapped) {
    PseudoTerminal pty;
    // Flags of 0 leave out FILE_FLAG_OVERLAPPED, so ReadFile blocks and fills count itself.
    HANDLE port = OpenSerial(pty.SlavePath(), 0);
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    // The first chunk may take a moment through the pty; then a 2 ms pause ends the read.
    COMMTIMEOUTS timeouts{2, 0, 60'000, 0, 0};
    SetCommTimeouts(port, &timeouts);
    pty.Write("12345");
    char buffer[64];
    DWORD count = 0;
    ASSERT_TRUE(ReadFile(port, buffer, sizeof buffer, &count, nullptr));
    EXPECT_EQ(std::string(buffer, count), "12345");
    CloseHandle(port);
}

} // namespace

// The terminal opens, its wake-up cannot: the open fails and leaves the port free.
TEST(SerialOpen, APortWithoutADescriptorForItsWakeupFailsAndStaysFree) {
    // Created before the limit applies, so that its own descriptors are not refused.
    PseudoTerminal pty;
    {
        const DescriptorLimit onlyTheTerminal(1);
        EXPECT_EQ(OpenSerial(pty.SlavePath()), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_OPEN_FILES));
    }
    // The limit ended with the block above; this open would fail if the failed one had kept the
    // port.
    HANDLE port = OpenSerial(pty.SlavePath());
    EXPECT_NE(port, INVALID_HANDLE_VALUE);
    CloseHandle(port);
}
