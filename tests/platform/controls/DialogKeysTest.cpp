/*
 * Plays Tab, arrows, Return and Escape at dialogs and checks where the focus goes and which
 * buttons report a click. Pump gives each message to IsDialogMessageA before dispatching it, and
 * that is where these keys get their dialog meaning. Keys are delivered to the dialog's window and
 * act from the control in focus, so the tests set or check the focus first.
 */
#include <gtest/gtest.h>

#include "ControlsFixture.h"

using namespace controls_test;
namespace tp = tessak::platform;

namespace {

// Keeps the order of the clicks and drops other notifications, such as those an edit box sends
// when its text or focus changes.
std::vector<int> Clicked(const LibraryDialog& dialog) {
    std::vector<int> ids;
    for (const auto& [id, code] : dialog.commands)
        if (code == BN_CLICKED) ids.push_back(id);
    return ids;
}

// Dialog 138's tab stops in template order: OK, Cancel, the two edit boxes, Update.
TEST(DialogKeys, TabAndShiftTabGoRoundTheTabStopsInTemplateOrder) {
    LibraryDialog dialog(138);
    EXPECT_EQ(GetFocus(), dialog.Item(IDOK)) << "the first tab stop has the focus";
    // Five presses starting from OK; the last goes from button 3, the final stop, round to OK
    // again.
    const int forward[] = {IDCANCEL, 1020, 1021, 3, IDOK};
    for (int id : forward) {
        tp::DeliverKeyPress(dialog.Window(), VK_TAB);
        Pump(dialog.Window());
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
    }
    // Shift must be down before Tab and up after it; from OK, one step back wraps to 3.
    tp::DeliverKey(dialog.Window(), VK_SHIFT, tp::Press::Down);
    tp::DeliverKeyPress(dialog.Window(), VK_TAB);
    tp::DeliverKey(dialog.Window(), VK_SHIFT, tp::Press::Up);
    Pump(dialog.Window());
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 3);
    EXPECT_TRUE(Clicked(dialog).empty()) << "no button was pressed";
}

TEST(DialogKeys, TabbingIntoAnEditBoxSelectsItsText) {
    LibraryDialog dialog(138);
    SetDlgItemTextA(dialog.Window(), 1020, "123");
    SetFocus(dialog.Item(IDCANCEL));
    tp::DeliverKeyPress(dialog.Window(), VK_TAB);
    // Were the text not selected, the 7 would join the 123 instead of replacing it.
    tp::DeliverTyping(dialog.Window(), "7");
    Pump(dialog.Window());
    EXPECT_EQ(TextOf(dialog.Item(1020)), "7");
}

// Return presses the focused push button, else the first default button; Escape is IDCANCEL.
TEST(DialogKeys, ReturnPressesTheDefaultButtonAndEscapeCancels) {
    struct Case {
        int focus;
        UINT key;
        int pressed;
    };
    const Case cases[] = {
        {1020, VK_RETURN, IDOK},
        {IDCANCEL, VK_RETURN, IDCANCEL},
        {3, VK_RETURN, 3},
        {1021, VK_ESCAPE, IDCANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus);
        // A new dialog for each case, so that the recorded clicks hold that case's press and
        // nothing else.
        LibraryDialog dialog(138);
        SetFocus(dialog.Item(c.focus));
        tp::DeliverKeyPress(dialog.Window(), c.key);
        Pump(dialog.Window());
        EXPECT_EQ(Clicked(dialog), std::vector<int>{c.pressed});
        EXPECT_EQ(TextOf(dialog.Item(1020)), "") << "the key went to no edit box";
    }
    LibraryDialog dialog(138);
    SendMessageA(dialog.Window(), DM_SETDEFID, 3, 0);
    // The focus is on an edit box because a focused push button would take Return ahead of the
    // default one.
    SetFocus(dialog.Item(1020));
    tp::DeliverKeyPress(dialog.Window(), VK_RETURN);
    Pump(dialog.Window());
    EXPECT_EQ(Clicked(dialog), std::vector<int>{3}) << "DM_SETDEFID chose it";
}

TEST(DialogKeys, ArrowKeysMoveWithinAGroupAndChooseRadioButtons) {
    ControlParent parent;
    parent.Add("BUTTON", "A", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {10, 10, 110, 30}, 1);
    parent.Add("BUTTON", "B", BS_AUTORADIOBUTTON, {10, 40, 110, 60}, 2);
    parent.Add("BUTTON", "C", BS_AUTORADIOBUTTON, {10, 70, 110, 90}, 3);
    parent.Add("BUTTON", "Next group", BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, {10, 100, 110, 120},
               4);
    SetFocus(GetDlgItem(parent.Window(), 1));
    tp::DeliverKeyPress(parent.Window(), VK_DOWN);
    // Two steps, A to B to C: B is checked in passing and loses its check when C gets it.
    tp::DeliverKeyPress(parent.Window(), VK_DOWN);
    Pump(parent.Window());
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 3);
    EXPECT_EQ(IsDlgButtonChecked(parent.Window(), 3), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(parent.Window(), 2), BST_UNCHECKED);
    tp::DeliverKeyPress(parent.Window(), VK_DOWN);
    Pump(parent.Window());
    // Button 4 opens the next group, so Down on C returns to A instead of reaching it.
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1) << "round within the group";
}

} // namespace
