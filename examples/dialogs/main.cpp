// The library's dialogs as a client opens them.
//
//   dialogs --pictures DIR   opens each of the seven dialogs with a little content (a trace
//                            on the strip chart 130, numbers typed into 138, dialog 140 part
//                            done) and writes what each shows as DIR/dialog-<id>.png
//   dialogs --progress       runs the "Progress Dialog" modally while a worker thread moves
//                            its bar and writes its log; Abort ends it early
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "tessak/ScrollingWindow.h"
#include "tessak/platform/afxwin.h"

namespace {

constexpr int kDialogs[] = {131, 134, 136, 138, 139, 140};

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

void AppendLine(HWND edit, const std::string& line) {
    const auto end = static_cast<WPARAM>(GetWindowTextLengthA(edit));
    SendMessageA(edit, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>((line + "\r\n").c_str()));
}

// What a client might have put into the dialog before it is pictured.
void FillIn(int id, CDialog& dialog) {
    HWND window = dialog.m_hWnd;
    if (id == 138) {
        SetFocus(GetDlgItem(window, 1020));
        tessak::platform::DeliverTyping(window, "12\t34");
    } else if (id == 140) {
        SendDlgItemMessageA(window, 1023, PBM_SETPOS, 40, 0);
        for (const char* line : {"Reading 1,000 frames", "Frame 400 of 1,000"})
            AppendLine(GetDlgItem(window, 1025), line);
    }
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!dialog.PreTranslateMessage(&msg)) DispatchMessageA(&msg);
}

bool Save(HWND window, const std::string& path) {
    if (SaveWindowSurfacePng(window, path.c_str())) {
        std::printf("dialogs: %s\n", path.c_str());
        return true;
    }
    std::fprintf(stderr, "dialogs: %s cannot be written (error %lu)\n", path.c_str(),
                 static_cast<unsigned long>(GetLastError()));
    return false;
}

// Template 130 is the strip chart's: pictured as a ScrollingWindow with a trace on it.
bool SaveChart(const std::string& path) {
    ScrollingWindow chart;
    chart.Open();
    RECT client{};
    GetClientRect(chart.m_hWnd, &client);
    for (int x = 0; x < client.right; ++x)
        chart.Plot(static_cast<float>(0.5 + 0.35 * std::sin(x / 9.0)), RGB(96, 224, 128),
                   RGB(16, 24, 32));
    Pump();
    return Save(chart.m_hWnd, path);
}

int WritePictures(const char* directory) {
    int failures = SaveChart(std::string(directory) + "/dialog-130.png") ? 0 : 1;
    for (int id : kDialogs) {
        CDialog dialog(static_cast<UINT>(id));
        if (!dialog.Create(static_cast<UINT>(id))) {
            std::fprintf(stderr, "dialogs: dialog %d cannot be made\n", id);
            ++failures;
            continue;
        }
        dialog.ShowWindow(SW_SHOW);
        FillIn(id, dialog);
        Pump();
        if (!Save(dialog.m_hWnd, std::string(directory) + "/dialog-" + std::to_string(id) + ".png"))
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}

// The "Progress Dialog" of a client: a worker does the job and reports by messages; the dialog
// ends when the job is done, or at once with Abort.
class ProgressDialog : public CDialog {
public:
    ProgressDialog() : CDialog(140) {}
    ~ProgressDialog() override {
        stop_ = true;
        if (worker_.joinable()) worker_.join();
    }

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        worker_ = std::thread(&ProgressDialog::Work, this, m_hWnd);
        return TRUE;
    }
    void OnAbort() {
        stop_ = true;
        EndDialog(IDABORT);
    }
    DECLARE_MESSAGE_MAP()

private:
    // Sent messages wait for the dialog's loop, which serves them while the dialog runs; once
    // it has gone they return at once.
    void Work(HWND dialog) {
        HWND bar = ::GetDlgItem(dialog, 1023), log = ::GetDlgItem(dialog, 1025);
        for (int percent = 0; percent <= 100 && !stop_; percent += 5) {
            SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
            AppendLine(log, "done: " + std::to_string(percent) + "%");
            HANDLE tick = CreateEventA(nullptr, FALSE, FALSE, nullptr);
            WaitForSingleObject(tick, 100); // the pace of the pretended job
            CloseHandle(tick);
        }
        if (!stop_) ::EndDialog(dialog, IDOK);
    }
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

BEGIN_MESSAGE_MAP(ProgressDialog, CDialog)
ON_BN_CLICKED(1024, OnAbort)
END_MESSAGE_MAP()

int RunProgress() {
    ProgressDialog dialog;
    const INT_PTR result = dialog.DoModal();
    std::printf("dialogs: the progress dialog ended with %s\n", result == IDABORT ? "Abort"
                                                                : result == IDOK  ? "the job done"
                                                                                  : "a failure");
    return result == -1 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    CWinApp app("dialogs");
    if (argc == 3 && std::strcmp(argv[1], "--pictures") == 0) return WritePictures(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "--progress") == 0) return RunProgress();
    std::fprintf(stderr, "usage: dialogs --pictures DIR | --progress\n");
    return 2;
}
