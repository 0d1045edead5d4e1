#include <gtest/gtest.h>

#include "tessak/platform/presenter.h"
#include "tessak/platform/windows.h"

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
    testing::internal::CaptureStderr();
    const int answer = MessageBoxA(nullptr, "No device", "Audio", MB_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Audio: No device\n");
    EXPECT_EQ(answer, IDOK);
}

TEST(MessageBoxes, UnattendedBoxesAnswerWithTheirDefaultButton) {
    struct Case {
        UINT style;
        int button;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_RETRYCANCEL, IDRETRY},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tessak::platform::DefaultButton(c.style), c.button) << c.style;
}

} // namespace
