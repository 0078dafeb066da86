#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const bool kHeadless = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return true;
}();

TEST(MessageBox, AResponderSeesEveryRequestAndAnswersIt)
{
    std::vector<Platform::MessageBoxRequest> seen;
    Platform::SetMessageBoxResponder([&seen](const Platform::MessageBoxRequest& request) {
        seen.push_back(request);
        return IDYES;
    });
    HWND owner = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(MessageBoxA(owner, "Keep it?", "Hardware Acceleration", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDYES);
    EXPECT_EQ(MessageBoxW(nullptr, L"Caf\u00e9 \u20ac \u4e2d", L"Wide", MB_OK | MB_ICONERROR), IDYES);
    Platform::SetMessageBoxResponder({});

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].owner, owner);
    EXPECT_EQ(seen[0].text, "Keep it?");
    EXPECT_EQ(seen[0].caption, "Hardware Acceleration");
    EXPECT_EQ(seen[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(seen[1].text, "");
    EXPECT_EQ(seen[1].caption, "Error");
    EXPECT_EQ(seen[2].text, "Caf\xe9 \x80 ?");
    EXPECT_EQ(seen[2].caption, "Wide");
}

TEST(MessageBox, WithoutADisplayTheBoxIsLoggedAndDismissed)
{
    struct Case {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK | MB_ICONINFORMATION, IDOK},     {MB_OKCANCEL, IDCANCEL},       {MB_YESNO | MB_ICONQUESTION, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDCANCEL}, {MB_RETRYCANCEL, IDCANCEL}, {MB_ABORTRETRYIGNORE, IDABORT},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(MessageBoxA(nullptr, "Please set your desktop color depth", "FATAL ERROR", c.type), c.answer)
            << c.type;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("FATAL ERROR: Please set your desktop color depth"), std::string::npos) << log;
        EXPECT_EQ(Platform::DismissedMessageBoxAnswer(c.type), c.answer);
    }
}

} // namespace
