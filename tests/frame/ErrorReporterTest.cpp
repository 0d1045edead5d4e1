// The library's two error reporters: the message box for clients and the console line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "frame/ConsoleErrorReporter.h"
#include "tessak/ShowLastError.h"
#include "tessak/platform/kernel.h"
#include "tessak/platform/presenter.h"

namespace {

std::string SystemText(DWORD error) {
    char* text = nullptr;
    // With the allocate flag the buffer argument is really the address of a pointer that the call
    // fills in, hence the cast. For a number without a text the pointer stays null, which selects
    // the fallback; LocalFree accepts null.
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, error,
                   0x400, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string result = text ? text : "(no text for this error number)\r\n";
    LocalFree(text);
    return result;
}

std::string CaptureStandardOutput(const std::function<void()>& call) {
    // Anything still buffered belongs to the real output and would otherwise end up in the
    // capture.
    std::fflush(stdout);
    FILE* capture = std::tmpfile();
    const int saved = dup(STDOUT_FILENO);
    dup2(fileno(capture), STDOUT_FILENO);
    call();
    // Must come before the descriptor is restored, or the buffered text would go to the real
    // output and the capture would miss it.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string captured;
    // Both descriptors share one file position, which the captured writes have left at the end.
    std::rewind(capture);
    for (int ch; (ch = std::fgetc(capture)) != EOF;)
        captured += static_cast<char>(ch);
    std::fclose(capture);
    return captured;
}

struct ReportCase {
    // Unsigned here but printed signed: 0x80004005 is 2147500037, and less 4294967296 that is
    // -2147467259.
    DWORD error;
    const char* text;
    std::string line;
};

TEST(ConsoleErrorReporter, PrintsTextNumberAndSystemText) {
    const ReportCase cases[] = {
        {ERROR_INVALID_HANDLE, "ReadFile failed", "ReadFile failed: (6) " + SystemText(6) + "\n"},
        {ERROR_SUCCESS, "SetCommState failed", "SetCommState failed: (0) " + SystemText(0) + "\n"},
        // No system text; the number is the one read first, printed signed.
        {0x80004005, "WaitCommEvent failed",
         "WaitCommEvent failed: (-2147467259) (no text for this error number)\r\n\n"},
    };
    for (const ReportCase& c : cases) {
        // Set after the table is built, since its SystemText calls may change the last error.
        SetLastError(c.error);
        EXPECT_EQ(CaptureStandardOutput([&] { ReportLastErrorToConsole(c.text); }), c.line)
            << c.error;
    }
}

TEST(ShowLastError, ShowsTheSystemTextInABoxCaptionedGetLastError) {
    for (DWORD error : {ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, DWORD{0x80004005}}) {
        // A new recorder for each error, so exactly one box is expected every time.
        tessak::platform::ScopedRecordingPresenter boxes;
        SetLastError(error);
        ShowLastError();
        const auto shown = boxes->Shown();
        ASSERT_EQ(shown.size(), 1u) << error;
        EXPECT_EQ(shown[0].owner, nullptr);
        EXPECT_EQ(shown[0].text, SystemText(error));
        EXPECT_EQ(shown[0].caption, "GetLastError");
        EXPECT_EQ(shown[0].style, 0x40u);
    }
}

} // namespace
