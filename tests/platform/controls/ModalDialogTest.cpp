/*
 * Runs modal dialogs from start to end: one driven by a worker thread, one by typed text, and some
 * by plain dialog procedures. As DoModal blocks its caller, each dialog arranges its own ending
 * from its initialisation, by starting a thread or posting itself a message, and a ModalWatchdog
 * watches the two CDialog classes meanwhile. Results are kept in members, because the window is
 * gone when DoModal returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "ControlsFixture.h"
#include "tessak/platform/afxwin.h"
#include "tessak/platform/presenter.h"

using namespace controls_test;
namespace tp = tessak::platform;

namespace {

constexpr UINT kScript = WM_APP + 1;

// The client's main window, which a modal dialog disables while it runs.
class MainWindow : public CWnd {
public:
    MainWindow() {
        CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr);
    }
};

// The "Progress Dialog" as a client runs it: a worker thread moves the bar and writes lines
// into the edit box by messages, then presses Abort as a user would.
class ProgressDialog : public CDialog {
public:
    explicit ProgressDialog(CWnd* parent) : CDialog(140, parent) {}
    // Destroying a std::thread that is still joinable ends the program, so the worker is joined
    // first. If the dialog was never created, no thread was started and there is nothing to join.
    ~ProgressDialog() override {
        if (worker_.joinable()) worker_.join();
    }

    int positionAtAbort = -1;
    std::string logAtAbort;
    BOOL ownerEnabledMeanwhile = TRUE;
    ModalWatchdog watchdog;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        watchdog.Watch(m_hWnd);
        // Started last, when the controls exist. The handle is passed by value, so the worker need
        // not read the object from its thread.
        worker_ = std::thread(&ProgressDialog::Work, this, m_hWnd);
        return TRUE;
    }
    // Reads everything before EndDialog, while the controls still exist and the owner is still
    // disabled.
    void OnAbort() {
        positionAtAbort = static_cast<int>(SendDlgItemMessageA(m_hWnd, 1023, PBM_GETPOS, 0, 0));
        logAtAbort = TextOf(GetDlgItem(1025)->m_hWnd);
        ownerEnabledMeanwhile = m_pParentWnd->IsWindowEnabled();
        EndDialog(IDABORT);
    }
    DECLARE_MESSAGE_MAP()

private:
    // Runs on the worker thread. SendMessageA to a window of another thread waits until that
    // thread has handled it, so the steps stay in order and all five are done before the click on
    // Abort.
    static void Work(ProgressDialog*, HWND dialog) {
        HWND bar = ::GetDlgItem(dialog, 1023), log = ::GetDlgItem(dialog, 1025);
        for (int step = 1; step <= 5; ++step) {
            SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(step * 10), 0);
            const std::string line = "step " + std::to_string(step) + "\r\n";
            // Putting both ends of the selection at the end of the text makes EM_REPLACESEL append
            // instead of overwrite.
            const auto end = static_cast<WPARAM>(GetWindowTextLengthA(log));
            SendMessageA(log, EM_SETSEL, end, static_cast<LPARAM>(end));
            SendMessageA(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
        }
        tp::DeliverClick(dialog, PointIn(dialog, ::GetDlgItem(dialog, 1024)));
    }
    std::thread worker_;
};

BEGIN_MESSAGE_MAP(ProgressDialog, CDialog)
ON_BN_CLICKED(1024, OnAbort)
END_MESSAGE_MAP()

TEST(ModalDialog, AWorkerMovesTheProgressDialogAndAbortEndsIt) {
    MainWindow main;
    ProgressDialog dialog(&main);
    EXPECT_EQ(dialog.DoModal(), IDABORT);
    dialog.watchdog.Stop();
    EXPECT_EQ(dialog.positionAtAbort, 50);
    EXPECT_EQ(dialog.logAtAbort, "step 1\r\nstep 2\r\nstep 3\r\nstep 4\r\nstep 5\r\n");
    EXPECT_FALSE(dialog.ownerEnabledMeanwhile) << "the owner is disabled while the dialog runs";
    EXPECT_TRUE(main.IsWindowEnabled());
    EXPECT_EQ(dialog.m_hWnd, nullptr) << "the window goes with the end of DoModal";
}

// Dialog 138 with both edit boxes exchanged as numbers; the script types into it once it runs.
class DimensionsDialog : public CDialog {
public:
    explicit DimensionsDialog(std::string script) : CDialog(138), script_(std::move(script)) {}
    int first = 1, second = 2;
    ModalWatchdog watchdog;

protected:
    // Used in both directions: it shows 1 and 2 when the dialog opens and reads the boxes back on
    // OK.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, 1020, first);
        DDX_Text(pDX, 1021, second);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        watchdog.Watch(m_hWnd);
        // Posted, not sent, so the typing starts only when the modal loop takes messages, after
        // initialisation is over.
        PostMessage(kScript);
        return TRUE;
    }
    LRESULT OnScript(WPARAM, LPARAM) {
        tp::DeliverTyping(m_hWnd, script_.c_str());
        return 0;
    }
    DECLARE_MESSAGE_MAP()

private:
    std::string script_;
};

BEGIN_MESSAGE_MAP(DimensionsDialog, CDialog)
ON_MESSAGE(kScript, OnScript)
END_MESSAGE_MAP()

TEST(ModalDialog, TypedNumbersReachTheObjectThroughUpdateData) {
    // The focus starts on OK; two tabs reach the first edit box, whose text is then selected.
    DimensionsDialog dialog("\t\t12\t34\r");
    // The third tab moves on to the second box, and Return then presses OK.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    dialog.watchdog.Stop();
    EXPECT_EQ(dialog.first, 12);
    EXPECT_EQ(dialog.second, 34);
}

TEST(ModalDialog, TextThatIsNoNumberKeepsTheDialogOpenAndIsTold) {
    tp::ScopedRecordingPresenter boxes;
    // "x1" is no integer, so Return leaves the dialog open and `first` at 1; Escape then cancels
    // it.
    DimensionsDialog dialog("\t\tx1\r\x1b");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    dialog.watchdog.Stop();
    ASSERT_EQ(boxes->Shown().size(), 1u);
    EXPECT_EQ(boxes->Shown()[0].text, "Please enter an integer.");
    EXPECT_EQ(dialog.first, 1);
}

INT_PTR CALLBACK EndsAtOnce(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    // `lParam` is the last argument of DialogBoxParamA, so the 9 passed in comes back as the
    // result.
    EndDialog(dialog, lParam);
    return TRUE;
}

INT_PTR CALLBACK QuitsMeanwhile(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) PostMessageA(dialog, kScript, 0, 0);
    if (message == kScript) PostQuitMessage(3);
    return message == WM_INITDIALOG;
}

TEST(ModalDialog, EndsFromItsInitialisationOnAQuitRequestOrNotAtAll) {
    HINSTANCE module = LibraryResourceModule();
    EXPECT_EQ(DialogBoxParamA(module, MAKEINTRESOURCEA(140), nullptr, EndsAtOnce, 9), 9);
    // No template has the id 999. That failure answers -1, while a dialog cut short by a quit
    // request answers 0.
    EXPECT_EQ(DialogBoxParamA(module, MAKEINTRESOURCEA(999), nullptr, EndsAtOnce, 9), -1);
    EXPECT_EQ(DialogBoxParamA(module, MAKEINTRESOURCEA(138), nullptr, QuitsMeanwhile, 0), 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT) << "the quit request is posted again for the caller";
    EXPECT_EQ(msg.wParam, 3u);
    CDialog missing(999);
    EXPECT_EQ(missing.DoModal(), -1);
}

} // namespace
