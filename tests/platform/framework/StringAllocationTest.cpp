// CString when memory runs out: at whichever allocation of an operation it happens, the
// framework's out-of-memory exception comes out, never std::bad_alloc, and the strings involved
// stay usable.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

#include "CountingAllocator.h"
#include "tessak/platform/afx.h"

using tessak::test::ArmedAllocator;

namespace {

// Longer than any string kept inside the object itself, so that every operation allocates.
const char* const kLong = "a text long enough to live on the heap, not inside the string";

// Done means the operation met no failure and ends the search; BadAlloc is the outcome the test
// forbids.
enum class Outcome { Done, MemoryException, BadAlloc };

// Runs the operation with its k-th allocation set to fail, counting from 1, and reports how it
// ended. The allocator stays armed until this function returns, so whatever the caller builds
// before the call, including the std::function itself, isn't counted.
Outcome RunFailingAt(int k, const std::function<void()>& operation) {
    ArmedAllocator armed(k);
    try {
        operation();
        return Outcome::Done;
    } catch (CMemoryException* e) {
        // The framework throws its exceptions by pointer, so the catcher must release this one
        // through Delete.
        e->Delete();
        return Outcome::MemoryException;
    } catch (const std::bad_alloc&) {
        return Outcome::BadAlloc;
    }
}

TEST(CStringAllocation, ThrowsTheFrameworksExceptionAtEveryFailingAllocation) {
    const CString source(kLong);
    struct Case {
        const char* name;
        std::function<void(CString&)> operation;
    };
    const Case cases[] = {
        {"construct from text", [](CString&) { CString made(kLong); }},
        {"construct with a length", [](CString&) { CString made(kLong, 40); }},
        {"construct repeated", [](CString&) { CString made('x', 100); }},
        {"copy", [&](CString&) { CString copy(source); }},
        {"copy-assign", [&](CString& s) { s = source; }},
        {"assign text", [](CString& s) { s = kLong; }},
        {"append a string", [&](CString& s) { s += source; }},
        {"append text", [](CString& s) { s += kLong; }},
        {"append a character",
         [](CString& s) {
             // Filling the string with the long text first makes the append work on heap text;
             // "short" with one more character might need no allocation.
             s = kLong;
             s += '!';
         }},
        {"concatenate", [&](CString&) { CString joined = source + kLong + '.'; }},
        {"Left, Mid, Right",
         [&](CString&) { CString part = source.Left(30) + source.Mid(2) + source.Right(20); }},
        {"Format", [](CString& s) { s.Format("%s %d", kLong, 42); }},
        {"GetBuffer",
         [](CString& s) {
             s.GetBuffer(200);
             s.ReleaseBuffer();
         }},
        {"GetBufferSetLength",
         [](CString& s) {
             s.GetBufferSetLength(200);
             // The explicit 0 sets the length without looking for a terminator in the 200
             // characters, which nobody has written.
             s.ReleaseBuffer(0);
         }},
    };
    for (const Case& c : cases) {
        int k = 1;
        // Moves the failure one allocation further each round until the operation completes. One
        // that allocates twice throws at k = 1 and k = 2 and is Done at k = 3.
        for (;; ++k) {
            CString target("short");
            const Outcome outcome = RunFailingAt(k, [&] { c.operation(target); });
            ASSERT_TRUE(outcome != Outcome::BadAlloc)
                << "std::bad_alloc from " << c.name << " at allocation " << k;
            if (outcome == Outcome::Done) break;
            // Appending after the failure shows the target is still usable. Only the last
            // character is checked, so the test doesn't say which text the failed operation left.
            target += "!";
            EXPECT_EQ(std::string(target).back(), '!') << c.name;
        }
        // Completing at k = 1 would mean no failure was ever met and the case had tested nothing.
        EXPECT_GT(k, 1) << c.name << " allocated nothing";
    }
}

} // namespace
