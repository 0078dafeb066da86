#include "game/board/EndLevelDialog.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/TextUtils.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetHost.h"
#include "framework/widgets/WidgetManager.h"
#include "game/match/Match.h"
#include "game/match/BoardHost.h"
#include "game/match/MatchSetup.h"
#include "game/board/InterfaceMgr.h"
#include "game/content/DialogIds.h"
#include "game/rules/CharacterMgr.h"
#include "game/content/GameHelpers.h"
#include "game/content/ResourceTables.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraFactories.h"
#include "game/presentation/SoundMgr.h"
#include "game/rules/BoardRules.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>

namespace Kova {

namespace EndLevelLayout {

constexpr int DefaultWidth = 440;
constexpr int DuelBoxWidth = 500;
constexpr int FirstPause = 50;
constexpr int ClearBonusPause = 100;
constexpr int ClearBonusDoneEnd = 50;
constexpr int SummaryHold = 30;
constexpr int DuelCountUpdates = 200;
constexpr int CompleteBoxFade = 20;
constexpr int NewLineReach = 15;
constexpr int ButtonRowGap = 5;
constexpr int PlayLookInset = 32;
constexpr int PulsePeriod = 120;
constexpr int AdventureBlinkPeriods = 1000;
// Widths of the stage's progress bar by levels done (the last is the whole cel).
constexpr std::array<int, 4> ProgressWidths = {0, 38, 74, 111};
constexpr int ProgressLastPartial = 148;

const Color RowLabelColor(0x66, 0xFF, 0xBB);
const Color RowValueColor(0xED, 0x88, 0xFE);
const Color StatLabelColor(0xED, 0x90, 0xFE);
const Color StatValueColor(0x66, 0xFF, 0xAA);
const Color BoxTitleColor(0xFF, 0xFF, 0x00);
const Color BoxLabelColor(0xFF, 0xFF, 0x88);
const Color BoxValueColor(0x88, 0xFF, 0x88);
const Color AdviceColor(0xFF, 0xFF, 0x88);
const Color TipColor(0x87, 0xFD, 0xFD);

Image* NumberedImage(int id)
{
    return reinterpret_cast<Image*>(GetResourceById(id));
}

void DrawRightAligned(Graphics& g, const std::string& text, int right, int y)
{
    g.DrawString(text, right - g.StringWidth(text), y);
}

void DrawCentred(Graphics& g, const std::string& text, int centre, int y)
{
    g.DrawString(text, centre - g.StringWidth(text) / 2, y);
}

// One statistics column line: label left, value right-aligned at the column's end.
void DrawStat(Graphics& g, const std::string& label, int value, int left, int right, int y)
{
    g.SetColor(StatLabelColor);
    g.DrawString(label, left, y);
    g.SetColor(StatValueColor);
    DrawRightAligned(g, FormatNumberGrouped(value), right, y);
}

} // namespace EndLevelLayout

using namespace EndLevelLayout;

EndLevelDialog::EndLevelDialog(EndLevelBoard& board)
    : GlimoraDialog(EndLevelDialogId, false, "", "", "", DialogButtonsYesNo), mBoard(board)
{
    mDialogListener = nullptr;
    mChainsShown = true;
    mYesButton->mListener = this;
    mNoButton->mListener = this;
    mExtraButton = CreateGlimoraButton(nullptr, ExtraButtonId, this, "");
    AddChild(mExtraButton.get());
    mExtraButton->SetVisible(false);
}

EndLevelDialog::~EndLevelDialog()
{
    RemoveChild(mExtraButton.get());
}

GlimoraButton* EndLevelDialog::GetYesButton() const
{
    return static_cast<GlimoraButton*>(mYesButton.get());
}

GlimoraButton* EndLevelDialog::GetNoButton() const
{
    return static_cast<GlimoraButton*>(mNoButton.get());
}

void EndLevelDialog::SetupForResult(HighScoreTable* table, EndLevelResult kind)
{
    const BoardHost& host = mBoard.GetHost();
    const BoardRules& rules = mBoard.GetRules();
    const int mode = mBoard.GetMatchLevel().mGameMode;

    mResultKind = kind;
    mHighScores = table;
    mUpdateCounter = 0;
    mTallyPitch = 0;
    mContentWidth = DefaultWidth;
    mPause = FirstPause;
    mClickHandled = false;
    mCompleteBoxCounter = 0;
    mClearBonusDone = 0;
    mNewLineY = -1;
    mWon = rules.HasPlayerWon();

    mStageSummary = kind == EndLevelResult::AdventureWon && mode == GameModeAdventure;
    mStage = mBoard.GetMatchSetup().level.stage;
    mLevel = mBoard.GetMatchSetup().level.index;
    if (mStageSummary) {
        if (--mLevel < 0) {
            mLevel = 4;
            if (--mStage < 0)
                mStage = 11;
        }
    }
    mAdventureFinished = false;
    if (mStageSummary && host.profile.HasProfile()) {
        mAdventureFinished = host.records.IsAdventureFinished();
        // A later run through the adventure shows no stage progress.
        if (host.records.GetAdventureCompletions() - (mAdventureFinished ? 1 : 0) > 0)
            mStageSummary = false;
    }

    const bool challenge = mode == GameModeChallenge && mBoard.GetMatchLevel().mTrophy;
    mDuelResults = rules.mPlayers.mDuel && !(challenge && !mBoard.GetMatchLevel().mTrophy->mScoreReset);
    mPlayerBoxes = mDuelResults && mode != GameModeChallenge;
    if (mPlayerBoxes)
        mContentWidth = DuelBoxWidth;
    mScoreRows = mode == GameModeAdventure || mode == GameModeQuickPlay;
    mHighScoreShown = mode == GameModeQuickPlay && table != nullptr;

    ChooseTipText();

    mYesShown = mNoShown = true;
    GlimoraButton* no = GetNoButton();
    no->StopBlinking();
    no->mBlinkStyle = GlimoraButton::BlinkStyle::Pulse;
    no->mBlinkPeriod = PulsePeriod;
    if (mode == GameModeAdventure)
        no->StartBlinking(AdventureBlinkPeriods, false);

    mDialogHeader = "Level Complete!";
    if (mWon && rules.GetLevelEndFacts().pegCount > 0 &&
        rules.GetLevelEndFacts().pegsHit >= rules.GetLevelEndFacts().pegCount)
        mDialogHeader = "Level Cleared!";
    GetYesButton()->mLabel = "Main Menu";

    ComputeScores();
    mNewUnlocks = host.records.CheckUnlocks() > 0;
    if (mNewUnlocks)
        mTrophyNotice = true;

    ApplyResultTexts();
    if (mDuelResults)
        mDialogHeader = "Results";
    mExtraShown = kind == EndLevelResult::Played || (kind == EndLevelResult::Failed && challenge);
    if (mTrophyNotice && (kind == EndLevelResult::AdventureWon || kind == EndLevelResult::Played))
        mExtraShown = false;
    SetButtonShown(GetYesButton(), mYesShown);
    SetButtonShown(GetNoButton(), mNoShown);
    mExtraButton->SetVisible(mExtraShown);
}

void EndLevelDialog::ChooseTipText()
{
    const BoardHost& host = mBoard.GetHost();
    const int mode = mBoard.GetMatchLevel().mGameMode;
    mTipText.clear();
    mResultIndex = -1;
    mCompletePending = false;
    const bool advised = mode == GameModeAdventure || mode == GameModeQuickPlay;
    if (!advised || mHighScoreShown || !host.profile.HasProfile())
        return;
    if (mResultKind == EndLevelResult::AdventureWon && (mStageSummary || mAdventureFinished))
        return;
    const AdviceTally tally = host.records.GetAdviceTally();
    if (tally.total > 0 && tally.total % 5 == 0 && host.profile.GetMaxAdventureLevelIndex() >= 2) {
        const int character = std::max(mBoard.GetRules().mPlayers.mCharacters[0], 0) % 10;
        if (CharacterMgr* characters = host.levels.GetCharacterMgr()) {
            mTipText = characters->GetQuote(character, tally.counts[static_cast<std::size_t>(character)]);
            mResultIndex = character;
        }
    }
    if (mTipText.empty()) {
        mTipText = host.levels.GetStageTip(tally.other);
        mResultIndex = -1;
    }
    mCompletePending = !mTipText.empty();
}

void EndLevelDialog::ComputeScores()
{
    const BoardHost& host = mBoard.GetHost();
    const BoardRules& rules = mBoard.GetRules();
    const LevelEndFacts facts = rules.GetLevelEndFacts();
    const ScoreStats& stats = rules.GetLevelStats(0);

    mAceScore = std::max(host.levels.GetCurrentAceScore(), 0);
    const int profileTotal = host.profile.HasProfile() ? host.records.GetAdventureScore() : 0;
    mTarget = {};
    mRetries = 0;
    if (mAdventureFinished) {
        mTarget.efficiencyBonus = host.records.GetEfficiencyBonus();
        mRetries = host.records.GetAdventureRetries();
    }
    mRetriesAtStart = facts.retries;
    mTarget.levelScore = rules.mPlayers.mScores[0] - facts.startScore;
    mTarget.clearBonus = rules.GetClearBonus();
    mTarget.feverPoints = stats.mFeverScore;
    mShots = stats.mShots;
    mFreeBalls = stats.GetFreeBallCount();
    mTarget.stylePoints = stats.GetStylePoints();
    mPercentCleared = facts.pegCount > 0 ? facts.pegsHit * 100 / facts.pegCount : 0;
    mTarget.shotPoints = mTarget.levelScore - mTarget.feverPoints - mTarget.stylePoints;
    mTarget.total = profileTotal;

    if (mBoard.GetMatchLevel().mGameMode == GameModeAdventure && mWon) {
        mShown = {};
        mShown.total = profileTotal - mTarget.levelScore - mTarget.clearBonus - mTarget.efficiencyBonus;
    } else {
        mShown = mTarget;
    }
}

std::string EndLevelDialog::ChallengeFailureReason() const
{
    const TrophyInfo& challenge = *mBoard.GetMatchLevel().mTrophy;
    const int score = mBoard.GetRules().mPlayers.mScores[0];
    if (challenge.mScoreReq > 0 && score < challenge.mScoreReq)
        return "You didn't get " + FormatNumberGrouped(challenge.mScoreReq) + " points.\n\n";
    if (challenge.mScoreCeil > 0 && challenge.mScoreCeil < score)
        return "You didn't stay under " + FormatNumberGrouped(challenge.mScoreCeil) + " points.\n\n";
    if (challenge.mClearLevel)
        return "You didn't clear all of the pegs on the level.\n\n";
    if (challenge.mLives >= 2)
        return "You ran out of lives.\n\n";
    if (challenge.mStyleScoreReq > 0 && mBoard.GetRules().GetLevelStylePoints() < challenge.mStyleScoreReq)
        return "You didn't get " + FormatNumberGrouped(challenge.mStyleScoreReq) + " style points.\n\n";
    if (!challenge.mNoForceWin && !mBoard.GetRules().GetFlow().mFever)
        return "You didn't clear all of the orange pegs on the level.\n\n";
    return {};
}

void EndLevelDialog::ApplyResultTexts()
{
    GlimoraButton* yes = GetYesButton();
    GlimoraButton* no = GetNoButton();
    mAdviceText.clear();
    ApplyPlayLook(false);
    mExtraButton->mLabel.clear();
    const bool challenge = mBoard.GetMatchLevel().mGameMode == GameModeChallenge && mBoard.GetMatchLevel().mTrophy;

    switch (mResultKind) {
    case EndLevelResult::AdventureWon: {
        const int stage = mBoard.GetMatchSetup().level.stage;
        const int level = mBoard.GetMatchSetup().level.index;
        if (level == 0)
            mDialogHeader = "Stage Complete!";
        mYesShown = false;
        if (stage == 0 && level == 0) {
            no->mLabel = "Continue";
        } else {
            no->mLabel = level != 0 ? "Next Level" : (mAdventureFinished ? "Continue" : "Next Stage");
            if (!mTrophyNotice)
                ApplyPlayLook(true);
        }
        break;
    }
    case EndLevelResult::Played:
        if (!mWon)
            mDialogHeader = "Try Again!";
        no->mLabel = "Replay Level";
        mExtraButton->mLabel = "Play New Level";
        break;
    case EndLevelResult::Failed:
        mDialogHeader = "Try Again!";
        if (challenge) {
            mAdviceText = ChallengeFailureReason() + "Would you like to retry the challenge?";
            no->mLabel = "Retry Challenge";
            mExtraButton->mLabel = "New Challenge";
        } else {
            mYesShown = false;
            no->mLabel = "Retry Level";
        }
        break;
    case EndLevelResult::LifeLost:
        mDialogHeader = "Continue Challenge?";
        mAdviceText = "Don't let this level stop you.  You can do it!";
        if (mBoard.GetMatchLevel().mLivesLeft == 1)
            mAdviceText += "\n\nThis is your last life.";
        else if (challenge && mBoard.GetMatchLevel().mTrophy->mLives > 1)
            mAdviceText += "\n\nYou have " + std::to_string(mBoard.GetMatchLevel().mLivesLeft) + " lives left.";
        yes->mLabel = "Restart Challenge";
        no->mLabel = "Continue Challenge";
        break;
    case EndLevelResult::ChallengeGoesOn: {
        mDialogHeader = "Level Done";
        const int left =
            challenge ? static_cast<int>(mBoard.GetMatchLevel().mTrophy->mLevels.size()) - (mBoard.GetMatchLevel().mChallengeLevel + 1) : 0;
        mAdviceText = left == 1 ? "There is 1 level left in this challenge."
                                : "There are " + std::to_string(left) + " levels left in this challenge.";
        yes->mLabel = "Restart Challenge";
        no->mLabel = "Continue Challenge";
        break;
    }
    case EndLevelResult::LevelPassed:
        mDialogHeader = "Level Passed!";
        mAdviceText = "You're doing great.  Keep up the excellent work on the next level!";
        yes->mLabel = "Continue Challenge";
        mNoShown = false;
        break;
    case EndLevelResult::ChallengeWon:
        mDialogHeader = "Way to Go!";
        mAdviceText = "Yay!  You beat the challenge!";
        yes->mLabel = "Trophy Menu";
        mNoShown = false;
        break;
    default:
        break;
    }

    if (mTrophyNotice) {
        if (mResultKind == EndLevelResult::AdventureWon || mResultKind == EndLevelResult::Played) {
            mYesShown = false;
            mNoShown = true;
            no->mLabel = "Grab Your New Trophy!";
        } else if (mResultKind == EndLevelResult::LevelPassed || mResultKind == EndLevelResult::ChallengeWon) {
            mNoShown = true;
            no->mLabel = "Grab Your New Trophy!";
        }
    }
}

void EndLevelDialog::ApplyPlayLook(bool on)
{
    GlimoraButton* no = GetNoButton();
    mPlayLook = on;
    if (on) {
        Image* image = Res::IMAGE_DLG_PLAYBUTTON1;
        no->mComponentImage = image;
        if (image != nullptr) {
            const int w = image->GetWidth();
            const int h = image->GetHeight() / 2;
            no->mNormalRect = Rect(0, 0, w, h);
            no->mOverRect = Rect(0, h, w, h);
            no->mDownRect = Rect(0, h, w, h);
        }
    } else {
        InitGlimoraButtonLook(*no);
        no->mComponentImage = Res::IMAGE_DLG_BUTTON3;
        InitGlimoraButtonLook(*no);
    }
}

void EndLevelDialog::SetButtonShown(GlimoraButton* button, bool shown)
{
    button->SetVisible(shown && mVisible);
    button->mMouseVisible = shown;
}

void EndLevelDialog::SetNewHighScoreName(const std::string& name)
{
    if (mHighScores == nullptr)
        return;
    bool any = false;
    for (HighScoreEntry& entry : *mHighScores) {
        if (entry.mNew) {
            entry.mName = name;
            any = true;
        }
    }
    if (any)
        mBoard.GetHost().scores.SaveHighScores();
}

void EndLevelDialog::StartSlideOut(bool deleteWhenOut)
{
    mBoard.EndLevelDialogDone();
    GlimoraDialog::StartSlideOut(deleteWhenOut);
}

bool EndLevelDialog::IsTallyDone() const
{
    return mShown.shotPoints == mTarget.shotPoints && mShown.feverPoints == mTarget.feverPoints &&
           mShown.stylePoints == mTarget.stylePoints && mShown.clearBonus == mTarget.clearBonus &&
           mShown.efficiencyBonus == mTarget.efficiencyBonus;
}

void EndLevelDialog::UpdateTally()
{
    if (mStageSummary && mUpdateCounter < SummaryHold)
        return;
    if (mCompleteBoxCounter > 0)
        ++mCompleteBoxCounter;
    if (mAdventureFinished && mClearBonusDone > 0 && mClearBonusDone < ClearBonusDoneEnd) {
        if (++mClearBonusDone == ClearBonusDoneEnd) {
            if (AppInstance != nullptr)
                AppInstance->PlaySound(Res::SOUND_TING);
            mCompleteBoxCounter = 1;
        }
    }
    if (mDuelResults && mUpdateCounter < DuelCountUpdates)
        mBoard.GetSounds().PlaySound(0, 10, Res::SOUND_SCORECOUNTER, 0.0f, -1.0f);
    if (mPause > 0) {
        --mPause;
        return;
    }

    struct Pair {
        int* shown;
        int target;
        int limit;
        bool levelPart;
    };
    const std::array<Pair, 5> pairs = {{
        {&mShown.shotPoints, mTarget.shotPoints, TallyStep, true},
        {&mShown.feverPoints, mTarget.feverPoints, TallyStep, true},
        {&mShown.stylePoints, mTarget.stylePoints, TallyStep, true},
        {&mShown.clearBonus, mTarget.clearBonus, TallyStep, false},
        {&mShown.efficiencyBonus, mTarget.efficiencyBonus, EfficiencyStep, false},
    }};
    bool stepped = false;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const Pair& pair = pairs[i];
        if (*pair.shown == pair.target)
            continue;
        const int difference = pair.target - *pair.shown;
        const int step = std::clamp(difference, -pair.limit, pair.limit);
        if (step == 0)
            break;
        *pair.shown += step;
        mShown.total += step;
        stepped = true;
        if (pair.levelPart) {
            mShown.levelScore += step;
            if (mShown.levelScore == mTarget.levelScore)
                mPause = FirstPause;
        } else if (mClearBonusDone == 0 && mShown.clearBonus == mTarget.clearBonus) {
            mClearBonusDone = 1;
            mTallyPitch = 0;
            mPause = ClearBonusPause;
        }
        break;
    }
    // Nothing left to count: no rising counter sound.
    if (!stepped)
        return;
    if (mUpdateCounter % 10 == 0) {
        mTallyPitch += 1.0f;
        mBoard.GetSounds().PlaySound(0, 1, Res::SOUND_SCORECOUNTER, mTallyPitch, -1.0f);
    }
    mBoard.ShowAdventureTotal(mShown.total);
}

void EndLevelDialog::Update()
{
    GlimoraDialog::Update();
    const bool settled = !IsSliding() && mWidgetManager != nullptr;
    if (mVisible && settled) {
        UpdateTally();
        ++mUpdateCounter;
    }
    const bool active = mWidgetManager != nullptr && mWidgetManager->mAppHasFocus;
    if (mHighScores != nullptr && active)
        MarkDirty();
}

void EndLevelDialog::SetVisible(bool visible)
{
    if (visible == mVisible)
        return;
    GlimoraDialog::SetVisible(visible);
    if (!visible) {
        mYesButton->SetVisible(false);
        mNoButton->SetVisible(false);
    } else {
        mYesButton->SetVisible(mYesShown);
        mNoButton->SetVisible(mNoShown);
    }
}

void EndLevelDialog::Resize(int x, int y, int width, int height)
{
    GlimoraDialog::Resize(x, y, width, height);
    DialogButton* yes = mYesButton.get();
    DialogButton* no = mNoButton.get();
    if (!mYesShown)
        no->Resize(yes->mX, no->mY, no->mX + no->mWidth - yes->mX, no->mHeight);
    if (mPlayLook)
        no->Resize(no->mX + PlayLookInset, no->mY, no->mWidth - 2 * PlayLookInset, no->mHeight);
    if (mExtraShown) {
        mExtraButton->Resize(yes->mX - x, yes->mY - y, yes->mWidth, yes->mHeight);
        const int raise = mExtraButton->mHeight + ButtonRowGap;
        yes->Resize(yes->mX, yes->mY - raise, yes->mWidth, yes->mHeight);
        no->Resize(no->mX, no->mY - raise, no->mWidth, no->mHeight);
    }
}

int EndLevelDialog::MeasureText(const std::string& text, int width) const
{
    Graphics measure;
    measure.SetFont(Res::FONT_PLAINOUTLINE);
    return Graphics::MeasureWrappedText(measure, width, text);
}

int EndLevelDialog::GetPreferredHeight(int width)
{
    int height = GlimoraDialog::GetPreferredHeight(width);
    const int textWidth = width - mContentInsets.left - mContentInsets.right;
    if (mExtraShown)
        height += 30;
    if (mPlayLook)
        height += 16;
    if (mAceScore > 0)
        height += 30;
    if (mResultKind == EndLevelResult::AdventureWon)
        height += mTarget.clearBonus > 0 ? 60 : 30;
    if (mStageSummary)
        height += 200;
    else if (mAdventureFinished)
        height += 120;
    if (mScoreRows)
        height += 120;
    height += MeasureText(mTipText, textWidth - 42) + 20;
    if (mDuelResults)
        height += 50;
    if (mPlayerBoxes)
        height += 160;
    if (mHighScoreShown)
        height += 210;
    if (!mAdviceText.empty())
        height += MeasureText(mAdviceText, textWidth) + 30;
    return height;
}

int EndLevelDialog::DrawCompleteBox(Graphics& g, int y)
{
    const int left = mContentInsets.left;
    const int right = mWidth - mContentInsets.right;
    const int alpha = std::min(mCompleteBoxCounter * 255 / CompleteBoxFade, 255);
    g.SetFont(Res::FONT_OVERLOAD24OUTLINE);
    g.SetColor(Color(BoxTitleColor.red, BoxTitleColor.green, BoxTitleColor.blue, alpha));
    int line = y + (mStageSummary ? 30 : 55);
    DrawCentred(g, "Adventure Complete!", mWidth / 2, line);
    g.SetFont(Res::FONT_OVERLOAD16OUTLINE);
    const std::array<std::pair<const char*, int>, 3> rows = {{
        {"Retries:", mRetries},
        {"Efficiency Bonus:", mShown.efficiencyBonus},
        {"Final Score:", mShown.total},
    }};
    for (const auto& [label, value] : rows) {
        line += 25;
        g.SetColor(BoxLabelColor);
        g.DrawString(label, left + 10, line);
        g.SetColor(BoxValueColor);
        DrawRightAligned(g, FormatNumberGrouped(value), right - 10, line);
    }
    g.SetColor(Color::White);
    g.FillRect(left, line + 6, right - left, 1);
    g.SetColor(Color::Black);
    g.FillRect(left, line + 7, right - left, 1);
    return line + 20;
}

int EndLevelDialog::DrawStageSummary(Graphics& g, int y)
{
    if (mCompleteBoxCounter > 0)
        return std::max(DrawCompleteBox(g, y), y + 210);
    const int left = mContentInsets.left;
    Image* portrait = mStage >= 11 ? Res::IMAGE_DLG_MASTERSTAGE
                                   : NumberedImage(IMAGE_CHR_CHARACTER_NEW1 + GetCharacterOrder(mStage));
    if (portrait != nullptr) {
        const int px = left + 200 - portrait->GetWidth() / 2;
        const int py = y + 80 - portrait->GetHeight() / 2;
        g.DrawNineGrid(Res::IMAGE_DLG_BLUEFRAME,
                       Rect(px - 8, py - 8, portrait->GetWidth() + 16, portrait->GetHeight() + 16));
        g.DrawImage(portrait, px, py);
    }
    g.DrawImage(Res::IMAGE_DLG_STAGEPROGRESS, left - 8, y + 180);
    if (Image* bar = Res::IMAGE_DLG_MASTERSTAGEPROGBAR) {
        const int done = std::clamp(mLevel + 1, 1, 5);
        const int full = bar->GetCelWidth();
        int width = done >= 5 ? full : (done == 4 ? ProgressLastPartial : ProgressWidths[static_cast<std::size_t>(done)]);
        // The newest segment blinks for a while.
        if (mUpdateCounter < 800 && (mUpdateCounter / 40) % 2 == 1)
            width = std::max(width - 1, 0);
        if (width > 0)
            g.DrawImageSrc(bar, left - 8, y + 188, Rect(0, 0, width, bar->GetCelHeight()));
    }
    return y + 210;
}

int EndLevelDialog::DrawDuelResults(Graphics& g, int y)
{
    const BoardRules& rules = mBoard.GetRules();
    const int first = rules.mPlayers.mScores[0];
    const int second = rules.mPlayers.mScores[1];
    const int higher = std::max(first, second);
    const int countUp = mUpdateCounter < DuelCountUpdates
                            ? static_cast<int>(static_cast<long long>(higher) * mUpdateCounter / DuelCountUpdates)
                            : higher;
    const bool reached = countUp >= std::min(first, second) || mUpdateCounter >= DuelCountUpdates;
    const int line = y + 30;
    g.SetFont(Res::FONT_OVERLOAD24OUTLINE);
    g.SetColor(BoxValueColor);
    std::string result = first == second ? "It's a Tie!"
                                          : rules.mPlayers.mPlayerNames[first < second ? 1 : 0] + " Wins!";
    if (mPlayerBoxes && !reached)
        result.clear();
    DrawCentred(g, result, mWidth / 2, line);
    if (!mPlayerBoxes)
        return line + (g.GetFont() != nullptr ? g.GetFont()->GetHeight() : 0) + 10;

    const DuelRecord* record = mBoard.GetHost().scores.GetDuelRecord();
    for (int p = 0; p < 2; ++p) {
        const int centre = p == 0 ? mWidth / 4 + 20 : mWidth * 3 / 4;
        const int colLeft = p == 0 ? 40 : mWidth / 2 + 20;
        const int colRight = p == 0 ? mWidth / 2 - 10 : mWidth - 30;
        const int score = rules.mPlayers.mScores[static_cast<std::size_t>(p)];
        g.SetFont(Res::FONT_OVERLOAD16OUTLINE);
        g.SetColor(BoxLabelColor);
        int row = line + (g.GetFont() != nullptr ? g.GetFont()->GetAscent() : 0) + 10;
        DrawCentred(g, rules.mPlayers.mPlayerNames[static_cast<std::size_t>(p)], centre, row);
        row += 32;
        g.SetFont(Res::FONT_OVERLOAD24OUTLINE);
        DrawCentred(g, FormatNumberGrouped(countUp < score ? countUp : score), centre, row);
        g.FillRect(colLeft, row + 1, colRight - colLeft, 1);
        if (!reached || record == nullptr)
            continue;
        row += 20;
        const auto slot = static_cast<std::size_t>(p);
        const int streak = record->lastWinner == p ? record->streak : 0;
        g.SetFont(Res::FONT_PLAINOUTLINE);
        const int step = Res::FONT_PLAIN != nullptr ? Res::FONT_PLAIN->GetHeight() : 14;
        DrawStat(g, "Wins:", record->wins[slot], colLeft, colRight, row);
        DrawStat(g, "Streak:", streak, colLeft, colRight, row + step);
        DrawStat(g, "Fevers:", record->fevers[slot], colLeft, colRight, row + 2 * step);
        DrawStat(g, "Points:", record->totals[slot], colLeft, colRight, row + 3 * step);
    }
    return line + 160;
}

int EndLevelDialog::DrawScoreRows(Graphics& g, int y)
{
    constexpr int LabelX = 50;
    constexpr int ValueRight = 390;
    int line = y + 20;
    if (mAdventureFinished && mCompleteBoxCounter == 0)
        line += 20;
    g.SetFont(Res::FONT_OVERLOAD16OUTLINE);
    const auto row = [&](const std::string& label, const std::string& value) {
        g.SetColor(RowLabelColor);
        g.DrawString(label, LabelX, line);
        g.SetColor(RowValueColor);
        g.DrawColoredStringAt(value, ValueRight - g.StringWidth(value), line);
        line += 25;
    };
    bool first = true;
    const auto underline = [&]() {
        if (first && mResultKind != EndLevelResult::AdventureWon) {
            g.SetColor(RowLabelColor);
            g.FillRect(LabelX, line - 20, ValueRight - LabelX, 1);
        }
        first = false;
    };
    if (mResultKind == EndLevelResult::AdventureWon) {
        row("Total Score:", FormatNumberGrouped(mShown.total));
        first = false;
    }
    if (mWon && mAceScore > 0) {
        row("Ace Score:", FormatNumberGrouped(mAceScore));
        underline();
    }
    std::string yours = FormatNumberGrouped(mShown.levelScore);
    if (mWon && mAceScore > 0 && mShown.levelScore > mAceScore)
        yours += "^ffff99^ ACED!!^oldclr^";
    row("Your Score:", yours);
    underline();
    if (mResultKind == EndLevelResult::AdventureWon && mTarget.clearBonus > 0) {
        static constexpr std::array<const char*, 4> TryLabels = {"Win on 1st Try:", "Win on 2nd Try:",
                                                                 "Win on 3rd Try:", "Try Bonus:"};
        const int index = std::clamp(mRetriesAtStart, 0, 3);
        row(TryLabels[static_cast<std::size_t>(index)], FormatNumberGrouped(mShown.clearBonus));
    }
    g.SetFont(Res::FONT_PLAINOUTLINE);
    const int step = 18;
    DrawStat(g, "Shots:", mShots, 50, 170, line);
    DrawStat(g, "Free Balls:", mFreeBalls, 50, 170, line + step);
    DrawStat(g, "% Cleared:", mPercentCleared, 50, 170, line + 2 * step);
    DrawStat(g, "Shot Points:", mShown.shotPoints, 210, 390, line);
    DrawStat(g, "Fever Points:", mShown.feverPoints, 210, 390, line + step);
    DrawStat(g, "Style Points:", mShown.stylePoints, 210, 390, line + 2 * step);
    return line + 3 * step + 10;
}

int EndLevelDialog::DrawHighScores(Graphics& g, int y)
{
    const int left = mContentInsets.left;
    g.SetColor(Color::White);
    g.FillRect(left, y, mWidth - left - mContentInsets.right, 1);
    g.SetFont(Res::FONT_OVERLOAD16OUTLINE);
    DrawCentred(g, "New High Score!", mWidth / 2, y + 25);
    mNewLineY = -1;
    int line = y + 45;
    for (int rank = 0; rank < RankLines; ++rank, line += 16) {
        const bool listed = mHighScores != nullptr && rank < static_cast<int>(mHighScores->size());
        const HighScoreEntry* entry = listed ? &(*mHighScores)[static_cast<std::size_t>(rank)] : nullptr;
        Color colour = Color::White;
        if (entry != nullptr && entry->mNew) {
            colour = Color::FromArgb(KovaAppBase::HSLToRGB(mUpdateCounter % 255, 255, 128));
            mNewLineY = line;
        }
        g.SetColor(colour);
        g.SetFont(Res::FONT_OVERLOAD12OUTLINE);
        g.DrawString(std::to_string(rank + 1) + ".", left + 30 - g.StringWidth(std::to_string(rank + 1) + "."), line);
        if (entry == nullptr)
            continue;
        g.DrawString(entry->mName, left + 40, line);
        g.SetFont(Res::FONT_OVERLOADMONO12);
        DrawRightAligned(g, FormatNumberGrouped(entry->mScore), left + 320, line);
    }
    return line;
}

void EndLevelDialog::Draw(Graphics& g)
{
    GlimoraDialog::Draw(g);
    int y = GetContentTop() - mY;
    if (mStageSummary)
        y = DrawStageSummary(g, y);
    else if (mCompleteBoxCounter > 0)
        y = DrawCompleteBox(g, y);
    if (mDuelResults)
        y = DrawDuelResults(g, y);
    if (mScoreRows)
        y = DrawScoreRows(g, y);
    const int left = mContentInsets.left;
    const int width = mWidth - mContentInsets.left - mContentInsets.right;
    if (!mAdviceText.empty()) {
        g.SetFont(mLinesFont ? mLinesFont.get() : Res::FONT_PLAINOUTLINE);
        g.SetColor(AdviceColor);
        y += g.DrawWrappedText(mAdviceText, Rect(left, y + 10, width, 400)) + 20;
    }
    if (!mTipText.empty()) {
        g.SetFont(Res::FONT_PLAINOUTLINE);
        g.SetColor(TipColor);
        const int height = g.DrawWrappedText(mTipText, Rect(left + 42, y, width - 42, 400));
        if (Image* tip = Res::IMAGE_DLG_TIP)
            g.DrawImage(tip, left, y + (height - tip->GetHeight()) / 2);
        y += height + 20;
    }
    if (mHighScoreShown)
        y = DrawHighScores(g, y);
    if (mPlayLook && Res::IMAGE_DLG_PLAYWIDGET1 != nullptr) {
        Image* widget = Res::IMAGE_DLG_PLAYWIDGET1;
        g.DrawNineGrid(widget, Rect(36, mHeight - 6 - widget->GetHeight(), 370, widget->GetHeight()));
    }
}

bool EndLevelDialog::IsOverNewLine(int y) const
{
    return mHighScoreShown && mNewLineY >= 0 && std::abs(y - mNewLineY) <= NewLineReach;
}

void EndLevelDialog::MouseMove(int x, int y)
{
    GlimoraDialog::MouseMove(x, y);
    if (mWidgetManager != nullptr && mWidgetManager->mApp != nullptr)
        mWidgetManager->mApp->SetCursor(IsOverNewLine(y) ? WidgetHost::CursorHand : WidgetHost::CursorArrow);
}

void EndLevelDialog::MouseLeave()
{
    GlimoraDialog::MouseLeave();
    if (mWidgetManager != nullptr && mWidgetManager->mApp != nullptr)
        mWidgetManager->mApp->SetCursor(WidgetHost::CursorArrow);
}

void EndLevelDialog::MouseDown(int x, int y, int clickCount)
{
    if (IsOverNewLine(y)) {
        // A double click is the end of the click that already opened it.
        if (clickCount == 1 && mHighScores != nullptr) {
            if (AppInstance != nullptr)
                AppInstance->PlaySound(Res::SOUND_BUTTON1);
            for (const HighScoreEntry& entry : *mHighScores)
                if (entry.mNew) {
                    mBoard.ShowEnterNameDialog(entry.mName);
                    break;
                }
        }
        return;
    }
    GlimoraDialog::MouseDown(x, y, clickCount);
}

void EndLevelDialog::ButtonClicked(int id)
{
    if (mClickHandled)
        return;
    if (mHighScores != nullptr)
        for (HighScoreEntry& entry : *mHighScores)
            entry.mNew = false;
    const BoardHost& host = mBoard.GetHost();
    host.music.StopAllMusic();
    LeadOn(id);
}

void EndLevelDialog::LeadOn(int id)
{
    const BoardHost& host = mBoard.GetHost();
    const int mode = mBoard.GetMatchLevel().mGameMode;
    if (id == ExtraButtonId) {
        mClickHandled = true;
        host.screens.ShowRoute(mode == GameModeChallenge ? BoardRoute::TrophyScreen : BoardRoute::LevelScreen, 0);
        return;
    }
    if (id == YesButtonId) {
        mClickHandled = true;
        if (mResultKind == EndLevelResult::LifeLost || mResultKind == EndLevelResult::ChallengeGoesOn) {
            mClickHandled = false;
            host.screens.ConfirmRestart(mY);
            return;
        }
        if (mWidgetManager != nullptr)
            mWidgetManager->RemoveChild(this);
        mBoard.EndLevelDialogDone();
        if (mResultKind == EndLevelResult::LevelPassed) {
            mBoard.AdvanceChallenge();
            mBoard.StartLevel(false);
        } else if (mResultKind == EndLevelResult::ChallengeWon) {
            host.screens.ShowRoute(BoardRoute::TrophyScreen, 0);
        } else {
            host.screens.ShowRoute(BoardRoute::MainMenu, 0);
        }
        return;
    }
    if (id != NoButtonId)
        return;
    mClickHandled = true;
    const int progressMode = mNewUnlocks ? 4 : 1;
    if (mode == GameModeChallenge) {
        if (mResultKind == EndLevelResult::Failed)
            mBoard.RestartChallenge();
        else if (mResultKind == EndLevelResult::ChallengeGoesOn)
            mBoard.AdvanceChallenge();
        if (mTrophyNotice) {
            host.screens.ShowRoute(BoardRoute::ProgressScreen, progressMode);
            SnapToTarget();
            return;
        }
    } else if (mode == GameModeAdventure && host.profile.HasProfile() && host.records.IsStoryPending() &&
               mResultKind == EndLevelResult::AdventureWon) {
        if (host.records.GetAdventureCompletions() > 0 && !mTrophyNotice) {
            if (mStage == 11) {
                mBoard.BeginExitTransition();
                GlimoraDialog::StartSlideOut(false);
                mClosing = false;
                host.profile.SaveProfile();
            } else {
                host.screens.ShowRoute(BoardRoute::StoryScreen, 0);
                SnapToTarget();
            }
            return;
        }
        host.screens.ShowRoute(BoardRoute::ProgressScreen, mNewUnlocks ? 4 : (mStage == 11 ? 2 : 1));
        SnapToTarget();
        return;
    } else if (mTrophyNotice) {
        host.screens.ShowRoute(BoardRoute::ProgressScreen, progressMode);
        SnapToTarget();
        return;
    }
    const bool won = mWon;
    const bool storySave = mode == GameModeAdventure && mStage == 11 && mResultKind == EndLevelResult::AdventureWon &&
                           host.records.IsStoryPending();
    mBoard.StartLevel(false);
    if (storySave)
        host.profile.SaveProfile();
    if (won)
        host.records.ClearLevelRetries();
}

} // namespace Kova
