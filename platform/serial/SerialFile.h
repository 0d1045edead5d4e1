// What a serial port's handle names: the file object over a SerialDevice.
#pragma once

#include <memory>
#include <mutex>

#include "kernel/FileObject.h"
#include "serial/SerialDevice.h"
#include "tessak/platform/commapi.h"

namespace tessak::platform {

class SerialFile : public FileObject {
public:
    // Fixed at open from FILE_FLAG_OVERLAPPED; a Blocking file waits even when a call brings an
    // OVERLAPPED.
    enum class Completion { Blocking, Overlapped };
    SerialFile(std::unique_ptr<SerialDevice> device, DWORD access, Completion completion,
               const DCB& state);

    BOOL Read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) override;
    BOOL Write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED* overlapped) override;
    BOOL WaitEvent(DWORD* events, OVERLAPPED* overlapped);

    BOOL SetState(const DCB& dcb);
    BOOL GetState(DCB& dcb);

    // The reference is good only while this file object lives, as the object owns the device.
    SerialDevice& Device() { return *device_; }

private:
    template <class Start>
    BOOL Perform(OVERLAPPED* overlapped, DWORD* done, Start start);

    std::unique_ptr<SerialDevice> device_;
    DWORD access_;
    Completion completion_;
    // Held across both the terminal calls and state_, so GetState cannot see a SetState half done.
    std::mutex stateMutex_;
    DCB state_;
};

} // namespace tessak::platform
