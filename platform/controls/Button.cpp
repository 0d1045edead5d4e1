// BUTTON: push buttons (the default one with a heavier frame), check boxes, radio buttons and
// group boxes. A press with the mouse or the space bar pushes the button in; releasing it over
// the button clicks it: an automatic check box or radio button changes its check, and the
// parent hears BN_CLICKED.
#include <algorithm>
#include <string>

#include "controls/ControlClasses.h"
#include "controls/ControlPaint.h"
#include "controls/ControlState.h"
#include "controls/ControlText.h"

namespace tessak::platform {
namespace {

struct ButtonState {
    // One of BST_UNCHECKED, BST_CHECKED and BST_INDETERMINATE, which are 0, 1 and 2; Click and
    // StateBits count on those numbers.
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;   // drawn pushed in
    bool tracking = false; // the mouse button went down on it and has not come up
    bool focused = false;
};

enum class Kind { Push, Default, Check, Radio, Group };

DWORD TypeOf(HWND button) {
    return StyleOf(button) & BS_TYPEMASK;
}

// The style is read anew each time, because BM_SETSTYLE can change the type of a live button.
// Automatic and plain variants look the same and share a kind; Click tells them apart by TypeOf.
// Types not listed are treated as push buttons.
Kind KindOf(HWND button) {
    switch (TypeOf(button)) {
    case BS_DEFPUSHBUTTON:
        return Kind::Default;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return Kind::Check;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return Kind::Radio;
    case BS_GROUPBOX:
        return Kind::Group;
    default:
        return Kind::Push;
    }
}

COLORREF TextColour(HWND button) {
    return GetSysColor(IsWindowEnabled(button) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
}

// ---- Painting ----

void PaintPush(HWND button, const ButtonState& state, HDC dc, RECT r) {
    FillSystem(dc, r, COLOR_BTNFACE);
    if (KindOf(button) == Kind::Default) {
        Outline(dc, r, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
        r = Inset(r, 1);
    }
    const RECT face = state.pushed ? PushedEdge(dc, r) : RaisedEdge(dc, r);
    RECT label = face;
    if (state.pushed) OffsetRect(&label, 1, 1);
    DrawControlText(dc, button, WindowTextOf(button), label,
                    kTextCentre | kTextVCentre | kTextSingleLine, TextColour(button));
    if (state.focused) FocusRectangle(dc, Inset(face, 1));
}

constexpr int kMarkSize = 13;

const char* const kCheckMark[] = {
    "......x", ".....xx", "x...xxx", "xx.xxx.", "xxxxx..", ".xxx...", "..x....",
};
const char* const kRadioRing[] = {
    "....ssss....", "..ssddddss..", ".sdd....ddh.", ".sd......lh.", "sd........lh", "sd........lh",
    "sd........lh", "sd........lh", ".sd......lh.", ".sll....llh.", "..hhllllhh..", "....hhhh....",
};
const char* const kRadioDot[] = {".xx.", "xxxx", "xxxx", ".xx."};

// The ring's shades: s shadow, d dark, l face, h highlight; its inside is the window colour.
void DrawRadioRing(HDC dc, int left, int top, COLORREF inside) {
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const char c = kRadioRing[y][x];
            const COLORREF colour = c == 's'   ? GetSysColor(COLOR_BTNSHADOW)
                                    : c == 'd' ? GetSysColor(COLOR_WINDOWFRAME)
                                    : c == 'l' ? GetSysColor(COLOR_BTNFACE)
                                    : c == 'h' ? GetSysColor(COLOR_BTNHIGHLIGHT)
                                               : inside;
            // A dot in the picture stands both for the inside and for the corners outside the
            // ring. The inside ones lie at 2 to 9 in both directions, so the dot at x 4, y 2 is
            // filled, while the one at x 0, y 2 keeps the background.
            const bool inner = c == '.' && x > 1 && x < 10 && y > 1 && y < 10;
            if (c != '.' || inner) SetPixelV(dc, left + x, top + y, colour);
        }
}

// The box or ring at the left, the text after it, the focus round the text.
void PaintMarked(HWND button, const ButtonState& state, HDC dc, const RECT& r) {
    FillSystem(dc, r, COLOR_BTNFACE);
    const int top = r.top + (HeightOf(r) - kMarkSize) / 2;
    const COLORREF well = GetSysColor(state.pushed ? COLOR_BTNFACE : COLOR_WINDOW);
    if (KindOf(button) == Kind::Radio) {
        DrawRadioRing(dc, r.left, top, well);
        // The ring is 12 pixels across and the dot 4, so an offset of 4 centres it.
        if (state.check) DrawPicture(dc, r.left + 4, top + 4, kRadioDot, 4, TextColour(button));
    } else {
        const RECT inside = SunkenEdge(dc, RECT{r.left, top, r.left + kMarkSize, top + kMarkSize});
        // The indeterminate state shows the check mark too, but on a well in the face colour; the
        // well also takes that colour while the button is held.
        FillSolid(dc, inside, state.check == BST_INDETERMINATE ? GetSysColor(COLOR_BTNFACE) : well);
        if (state.check)
            DrawPicture(dc, inside.left + 1, inside.top + 1, kCheckMark, 7, TextColour(button));
    }
    const std::string text = WindowTextOf(button);
    RECT label{r.left + kMarkSize + 4, r.top, r.right, r.bottom};
    DrawControlText(dc, button, text, label, kTextLeft | kTextVCentre | kTextSingleLine,
                    TextColour(button));
    if (!state.focused || text.empty()) return;
    const int height = LineHeight(dc, button);
    const int textTop = r.top + (HeightOf(r) - height) / 2;
    FocusRectangle(dc, RECT{label.left - 1, textTop - 1,
                            label.left + TextWidth(dc, button, text) + 1, textTop + height + 1});
}

// The etched frame runs through the middle of the text line; the text interrupts it.
void PaintGroup(HWND button, HDC dc, const RECT& r) {
    FillSystem(dc, r, COLOR_BTNFACE);
    const std::string text = WindowTextOf(button);
    const int height = LineHeight(dc, button);
    EtchedFrame(dc, RECT{r.left, r.top + height / 2, r.right, r.bottom});
    if (text.empty()) return;
    // Four pixels wider than the text, which centring splits into a gap of 2 on each side.
    const RECT label{r.left + 8, r.top, r.left + 8 + TextWidth(dc, button, text) + 4,
                     r.top + height};
    FillSystem(dc, label, COLOR_BTNFACE);
    DrawControlText(dc, button, text, label, kTextCentre | kTextSingleLine, TextColour(button));
}

void Paint(HWND button, const ButtonState& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(button, &paint);
    if (!dc) return;
    const RECT client = ClientOf(button);
    switch (KindOf(button)) {
    case Kind::Push:
    case Kind::Default:
        PaintPush(button, state, dc, client);
        break;
    case Kind::Check:
    case Kind::Radio:
        PaintMarked(button, state, dc, client);
        break;
    case Kind::Group:
        PaintGroup(button, dc, client);
        break;
    }
    EndPaint(button, &paint);
}

// ---- Input ----

// An automatic radio button chosen unchecks the other automatic ones of its group.
void ChooseRadio(HWND button, ButtonState& state) {
    // This button's own check is set directly and the others' by BM_SETCHECK, which sends the
    // parent no BN_CLICKED, so one click gives one notification. The walk goes round the group and
    // ends on coming back to this button or finding none.
    state.check = BST_CHECKED;
    HWND parent = GetParent(button);
    for (HWND other = GetNextDlgGroupItem(parent, button, FALSE); other && other != button;
         other = GetNextDlgGroupItem(parent, other, FALSE))
        if ((StyleOf(other) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
}

void Click(HWND button, ButtonState& state) {
    switch (TypeOf(button)) {
    case BS_AUTOCHECKBOX:
        state.check = state.check ? BST_UNCHECKED : BST_CHECKED;
        break;
    case BS_AUTO3STATE:
        // Steps from unchecked to checked to indeterminate and back: 0, 1, 2, 0.
        state.check = (state.check + 1) % 3;
        break;
    case BS_AUTORADIOBUTTON:
        ChooseRadio(button, state);
        break;
    default:
        break;
    }
    InvalidateRect(button, nullptr, FALSE);
    // The parent is told last, so it reads the new check if it asks with BM_GETCHECK. Its handler
    // may also destroy the button, so the state should not be used after this call.
    Notify(button, BN_CLICKED);
}

// How a push button's face shows: raised, or pushed in while held.
enum class Face { Raised, Pushed };

Face FaceOf(bool pushed) {
    return pushed ? Face::Pushed : Face::Raised;
}

void Show(HWND button, ButtonState& state, Face face) {
    const bool pushed = face == Face::Pushed;
    if (state.pushed == pushed) return;
    state.pushed = pushed;
    InvalidateRect(button, nullptr, FALSE);
}

void MouseDown(HWND button, ButtonState& state) {
    if (GetFocus() != button) SetFocus(button);
    // With the capture, moves and the release reach this button even when the pointer has left it,
    // so MouseUp also hears of a release outside.
    SetCapture(button);
    state.tracking = true;
    Show(button, state, Face::Pushed);
}

void MouseMove(HWND button, ButtonState& state, LPARAM lParam) {
    if (!state.tracking) return;
    const RECT client = ClientOf(button);
    // Outside the client area the coordinates can be negative, hence the signed macros. Dragging
    // off raises the button and dragging back pushes it in again; MouseUp clicks only if it is
    // pushed at that moment.
    Show(button, state,
         FaceOf(PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})));
}

void MouseUp(HWND button, ButtonState& state) {
    if (!state.tracking) return;
    // ReleaseCapture sends WM_CAPTURECHANGED back to this button, so tracking is ended before it.
    // The pushed state has to be saved before Show, which clears it.
    state.tracking = false;
    const bool clicked = state.pushed;
    Show(button, state, Face::Raised);
    ReleaseCapture();
    if (clicked) Click(button, state);
}

void Focus(HWND button, ButtonState& state, bool focused) {
    state.focused = focused;
    // The release of a held space bar goes to whichever window has the focus by then, so without
    // this the button would stay pushed in.
    if (!focused) state.pushed = false;
    InvalidateRect(button, nullptr, FALSE);
}

// The dialog manager uses these codes to move the default frame among push buttons and to treat
// radio buttons as a group; a group box answers as static because it takes no input.
LRESULT DialogCode(HWND button) {
    switch (KindOf(button)) {
    case Kind::Default:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case Kind::Push:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case Kind::Radio:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case Kind::Group:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

LRESULT SetCheck(HWND button, ButtonState& state, WPARAM check) {
    const Kind kind = KindOf(button);
    if (kind != Kind::Check && kind != Kind::Radio) return 0;
    // Values above 2 count as indeterminate, so 5 becomes 2. The parent gets no BN_CLICKED for a
    // check set this way.
    state.check = std::min<WPARAM>(check, BST_INDETERMINATE);
    InvalidateRect(button, nullptr, FALSE);
    return 0;
}

LRESULT SetStyle(HWND button, WPARAM style, LPARAM redraw) {
    // The low word holds the button's own style bits and the high word the window's. A visible
    // child with style 0x50000000 that is given style 1 becomes 0x50000001: a default push button,
    // still visible and still a child.
    const DWORD kept = StyleOf(button) & ~0xFFFFu;
    SetWindowLongA(button, GWL_STYLE, static_cast<LONG>(kept | (style & 0xFFFF)));
    if (redraw) InvalidateRect(button, nullptr, FALSE);
    return 0;
}

LRESULT StateBits(const ButtonState& state) {
    // The check fills the two lowest bits, and BST_PUSHED (4) and BST_FOCUS (8) lie above them, so
    // a checked button with the focus gives 9.
    return static_cast<LRESULT>(state.check) | (state.pushed ? BST_PUSHED : 0) |
           (state.focused ? BST_FOCUS : 0);
}

LRESULT OnButtonMessage(HWND button, ButtonState& state, UINT message, WPARAM wParam,
                        LPARAM lParam) {
    switch (message) {
    case BM_GETCHECK:
        return static_cast<LRESULT>(state.check);
    case BM_SETCHECK:
        return SetCheck(button, state, wParam);
    case BM_GETSTATE:
        return StateBits(state);
    case BM_SETSTATE:
        Show(button, state, FaceOf(wParam != 0));
        return 0;
    case BM_SETSTYLE:
        return SetStyle(button, wParam, lParam);
    case BM_CLICK:
        Click(button, state);
        return 0;
    default:
        return DefWindowProcA(button, message, wParam, lParam);
    }
}

bool IsGroup(HWND button) {
    return KindOf(button) == Kind::Group;
}

LRESULT OnMessage(HWND button, ButtonState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
    case WM_ENABLE:
        InvalidateRect(button, nullptr, FALSE);
        return 0;
    case WM_PAINT:
        Paint(button, state);
        return 0;
    case WM_SETTEXT: {
        const LRESULT stored = DefWindowProcA(button, message, wParam, lParam);
        InvalidateRect(button, nullptr, FALSE);
        return stored;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Focus(button, state, message == WM_SETFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
        if (!IsGroup(button)) MouseDown(button, state);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(button, state, lParam);
        return 0;
    case WM_LBUTTONUP:
        MouseUp(button, state);
        return 0;
    case WM_CAPTURECHANGED:
        // lParam is the window gaining the capture. If another one takes it in mid-press, the
        // press is dropped: the button rises and the later release does not click.
        if (reinterpret_cast<HWND>(lParam) != button) state.tracking = false;
        Show(button, state, FaceOf(state.tracking && state.pushed));
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && !IsGroup(button)) Show(button, state, Face::Pushed);
        return 0;
    case WM_KEYUP:
        // Requiring the pushed state means that a space bar pressed in another window and released
        // here does not click.
        if (wParam == VK_SPACE && state.pushed) {
            Show(button, state, Face::Raised);
            Click(button, state);
        }
        return 0;
    case WM_CHAR:
        return 0;
    case WM_GETDLGCODE:
        return DialogCode(button);
    default:
        return OnButtonMessage(button, state, message, wParam, lParam);
    }
}

} // namespace

WNDPROC ButtonProcedure() {
    return ControlProcedure<ButtonState, OnMessage>;
}

} // namespace tessak::platform
