#include "game/screens/ProgressSpotlight.h"

#include "framework/core/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/DrawHelpers.h"
#include "game/presentation/DrawRandom.h"
#include "game/screens/TrophyRoomLayout.h"

#include <algorithm>
#include <cmath>

namespace Kova {

namespace {

constexpr double UpdatesPerSecond = 100.0;
// It only slows down once it is this far from what it found, so that the flight shows.
constexpr float SlowDistance = 200;
constexpr int SlowUpdates = 25;
constexpr int SlowingUpdates = 30;
// A flight of this many pixels takes the flight curve's whole length.
constexpr float FlightPixels = 500;

} // namespace

ProgressSpotlight::ProgressSpotlight()
{
    SetCurveFromString(mAlpha, "b+0,1,0.01,0.5,####         ~g###");
    SetCurveFromString(mWanderX, "b+-1,1,0.01,1.5,P5aD  P~###     #####  PPc?9");
    SetCurveFromString(mWanderY, "b+-1,1,0.01,1.5,P71r :~###  O####  Q~###  O#### :Pe>k");
    SetCurveFromString(mFlight, "b+0,1,0.01,1,####         ~~###");
}

void ProgressSpotlight::Enter(State state)
{
    mState = state;
    mAge = 0;
    if (state == State::Searching) {
        mWanderPhase += static_cast<float>(DrawRand() % 150);
        mSearchTime = 170 + DrawRand() % 25;
        Wander(0);
    } else if (state == State::Flying) {
        mFlightStartX = mX;
        mFlightStartY = mY;
        mStartSize = mSize;
        mFlightDistance = std::hypot(mTargetX - mX, mTargetY - mY);
    }
}

void ProgressSpotlight::MoveTo(float x, float y, float size)
{
    mAge = 0;
    mTotalAge = 0;
    mSize = 0;
    mStartSize = 0;
    mWanderPhase = 0;
    mX = StartX;
    mY = StartY;
    mTargetX = x;
    mTargetY = y;
    mTargetSize = size;
    Enter(State::Searching);
}

void ProgressSpotlight::FlyTo(float x, float y, float size)
{
    mTargetX = x;
    mTargetY = y;
    mTargetSize = size;
    Enter(State::Flying);
}

void ProgressSpotlight::FadeOut()
{
    if (mState != State::Off)
        Enter(State::FadingOut);
}

void ProgressSpotlight::Wander(float phaseStep)
{
    mWanderPhase += phaseStep;
    const double w = std::fmod(static_cast<double>(mWanderPhase), 150.0) / 100.0;
    mX = static_cast<float>(EvaluateCurve(mWanderX, w) * 250.0 + 400.0);
    mY = static_cast<float>(EvaluateCurve(mWanderY, w) * 80.0 + 350.0);
}

double ProgressSpotlight::GetFlightProgress() const
{
    if (mState == State::Arrived)
        return 1.0;
    if (mState != State::Flying)
        return 0.0;
    if (mFlightDistance < 1.0f)
        return 1.0;
    const double u = (mAge / UpdatesPerSecond) / (mFlightDistance / FlightPixels);
    return std::min(u / mFlight.endTime, 1.0);
}

void ProgressSpotlight::Update()
{
    if (mState == State::Off)
        return;
    ++mAge;
    ++mTotalAge;
    switch (mState) {
    case State::Searching:
        Wander(1);
        if (mAge >= mSearchTime && std::hypot(mTargetX - mX, mTargetY - mY) > SlowDistance)
            Enter(State::Slowing);
        break;
    case State::Slowing:
        if (mAge <= SlowUpdates)
            Wander(1.0f - static_cast<float>(mAge) / SlowUpdates);
        if (mAge >= SlowingUpdates)
            Enter(State::Flying);
        break;
    case State::Flying: {
        const double progress = GetFlightProgress();
        if (progress >= 1.0) {
            mX = mTargetX;
            mY = mTargetY;
            mSize = mTargetSize;
            Enter(State::Arrived);
            break;
        }
        const double f = EvaluateCurve(mFlight, progress * mFlight.endTime);
        mX = static_cast<float>(mFlightStartX + (mTargetX - mFlightStartX) * f);
        mY = static_cast<float>(mFlightStartY + (mTargetY - mFlightStartY) * f);
        mSize = static_cast<float>(mStartSize + (mTargetSize - mStartSize) * f);
        break;
    }
    case State::FadingOut:
        if (mAlpha.endTime - mAge / UpdatesPerSecond < 0)
            mState = State::Off;
        break;
    case State::Off:
    case State::Arrived:
        break;
    }
}

double ProgressSpotlight::GetAlpha()
{
    switch (mState) {
    case State::Off:
        return 0.0;
    case State::FadingOut:
        return EvaluateCurve(mAlpha, std::max(0.0, mAlpha.endTime - mAge / UpdatesPerSecond));
    default:
        return EvaluateCurve(mAlpha, mTotalAge / UpdatesPerSecond);
    }
}

void ProgressSpotlight::Draw(Graphics& g)
{
    Image* light = Res::IMAGE_TROPHY_SPOTLIGHT;
    if (mState == State::Off || light == nullptr)
        return;
    const int alpha = std::clamp(static_cast<int>(GetAlpha() * 255.0), 0, 255);
    const float scale = mSize > 0 ? 1.0f + mSize : 1.0f;
    const int width = static_cast<int>(static_cast<float>(light->GetWidth()) * scale);
    const int height = static_cast<int>(static_cast<float>(light->GetHeight()) * scale);
    const int left = static_cast<int>(mX) - width / 2;
    const int top = static_cast<int>(mY) - height / 2;
    const int right = left + width;
    const int bottom = top + height;

    g.PushState();
    g.SetColor(Color(0, 0, 0, alpha));
    g.FillRect(0, 0, left, TrophyRoom::ScreenHeight);
    g.FillRect(right, 0, TrophyRoom::ScreenWidth - right, TrophyRoom::ScreenHeight);
    g.FillRect(left, 0, width, top);
    g.FillRect(left, bottom, width, TrophyRoom::ScreenHeight - bottom);
    g.SetColorizeImages(true);
    g.SetColor(Color(255, 255, 255, alpha));
    DrawImageScaledTinted(g, light, static_cast<float>(left) + width / 2.0f, static_cast<float>(top) + height / 2.0f,
                          static_cast<float>(width) / static_cast<float>(light->GetWidth()),
                          static_cast<float>(height) / static_cast<float>(light->GetHeight()));
    g.PopState();
}

} // namespace Kova
