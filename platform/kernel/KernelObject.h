// Kernel objects and the handle table that names them.
#pragma once

#include <memory>

#include "tessak/platform/types.h"

namespace tessak::platform {

// Anything a HANDLE can name. Closing the last handle drops the table's reference; an object
// that a running thread still uses stays alive through that thread's own reference.
class KernelObject {
public:
    virtual ~KernelObject() = default;
};

// Registers an object and returns a new handle for it, or null (ERROR_NOT_ENOUGH_MEMORY) when
// the table cannot grow. Handle numbers are never reused.
HANDLE AddHandle(std::shared_ptr<KernelObject> object);

// The object a handle names, or null (with ERROR_INVALID_HANDLE set) when the handle is unknown,
// closed or names an object of another kind.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);

template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle);

// Removes a handle from the table; false (with ERROR_INVALID_HANDLE set) when it is unknown.
bool RemoveHandle(HANDLE handle);

void SetLastErrorFromErrno(int errnum);
DWORD ErrorFromErrno(int errnum);

} // namespace tessak::platform

#include "kernel/KernelObject.inl"
