// Version blocks. A block is its length, its value's length, its type (1 text, 0 binary), its
// key, its value and its children, each part on a DWORD boundary from the block's start.
//
// GetFileVersionInfoA copies the raw block and after it a marker and as much room again; a text
// that VerQueryValueA hands out narrow is written there, at the offset its wide form has in the
// raw block, so each text has its own place and stays valid as long as the copy.
#include <cctype>
#include <cstring>
#include <string_view>

#include "kernel/CallBoundary.h"
#include "resources/ByteReader.h"
#include "resources/ResourceModule.h"
#include "tessak/platform/resources.h"

using namespace tessak::platform;

namespace {

// Tells a copy made by GetFileVersionInfoA, which has room for narrow texts behind it, from a bare
// block.
constexpr char kMarker[4] = {'T', 'S', 'K', 'V'};

// All offsets count from the start of the whole data, not from this block, so they can be used on
// the raw block and the narrow area alike. `end` leaves out the padding before the next sibling;
// `valueLength` counts characters for a text and bytes for a binary value.
struct Block {
    std::size_t start = 0;
    std::size_t end = 0;
    WORD valueLength = 0;
    WORD type = 0;
    std::u16string key;
    std::size_t value = 0;
    std::size_t children = 0;
};

// Reads the block at `start`, which must end by `limit`; Child passes the parent's end, so a child
// cannot reach beyond its parent. For a root with the key VS_VERSION_INFO, the header takes 6
// bytes and the key 32 with its NUL; 38 is padded to 40, where the value starts. A 52-byte value
// then puts the children at 92.
std::optional<Block> ReadBlock(const BYTE* data, std::size_t limit, std::size_t start) {
    ByteReader in(data, limit);
    in.Seek(start);
    Block block;
    block.start = start;
    const WORD length = in.U16();
    block.end = start + length;
    block.valueLength = in.U16();
    block.type = in.U16();
    block.key = in.Text();
    in.Align(4);
    block.value = in.offset();
    const std::size_t valueBytes = block.type == 1 ? 2u * block.valueLength : block.valueLength;
    in.Skip(valueBytes);
    in.Align(4);
    block.children = in.offset();
    // A length under 6 cannot hold the three header words, and a length of 0 would keep Child at
    // the same offset for ever.
    if (!in.ok() || length < 6 || block.end > limit || block.value + valueBytes > block.end)
        return std::nullopt;
    return block;
}

// Only ASCII keys can match. The range test has to come before the cast, which would otherwise cut
// U+0141 down to 0x41 and take it for an 'A'.
bool SameKey(const std::u16string& key, std::string_view part) {
    if (key.size() != part.size()) return false;
    for (std::size_t i = 0; i < part.size(); ++i)
        if (key[i] >= 0x80 || std::tolower(static_cast<unsigned char>(key[i])) !=
                                  std::tolower(static_cast<unsigned char>(part[i])))
            return false;
    return true;
}

// Walks the siblings in order and returns the first match. A malformed sibling ends the search,
// because its length is what leads to the next one.
std::optional<Block> Child(const BYTE* data, const Block& parent, std::string_view key) {
    for (std::size_t at = parent.children; at + 6 <= parent.end;) {
        auto child = ReadBlock(data, parent.end, at);
        if (!child) return std::nullopt;
        if (SameKey(child->key, key)) return child;
        // Siblings start on DWORD boundaries: a child that ends at 137 is followed by one at 140.
        at = (child->end + 3) & ~std::size_t{3};
    }
    return std::nullopt;
}

// The block's own length rounded up to a DWORD, 93 to 96 for example. It is copied out bytewise
// because the caller's pointer need not be aligned.
std::size_t RawLength(const void* block) {
    WORD length;
    std::memcpy(&length, block, sizeof length);
    return (length + 3u) & ~3u;
}

// Null when no marker follows the block. The four bytes after the padded block are read to find
// out, so they must belong to the caller's buffer.
BYTE* NarrowArea(LPCVOID block) {
    auto* bytes = const_cast<BYTE*>(static_cast<const BYTE*>(block));
    BYTE* marker = bytes + RawLength(block);
    return std::memcmp(marker, kMarker, sizeof kMarker) == 0 ? marker + sizeof kMarker : nullptr;
}

// Each pass drops one backslash or descends by one key, so "\VarFileInfo\Translation" makes two
// Child calls. An empty path or a lone backslash yields the root, and doubled backslashes do no
// harm.
std::optional<Block> Walk(const BYTE* data, std::string_view path) {
    auto block = ReadBlock(data, RawLength(data), 0);
    while (block && !path.empty()) {
        if (path.front() == '\\') {
            path.remove_prefix(1);
            continue;
        }
        const std::size_t slash = path.find('\\');
        block = Child(data, *block, path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash);
    }
    return block;
}

// Only registered modules are searched; no file is opened. `module` is null when none has that
// name.
HRSRC VersionResource(LPCSTR fileName, HMODULE& module) {
    module = LookupResourceModuleByFileName(fileName);
    return module != nullptr ? FindResourceA(module, MAKEINTRESOURCEA(1), RT_VERSION) : nullptr;
}

// The raw block, the marker, and room for every text narrow (an empty text's NUL included).
DWORD CopySize(DWORD raw) {
    // A raw size of 93 gives 96 + 4 + 93 + 4 = 197 bytes.
    return ((raw + 3) & ~3u) + sizeof kMarker + raw + 4;
}

BOOL Found(LPVOID* value, UINT* length, LPVOID at, std::size_t size) {
    *value = at;
    *length = static_cast<UINT>(size);
    return TRUE;
}

} // namespace

DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle) {
    return tessak::platform::Guarded<DWORD>(0, [&]() -> DWORD {
        if (handle != nullptr) *handle = 0;
        HMODULE module = nullptr;
        HRSRC resource = VersionResource(fileName, module);
        if (resource == nullptr) return 0;
        return CopySize(SizeofResource(module, resource));
    });
}

BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD, DWORD size, LPVOID data) {
    return tessak::platform::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        HMODULE module = nullptr;
        HRSRC resource = VersionResource(fileName, module);
        if (resource == nullptr) return FALSE;
        const DWORD raw = SizeofResource(module, resource);
        const DWORD needed = CopySize(raw);
        const auto* source = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
        // The order of the tests matters: a failed lookup gives size 0, so `raw < 6` stops before
        // RawLength reads the source. The last test keeps the marker and the narrow area within
        // `needed`.
        if (data == nullptr || size < needed || raw < 6 || RawLength(source) > ((raw + 3) & ~3u)) {
            SetLastError(data == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        auto* bytes = static_cast<BYTE*>(data);
        std::memset(bytes, 0, size);
        std::memcpy(bytes, source, raw);
        // Placed by the block's own length rather than the resource's size, because that length is
        // all NarrowArea has to find it by.
        std::memcpy(bytes + RawLength(source), kMarker, sizeof kMarker);
        return TRUE;
    });
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length) {
    return tessak::platform::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (block == nullptr || subBlock == nullptr || value == nullptr || length == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const auto* data = static_cast<const BYTE*>(block);
        const auto found = Walk(data, subBlock);
        if (!found) {
            SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
            return FALSE;
        }
        auto* at = const_cast<BYTE*>(data + found->value);
        // A binary value is handed out in place, with its length in bytes, and needs no marker.
        if (found->type != 1) return Found(value, length, at, found->valueLength);
        BYTE* narrow = NarrowArea(block);
        if (narrow == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        ByteReader in(at, 2u * found->valueLength);
        const std::string text = Narrow(in.Text(found->valueLength));
        // Asking again for the same text writes to the same place, so earlier pointers stay good.
        // The reported length counts the NUL: "1.0" gives 4.
        std::memcpy(narrow + found->value, text.c_str(), text.size() + 1);
        return Found(value, length, narrow + found->value, text.size() + 1);
    });
}
