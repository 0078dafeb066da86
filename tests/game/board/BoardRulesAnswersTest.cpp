// The real rules on a real board answer what the board asks of them: the
// level's win for the profile's records, the guide's reveal, the click filter
// of the challenge panels and the end of slow motion.

#include "game/board/Board.h"

#include "framework/widgets/WidgetManager.h"
#include "game/board/InterfaceMgr.h"
#include "game/catalogue/TrophyMgr.h"
#include "tests/support/RulesHarness.h"
#include "tests/support/ScriptedWorld.h"
#include "tests/support/SilentSoundManager.h"
#include "tests/support/RulesTestSeam.h"
#include "tests/support/BoardTestSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Kova::Test {
namespace {

// The fixture level with the intro skipped, aiming with the ball in the launcher.
void StartAiming(RulesHarness& harness)
{
    ASSERT_TRUE(harness.LoadLevelBytes(MakePegFixtureLevel()));
    harness.Logic().SkipIntro();
    ASSERT_TRUE(harness.RunUntilState(RulesAiming, 400));
    for (int i = 0; i < 100 && harness.Logic().GetAim().mLoadDelay != 0; ++i)
        harness.Step();
    ASSERT_EQ(harness.Logic().GetAim().mLoadDelay, 0);
}

// The harness's board shown in the application's widget manager, for the mouse position.
class ShownBoard {
public:
    explicit ShownBoard(RulesHarness& harness) : mHarness(harness) { Manager().AddChild(harness.board.get()); }
    ~ShownBoard() { Manager().RemoveChild(mHarness.board.get()); }
    ShownBoard(const ShownBoard&) = delete;
    ShownBoard& operator=(const ShownBoard&) = delete;

    WidgetManager& Manager() { return mHarness.WindowManager(); }
    void SetMouse(int x, int y)
    {
        Manager().mLastMouseX = x;
        Manager().mLastMouseY = y;
        Manager().mMouseInWindow = true;
        mHarness.board->CaptureInput();
    }

private:
    RulesHarness& mHarness;
};

// Hands out recording instances and keeps them.
class RecordingSounds : public SilentSoundManager {
public:
    SoundInstance* GetSoundInstance(unsigned int id) override
    {
        instances.push_back(std::make_unique<RecordingSoundInstance>());
        instances.back()->soundId = static_cast<int>(id);
        return instances.back().get();
    }
    std::vector<std::unique_ptr<RecordingSoundInstance>> instances;
};

TEST(BoardRulesAnswers, AWonAdventureLevelIsRecordedAsBeaten)
{
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        RulesHarness harness;
        ASSERT_TRUE(harness.StartDataLevel("levels/first_light.dat", GameModeAdventure));
        LogicMgr& logic = harness.Logic();
        if (won)
            RulesTestSeam::LevelOf(logic).mOrangePegs.clear();
        logic.mPlayers.mBallsLeft = {0, 0};
        logic.StartTurn(true);
        ASSERT_EQ(logic.GetFlow().mState, RulesLevelOver);
        const std::vector<std::string>& records = harness.host.records;
        EXPECT_EQ(std::count(records.begin(), records.end(), "Beaten first_light 0"), won ? 1 : 0);
    }
}

TEST(BoardRulesAnswers, GuideRevealCountsUpOnceTheBallIsLoaded)
{
    RulesHarness harness;
    ASSERT_TRUE(harness.LoadLevelBytes(MakePegFixtureLevel()));
    harness.Logic().SkipIntro();
    ASSERT_TRUE(harness.RunUntilState(RulesAiming, 400));
    const BoardRules& rules = harness.Logic();
    std::vector<int> seen{rules.GetGuideRevealCounter()};
    for (int i = 0; i < 100 && seen.back() != 0; ++i) {
        harness.Step();
        if (rules.GetGuideRevealCounter() != seen.back())
            seen.push_back(rules.GetGuideRevealCounter());
    }
    // 1 while the ball drops into the launcher, then one count a sub-step up to 29, then shown whole.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen.front(), 1);
    EXPECT_EQ(seen.back(), 0);
    EXPECT_EQ(seen[seen.size() - 2], 29);
    for (std::size_t i = 2; i + 1 < seen.size(); ++i)
        EXPECT_EQ(seen[i], seen[i - 1] + 1);
}

TEST(BoardRulesAnswers, AClickWhileAChallengePanelIsLitIsFiltered)
{
    RulesHarness harness;
    StartAiming(harness);
    ShownBoard shown(harness);
    Board& board = *harness.board;
    board.mMatch.level.mTrophy = new TrophyInfo;
    BoardTestSeam::SteppingOf(board).mUpdateCountAtResume = board.mUpdateCount - 1;
    LogicMgr& logic = harness.Logic();

    shown.SetMouse(150, 20); // over the left panel
    board.UpdateObjectiveText();
    ASSERT_GT(board.mInterfaceMgr->GetPanelHighlight(0), 0.0f);
    shown.SetMouse(400, 300); // into the field while the panel fades
    BoardTestSeam::InputFilterOf(board).mMouseInPlayArea = true;
    board.MouseDown(400, 300, 1);
    board.ReadInput();
    EXPECT_FALSE(logic.GetAim().mFireRequested);

    board.UpdateObjectiveText();
    ASSERT_EQ(board.mInterfaceMgr->GetPanelHighlight(0), 0.0f);
    board.MouseDown(400, 300, 1);
    board.ReadInput();
    EXPECT_TRUE(logic.GetAim().mFireRequested);
}

TEST(BoardRulesAnswers, SlowMotionOffEndsTheSighAndClearsTheFlag)
{
    RulesHarness harness;
    RecordingSounds sounds;
    harness.app.sounds = &sounds;
    StartAiming(harness);
    LogicMgr& logic = harness.Logic();
    harness.PlaceBall(300, 60, 2, 0);
    logic.StartSlowMotion();
    ASSERT_TRUE(harness.board->mMatch.GetSlowMotion().mSlowMotion);
    ASSERT_TRUE(logic.GetLevel().mSlowMotionDone);

    // The ramp back plays the sigh near full speed; reaching it ends slow motion.
    const SoundInstance* sigh = nullptr;
    for (int i = 0; i < 400 && harness.board->mMatch.GetSlowMotion().mSlowMotion; ++i) {
        harness.Step();
        if (logic.GetPresentation().mSighSound != nullptr)
            sigh = logic.GetPresentation().mSighSound;
    }
    ASSERT_FALSE(harness.board->mMatch.GetSlowMotion().mSlowMotion);
    ASSERT_NE(sigh, nullptr);
    EXPECT_FALSE(logic.GetLevel().mSlowMotionDone);
    EXPECT_EQ(logic.GetPresentation().mSighSound, nullptr);
    harness.Run(200);
    EXPECT_TRUE(static_cast<const RecordingSoundInstance*>(sigh)->released) << "the sigh faded out";
    harness.app.sounds = nullptr;
}

} // namespace
} // namespace Kova::Test
