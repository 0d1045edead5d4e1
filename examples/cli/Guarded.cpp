/*
 * Runs a program's body and turns an exception that escapes it into one line on standard error and
 * exit status 1.
 */
#include "Guarded.h"

#include <cstdio>
#include <exception>
#include <new>

#include "tessak/platform/afx.h"

namespace cli {

namespace {

int Report(const char* program, const char* reason) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", program, reason);
    return 1;
}

} // namespace

int Guarded(const char* program, const std::function<int()>& body) {
    try {
        return body();
    } catch (CException* e) {
        char text[256] = "the framework reported a failure";
        e->GetErrorMessage(text, sizeof text);
        // The exception arrives by pointer, so this handler must release it, after its text has
        // been copied out.
        e->Delete();
        return Report(program, text);
    } catch (const std::bad_alloc&) {
        return Report(program, "out of memory");
    } catch (const std::exception& e) {
        return Report(program, e.what());
    }
}

} // namespace cli
