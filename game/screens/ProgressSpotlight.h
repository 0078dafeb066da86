#pragma once
// The trophy room's spotlight: it wanders over the room as if searching,
// slows down, flies to the frame or trophy it has found and rests there;
// everything outside the light is dark. It fades in as it starts and out at
// the end.

#include "game/content/CurveValue.h"

namespace Kova {

class Graphics;

class ProgressSpotlight {
public:
    enum class State : int { Off = 0, Searching = 1, Slowing = 2, Flying = 3, Arrived = 4, FadingOut = 5 };

    static constexpr float StartX = 400;
    static constexpr float StartY = 300;

    ProgressSpotlight();

    // Starts over, searching the room before it flies to the target.
    void MoveTo(float x, float y, float size);
    // Flies to the target from where it is.
    void FlyTo(float x, float y, float size);
    void FadeOut();
    void Update();
    void Draw(Graphics& g);

    State GetState() const { return mState; }
    bool HasArrived() const { return mState == State::Arrived; }
    // How far the flight has come, 0 to 1 (1 once arrived); 0 before it flies.
    double GetFlightProgress() const;
    float GetX() const { return mX; }
    float GetY() const { return mY; }
    float GetSize() const { return mSize; }
    // The darkness around the light, 0 to 1.
    double GetAlpha();

private:
    void Enter(State state);
    void Wander(float phaseStep);

    State mState = State::Off;
    int mAge = 0;
    int mTotalAge = 0;
    int mSearchTime = 0;
    float mSize = 0;
    float mStartSize = 0;
    float mTargetSize = 0;
    float mWanderPhase = 0;
    float mX = StartX;
    float mY = StartY;
    float mFlightStartX = StartX;
    float mFlightStartY = StartY;
    float mTargetX = StartX;
    float mTargetY = StartY;
    float mFlightDistance = 0;
    CurveValue mAlpha;
    CurveValue mWanderX;
    CurveValue mWanderY;
    CurveValue mFlight;
};

} // namespace Kova
