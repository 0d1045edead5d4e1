/*
 * Registers a device opener and checks that CreateFileA hands it the names it claims. The opener
 * builds an EchoDevice, and ReadFile and WriteFile on the resulting handle end up in that device's
 * Read and Write. Two globals, set while the device is opened, let the test see the access
 * requested and the bytes written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "kernel/FileObject.h"
#include "tessak/platform/fileapi.h"

namespace {

// A device that answers reads with its own name and remembers what was written to it.
class EchoDevice : public tessak::platform::FileObject {
public:
    explicit EchoDevice(std::string name) : name_(std::move(name)) {}
    // Copies as much of the name as fits, without a terminator, and starts from its beginning on
    // each call. The count goes both to done and into the overlapped record, where the test finds
    // it as InternalHigh.
    BOOL Read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) override {
        const DWORD n = std::min<DWORD>(size, static_cast<DWORD>(name_.size()));
        name_.copy(static_cast<char*>(buffer), n);
        if (done) *done = n;
        if (overlapped) tessak::platform::CompleteOverlapped(overlapped, ERROR_SUCCESS, n);
        return TRUE;
    }
    BOOL Write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED*) override {
        written_->append(static_cast<const char*>(buffer), size);
        if (done) *done = size;
        return TRUE;
    }
    // Shared rather than held by value, so the test can keep the text without owning the device.
    std::shared_ptr<std::string> written_ = std::make_shared<std::string>();

private:
    std::string name_;
};

// Filled in by the opener, because the device is created inside CreateFileA and the test gets
// nothing but a handle.
std::shared_ptr<std::string> lastWritten;
DWORD lastAccess = 0;

TEST(DeviceOpener, ClaimedNamesReachTheirDriver) {
    // The first function decides by prefix whether a name belongs to this driver, and the second
    // opens it. Returning null makes CreateFileA fail with the last error the opener has set.
    tessak::platform::RegisterDeviceOpener(
        [](std::string_view name) { return name.starts_with("ECHO"); },
        [](const tessak::platform::OpenRequest& request)
            -> std::shared_ptr<tessak::platform::FileObject> {
            if (request.name == "ECHO9") {
                SetLastError(ERROR_FILE_NOT_FOUND);
                return nullptr;
            }
            lastAccess = request.access;
            auto device = std::make_shared<EchoDevice>(std::string(request.name));
            lastWritten = device->written_;
            return device;
        });

    HANDLE device = CreateFileA("ECHO1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    EXPECT_EQ(lastAccess, GENERIC_READ | GENERIC_WRITE);
    char buffer[8] = {};
    DWORD done = 0;
    OVERLAPPED overlapped{};
    EXPECT_TRUE(ReadFile(device, buffer, sizeof buffer, &done, &overlapped));
    // The name has 5 bytes and the buffer 8, so the read is short and done gives the length to
    // compare.
    EXPECT_EQ(std::string(buffer, done), "ECHO1");
    EXPECT_EQ(overlapped.InternalHigh, 5u);
    EXPECT_TRUE(WriteFile(device, "ping", 4, &done, nullptr));
    EXPECT_EQ(*lastWritten, "ping");
    // A device without a length says so instead of inventing one.
    EXPECT_EQ(GetFileSize(device, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
    // A mapping needs a disk file.
    EXPECT_EQ(CreateFileMappingA(device, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(CloseHandle(device));

    // ECHO9 matches the prefix, so the opener is asked and its own refusal reaches the caller.
    EXPECT_EQ(CreateFileA("ECHO9", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

} // namespace
