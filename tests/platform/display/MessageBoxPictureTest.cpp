// What a message box shows: its icon by its MB_ICON... type, its text, its buttons with the
// default one framed heavier.
#include <gtest/gtest.h>

#include "display/MessageBoxIcons.h"
#include "display/MessageBoxPicture.h"
#include "tessak/platform/winuser.h"

namespace {

using tessak::platform::MessageBoxPicture;
using tessak::platform::Surface;

// Draws message boxes into pictures in memory and judges them by their pixels, with no display
// server involved. A box is made from a style and a text, its layout gives the rectangles of icon,
// text and buttons, and the tests count or probe colours inside those rectangles. Since the places
// come from the layout, moving a part does not break a test, but changing its colours may. Most
// counts are lower bounds, which leaves room for small changes in the drawing.
MessageBoxPicture Picture(UINT style, const char* text = "Something happened.") {
    auto picture = MessageBoxPicture::Make({nullptr, text, "Caption", style});
    EXPECT_TRUE(picture.has_value());
    return std::move(*picture);
}

// Right and bottom are exclusive, so an empty area counts 0. Only exact matches count: a pixel
// blended at the edge of a letter belongs to neither colour.
int CountIn(const Surface& surface, const RECT& area, COLORREF colour) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += surface.Pixel(x, y) == colour;
    return count;
}

TEST(MessageBoxPicture, EachIconTypeDrawsItsPicture) {
    using namespace tessak::platform;
    // MB_ICONHAND and MB_ICONERROR are two names of one value, as are MB_ICONEXCLAMATION and
    // MB_ICONWARNING, so those rows must agree.
    struct Case {
        UINT style;
        COLORREF body; // the colour that fills most of it
        COLORREF mark; // the sign on it
    } cases[] = {
        {MB_ICONHAND, kErrorRed, RGB(255, 255, 255)},
        {MB_ICONERROR, kErrorRed, RGB(255, 255, 255)},
        {MB_ICONQUESTION, kQuestionBlue, RGB(255, 255, 255)},
        {MB_ICONEXCLAMATION, kWarningYellow, RGB(0, 0, 0)},
        {MB_ICONWARNING, kWarningYellow, RGB(0, 0, 0)},
        {MB_ICONINFORMATION, kInformationBlue, RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const MessageBoxPicture picture = Picture(c.style | MB_OK);
        const RECT icon = picture.Layout().icon;
        ASSERT_EQ(icon.right - icon.left, kMessageBoxIconSize);
        EXPECT_GT(CountIn(picture.Pixels(), icon, c.body), 200);
        EXPECT_GT(CountIn(picture.Pixels(), icon, c.mark), 15);
        EXPECT_GE(picture.Layout().text.x, icon.right) << "the text stands beside the icon";
    }
}

TEST(MessageBoxPicture, WithoutAnIconTypeTheTextStartsAtTheMargin) {
    const MessageBoxPicture picture = Picture(MB_OK);
    EXPECT_TRUE(IsRectEmpty(&picture.Layout().icon));
    EXPECT_EQ(picture.Layout().text.x, tessak::platform::kMessageBoxMargin);
    const RECT left{0, 0, tessak::platform::kMessageBoxMargin, picture.Layout().height};
    // Left and top are 0, so right times bottom is the strip's whole area, and a single pixel of
    // another colour fails.
    EXPECT_EQ(CountIn(picture.Pixels(), left, tessak::platform::kBoxFace),
              left.right * left.bottom);
}

// The questions' pictures differ by their signs, not only their colours.
TEST(MessageBoxPicture, QuestionAndInformationDrawDifferentSigns) {
    // The boxes differ in their icon type alone, so the first one's icon rectangle serves for
    // both.
    const auto question = Picture(MB_ICONQUESTION), information = Picture(MB_ICONINFORMATION);
    const RECT icon = question.Layout().icon;
    const auto white = RGB(255, 255, 255);
    int differing = 0;
    // A pixel counts when it is white in exactly one picture; two different body colours at the
    // same place add nothing.
    for (int y = icon.top; y < icon.bottom; ++y)
        for (int x = icon.left; x < icon.right; ++x)
            differing += (question.Pixels().Pixel(x, y) == white) !=
                         (information.Pixels().Pixel(x, y) == white);
    EXPECT_GT(differing, 20);
}

// The default button's frame is two pixels of ink, every other button's one.
TEST(MessageBoxPicture, TheDefaultButtonHasTheHeavierFrame) {
    for (UINT defaultButton : {MB_DEFBUTTON1, MB_DEFBUTTON2, MB_DEFBUTTON3}) {
        // Three buttons, so that each of the three default styles has a button to choose.
        const MessageBoxPicture picture = Picture(MB_YESNOCANCEL | defaultButton);
        const std::size_t chosen = tessak::platform::DefaultButtonIndex(picture.Style());
        for (std::size_t i = 0; i < picture.Layout().buttons.size(); ++i) {
            const RECT& r = picture.Layout().buttons[i];
            // Half way down, the probe crosses the left side of the frame, clear of its corners
            // and of the top and bottom edges.
            const int middle = (r.top + r.bottom) / 2;
            EXPECT_EQ(picture.Pixels().Pixel(r.left, middle), tessak::platform::kBoxInk);
            // The second column tells the frames apart: ink there means two pixels. The shift
            // turns 0x000, 0x100 and 0x200 into 1, 2 and 3 for the message.
            EXPECT_EQ(picture.Pixels().Pixel(r.left + 1, middle) == tessak::platform::kBoxInk,
                      i == chosen)
                << "button " << i << " with MB_DEFBUTTON" << (defaultButton >> 8) + 1;
        }
    }
}

TEST(MessageBoxPicture, TextAndLabelsAreDrawn) {
    const MessageBoxPicture picture = Picture(MB_OKCANCEL, "Some words\nand a second line");
    const auto& layout = picture.Layout();
    const RECT text{layout.text.x, layout.text.y, layout.width - 12,
                    layout.text.y + 2 * layout.lineHeight};
    EXPECT_GT(CountIn(picture.Pixels(), text, tessak::platform::kBoxInk), 40);
    // Inside the bevels, a button shows its face but for the label's ink.
    for (const RECT& button : layout.buttons) {
        const RECT label{button.left + 3, button.top + 3, button.right - 3, button.bottom - 3};
        const int area = (label.right - label.left) * (label.bottom - label.top);
        // Everything that is not face counts, so the blended edges of the letters help to pass the
        // bound.
        EXPECT_GT(area - CountIn(picture.Pixels(), label, tessak::platform::kBoxFace), 20);
    }
}

} // namespace
