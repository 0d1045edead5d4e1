// ObjectArray: an array of objects that knows whether it owns its storage.
//
// The storage is one array of constructed elements, as many as its allocated length: they are
// constructed in index order when it is made and destroyed from the last to the first when it is
// released. The element count is the number in use; every operation here keeps it equal to the
// allocated length, and only SetCount makes it smaller. Elements are copied with their own
// assignment.
//
// Storage comes from the framework's allocator, which throws the framework's CMemoryException*
// (AfxThrowMemoryException) when memory runs out; an empty
// array has no storage. Not thread safe: an array is used by one thread at a time.
#pragma once

#include "tessak/platform/export.h"

#include <cstdint>
#include <new>

#include "tessak/platform/afx.h"

TESSAK_EXPORT_BEGIN

template <class T>
class ObjectArray {
public:
    ObjectArray() = default;

    // Built from a fully constructed empty array, so that an element assignment that throws
    // part way releases everything made so far before the exception leaves.
    ObjectArray(const ObjectArray& source) : ObjectArray() {
        Resize(source.m_nCount);
        for (std::int32_t i = 0; i < m_nCount; ++i)
            m_pData[i] = source.m_pData[i];
    }

    // The source's count is compared with the target's allocated length, and the elements are
    // assigned over the target's count: a target whose length already matches keeps its storage
    // and its count. If an element assignment throws, every element is either as it was or a copy
    // of the source's, and nothing leaks.
    ObjectArray& operator=(const ObjectArray& source) {
        if (&source == this) return *this;
        if (source.m_nCount != m_nLength) Resize(source.m_nCount);
        for (std::int32_t i = 0; i < m_nCount; ++i)
            m_pData[i] = source.m_pData[i];
        return *this;
    }

    ~ObjectArray() { Release(); }

    // New storage of n freshly constructed elements in place of the old; returns it (null for
    // 0). A negative n throws CMemoryException* as memory that ran out; on any failure the
    // array is as it was.
    T* Resize(std::int32_t n) {
        T* fresh = n > 0 ? new (std::nothrow) T[static_cast<std::size_t>(n)] : nullptr;
        if (n < 0 || (n > 0 && !fresh)) AfxThrowMemoryException();
        if (m_bOwned && m_pData) delete[] m_pData;
        m_pData = fresh;
        m_nCount = n;
        m_nLength = n;
        m_bOwned = 1;
        return m_pData;
    }

    // Destroys and frees the storage if the array owns it and empties the array; the ownership
    // flag stays.
    void Release() {
        if (m_bOwned && m_pData) delete[] m_pData;
        m_nCount = 0;
        m_nLength = 0;
        m_pData = nullptr;
    }

    // Makes the array refer to constructed elements that belong to the caller, who keeps them
    // alive for as long as the array refers to them. The array's own storage is released first;
    // a negative length is taken as 0.
    void Borrow(T* storage, std::int32_t length) {
        Release();
        m_pData = storage;
        m_nCount = m_nLength = storage && length > 0 ? length : 0;
        m_bOwned = 0;
    }

    // Uses only the first `count` elements; false (nothing changed) for a count outside
    // 0 ... allocated length.
    bool SetCount(std::int32_t count) {
        if (count < 0 || count > m_nLength) return false;
        m_nCount = count;
        return true;
    }

    std::int32_t Count() const { return m_nCount; }
    std::int32_t Length() const { return m_nLength; }
    bool Owns() const { return m_bOwned != 0; }
    T* Data() { return m_pData; }
    const T* Data() const { return m_pData; }
    // Unchecked, as a plain array is.
    T& operator[](std::int32_t index) { return m_pData[index]; }
    const T& operator[](std::int32_t index) const { return m_pData[index]; }

private:
    std::int32_t m_nCount = 0;
    std::int32_t m_nLength = 0;
    std::int32_t m_bOwned = 1;
    T* m_pData = nullptr;
};

TESSAK_EXPORT_END
