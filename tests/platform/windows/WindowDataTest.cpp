/*
 * Checks what a window and its class keep: caption, style, identifier, procedure, extra bytes and
 * class name. Each test creates its own windows, stores a value through one call and reads it back
 * through another, so both sides have to agree. The caption tests also ask the Handler which
 * messages it saw, because text is expected to travel through the window procedure. The Handler is
 * declared before the window and outlives it, since the window is given its address.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestWindow.h"

namespace {

using namespace testing_windows;

TEST(Captions, SetAndGetGoThroughTheProcedure) {
    Handler handler;
    HWND window = CreateTestWindow(&handler);
    char text[64];
    ASSERT_EQ(GetWindowTextA(window, text, sizeof text), 4);
    EXPECT_STREQ(text, "test");
    ASSERT_TRUE(SetWindowTextA(window, "Line Plot"));
    EXPECT_TRUE(handler.Saw(WM_SETTEXT));
    EXPECT_EQ(GetWindowTextLengthA(window), 9);
    EXPECT_EQ(GetWindowTextA(window, text, sizeof text), 9);
    EXPECT_STREQ(text, "Line Plot");
    // A buffer of 5 holds four characters and the terminator, so "Line Plot" is cut to "Line" and
    // the result is 4, not counting the terminator.
    EXPECT_EQ(GetWindowTextA(window, text, 5), 4);
    EXPECT_STREQ(text, "Line");
    EXPECT_TRUE(handler.Saw(WM_GETTEXT));
    ASSERT_TRUE(SetWindowTextA(window, nullptr));
    EXPECT_EQ(GetWindowTextA(window, text, sizeof text), 0);
    DestroyWindow(window);
}

TEST(Captions, AnotherThreadReadsWithoutWaitingForTheOwner) {
    Handler handler;
    HWND window = CreateTestWindow(&handler);
    SetWindowTextA(window, "HMM View");
    std::string read;
    PlatformThread reader([&] {
        char text[32];
        GetWindowTextA(window, text, sizeof text);
        read = text;
    });
    // Joining before the comparison makes sure that the reader has finished writing the string.
    ASSERT_TRUE(reader.Join());
    EXPECT_EQ(read, "HMM View");
    DestroyWindow(window);
}

TEST(WindowData, FieldsAndExtraBytes) {
    static std::once_flag once;
    // The class outlives the test, and registering its name twice would fail if the test were
    // repeated in one process.
    std::call_once(once, [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = TestProcedure;
        windowClass.cbWndExtra = 16;
        windowClass.lpszClassName = "TessakExtraBytes";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
    });
    Handler handler;
    HWND parent = CreateTestWindow(&handler);
    HWND child =
        CreateTestWindow(&handler, WS_CHILD, parent, {0, 0, 5, 5}, 0, 1234, "TessakExtraBytes");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetDlgCtrlID(child), 1234);
    EXPECT_EQ(GetWindowLongPtrA(child, GWLP_ID), 1234);
    EXPECT_EQ(GetDlgItem(parent, 1234), child);
    EXPECT_EQ(GetDlgItem(parent, 99), nullptr);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_TRUE(IsChild(parent, child));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(child, GWL_STYLE)), WS_CHILD);
    EXPECT_EQ(GetWindowLongPtrA(child, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(TestProcedure));

    const LONG_PTR big = static_cast<LONG_PTR>(0x123456789ABCDEFll);
    // The call returns the previous value, 0 in fresh extra bytes. Offset 8 is the last at which
    // an eight-byte value fits into the 16.
    EXPECT_EQ(SetWindowLongPtrA(child, 8, big), 0);
    EXPECT_EQ(GetWindowLongPtrA(child, 8), big);
    // At 9 the value would end at byte 17, 16 is already past the end, and -100 names no field. As
    // 0 is also a valid value, the last error tells failure apart, so it is cleared first.
    for (int bad : {9, 16, -100}) {
        SetLastError(0);
        EXPECT_EQ(GetWindowLongPtrA(child, bad), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    }
    char name[32];
    EXPECT_EQ(GetClassNameA(child, name, sizeof name), 16);
    EXPECT_STREQ(name, "TessakExtraBytes");
    DestroyWindow(parent);
}

TEST(WindowClasses, NamesAreUniqueAndCaseBlind) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "TessakOnce";
    const ATOM atom = RegisterClassA(&windowClass);
    ASSERT_NE(atom, 0);
    windowClass.lpszClassName = "TESSAKONCE";
    EXPECT_EQ(RegisterClassA(&windowClass), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    WNDCLASSA found{};
    ASSERT_TRUE(GetClassInfoA(nullptr, "tessakonce", &found));
    EXPECT_STREQ(found.lpszClassName, "TessakOnce");
    HWND byAtom = CreateWindowExA(0, MAKEINTRESOURCEA(atom), "", WS_POPUP, 0, 0, 1, 1, nullptr,
                                  nullptr, nullptr, nullptr);
    EXPECT_NE(byAtom, nullptr);
    // A class cannot be unregistered while a window of it exists, so the window goes first.
    DestroyWindow(byAtom);
    EXPECT_TRUE(UnregisterClassA("TessakOnce", nullptr));
    EXPECT_FALSE(GetClassInfoA(nullptr, "TessakOnce", &found));
}

} // namespace
