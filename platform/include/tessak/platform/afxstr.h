// CString: the framework's string of single-byte characters.
//
// A CString owns its characters and always ends them with a NUL, so the LPCSTR conversion is
// valid until the string is next changed. GetBuffer hands out a writable buffer; until
// ReleaseBuffer only the buffer may be used.
//
// Memory running out throws the framework's out-of-memory exception (a CMemoryException*, see
// AfxThrowMemoryException in tessak/platform/afx.h), never std::bad_alloc.
#pragma once

#include "tessak/platform/export.h"

#include <cstdarg>
#include <cstddef>
#include <string>

#include "tessak/platform/types.h"

TESSAK_EXPORT_BEGIN

namespace tessak::platform {

// Storage for `count` objects of `size` bytes from operator new, or the framework's
// out-of-memory exception.
void* AllocateOrThrowMemoryException(std::size_t count, std::size_t size);

// The storage of the framework's own containers.
template <class T>
struct FrameworkAllocator {
    using value_type = T;
    FrameworkAllocator() = default;
    template <class U>
    FrameworkAllocator(const FrameworkAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) {
        return static_cast<T*>(AllocateOrThrowMemoryException(count, sizeof(T)));
    }
    void deallocate(T* block, std::size_t) noexcept { ::operator delete(block); }
    template <class U>
    bool operator==(const FrameworkAllocator<U>&) const noexcept {
        return true;
    }
};

} // namespace tessak::platform

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    // A null pointer gives an empty string.
    CString(LPCSTR text);
    CString(LPCSTR text, int length);
    CString(char ch, int repeat = 1);
    ~CString() = default;

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCSTR text);
    CString& operator=(char ch);

    CString& operator+=(const CString& text);
    CString& operator+=(LPCSTR text);
    CString& operator+=(char ch);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    char GetAt(int index) const { return m_text.at(static_cast<size_t>(index)); }
    void SetAt(int index, char ch) { m_text.at(static_cast<size_t>(index)) = ch; }
    char operator[](int index) const { return GetAt(index); }
    operator LPCSTR() const { return m_text.c_str(); }
    // The same text by name, for where no conversion happens by itself: a variadic call such
    // as printf("%s", text.GetString()), which would otherwise be handed the object.
    LPCSTR GetString() const { return m_text.c_str(); }

    int Compare(LPCSTR text) const;
    int CompareNoCase(LPCSTR text) const;

    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;
    // Index of the first occurrence, or -1.
    int Find(char ch) const;
    int Find(LPCSTR text) const;
    void MakeUpper();
    void MakeLower();

    // printf formatting into the string; the old contents are replaced.
    void Format(LPCSTR format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(LPCSTR format, va_list arguments);

    // A writable buffer of at least minBufferLength characters plus the terminating NUL, holding
    // the current contents.
    LPSTR GetBuffer(int minBufferLength);
    LPSTR GetBuffer() { return GetBuffer(0); }
    // Ends the use of the buffer: the string becomes newLength characters long, or, with -1, as
    // long as the NUL-terminated text in the buffer.
    void ReleaseBuffer(int newLength = -1);
    LPSTR GetBufferSetLength(int newLength);

private:
    using Text =
        std::basic_string<char, std::char_traits<char>, tessak::platform::FrameworkAllocator<char>>;
    Text m_text;
};

CString operator+(const CString& left, const CString& right);
CString operator+(const CString& left, LPCSTR right);
CString operator+(LPCSTR left, const CString& right);
CString operator+(const CString& left, char right);
CString operator+(char left, const CString& right);

inline bool operator==(const CString& left, const CString& right) {
    return left.Compare(right) == 0;
}
inline bool operator==(const CString& left, LPCSTR right) {
    return left.Compare(right) == 0;
}
inline bool operator==(LPCSTR left, const CString& right) {
    return right.Compare(left) == 0;
}
inline auto operator<=>(const CString& left, const CString& right) {
    return left.Compare(right) <=> 0;
}
inline auto operator<=>(const CString& left, LPCSTR right) {
    return left.Compare(right) <=> 0;
}

TESSAK_EXPORT_END
