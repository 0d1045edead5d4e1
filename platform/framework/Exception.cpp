#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "tessak/platform/afx.h"
#include "tessak/platform/afxdll.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)

namespace {

BOOL CopyMessage(std::string_view text, LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
    if (pnHelpContext) *pnHelpContext = 0;
    if (!lpszError || nMaxError == 0) return FALSE;
    // One byte is kept for the NUL: with nMaxError 8, "Out of memory." is cut to its first 7
    // characters.
    const std::size_t copied = std::min<std::size_t>(text.size(), nMaxError - 1);
    std::memcpy(lpszError, text.data(), copied);
    lpszError[copied] = '\0';
    return TRUE;
}

// Made in storage of its own, not on the heap whose exhaustion it reports, and never destroyed,
// so a throw during exit still finds it.
CMemoryException& SimpleMemoryException() {
    alignas(CMemoryException) static unsigned char storage[sizeof(CMemoryException)];
    // FALSE turns automatic deletion off, so Delete leaves this shared object in place.
    static CMemoryException* const exception = new (storage) CMemoryException(FALSE);
    return *exception;
}

} // namespace

void CException::Delete() {
    // After this a handler must not use the object again.
    if (m_bAutoDelete) delete this;
}

BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    if (lpszError && nMaxError > 0) lpszError[0] = '\0';
    return FALSE;
}

BOOL CMemoryException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    return CopyMessage("Out of memory.", lpszError, nMaxError, pnHelpContext);
}

void AfxThrowMemoryException() {
    throw &SimpleMemoryException();
}

void* tessak::platform::AllocateOrThrowMemoryException(std::size_t count, std::size_t size) {
    if (size != 0 && count <= SIZE_MAX / size)
        if (void* block = ::operator new(count* size, std::nothrow)) return block;
    AfxThrowMemoryException();
}
