// CMemoryFile: a file mapped into memory from its first byte.
//
// Open returns the address of a view through which the file is read, or read and written, as an
// ordinary block of memory; Close writes the changes back and gives up the view and the handles.
//
// Copies of an open object share its one file, mapping and view: each copy may use the view
// until it is closed or destroyed itself, every Close writes the changes back, and the view is
// unmapped and both handles closed once, when the last copy lets go of them. Open or assignment
// on a copy lets go of its old share first.
//
// An object is used from one thread at a time.
#pragma once

#include "tessak/platform/export.h"

#include <memory>

#include "tessak/platform/afxstr.h"
#include "tessak/platform/types.h"

TESSAK_EXPORT_BEGIN

class CMemoryFile {
public:
    CMemoryFile();
    CMemoryFile(const CMemoryFile& source) = default;
    CMemoryFile& operator=(const CMemoryFile& source) = default;
    virtual ~CMemoryFile();

    // Maps `size` bytes of the file at `path` (the empty string, or null, keeps the stored path)
    // and returns the view's address, or null. A size of 0 maps the whole of an existing, non-empty
    // file; otherwise the file is opened or created, and a read-write mapping makes it at least
    // that long. Exactly GENERIC_READ gives a read-only view; any other access a read-write one,
    // which needs GENERIC_READ | GENERIC_WRITE. A negative size fails without opening anything. On
    // failure the object is closed, keeps the new path, and the last error tells why.
    void* Open(const char* path, int size, int access, int share);

    // Writes the view back, then unmaps it and closes the handles (once no copy shares them);
    // does nothing when no view is mapped.
    void Close();

private:
    // Unmaps the view and closes the mapping and file handles when the last copy lets go.
    struct Release;

    bool StatusSize();

    HANDLE m_hFile = nullptr;
    HANDLE m_hMapping = nullptr;
    void* m_pView = nullptr;
    DWORD m_dwSize = 0;
    CString m_strPath;
    std::shared_ptr<Release> m_release;
};

TESSAK_EXPORT_END
