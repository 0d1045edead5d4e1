/*
 * Checks CString values against literal results: building, comparing, slicing, searching,
 * formatting and writing through its raw buffer. Several cases feed a string its own characters,
 * which must be read before they are overwritten.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tessak/platform/afxstr.h"

namespace {

TEST(CString, BuildsComparesAndConverts) {
    CString empty;
    CString fromNull(static_cast<LPCSTR>(nullptr));
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(fromNull.IsEmpty());
    EXPECT_STREQ(static_cast<LPCSTR>(empty), "");

    CString text("Sound");
    text += "Stream";
    text += '!';
    EXPECT_EQ(text.GetLength(), 12);
    EXPECT_EQ(text, "SoundStream!");
    EXPECT_EQ("a" + CString("b") + 'c', "abc");
    EXPECT_TRUE(CString("abc") < CString("abd"));
    EXPECT_TRUE(CString("abc") != "ABC");
    EXPECT_EQ(CString("abc").CompareNoCase("ABC"), 0);
    EXPECT_EQ(CString("abc", 2), "ab");
    EXPECT_EQ(CString('-', 3), "---");
    EXPECT_EQ(CString("SoundStream").Mid(5, 3), "Str");
    // A count past the end is cut to the length instead of failing.
    EXPECT_EQ(CString("SoundStream").Left(20), "SoundStream");
    EXPECT_EQ(CString("SoundStream").Right(6), "Stream");
    EXPECT_EQ(CString("SoundStream").Find("Stream"), 5);
    EXPECT_EQ(CString("SoundStream").Find('x'), -1);

    CString self("self");
    // The source pointer is the string's own buffer, so freeing or clearing that first would lose
    // the text.
    self = static_cast<LPCSTR>(self);
    EXPECT_EQ(self, "self");
}

TEST(CString, FormatsLikePrintf) {
    CString text("old");
    text.Format("%s: (%d) %05.1f", "rate", -8000, 2.25);
    // 2.25 is an exact tie at one decimal and rounds to the even digit, 2.2, then zeros fill it to
    // width 5.
    EXPECT_EQ(text, "rate: (-8000) 002.2");
    CString copy(text);
    text.Format("%s and %s", static_cast<LPCSTR>(text), copy.GetString());
    EXPECT_EQ(text, "rate: (-8000) 002.2 and rate: (-8000) 002.2");
    EXPECT_EQ(copy.GetString(), static_cast<LPCSTR>(copy));
}

TEST(CString, BufferIsWrittenThenReleased) {
    CString path("ab");
    char* buffer = path.GetBuffer(10);
    EXPECT_STREQ(buffer, "ab");
    std::strcpy(buffer, "/dev/ttyS0");
    // Without an argument the new length comes from the terminator that strcpy wrote.
    path.ReleaseBuffer();
    EXPECT_EQ(path, "/dev/ttyS0");

    buffer = path.GetBuffer(4);
    buffer[0] = 'X';
    // The text is now "Xdev/ttyS0"; the explicit 3 cuts it to "Xde" though no terminator was
    // written there.
    path.ReleaseBuffer(3);
    EXPECT_EQ(path, "Xde");
}

} // namespace
