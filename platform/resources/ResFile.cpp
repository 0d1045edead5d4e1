// The binary .res format: a sequence of records, each a header (data size, header size, type,
// name, data version, memory flags, language, version, characteristics) and its data, both
// padded to DWORDs. The first record is an empty marker of type 0.
#include "resources/ByteReader.h"
#include "resources/ResourceModule.h"

namespace tessak::platform {
namespace {

ResourceId ReadId(ByteReader& in) {
    ResourceId id;
    if (in.remaining() >= 2 && in.here()[0] == 0xFF && in.here()[1] == 0xFF) {
        in.U16();
        id.number = in.U16();
        return id;
    }
    id.isNumber = false;
    id.text = in.Text();
    return id;
}

bool ReadRecord(ByteReader& in, std::vector<ResourceRecord>& records) {
    const std::size_t start = in.offset();
    const DWORD dataSize = in.U32();
    const DWORD headerSize = in.U32();
    ResourceRecord record;
    record.type = ReadId(in);
    record.name = ReadId(in);
    in.Align(4);
    in.U32(); // data version
    in.U16(); // memory flags
    record.language = in.U16();
    in.U32(); // version
    in.U32(); // characteristics
    if (!in.ok() || headerSize < in.offset() - start) return false;
    in.Seek(start + headerSize);
    record.data = in.here();
    record.size = dataSize;
    in.Skip(dataSize);
    in.Align(4);
    if (!in.ok()) return false;
    if (!(record.type.isNumber && record.type.number == 0)) records.push_back(std::move(record));
    return true;
}

} // namespace

std::optional<std::vector<ResourceRecord>> ParseResFile(const void* res, std::size_t size) {
    if (res == nullptr) return std::nullopt;
    ByteReader in(res, size);
    std::vector<ResourceRecord> records;
    while (in.remaining() > 0)
        if (!ReadRecord(in, records)) return std::nullopt;
    return records;
}

} // namespace tessak::platform
