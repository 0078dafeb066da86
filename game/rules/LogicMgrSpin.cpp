// The lucky spin: a green peg of a LuckySpin character turns into a prize of
// the slot machine. The wheel belongs to the board; a paused board or a replay
// takes the prize stored for that green peg of the shot, so replays repeat it.

#include "game/rules/LogicMgr.h"

#include "framework/core/MersenneTwister.h"
#include "game/content/ResourceIds.h"
#include "game/physics/Ball.h"
#include "game/physics/PegInfo.h"

#include <string>

namespace Kova {

namespace {

// The floating text of a prize, also the name in its turn text.
const char* SpinPrizeName(int prize)
{
    switch (prize) {
    case LogicMgr::SpinMagicHat:
    case LogicMgr::SpinMagicHat2:
        return "Magic Hat!";
    case LogicMgr::SpinScoreTripler:
        return "Score Tripler";
    default:
        return "Random Powerup";
    }
}

bool IsMagicHatPrize(int prize)
{
    return prize == LogicMgr::SpinMagicHat || prize == LogicMgr::SpinMagicHat2;
}

} // namespace

int LogicMgr::GetSpinPrize() const
{
    return mShot.mSpinPrize[mShot.mGreensHitThisShot == 1 ? 0 : 1];
}

void LogicMgr::SetSpinPrize(int prize)
{
    mShot.mSpinPrize[mShot.mGreensHitThisShot == 1 ? 0 : 1] = prize;
}

void LogicMgr::StartLuckySpin(Ball& ball, PhysObj& peg)
{
    if (!mSetup.mReplay && peg.mPegInfo)
        peg.mPegInfo->mHighlightSteps = 0;

    // The prize belongs to the ball that wears the hat.
    Ball* winner = &ball;
    if (ball.mIsHat) {
        for (const RefPtr<Ball>& candidate : View().world.GetBalls()) {
            if (candidate->mHat.Get() == &ball) {
                winner = candidate.Get();
                break;
            }
        }
    }

    const bool paused = View().dialogs.pauseCount > 0;
    // A replay keeps the prize its track stored, paused or not.
    if (paused && !mSetup.mReplay)
        SetSpinPrize(RandomNumber() % 4);
    if (!paused && !mSetup.mReplay) {
        mHost.sounds.PlaySound(SOUND_POWERUP_LUCKYSPIN, 0, 1, 0, -1);
        mHost.match.ShowSlotMachine(*winner, peg);
        return;
    }
    const int prize = GetSpinPrize();
    if (prize == -1)
        return;
    GrantSpinBonus(prize);
    AwardLuckySpinPrize(*winner, peg);
}

void LogicMgr::GrantSpinBonus(int prize)
{
    const auto player = static_cast<std::size_t>(mPlayers.mCurPlayer);
    switch (prize) {
    case SpinRandomPower:
        if (!mSetup.mReplay)
            mHost.sounds.PlaySound(SOUND_TING, 0, 1, 0, -1);
        break;
    case SpinMagicHat:
    case SpinMagicHat2:
        // The current shot gets the hat now when it had none; the prize always reaches one more shot.
        mPowers.mMagicHatTurns[player] += mFlow.mMagicHat ? 2 : 1;
        mFlow.mMagicHat = true;
        RefreshStatusText();
        mHost.sounds.PlaySound(SOUND_FREEBALL, 0, 1, 0, -1);
        break;
    case SpinScoreTripler:
        mPowers.mTripleScoreTurns[player] += mPowers.mTripleScore ? 2 : 1;
        mPowers.mTripleScore = true;
        RefreshStatusText();
        mHost.sounds.PlaySound(SOUND_AAH, 0, 1, 0, -1);
        break;
    default:
        break;
    }
    SetSpinPrize(prize == SpinMagicHat2 ? SpinMagicHat : prize);
}

void LogicMgr::AwardLuckySpinPrize(Ball& ball, PhysObj& peg)
{
    const auto player = static_cast<std::size_t>(mPlayers.mCurPlayer);
    const int prize = GetSpinPrize();
    if (IsMagicHatPrize(prize) && !ball.mHat)
        if (Ball* hat = ball.AttachHelperBall(true))
            mHost.match.AddHat(*hat);
    if (prize >= SpinMagicHat && prize <= SpinMagicHat2) {
        const int turns = prize == SpinScoreTripler ? mPowers.mTripleScoreTurns[player] : mPowers.mMagicHatTurns[player];
        const std::string text = FormatPowerTurns(turns + 1, SpinPrizeName(prize), false);
        if (!text.empty())
            AddFloatingText(-1, text, peg.GetCenterX(), peg.GetCenterY());
        return;
    }
    ActivatePower(ball, peg, PickRandomPower(), true);
}

} // namespace Kova
