/*
 * Checks the life of a modeless CDialog: creation from a template, data exchange, closing and
 * destruction. DimensionsDialog records what the framework calls on it, and the tests compare
 * those records with the state of the real window. Create must come first, since the control
 * lookups and messages need m_hWnd.
 */
#include <gtest/gtest.h>

#include "tessak/platform/afxwin.h"

namespace {

constexpr UINT kPing = WM_APP + 7;

// Dialog 138 with its first edit box exchanged with a string.
class DimensionsDialog : public CDialog {
public:
    DimensionsDialog() : CDialog(138) {}

    CString first = "12";
    int exchanges = 0;
    // Neither TRUE nor FALSE, so an exchange that never ran can't pass for one in either
    // direction.
    BOOL lastDirection = -1;
    int pings = 0;

protected:
    // One routine serves both directions: with m_bSaveAndValidate FALSE, DDX_Text writes first
    // into edit 1020, and with TRUE it reads the edit back into first.
    void DoDataExchange(CDataExchange* pDX) override {
        ++exchanges;
        lastDirection = pDX->m_bSaveAndValidate;
        DDX_Text(pDX, 1020, first);
    }
    LRESULT OnPing(WPARAM, LPARAM) {
        ++pings;
        return 5;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DimensionsDialog, CDialog)
ON_MESSAGE(kPing, OnPing)
END_MESSAGE_MAP()

std::string TextOf(HWND window) {
    char text[64] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

TEST(CDialog, CreateMakesAModelessDialogThatOwnsItsWindow) {
    DimensionsDialog dialog;
    ASSERT_TRUE(dialog.Create(138));
    ASSERT_TRUE(IsWindow(dialog.m_hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(dialog.m_hWnd), &dialog);
    EXPECT_FALSE(IsWindowVisible(dialog.m_hWnd));
    EXPECT_EQ(dialog.exchanges, 1) << "OnInitDialog exchanges the data into the controls";
    EXPECT_EQ(dialog.lastDirection, FALSE);
    EXPECT_EQ(TextOf(GetDlgItem(dialog.m_hWnd, 1020)), "12");
    EXPECT_EQ(SendMessageA(dialog.m_hWnd, kPing, 0, 0), 5) << "messages reach the message map";
    EXPECT_EQ(dialog.pings, 1);
    EXPECT_FALSE(dialog.Create(138)) << "one window per object";
}

TEST(CDialog, OkTakesTheDataAndCancelOrCloseEndTheDialog) {
    struct Case {
        UINT message;
        WPARAM wParam;
        int result;
        std::string first;
    };
    // The edit always holds "34" when the message arrives. Only IDOK copies it into the member;
    // the other two leave the "12" set at construction, and WM_CLOSE ends with the same result as
    // Cancel.
    const Case cases[] = {
        {WM_COMMAND, IDOK, IDOK, "34"},
        {WM_COMMAND, IDCANCEL, IDCANCEL, "12"},
        {WM_CLOSE, 0, IDCANCEL, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        DimensionsDialog dialog;
        ASSERT_TRUE(dialog.Create(138));
        dialog.ShowWindow(SW_SHOW);
        SetWindowTextA(GetDlgItem(dialog.m_hWnd, 1020), "34");
        SendMessageA(dialog.m_hWnd, c.message, c.wParam, 0);
        EXPECT_EQ(dialog.GetResult(), c.result);
        EXPECT_FALSE(IsWindowVisible(dialog.m_hWnd));
        EXPECT_TRUE(IsWindow(dialog.m_hWnd)) << "a modeless dialog keeps its window";
        EXPECT_EQ(std::string(dialog.first), c.first);
    }
}

TEST(CDialog, WithoutATemplateThereIsNoWindow) {
    CDialog dialog;
    EXPECT_FALSE(dialog.Create(141));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST(CDialog, DestroyingTheObjectDestroysTheWindow) {
    // Declared outside the block so that the handle value outlives the dialog object and can still
    // be tested.
    HWND window = nullptr;
    {
        CDialog dialog(131);
        ASSERT_TRUE(dialog.Create(131));
        window = dialog.m_hWnd;
        EXPECT_EQ(TextOf(window), "HMM View");
    }
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
