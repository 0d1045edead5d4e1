#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "tessak/platform/kernel.h"

namespace {

// With ALLOCATE_BUFFER the function stores a new buffer's address in text, hence the cast of a
// pointer to a pointer. If it fails, text stays null, and LocalFree(nullptr) also returns null, so
// the expectation holds either way.
std::string SystemText(DWORD number, DWORD language = 0x400) {
    char* text = nullptr;
    DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, number,
                       language, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string result = text ? std::string(text, length) : "<none>";
    EXPECT_EQ(LocalFree(text), nullptr);
    return result;
}

TEST(ErrorText, KnownNumbersEndInCarriageReturnLineFeed) {
    for (DWORD number : {ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_INVALID_HANDLE,
                         ERROR_IO_PENDING, ERROR_SHARING_VIOLATION}) {
        std::string text = SystemText(number);
        ASSERT_GT(text.size(), 2u) << number;
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << number;
    }
}

// Every number the layer can report has a text of its own, so no report prints the placeholder.
TEST(ErrorText, EveryDeclaredNumberHasAText) {
    std::ifstream header(TESSAK_WINERROR_HEADER);
    const std::regex declaration(R"(DWORD (\w+) = (\d+);)");
    int declared = 0;
    for (std::string line; std::getline(header, line);) {
        std::smatch match;
        if (!std::regex_search(line, match, declaration)) continue;
        ++declared;
        EXPECT_NE(SystemText(static_cast<DWORD>(std::stoul(match[2]))), "<none>") << match[1];
    }
    // A header that can't be opened yields no lines, and the loop would pass without checking
    // anything.
    EXPECT_GT(declared, 0);
}

TEST(ErrorText, NumberWithoutTextAllocatesNothing) {
    // Clears any older code. The value read below must also survive the LocalFree(nullptr) inside
    // SystemText.
    SetLastError(0);
    EXPECT_EQ(SystemText(123456), "<none>");
    EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
}

TEST(ErrorText, CallerBufferTooSmallFails) {
    char small[4];
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_INVALID_HANDLE, 0, small,
                             sizeof small, nullptr),
              0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(LastError, BelongsToEachThread) {
    SetLastError(ERROR_ACCESS_DENIED);
    // Starts at 1 so that a result of 0 proves the other thread stored its own value.
    DWORD seenByOther = 1;
    std::thread([&] { seenByOther = GetLastError(); }).join();
    EXPECT_EQ(seenByOther, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(LocalMemory, ForeignPointerIsRefused) {
    int onStack = 0;
    // LocalFree returns null on success and the pointer itself on refusal.
    EXPECT_EQ(LocalFree(&onStack), &onStack);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

} // namespace
