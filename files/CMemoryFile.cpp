/*
 * Maps a file into memory and hands out the view's address. Open takes the file, the mapping and
 * the view in that order, undoing the earlier ones when a step fails, and only then gives all
 * three to a shared Release. m_pView is set last, so a non-null view means that everything is
 * held, which is what Close tests.
 */
#include "tessak/CMemoryFile.h"

#include <cerrno>

#include "tessak/platform/crt.h"
#include "tessak/platform/fileapi.h"

struct CMemoryFile::Release {
    Release(HANDLE file, HANDLE mapping, void* view) : file(file), mapping(mapping), view(view) {}
    Release(const Release&) = delete;
    Release& operator=(const Release&) = delete;

    HANDLE file;
    HANDLE mapping;
    void* view;

    // Runs when the last shared_ptr goes, in the reverse of the order of acquisition.
    ~Release() {
        UnmapViewOfFile(view);
        CloseHandle(mapping);
        CloseHandle(file);
    }
};

CMemoryFile::CMemoryFile() = default;

CMemoryFile::~CMemoryFile() {
    Close();
}

void* CMemoryFile::Open(const char* path, int size, int access, int share) {
    // A null or empty path reopens the stored one, which Close leaves in place.
    if (path && path[0] != '\0') m_strPath = path;
    if (m_pView) Close();

    DWORD disposition;
    if (size < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    } else if (size != 0) {
        m_dwSize = static_cast<DWORD>(size);
        // A given size creates a missing file; size 0 needs an existing one and maps its current
        // length.
        disposition = OPEN_ALWAYS;
    } else {
        if (!StatusSize()) return nullptr;
        disposition = OPEN_EXISTING;
    }

    m_hFile = CreateFileA(m_strPath, static_cast<DWORD>(access), static_cast<DWORD>(share), nullptr,
                          disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_hFile == INVALID_HANDLE_VALUE) {
        // CreateFileA fails with INVALID_HANDLE_VALUE, but the members use null for no handle.
        m_hFile = nullptr;
        return nullptr;
    }

    // Only exactly GENERIC_READ maps read-only; GENERIC_READ | GENERIC_WRITE, like every other
    // value, asks for a writable view.
    const bool readOnly = static_cast<DWORD>(access) == GENERIC_READ;
    m_hMapping = CreateFileMappingA(m_hFile, nullptr, readOnly ? PAGE_READONLY : PAGE_READWRITE, 0,
                                    m_dwSize, nullptr);
    if (!m_hMapping) {
        CloseHandle(m_hFile);
        m_hFile = nullptr;
        return nullptr;
    }

    void* view =
        MapViewOfFile(m_hMapping, readOnly ? FILE_MAP_READ : FILE_MAP_ALL_ACCESS, 0, 0, m_dwSize);
    if (!view) {
        CloseHandle(m_hMapping);
        CloseHandle(m_hFile);
        m_hMapping = m_hFile = nullptr;
        return nullptr;
    }
    m_release = std::make_shared<Release>(m_hFile, m_hMapping, view);
    m_pView = view;
    return m_pView;
}

namespace {

DWORD StatusError(int error) {
    switch (error) {
    case EACCES:
        return ERROR_ACCESS_DENIED;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EOVERFLOW:
        return ERROR_FILE_INVALID;
    default:
        return ERROR_FILE_NOT_FOUND;
    }
}

} // namespace

// The length comes from the file's status. When the status cannot be read nothing is opened:
// the length to map is unknown, so Open fails instead of guessing one, with the status's reason
// as the last error (ERROR_FILE_INVALID for a file longer than the status can tell).
bool CMemoryFile::StatusSize() {
    struct _stat status {};
    if (_stat(m_strPath, &status) != 0) {
        SetLastError(StatusError(errno));
        return false;
    }
    m_dwSize = static_cast<DWORD>(status.st_size);
    return true;
}

void CMemoryFile::Close() {
    if (!m_pView) return;
    // Length 0 flushes the whole view, which must happen while it is still mapped.
    FlushViewOfFile(m_pView, 0);
    m_release.reset();
    m_pView = nullptr;
    m_hMapping = nullptr;
    m_hFile = nullptr;
}
