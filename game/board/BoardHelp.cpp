// The help bubbles over the challenge panels: the objectives with the
// player's progress on the left, the description and best score on the right.

#include "game/board/Board.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/TextUtils.h"
#include "framework/widgets/WidgetManager.h"
#include "game/content/ResourceIds.h"
#include "game/content/ResourceTables.h"
#include "game/match/BoardHost.h"
#include "game/rules/BoardRules.h"
#include "game/board/InterfaceMgr.h"
#include "game/presentation/SpeechBubble.h"
#include "game/content/StyleShots.h"

#include <algorithm>
#include <cstdio>

namespace Kova {

namespace {

constexpr int ObjectivesPointer = 3;
constexpr int DescriptionPointer = 1;
constexpr int BubbleFontId = 39;

constexpr const char* BubbleCurves[6] = {
    "b+0,1,0.01,0.2,####         ~~###",
    "b+0,1.05,0.01,0.2,k###      }~###   $z###",
    "b+0,1,0.01,0.2,####         ~####",
    "b+0,1,0.01,0.2,~###         ~####",
    "b+0,1,0.01,0.2,~###         ~.###",
    "b+0,50,0.01,0.2,####         ~~###",
};

Font* BubbleFont()
{
    if (BubbleFontId >= ResourceRefCount || ResourceRefTable[BubbleFontId].kind != ResourceKind::Font)
        return nullptr;
    return reinterpret_cast<Font*>(GetResourceById(BubbleFontId));
}

std::string Format(const char* pattern, const std::string& a, const std::string& b = {}, const std::string& c = {})
{
    // Every pattern here takes its values as strings.
    std::string text;
    const std::string* values[3] = {&a, &b, &c};
    int used = 0;
    for (const char* p = pattern; *p != '\0'; ++p) {
        if (p[0] == '%' && (p[1] == 's' || p[1] == 'd') && used < 3) {
            text += *values[used++];
            ++p;
            continue;
        }
        text += *p;
    }
    return text;
}

std::string Grouped(int number)
{
    return FormatNumberGrouped(number);
}

// "s" for more than one of a name that does not end in 's' already.
std::string PluralOf(int count, const std::string& name)
{
    return count > 1 && (name.empty() || name.back() != 's') ? "s" : "";
}

} // namespace

void Board::BubbleDeleter::operator()(SpeechBubble* bubble) const
{
    delete bubble;
}

bool Board::IsPointOnHelpBubble(int x, int y) const
{
    if (mHelp.mHelpBubble && mHelp.mHelpBubble->GetRect().Contains(x, y))
        return true;
    return std::any_of(mHelp.mClosingBubbles.begin(), mHelp.mClosingBubbles.end(),
                       [x, y](const BubblePtr& bubble) { return bubble->GetRect().Contains(x, y); });
}

void Board::ShowHelpBubble(const std::string& text, int pointerKind, int justification)
{
    if (mHelp.mHelpBubble && mHelp.mHelpBubble->text == text)
        return;
    DismissHelpBubbles(false);
    if (AppInstance != nullptr)
        AppInstance->PlaySound(Res::SOUND_SPEECH_BUBBLE_POPUP);
    BubblePtr bubble(new SpeechBubble);
    bubble->SetTextInset(-10);
    bubble->minInnerHeight = 20;
    bubble->SetWidth(220);
    bubble->justification = justification;
    bubble->SetText(text, Color(0, 0, 0), BubbleFont());
    bubble->PointAt(static_cast<BubblePointer>(pointerKind), 0, pointerKind == ObjectivesPointer ? 370.0f : 430.0f,
                    100.0f);
    CurveValue* curves[6] = {&bubble->appearAlpha,    &bubble->appearScale,    &bubble->appearOffset,
                             &bubble->disappearAlpha, &bubble->disappearScale, &bubble->disappearOffset};
    for (int i = 0; i < 6; ++i)
        SetCurveFromString(*curves[i], BubbleCurves[i]);
    bubble->Show(0);
    mHelp.mHelpBubble = std::move(bubble);
    mHelp.mHelpBubbleKind = pointerKind;
}

void Board::DismissHelpBubbles(bool atOnce)
{
    if (atOnce) {
        mHelp.mClosingBubbles.clear();
        mHelp.mHelpBubble.reset();
        return;
    }
    if (mHelp.mHelpBubble)
        mHelp.mClosingBubbles.push_back(std::move(mHelp.mHelpBubble));
}

void Board::UpdateHelpBubbles()
{
    if (mHelp.mHelpBubble)
        mHelp.mHelpBubble->Update();
    for (std::size_t i = 0; i < mHelp.mClosingBubbles.size();) {
        SpeechBubble& bubble = *mHelp.mClosingBubbles[i];
        bubble.Hide();
        bubble.Update();
        if (bubble.state == BubbleState::Hidden)
            mHelp.mClosingBubbles.erase(mHelp.mClosingBubbles.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void Board::UpdateObjectiveText()
{
    const BoardRules& rules = mMatch.GetRules();
    bool leftHovered = false;
    bool rightHovered = false;
    if (rules.GetFlow().mFever || rules.mSetup.mReplay || rules.GetFlow().mState == RulesLevelIntro || rules.GetFlow().mState == RulesWaitForDialogs) {
        DismissHelpBubbles(false);
    } else {
        const int mouseX = GetMouseX();
        const int mouseY = GetMouseY();
        if (mView.mTopLeftTextRect.Contains(mouseX, mouseY)) {
            leftHovered = true;
            if (mHelp.mHelpBubble && mHelp.mHelpBubbleKind != ObjectivesPointer)
                DismissHelpBubbles(false);
            if (!mHelp.mHelpBubble) {
                const std::string text = BuildObjectiveText();
                if (!text.empty())
                    ShowHelpBubble(text, ObjectivesPointer, 2);
            }
        } else if (mView.mTopRightTextRect.Contains(mouseX, mouseY)) {
            rightHovered = true;
            if (mHelp.mHelpBubble && mHelp.mHelpBubbleKind != DescriptionPointer)
                DismissHelpBubbles(false);
            if (!mHelp.mHelpBubble && mMatch.GetLevel().mTrophy) {
                std::string text = mMatch.GetLevel().mTrophy->mInGameDesc.empty() ? mMatch.GetLevel().mTrophy->mDesc : mMatch.GetLevel().mTrophy->mInGameDesc;
                text += "\n\nYour Best: " + Grouped(mHost.records.GetChallengeBestScore(mMatch.GetLevel().mTrophy->mId));
                ShowHelpBubble(text, DescriptionPointer, 0);
            }
        } else {
            DismissHelpBubbles(false);
        }
    }
    if (!mMatch.GetLevel().mTrophy)
        return;
    mInterfaceMgr->FadePanelHighlight(0, leftHovered);
    mInterfaceMgr->FadePanelHighlight(1, rightHovered);
}

std::string Board::BuildObjectiveText() const
{
    if (!mMatch.GetLevel().mTrophy)
        return {};
    const TrophyInfo& challenge = *mMatch.GetLevel().mTrophy;
    const BoardRules& rules = mMatch.GetRules();
    const int score = rules.mPlayers.mScores[0];
    std::string text;
    const auto line = [&text](const std::string& next) {
        if (!text.empty())
            text += "\n";
        text += next;
    };

    if (!challenge.mNoForceWin) {
        if (!challenge.mOpponents.empty())
            line("^880000^You must defeat your opponent!^oldclr^");
        else if (rules.HasPlayerWon())
            line("^008800^Congrats! You cleared the level!^oldclr^");
        else if (challenge.mClearLevel)
            line("^880000^You must clear this level.^oldclr^");
        else
            line("^880000^You must clear the orange pegs.^oldclr^");
    }
    if (challenge.mScoreReq != 0) {
        if (challenge.mScoreReq > score)
            line(Format("^880000^You still need %s points.^oldclr^", Grouped(challenge.mScoreReq - score)));
        else
            line(Format("^008800^You have at least %s points.^oldclr^", Grouped(challenge.mScoreReq)));
    }
    const int levels = static_cast<int>(challenge.mLevels.size());
    if (levels > 1) {
        const int remaining = levels - mMatch.GetLevel().mChallengeLevel - 1;
        if (remaining > 0)
            line(Format("^cc4400^You have %d more level%s to complete.^oldclr^", std::to_string(remaining),
                        remaining == 1 ? "" : "s"));
        else
            line(Format("^008800^You made it to the last of %d levels!^oldclr^", std::to_string(levels)));
    }
    if (challenge.mScoreCeil != 0) {
        if (challenge.mScoreCeil < score)
            line(Format("^880000^You're %s points above the max.^oldclr^", Grouped(score - challenge.mScoreCeil)));
        else if (challenge.mScoreCeil < score + 50000)
            line(Format("^888800^Watch out! You're only %s points under the max!^oldclr^",
                        Grouped(challenge.mScoreCeil - score)));
        else
            line(Format("^008800^You're %s points under the max.^oldclr^", Grouped(challenge.mScoreCeil - score)));
    }
    if (challenge.mStyleScoreReq != 0) {
        const int points = rules.GetLevelStylePoints();
        if (points < challenge.mStyleScoreReq)
            line(Format("^880000^You still need %s style shot points.", Grouped(challenge.mStyleScoreReq - points)));
        else
            line(Format("^880000^You have at least %s style shot points.", Grouped(challenge.mStyleScoreReq)));
    }
    if (challenge.mUniqueStyleShotsReq != 0) {
        const int kinds = rules.CountStyleShotKinds();
        if (kinds < challenge.mUniqueStyleShotsReq)
            line(Format("^880000^You still need %s unique style shots.",
                        Grouped(challenge.mUniqueStyleShotsReq - kinds)));
        else
            line(Format("^880000^You have at least %s unique style shots.", Grouped(challenge.mUniqueStyleShotsReq)));
    }
    const int power = rules.mPlayers.mPlayerPowers[static_cast<std::size_t>(rules.mPlayers.mCurPlayer == 1 ? 1 : 0)];
    const int ids = std::min(static_cast<int>(challenge.mStyleShots.size()), RulesStyleShotCount);
    for (int id = 0; id < ids; ++id) {
        const int required = challenge.mStyleShots[static_cast<std::size_t>(id)];
        if (required <= 0)
            continue;
        const std::string name = GetStyleShotName(id, power);
        const int left = rules.mSetup.mStyleShotsLeft[static_cast<std::size_t>(id)];
        if (left > 0)
            line(Format("^880000^You still need %s %s%s.", Grouped(left), name, PluralOf(left, name)));
        else
            line(Format("^880000^You have at least %s %s%s.", Grouped(required), name, PluralOf(required, name)));
    }
    return text;
}

} // namespace Kova
