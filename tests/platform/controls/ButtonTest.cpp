/*
 * Puts BUTTON controls in a shown ControlParent, plays pointer and key input at that window, and
 * compares the state the buttons report with the BN_CLICKED notifications the parent recorded.
 * Delivered input is handled when the thread's messages are pumped, so the checks of it come after
 * Pump, or after Click, which pumps by itself. Recorded clicks add up over the life of a parent
 * and are never cleared, so a later count includes the earlier ones.
 */
#include <gtest/gtest.h>

#include <climits>

#include "ControlsFixture.h"

using namespace controls_test;
namespace tp = tessak::platform;

namespace {

TEST(Button, AClickChangesTheCheckAsTheStyleSaysAndIsTold) {
    struct Case {
        DWORD style;
        // The check expected after the first click, the second and so on; its length is also the
        // number of clicks made and of BN_CLICKED expected.
        std::vector<WPARAM> checksAfterClicks;
    };
    // 0 is unchecked, 1 checked and 2 indeterminate. BS_CHECKBOX stays at 0 because only the
    // automatic styles change their own check; an automatic radio button clicked again stays at 1.
    const Case cases[] = {
        {BS_PUSHBUTTON, {0, 0}},    {BS_CHECKBOX, {0, 0}},        {BS_AUTOCHECKBOX, {1, 0}},
        {BS_AUTO3STATE, {1, 2, 0}}, {BS_AUTORADIOBUTTON, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        // A new parent for each style, since all of them use id 5 and would otherwise share one
        // count.
        ControlParent parent;
        HWND button = parent.Add("BUTTON", "Press", c.style, {10, 10, 110, 34}, 5);
        for (WPARAM check : c.checksAfterClicks) {
            Click(parent.Window(), button);
            EXPECT_EQ(static_cast<WPARAM>(SendMessageA(button, BM_GETCHECK, 0, 0)), check);
        }
        EXPECT_EQ(parent.Count(5, BN_CLICKED), static_cast<int>(c.checksAfterClicks.size()));
    }
}

TEST(Button, AnAutomaticRadioButtonUnchecksTheOthersOfItsGroup) {
    ControlParent parent;
    // WS_GROUP opens a group that runs to the next control having it, in order of creation: A and
    // B are one group, C begins another.
    HWND a = parent.Add("BUTTON", "A", BS_AUTORADIOBUTTON | WS_GROUP, {10, 10, 110, 30}, 1);
    HWND b = parent.Add("BUTTON", "B", BS_AUTORADIOBUTTON, {10, 40, 110, 60}, 2);
    HWND other = parent.Add("BUTTON", "C", BS_AUTORADIOBUTTON | WS_GROUP, {10, 70, 110, 90}, 3);
    // C is checked first, so that the clicks on A and B have a check in the other group they could
    // wrongly clear.
    Click(parent.Window(), other);
    Click(parent.Window(), a);
    Click(parent.Window(), b);
    EXPECT_EQ(IsDlgButtonChecked(parent.Window(), 1), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(parent.Window(), 2), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(parent.Window(), 3), BST_CHECKED) << "another group";
    // The range 1 to 2 leaves id 3 out; within it, 1 is checked and 2 cleared without a click.
    CheckRadioButton(parent.Window(), 1, 2, 1);
    EXPECT_EQ(IsDlgButtonChecked(parent.Window(), 1), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(parent.Window(), 2), BST_UNCHECKED);
}

// The button holds the capture while pressed: releasing off it is no click, and coming back
// onto it before the release is.
TEST(Button, ReleasingOffTheButtonIsNoClick) {
    ControlParent parent;
    HWND button = parent.Add("BUTTON", "OK", BS_PUSHBUTTON, {10, 10, 110, 34}, 1);
    const POINT on = PointIn(parent.Window(), button), off{300, 200};
    tp::DeliverMouseButton(parent.Window(), on, tp::MouseButton::Left, tp::Press::Down);
    Pump(parent.Window());
    // The pump between press and release is what lets the held state be seen here.
    EXPECT_EQ(GetCapture(), button);
    EXPECT_TRUE(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
    tp::DeliverMouseMove(parent.Window(), off);
    tp::DeliverMouseButton(parent.Window(), off, tp::MouseButton::Left, tp::Press::Up);
    Pump(parent.Window());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(parent.Count(1, BN_CLICKED), 0);

    tp::DeliverMouseButton(parent.Window(), on, tp::MouseButton::Left, tp::Press::Down);
    tp::DeliverMouseMove(parent.Window(), off);
    tp::DeliverMouseMove(parent.Window(), on);
    tp::DeliverMouseButton(parent.Window(), on, tp::MouseButton::Left, tp::Press::Up);
    Pump(parent.Window());
    // The count was 0 after the first gesture, so this one click is the second gesture's alone.
    EXPECT_EQ(parent.Count(1, BN_CLICKED), 1);
}

TEST(Button, TheSpaceBarClicksTheFocusedButtonAndADisabledOneIgnoresThePointer) {
    ControlParent parent;
    HWND button = parent.Add("BUTTON", "Go", BS_PUSHBUTTON, {10, 10, 110, 34}, 4);
    SetFocus(button);
    // The key is delivered to the parent, and the focus decides which control gets it, so SetFocus
    // has to come first.
    tp::DeliverKeyPress(parent.Window(), VK_SPACE);
    Pump(parent.Window());
    EXPECT_EQ(parent.Count(4, BN_CLICKED), 1);
    EnableWindow(button, FALSE);
    Click(parent.Window(), button);
    // Still the one click of the space bar: the disabled button added none.
    EXPECT_EQ(parent.Count(4, BN_CLICKED), 1);
}

// Ids span the whole range of an int: the buttons that exist are checked and unchecked.
TEST(Button, CheckRadioButtonOverTheWholeRangeOfIds) {
    ControlParent parent;
    parent.Add("BUTTON", "a", BS_AUTORADIOBUTTON | WS_GROUP, {10, 10, 110, 30}, 1);
    parent.Add("BUTTON", "b", BS_AUTORADIOBUTTON, {10, 40, 110, 60}, INT_MAX);
    // Stepping through this range id by id would take 2^32 steps and overflow an int after
    // INT_MAX; the outcome depends on just the two buttons there are.
    CheckRadioButton(parent.Window(), INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(IsDlgButtonChecked(parent.Window(), 1), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(parent.Window(), INT_MAX), BST_CHECKED);
    CheckRadioButton(parent.Window(), 0, INT_MAX, 1);
    EXPECT_EQ(IsDlgButtonChecked(parent.Window(), 1), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(parent.Window(), INT_MAX), BST_UNCHECKED);
}

} // namespace
