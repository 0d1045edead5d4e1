/*
 * Holds the text as one string of bytes with two offsets into it, caret and anchor, whose span is
 * the selection. Insertion and deletion meet in ReplaceSelection: the delete calls first stretch
 * an empty selection over one neighbouring character, and Admitted cuts new text down to what the
 * control takes. Lines are not stored; each line query looks for "\n" again, so its cost grows
 * with the text.
 */
#include "controls/EditText.h"

#include <algorithm>

namespace tessak::platform {

void EditText::SetText(std::string_view text) {
    if (!multiLine_) text = text.substr(0, text.find_first_of("\r\n"));
    text_.assign(text);
    caret_ = anchor_ = 0;
}

std::pair<std::size_t, std::size_t> EditText::Selection() const {
    return {std::min(caret_, anchor_), std::max(caret_, anchor_)};
}

// Inside the text, and never between the "\r" and "\n" of a line end.
std::size_t EditText::Clamp(std::size_t position) const {
    position = std::min(position, text_.size());
    // In "a\r\nb" position 2 becomes 1, in front of the line end.
    if (position > 0 && position < text_.size() && text_[position - 1] == '\r' &&
        text_[position] == '\n')
        --position;
    return position;
}

void EditText::Select(std::size_t anchor, std::size_t caret) {
    anchor_ = Clamp(anchor);
    caret_ = Clamp(caret);
}

void EditText::MoveTo(std::size_t position, bool extend) {
    caret_ = Clamp(position);
    if (!extend) anchor_ = caret_;
}

// What of `insert` may go in: no line ends in a single line, and no more than the limit holds.
std::string EditText::Admitted(std::string_view insert) const {
    std::string admitted(insert);
    if (!multiLine_) std::erase_if(admitted, [](char c) { return c == '\r' || c == '\n'; });
    const auto [start, end] = Selection();
    // Selected bytes are about to go, so they count as free: with a limit of 10, 8 bytes of text
    // and 3 selected, 5 stay and 5 may come in.
    const std::size_t kept = text_.size() - (end - start);
    // SetText and SetLimit do not trim to the limit, so the text can exceed it; the test keeps the
    // unsigned subtraction from wrapping round.
    const std::size_t room = limit_ > kept ? limit_ - kept : 0;
    if (admitted.size() > room) admitted.resize(room);
    return admitted;
}

bool EditText::ReplaceSelection(std::string_view insert) {
    // Admitted returns a copy, so `insert` may be a view into text_ itself.
    const std::string admitted = Admitted(insert);
    const auto [start, end] = Selection();
    // With a selection, an empty insert is a deletion and goes on.
    if (admitted.empty() && start == end) return false;
    text_.replace(start, end - start, admitted);
    caret_ = anchor_ = start + admitted.size();
    return true;
}

bool EditText::DeleteBackward() {
    // At offset 0 Before gives 0, the selection stays empty and ReplaceSelection returns false.
    if (!HasSelection()) anchor_ = Before(caret_);
    return ReplaceSelection({});
}

bool EditText::DeleteForward() {
    if (!HasSelection()) anchor_ = After(caret_);
    return ReplaceSelection({});
}

void EditText::SetLimit(std::size_t limit) {
    limit_ = limit;
}

std::size_t EditText::Before(std::size_t position) const {
    if (position == 0) return 0;
    if (position >= 2 && text_.compare(position - 2, 2, "\r\n") == 0) return position - 2;
    return position - 1;
}

std::size_t EditText::After(std::size_t position) const {
    if (position >= text_.size()) return text_.size();
    if (text_.compare(position, 2, "\r\n") == 0) return position + 2;
    return position + 1;
}

std::size_t EditText::LineCount() const {
    return static_cast<std::size_t>(std::count(text_.begin(), text_.end(), '\n')) + 1;
}

std::size_t EditText::LineOf(std::size_t position) const {
    position = std::min(position, text_.size());
    return static_cast<std::size_t>(
        std::count(text_.begin(), text_.begin() + static_cast<long>(position), '\n'));
}

std::size_t EditText::LineStart(std::size_t line) const {
    std::size_t start = 0;
    for (std::size_t n = 0; n < line; ++n) {
        const std::size_t end = text_.find('\n', start);
        // A line number past the last one gives the end of the text.
        if (end == std::string::npos) return text_.size();
        start = end + 1;
    }
    return start;
}

// The view points into text_ and is good only until the text changes.
std::string_view EditText::Line(std::size_t line) const {
    const std::size_t start = LineStart(line);
    std::size_t end = std::min(text_.find('\n', start), text_.size());
    // A "\r" is dropped only when a "\n" follows; at the very end of the text it is content.
    if (end > start && text_[end - 1] == '\r' && end < text_.size()) --end;
    return std::string_view(text_).substr(start, end - start);
}

std::vector<std::string_view> EditText::Lines() const {
    std::vector<std::string_view> lines;
    const std::string_view text(text_);
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        // The rest after the last "\n" is a line even when empty, so the number of lines agrees
        // with LineCount: "a\r\n" gives "a" and "".
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        const bool crlf = end > start && text[end - 1] == '\r';
        lines.push_back(text.substr(start, end - start - (crlf ? 1 : 0)));
        start = end + 1;
    }
}

} // namespace tessak::platform
