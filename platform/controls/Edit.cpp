// EDIT: a single line that scrolls sideways with the caret (ES_AUTOHSCROLL) or stops at its
// width, or several lines with scroll bars (WS_VSCROLL, WS_HSCROLL). Typing replaces the
// selection at the caret; the arrow keys, Home and End move the caret (with Shift they extend
// the selection); a press of the mouse puts the caret there and a drag selects. A read-only
// control (ES_READONLY) shows a grey face and takes no typing, only messages. Every change
// by the user or by WM_SETTEXT and EM_REPLACESEL tells the parent EN_CHANGE.
#include <algorithm>
#include <cctype>
#include <optional>

#include "controls/ControlClasses.h"
#include "controls/ControlPaint.h"
#include "controls/ControlState.h"
#include "controls/ControlText.h"
#include "controls/EditText.h"
#include "controls/ScrollBars.h"
#include "windows/WindowText.h"

namespace tessak::platform {
namespace {

// Kept clear at the left and right of the text; the top has a single pixel of its own in TextArea.
constexpr int kMargin = 2;

// The width of the widest line, kept as text is added so that a paint need not measure every
// line; measured again after text is taken away or the font changes.
struct WidestLine {
    // Empty means unknown: the next WidestOf measures every line again.
    std::optional<int> width;
    // The font the width was measured in. A change of font is found by comparing this with the
    // current one, so no message has to announce it.
    HGDIOBJ font = nullptr;
};

struct EditState {
    EditText text;
    // Mutable because painting, which takes the state as const, may have to fill it in.
    mutable WidestLine widest;
    // In pixels, while `topLine` counts whole lines.
    int scrollX = 0;
    std::size_t topLine = 0;
    bool focused = false;
    // True while a drag begun in the text is under way; OnMouseMove extends the selection only
    // then.
    bool selecting = false;
    // Set by the user's edits; cleared by WM_SETTEXT, and set or cleared by EM_SETMODIFY.
    bool modified = false;
};

bool IsReadOnly(HWND edit) {
    return (StyleOf(edit) & ES_READONLY) != 0;
}

// ---- Layout ----

RECT TextArea(HWND edit) {
    RECT area = ScrollBars(StyleOf(edit), ClientOf(edit)).Inside();
    area.left += kMargin;
    // A control narrower than its margins gets an area of no width, not a negative one.
    area.right = std::max(area.left, area.right - kMargin);
    area.top += 1;
    return area;
}

std::size_t VisibleLines(HDC dc, HWND edit) {
    const int lineHeight = std::max(LineHeight(dc, edit), 1);
    // A line cut off at the bottom is not counted: 50 pixels at 13 a line give 3. At least 1 is
    // returned, so that paging moves and ShowCaret has a line to put the caret on.
    return static_cast<std::size_t>(std::max(HeightOf(TextArea(edit)) / lineHeight, 1));
}

// The x of a position in its line, from the line's start, unscrolled.
int XOf(HDC dc, HWND edit, const EditText& text, std::size_t position) {
    const std::size_t line = text.LineOf(position);
    const std::size_t column = position - text.LineStart(line);
    return TextWidth(dc, edit, text.Line(line).substr(0, column));
}

// The first column of `content` whose x (unscrolled) is `x` or more; its length when none is.
// The x of a column only grows along a line, so a line of any length costs a few measures.
std::size_t FirstColumnFrom(HDC dc, HWND edit, std::string_view content, long long x) {
    // The answer stays between `low` and `high`, and `high` starts at the length for the case that
    // no column reaches `x`. With "abc" at 7 pixels a character and x = 10, column 1 (7) is too
    // small, column 2 (14) is enough, and 2 is returned.
    std::size_t low = 0, high = content.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (TextWidth(dc, edit, content.substr(0, middle)) < x)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// The position in `line` whose x lies nearest to `x` (unscrolled); the first of equals.
std::size_t NearestInLine(HDC dc, HWND edit, const EditText& text, std::size_t line, int x) {
    const std::string_view content = text.Line(line);
    std::size_t best = FirstColumnFrom(dc, edit, content, x);
    // The candidates are the first column at or past `x` and the one before it. At 7 pixels a
    // character, x = 10 lies 4 from column 2 and 3 from column 1, so column 1 is taken; x = 11
    // gives column 2.
    if (best > 0) {
        // Negative when `x` lies past the end of the line, hence the absolute value below. The 0LL
        // widens the sum so that an extreme `x` cannot overflow it.
        const long long after = TextWidth(dc, edit, content.substr(0, best)) - 0LL - x;
        const int before = TextWidth(dc, edit, content.substr(0, best - 1));
        if (std::abs(after) < 0LL + x - before) return text.LineStart(line) + best;
        // Several columns can share one x where a character has no width; the search goes back to
        // the first of them.
        best = FirstColumnFrom(dc, edit, content, before);
    }
    return text.LineStart(line) + best;
}

HGDIOBJ FontOf(HWND edit) {
    return reinterpret_cast<HGDIOBJ>(SendMessageA(edit, WM_GETFONT, 0, 0));
}

// Measures every line only when the stored width is missing or belongs to another font; otherwise
// it costs one message to ask for the font.
int WidestOf(HDC dc, HWND edit, const EditState& state) {
    const HGDIOBJ font = FontOf(edit);
    if (!state.widest.width || state.widest.font != font) {
        int widest = 0;
        for (const std::string_view line : state.text.Lines())
            widest = std::max(widest, TextWidth(dc, edit, line));
        state.widest = WidestLine{widest, font};
    }
    return *state.widest.width;
}

// Text added only widens the lines it went into; text taken away may narrow any of them.
void Widen(HDC dc, HWND edit, const EditState& state, const TextChange& change) {
    // Nothing is known to bring up to date, and the next WidestOf measures the text as it then
    // stands.
    if (!state.widest.width) return;
    if (change.removed > 0) {
        state.widest.width.reset();
        return;
    }
    const EditText& text = state.text;
    // Inserted text may hold line breaks, so each line from the one it starts in to the one it
    // ends in is measured.
    for (std::size_t line = text.LineOf(change.start);
         line <= text.LineOf(change.start + change.inserted); ++line)
        state.widest.width = std::max(*state.widest.width, TextWidth(dc, edit, text.Line(line)));
}

ScrollRange VerticalRange(HDC dc, HWND edit, const EditState& state) {
    // Counted in lines, with the index of the last line as the maximum; the horizontal range is in
    // pixels.
    return ScrollRange{static_cast<int>(state.text.LineCount()) - 1,
                       static_cast<int>(VisibleLines(dc, edit)), static_cast<int>(state.topLine)};
}

ScrollRange HorizontalRange(HDC dc, HWND edit, const EditState& state) {
    return ScrollRange{WidestOf(dc, edit, state), WidthOf(TextArea(edit)), state.scrollX};
}

// Scrolls so that the caret's line and column are in view.
void ShowCaret(HDC dc, HWND edit, EditState& state) {
    const std::size_t line = state.text.LineOf(state.text.Caret());
    const std::size_t visible = VisibleLines(dc, edit);
    if (line < state.topLine) state.topLine = line;
    if (line >= state.topLine + visible) state.topLine = line - visible + 1;
    const int width = std::max(WidthOf(TextArea(edit)), 1);
    const int x = XOf(dc, edit, state.text, state.text.Caret());
    // Goes a quarter of the width further than needed, so that the next few characters do not each
    // scroll the text. With a width of 100, a caret at 150 under a scroll of 200 gives 125; a
    // caret at 100 under a scroll of 0 gives 26, which puts it 74 pixels in.
    if (x < state.scrollX) state.scrollX = std::max(0, x - width / 4);
    if (x >= state.scrollX + width) state.scrollX = x - width + 1 + width / 4;
}

// The window keeps the text too, for callers on other threads, which read the stored text.
void Store(HWND edit, const EditState& state) {
    // Calls the default procedure directly: a WM_SETTEXT sent to the control would come back to
    // SetText.
    DefWindowProcA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(state.text.Text().c_str()));
}

// The caret shown and the control drawn again after a move or a change.
void Changed(HWND edit, EditState& state) {
    const MeasuringContext dc(edit);
    ShowCaret(dc.Get(), edit, state);
    InvalidateRect(edit, nullptr, FALSE);
}

// A change of the text: the stored text and the widest line follow it, then the caret.
void Changed(HWND edit, EditState& state, const TextChange& change) {
    // Passes on just the stretch that changed. The view points into the control's own text, which
    // must not change during the call.
    ReplaceStoredText(edit, change.start, change.removed,
                      std::string_view(state.text.Text()).substr(change.start, change.inserted));
    {
        // The block gives this context back before the other Changed takes one of its own.
        const MeasuringContext dc(edit);
        Widen(dc.Get(), edit, state, change);
    }
    Changed(edit, state);
}

// ---- Painting ----

bool SelectionShown(HWND edit, const EditState& state) {
    // Without the focus the selection is still kept, just not drawn, unless the style asks for it.
    return state.focused || (StyleOf(edit) & ES_NOHIDESEL);
}

// One line at `top`: the text before, in and after the selection.
void PaintLine(HDC dc, HWND edit, const EditState& state, std::size_t line, int top) {
    const RECT area = TextArea(edit);
    const int height = LineHeight(dc, edit);
    const std::string_view content = state.text.Line(line);
    const std::size_t start = state.text.LineStart(line);
    auto [from, to] = SelectionShown(edit, state) ? state.text.Selection()
                                                  : std::pair<std::size_t, std::size_t>{0, 0};
    // Turns the selection into columns of this line. For a line of 5 characters starting at 10, a
    // selection of 12 to 30 becomes 2 to 5. A line outside the selection gets two equal columns,
    // and so does a hidden selection, so neither is highlighted.
    from = std::clamp(from, start, start + content.size()) - start;
    to = std::clamp(to, start, start + content.size()) - start;
    const int left = area.left - state.scrollX;
    const int fromX = left + TextWidth(dc, edit, content.substr(0, from));
    const int toX = left + TextWidth(dc, edit, content.substr(0, to));
    const COLORREF ink = GetSysColor(IsWindowEnabled(edit) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    // The whole line is drawn in the ordinary ink first; the selected part is then filled over and
    // drawn again, starting at its measured x.
    DrawControlText(dc, edit, content, RECT{left, top, area.right, top + height}, kTextSingleLine,
                    ink);
    if (to > from) {
        FillSystem(dc, RECT{fromX, top, toX, top + height}, COLOR_HIGHLIGHT);
        DrawControlText(dc, edit, content.substr(from, to - from),
                        RECT{fromX, top, area.right, top + height}, kTextSingleLine,
                        GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
}

void PaintCaret(HDC dc, HWND edit, const EditState& state) {
    const std::size_t line = state.text.LineOf(state.text.Caret());
    // The caret is a one-pixel bar drawn with the rest of the control, so it moves or vanishes
    // only when the control is repainted. It may have been scrolled out of view, above or below,
    // and is then left out.
    if (!state.focused || line < state.topLine) return;
    const RECT area = TextArea(edit);
    const int height = LineHeight(dc, edit);
    const int top = area.top + static_cast<int>(line - state.topLine) * height;
    const int x = area.left - state.scrollX + XOf(dc, edit, state.text, state.text.Caret());
    if (x >= area.left - 1 && x <= area.right && top < area.bottom)
        FillSystem(dc, RECT{x, top, x + 1, top + height}, COLOR_WINDOWTEXT);
}

void Paint(HWND edit, const EditState& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(edit, &paint);
    if (!dc) return;
    const ScrollBars bars(StyleOf(edit), ClientOf(edit));
    const int face = IsReadOnly(edit) || !IsWindowEnabled(edit) ? COLOR_BTNFACE : COLOR_WINDOW;
    const RECT area = TextArea(edit);
    const int height = std::max(LineHeight(dc, edit), 1);
    // The text is drawn over what is there, so the old contents must be filled over first.
    FillSystem(dc, bars.Inside(), face);
    // Goes on while a line's top is inside the area, so a last line that is only partly visible is
    // drawn too.
    for (std::size_t line = state.topLine;
         line < state.text.LineCount() &&
         area.top + static_cast<int>(line - state.topLine) * height < area.bottom;
         ++line)
        PaintLine(dc, edit, state, line,
                  area.top + static_cast<int>(line - state.topLine) * height);
    // Text scrolled past the left edge stays out of the margin.
    const RECT inside = bars.Inside();
    FillSystem(dc, RECT{inside.left, inside.top, area.left, inside.bottom}, face);
    // A highlight can run past the right edge in the same way.
    FillSystem(dc, RECT{area.right, inside.top, inside.right, inside.bottom}, face);
    // After the margins are filled, because the caret may stand on their pixels: one to the left
    // of the area, or at its right edge.
    PaintCaret(dc, edit, state);
    // Last, so that the bars cover what a partly visible bottom line left below the area.
    bars.Paint(dc, VerticalRange(dc, edit, state), HorizontalRange(dc, edit, state));
    EndPaint(edit, &paint);
}

// ---- Editing ----

// A single line without ES_AUTOHSCROLL takes no more than it can show.
bool MustFit(HWND edit, const EditText& text) {
    return !text.MultiLine() && !(StyleOf(edit) & ES_AUTOHSCROLL);
}

bool Fits(HWND edit, const EditText& text) {
    const MeasuringContext dc(edit);
    return TextWidth(dc.Get(), edit, text.Text()) <= WidthOf(TextArea(edit));
}

// The user's edit, kept when it fits; the parent hears EN_CHANGE. Only a text no wider than
// the control is copied, to go back to.
template <class Edit>
void UserEdit(HWND edit, EditState& state, Edit change) {
    if (IsReadOnly(edit)) return;
    std::optional<EditText> before;
    if (MustFit(edit, state.text)) before = state.text;
    const std::optional<TextChange> changed = change(state.text);
    if (!changed) return;
    // The edit is tried first and measured afterwards. Going back to the copy restores the caret
    // and selection as well, since they belong to EditText, and no EN_CHANGE is sent.
    if (before && !Fits(edit, state.text)) {
        state.text = std::move(*before);
        return;
    }
    // Set before the parent is notified, so that EM_GETMODIFY already answers true inside its
    // EN_CHANGE handler.
    state.modified = true;
    Changed(edit, state, *changed);
    Notify(edit, EN_CHANGE);
}

bool Admits(HWND edit, unsigned char c) {
    // Control characters are refused, so the characters that Ctrl with a letter produces are not
    // inserted.
    return c >= 0x20 && c != 0x7F && (!(StyleOf(edit) & ES_NUMBER) || std::isdigit(c));
}

void OnChar(HWND edit, EditState& state, WPARAM wParam) {
    // Unsigned, because characters from 0x80 up would otherwise be negative: they would fail the
    // test against 0x20, and std::isdigit does not accept them.
    const auto c = static_cast<unsigned char>(wParam);
    if (c == '\b') return UserEdit(edit, state, [](EditText& t) { return t.DeleteBackward(); });
    // A line break is stored as two characters. In a single line '\r' falls through to Admits,
    // which refuses it.
    if (c == '\r' && state.text.MultiLine())
        return UserEdit(edit, state, [](EditText& t) { return t.ReplaceSelection("\r\n"); });
    if (!Admits(edit, c)) return;
    const char typed[2] = {static_cast<char>(c), '\0'};
    UserEdit(edit, state, [&typed](EditText& t) { return t.ReplaceSelection(typed); });
}

// Shift held stretches the selection to where the caret goes.
CaretMove MoveWithShift() {
    // GetKeyState sets the high bit while a key is down, which makes the result negative.
    return GetKeyState(VK_SHIFT) < 0 ? CaretMove::Extend : CaretMove::Collapse;
}

// The position a key moves the caret to.
std::size_t KeyTarget(HWND edit, const EditState& state, WPARAM key) {
    const EditText& text = state.text;
    const std::size_t caret = text.Caret();
    const std::size_t line = text.LineOf(caret);
    switch (key) {
    case VK_LEFT:
        // Without Shift, an arrow key first drops the selection at the end it points to: from a
        // selection of 3 to 7, Left goes to 3 and Right to 7.
        return text.HasSelection() && GetKeyState(VK_SHIFT) >= 0 ? text.Selection().first
                                                                 : text.Before(caret);
    case VK_RIGHT:
        return text.HasSelection() && GetKeyState(VK_SHIFT) >= 0 ? text.Selection().second
                                                                 : text.After(caret);
    case VK_HOME:
        return text.LineStart(line);
    case VK_END:
        return text.LineStart(line) + text.Line(line).size();
    default:
        break;
    }
    // What remains is Up, Down and the page keys, which differ only in direction and in the number
    // of lines.
    const MeasuringContext dc(edit);
    const std::size_t lines = key == VK_UP || key == VK_DOWN ? 1 : VisibleLines(dc.Get(), edit);
    const bool up = key == VK_UP || key == VK_PRIOR;
    const std::size_t target =
        up ? (line > lines ? line - lines : 0) : std::min(line + lines, text.LineCount() - 1);
    // The caret keeps its x in pixels, not its column, which matters where characters differ in
    // width. The x is taken from the present caret, so after a short line the next move starts
    // from that line's end.
    return NearestInLine(dc.Get(), edit, text, target, XOf(dc.Get(), edit, text, caret));
}

void OnKeyDown(HWND edit, EditState& state, WPARAM key) {
    switch (key) {
    case VK_DELETE:
        return UserEdit(edit, state, [](EditText& t) { return t.DeleteForward(); });
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
        // Moving the caret does not go through UserEdit, so it works in a read-only control too.
        state.text.MoveTo(KeyTarget(edit, state, key), MoveWithShift());
        return Changed(edit, state);
    default:
        return;
    }
}

// ---- Mouse and scroll bars ----

std::size_t PositionAt(HWND edit, const EditState& state, LPARAM lParam) {
    const MeasuringContext dc(edit);
    const RECT area = TextArea(edit);
    const int height = std::max(LineHeight(dc.Get(), edit), 1);
    // The mouse is captured during a drag, so y can be negative; that counts as the first visible
    // row. A row below the text counts as the last line.
    const int row = std::max(GET_Y_LPARAM(lParam) - static_cast<int>(area.top), 0) / height;
    const std::size_t line =
        std::min(state.topLine + static_cast<std::size_t>(row), state.text.LineCount() - 1);
    return NearestInLine(dc.Get(), edit, state.text, line,
                         GET_X_LPARAM(lParam) - area.left + state.scrollX);
}

// Moves the view and leaves the caret where it is, perhaps out of sight. The next caret move or
// edit brings it back through ShowCaret.
void Scroll(HWND edit, EditState& state, int bar, WORD action, int thumb) {
    const MeasuringContext dc(edit);
    if (bar == SB_VERT)
        state.topLine = static_cast<std::size_t>(
            ScrolledPosition(VerticalRange(dc.Get(), edit, state), action, thumb));
    else
        state.scrollX = ScrolledPosition(HorizontalRange(dc.Get(), edit, state), action, thumb);
    InvalidateRect(edit, nullptr, FALSE);
}

void OnMouseDown(HWND edit, EditState& state, LPARAM lParam) {
    // The parent hears EN_SETFOCUS from this before the caret moves.
    if (GetFocus() != edit) SetFocus(edit);
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const MeasuringContext dc(edit);
    const auto hit = ScrollBars(StyleOf(edit), ClientOf(edit))
                         .HitTest(point, VerticalRange(dc.Get(), edit, state),
                                  HorizontalRange(dc.Get(), edit, state));
    // A press on a scroll bar only scrolls: it neither moves the caret nor starts a drag.
    if (hit) return Scroll(edit, state, hit->bar, hit->action, 0);
    state.text.MoveTo(PositionAt(edit, state, lParam), MoveWithShift());
    state.selecting = true;
    // With the capture, moves and the release reach the control even when the mouse has left it,
    // so a drag can go on past its edges.
    SetCapture(edit);
    Changed(edit, state);
}

void OnMouseMove(HWND edit, EditState& state, LPARAM lParam) {
    if (!state.selecting) return;
    state.text.MoveTo(PositionAt(edit, state, lParam), CaretMove::Extend);
    // ShowCaret runs at each move, so dragging beyond the last visible line or column scrolls the
    // text along.
    Changed(edit, state);
}

void OnMouseUp(EditState& state) {
    if (!state.selecting) return;
    // Only a drag begun here holds the capture, so a release without one leaves it alone.
    // ReleaseCapture sends WM_CAPTURECHANGED, which finds the flag already cleared.
    state.selecting = false;
    ReleaseCapture();
}

// ---- Messages ----

void OnCreate(HWND edit, EditState& state, LPARAM lParam) {
    // Single or multiple lines is settled when the EditText is made, so it is made anew here,
    // before the first text goes in.
    state.text = EditText((StyleOf(edit) & ES_MULTILINE) ? EditLines::Multiple : EditLines::Single);
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    // A window name can be a resource number in place of a pointer, and must not then be read as a
    // string.
    if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName))
        state.text.SetText(create->lpszName);
    InvalidateRect(edit, nullptr, FALSE);
}

LRESULT SetText(HWND edit, EditState& state, LPARAM lParam) {
    state.text.SetText(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
    // All of the text is new, so neither the measured width nor the scroll position applies any
    // longer.
    state.widest = WidestLine{};
    state.scrollX = 0;
    state.topLine = 0;
    state.modified = false;
    // Stored before the parent hears of the change, so that a reader of the window's text from
    // then on gets the new one.
    Store(edit, state);
    InvalidateRect(edit, nullptr, FALSE);
    Notify(edit, EN_CHANGE);
    return TRUE;
}

LRESULT GetText(const EditState& state, WPARAM size, LPARAM buffer) {
    auto* into = reinterpret_cast<LPSTR>(buffer);
    if (!into || size == 0) return 0;
    // `size` counts the terminator: with 5 and a text of "abcdefg", "abcd" is copied and 4
    // returned.
    const std::size_t copied = std::min<std::size_t>(state.text.Text().size(), size - 1);
    state.text.Text().copy(into, copied);
    into[copied] = '\0';
    return static_cast<LRESULT>(copied);
}

LRESULT GetSelection(const EditState& state, WPARAM wParam, LPARAM lParam) {
    const auto [start, end] = state.text.Selection();
    if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
    if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
    // The packed result has 16 bits for each end, so positions beyond 65535 are given as 65535;
    // the two pointers receive them in 32 bits.
    return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<std::size_t>(start, 0xFFFF)),
                                         static_cast<WORD>(std::min<std::size_t>(end, 0xFFFF))));
}

// A start of -1 takes the selection away; an end below 0 means the end of the text.
LRESULT SetSelection(HWND edit, EditState& state, WPARAM wParam, LPARAM lParam) {
    // Made signed before it is widened, so that -1 is recognised whatever the size of a WPARAM. A
    // start of 0 with an end of -1 selects the whole text.
    const auto start = static_cast<long long>(static_cast<INT_PTR>(wParam));
    const auto end = static_cast<long long>(lParam);
    const std::size_t size = state.text.Text().size();
    if (start == -1) {
        state.text.MoveTo(state.text.Caret(), CaretMove::Collapse);
    } else {
        const std::size_t to = end < 0 ? size : static_cast<std::size_t>(end);
        state.text.Select(start < 0 ? size : static_cast<std::size_t>(start), to);
    }
    Changed(edit, state);
    return 0;
}

LRESULT ReplaceSelection(HWND edit, EditState& state, LPARAM lParam) {
    // Goes round UserEdit, so the program can change a read-only control and the text is not
    // tested against the width.
    if (const auto change =
            state.text.ReplaceSelection(lParam ? reinterpret_cast<LPCSTR>(lParam) : "")) {
        Changed(edit, state, *change);
        Notify(edit, EN_CHANGE);
    }
    return 0;
}

LRESULT SetReadOnly(HWND edit, WPARAM readOnly) {
    const DWORD style = StyleOf(edit);
    // The style bit is the only record of this state; IsReadOnly reads it afresh each time.
    SetWindowLongA(edit, GWL_STYLE,
                   static_cast<LONG>(readOnly ? style | ES_READONLY : style & ~ES_READONLY));
    InvalidateRect(edit, nullptr, FALSE);
    return TRUE;
}

// A negative line number, as a caller's -1, stands for the line with the caret.
std::size_t LineOrCaretLine(const EditState& state, WPARAM line) {
    return static_cast<INT_PTR>(line) < 0 ? state.text.LineOf(state.text.Caret())
                                          : static_cast<std::size_t>(line);
}

LRESULT LineMessage(const EditState& state, UINT message, WPARAM wParam) {
    const EditText& text = state.text;
    switch (message) {
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(text.LineCount());
    case EM_LINEINDEX: {
        const std::size_t line = LineOrCaretLine(state, wParam);
        // A line beyond the last has no start, and -1 says so.
        return line < text.LineCount() ? static_cast<LRESULT>(text.LineStart(line)) : -1;
    }
    case EM_LINELENGTH:
        // The parameter is a character position, not a line number: the answer is the length of
        // the line that holds it.
        return static_cast<LRESULT>(
            text.Line(text.LineOf(static_cast<INT_PTR>(wParam) < 0 ? text.Caret() : wParam))
                .size());
    case EM_LINEFROMCHAR:
        return static_cast<LRESULT>(
            text.LineOf(static_cast<INT_PTR>(wParam) < 0 ? text.Caret() : wParam));
    default:
        return static_cast<LRESULT>(state.topLine); // EM_GETFIRSTVISIBLELINE
    }
}

LRESULT LineScroll(HWND edit, EditState& state, WPARAM characters, LPARAM lines) {
    const MeasuringContext dc(edit);
    const ScrollRange vertical = VerticalRange(dc.Get(), edit, state);
    // Counts as large as an int holds, so the sums are taken wider and stop at the text's ends.
    state.topLine = static_cast<std::size_t>(std::clamp<long long>(
        0LL + vertical.position + static_cast<int>(lines), 0, vertical.LastPosition()));
    // A column is taken as the width of "0" in the control's font, and as at least one pixel.
    const long long columnWidth = std::max(TextWidth(dc.Get(), edit, "0"), 1);
    const long long columns = static_cast<int>(static_cast<INT_PTR>(characters));
    // The upper bound is the present scroll when that is beyond the widest line, as it can be
    // after text was deleted. A message that scrolls only vertically thus leaves the sideways
    // position alone.
    state.scrollX = static_cast<int>(
        std::clamp<long long>(state.scrollX + columns * columnWidth, 0,
                              std::max(WidestOf(dc.Get(), edit, state), state.scrollX)));
    InvalidateRect(edit, nullptr, FALSE);
    return TRUE;
}

LRESULT DialogCode(HWND edit, LPARAM lParam) {
    const LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    const bool wantsReturn = (StyleOf(edit) & ES_MULTILINE) && (StyleOf(edit) & ES_WANTRETURN);
    // Claims only the Return key, in either of the messages it arrives as; keys such as Tab and
    // Escape stay with the dialog. Without a message to judge by, the plain code is returned.
    if (msg && wantsReturn && msg->wParam == (msg->message == WM_CHAR ? '\r' : VK_RETURN))
        return code | DLGC_WANTALLKEYS;
    return code;
}

LRESULT OnEditMessage(HWND edit, EditState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case EM_GETSEL:
        return GetSelection(state, wParam, lParam);
    case EM_SETSEL:
        return SetSelection(edit, state, wParam, lParam);
    case EM_REPLACESEL:
        return ReplaceSelection(edit, state, lParam);
    case EM_SETREADONLY:
        return SetReadOnly(edit, wParam);
    case EM_LIMITTEXT:
        // A limit of zero asks for the largest one.
        state.text.SetLimit(wParam ? wParam : 0x7FFFFFFE);
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(state.text.Limit());
    case EM_GETMODIFY:
        return state.modified;
    case EM_SETMODIFY:
        state.modified = wParam != 0;
        return 0;
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_LINEFROMCHAR:
    case EM_GETFIRSTVISIBLELINE:
        return LineMessage(state, message, wParam);
    case EM_LINESCROLL:
        return LineScroll(edit, state, wParam, lParam);
    case EM_SCROLL:
        Scroll(edit, state, SB_VERT, LOWORD(wParam), 0);
        return TRUE;
    case EM_SCROLLCARET:
        // No text has changed; this just brings the caret into view and repaints.
        Changed(edit, state);
        return TRUE;
    default:
        return DefWindowProcA(edit, message, wParam, lParam);
    }
}

void Focus(HWND edit, EditState& state, bool focused) {
    state.focused = focused;
    // The caret, and usually the highlight of the selection, show only with the focus, so both
    // changes of focus need a repaint.
    InvalidateRect(edit, nullptr, FALSE);
    Notify(edit, focused ? EN_SETFOCUS : EN_KILLFOCUS);
}

LRESULT OnMessage(HWND edit, EditState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        OnCreate(edit, state, lParam);
        return 0;
    case WM_PAINT:
        Paint(edit, state);
        return 0;
    case WM_SETTEXT:
        return SetText(edit, state, lParam);
    case WM_GETTEXT:
        return GetText(state, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(state.text.Text().size());
    case WM_CHAR:
        OnChar(edit, state, wParam);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(edit, state, wParam);
        return 0;
    case WM_LBUTTONDOWN:
        OnMouseDown(edit, state, lParam);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(edit, state, lParam);
        return 0;
    case WM_LBUTTONUP:
        OnMouseUp(state);
        return 0;
    case WM_CAPTURECHANGED:
        // When another window takes the capture the drag is over, and the button's release then
        // does nothing here.
        state.selecting = false;
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Focus(edit, state, message == WM_SETFOCUS);
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
        // The thumb's position comes in the high word as a signed 16-bit number.
        Scroll(edit, state, message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam),
               static_cast<SHORT>(HIWORD(wParam)));
        return 0;
    case WM_ENABLE:
    case WM_SIZE:
        // The layout is worked out from the client area at each use, so a new size needs no more
        // than a repaint.
        InvalidateRect(edit, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        return DialogCode(edit, lParam);
    default:
        return OnEditMessage(edit, state, message, wParam, lParam);
    }
}

} // namespace

WNDPROC EditProcedure() {
    return ControlProcedure<EditState, OnMessage>;
}

} // namespace tessak::platform
