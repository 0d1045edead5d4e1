#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "tessak/platform/afxstr.h"

namespace {

size_t Clamp(int value, size_t limit) {
    // Tested before the cast, since a negative int would turn into a huge size_t.
    return value < 0 ? 0 : std::min(static_cast<size_t>(value), limit);
}

} // namespace

CString::CString(LPCSTR text) : m_text(text ? text : "") {}

CString::CString(LPCSTR text, int length)
    : m_text(text && length > 0 ? Text(text, strnlen(text, static_cast<size_t>(length))) : Text()) {
}

CString::CString(char ch, int repeat) : m_text(repeat > 0 ? static_cast<size_t>(repeat) : 0, ch) {}

CString& CString::operator=(LPCSTR text) {
    // The text may point into this string itself.
    m_text = Text(text ? text : "");
    return *this;
}

CString& CString::operator=(char ch) {
    m_text.assign(1, ch);
    return *this;
}

CString& CString::operator+=(const CString& text) {
    m_text += text.m_text;
    return *this;
}

CString& CString::operator+=(LPCSTR text) {
    if (text) m_text += Text(text);
    return *this;
}

CString& CString::operator+=(char ch) {
    m_text += ch;
    return *this;
}

int CString::Compare(LPCSTR text) const {
    return std::strcmp(m_text.c_str(), text ? text : "");
}

int CString::CompareNoCase(LPCSTR text) const {
    return strcasecmp(m_text.c_str(), text ? text : "");
}

CString CString::Left(int count) const {
    return CString(m_text.substr(0, Clamp(count, m_text.size())).c_str());
}

CString CString::Mid(int first) const {
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    const size_t start = Clamp(first, m_text.size());
    // For "abcdef", Mid(4, 10) starts at 4 with 2 characters left and gives "ef"; Mid(9, 1) starts
    // at the end and gives an empty string.
    return CString(m_text.substr(start, Clamp(count, m_text.size() - start)).c_str());
}

CString CString::Right(int count) const {
    const size_t length = Clamp(count, m_text.size());
    return CString(m_text.substr(m_text.size() - length).c_str());
}

int CString::Find(char ch) const {
    const size_t at = m_text.find(ch);
    return at == Text::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCSTR text) const {
    const size_t at = m_text.find(text ? text : "");
    return at == Text::npos ? -1 : static_cast<int>(at);
}

void CString::MakeUpper() {
    // toupper is defined only for unsigned char values and EOF, so bytes above 127 are converted
    // first.
    for (char& ch : m_text)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
}

void CString::MakeLower() {
    for (char& ch : m_text)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
}

void CString::Format(LPCSTR format, ...) {
    va_list arguments;
    va_start(arguments, format);
    FormatV(format, arguments);
    va_end(arguments);
}

void CString::FormatV(LPCSTR format, va_list arguments) {
    va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length < 0) {
        m_text.clear();
        return;
    }
    // Formatted aside first: an argument may be this string's own text.
    Text formatted(static_cast<size_t>(length), '\0');
    std::vsnprintf(formatted.data(), formatted.size() + 1, format, arguments);
    m_text = std::move(formatted);
}

LPSTR CString::GetBuffer(int minBufferLength) {
    // Only grows, so existing text is kept; the pointer lasts until the string is next changed.
    if (minBufferLength > 0 && static_cast<size_t>(minBufferLength) > m_text.size())
        m_text.resize(static_cast<size_t>(minBufferLength));
    return m_text.data();
}

// After GetBuffer(10) and writing "abc" with its NUL, a negative length finds the NUL and leaves 3
// characters.
void CString::ReleaseBuffer(int newLength) {
    // The text in the buffer ends at its first NUL, and never past the buffer.
    m_text.resize(newLength < 0 ? strnlen(m_text.c_str(), m_text.size())
                                : Clamp(newLength, m_text.size()));
}

LPSTR CString::GetBufferSetLength(int newLength) {
    m_text.resize(newLength < 0 ? 0 : static_cast<size_t>(newLength));
    return m_text.data();
}

CString operator+(const CString& left, const CString& right) {
    CString result(left);
    result += right;
    return result;
}

CString operator+(const CString& left, LPCSTR right) {
    CString result(left);
    result += right;
    return result;
}

CString operator+(LPCSTR left, const CString& right) {
    CString result(left);
    result += right;
    return result;
}

CString operator+(const CString& left, char right) {
    CString result(left);
    result += right;
    return result;
}

CString operator+(char left, const CString& right) {
    CString result(left);
    result += right;
    return result;
}
