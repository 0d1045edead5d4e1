/*
 * Drives edit controls as a user and a program would, with delivered keys and presses and with EM_
 * and WM_ messages, then reads back text, selection, line numbers and scroll position. Delivered
 * input takes effect only once Pump has run the queue, so tests pump between typing and checking,
 * while sent messages have acted by the time they return. Tests make a fresh dialog or parent
 * window, so no text or focus is carried from one to the next. Later tests repeat the basic checks
 * on long logs, huge scroll distances and very long lines.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>

#include "ControlsFixture.h"

using namespace controls_test;
namespace tp = tessak::platform;

namespace {

// Packs both ends into one value, start in the low word and end in the high word, so one
// comparison checks both. Each end keeps only 16 bits: 3 and 5 fit, but a position past 65535 has
// to be read with EM_GETSEL directly.
DWORD Selection(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
}

// The text as a thread that does not own the control reads it: the window's stored copy.
std::string TextFromAnotherThread(HWND edit) {
    // One character more than the length, because the size given to GetWindowTextA counts the
    // terminating null.
    std::string text(static_cast<std::size_t>(SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0)) + 1,
                     '\0');
    // The lambda uses this function's locals by reference, so the join must come before the
    // return. While it waits, the calling thread handles no messages, so the read has to finish
    // without the control's help.
    std::thread reader([&] {
        // The returned count leaves out the null, so the resize drops the spare character and the
        // result compares equal to a plain string.
        text.resize(static_cast<std::size_t>(
            GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
    });
    reader.join();
    return text;
}

// Equal start and end make this an insertion at that place; an empty text makes it a deletion of
// the range. The FALSE says the change need not be undoable.
void ReplaceSelection(HWND edit, WPARAM start, LPARAM end, const std::string& text) {
    SendMessageA(edit, EM_SETSEL, start, end);
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

TEST(Edit, TypedDigitsAreReadBackAsANumberAndEachChangeIsTold) {
    LibraryDialog dialog(138);
    HWND first = dialog.Item(1020);
    Click(dialog.Window(), first);
    EXPECT_EQ(GetFocus(), first) << "a press gives the edit box the focus";
    tp::DeliverTyping(dialog.Window(), "-42");
    Pump(dialog.Window());
    BOOL translated = FALSE;
    // The last argument asks for a signed reading; without it the minus sign would not be
    // accepted.
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(dialog.Window(), 1020, &translated, TRUE)), -42);
    EXPECT_TRUE(translated);
    int changes = 0;
    for (const auto& [id, code] : dialog.commands)
        changes += id == 1020 && code == EN_CHANGE;
    // One notification per character: '-', '4' and '2'.
    EXPECT_EQ(changes, 3);

    tp::DeliverKeyPress(dialog.Window(), VK_BACK);
    Pump(dialog.Window());
    EXPECT_EQ(TextOf(first), "-4");
}

TEST(Edit, ShiftSelectsAndTypingReplacesTheSelection) {
    LibraryDialog dialog(138);
    HWND edit = dialog.Item(1021);
    SetWindowTextA(edit, "12345");
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 5, 5);
    // Shift stays down across both Left presses, so the anchor stays at 5 while the caret goes to
    // 4 and then 3. It is released before Home, which would otherwise select instead of just
    // moving the caret.
    tp::DeliverKey(dialog.Window(), VK_SHIFT, tp::Press::Down);
    tp::DeliverKeyPress(dialog.Window(), VK_LEFT);
    tp::DeliverKeyPress(dialog.Window(), VK_LEFT);
    tp::DeliverKey(dialog.Window(), VK_SHIFT, tp::Press::Up);
    Pump(dialog.Window());
    EXPECT_EQ(Selection(edit), MAKELONG(3, 5));
    // The 9 takes the place of the selected "45", giving "1239"; Home then goes before the 1 and
    // Delete removes it, leaving "239".
    tp::DeliverTyping(dialog.Window(), "9");
    tp::DeliverKeyPress(dialog.Window(), VK_HOME);
    tp::DeliverKeyPress(dialog.Window(), VK_DELETE);
    Pump(dialog.Window());
    EXPECT_EQ(TextOf(edit), "239");
}

TEST(Edit, APressPutsTheCaretWhereItLands) {
    ControlParent parent;
    HWND edit = parent.Add("EDIT", "abcdef", WS_BORDER | ES_AUTOHSCROLL, {10, 10, 200, 34}, 7);
    Click(parent.Window(), edit, 2, 8);
    EXPECT_EQ(Selection(edit), MAKELONG(0, 0)) << "at the left edge";
    Click(parent.Window(), edit, 180, 8);
    EXPECT_EQ(Selection(edit), MAKELONG(6, 6)) << "past the text's end";
}

TEST(Edit, ASingleLineWithoutAutoScrollTakesOnlyWhatItShows) {
    ControlParent parent;
    // The two boxes are equally wide and differ only in ES_AUTOHSCROLL, so any difference in what
    // they accept comes from that style.
    HWND fixed = parent.Add("EDIT", "", WS_BORDER, {10, 10, 50, 34}, 7);
    HWND scrolling = parent.Add("EDIT", "", WS_BORDER | ES_AUTOHSCROLL, {10, 40, 50, 64}, 8);
    const std::string typed(40, '8');
    for (HWND edit : {fixed, scrolling}) {
        SetFocus(edit);
        tp::DeliverTyping(parent.Window(), typed.c_str());
        Pump(parent.Window());
    }
    // How many digits fit depends on the font, so the test only asks for more than none and fewer
    // than the 40 typed.
    EXPECT_GT(TextOf(fixed).size(), 0u);
    EXPECT_LT(TextOf(fixed).size(), typed.size());
    EXPECT_EQ(TextOf(scrolling), typed);
}

TEST(Edit, AReadOnlyBoxTakesMessagesButNoTyping) {
    LibraryDialog dialog(140);
    HWND log = dialog.Item(1025);
    SetFocus(log);
    tp::DeliverTyping(dialog.Window(), "typed");
    Pump(dialog.Window());
    EXPECT_EQ(TextOf(log), "");
    for (const char* line : {"first\r\n", "second\r\n"}) {
        // The length is asked for again on each pass, so the empty selection sits at the current
        // end: 0 for the first line, 7 for the second.
        const auto end = static_cast<WPARAM>(GetWindowTextLengthA(log));
        SendMessageA(log, EM_SETSEL, end, static_cast<LPARAM>(end));
        SendMessageA(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line));
    }
    EXPECT_EQ(TextOf(log), "first\r\nsecond\r\n");
    // Two line ends make three lines, the last one empty.
    EXPECT_EQ(SendMessageA(log, EM_GETLINECOUNT, 0, 0), 3);
}

TEST(Edit, AMultiLineBoxFollowsItsCaretAndScrollsWithItsBar) {
    ControlParent parent;
    HWND edit = parent.Add("EDIT", "", WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL,
                           {10, 10, 200, 60}, 9);
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    const auto bottom = SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_GT(bottom, 15) << "the last line is in view";
    // The bar's upper arrow is at the top of its right edge.
    RECT client{};
    GetClientRect(edit, &client);
    Click(parent.Window(), edit, client.right - 4 + 1, 4 + 1);
    // One press on the arrow moves the view by exactly one line.
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), bottom - 1);
    SendMessageA(edit, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

// A log appended line by line, then a line taken out of its middle: the text (as other threads
// read it too), its lines, the caret and the view follow every change.
TEST(Edit, ALogKeepsItsTextLinesCaretAndViewThroughAppendsAndAnEditInTheMiddle) {
    ControlParent parent;
    HWND edit = parent.Add("EDIT", "", WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL,
                           {10, 10, 200, 60}, 9);
    std::string expected;
    for (int i = 0; i < 50; ++i) {
        const std::string line = "line " + std::to_string(i) + "\r\n";
        // Both ends are the current length, so this appends without touching earlier text.
        ReplaceSelection(edit, expected.size(), static_cast<LPARAM>(expected.size()), line);
        expected += line;
        // After pass i the text holds i + 1 line ends and therefore i + 2 lines, counting the
        // empty one after the last.
        ASSERT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), i + 2);
    }
    EXPECT_EQ(TextFromAnotherThread(edit), expected);
    EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, 50, 0), static_cast<LRESULT>(expected.size()));
    EXPECT_EQ(SendMessageA(edit, EM_LINELENGTH, expected.size() - 3, 0), 7) << "line 49";
    EXPECT_EQ(Selection(edit), MAKELONG(expected.size(), expected.size()));
    EXPECT_GT(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 45) << "the caret is in view";
    Pump(parent.Window());

    const auto start = SendMessageA(edit, EM_LINEINDEX, 10, 0);
    const auto next = SendMessageA(edit, EM_LINEINDEX, 11, 0);
    ReplaceSelection(edit, static_cast<WPARAM>(start), next, "");
    expected.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(next - start));
    EXPECT_EQ(TextFromAnotherThread(edit), expected);
    EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 50);
    EXPECT_EQ(SendMessageA(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(start), 0), 10);
    EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, 49, 0), static_cast<LRESULT>(expected.size()));
    EXPECT_LE(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 10) << "the caret is in view";
    Pump(parent.Window());
}

// Scrolled by more lines and columns than an int holds, the view stops at the text's ends.
TEST(Edit, LineScrollsBeyondTheIntegersStopAtTheEnds) {
    ControlParent parent;
    HWND edit = parent.Add("EDIT", "", WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL,
                           {10, 10, 200, 60}, 9);
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(edit, EM_LINESCROLL, INT_MAX, INT_MAX);
    const auto last = SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_GT(last, 15);
    SendMessageA(edit, EM_LINESCROLL, INT_MAX, INT_MAX);
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), last);
    SendMessageA(edit, EM_LINESCROLL, static_cast<WPARAM>(INT_MIN), INT_MIN);
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    Pump(parent.Window());
}

// A press in a line of a million characters puts the caret where it lands, as in a short one.
TEST(Edit, APressInAVeryLongLinePutsTheCaret) {
    ControlParent parent;
    HWND edit = parent.Add("EDIT", "", WS_BORDER | ES_AUTOHSCROLL, {10, 10, 110, 34}, 9);
    const std::string text(1 << 20, 'x');
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    Click(parent.Window(), edit, 2 + 1, -1);
    EXPECT_EQ(Selection(edit), 0u);
    // Puts the caret near the end of 1048576 characters; the next press at the left edge then
    // lands on the first character in view, not on the start of the text.
    SendMessageA(edit, EM_SETSEL, text.size() - 3, text.size() - 3);
    Pump(parent.Window());
    Click(parent.Window(), edit, 0 + 1, -1);
    // Read as full values, since positions above a million do not fit the 16-bit halves that
    // Selection returns.
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, end);
    EXPECT_GT(start, text.size() - 100) << "the caret stays in the part in view";
}

// A log of two hundred thousand lines is shown and scrolled like a short one.
TEST(Edit, AMultiLineBoxShowsALogOfManyLines) {
    ControlParent parent;
    HWND edit = parent.Add("EDIT", "",
                           WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                               ES_AUTOHSCROLL | ES_READONLY,
                           {10, 10, 200, 60}, 9);
    // Zero asks for the largest limit the control allows; the log below has 1,200,000 characters.
    SendMessageA(edit, EM_LIMITTEXT, 0, 0);
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += "line\r\n";
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    Pump(parent.Window());
    EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 200001);
    SendMessageA(edit, WM_VSCROLL, SB_BOTTOM, 0);
    Pump(parent.Window());
    EXPECT_GT(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 199990);
}

} // namespace
