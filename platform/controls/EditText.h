// The text of an edit control, its caret and its selection, without any drawing: positions are
// byte offsets into the text. In a multi-line edit control lines end with "\r\n" (a lone "\n"
// ends one too); the caret never stands inside a line end. An index of the lines' starts is kept
// as the text changes, so that a change costs what it changes (and the lines after it), never
// a walk through the whole text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessak::platform {

// What an edit did to the text: `removed` bytes at `start` gave way to `inserted` ones.
struct TextChange {
    std::size_t start = 0;
    std::size_t removed = 0;
    std::size_t inserted = 0;
};

// What moving the caret does to the selection: takes it away, or stretches it to the caret.
enum class CaretMove { Collapse, Extend };
// Whether the text keeps line ends (a multi-line control) or stops at its first one.
enum class EditLines { Single, Multiple };

class EditText {
public:
    explicit EditText(EditLines lines = EditLines::Single)
        : multiLine_(lines == EditLines::Multiple), starts_{0} {}
    bool MultiLine() const { return multiLine_; }

    const std::string& Text() const { return text_; }
    // Replaces everything; the caret goes to the start, the selection is empty. A single-line
    // control keeps the text up to its first line end.
    void SetText(std::string_view text);

    std::size_t Caret() const { return caret_; }
    std::size_t Anchor() const { return anchor_; }
    // The selection's start and end, start first.
    std::pair<std::size_t, std::size_t> Selection() const;
    bool HasSelection() const { return caret_ != anchor_; }
    // Both ends are put inside the text and off any line end.
    void Select(std::size_t anchor, std::size_t caret);
    // Moves the caret; extending keeps the anchor where it is, otherwise the selection goes.
    void MoveTo(std::size_t position, CaretMove move);

    // Replaces the selection with `insert` (no line ends kept in a single-line control), within
    // the limit: what does not fit is left out. None when nothing changed.
    std::optional<TextChange> ReplaceSelection(std::string_view insert);
    // The selection, or else the character before (after) the caret.
    std::optional<TextChange> DeleteBackward();
    std::optional<TextChange> DeleteForward();

    std::size_t Limit() const { return limit_; }
    void SetLimit(std::size_t limit);

    // The caret's neighbours, a line end counting as one character.
    std::size_t Before(std::size_t position) const;
    std::size_t After(std::size_t position) const;

    std::size_t LineCount() const;
    std::size_t LineOf(std::size_t position) const;
    std::size_t LineStart(std::size_t line) const;
    // The line's content, without its line end.
    std::string_view Line(std::size_t line) const;
    // Every line's content, in one pass over the text however many lines it holds.
    std::vector<std::string_view> Lines() const;

private:
    std::size_t Clamp(std::size_t position) const;
    std::string Admitted(std::string_view insert) const;
    void Reindex(const TextChange& change);

    bool multiLine_;
    std::string text_;
    std::vector<std::size_t> starts_; // of every line, the first at 0
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    std::size_t limit_ = 30000;
};

} // namespace tessak::platform
