// The fever tally with its ball bonus, the level result, the level-over wait,
// the tips, the status label and the rules' drawing, on a fake board.

#include "game/rules/LogicMgr.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "game/content/ResourceIds.h"
#include "game/match/BoardHost.h"
#include "game/physics/PegInfo.h"
#include "game/presentation/Effect.h"
#include "game/presentation/FloatingText.h"
#include "game/board/InterfaceMgr.h"
#include "game/board/Board.h"
#include "game/catalogue/TrophyMgr.h"
#include "tests/support/BoardFakes.h"
#include "tests/support/RecordingImage.h"
#include "tests/support/RulesFakeBoard.h"
#include "tests/support/RulesTestSeam.h"
#include "tests/support/RulesInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Kova {
namespace {

using Test::MovePointer;
using Test::Press;
using Test::Release;
using Test::Turn;

// Ten pixels a character; draws each string as a one-pixel bar of its width at (x, y).
class BarFont : public Font {
public:
    BarFont()
    {
        ascent = 16;
        height = 20;
    }
    int StringWidth(const std::string& text) override { return 10 * static_cast<int>(text.size()); }
    void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect&) override
    {
        g->SetColor(color);
        g->FillRect(x, y, StringWidth(text), 1);
    }
    std::unique_ptr<Font> Duplicate() const override { return std::make_unique<BarFont>(*this); }
};

std::vector<Rect> Bars(const Kova::Test::RecordingImage& image)
{
    std::vector<Rect> bars;
    for (const Kova::Test::DrawCall& call : image.calls)
        if (call.kind == Kova::Test::DrawCall::Kind::FillRect)
            bars.push_back(call.destRect);
    return bars;
}

std::vector<const Effect*> EffectsOfType(RulesFakeBoard& board, EffectType type)
{
    std::vector<const Effect*> found;
    for (int layer = EffectMgr::LowestLayer; layer <= EffectMgr::HighestLayer; ++layer)
        for (const Effect& effect : board.effects.GetLayer(layer))
            if (effect.type == type)
                found.push_back(&effect);
    return found;
}

bool HasLine(const RulesFakeBoard& board, const std::string& text)
{
    const std::vector<std::string> lines = board.TextLines();
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// ---- Fever tally ------------------------------------------------------------------------

TEST(LogicMgrLevelEnd, FeverTallyCountsUpAcrossItsGapsThenTurnsBallsIntoPoints)
{
    RulesOnFake rules;
    LogicMgr& logic = *rules.logic;
    RulesTestSeam::FlowOf(logic).mFever = true;
    RulesTestSeam::ShotOf(logic).mShotScore = 12345;
    RulesTestSeam::TallyOf(logic).mShownScore = 0;
    RulesTestSeam::ShotOf(logic).mOrangeHitThisShot = true;
    logic.mPlayers.mBallsLeft = {3, 0};
    rules.board->counterBalls = 3;
    logic.SetState(RulesShotEnd);

    std::vector<int> steps; // the count-up's step sizes, each run once
    int shown = 0;
    int tallyTextsAt = -1;
    for (int i = 0; i < 2000 && logic.GetFlow().mState == RulesShotEnd; ++i) {
        StepRules(logic);
        if (tallyTextsAt < 0 && rules.board->CountCalls("feverboard") == 1)
            tallyTextsAt = logic.GetFlow().mStateSteps;
        if (logic.GetTally().mShownScore != shown && logic.GetTally().mShownScore <= 12345) {
            const int step = logic.GetTally().mShownScore - shown;
            if (steps.empty() || steps.back() != step)
                steps.push_back(step);
        }
        shown = logic.GetTally().mShownScore;
    }
    EXPECT_EQ(tallyTextsAt, 70) << "the tally's texts come 50 sub-steps before its count (3D: 120)";
    EXPECT_EQ(steps, (std::vector<int>{1000, 200, 100, 10, 5}));
    EXPECT_EQ(rules.board->CountCalls("feverrainbow"), 1);
    EXPECT_EQ(rules.board->CountCalls("feverend"), 1);
    EXPECT_EQ(logic.GetFlow().mState, RulesTurnEnd);
    EXPECT_EQ(logic.mPlayers.mScores[0], 12345 + 3 * 10000) << "every ball left in the counter is worth 10,000";
    EXPECT_EQ(logic.GetLevel().mPlayerStats[0].mFeverScore, 42345);
    EXPECT_EQ(rules.board->counterBalls, 0);
    std::vector<float> bonusPitches;
    for (const PlayedSound& sound : rules.board->played)
        if (sound.id == SOUND_SCORECOUNTER && sound.minInterval == 1)
            bonusPitches.push_back(sound.pitch);
    EXPECT_EQ(bonusPitches, (std::vector<float>{1, 2, 3}));
    EXPECT_TRUE(HasLine(*rules.board, "+10,000")) << "the bonus rises from the counter's ball";
}

TEST(LogicMgrLevelEnd, FeverTallyWaitsForThePegsAndAFadingStar)
{
    RulesOnFake rules;
    LogicMgr& logic = *rules.logic;
    RulesTestSeam::FlowOf(logic).mFever = true;
    logic.SetState(RulesShotEnd);
    RulesTestSeam::LevelOf(logic).mHitPegs.push_back(RefPtr<PhysObj>(rules.board->AddPeg(100, 100)));
    RulesTestSeam::FlowOf(logic).mStateSteps = 1;
    EXPECT_TRUE(logic.UpdateFeverTally());
    EXPECT_EQ(logic.GetFlow().mStateSteps, 0);
    RulesTestSeam::LevelOf(logic).mHitPegs.clear();
    Effect* star = rules.board->effects.AddEffect(EffectType::FeverStar, 0, 0, 0, false);
    star->life = 100;
    star->age = 60;
    EXPECT_TRUE(logic.UpdateFeverTally());
    EXPECT_EQ(logic.GetFlow().mStateSteps, 0) << "40 sub-steps left to live";
    star->age = 70;
    EXPECT_TRUE(logic.UpdateFeverTally());
    EXPECT_EQ(logic.GetFlow().mStateSteps, 2);
    EXPECT_EQ(rules.board->CountSounds(SOUND_RAINBOW), 1);
}

TEST(LogicMgrLevelEnd, BallBonusByMode)
{
    const struct {
        bool duel;
        int challengeLevels; // 0: no challenge
        int challengeBalls;
        int bonus;
    } cases[] = {
        {false, 0, 0, 10000}, {true, 0, 0, 5000}, {false, 2, 5, 0}, // its balls carry over
        {false, 1, 5, 10000}, {false, 3, 0, 10000},
    };
    for (const auto& c : cases) {
        RulesOnFake rules;
        LogicMgr& logic = *rules.logic;
        logic.mPlayers.mDuel = c.duel;
        if (c.challengeLevels > 0) {
            rules.board->level.mTrophy = new TrophyInfo();
            rules.board->level.mTrophy->mLevels.assign(static_cast<std::size_t>(c.challengeLevels), "level");
            rules.board->level.mTrophy->mBalls = c.challengeBalls;
        }
        RulesTestSeam::PresentationOf(logic).mSummaryTextId = logic.AddFloatingText(60, "0", 325, 205)->id;
        rules.board->counterBalls = 2;
        RulesTestSeam::ShotOf(logic).mShotScore = 500;
        EXPECT_EQ(logic.AddBallBonus(true), c.bonus > 0);
        EXPECT_EQ(logic.GetShot().mShotScore, 500) << "a probe adds nothing";
        EXPECT_EQ(logic.AddBallBonus(false), c.bonus > 0);
        EXPECT_EQ(logic.GetShot().mShotScore, 500 + c.bonus) << c.duel << " " << c.challengeLevels;
        EXPECT_EQ(rules.board->counterBalls, c.bonus > 0 ? 1 : 2);
    }
    RulesOnFake empty;
    RulesTestSeam::PresentationOf(*empty.logic).mSummaryTextId = empty.logic->AddFloatingText(60, "0", 325, 205)->id;
    EXPECT_FALSE(empty.logic->AddBallBonus(false)) << "an empty counter";
}

// ---- Level result ----------------------------------------------------------------------------

TEST(LogicMgrLevelEnd, ResultRibbonsAndBadge)
{
    const struct {
        int resultKind;
        int mode;
        int score; // against a reference of 1,000
        bool allClear;
        EffectType type; // None: nothing shown
        int ribbon;
        float x;
        float y;
    } cases[] = {
        {0, GameModeAdventure, 1500, true, EffectType::Ribbon, 2, 325, 320},  // beaten and all clear
        {0, GameModeAdventure, 1500, false, EffectType::Ribbon, 1, 325, 320}, // beaten
        {1, GameModeQuickPlay, 500, true, EffectType::Ribbon, 0, 325, 320},   // all clear only
        {0, GameModeAdventure, 500, false, EffectType::None, 0, 0, 0},        // below the reference
        {6, GameModeChallenge, 0, false, EffectType::MasterBadge, 0, 325, 275},
    };
    for (const auto& c : cases) {
        RulesOnFake rules;
        rules.board->level.mGameMode = c.mode;
        rules.board->referenceScore = 1000;
        rules.board->levelEndResult = static_cast<EndLevelResult>(c.resultKind);
        rules.logic->mPlayers.mScores = {c.score, 0};
        RulesTestSeam::LevelOf(*rules.logic).mAllClear = c.allClear;
        rules.logic->mPlayers.mBallsLeft = {0, 0};
        rules.logic->StartTurn(true); // no ball left: the level ends
        ASSERT_EQ(rules.logic->GetFlow().mState, RulesLevelOver);
        const std::vector<const Effect*> ribbons = EffectsOfType(*rules.board, EffectType::Ribbon);
        const std::vector<const Effect*> badges = EffectsOfType(*rules.board, EffectType::MasterBadge);
        EXPECT_EQ(rules.logic->GetPresentation().mResultShown, c.type != EffectType::None) << c.score;
        EXPECT_EQ(HasLine(*rules.board, "Click to Continue"), c.type != EffectType::None);
        EXPECT_EQ(rules.board->CountSounds(SOUND_APPLAUSE), c.type != EffectType::None ? 1 : 0);
        if (c.type == EffectType::None) {
            EXPECT_TRUE(ribbons.empty() && badges.empty());
            continue;
        }
        const std::vector<const Effect*>& shown = c.type == EffectType::Ribbon ? ribbons : badges;
        ASSERT_EQ(shown.size(), 1u) << c.score;
        EXPECT_EQ(shown[0]->x, c.x);
        EXPECT_EQ(shown[0]->y, c.y);
        EXPECT_EQ(shown[0]->age, -130);
        EXPECT_EQ(shown[0]->life, 0);
        if (c.type == EffectType::Ribbon) {
            EXPECT_EQ(shown[0]->variant, c.ribbon);
        }
    }
}

TEST(LogicMgrLevelEnd, ChainedRibbonComesBesideAtOnceWithoutASecondPrompt)
{
    RulesOnFake rules;
    rules.logic->ShowLevelResult(LevelMark::ScoreBeatenAllClear, false);
    const Effect* beside = rules.logic->ShowLevelResult(LevelMark::AllClear, true);
    ASSERT_NE(beside, nullptr);
    EXPECT_EQ(beside->x, 465);
    EXPECT_EQ(beside->y, 280);
    EXPECT_EQ(beside->age, 0);
    EXPECT_EQ(beside->variant, 0);
    const std::vector<std::string> lines = rules.board->TextLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Click to Continue"), 1);
    EXPECT_EQ(rules.board->CountSounds(SOUND_TING), 2);
}

TEST(LogicMgrLevelEnd, ClickWhileTheResultShowsSkipsAhead)
{
    RulesOnFake rules;
    rules.logic->SetState(RulesLevelOver);
    rules.logic->ShowLevelResult(LevelMark::ScoreBeaten, false);
    Press(*rules.logic, 100, 100, 1);
    EXPECT_EQ(rules.logic->GetFlow().mStateSteps, 100);
    EXPECT_EQ(rules.logic->GetPresentation().mBannerTextId, 0);
    EXPECT_FALSE(HasLine(*rules.board, "Click to Continue"));
    const std::vector<const Effect*> ribbons = EffectsOfType(*rules.board, EffectType::Ribbon);
    ASSERT_EQ(ribbons.size(), 1u);
    EXPECT_EQ(ribbons[0]->layer, 2) << "above the dialogs";
    EXPECT_EQ(ribbons[0]->age, -110);
    EXPECT_EQ(std::count(rules.board->calls.begin(), rules.board->calls.end(), "badgeexit"), 0)
        << "a ribbon leads on to the results";
}

TEST(LogicMgrLevelEnd, ClickOnTheMasterBadgeLeavesTheBoard)
{
    RulesOnFake rules;
    rules.logic->SetState(RulesLevelOver);
    rules.logic->ShowLevelResult(LevelMark::MasterBadge, false);
    Press(*rules.logic, 100, 100, 1);
    const std::vector<const Effect*> badges = EffectsOfType(*rules.board, EffectType::MasterBadge);
    ASSERT_EQ(badges.size(), 1u);
    EXPECT_EQ(badges[0]->age, -110);
    EXPECT_EQ(std::count(rules.board->calls.begin(), rules.board->calls.end(), "badgeexit"), 1);
    EXPECT_EQ(rules.logic->GetFlow().mStateSteps, 100);
}

// ---- Level over ----------------------------------------------------------------------------

TEST(LogicMgrLevelEnd, LevelOverPaths)
{
    enum Path { Normal, ResultShown, RollupRunning, Demonstration, DemonstrationRollup, InstantReplay, ReplayFile };
    const struct {
        Path path;
        int steps;
        const char* call; // the call made once the steps ran, null for none
    } cases[] = {
        {Normal, 100, nullptr},
        {Normal, 101, "endleveldialog"},
        {ResultShown, 300, nullptr}, // waits for the click
        {RollupRunning, 300, nullptr},
        {Demonstration, 101, "nextlevel"},
        {DemonstrationRollup, 300, nullptr},
        {InstantReplay, 140, "replayfinished"},
        {ReplayFile, 300, "replayfiledialog"},
    };
    for (const auto& c : cases) {
        RulesOnFake rules;
        LogicMgr& logic = *rules.logic;
        logic.mSetup.mReplay = c.path == InstantReplay || c.path == ReplayFile;
        rules.board->playingReplayFile = c.path == ReplayFile;
        rules.board->replaySnapshots = 1;
        rules.board->level.mGameMode =
            c.path == Demonstration || c.path == DemonstrationRollup ? GameModeDemonstration : GameModeAdventure;
        rules.board->rollupDone = c.path != RollupRunning && c.path != DemonstrationRollup;
        logic.SetState(RulesLevelOver);
        if (c.path == ResultShown)
            RulesTestSeam::PresentationOf(logic).mResultShown = true;
        for (int i = 0; i < c.steps; ++i)
            StepRules(logic);
        const char* calls[] = {"endleveldialog", "nextlevel", "replayfinished", "replayfiledialog"};
        for (const char* call : calls)
            EXPECT_EQ(rules.board->CountCalls(call), c.call != nullptr && std::string(call) == c.call ? 1 : 0)
                << c.path << " " << call;
    }
}

TEST(LogicMgrLevelEnd, ReplayFileWaitsForTheArrivingRibbon)
{
    RulesOnFake rules;
    rules.logic->mSetup.mReplay = true;
    rules.board->playingReplayFile = true;
    rules.logic->SetState(RulesLevelOver);
    rules.logic->ShowLevelResult(LevelMark::ScoreBeaten, false);
    Effect* ribbon = rules.board->effects.FindEffect(EffectType::Ribbon);
    ASSERT_NE(ribbon, nullptr);
    ribbon->age = 50;
    for (int i = 0; i < 100; ++i)
        StepRules(*rules.logic);
    EXPECT_EQ(rules.logic->GetFlow().mStateSteps, 99);
    ribbon->age = 100;
    StepRules(*rules.logic);
    EXPECT_EQ(rules.board->CountCalls("replayfiledialog"), 1);
    EXPECT_FALSE(HasLine(*rules.board, "Click to Continue")) << "no prompt in a replay";
}

TEST(LogicMgrLevelEnd, EndOfLevelSoundByOutcome)
{
    const struct {
        bool duel;
        bool orangeLeft;
        int score;
        int sound;
    } cases[] = {
        {false, false, 0, SOUND_LEVELWON},
        {false, true, 0, SOUND_LEVELLOST},
        {true, false, 10, SOUND_LEVELDONE},
        {true, false, 0, SOUND_LEVELDONE},
    };
    for (const auto& c : cases) {
        RulesOnFake rules;
        if (c.orangeLeft) {
            rules.board->AddPeg(100, 100, PegTypeOrange, false);
            rules.StartLevel();
        }
        rules.logic->mPlayers.mDuel = c.duel;
        rules.logic->mPlayers.mScores = {c.score, 0};
        rules.logic->SetState(RulesLevelOver);
        for (int i = 0; i < 110; ++i)
            StepRules(*rules.logic);
        EXPECT_EQ(rules.board->CountCalls("endleveldialog"), 1);
        EXPECT_EQ(rules.board->CountSounds(c.sound), 1) << c.duel << " " << c.orangeLeft;
    }
}

// ---- Tips -------------------------------------------------------------------------------------

TEST(LogicMgrLevelEnd, TipsByCondition)
{
    enum Setup { Nothing, Caught, FreeBallByPoints, CoinFlip, FourBalls, FewOranges, Guide, CoinFlipSeen, FarFromAim,
                 CaughtWithFourBalls, GuideOneTurn, NoProfile, Duel, Computer };
    const struct {
        Setup setup;
        int furthest;
        int tip;
    } cases[] = {
        {Nothing, 5, -1},      {Caught, 5, 0},    {FreeBallByPoints, 5, 1}, {CoinFlip, 10, 2},
        {FourBalls, 10, 3},    {FewOranges, 0, 4}, {Guide, 10, 5},          {CoinFlipSeen, 5, 7},
        {CoinFlipSeen, 10, -1}, {FarFromAim, 5, 8}, {FarFromAim, 10, -1},   {CaughtWithFourBalls, 5, 0},
        {GuideOneTurn, 10, -1}, {NoProfile, 5, -1}, {Duel, 5, -1},          {Computer, 5, -1},
    };
    for (const auto& c : cases) {
        RulesOnFake rules;
        LogicMgr& logic = *rules.logic;
        rules.board->maxLevelIndex = c.furthest;
        rules.board->level.mGameMode = GameModeAdventure;
        rules.board->AddGun();
        logic.mPlayers.mBallsLeft = {c.setup == FourBalls || c.setup == CaughtWithFourBalls ? 4 : 7, 0};
        RulesTestSeam::ShotOf(logic).mCaughtThisShot = c.setup == Caught || c.setup == CaughtWithFourBalls || c.setup == NoProfile ||
                                c.setup == Duel || c.setup == Computer;
        RulesTestSeam::ShotOf(logic).mScoreFreeBallThisShot = c.setup == FreeBallByPoints;
        RulesTestSeam::ShotOf(logic).mCoinFlipped = c.setup == CoinFlip || c.setup == CoinFlipSeen;
        RulesTestSeam::ShotOf(logic).mHitFarFromAim = c.setup == FarFromAim;
        logic.PowerTurns(PowerGuide, 0) = c.setup == Guide ? 2 : c.setup == GuideOneTurn ? 1 : 0;
        rules.board->hasProfile = c.setup != NoProfile;
        logic.mPlayers.mDuel = c.setup == Duel;
        logic.mPlayers.mComputer[0] = c.setup == Computer;
        if (c.setup == CoinFlipSeen)
            rules.board->tipsShown.insert(2);
        if (c.setup != FewOranges)
            RulesTestSeam::LevelOf(logic).mOrangePegs.insert(RefPtr<PhysObj>(rules.board->AddPeg(0, 0)));
        for (int i = 0; i < (c.setup == FewOranges ? 1 : 11); ++i)
            RulesTestSeam::LevelOf(logic).mOrangePegs.insert(RefPtr<PhysObj>(rules.board->AddPeg(10.0f + i, 0)));
        EXPECT_EQ(logic.ShowTipForTurn(), c.tip) << c.setup << " " << c.furthest;
        EXPECT_EQ(logic.GetPresentation().mBannerTextId != 0, c.tip >= 0);
        if (c.tip >= 0) {
            EXPECT_NE(logic.ShowTipForTurn(), c.tip) << "each tip shows once";
        }
    }
}

TEST(LogicMgrLevelEnd, TipPlacementAndText)
{
    RulesOnFake rules;
    LogicMgr& logic = *rules.logic;
    rules.board->AddGun();
    rules.board->maxLevelIndex = 0;
    rules.board->level.mGameMode = GameModeAdventure;
    RulesTestSeam::LevelOf(logic).mOrangePegs.insert(RefPtr<PhysObj>(rules.board->AddPeg(10, 0)));
    FloatingText* banner = logic.AddFloatingText(-1, "Last Ball!", 0, 0);
    RulesTestSeam::PresentationOf(logic).mBannerTextId = banner->id;
    ASSERT_EQ(logic.ShowTipForTurn(), 4);
    EXPECT_EQ(rules.board->TextLines(),
              (std::vector<std::string>{"You have ^FF8800^1 ORANGE PEG^oldclr^ to go!\nClear all of the "
                                        "^FF8800^orange pegs^oldclr^ to win!"}))
        << "the tip takes the banner's place";
    const FloatingText* tip = rules.board->texts.FindText(logic.GetPresentation().mBannerTextId);
    ASSERT_NE(tip, nullptr);
    const Gun* gun = rules.board->GetGun();
    EXPECT_EQ(tip->y, gun->mCenterY + 110);
    EXPECT_EQ(tip->age, -70);
    EXPECT_EQ(tip->life, 800);
    EXPECT_EQ(tip->color, 0xFFFFFF);

    logic.mPlayers.mBallsLeft = {4, 0};
    ASSERT_EQ(logic.ShowTipForTurn(), 3);
    tip = rules.board->texts.FindText(logic.GetPresentation().mBannerTextId);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->x, 20);
    EXPECT_EQ(tip->y, 110);
    EXPECT_EQ(tip->alignY, 1) << "its top-left corner";
    EXPECT_EQ(tip->marker, FloatingText::ArrowAbove);

    RulesTestSeam::ShotOf(logic).mHitFarFromAim = true;
    ASSERT_EQ(logic.ShowTipForTurn(), 8);
    tip = rules.board->texts.FindText(logic.GetPresentation().mBannerTextId);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->life, 1500);
    EXPECT_EQ(tip->marker, FloatingText::SwingingPointer);
    EXPECT_LE(tip->markerFromX, tip->markerToX);
}

// ---- Status label ----------------------------------------------------------------------------

TEST(LogicMgrLevelEnd, StatusTextPrecedence)
{
    enum Flag { FastForward = 1, Triple = 2, Ultra = 4, Super = 8, Chain = 16, Zen = 32, Fire = 64, Hat = 128,
                Clear = 256, InPlay = 512, QuickPlay = 1024 };
    const struct {
        int flags;
        const char* text;
    } cases[] = {
        {FastForward | Triple, "Fast Forward"},
        {FastForward | Triple | InPlay, "Triple Score"},
        {Triple | Ultra | Super, "Triple Score"},
        {Ultra | Super | Chain, "Ultra shot"},
        {Super | Chain, "Super shot"},
        {Chain | Zen | Fire, "Electrobolt"},
        {Zen | Fire | Hat, "ZenBall"},
        {Fire | Hat, "Fireball"},
        {Hat | Clear | QuickPlay, "Magic Hat"},
        {Clear | QuickPlay, "Clear Mode"},
        {Clear, ""},
        {0, ""},
    };
    for (const auto& c : cases) {
        RulesOnFake rules;
        LogicMgr& logic = *rules.logic;
        rules.board->fastForwardHeld = (c.flags & FastForward) != 0;
        RulesTestSeam::PowersOf(logic).mTripleScore = (c.flags & Triple) != 0;
        RulesTestSeam::PowersOf(logic).mUltraShot = (c.flags & Ultra) != 0;
        RulesTestSeam::PowersOf(logic).mSuperShot = (c.flags & Super) != 0;
        logic.PowerTurns(PowerChainLightning, 0) = (c.flags & Chain) != 0 ? 1 : 0;
        logic.PowerTurns(PowerZenBall, 0) = (c.flags & Zen) != 0 ? 1 : 0;
        logic.PowerTurns(PowerFireball, 0) = (c.flags & Fire) != 0 ? 1 : 0;
        RulesTestSeam::FlowOf(logic).mMagicHat = (c.flags & Hat) != 0;
        logic.mSetup.mClearMode = (c.flags & Clear) != 0;
        rules.board->level.mGameMode = (c.flags & QuickPlay) != 0 ? GameModeQuickPlay : GameModeAdventure;
        logic.SetState((c.flags & InPlay) != 0 ? RulesBallInPlay : RulesAiming);
        EXPECT_EQ(logic.GetStatusText(), c.text) << c.flags;
        EXPECT_EQ(logic.GetPresentation().mStatusText, c.text);
    }
}

// ---- Drawing -------------------------------------------------------------------------------

TEST(LogicMgrLevelEnd, DrawPlacesReplayAndStatusOnBothSides)
{
    BarFont font;
    const struct {
        bool replay;
        const char* status;
        std::vector<Rect> bars;
    } cases[] = {
        // "Replay" is 60 wide, "Triple Score" 120, "ZenBall" 70; the right side ends 24 inside the field.
        {true, "Triple Score", {{99, 85, 60, 1}, {581, 85, 60, 1}, {99, 105, 120, 1}, {581, 105, 120, 1}}},
        {true, "", {{99, 85, 60, 1}, {641, 85, 60, 1}}},
        {false, "ZenBall", {{99, 85, 70, 1}, {631, 85, 70, 1}}},
        {false, "", {}},
    };
    for (const auto& c : cases) {
        RulesOnFake rules;
        rules.board->systemFont = &font;
        rules.logic->mSetup.mReplay = c.replay;
        RulesTestSeam::PresentationOf(*rules.logic).mStatusText = c.status;
        Kova::Test::RecordingImage screen;
        Graphics g(&screen);
        rules.logic->Draw(g);
        EXPECT_EQ(Bars(screen), c.bars) << c.replay << " " << c.status;
        for (const Kova::Test::DrawCall& call : screen.calls)
            EXPECT_EQ(call.color, Color(255, 255, 0)) << "yellow";
    }
}

TEST(LogicMgrLevelEnd, FlipHintOnlyWhileTheBallIsInPlay)
{
    BarFont font;
    for (const int state : {RulesBallInPlay, RulesAiming}) {
        RulesOnFake rules;
        rules.board->systemFont = &font;
        PhysObj* peg = rules.board->AddPeg(100, 100);
        rules.StartLevel();
        peg->mPegInfo->mGlowTarget = 0.5f;
        rules.logic->SetState(state);
        RulesTestSeam::PresentationOf(*rules.logic).mFlipperHint = true;
        Kova::Test::RecordingImage screen;
        Graphics g(&screen);
        rules.logic->DrawFlipperHint(g);
        const std::vector<Rect> expected =
            state == RulesBallInPlay ? std::vector<Rect>{{80, 510, 130, 1}, {630, 510, 130, 1}} : std::vector<Rect>{};
        EXPECT_EQ(Bars(screen), expected) << state;
        EXPECT_EQ(peg->mPegInfo->mGlowTarget, 0) << "the preview glows start again from nothing";
    }
}

// ---- On a real board ------------------------------------------------------------------------

TEST(LogicMgrLevelEnd, RealBoardAnswersThroughItsHostAndInterface)
{
    Kova::Test::BoardTestEnvironment environment;
    Kova::Test::BoardTestApp app;
    Kova::Test::FakeBoardHost host;
    auto board = std::make_unique<Board>(host);
    const RulesHost roles = board->GetRulesRoles();
    EXPECT_FALSE(roles.records.IsFirstCoinFlip());
    host.firstCoinFlip = true;
    EXPECT_TRUE(roles.records.IsFirstCoinFlip());
    EXPECT_TRUE(roles.records.MarkTipShown(3));
    EXPECT_FALSE(roles.records.MarkTipShown(3)) << "only the first time";
    roles.hud.StartFeverMeterFlash();
    EXPECT_EQ(board->mMatch.GetInterface().GetFeverFlashTimer(), 0) << "no shot runs";
    board->mMatch.GetInterface().ResetFeverMeter();
    roles.hud.StartFeverMeterFlash();
    EXPECT_EQ(board->mMatch.GetInterface().GetFeverFlashTimer(), 1);
    roles.hud.StopFeverMeter();
    EXPECT_EQ(board->mMatch.GetInterface().GetFeverStart(), -1);
    EXPECT_FALSE(board->mMatch.GetDialogs().IsResultUp()) << "not asked for";
    EXPECT_FALSE(roles.match.IsFastForwardHeld());
}

} // namespace
} // namespace Kova
