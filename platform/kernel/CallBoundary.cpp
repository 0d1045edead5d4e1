#include "kernel/CallBoundary.h"

#include <cerrno>
#include <exception>
#include <new>
#include <system_error>

#include "kernel/KernelObject.h"

namespace tessak::platform {
namespace {

// The client's exception last seen leaving client code on this thread. Told apart by identity,
// so the layer's own exceptions, thrown while a client's is on its way out (a window destroyed
// during the unwinding, say), are still the layer's.
thread_local std::exception_ptr clientException;

} // namespace

bool ClientThrowing() noexcept {
    return clientException && std::current_exception() == clientException;
}

void MarkClientThrowing() noexcept {
    clientException = std::current_exception();
}

DWORD ErrorOfCurrentException() noexcept {
    try {
        // With no exception being handled, this bare throw would end the process through
        // std::terminate.
        throw;
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    } catch (const std::system_error& error) {
        // Threads and locks report the errno of the resource that ran out.
        if (error.code().category() == std::generic_category() ||
            error.code().category() == std::system_category())
            return error.code().value() == EAGAIN || error.code().value() == ENOMEM
                       ? ERROR_NOT_ENOUGH_MEMORY
                       : ErrorFromErrno(error.code().value());
        // Codes of other categories aren't errno values, so they skip ErrorFromErrno.
        return ERROR_GEN_FAILURE;
    } catch (...) {
        return ERROR_GEN_FAILURE;
    }
}

} // namespace tessak::platform
