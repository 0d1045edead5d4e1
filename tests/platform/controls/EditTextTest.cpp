/*
 * Checks the text model behind an edit box directly, without a window: its text, its selection
 * from anchor to caret, its length limit and its index of line starts. Short tables and worked
 * strings fix the rules for line ends, which are crossed and deleted as a unit. A long run of
 * random edits then compares the line index after each step with one built afresh from the whole
 * text, so an error in updating it shows at the step that caused it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>

#include "controls/EditText.h"

using tessak::platform::CaretMove;
using tessak::platform::EditLines;
using tessak::platform::EditText;

namespace {

// One edit and its outcome: the start text is set, anchor and caret are selected, the edit runs,
// then text and caret are compared.
struct EditCase {
    const char* name;
    EditLines lines;
    const char* start;
    std::size_t anchor, caret;
    // Returns true when the edit reported what the case expects, which for a backspace at the
    // start is that nothing changed.
    std::function<bool(EditText&)> edit;
    const char* text;
    std::size_t caretAfter;
};

TEST(EditText, EditsReplaceTheSelectionAndKeepLineEndsWhole) {
    // In the first case positions 1 to 4 of "12345" cover "234", so typing x leaves "1x5" with the
    // caret at 2, after the new character. The last case has its anchor after its caret, to show
    // that the direction of a selection does not matter.
    const EditCase cases[] = {
        {"typing replaces the selection", EditLines::Single, "12345", 1, 4,
         [](EditText& t) { return t.ReplaceSelection("x").has_value(); }, "1x5", 2},
        {"a single line drops line ends", EditLines::Single, "ab", 2, 2,
         [](EditText& t) { return t.ReplaceSelection("c\r\nd").has_value(); }, "abcd", 4},
        {"backspace takes a line end as one", EditLines::Multiple, "a\r\nb", 3, 3,
         [](EditText& t) { return t.DeleteBackward().has_value(); }, "ab", 1},
        {"delete takes a line end as one", EditLines::Multiple, "a\r\nb", 1, 1,
         [](EditText& t) { return t.DeleteForward().has_value(); }, "ab", 1},
        {"backspace at the start changes nothing", EditLines::Single, "ab", 0, 0,
         [](EditText& t) { return !t.DeleteBackward(); }, "ab", 0},
        {"delete with a selection takes the selection", EditLines::Single, "abcd", 3, 1,
         [](EditText& t) { return t.DeleteForward().has_value(); }, "ad", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditText text(c.lines);
        text.SetText(c.start);
        text.Select(c.anchor, c.caret);
        EXPECT_TRUE(c.edit(text));
        EXPECT_EQ(text.Text(), c.text);
        EXPECT_EQ(text.Caret(), c.caretAfter);
        EXPECT_FALSE(text.HasSelection());
    }
}

TEST(EditText, TheLimitCutsWhatIsInsertedAndASelectionNeverSplitsALineEnd) {
    EditText text(EditLines::Multiple);
    text.SetLimit(5);
    text.SetText("ab");
    text.MoveTo(2, CaretMove::Collapse);
    // Two of the five characters are used, so only "cde" goes in. The call still succeeds because
    // something was inserted.
    EXPECT_TRUE(text.ReplaceSelection("cdefgh"));
    EXPECT_EQ(text.Text(), "abcde");
    EXPECT_FALSE(text.ReplaceSelection("z")) << "full";

    text.SetText("a\r\nb");
    // In "a\r\nb" position 2 lies between \r and \n, so the caret goes back to 1. Steps from there
    // cross both characters at once, from 1 to 3 and back.
    text.Select(2, 2);
    EXPECT_EQ(text.Caret(), 1u) << "off the middle of \\r\\n";
    EXPECT_EQ(text.After(1), 3u);
    EXPECT_EQ(text.Before(3), 1u);
}

TEST(EditText, LinesAreSplitAtLineEnds) {
    EditText text(EditLines::Multiple);
    text.SetText("one\r\ntwo\nthree");
    EXPECT_EQ(text.LineCount(), 3u);
    EXPECT_EQ(text.Line(0), "one");
    EXPECT_EQ(text.Line(1), "two");
    EXPECT_EQ(text.Line(2), "three");
    EXPECT_EQ(text.LineStart(1), 5u);
    EXPECT_EQ(text.LineOf(5), 1u);
    // Position 4 is the \n itself, which belongs to the line it ends; the next line starts at 5.
    EXPECT_EQ(text.LineOf(4), 0u);
    EXPECT_EQ(text.LineOf(text.Text().size()), 2u);

    EditText single(EditLines::Single);
    // Setting the text of a single line stops at the first line end, whereas ReplaceSelection
    // drops line ends and joins what is around them.
    single.SetText("first\r\nsecond");
    EXPECT_EQ(single.Text(), "first") << "one line keeps its first line";
}

// All lines at once are the lines one by one.
TEST(EditText, AllLinesAtOnceAreEachLine) {
    for (const char* content : {"", "one", "one\r\ntwo\nthree", "\r\n\r\n", "a\r", "\n\rb\r\n"}) {
        SCOPED_TRACE(content);
        EditText text(EditLines::Multiple);
        text.SetText(content);
        const auto lines = text.Lines();
        // Stops the test on a mismatch, since the loop uses the same index for both.
        ASSERT_EQ(lines.size(), text.LineCount());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i], text.Line(i));
    }
}

// The lines as a scan of the whole text finds them, to hold the kept index against.
struct ScannedLines {
    explicit ScannedLines(const std::string& text) {
        for (std::size_t at = 0; at < text.size(); ++at)
            if (text[at] == '\n') starts.push_back(at + 1);
    }
    std::size_t LineOf(std::size_t position) const {
        return static_cast<std::size_t>(std::count_if(
            starts.begin() + 1, starts.end(), [&](std::size_t s) { return s <= position; }));
    }
    // Holds 0 before the constructor scans, so an empty text has one line and begin() + 1 is
    // valid.
    std::vector<std::size_t> starts{0};
};

// Edits anywhere (appends, insertions with line ends, deletions across line ends) keep every
// line's start, content and number as a scan of the text gives them.
TEST(EditText, TheLineIndexFollowsEveryEdit) {
    const char* pieces[] = {"x", "ab", "\r\n", "\n", "one\r\ntwo", "\r\n\r\n", ""};
    // The fixed seed makes a failing step repeatable.
    std::mt19937 random(7);
    EditText text(EditLines::Multiple);
    text.SetText("first\r\nsecond");
    for (int step = 0; step < 400; ++step) {
        const std::size_t size = text.Text().size();
        const auto at = [&] { return std::uniform_int_distribution<std::size_t>(0, size)(random); };
        // Every third step appends at the end. Of the others, odd steps insert at one place and
        // even steps replace a random range, so step 3 appends, 4 replaces and 5 inserts.
        const std::size_t anchor = step % 3 == 0 ? size : at();
        const std::size_t caret = step % 3 == 0 ? size : step % 2 ? anchor : at();
        text.Select(anchor, caret);
        text.ReplaceSelection(pieces[random() % std::size(pieces)]);
        // Every fiftieth step sets half of the text anew, which keeps it short and also checks an
        // index built by SetText. The cut may fall inside a \r\n.
        if (step % 50 == 49) text.SetText(text.Text().substr(0, text.Text().size() / 2));

        const ScannedLines scanned(text.Text());
        ASSERT_EQ(text.LineCount(), scanned.starts.size()) << "step " << step;
        for (std::size_t line = 0; line < scanned.starts.size(); ++line)
            ASSERT_EQ(text.LineStart(line), scanned.starts[line]) << "step " << step;
        // Runs up to and including the size, because the caret may stand after the last character.
        for (std::size_t position = 0; position <= text.Text().size(); ++position)
            ASSERT_EQ(text.LineOf(position), scanned.LineOf(position)) << "step " << step;
    }
}

} // namespace
