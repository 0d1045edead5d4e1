#include "controls/ItemList.h"

#include <algorithm>
#include <cctype>

namespace tessak::platform {
namespace {

bool SameLetter(char a, char b) {
    // tolower takes unsigned char values; a negative char would be undefined.
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

bool LessIgnoringCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

bool Matches(const std::string& item, std::string_view text, ItemMatch match) {
    if (match == ItemMatch::Exact ? item.size() != text.size() : item.size() < text.size())
        return false;
    return std::equal(text.begin(), text.end(), item.begin(), SameLetter);
}

} // namespace

LRESULT ItemList::Add(std::string_view text, ItemOrder order) {
    // After every item that sorts before it or with it, found by halving: a list may hold
    // millions.
    const auto at = order == ItemOrder::Sorted
                        ? std::upper_bound(items_.begin(), items_.end(), text,
                                           [](std::string_view t, const Item& item) {
                                               return LessIgnoringCase(t, item.text);
                                           })
                        : items_.end();
    const auto index = at - items_.begin();
    items_.insert(at, Item{std::string(text), 0});
    if (selected_ >= index) ++selected_;
    return static_cast<LRESULT>(index);
}

LRESULT ItemList::Insert(INT_PTR index, std::string_view text) {
    if (index < -1 || index > Count()) return -1;
    const INT_PTR at = index == -1 ? Count() : index;
    items_.insert(items_.begin() + at, Item{std::string(text), 0});
    if (selected_ >= at) ++selected_;
    return static_cast<LRESULT>(at);
}

LRESULT ItemList::Delete(INT_PTR index) {
    if (index < 0 || index >= Count()) return -1;
    items_.erase(items_.begin() + index);
    // Deleting the selected item leaves nothing selected; no neighbour takes its place.
    if (selected_ == index)
        selected_ = -1;
    else if (selected_ > index)
        --selected_;
    return Count();
}

void ItemList::Clear() {
    items_.clear();
    selected_ = -1;
}

// The pointer leads into the vector, so it must not be kept across an insertion or deletion.
const ItemList::Item* ItemList::At(INT_PTR index) const {
    return index >= 0 && index < Count() ? &items_[static_cast<std::size_t>(index)] : nullptr;
}

ItemList::Item* ItemList::At(INT_PTR index) {
    return index >= 0 && index < Count() ? &items_[static_cast<std::size_t>(index)] : nullptr;
}

LRESULT ItemList::Find(INT_PTR start, std::string_view text, ItemMatch match) const {
    const INT_PTR n = Count();
    const INT_PTR from = start < 0 || start >= n ? -1 : start;
    for (INT_PTR step = 1; step <= n; ++step) {
        const INT_PTR i = (from + step) % n;
        if (Matches(items_[static_cast<std::size_t>(i)].text, text, match)) return i;
    }
    return -1;
}

bool ItemList::Select(INT_PTR index) {
    if (index < -1 || index >= Count()) return false;
    selected_ = static_cast<int>(index);
    return true;
}

} // namespace tessak::platform
