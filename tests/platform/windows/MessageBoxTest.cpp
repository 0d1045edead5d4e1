#include <gtest/gtest.h>

#include <string_view>

#include "drawing/DisplayBackend.h"
#include "tessak/platform/presenter.h"
#include "tessak/platform/windows.h"
#include "windows/MessageBoxLayout.h"

namespace {

using tessak::platform::ScopedRecordingPresenter;

TEST(MessageBoxes, ReachTheInstalledPresenterUnchanged) {
    ScopedRecordingPresenter recorder;
    const HWND owner = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(MessageBoxA(owner, "Couldn't create the ScrollingWindow!", "tessak",
                          MB_OK | MB_ICONINFORMATION),
              IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "text", nullptr, MB_OK), IDOK);
    recorder->Answer(IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "again?", "Retry", MB_RETRYCANCEL), IDCANCEL);
    auto shown = recorder->Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].owner, owner);
    EXPECT_EQ(shown[0].text, "Couldn't create the ScrollingWindow!");
    EXPECT_EQ(shown[0].caption, "tessak");
    EXPECT_EQ(shown[0].style, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(shown[1].caption, "Error");
}

TEST(MessageBoxes, HeadlessDefaultWritesToStandardErrorAndAnswersAtOnce) {
    // Headless even where the environment names a display.
    auto previous = tessak::platform::SetDisplayBackend(nullptr);
    testing::internal::CaptureStderr();
    const int answer = MessageBoxA(nullptr, "No device", "Audio", MB_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Audio: No device\n");
    EXPECT_EQ(answer, IDOK);
    tessak::platform::SetDisplayBackend(previous);
}

// The buttons of each type, the one that answers unattended (and to Return) and the one that
// answers to Escape and to the close box.
TEST(MessageBoxes, ButtonsDefaultAndEscapeAnswersFollowTheType) {
    struct Case {
        UINT style;
        std::vector<int> buttons;
        int unattended;
        int escape;
    } cases[] = {
        {MB_OK, {IDOK}, IDOK, IDOK},
        {MB_OK | MB_DEFBUTTON3, {IDOK}, IDOK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDYES, IDNO},
        {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL, IDCANCEL},
        {MB_YESNOCANCEL | 0x300, {IDYES, IDNO, IDCANCEL}, IDYES, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE, 0},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY, IDCANCEL},
        {0x0F, {IDOK}, IDOK, IDOK}, // a type this layer has no buttons for
    };
    for (const Case& c : cases) {
        std::vector<int> buttons;
        for (const auto& button : tessak::platform::ButtonsOf(c.style))
            buttons.push_back(button.id);
        EXPECT_EQ(buttons, c.buttons) << c.style;
        EXPECT_EQ(tessak::platform::DefaultButton(c.style), c.unattended) << c.style;
        EXPECT_EQ(tessak::platform::EscapeButton(c.style), c.escape) << c.style;
    }
}

// Lines end at each CR LF, LF or CR; lines wider than the box break at a space, or inside a
// word wider than the box. Every character is 1 wide here.
TEST(MessageBoxes, TextBreaksIntoLinesAtLineEndsAndSpaces) {
    struct Case {
        std::string_view text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {""}},
        {"one line", {"one line"}},
        {"first\r\nsecond\nthird\rfourth", {"first", "second", "third", "fourth"}},
        {"kept\r\n\r\nempty\r\n", {"kept", "", "empty"}},
        {"the quick brown fox", {"the quick", "brown fox"}},
        {"breaks   at spaces", {"breaks", "at spaces"}},
        {"abcdefghijklmnopqrstu", {"abcdefghij", "klmnopqrst", "u"}},
        {"  indented", {"  indented"}},
    };
    const auto width = [](std::string_view s) { return static_cast<int>(s.size()); };
    for (const Case& c : cases)
        EXPECT_EQ(tessak::platform::BreakIntoLines(c.text, 10, width), c.lines) << c.text;
}

} // namespace
