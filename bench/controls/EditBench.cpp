// A log kept in a multi-line edit control: one short line appended at the end with
// EM_REPLACESEL and drawn, at texts from 4 KiB to 16 MiB. The append at 4 KiB is the peer of the
// larger ones: an append is to cost what it appends, whatever the text already holds.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchPeer.h"
#include "tessak/platform/windows.h"

namespace {

constexpr long kSmallText = 4 << 10;

// A shown window with a multi-line edit control filling it, holding `size` bytes of lines.
class Log {
public:
    explicit Log(long size) {
        window_ = CreateWindowExA(0, WC_DIALOG, "log", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                                  nullptr, nullptr, nullptr, nullptr);
        edit_ = CreateWindowExA(0, "EDIT", "",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE, 0,
                                0, 400, 300, window_, nullptr, nullptr, nullptr);
        SendMessageA(edit_, EM_LIMITTEXT, 0, 0);
        std::string text;
        while (static_cast<long>(text.size()) < size)
            text += "a line of the log, as a program writes it for its user to read\r\n";
        SetWindowTextA(edit_, text.c_str());
        UpdateWindow(window_);
    }
    ~Log() { DestroyWindow(window_); }
    void Append(const char* line) {
        const LRESULT end = SendMessageA(edit_, WM_GETTEXTLENGTH, 0, 0);
        SendMessageA(edit_, EM_SETSEL, static_cast<WPARAM>(end), end);
        SendMessageA(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line));
        SendMessageA(edit_, EM_SCROLLCARET, 0, 0);
        UpdateWindow(edit_);
    }

private:
    HWND window_;
    HWND edit_;
};

void BM_EditAppendLine(benchmark::State& state) {
    Log log(state.range(0));
    for (auto _ : state)
        log.Append("one more line\r\n");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EditAppendLine)
    ->Arg(kSmallText)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMicrosecond);

const bool kPeersDeclared = [] {
    for (long size : {1L << 20, 16L << 20})
        tessak::bench::Declare("BM_EditAppendLine/" + std::to_string(size), "edit",
                               "BM_EditAppendLine/" + std::to_string(kSmallText), 2.0,
                               tessak::bench::Clock::Cpu);
    return true;
}();

} // namespace
