/*
 * Claims the first calling thread by an atomic exchange on one process-wide id, which is never
 * reset, and throws on calls from other threads.
 */
#include "HomeThread.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

namespace tessak::python {

namespace {

std::atomic<std::thread::id> home{};

} // namespace

void CheckHomeThread(const char* device) {
    std::thread::id none{};
    const auto self = std::this_thread::get_id();
    // A failed exchange stores the current owner in none, so the second test compares owner and
    // caller.
    if (home.compare_exchange_strong(none, self) || none == self) return;
    throw std::runtime_error(std::string("tessak: the ") + device +
                             " must be used from the thread that first used a device "
                             "(its notifications are handled there)");
}

} // namespace tessak::python
