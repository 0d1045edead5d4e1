// OwnedArray: an array of plain values that knows whether it owns its storage.
//
// An array frees only storage it allocated itself; one that refers to storage belonging to
// someone else (made by Borrow) never frees it. Copying always makes an owning, deep copy.
// Assignment reallocates only when the element counts differ and otherwise writes into the
// storage the target already has, owned or not. Elements are copied byte for byte and are never
// constructed or destroyed.
//
// Storage comes from the framework's allocator, which throws the framework's CMemoryException*
// (AfxThrowMemoryException) when memory runs out. An empty
// array has no storage. Not thread safe: an array is used by one thread at a time.
#pragma once

#include "tessak/platform/export.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "tessak/platform/afx.h"

TESSAK_EXPORT_BEGIN

template <class T>
class OwnedArray {
    static_assert(std::is_trivially_copyable_v<T>, "OwnedArray holds plain values only");

public:
    // Empty, no storage, owning.
    OwnedArray() = default;

    // An owning copy of the source's elements, whether or not the source owns its storage.
    OwnedArray(const OwnedArray& source) : m_pData(Allocate(source.m_nCount)) {
        m_nCount = source.m_nCount;
        CopyElements(source);
    }

    // When the counts are equal the target keeps its storage and its ownership, so a
    // non-owning target receives the elements in the storage it refers to. Otherwise it gets
    // storage of its own; if that allocation fails the target is left as it was.
    OwnedArray& operator=(const OwnedArray& source) {
        if (&source == this) return *this;
        if (source.m_nCount != m_nCount) Replace(Allocate(source.m_nCount), source.m_nCount);
        CopyElements(source);
        return *this;
    }

    ~OwnedArray() { Release(); }

    // New, uninitialised storage for n elements in place of the old; returns it (null for 0).
    // A negative n throws CMemoryException* as memory that ran out; on any failure the array is
    // as it was.
    T* Resize(std::int32_t n) {
        Replace(Allocate(n), n);
        return m_pData;
    }

    // Frees the storage if the array owns it and empties the array; the ownership flag stays.
    void Release() {
        if (m_bOwned && m_pData) Free(m_pData);
        m_nCount = 0;
        m_pData = nullptr;
    }

    // Makes the array refer to storage that belongs to the caller, who keeps it alive for as
    // long as the array refers to it. The array's own storage, if any, is freed first; a negative
    // count is taken as 0.
    void Borrow(T* storage, std::int32_t count) {
        Release();
        m_pData = storage;
        m_nCount = storage && count > 0 ? count : 0;
        m_bOwned = 0;
    }

    std::int32_t Count() const { return m_nCount; }
    bool Owns() const { return m_bOwned != 0; }
    T* Data() { return m_pData; }
    const T* Data() const { return m_pData; }
    // Unchecked, as a plain array is.
    T& operator[](std::int32_t index) { return m_pData[index]; }
    const T& operator[](std::int32_t index) const { return m_pData[index]; }

private:
    // A negative count asks for storage that cannot be had, as memory that has run out.
    static T* Allocate(std::int32_t n) {
        if (n == 0) return nullptr;
        void* storage =
            n > 0 ? ::operator new(static_cast<std::size_t>(n) * sizeof(T), std::nothrow) : nullptr;
        if (!storage) AfxThrowMemoryException();
        return static_cast<T*>(storage);
    }
    static void Free(T* storage) { ::operator delete(storage); }

    // Takes fresh storage of its own in place of the old.
    void Replace(T* fresh, std::int32_t n) {
        if (m_bOwned && m_pData) Free(m_pData);
        m_pData = fresh;
        m_nCount = n;
        m_bOwned = 1;
    }

    // Two borrowing arrays may share one storage, so the bytes may overlap.
    void CopyElements(const OwnedArray& source) {
        if (m_nCount > 0)
            std::memmove(static_cast<void*>(m_pData), source.m_pData,
                         static_cast<std::size_t>(m_nCount) * sizeof(T));
    }

    std::int32_t m_nCount = 0;
    std::int32_t m_bOwned = 1;
    T* m_pData = nullptr;
};

TESSAK_EXPORT_END
