/*
 * Turns a system error number into a line of text for callers of FormatMessageA. A request passes
 * checks on its flags, language and number in that order; the first that fails sets its own last
 * error and ends the call with 0, and only then is the text copied out. The texts sit in a
 * constant table, so lookups share no changing state and need no lock. The result lands either in
 * the caller's buffer or in a block from LocalAlloc, whose address is stored through the buffer
 * argument and which then belongs to the caller.
 */
#include <algorithm>
#include <cstring>
#include <string_view>

#include "kernel/CallBoundary.h"
#include "tessak/platform/kernel.h"

namespace {

// One row of the table below. Its text must have no line ending of its own, because Deliver
// appends one to whatever it is given.
struct ErrorText {
    DWORD number;
    // Views a string literal, so it stays valid for the whole run and its length needs no scan
    // when the text is copied.
    std::string_view text;
};

// This layer's own wording for the numbers it reports, kept in number order.
constexpr ErrorText errorTexts[] = {
    {ERROR_SUCCESS, "The operation finished without error."},
    {ERROR_INVALID_FUNCTION,
     "The function is not valid for this object (a serial function on what is not a serial "
     "line, for one)."},
    {ERROR_FILE_NOT_FOUND, "No file of that name exists."},
    {ERROR_PATH_NOT_FOUND, "A folder on the path does not exist."},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many files are open in this process."},
    {ERROR_ACCESS_DENIED, "Access was refused: the object is in use, protected, or a folder."},
    {ERROR_INVALID_HANDLE, "The handle does not name an open object."},
    {ERROR_NOT_ENOUGH_MEMORY, "There is not enough memory for this operation."},
    {ERROR_INVALID_ACCESS, "The access code is not valid."},
    {ERROR_INVALID_DATA, "The data are not valid."},
    {ERROR_OUTOFMEMORY, "There is not enough memory to finish this operation."},
    {ERROR_BAD_UNIT, "The device cannot be found."},
    {ERROR_NOT_READY, "The device is not ready."},
    {ERROR_BAD_COMMAND, "The device does not know this command."},
    {ERROR_BAD_LENGTH, "The length given is not valid for this command."},
    {ERROR_WRITE_FAULT, "The device could not write."},
    {ERROR_READ_FAULT, "The device could not read."},
    {ERROR_GEN_FAILURE, "A device attached to the system does not work."},
    {ERROR_SHARING_VIOLATION, "Another opener holds the file in a way that excludes this one."},
    {ERROR_LOCK_VIOLATION, "Another opener has locked a part of the file."},
    {ERROR_HANDLE_EOF, "The end of the file was reached."},
    {ERROR_HANDLE_DISK_FULL, "The disk is full."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_DEV_NOT_EXIST, "The device does not exist or is no longer there."},
    {ERROR_FILE_EXISTS, "The file already exists."},
    {ERROR_INVALID_PARAMETER, "A parameter is not valid."},
    {ERROR_BROKEN_PIPE, "The other end of the connection has closed."},
    {ERROR_OPEN_FAILED, "The file or device could not be opened."},
    {ERROR_BUFFER_OVERFLOW, "The file name is too long."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_CALL_NOT_IMPLEMENTED, "This function is not available on this system."},
    {ERROR_SEM_TIMEOUT, "The time allowed for the operation ran out."},
    {ERROR_INSUFFICIENT_BUFFER, "The buffer given is too small for the data."},
    {ERROR_INVALID_NAME, "The file name, folder name or volume label is not valid."},
    {ERROR_MOD_NOT_FOUND, "The module could not be found."},
    {ERROR_PROC_NOT_FOUND, "The procedure could not be found."},
    {ERROR_NEGATIVE_SEEK, "The position would lie before the start of the file."},
    {ERROR_BUSY, "The resource is in use."},
    {ERROR_ALREADY_EXISTS, "The object already exists."},
    {ERROR_FILENAME_EXCED_RANGE, "The file name is too long."},
    {ERROR_NO_DATA, "The connection is being closed."},
    {ERROR_DIRECTORY, "The name is that of a folder, not a file."},
    {ERROR_MR_MID_NOT_FOUND, "There is no text for this message number."},
    {ERROR_INVALID_ADDRESS, "The address does not lie in a view of this process."},
    {ERROR_OPERATION_ABORTED, "The operation was ended before it finished."},
    {ERROR_IO_INCOMPLETE, "The overlapped operation has not finished yet."},
    {ERROR_IO_PENDING, "The overlapped operation is in progress."},
    {ERROR_NOACCESS, "An address given is not valid for this access."},
    {ERROR_INVALID_FLAGS, "The flags are not valid."},
    {ERROR_FILE_INVALID, "The file is no longer valid: it was changed or removed meanwhile."},
    {ERROR_DLL_INIT_FAILED, "The library's initialisation failed."},
    {ERROR_COUNTER_TIMEOUT, "A serial operation finished because its time ran out."},
    {ERROR_MAPPED_ALIGNMENT, "The base address or file offset is not aligned as required."},
    {ERROR_DEVICE_NOT_CONNECTED, "The device is not connected."},
    {ERROR_NOT_FOUND, "The element was not found."},
    {ERROR_INVALID_WINDOW_HANDLE, "The window handle does not name a window."},
    {ERROR_INVALID_MENU_HANDLE, "The menu handle does not name a menu."},
    {ERROR_CANNOT_FIND_WND_CLASS, "No window class of that name is registered."},
    {ERROR_TLW_WITH_WSCHILD, "A child window needs a parent window."},
    {ERROR_WINDOW_OF_OTHER_THREAD, "The window belongs to another thread."},
    {ERROR_CLASS_ALREADY_EXISTS, "A window class of that name is already registered."},
    {ERROR_CLASS_DOES_NOT_EXIST, "The window class does not exist."},
    {ERROR_INVALID_INDEX, "The index is not valid."},
    {ERROR_CONTROL_ID_NOT_FOUND, "No control of that id is in the dialog."},
    {ERROR_INVALID_THREAD_ID, "The thread number does not name a thread."},
    {ERROR_TIMEOUT, "The operation did not finish in the time allowed."},
    {ERROR_RESOURCE_DATA_NOT_FOUND, "The module holds no resources."},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, "The module holds no resource of that type."},
    {ERROR_RESOURCE_NAME_NOT_FOUND, "The module holds no resource of that name."},
    {ERROR_RESOURCE_LANG_NOT_FOUND, "The module holds no resource in that language."},
    {ERROR_NOT_ENOUGH_QUOTA, "The quota for this operation is used up."},
};

// Walks the table from the front and returns the first match, so a number entered twice would only
// show its earlier text; the search does not depend on the rows being in order. The pointer leads
// into the constant table and stays valid. Null means that the number has no row; 0 is found like
// other numbers, since ERROR_SUCCESS has one.
const std::string_view* FindText(DWORD number) {
    for (const auto& entry : errorTexts)
        if (entry.number == number) return &entry.text;
    return nullptr;
}

// The accepted ids all lead to the same text, as the table holds one wording per number. Any other
// id makes FormatMessageA fail with ERROR_RESOURCE_LANG_NOT_FOUND instead of falling back to that
// wording.
bool LanguageKnown(DWORD language) {
    return language == 0 || language == MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT) ||
           language == 0x0409;
}

// Copies the text with its CR LF into the caller's buffer or a new local block.
DWORD Deliver(std::string_view text, DWORD flags, LPSTR buffer, DWORD size) {
    // Counts the CR LF but not the closing null, which is why the sizes below are compared with
    // length + 1. "The disk is full." has 17 characters, so length is 19 and the buffer needs 20
    // bytes.
    const DWORD length = static_cast<DWORD>(text.size() + 2);
    char* target = buffer;
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        // Here size is a minimum, not a limit: for a length of 19, a size of 0 asks for 20 bytes
        // and a size of 64 asks for 64. LMEM_FIXED makes the result a plain pointer that can be
        // written through at once; the caller releases it with LocalFree.
        target = static_cast<char*>(LocalAlloc(LMEM_FIXED, std::max<DWORD>(length + 1, size)));
        if (!target) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        *reinterpret_cast<char**>(buffer) = target;
    } else if (!buffer || size < length + 1) {
        // A buffer that is null or even one byte short receives nothing at all, rather than a text
        // cut off in the middle.
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(target, text.data(), text.size());
    // The third byte is the literal's own closing null. It has to come from here, because the copy
    // above takes only the characters of the view.
    std::memcpy(target + text.size(), "\r\n", 3);
    return length;
}

} // namespace

DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD languageId, LPSTR buffer,
                     DWORD size, va_list*) {
    return tessak::platform::Guarded<DWORD>(0, [&]() -> DWORD {
        // With this flag, buffer is really the address of a char pointer. That pointer is cleared
        // before the remaining checks, so after a later failure the caller finds null in it and
        // not leftover bytes.
        if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
            if (!buffer) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            *reinterpret_cast<char**>(buffer) = nullptr;
        }
        // The table is the only source of text, so a call without this flag has nothing to draw on
        // and fails before its language or number is looked at.
        if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        if (!LanguageKnown(languageId)) {
            SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
            return 0;
        }
        const std::string_view* text = FindText(messageId);
        if (!text) {
            SetLastError(ERROR_MR_MID_NOT_FOUND);
            return 0;
        }
        return Deliver(*text, flags, buffer, size);
    });
}
