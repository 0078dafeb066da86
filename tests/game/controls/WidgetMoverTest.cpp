#include "game/controls/WidgetMover.h"

#include "tests/framework/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kova {
namespace {

using Test::EventLog;
using Test::FakeWidgetHost;
using Test::RecordingWidget;

// Records what the mover asks of the widget manager.
class RecordingManager : public WidgetManager {
public:
    EventLog* log;
    RecordingManager(WidgetHost* host, EventLog* events) : WidgetManager(host), log(events) {}
    void RemoveChild(Widget* widget) override
    {
        log->push_back("remove " + static_cast<RecordingWidget*>(widget)->name);
        WidgetManager::RemoveChild(widget);
    }
    void BringChildToFront(Widget* widget) override
    {
        log->push_back("front " + static_cast<RecordingWidget*>(widget)->name);
        WidgetManager::BringChildToFront(widget);
    }
};

// A widget that notes its own deletion.
class DeletedWidget : public RecordingWidget {
public:
    DeletedWidget(std::string name, EventLog* events, Rect rect) : RecordingWidget(std::move(name), nullptr, rect)
    {
        deaths = events;
    }
    ~DeletedWidget() override { deaths->push_back("deleted " + name); }
    EventLog* deaths;
};

struct MoverFixture : ::testing::Test {
    FakeWidgetHost host;
    EventLog log;
    RecordingManager manager{&host, &log};
    WidgetMover mover{&manager, 800, 600};

    // Added to the manager; owned by the mover once it slides out.
    DeletedWidget* Add(const std::string& name, Rect rect)
    {
        auto* widget = new DeletedWidget(name, &log, rect);
        manager.AddChild(widget);
        owned.emplace_back(name, widget);
        return widget;
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            mover.Update();
    }
    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    ~MoverFixture() override
    {
        for (const auto& [name, widget] : owned) {
            if (!Logged("deleted " + name)) {
                manager.RemoveChild(widget);
                delete widget;
            }
        }
    }
    std::vector<std::pair<std::string, DeletedWidget*>> owned;
};

TEST_F(MoverFixture, SlidesInFromEachSideOverTwentyUpdates)
{
    struct Case {
        int direction;
        int firstX, firstY;
    };
    // Widget at (100, 50), 200 x 100; the first step is 19/20 of the way from the start.
    const Case cases[] = {
        {1, 765, 50},   // from the right: 800 * 0.95 + 100 * 0.05
        {2, -185, 50},  // from the left: -200 * 0.95 + 100 * 0.05
        {3, 100, -92},  // from the top: -100 * 0.95 + 50 * 0.05 = -92.5, truncated
        {4, 100, 572},  // from the bottom: 600 * 0.95 + 2.5
        {0, 100, 50},   // in place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        DeletedWidget* widget = Add("w" + std::to_string(c.direction), Rect(100, 50, 200, 100));
        mover.SlideIn(widget, c.direction);
        EXPECT_EQ(widget->mX, 100);
        Steps(1);
        EXPECT_EQ(widget->mX, c.firstX);
        EXPECT_EQ(widget->mY, c.firstY);
        Steps(18);
        EXPECT_TRUE(mover.Contains(widget));
        Steps(1);
        EXPECT_EQ(widget->mX, 100);
        EXPECT_EQ(widget->mY, 50);
        EXPECT_FALSE(mover.Contains(widget));
        EXPECT_FALSE(mover.IsBusy());
    }
    EXPECT_FALSE(Logged("deleted w1"));
}

TEST_F(MoverFixture, SlideOutRemovesAndDeletesAtTheEndAndTakesNoInputMeanwhile)
{
    DeletedWidget* widget = Add("menu", Rect(0, 0, 800, 600));
    mover.SlideOut(widget, 1);
    EXPECT_TRUE(mover.IsRemoving(widget));
    EXPECT_FALSE(widget->mMouseVisible);
    EXPECT_EQ(widget->mFlagModifier.Apply(DefaultWidgetFlags) & (UpdateFlag | MouseFlag | FocusFlag), 0);
    Steps(19);
    EXPECT_EQ(widget->mX, -760);
    EXPECT_FALSE(Logged("deleted menu"));
    Steps(1);
    EXPECT_EQ(log, (EventLog{"remove menu", "deleted menu"}));
    EXPECT_FALSE(mover.IsBusy());
}

TEST_F(MoverFixture, OneEntryNotReadyFreezesEverySlide)
{
    DeletedWidget* board = Add("board", Rect(0, 0, 800, 600));
    DeletedWidget* menu = Add("menu", Rect(0, 0, 800, 600));
    mover.SlideOut(menu, 1);
    mover.SlideIn(board, 1);
    mover.SetReady(board, false);
    Steps(50);
    EXPECT_EQ(menu->mX, 0);
    EXPECT_EQ(board->mX, 0);
    EXPECT_FALSE(Logged("deleted menu"));
    mover.SetReady(board, true);
    Steps(1);
    EXPECT_EQ(menu->mX, -40);
    EXPECT_EQ(board->mX, 760);
    Steps(19);
    EXPECT_TRUE(Logged("deleted menu"));
    EXPECT_EQ(board->mX, 0);
}

TEST_F(MoverFixture, HeldOnTopStaysUnmovedInFrontForAHundredUpdates)
{
    DeletedWidget* story = Add("story", Rect(0, 0, 800, 600));
    DeletedWidget* board = Add("board", Rect(0, 0, 800, 600));
    mover.SlideOut(story, 5);
    Steps(1);
    EXPECT_EQ(log.front(), "front story");
    EXPECT_EQ(manager.mChildren.back(), story);
    Steps(98);
    EXPECT_EQ(story->mX, 0);
    EXPECT_TRUE(mover.Contains(story));
    EXPECT_FALSE(Logged("deleted story"));
    Steps(1);
    EXPECT_TRUE(Logged("deleted story"));
    EXPECT_FALSE(mover.IsBusy());
    EXPECT_TRUE(manager.HasChild(board));
}

TEST_F(MoverFixture, ClearDeletesLeavingWidgetsAndLeavesArrivingOnesWhereTheyAre)
{
    DeletedWidget* leaving = Add("leaving", Rect(0, 0, 800, 600));
    DeletedWidget* arriving = Add("arriving", Rect(0, 0, 800, 600));
    mover.SlideOut(leaving, 2);
    mover.SlideIn(arriving, 1);
    Steps(10);
    mover.Clear();
    EXPECT_TRUE(Logged("deleted leaving"));
    EXPECT_FALSE(Logged("deleted arriving"));
    EXPECT_EQ(arriving->mX, 400);
    EXPECT_FALSE(mover.IsBusy());
}

TEST_F(MoverFixture, RemoveDropsTheEntryAndANewSlideRestartsIt)
{
    DeletedWidget* widget = Add("w", Rect(100, 50, 200, 100));
    mover.SlideOut(widget, 1);
    Steps(5);
    mover.SlideIn(widget, 0);
    EXPECT_FALSE(mover.IsRemoving(widget));
    EXPECT_TRUE(widget->mMouseVisible);
    EXPECT_EQ(widget->mFlagModifier.removeFlags, 0);
    EXPECT_EQ(mover.GetEntries().size(), 1u);
    mover.Remove(widget);
    EXPECT_FALSE(mover.Contains(widget));
    mover.SetReady(widget, false);  // no entry: nothing
    EXPECT_FALSE(mover.IsBusy());
}

} // namespace
} // namespace Kova
