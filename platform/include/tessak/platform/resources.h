// Resources: modules of compiled resources (.res data), finding and loading resources by type and
// name, menus, icons, version blocks, dialog templates and the dialog boxes made from them, and
// the resource chain through which an application and its extension libraries share them.
//
// Thread safety: every function here may be called from any thread. A module's .res bytes are
// not copied and must stay valid while the module is registered; resource data returned by
// LockResource points into them.
#pragma once

#include "tessak/platform/export.h"

#include <vector>

#include "tessak/platform/kernel.h"
#include "tessak/platform/types.h"

TESSAK_EXPORT_BEGIN

// Resource types. A type or a name is either a number (MAKEINTRESOURCEA) or a string.
#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCEA(12)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)
#define RT_VERSION MAKEINTRESOURCEA(16)
#define MAKEINTRESOURCE MAKEINTRESOURCEA

// A null module means the application's module (see SetApplicationResourceModule). Lookups
// prefer the thread's language neutral entry, then US English, then any language.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
// The data of a found resource; LockResource gives its address (the resource is never moved).
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// Does nothing: the data belongs to the module.
BOOL FreeResource(HGLOBAL data);

// Menus from menu templates. Item flags as the system defines them.
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_MENUBARBREAK = 0x0020;
inline constexpr UINT MF_MENUBREAK = 0x0040;
inline constexpr UINT MF_HILITE = 0x0080;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_HELP = 0x4000;

HMENU LoadMenuA(HINSTANCE module, LPCSTR name);
// A menu from template bytes (the plain menu template form). A template given by its address
// alone is read no further than the end of the registered resource that holds it (as
// LockResource gives it), or than 1 MiB from its start where no registered resource holds it;
// there the caller vouches for the bytes up to where the template's own data ends.
HMENU LoadMenuIndirectA(const void* menuTemplate);
// Destroys the menu and its pop-ups.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// -1 when the handle names no menu.
int GetMenuItemCount(HMENU menu);
// 0xFFFFFFFF for a pop-up item or a position past the end.
UINT GetMenuItemID(HMENU menu, int position);
// Null when the item at the position opens no pop-up.
HMENU GetSubMenu(HMENU menu, int position);
// Copies at most max − 1 characters and a terminating NUL; returns the characters copied (or,
// with a null buffer, the text's length); 0 when there is no such item.
int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int max, UINT flags);
// The item's flags (MF_*); for a pop-up the item count in the high byte of the low word.
// 0xFFFFFFFF when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

// Icons from icon groups: the group entry closest to 32 × 32 at the most colours.
HICON LoadIconA(HINSTANCE module, LPCSTR name);
BOOL DestroyIcon(HICON icon);

// Version blocks. The version resource is block 1 of type RT_VERSION of the module that carries
// it; a module is named by the file name it was registered with ("tessak.DLL").
struct VS_FIXEDFILEINFO {
    DWORD dwSignature; // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
inline constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
inline constexpr DWORD VOS__WINDOWS32 = 0x00000004;
inline constexpr DWORD VFT_APP = 0x00000001;
inline constexpr DWORD VFT_DLL = 0x00000002;
inline constexpr DWORD VFT2_UNKNOWN = 0x00000000;

// The size a copy of the module's version block needs (its data plus room for the narrow
// texts VerQueryValueA hands out); 0 with ERROR_RESOURCE_TYPE_NOT_FOUND when there is none.
DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle);
BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data);
// In a copy made by GetFileVersionInfoA: "\\" gives the VS_FIXEDFILEINFO,
// "\\VarFileInfo\\Translation" the language and code-page pairs (WORDs), and
// "\\StringFileInfo\\040904B0\\ProductName" a NUL-terminated narrow text with its length in
// characters including the NUL.
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length);

// Dialog templates, in the plain (not extended) form; items follow the header, each on a DWORD
// boundary. Both are packed to 2 bytes, as the template data is.
#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
};
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
};
#pragma pack(pop)
using LPCDLGTEMPLATEA = const DLGTEMPLATE*;

// Dialog boxes made from templates. The dialog window is of the dialog class (WC_DIALOG, whose
// procedure is DefDlgProcA) unless the template names a class; its styles are the template's,
// with WS_EX_DLGMODALFRAME added for DS_MODALFRAME. Sizes and positions in dialog units become
// pixels by the base units of the template's font: x × base width / 4, y × base height / 8.
// Each control becomes a child window with its class, text, id, styles and rectangle, in
// template order. The dialog procedure then gets WM_INITDIALOG (wParam: the first control,
// lParam: the caller's value), and a template with WS_VISIBLE is shown after that.
// Null when the template is malformed, a class is unknown, or a window cannot be made.
// A template given by its address alone is read within the same bounds as LoadMenuIndirectA's.
// Templates that ask for more than the layer makes are refused with ERROR_INVALID_DATA: a font
// over 72 points, a text over 32,767 characters, a dialog or control over 8,192 pixels on a
// side or over 8,192 × 8,192 pixels together, more items than the template's data can hold.
using DLGPROC = INT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND parent,
                                DLGPROC dialogProc, LPARAM initParam);
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC dialogProc,
                        LPARAM initParam);
// The dialog class's procedure: the dialog procedure first (a nonzero answer means handled, with
// the result in DWLP_MSGRESULT), then the dialog defaults, then DefWindowProcA.
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Converts a rectangle in the dialog's dialog units into pixels.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
// The base units of 8-point "MS Sans Serif" (as the installed font that stands for it
// measures): width in the low word, height in the high word.
LONG GetDialogBaseUnits();

namespace tessak::platform {

// Registers a module of compiled resources: `res` is the content of a .res file, `fileName` the
// module's file name for the version functions. Returns the module's handle, or null with
// ERROR_INVALID_DATA when the data is not a well-formed .res.
HINSTANCE RegisterResourceModule(const void* res, SIZE_T size, LPCSTR fileName);
// Forgets a module (and takes it out of the resource chain). Resources found in it must not be
// used afterwards.
BOOL UnregisterResourceModule(HINSTANCE module);

// The resource chain: the application's module first, then each extension module in the order
// it joined. An application registers its own compiled resources and makes them its module, so
// that its resources hide an extension library's of the same type and name.
void SetApplicationResourceModule(HINSTANCE module);
HINSTANCE GetApplicationResourceModule();
// Called by the framework's CDynLinkLibrary as an extension library joins and leaves.
void JoinResourceChain(HINSTANCE module);
void LeaveResourceChain(HINSTANCE module);
// The first module in the chain that has the resource, or null (with
// ERROR_RESOURCE_NAME_NOT_FOUND) when none has it.
HINSTANCE FindResourceModuleInChain(LPCSTR name, LPCSTR type);

// An icon's pixels, rows from the top; `opaque` is 0 where the icon's mask is set.
struct IconPixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> colours;
    std::vector<BYTE> opaque;
    COLORREF At(int x, int y) const { return colours[Index(x, y)]; }
    bool IsOpaque(int x, int y) const { return opaque[Index(x, y)] != 0; }

private:
    size_t Index(int x, int y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    }
};
// False (ERROR_INVALID_HANDLE) when the handle names no icon.
bool GetIconPixels(HICON icon, IconPixels& pixels);

} // namespace tessak::platform

TESSAK_EXPORT_END
