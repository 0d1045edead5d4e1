// The standard controls and the dialog manager: the classes BUTTON, STATIC, EDIT, LISTBOX,
// COMBOBOX and msctls_progress32 with their messages and notifications; keyboard navigation in
// dialogs; modal dialogs; dialog item helpers; pop-up menus.
//
// Every control paints itself on WM_PAINT in the dialog's font (WM_SETFONT; the default GUI
// font otherwise) and tells its parent of what the user did with WM_COMMAND: the control's id
// in the low word of wParam, the notification code in the high word, the control's window in
// lParam.
//
// Threads: a control is used from the thread that owns it, like every window; messages to it
// from other threads are sent or posted as to any window.
#pragma once

#include "tessak/platform/export.h"

#include "tessak/platform/input.h"
#include "tessak/platform/resources.h"
#include "tessak/platform/types.h"
#include "tessak/platform/winuser.h"

TESSAK_EXPORT_BEGIN

// ---- Notifications ----
inline constexpr WORD BN_DOUBLECLICKED = 5;
inline constexpr WORD BN_SETFOCUS = 6;
inline constexpr WORD BN_KILLFOCUS = 7;
inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_UPDATE = 0x0400;
inline constexpr WORD EN_MAXTEXT = 0x0501;
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;
inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD CBN_DROPDOWN = 7;
inline constexpr WORD CBN_CLOSEUP = 8;

// ---- Buttons ----
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_SETSTYLE = 0x00F4;
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr WPARAM BST_UNCHECKED = 0;
inline constexpr WPARAM BST_CHECKED = 1;
inline constexpr WPARAM BST_INDETERMINATE = 2;
inline constexpr LRESULT BST_PUSHED = 0x0004;
inline constexpr LRESULT BST_FOCUS = 0x0008;
inline constexpr DWORD BS_TYPEMASK = 0x000F;

// ---- Edit controls ----
inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_SCROLL = 0x00B5;
inline constexpr UINT EM_LINESCROLL = 0x00B6;
inline constexpr UINT EM_SCROLLCARET = 0x00B7;
inline constexpr UINT EM_GETMODIFY = 0x00B8;
inline constexpr UINT EM_SETMODIFY = 0x00B9;
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;
inline constexpr UINT EM_LINEINDEX = 0x00BB;
inline constexpr UINT EM_LINELENGTH = 0x00C1;
inline constexpr UINT EM_REPLACESEL = 0x00C2;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
inline constexpr UINT EM_LINEFROMCHAR = 0x00C9;
inline constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;

// ---- List boxes ----
inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;
inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_GETTOPINDEX = 0x018E;
inline constexpr UINT LB_FINDSTRING = 0x018F;
inline constexpr UINT LB_SETTOPINDEX = 0x0197;
inline constexpr UINT LB_GETITEMDATA = 0x0199;
inline constexpr UINT LB_SETITEMDATA = 0x019A;
inline constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
inline constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
inline constexpr LRESULT LB_ERR = -1;
// What a list box answers a message it had no memory to carry out; the list is as it was.
inline constexpr LRESULT LB_ERRSPACE = -2;

// ---- Combo boxes ----
inline constexpr DWORD CBS_SIMPLE = 0x0001;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_SORT = 0x0100;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_FINDSTRING = 0x014C;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
inline constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
inline constexpr LRESULT CB_ERR = -1;
inline constexpr LRESULT CB_ERRSPACE = -2;

// ---- Progress bars (class "msctls_progress32") ----
// A new bar runs from 0 to 100 in steps of 10. Every message that moves the position keeps it
// inside the range and answers the position before.
inline constexpr UINT PBM_SETRANGE = 0x0401; // lParam: low and high in its two words
inline constexpr UINT PBM_SETPOS = 0x0402;
inline constexpr UINT PBM_DELTAPOS = 0x0403;
inline constexpr UINT PBM_SETSTEP = 0x0404;
inline constexpr UINT PBM_STEPIT = 0x0405;
inline constexpr UINT PBM_SETRANGE32 = 0x0406; // wParam low, lParam high
inline constexpr UINT PBM_GETRANGE = 0x0407;   // wParam TRUE: the low end, else the high end
inline constexpr UINT PBM_GETPOS = 0x0408;

// ---- Scroll bars drawn by controls ----
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr WORD SB_LINEUP = 0;
inline constexpr WORD SB_LINEDOWN = 1;
inline constexpr WORD SB_PAGEUP = 2;
inline constexpr WORD SB_PAGEDOWN = 3;
inline constexpr WORD SB_THUMBPOSITION = 4;
inline constexpr WORD SB_TOP = 6;
inline constexpr WORD SB_BOTTOM = 7;
inline constexpr WORD SB_ENDSCROLL = 8;
inline constexpr WORD SB_LINELEFT = SB_LINEUP;
inline constexpr WORD SB_LINERIGHT = SB_LINEDOWN;
// The width of a vertical scroll bar, the height of a horizontal one.
inline constexpr int CONTROL_SCROLLBAR_WIDTH = 16;

// ---- The dialog manager ----
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr WORD DC_HASDEFID = 0x534B;

// WM_GETDLGCODE answers: what keys a control takes for itself.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// Handles a message meant for the dialog or one of its controls the way a dialog does: Tab and
// Shift+Tab move the focus through the tab stops (WS_TABSTOP) in tab order, the arrow keys
// within a group (WS_GROUP starts one), Return presses the focused push button or else the
// default one (DM_GETDEFID), Escape sends IDCANCEL; a control that asks for a key
// (WM_GETDLGCODE) gets it instead. Every other message is dispatched. FALSE for a message not
// meant for the dialog, which the caller then dispatches itself.
BOOL IsDialogMessageA(HWND dialog, LPMSG msg);
// The next (or, with previous TRUE, the preceding) visible, enabled tab stop after `control`,
// going round; `control` null starts at the first.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (or preceding) visible, enabled control of the group `control` belongs to.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// A modal dialog: the owner (made its top-level ancestor) is disabled, the dialog is shown and
// runs its own message loop, where messages sent to the thread are still served and the keys
// work as IsDialogMessageA says, until EndDialog; then the owner is enabled again, the dialog
// destroyed, and the result of EndDialog returned. -1 when the dialog cannot be made. A WM_QUIT
// that arrives meanwhile ends the dialog (returning 0) and is posted again for the caller's loop.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                        LPARAM initParam);
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                DLGPROC dialogProc, LPARAM initParam);
// Ends a modal dialog with that result once the message being handled returns; any thread may
// call it (also from the dialog's WM_INITDIALOG: the dialog then never shows). FALSE when the
// window does not exist.
BOOL EndDialog(HWND dialog, INT_PTR result);

// Dialog items by id. GetDlgItemInt reads an optional sign and decimal digits with blanks
// around them; `translated` (when given) tells whether that is all the text holds and the
// value fits: 0 otherwise.
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and unchecks the other buttons with ids from `first` to `last`.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);

// ---- Pop-up menus ----
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

// Shows the pop-up menu at x, y (screen coordinates) and tracks it until an item is chosen (a
// click on it, or the arrow keys and Return) or the menu is dismissed (Escape, a click outside
// it). With TPM_RETURNCMD the chosen item's id is returned (0 when none); otherwise WM_COMMAND
// with that id is posted to `owner` and the answer is nonzero when an item was chosen. Messages
// for other windows are dispatched meanwhile. Grayed and disabled items cannot be chosen.
// Without an owner window (null or destroyed) the call fails at once with
// ERROR_INVALID_WINDOW_HANDLE.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* ignored);

TESSAK_EXPORT_END
