#include "controls/EditText.h"

#include <algorithm>

namespace tessak::platform {

void EditText::SetText(std::string_view text) {
    if (!multiLine_) text = text.substr(0, text.find_first_of("\r\n"));
    text_.assign(text);
    caret_ = anchor_ = 0;
    starts_.assign(1, 0);
    Reindex(TextChange{0, 0, text_.size()});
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

void EditText::MoveTo(std::size_t position, CaretMove move) {
    caret_ = Clamp(position);
    if (move == CaretMove::Collapse) anchor_ = caret_;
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

std::optional<TextChange> EditText::ReplaceSelection(std::string_view insert) {
    const std::string admitted = Admitted(insert);
    const auto [start, end] = Selection();
    if (admitted.empty() && start == end) return std::nullopt;
    const TextChange change{start, end - start, admitted.size()};
    text_.replace(start, change.removed, admitted);
    Reindex(change);
    caret_ = anchor_ = start + admitted.size();
    return change;
}

// The starts of the lines that began inside the removed bytes go, those of the lines after move
// by the difference, and each "\n" inserted starts a line.
void EditText::Reindex(const TextChange& change) {
    const auto first = std::upper_bound(starts_.begin(), starts_.end(), change.start);
    const auto last = std::upper_bound(first, starts_.end(), change.start + change.removed);
    for (auto after = last; after != starts_.end(); ++after)
        *after = *after - change.removed + change.inserted;
    std::vector<std::size_t> added;
    const std::string_view inserted = std::string_view(text_).substr(change.start, change.inserted);
    for (std::size_t at = inserted.find('\n'); at != std::string_view::npos;
         at = inserted.find('\n', at + 1))
        added.push_back(change.start + at + 1);
    starts_.insert(starts_.erase(first, last), added.begin(), added.end());
}

std::optional<TextChange> EditText::DeleteBackward() {
    if (!HasSelection()) anchor_ = Before(caret_);
    return ReplaceSelection({});
}

std::optional<TextChange> EditText::DeleteForward() {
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
    return starts_.size();
}

std::size_t EditText::LineOf(std::size_t position) const {
    position = std::min(position, text_.size());
    return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), position) -
                                    starts_.begin()) -
           1;
}

std::size_t EditText::LineStart(std::size_t line) const {
    return line < starts_.size() ? starts_[line] : text_.size();
}

// Up to the next line's start, less its line end ("\r\n" or a lone "\n").
std::string_view EditText::Line(std::size_t line) const {
    const std::size_t start = LineStart(line);
    if (line + 1 >= starts_.size()) return std::string_view(text_).substr(start);
    std::size_t end = starts_[line + 1] - 1;
    if (end > start && text_[end - 1] == '\r') --end;
    return std::string_view(text_).substr(start, end - start);
}

std::vector<std::string_view> EditText::Lines() const {
    std::vector<std::string_view> lines;
    lines.reserve(starts_.size());
    for (std::size_t line = 0; line < starts_.size(); ++line)
        lines.push_back(Line(line));
    return lines;
}

} // namespace tessak::platform
