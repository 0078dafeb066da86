// The developer keys: which keys they consume, the frame-rate overlay's
// switches and the boxes they show.

#include "framework/app/KovaAppBase.h"

#include "framework/core/Profiler.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/MessageBox.h"
#include "tests/framework/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kova {
namespace {

class DebugKeysTest : public ::testing::Test {
protected:
    DebugKeysTest()
    {
        Platform::SetMessageBoxResponder([this](const Platform::MessageBoxRequest& request) {
            boxes.push_back(request.caption + "|" + request.text);
            return IDOK;
        });
    }
    ~DebugKeysTest() override { Platform::SetMessageBoxResponder({}); }

    AppTest::UserFolders folders;
    KovaAppBase app;
    std::vector<std::string> boxes;
};

TEST_F(DebugKeysTest, F2AndF3AlsoReachTheWidgetsTheOthersAreConsumed)
{
    struct Case {
        int key;
        bool consumed;
    };
    for (const Case c : {Case{VK_F3, false}, Case{VK_F3, false}, Case{VK_F8, true}, Case{VK_F10, true},
                         Case{VK_F11, true}, Case{'A', false}, Case{VK_F2, false}, Case{VK_F2, false}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(app.DebugKeyDown(c.key), c.consumed);
    }
    // F2 started the profiler, then stopped it and showed its report.
    EXPECT_FALSE(Profiler::IsRunning());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Perf Results|", 0), 0u);
}

TEST_F(DebugKeysTest, F3SwitchesTheOverlayAndShiftF3ItsMode)
{
    EXPECT_FALSE(app.debug.showFps);
    app.DebugKeyDown(VK_F3);
    EXPECT_TRUE(app.debug.showFps);
    EXPECT_TRUE(app.debug.fpsReset) << "a rate of 0 until the first full second";
    EXPECT_EQ(app.debug.fpsShown, 0);
    app.DebugKeyDown(VK_F3);
    EXPECT_FALSE(app.debug.showFps);

    app.widgetManager->mKeyDown[VK_SHIFT] = true;
    app.DebugKeyDown(VK_F3);
    EXPECT_EQ(app.debug.fpsOverlayMode, 1);
    EXPECT_TRUE(app.debug.showFps);
    app.DebugKeyDown(VK_F3);
    EXPECT_EQ(app.debug.fpsOverlayMode, 0);
    EXPECT_TRUE(app.debug.showFps) << "on either way";
}

TEST_F(DebugKeysTest, ShiftF8SwitchesThe3DModeAndSaysSo)
{
    app.widgetManager->mKeyDown[VK_SHIFT] = true;
    EXPECT_TRUE(app.DebugKeyDown(VK_F8));
    EXPECT_EQ(boxes, std::vector<std::string>{"Mode Switch|3D-Mode: OFF"}) << "no display: 3D stays off";
}

} // namespace
} // namespace Kova
