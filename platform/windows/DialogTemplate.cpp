#include "windows/DialogTemplate.h"

#include "resources/ByteReader.h"
#include "resources/ResourceLimits.h"

namespace tessak::platform {
namespace {

constexpr DWORD kSetFont = 0x40; // DS_SETFONT
// The fewest bytes an item takes: its DLGITEMTEMPLATE, an empty class and text, and the size
// word of no creation data.
constexpr std::size_t kSmallestItemBytes = 18 + 2 + 2 + 2;

// The classes a template may name by atom.
const char* PredefinedClass(WORD atom) {
    switch (atom) {
    case 0x0080:
        return "BUTTON";
    case 0x0081:
        return "EDIT";
    case 0x0082:
        return "STATIC";
    case 0x0083:
        return "LISTBOX";
    case 0x0084:
        return "SCROLLBAR";
    case 0x0085:
        return "COMBOBOX";
    default:
        return nullptr;
    }
}

// A text or, after 0xFFFF, a number; an empty text is a single 0.
void ReadNameOrOrdinal(ByteReader& in, std::string& text, std::optional<WORD>& ordinal) {
    if (in.remaining() >= 2 && in.here()[0] == 0xFF && in.here()[1] == 0xFF) {
        in.U16();
        ordinal = in.U16();
        return;
    }
    text = Narrow(in.Text());
}

bool ReadItem(ByteReader& in, DialogItem& item) {
    in.Align(4);
    item.style = in.U32();
    item.exStyle = in.U32();
    item.x = in.S16();
    item.y = in.S16();
    item.cx = in.S16();
    item.cy = in.S16();
    item.id = in.U16();
    std::optional<WORD> atom;
    ReadNameOrOrdinal(in, item.className, atom);
    if (atom) {
        const char* name = PredefinedClass(*atom);
        if (name == nullptr) return false;
        item.className = name;
    }
    ReadNameOrOrdinal(in, item.text, item.textOrdinal);
    // The creation data's first WORD gives its size in bytes, itself included.
    const WORD extra = in.U16();
    if (extra > 2) {
        const BYTE* from = in.here();
        in.Skip(extra - 2u);
        if (in.ok()) item.creationData.assign(from, from + (extra - 2u));
    }
    return in.ok();
}

} // namespace

std::optional<DialogTemplate> ParseDialogTemplate(const void* data, std::size_t size) {
    if (data == nullptr) return std::nullopt;
    ByteReader in(data, size);
    DialogTemplate dialog;
    dialog.style = in.U32();
    dialog.exStyle = in.U32();
    // An extended template starts with version 1 and signature 0xFFFF; it is not read here.
    if (dialog.style == 0xFFFF0001) return std::nullopt;
    const WORD count = in.U16();
    dialog.x = in.S16();
    dialog.y = in.S16();
    dialog.cx = in.S16();
    dialog.cy = in.S16();
    ReadNameOrOrdinal(in, dialog.menuName, dialog.menuOrdinal);
    std::optional<WORD> classAtom;
    ReadNameOrOrdinal(in, dialog.windowClass, classAtom);
    dialog.caption = Narrow(in.Text());
    if (dialog.style & kSetFont) {
        dialog.pointSize = in.U16();
        dialog.faceName = Narrow(in.Text());
    }
    in.Align(4);
    // A count the data cannot hold is refused before room is made for it.
    if (!in.ok() || dialog.pointSize > kMaxDialogPointSize ||
        count > in.remaining() / kSmallestItemBytes)
        return std::nullopt;
    dialog.items.resize(count);
    for (auto& item : dialog.items)
        if (!ReadItem(in, item)) return std::nullopt;
    return dialog;
}

} // namespace tessak::platform
