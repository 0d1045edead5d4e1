// Finding and loading resources in a registered module.
#include "kernel/CallBoundary.h"
#include "resources/ResourceModule.h"
#include "tessak/platform/resources.h"

using namespace tessak::platform;

namespace {

// An HRSRC is the address of a ResourceRecord in disguise, so the module must confirm that it owns
// the address before a caller reads through it. Both failures end in
// ERROR_RESOURCE_DATA_NOT_FOUND, which replaces the code LookupResourceModule set.
const ResourceRecord* RecordOf(HMODULE module, HRSRC resource) {
    auto found = LookupResourceModule(module);
    const auto* record = reinterpret_cast<const ResourceRecord*>(resource);
    if (!found || !found->Owns(record)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return record;
}

HRSRC Find(HMODULE module, LPCSTR type, LPCSTR name, std::optional<WORD> language) {
    auto found = LookupResourceModule(module);
    if (!found) return nullptr;
    if (type == nullptr || name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The handle points at a record the module holds, so it is good only while that module lives.
    return reinterpret_cast<HRSRC>(const_cast<ResourceRecord*>(found->Find(type, name, language)));
}

} // namespace

// Mind the argument order: this function takes the name before the type, while FindResourceExA and
// Find take the type first.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    return tessak::platform::Guarded<HRSRC>(
        nullptr, [&]() -> HRSRC { return Find(module, type, name, std::nullopt); });
}

HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
    return tessak::platform::Guarded<HRSRC>(
        nullptr, [&]() -> HRSRC { return Find(module, type, name, language); });
}

// The data never moves, so its address serves as the loaded handle.
HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
    const auto* record = RecordOf(module, resource);
    return record != nullptr ? const_cast<BYTE*>(record->data) : nullptr;
}

LPVOID LockResource(HGLOBAL data) {
    return data;
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
    const auto* record = RecordOf(module, resource);
    return record != nullptr ? record->size : 0;
}

BOOL FreeResource(HGLOBAL) {
    // LoadResource allocates nothing, so there is nothing to release; FALSE is this function's
    // success value in the Win32 API.
    return FALSE;
}
