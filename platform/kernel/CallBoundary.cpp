#include "kernel/CallBoundary.h"

#include <cerrno>
#include <new>
#include <system_error>
#include <utility>

#include "kernel/KernelObject.h"

namespace tessak::platform {
namespace {

struct Boundary {
    int depth = 0;
    bool clientThrowing = false;
};
thread_local Boundary boundary;

} // namespace

GuardDepth::GuardDepth() noexcept : outer_(boundary.depth++) {
    if (outer_ == 0) boundary.clientThrowing = false;
}

GuardDepth::~GuardDepth() {
    boundary.depth = outer_;
}

ClientScope::ClientScope() noexcept : outer_(std::exchange(boundary.depth, 0)) {}

ClientScope::~ClientScope() {
    boundary.depth = outer_;
}

bool ClientThrowing() noexcept {
    return boundary.clientThrowing;
}

void MarkClientThrowing(bool throwing) noexcept {
    boundary.clientThrowing = throwing;
}

DWORD ErrorOfCurrentException() noexcept {
    try {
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
        return ERROR_GEN_FAILURE;
    } catch (...) {
        return ERROR_GEN_FAILURE;
    }
}

} // namespace tessak::platform
