// What every lab test program shares: whether it runs inside the lab guest, and the kernel
// modules it loads there. Outside the guest a lab program fails at once, saying how to run it,
// rather than pass on a machine without the drivers it is about.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace lab {

// True inside the guest scripts/lab.sh boots (its kernel command line carries tessak.lab).
bool InLabGuest();
// Runs `command` through the shell; its exit status (-1 when it could not run).
int Run(const std::string& command);
// Loads a kernel module with its options; false, with the reason added to the test's failures,
// when modprobe fails.
bool LoadModule(const std::string& module, const std::string& options = "");
// Unloads a module and what it used; false when it stays loaded.
bool RemoveModule(const std::string& module);

// Serves the calling thread's messages until `done` holds, looking at `done` at least every
// 10 ms, since what it waits for (a program ending, a box shown) may come without a message;
// false when the deadline passes first.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(60));

// Installed by each lab program's main: fails the whole run outside the guest.
class GuestEnvironment : public testing::Environment {
public:
    void SetUp() override;
};

} // namespace lab
