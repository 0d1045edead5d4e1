#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "windows/Composition.h"

using namespace controls_test;

namespace {

// Icon 132 is a red exclamation mark on a transparent background: its bar covers columns 13-19
// of rows 5-14.
TEST(Static, AnIconStaticShowsTheIconItsTextNames) {
    ControlParent parent;
    HWND icon = CreateWindowExA(0, "STATIC", "#132", WS_CHILD | WS_VISIBLE | SS_ICON, 10, 20, 32,
                                32, parent.Window(), nullptr, LibraryResourceModule(), nullptr);
    ASSERT_NE(icon, nullptr);
    Pump(parent.Window());
    const auto image = tessak::platform::ComposedImage(parent.Window());
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->Pixel(10 + 16, 20 + 10), RGB(255, 0, 0));
    EXPECT_EQ(image->Pixel(10 + 2, 20 + 2), GetSysColor(COLOR_BTNFACE)) << "transparent";
}

} // namespace
