// The end of a shot's show and of a level: the style line, the fever
// finale's count-up with its ball bonus, the summary flying to the score, the
// level result with its ribbons or badge, the level-over wait with its dialog,
// the tips at a turn start and the status label.

#include "game/rules/LogicMgr.h"

#include "framework/core/TextUtils.h"
#include "framework/graphics/Font.h"
#include "game/content/ResourceIds.h"
#include "game/content/PlayField.h"
#include "game/players/GameMode.h"
#include "game/physics/Gun.h"
#include "game/presentation/Effect.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/FloatingText.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/catalogue/TrophyMgr.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Kova {

namespace {

constexpr int TextFont = 14;
constexpr int RiseFont = 59;
constexpr int TallyFont = 62;
constexpr int TallyScoreFont = 50;
constexpr int StyleColor = 0x88FF88;
constexpr int White = 0xFFFFFF;
constexpr int HiddenAge = 10000;
constexpr int TallyLead = 50;
constexpr int BallBonus = 10000;
constexpr int DuelBallBonus = 5000;
constexpr int ResultDelay = 130;
constexpr int ApplauseDelay = 160;
constexpr int ResultSkipTicks = 20;
constexpr int LevelOverWait = 100;
constexpr int ReplayMessageTick = 140;
constexpr int TipDelay = 70;
constexpr float TipCornerX = 20;
constexpr float TipCornerY = 110;
constexpr float TipBelowGun = 110;

// Where the summary lines fly: towards player 0's score on the left, player 1's on the right.
constexpr float ScoreTargetX[] = {170, 530};
constexpr float ScoreTargetY = -60;

struct Tip {
    const char* text;
    bool corner;  // top-left corner at (20, 110), else centred below the gun
    int picture;  // the text's inline picture (0 none)
    int life;
};

// By tip number; tip 6 does not exist, tip 7 shows tip 8's text.
constexpr Tip Tips[LogicMgr::TipCount] = {
    {"You got the ^00FF00^ball in the bucket!^oldclr^\nThis ^00FF00^returns the ball^oldclr^ to the Ball-O-Tron!",
     true, FloatingText::ArrowBelow, 800},
    {"You got over ^FF00FF^25,000 points^oldclr^ on your last shot!\nThat earns you a ^00FF00^free ball!^oldclr^", false,
     0, 800},
    {"If you ^00FF00^don't hit any pegs on a shot^oldclr^ then you can\nget your ball back by ^00FF00^winning a coin "
     "flip!^oldclr^",
     false, 0, 800},
    {"You have ^00FF00^4 balls left!^oldclr^", true, FloatingText::ArrowAbove, 800},
    {nullptr, false, 0, 800}, // made with the orange count
    {"Super Guide Tip: ^00FF00^Fine-tune^oldclr^ your shot with the ^00FF00^mouse wheel.^oldclr^", false, 0, 800},
    {nullptr, false, 0, 0},
    {nullptr, false, 0, 0}, // as tip 8
    {"Use the ^00ff00^mouse cursor^oldclr^ to help aim!\nThe ball heads to ^00FF00^exactly^oldclr^ where you click.",
     false, FloatingText::SwingingPointer, 1500},
};

int StringWidthIn(int fontId, const std::string& text)
{
    Font* font = GetGameFont(fontId);
    return font != nullptr ? font->StringWidth(text) : 0;
}

} // namespace

// ---- Shot end texts ---------------------------------------------------------------------

void LogicMgr::ShowStylePointsText(int x, int y)
{
    if ((!mShot.mOrangeHitThisShot && IsDuel()) || mShot.mShotStylePoints <= 0)
        return;
    FloatingText* text = AddFloatingText(TextFont, "+" + FormatNumberGrouped(mShot.mShotStylePoints) + " Style Points",
                                         static_cast<float>(x), static_cast<float>(y + 30));
    text->vy = 0;
    text->alignY = 1;
    text->life = 100000;
    text->fadeIn = 20;
    text->age = -HiddenAge;
    text->color = StyleColor;
    mPresentation.mBonusTextId = text->id;
}

void LogicMgr::SendSummaryToScore(FloatingText& lower, FloatingText* upper, FloatingText* style)
{
    const int hold = style != nullptr ? 130 : 100;
    const float targetX = ScoreTargetX[mPlayers.mCurPlayer == 1 ? 1 : 0];
    const int lowerAge = std::max(lower.age, 0);
    lower.AddHoldKey(hold);
    lower.AddMoveKey(static_cast<int>(targetX), static_cast<int>(ScoreTargetY), 10);
    lower.AddScaleKey(hold + lowerAge, 1);
    lower.AddScaleKey(hold + lowerAge + 10, 0.5f);
    lower.life = hold + lowerAge + 10;
    mHost.hud.HoldScoreRollup(lower.life - lower.age);
    if (upper != nullptr)
        upper->life = hold + std::max(upper->age, 0);
    if (style != nullptr) {
        style->age = -20;
        style->AddHoldKey(hold - 20);
        style->AddMoveKey(static_cast<int>(targetX), static_cast<int>(ScoreTargetY), 10);
        style->AddScaleKey(hold - 20, 1);
        style->AddScaleKey(hold - 10, 0.5f);
        style->life = hold - 10;
    }
}

// ---- Fever tally ---------------------------------------------------------------------------

bool LogicMgr::UpdateFeverTally()
{
    const bool accelerated = mHost.widget.HasAcceleration();
    const int tallyStart = accelerated ? 120 : 100;
    if (mFlow.mStateSteps <= 1) {
        if (!mLevel.mHitPegs.empty()) {
            mFlow.mStateSteps = 0;
            return true;
        }
        // An open-ended star would hold the tally for ever: only a dying one is waited for.
        const Effect* star = mHost.effects.GetEffects().FindEffect(EffectType::FeverStar);
        if (star != nullptr && star->life > 0 && star->life - star->age > 30) {
            mFlow.mStateSteps = 0;
            return true;
        }
        mFlow.mStateSteps = 2;
        if (accelerated) {
            mHost.effects.AddFeverRainbow();
            mHost.sounds.PlaySound(SOUND_RAINBOW, 0, 1, 0, 1);
        }
        return true;
    }
    if (mFlow.mStateSteps == tallyStart - TallyLead) {
        ShowFeverTallyTexts();
        return true;
    }
    if (mFlow.mStateSteps <= tallyStart)
        return true;
    if (mTally.mTallyPause >= 1) {
        --mTally.mTallyPause;
        return true;
    }
    if (mTally.mShownScore >= mShot.mShotScore)
        return AddBallBonus(false);
    mTally.mShownScore += TallyStep(mShot.mShotScore - mTally.mShownScore);
    mHost.sounds.PlaySound(SOUND_SCORECOUNTER, 0, 10, 0, 1);
    FloatingText* lower = mHost.effects.GetTexts().FindText(mPresentation.mSummaryTextId);
    if (lower == nullptr)
        return false;
    lower->fontId = TallyScoreFont;
    lower->SetText(FormatNumberGrouped(mTally.mShownScore));
    if (mTally.mShownScore >= mShot.mShotScore && AddBallBonus(true))
        mTally.mTallyPause = 20;
    return true;
}

void LogicMgr::ShowFeverTallyTexts()
{
    mHost.effects.AddFeverScoreBoard();
    auto line = [this](float y) {
        FloatingText* text = AddFloatingText(TallyFont, "", 325, y);
        text->vy = 0;
        text->alignY = 1;
        text->life = 100000;
        return text;
    };
    FloatingText* upper = line(175);
    upper->AddScaleKey(0, 5);
    upper->AddScaleKey(30, 1);
    mPresentation.mScoreTextId = upper->id;
    mPresentation.mSummaryTextId = line(205)->id;
    ShowStylePointsText(325, 260);
}

bool LogicMgr::AddBallBonus(bool probe)
{
    const int counted = mHost.hud.GetBallCount();
    if (counted <= 0)
        return false;
    // A challenge of several levels with its own balls carries them over.
    const TrophyInfo* challenge = View().level.mTrophy.Get();
    if (challenge != nullptr && challenge->mLevels.size() > 1 && challenge->mBalls > 0)
        return false;
    FloatingText* lower = mHost.effects.GetTexts().FindText(mPresentation.mSummaryTextId);
    if (lower == nullptr)
        return false;
    if (probe)
        return true;

    const int bonus = IsDuel() ? DuelBallBonus : BallBonus;
    float ballX = 0;
    float ballY = 0;
    if (mHost.hud.GetLastCounterBallPosition(ballX, ballY) && ballY >= PlayField::Y) {
        FloatingText* rise = AddFloatingText(RiseFont, "+" + FormatNumberGrouped(bonus), ballX - PlayField::X,
                                             ballY - PlayField::Y);
        rise->vx = 0;
        rise->vy = -1;
        rise->life = 100;
        rise->fadeOut = 10;
    }
    mHost.hud.SetBallCount(counted - 1);
    mShot.mShotScore += bonus;
    mTally.mShownScore = mShot.mShotScore;
    lower->SetText(FormatNumberGrouped(mShot.mShotScore));
    mTally.mTallyPause = 10;
    const int pitch = mPlayers.mBallsLeft[mPlayers.mCurPlayer == 1 ? 1 : 0] - (counted - 1);
    mHost.sounds.PlaySound(SOUND_SCORECOUNTER, 0, 1, static_cast<float>(pitch), 1);
    return true;
}

// ---- Level result --------------------------------------------------------------------------

Effect* LogicMgr::ShowLevelResult(LevelMark mark, bool late)
{
    EffectMgr& effects = mHost.effects.GetEffects();
    Effect* shown = nullptr;
    if (mark == LevelMark::MasterBadge) {
        shown = effects.AddMasterBadge(325, 275);
    } else if (mark == LevelMark::ScoreBeaten || mark == LevelMark::AllClear || mark == LevelMark::ScoreBeatenAllClear) {
        // The ribbon pictures: 0 all clear, 1 score beaten, 2 both.
        const int ribbon = mark == LevelMark::AllClear ? 0 : mark == LevelMark::ScoreBeaten ? 1 : 2;
        const bool beside = mark == LevelMark::AllClear && late;
        shown = effects.AddRibbon(beside ? 0 : ResultDelay, beside ? 465.0f : 325.0f, beside ? 280.0f : 320.0f, ribbon);
    } else {
        return nullptr;
    }
    mPresentation.mResultShown = true;
    if (mSetup.mReplay)
        return shown;
    // A chained ribbon keeps the prompt that is already waiting.
    if (!late || mHost.effects.GetTexts().FindText(mPresentation.mBannerTextId) == nullptr) {
        FloatingText* prompt = AddFloatingText(TextFont, "Click to Continue", 325, 440);
        prompt->vx = prompt->vy = 0;
        prompt->layer = 2;
        prompt->fadeIn = 30;
        prompt->age = -300;
        prompt->life = 0;
        mPresentation.mBannerTextId = prompt->id;
    }
    mHost.sounds.PlaySound(SOUND_TING, late ? 0 : ResultDelay, late ? -20 : 1, 0, 1);
    mHost.sounds.PlaySound(SOUND_APPLAUSE, late ? 0 : ApplauseDelay, 1, 0, 1);
    return shown;
}

void LogicMgr::SkipResultDisplay()
{
    EffectMgr& effects = mHost.effects.GetEffects();
    std::vector<Effect*> ribbons;
    effects.CollectRibbons(ribbons);
    // Above the dialogs, and on their way.
    for (Effect* ribbon : ribbons)
        effects.MoveEffectToLayer2(ribbon)->age += ResultSkipTicks;
    if (Effect* badge = effects.FindEffect(EffectType::MasterBadge)) {
        badge->age += ResultSkipTicks;
        mHost.flow.LeaveAfterMasterBadge();
    }
    mFlow.mStateSteps = LevelOverWait;
    mHost.effects.GetTexts().RemoveText(mPresentation.mBannerTextId);
    mPresentation.mBannerTextId = 0;
}

void LogicMgr::UpdateLevelOver()
{
    if (mSetup.mReplay) {
        if (!mHost.flow.IsPlayingReplayFile()) {
            if (mFlow.mStateSteps == ReplayMessageTick) {
                FloatingText* text = AddFloatingText(
                    TextFont,
                    "Instant Replay Finished!\nHit ^FF44FF^Done Button^oldclr^ to Return to Game.\nHit "
                    "^00FF00^Instant Replay Button^oldclr^ to Watch Again.",
                    325, 160);
                text->vx = text->vy = 0;
                text->color = White;
                text->fadeIn = 20;
                text->life = 0;
                text->layer = 2;
                mHost.flow.ShowReplayFinished();
            }
        } else if (mHost.match.CountReplaySnapshots() < 2 && mFlow.mStateSteps == LevelOverWait) {
            std::vector<Effect*> ribbons;
            mHost.effects.GetEffects().CollectRibbons(ribbons);
            const bool arriving = std::any_of(ribbons.begin(), ribbons.end(),
                                              [](const Effect* ribbon) { return ribbon->age < LevelOverWait; });
            if (!mHost.hud.IsScoreRollupDone() || arriving)
                mFlow.mStateSteps = LevelOverWait - 1;
            else
                mHost.flow.ShowReplayFileDialog();
        }
        return;
    }
    if (View().level.mGameMode == GameModeDemonstration) {
        if (!mHost.hud.IsScoreRollupDone())
            mFlow.mStateSteps = 0;
        else if (mFlow.mStateSteps > LevelOverWait)
            mHost.flow.StartNextLevel();
        return;
    }
    // A shown result waits for the click (which moves the tick on to 100).
    if (mPresentation.mResultShown && mFlow.mStateSteps < LevelOverWait)
        mFlow.mStateSteps = 0;
    if (mFlow.mStateSteps <= LevelOverWait || View().dialogs.IsResultUp() || !mHost.hud.IsScoreRollupDone())
        return;
    mHost.flow.ShowEndLevelDialog();
    int sound = SOUND_LEVELDONE;
    if (!IsDuel()) {
        if (IsLevelDone(false))
            sound = SOUND_LEVELWON;
        else if (!HasPlayerWon())
            sound = SOUND_LEVELLOST;
    }
    mHost.sounds.PlaySound(sound, 0, 1, 0, 1);
}

// ---- Tips and the status label ---------------------------------------------------------------

int LogicMgr::ShowTipForTurn()
{
    if (!mHost.records.HasProfile() || IsDuel() || mPlayers.mComputer[0])
        return -1;
    const int furthest = mHost.records.GetMaxAdventureLevelIndex();
    const int oranges = GetOrangePegsLeft();
    const bool due[TipCount] = {
        mShot.mCaughtThisShot,
        mShot.mScoreFreeBallThisShot,
        mShot.mCoinFlipped,
        mPlayers.mBallsLeft[0] == 4,
        View().level.mGameMode == GameModeAdventure && furthest == 0 && oranges <= 10,
        PowerTurns(PowerGuide, 0) > 1,
        false,
        furthest < 10 && mShot.mCoinFlipped,
        furthest < 10 && mShot.mHitFarFromAim,
    };
    int tip = 0;
    while (tip < TipCount && !(due[tip] && mHost.records.MarkTipShown(tip)))
        ++tip;
    if (tip == TipCount)
        return -1;

    const Tip& shape = Tips[tip == 7 ? 8 : tip];
    std::string text;
    if (tip == 4) {
        text = "You have ^FF8800^" + std::to_string(oranges) + " ORANGE " + (oranges == 1 ? "PEG" : "PEGS") +
               "^oldclr^ to go!\nClear all of the ^FF8800^orange pegs^oldclr^ to win!";
    } else {
        text = shape.text;
    }
    mHost.effects.GetTexts().RemoveText(mPresentation.mBannerTextId);
    FloatingText* floating = AddFloatingText(TextFont, text, 0, 0);
    floating->color = White;
    floating->vy = 0;
    floating->fadeIn = 10;
    floating->fadeOut = 30;
    floating->age = -TipDelay;
    floating->life = shape.life;
    // Lines start at one left edge: the block, not each line, is placed.
    floating->alignX = 2;
    if (shape.corner) {
        floating->alignY = 1;
        floating->x = TipCornerX;
        floating->y = TipCornerY;
    } else {
        const Gun* gun = mHost.match.GetGun();
        floating->x = (gun != nullptr ? gun->mCenterX : TurnCentreX) - static_cast<float>(floating->width / 2);
        floating->y = (gun != nullptr ? gun->mCenterY : 0.0f) + TipBelowGun;
    }
    floating->marker = shape.picture;
    if (shape.picture == FloatingText::SwingingPointer) {
        Font* font = GetGameFont(TextFont);
        floating->markerFromX = StringWidthIn(TextFont, "Use the ");
        floating->markerToX = floating->markerFromX + StringWidthIn(TextFont, "mouse cursor");
        floating->markerY = (font != nullptr ? font->GetHeight() : 0) - 6;
    }
    mPresentation.mBannerTextId = floating->id;
    return tip;
}

const std::string& LogicMgr::GetStatusText()
{
    const char* text = "";
    if (mHost.match.IsFastForwardHeld() && mFlow.mState != RulesBallInPlay)
        text = "Fast Forward";
    else if (mPowers.mTripleScore)
        text = "Triple Score";
    else if (mPowers.mUltraShot)
        text = "Ultra shot";
    else if (mPowers.mSuperShot)
        text = "Super shot";
    else if (CurrentHasPower(PowerChainLightning))
        text = "Electrobolt";
    else if (CurrentHasPower(PowerZenBall))
        text = "ZenBall";
    else if (CurrentHasPower(PowerFireball))
        text = "Fireball";
    else if (mFlow.mMagicHat)
        text = "Magic Hat";
    else if (View().level.mGameMode == GameModeQuickPlay && mSetup.mClearMode)
        text = "Clear Mode";
    mPresentation.mStatusText = text;
    return mPresentation.mStatusText;
}

} // namespace Kova
