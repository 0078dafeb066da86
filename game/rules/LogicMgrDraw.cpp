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
    if (!mSetup.mReplay && mPresentation.mStatusText.empty())
        return;
    Font* font = mHost.effects.GetSystemFont(LabelPointSize);
    if (font == nullptr)
        return;
    // The right-hand labels share one left edge, set by the wider of them.
    int width = font->StringWidth(mPresentation.mStatusText);
    if (mSetup.mReplay)
        width = std::max(width, font->StringWidth("Replay"));
    const int left = PlayField::X + LabelInset;
    const int right = PlayField::X + PlayField::Width - LabelInset - width;
    int y = PlayField::Y + LabelTop;
    g.PushState();
    g.SetFont(font);
    g.SetColor(Yellow);
    if (mSetup.mReplay) {
        g.DrawString("Replay", left, y);
        g.DrawString("Replay", right, y);
        y += font->GetHeight();
    }
    if (!mPresentation.mStatusText.empty()) {
        g.DrawString(mPresentation.mStatusText, left, y);
        g.DrawString(mPresentation.mStatusText, right, y);
    }
    g.PopState();
}

void LogicMgr::DrawHints(Graphics& g)
{
    if (mPresentation.mFlipperHint && mFlow.mState == RulesBallInPlay && !mSetup.mReplay) {
        if (Font* font = mHost.effects.GetSystemFont(HintPointSize)) {
            g.PushState();
            g.SetFont(font);
            g.SetColor(Yellow);
            g.DrawString("Click to Flip", 80, 510);
            g.DrawString("Click to Flip", 630, 510);
            g.PopState();
        }
    }
    for (const RefPtr<PhysObj>& peg : mLevel.mLevelPegs)
        if (peg->mPegInfo)
            peg->mPegInfo->mGlowTarget = 0;
    if (!mLevel.mChainTarget || LightningRod::FindFreeBallBucket(mHost.match) == nullptr)
        return;
    std::vector<PhysObj*> pegs;
    std::vector<float> weights;
    PreviewChainLightning(*mLevel.mChainTarget, pegs, weights);
    for (std::size_t i = 0; i < pegs.size(); ++i)
        pegs[i]->mPegInfo->mGlowTarget = weights[i];
    if (mLevel.mChainTarget->mPegInfo)
        mLevel.mChainTarget->mPegInfo->mGlowTarget = PegInfo::SparkGlow;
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
    scene.lastBallX = mShot.mBallX;
    scene.lastBallY = mShot.mBallY;
    if (scene.powerType >= 0 && scene.powerType < PowerTypeCount)
        scene.powerTurns = PowerTurns(scene.powerType, scene.curPlayer);
    scene.greenHitThisShot = mShot.mGreenHitThisShot;
    scene.statusTextShown = !mPresentation.mStatusText.empty();
    scene.fireCocked = mAim.mFireCocked;
    scene.fireRequested = mAim.mFireRequested;
    scene.loadDelay = mAim.mLoadDelay;
}

} // namespace Kova
