// The rules' own drawing: the replay and status labels on both sides of the
// field, the "Click to Flip" hint and the lightning rod.

#include "game/rules/LogicMgr.h"

#include "game/rules/LightningRod.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "game/content/PlayField.h"
#include "game/physics/PegInfo.h"
#include "game/rules/CharacterMgr.h"

#include <algorithm>

namespace Kova {

namespace {

constexpr int LabelPointSize = 20;
constexpr int HintPointSize = 12;
constexpr int LabelInset = 24;
constexpr int LabelTop = 45;
constexpr Color Yellow(255, 255, 0);

} // namespace

void LogicMgr::Draw(Graphics& g)
{
    if (!mReplay && mStatusText.empty())
        return;
    Font* font = mBoard->GetSystemFont(LabelPointSize);
    if (font == nullptr)
        return;
    // The right-hand labels share one left edge, set by the wider of them.
    int width = font->StringWidth(mStatusText);
    if (mReplay)
        width = std::max(width, font->StringWidth("Replay"));
    const int left = PlayField::X + LabelInset;
    const int right = PlayField::X + PlayField::Width - LabelInset - width;
    int y = PlayField::Y + LabelTop;
    g.PushState();
    g.SetFont(font);
    g.SetColor(Yellow);
    if (mReplay) {
        g.DrawString("Replay", left, y);
        g.DrawString("Replay", right, y);
        y += font->GetHeight();
    }
    if (!mStatusText.empty()) {
        g.DrawString(mStatusText, left, y);
        g.DrawString(mStatusText, right, y);
    }
    g.PopState();
}

void LogicMgr::DrawHints(Graphics& g)
{
    if (mFlipperHint && mState == RulesBallInPlay && !mReplay) {
        if (Font* font = mBoard->GetSystemFont(HintPointSize)) {
            g.PushState();
            g.SetFont(font);
            g.SetColor(Yellow);
            g.DrawString("Click to Flip", 80, 510);
            g.DrawString("Click to Flip", 630, 510);
            g.PopState();
        }
    }
    for (const RefPtr<PhysObj>& peg : mLevelPegs)
        if (peg->mPegInfo)
            peg->mPegInfo->mGlowTarget = 0;
    if (!mChainTarget || LightningRod::FindFreeBallBucket(*mBoard) == nullptr)
        return;
    std::vector<PhysObj*> pegs;
    std::vector<float> weights;
    PreviewChainLightning(*mChainTarget, pegs, weights);
    for (std::size_t i = 0; i < pegs.size(); ++i)
        pegs[i]->mPegInfo->mGlowTarget = weights[i];
    if (mChainTarget->mPegInfo)
        mChainTarget->mPegInfo->mGlowTarget = PegInfo::SparkGlow;
}

void LogicMgr::DrawLightningRod(Graphics& g)
{
    mLightningRod->Draw(g);
}

bool LogicMgr::GetLightningRodPosition(Vector2& tip) const
{
    if (mLightningRod == nullptr)
        return false;
    tip = {static_cast<float>(mLightningRod->mX), mLightningRod->mY};
    return true;
}

void LogicMgr::DescribeForCharacter(CharacterScene& scene) const
{
    scene.lastBallX = mBallX;
    scene.lastBallY = mBallY;
    if (scene.powerType >= 0 && scene.powerType < PowerTypeCount)
        scene.powerTurns = PowerTurns(scene.powerType, scene.curPlayer);
    scene.greenHitThisShot = mGreenHitThisShot;
    scene.statusTextShown = !mStatusText.empty();
    scene.fireCocked = mFireCocked;
    scene.fireRequested = mFireRequested;
    scene.loadDelay = mLoadDelay;
}

} // namespace Kova
