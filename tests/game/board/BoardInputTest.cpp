// The board's input filters before the rules, the HUD buttons and the Alt-key filter.

#include "tests/game/board/BoardTestSupport.h"

#include "framework/resources/DataSync.h"
#include "framework/widgets/ButtonWidget.h"
#include "game/board/ReplayDialog.h"
#include "tests/support/RulesTestSeam.h"
#include "tests/support/BoardTestSeam.h"

#include <functional>

namespace Kova::Test {
namespace {

constexpr int KeyEnter = 13;
constexpr int KeyLeft = 37;
constexpr int KeyRight = 39;

class BoardInputTest : public BoardFixture {
public:
    void SetUp() override
    {
        BoardFixture::SetUp();
        ShowAndStart();
        board->mIsOver = true;
        MoveMouse(300, 300);
    }

    // Moves the mouse and lets an update see where it is.
    void MoveMouse(int x, int y)
    {
        SetMouse(x, y);
        board->Update();
    }
};

TEST_F(BoardInputTest, WhatReachesTheRules)
{
    using Calls = std::vector<std::string>;
    const struct {
        const char* name;
        std::function<void(BoardInputTest&, Board&)> act;
        Calls expected;
        bool pausedAfter;
    } cases[] = {
        {"left click", [](BoardInputTest&, Board& b) { b.MouseDown(300, 300, 1); }, {"Press 1"}, false},
        {"double click", [](BoardInputTest&, Board& b) { b.MouseDown(300, 300, 2); }, {"Press 2"}, false},
        {"right click", [](BoardInputTest&, Board& b) { b.MouseDown(300, 300, -1); }, {"Press -1"}, false},
        {"middle click", [](BoardInputTest&, Board& b) { b.MouseDown(300, 300, 3); }, {}, false},
        {"click over the HUD strip",
         [](BoardInputTest& t, Board& b) {
             t.MoveMouse(30, 560);
             b.MouseDown(30, 560, 1);
         },
         {},
         false},
        {"click while paused",
         [](BoardInputTest& t, Board& b) {
             b.Pause(true);
             t.MoveMouse(300, 300);
             b.MouseDown(300, 300, 1);
         },
         {"Move"}, // the resume replays the mouse; the press fires nothing
         false},
        {"press in the update that ended the pause",
         [](BoardInputTest& t, Board& b) {
             b.Pause(true);
             t.MoveMouse(300, 300);
             b.Pause(false);
             b.MouseDown(300, 300, 1);
         },
         {"Move"},
         false},
        {"release", [](BoardInputTest&, Board& b) { b.MouseUp(300, 300, 1); }, {"Release 1"}, false},
        {"release over the HUD",
         [](BoardInputTest& t, Board& b) {
             t.MoveMouse(30, 560);
             b.MouseUp(30, 560, 1);
         },
         {"Release 1"},
         false},
        {"release while paused",
         [](BoardInputTest&, Board& b) {
             b.Pause(true);
             b.MouseUp(300, 300, 1);
         },
         {},
         true},
        {"release during a replay",
         [](BoardInputTest& t, Board& b) {
             t.rules->mSetup.mReplay = true;
             b.MouseUp(300, 300, 1);
             t.rules->mSetup.mReplay = false;
         },
         {},
         false},
        {"Enter in the play area",
         [](BoardInputTest&, Board& b) {
             b.KeyDown(KeyEnter);
             b.KeyUp(KeyEnter);
         },
         {"Press 1", "Release 1"},
         false},
        {"Enter over the HUD strip",
         [](BoardInputTest& t, Board& b) {
             t.MoveMouse(30, 560);
             b.KeyDown(KeyEnter);
             b.KeyUp(KeyEnter);
         },
         {"Release 1"},
         false},
        {"arrow keys",
         [](BoardInputTest&, Board& b) {
             b.KeyDown(KeyLeft);
             b.KeyDown(KeyRight);
         },
         {"Turn -1", "Turn 1"},
         false},
        {"arrow keys and wheel while paused",
         [](BoardInputTest&, Board& b) {
             b.Pause(true);
             b.KeyDown(KeyLeft);
             b.MouseWheel(2);
         },
         {},
         true},
        {"wheel", [](BoardInputTest&, Board& b) { b.MouseWheel(-2); }, {"Turn -2"}, false},
        {"drag while paused",
         [](BoardInputTest&, Board& b) {
             b.Pause(true);
             b.MouseDrag(10, 10);
         },
         {"Drag"},
         true},
        {"typing while paused",
         [](BoardInputTest&, Board& b) {
             b.Pause(true);
             b.KeyChar('m');
         },
         {},
         true},
        {"space pauses and resumes",
         [](BoardInputTest& t, Board& b) {
             t.SetMouse(300, 300);
             b.KeyChar(' ');
             EXPECT_TRUE(b.IsPaused());
             b.KeyChar(' ');
         },
         {"Move"},
         false},
        {"keys with the board's dialog up",
         [](BoardInputTest&, Board& b) {
             b.mMatch.SetBoardDialogUp(true);
             b.KeyChar(' ');
             b.KeyDown(KeyEnter);
             b.KeyDown(KeyLeft);
             b.MouseDown(300, 300, 1);
             b.mMatch.SetBoardDialogUp(false);
         },
         {"Press 1"},
         false},
    };
    for (const auto& c : cases) {
        MoveMouse(300, 300);
        rules->calls.clear();
        c.act(*this, *board);
        board->ReadInput();
        EXPECT_EQ(rules->calls, c.expected) << c.name;
        EXPECT_EQ(board->IsPaused(), c.pausedAfter) << c.name;
        while (board->IsPaused())
            board->Pause(false);
    }
}

// The rules ask to leave as they read the press that put the master badge
// away; the board leaves once they have read it.
TEST_F(BoardInputTest, APressThatPutsTheMasterBadgeAwayLeavesTheBoard)
{
    rules->onReadInput = [this] { board->RequestBadgeExit(); };
    board->MouseDown(300, 300, 1);
    EXPECT_TRUE(host.routes.empty());
    board->ReadInput();
    EXPECT_EQ(host.routes, std::vector<std::string>{std::to_string(static_cast<int>(BoardRoute::TrophyScreen)) + " 0"});
    board->ReadInput();
    EXPECT_EQ(host.routes.size(), 1U);
}

TEST_F(BoardInputTest, ReplayButtonOnlyWhenAReplayCanStart)
{
    const struct {
        const char* name;
        int state;
        bool snapshot;
        int zoomFrames;
        bool exitTransition;
        bool shows;
    } cases[] = {
        {"aiming", RulesAiming, true, 0, false, true},
        {"level over", RulesLevelOver, true, 0, false, true},
        {"ball in play", RulesBallInPlay, true, 0, false, false},
        {"no snapshot", RulesAiming, false, 0, false, false},
        {"zoomed", RulesAiming, true, 3, false, false},
        {"closing", RulesAiming, true, 0, true, false},
    };
    for (const auto& c : cases) {
        manager().RemoveChild(board->mReplayDialog.get());
        RulesTestSeam::FlowOf(*rules).mState = c.state;
        board->StopReplay();
        board->mMatch.replay.snapshots.clear();
        if (c.snapshot)
            board->mMatch.replay.snapshots.push_back(board->CaptureReplaySnapshot());
        board->mMatch.zoom.mZoomFrames = c.zoomFrames;
        BoardTestSeam::ViewOf(*board).mExitTransition = c.exitTransition;
        board->ButtonClicked(Board::ReplayButtonId);
        EXPECT_EQ(manager().HasChild(board->mReplayDialog.get()), c.shows) << c.name;
    }

    // Shown already: the click does nothing more.
    RulesTestSeam::FlowOf(*rules).mState = RulesAiming;
    board->mMatch.zoom.mZoomFrames = 0;
    BoardTestSeam::ViewOf(*board).mExitTransition = false;
    board->StopReplay();
    board->mMatch.replay.snapshots.push_back(board->CaptureReplaySnapshot());
    manager().AddChild(board->mReplayDialog.get());
    board->ButtonClicked(Board::ReplayButtonId);
    EXPECT_EQ(board->mMatch.GetReplay().liveState, nullptr);
    manager().RemoveChild(board->mReplayDialog.get());
    // The newest shot plays; the panel is not browsing (a left click) and its Save shows.
    board->ButtonClicked(Board::ReplayButtonId);
    EXPECT_NE(board->mMatch.GetReplay().liveState, nullptr);
    EXPECT_TRUE(manager().HasChild(board->mReplayDialog.get()));
    EXPECT_FALSE(board->mReplayDialog->IsBrowsing());
    EXPECT_FALSE(board->mReplayDialog->IsFileMode());
    EXPECT_TRUE(board->mReplayDialog->IsButtonShown(ReplayDialog::SaveId));
    board->StopReplay();
    manager().RemoveChild(board->mReplayDialog.get());

    board->mMatch.zoom.mZoomFrames = 3;
    board->ButtonClicked(Board::MenuButtonId);
    EXPECT_TRUE(host.calls.empty());
    BoardTestSeam::ViewOf(*board).mExitTransition = false;
    board->mMatch.zoom.mZoomFrames = 0;
    board->ButtonClicked(Board::MenuButtonId);
    EXPECT_EQ(host.calls, std::vector<std::string>{"ShowOptionsDialog"});
}

TEST_F(BoardInputTest, AltCharacters)
{
    EXPECT_TRUE(board->IsSysCharHandled('e'));
    EXPECT_FALSE(board->IsSysCharHandled('z'));
    EXPECT_FALSE(board->IsSysCharHandled('E'));
    // Without an editor there is none to show.
    EXPECT_FALSE(board->ShowEditor());
    EXPECT_FALSE(board->IsEditorOpen());
}

} // namespace
} // namespace Kova::Test
