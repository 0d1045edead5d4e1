/*
 * Builds a dialog template in memory, runs it modally and returns the format, size and rate
 * selected on OK. The three lists form a cascade: filling the formats fills the sizes, which fills
 * the rates, and a new selection refills the lists below it. Each entry carries its value as item
 * data, from which the choice is put together. A DialogState on the caller's stack, reached
 * through DWLP_USER, takes the starting choice in and the result out.
 */
#include "capture/VideoFormatDialog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <functional>
#include <mutex>

#include "tessak/platform/camera_dialog.h"
#include "tessak/platform/controls.h"

namespace tessak::platform {
namespace {

constexpr int kFormatList = VIDEO_FORMAT_PIXEL_FORMATS;
constexpr int kSizeList = VIDEO_FORMAT_FRAME_SIZES;
constexpr int kRateList = VIDEO_FORMAT_FRAME_RATES;
constexpr UINT kRunScript = WM_APP + 0x3A1;

// The mutex guards `play`, which may be set on one thread while a dialog starts on another.
struct Script {
    std::mutex mutex;
    std::function<void(HWND)> play;
};

Script& TheScript() {
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static auto* script = new Script;
    return *script;
}

// The script plays once the dialog runs its loop, as a user would come to it.
void RunFormatDialogScript(HWND dialog) {
    std::function<void(HWND)> play;
    {
        std::lock_guard lock(TheScript().mutex);
        // Copied under the lock but called after it is released: the script may then set another
        // script without deadlocking, and a replacement cannot destroy the function while it runs.
        play = TheScript().play;
    }
    if (play) play(dialog);
}

// A dialog template in memory, written as its binary form is laid out: WORDs, DWORDs as two
// WORDs, texts as UTF-16 with their NUL, each item on a DWORD boundary.
class TemplateWriter {
public:
    void Dialog(DWORD style, WORD items, short cx, short cy, const char* caption) {
        Dword(style);
        Dword(0);
        words_.push_back(items);
        Shorts({0, 0, cx, cy});
        words_.push_back(0); // no menu
        words_.push_back(0); // the dialog class
        Text(caption);
        // The point size and the typeface are read only because the style carries DS_SETFONT;
        // without that flag they would be taken for the first item.
        words_.push_back(8);
        Text("MS Sans Serif");
    }
    // `atom` names a predefined class: 0x80 BUTTON, 0x82 STATIC, 0x85 COMBOBOX.
    void Item(WORD atom, DWORD style, short x, short y, short cx, short cy, WORD id,
              const char* text) {
        // An odd count of WORDs means the next item would start off a DWORD boundary. The header
        // with "Video Format" and "MS Sans Serif" takes 39 WORDs, so one is added and the first
        // item starts at 40.
        if (words_.size() % 2) words_.push_back(0);
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Shorts({x, y, cx, cy});
        words_.push_back(id);
        // 0xFFFF says that a class atom follows instead of a class name.
        words_.push_back(0xFFFF);
        words_.push_back(atom);
        Text(text);
        words_.push_back(0); // no creation data
    }
    // Points into the vector, so it holds only while the writer lives and nothing more is written.
    LPCDLGTEMPLATEA Template() const { return reinterpret_cast<LPCDLGTEMPLATEA>(words_.data()); }

private:
    void Dword(DWORD value) {
        words_.push_back(static_cast<WORD>(value & 0xFFFF));
        words_.push_back(static_cast<WORD>(value >> 16));
    }
    void Shorts(std::initializer_list<short> values) {
        for (short v : values)
            words_.push_back(static_cast<WORD>(v));
    }
    void Text(const char* text) {
        // Each byte becomes one UTF-16 unit, which is right for ASCII texts. The cast through
        // unsigned char keeps a high byte from being sign-extended.
        for (; *text; ++text)
            words_.push_back(static_cast<unsigned char>(*text));
        words_.push_back(0);
    }
    std::vector<WORD> words_;
};

// Labels on the left, the three lists on the right, OK and Cancel below.
TemplateWriter FormatDialogTemplate() {
    TemplateWriter writer;
    // The item count must match the Item calls below: a label and a list for each of three rows,
    // plus two buttons, make 8.
    writer.Dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 8, 200, 92,
                  "Video Format");
    const struct {
        const char* label;
        int list;
        short y;
    } rows[] = {{"Pixel format:", kFormatList, 7},
                {"Frame size:", kSizeList, 25},
                {"Frame rate:", kRateList, 43}};
    for (const auto& row : rows) {
        writer.Item(0x82, SS_LEFT, 7, static_cast<short>(row.y + 2), 58, 9, 0xFFFF, row.label);
        // The height of 90 includes the part that drops down, not just the closed box.
        writer.Item(0x85, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 68, row.y, 125, 90,
                    static_cast<WORD>(row.list), "");
    }
    writer.Item(0x80, BS_DEFPUSHBUTTON | WS_TABSTOP, 89, 71, 50, 14, IDOK, "OK");
    writer.Item(0x80, BS_PUSHBUTTON | WS_TABSTOP, 143, 71, 50, 14, IDCANCEL, "Cancel");
    return writer;
}

// The sizes a range offers in the list: its ends and the common sizes between them on its steps.
std::vector<std::pair<UINT, UINT>> SizesOf(const CameraFrameSize& size) {
    // A maxWidth of 0 marks a single fixed size rather than a range.
    if (size.maxWidth == 0) return {{size.width, size.height}};
    std::vector<std::pair<UINT, UINT>> sizes{{size.width, size.height}};
    const std::pair<UINT, UINT> common[] = {{160, 120}, {320, 240}, {640, 480}, {1280, 720}};
    for (auto [w, h] : common) {
        // The comparisons are strict because the ends are added separately. For 160 x 120 to 1280
        // x 720 in steps of 16 x 8, only 320 x 240 and 640 x 480 pass, and the list gets four
        // sizes without a repeat.
        const bool inside =
            w > size.width && w < size.maxWidth && h > size.height && h < size.maxHeight;
        // Steps count from the smallest size, not from zero, and a step of 0 sets no restriction.
        const bool onStep = (size.stepWidth == 0 || (w - size.width) % size.stepWidth == 0) &&
                            (size.stepHeight == 0 || (h - size.height) % size.stepHeight == 0);
        if (inside && onStep) sizes.emplace_back(w, h);
    }
    sizes.emplace_back(size.maxWidth, size.maxHeight);
    return sizes;
}

// The format list stores pointers into `formats`, so the vector must stay alive and unchanged
// while the dialog runs. `choice` is the starting selection until OK overwrites it.
struct DialogState {
    const std::vector<CameraFormat>* formats;
    CameraChoice choice;
};

// Usable only after WM_INITDIALOG has stored the pointer.
DialogState& StateOf(HWND dialog) {
    return *reinterpret_cast<DialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Adds an entry whose item data points at what it stands for; selects it when `chosen`.
void AddEntry(HWND dialog, int list, const std::string& text, LPARAM data, bool chosen) {
    const LRESULT at =
        SendDlgItemMessageA(dialog, list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendDlgItemMessageA(dialog, list, CB_SETITEMDATA, static_cast<WPARAM>(at), data);
    // The first entry is selected as a fallback and a later match takes over, so a filled list has
    // a selection even when the current choice is not in it.
    if (chosen || at == 0)
        SendDlgItemMessageA(dialog, list, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

LPARAM Selected(HWND dialog, int list) {
    const LRESULT at = SendDlgItemMessageA(dialog, list, CB_GETCURSEL, 0, 0);
    // With nothing selected the result is 0, which callers read as a null format, a 0 x 0 size or
    // a {0, 0} rate.
    return at < 0 ? 0
                  : SendDlgItemMessageA(dialog, list, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
}

const CameraFormat* SelectedFormat(HWND dialog) {
    return reinterpret_cast<const CameraFormat*>(Selected(dialog, kFormatList));
}

// The rates the chosen size of the chosen format offers, fastest first.
void FillRates(HWND dialog) {
    SendDlgItemMessageA(dialog, kRateList, CB_RESETCONTENT, 0, 0);
    const CameraFormat* format = SelectedFormat(dialog);
    // The size is packed with its width in the low word and its height in the high one: 640 x 480
    // is 0x01E00280.
    const auto packed = static_cast<DWORD>(Selected(dialog, kSizeList));
    if (!format) return;
    const UINT width = LOWORD(packed), height = HIWORD(packed);
    const CameraChoice& current = StateOf(dialog).choice;
    for (const CameraFrameSize& size : format->sizes) {
        // A fixed size must match the selection exactly, while a range serves whichever of its
        // sizes was selected.
        if (size.maxWidth == 0 && (size.width != width || size.height != height)) continue;
        for (const CameraInterval& interval : size.intervals) {
            // Avoids a division by zero in the rate below.
            if (interval.numerator == 0) continue;
            char text[32];
            // The interval is seconds per frame, so the rate is its inverse: 1/30 shows as 30 and
            // 1001/30000 as 29.97.
            std::snprintf(text, sizeof text, "%g frames per second",
                          static_cast<double>(interval.denominator) / interval.numerator);
            const bool chosen = interval.numerator == current.interval.numerator &&
                                interval.denominator == current.interval.denominator;
            AddEntry(dialog, kRateList, text,
                     static_cast<LPARAM>(MAKELONG(static_cast<WORD>(interval.numerator),
                                                  static_cast<WORD>(interval.denominator))),
                     chosen);
        }
        return;
    }
}

void FillSizes(HWND dialog) {
    SendDlgItemMessageA(dialog, kSizeList, CB_RESETCONTENT, 0, 0);
    const CameraChoice& current = StateOf(dialog).choice;
    if (const CameraFormat* format = SelectedFormat(dialog))
        for (const CameraFrameSize& size : format->sizes)
            for (auto [w, h] : SizesOf(size))
                AddEntry(dialog, kSizeList, std::to_string(w) + " x " + std::to_string(h),
                         static_cast<LPARAM>(MAKELONG(static_cast<WORD>(w), static_cast<WORD>(h))),
                         w == current.width && h == current.height);
    // Setting a selection by message sends no CBN_SELCHANGE, so the rates have to be refilled by
    // hand.
    FillRates(dialog);
}

void FillFormats(HWND dialog) {
    const DialogState& state = StateOf(dialog);
    // Iterates by reference because the address of the element itself becomes the item data; a
    // copy would leave it dangling.
    for (const CameraFormat& format : *state.formats)
        AddEntry(dialog, kFormatList, FourccText(format.fourcc) + " (" + format.description + ")",
                 reinterpret_cast<LPARAM>(&format), format.fourcc == state.choice.fourcc);
    FillSizes(dialog);
}

CameraChoice ChoiceOf(HWND dialog) {
    const auto size = static_cast<DWORD>(Selected(dialog, kSizeList));
    const auto rate = static_cast<DWORD>(Selected(dialog, kRateList));
    const CameraFormat* format = SelectedFormat(dialog);
    return CameraChoice{format ? format->fourcc : 0, LOWORD(size), HIWORD(size),
                        CameraInterval{LOWORD(rate), HIWORD(rate)}};
}

void OnCommand(HWND dialog, WPARAM wParam) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == CBN_SELCHANGE && id == kFormatList) return FillSizes(dialog);
    if (HIWORD(wParam) == CBN_SELCHANGE && id == kSizeList) return FillRates(dialog);
    // The dialog manager reports Enter and Escape as IDOK and IDCANCEL with a notification code of
    // 0, which equals BN_CLICKED, so keys and clicks both arrive here.
    if (id == IDOK && HIWORD(wParam) == BN_CLICKED) {
        // Read before the dialog ends, while the lists still exist.
        StateOf(dialog).choice = ChoiceOf(dialog);
        EndDialog(dialog, IDOK);
    }
    if (id == IDCANCEL && HIWORD(wParam) == BN_CLICKED) EndDialog(dialog, IDCANCEL);
}

INT_PTR CALLBACK FormatDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Must come before FillFormats, which reaches the state through this pointer.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        FillFormats(dialog);
        // Posted, not sent, so that it waits in the queue until the modal loop fetches it.
        PostMessageA(dialog, kRunScript, 0, 0);
        return TRUE;
    }
    if (message == kRunScript) {
        RunFormatDialogScript(dialog);
        return TRUE;
    }
    if (message == WM_COMMAND) {
        OnCommand(dialog, wParam);
        return TRUE;
    }
    return FALSE;
}

} // namespace

std::optional<CameraChoice> RunVideoFormatDialog(HWND owner,
                                                 const std::vector<CameraFormat>& formats,
                                                 const CameraChoice& current) {
    const TemplateWriter writer = FormatDialogTemplate();
    // The state and the template can live on the stack because the call below returns only once
    // the dialog has ended.
    DialogState state{&formats, current};
    const INT_PTR result = DialogBoxIndirectParamA(
        nullptr, writer.Template(), owner, FormatDialogProc, reinterpret_cast<LPARAM>(&state));
    // This also covers a dialog that could not be created, for which the result is -1.
    if (result != IDOK) return std::nullopt;
    return state.choice;
}

void SetVideoFormatDialogScript(std::function<void(HWND dialog)> script) {
    std::lock_guard lock(TheScript().mutex);
    // An empty function turns the script off, since it is tested before it is called.
    TheScript().play = std::move(script);
}

} // namespace tessak::platform
