// A module of compiled resources: the records of a .res file, found by type, name and language.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "kernel/KernelObject.h"
#include "tessak/platform/types.h"

namespace tessak::platform {

// A resource type or name: a number or a text.
struct ResourceId {
    bool isNumber = true;
    WORD number = 0;
    std::u16string text;

    // A name as the API passes it: MAKEINTRESOURCEA(n), "#n", or a text compared without regard
    // to ASCII case.
    bool Matches(LPCSTR name) const;
};

struct ResourceRecord {
    ResourceId type;
    ResourceId name;
    WORD language = 0;
    const BYTE* data = nullptr;
    DWORD size = 0;
};

// The records of a .res file, or nothing when the data is malformed.
std::optional<std::vector<ResourceRecord>> ParseResFile(const void* res, std::size_t size);

class ResourceModule : public KernelObject {
public:
    ResourceModule(std::vector<ResourceRecord> records, std::string fileName)
        : records_(std::move(records)), fileName_(std::move(fileName)) {}

    // The best record of this type and name: `language` exactly, then neutral, then US English,
    // then the first in file order. Null with the matching ERROR_RESOURCE_* set otherwise.
    const ResourceRecord* Find(LPCSTR type, LPCSTR name, std::optional<WORD> language) const;
    bool Owns(const ResourceRecord* record) const;
    // The bytes from `at` to the end of the resource whose data holds it (or ends at it), if
    // one does.
    std::optional<std::size_t> BytesFrom(const void* at) const;
    const std::string& FileName() const { return fileName_; }

private:
    std::vector<ResourceRecord> records_;
    std::string fileName_;
};

// The registered module a handle names (null module: the application's), or null with
// ERROR_RESOURCE_DATA_NOT_FOUND / ERROR_MOD_NOT_FOUND set.
std::shared_ptr<ResourceModule> LookupResourceModule(HMODULE module);
// The registered module with this file name (folders ignored, case too), or null with
// ERROR_FILE_NOT_FOUND.
HINSTANCE LookupResourceModuleByFileName(LPCSTR fileName);
// How far a template given by its address alone may be read: to the end of the registered
// resource it lies in, or kMaxTemplateBytesByAddress when it lies in none.
std::size_t TemplateBytesFrom(const void* at);

} // namespace tessak::platform
