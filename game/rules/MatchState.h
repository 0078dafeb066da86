#pragma once
// The match's state as the board, the rules and the search read it: the
// level played and its counters, slow motion, the zoom and the dialogs the
// game flow waits for, and the view of it the rules read. The match owns and
// writes it.

#include "framework/core/RefCount.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/physics/World.h"
#include "game/rules/EndLevelResult.h"
#include "game/rules/MatchInput.h"

#include <array>
#include <string>

namespace Kova {

// The level played and the game's counters around it.
struct MatchLevel {
    int mGameMode = 0;
    std::string mLevelPath;
    // The challenge played, none outside one.
    RefPtr<TrophyInfo> mTrophy;
    int mLivesLeft = 1;
    int mLevelsStarted = 0;
    int mChallengeLevel = 0;
    int mLevelsSinceResume = 0;
    int mStepCounter = 0;
    int mReservedSaved = 0;
    bool mLevelBeatenBefore = false;
    bool mLevelTargetReachedBefore = false;
    // The level's play statistics went into the store (once a level).
    bool mStatsCommitted = false;
    // The level's background covers the field: the level's intro waits longer.
    bool mLargeBackground = false;
    // The challenge's level fixes the player's character (until a full reset).
    bool mCharacterForced = false;
    // The level was loaded without the base level (its name starts with "_").
    bool mBaseless = false;
    // The result ribbons reached their end: the first and the second.
    std::array<bool, 2> mRibbonDone{};
    // The result kind of the level that ended last (or of a read level-over
    // state): what the level-end dialog shows.
    EndLevelResult mLevelResult = EndLevelResult::AdventureWon;
};

// Slow motion: how many physics sub-steps an update runs, and its ramp back.
struct MatchSlowMotion {
    static constexpr int DefaultSlowSpeed = 250;
    // The accumulator runs a physics step each time it passes this.
    static constexpr int FullSpeed = 1000;
    // How fast the speed climbs back once the ramp back starts.
    static constexpr int RampStep = 20;

    bool mSlowMotion = false;
    bool mSkipPhysics = false;
    bool mSlowRampBack = false;
    int mSlowRampDelay = 0;
    int mSlowAccumulator = 0;
    int mSlowSpeed = DefaultSlowSpeed;
    int mSlowTargetSpeed = 0;
    int mSlowSpeedStep = 20;
};

// The view's zoom toward the action, as the game saves it.
struct MatchZoom {
    // What a sub-step of the zoom did to the view.
    enum class Change { None, Zoomed, Unzoomed };
    bool mZoomRequested = false;
    bool mZoomEnabled = true;
    float mZoom = 0;
    float mZoomCenterX = 0;
    float mZoomCenterY = 0;
    int mZoomHold = 0;
    int mZoomFrames = 0;
};

// What the board's own dialogs show, as the game flow reads it. The board
// sets it as it opens or puts away a dialog, whether or not a widget manager
// shows the dialog, so that a match plays the same with or without a window.
struct MatchDialogs {
    // The pre-level dialogs the game flow asks for; a window shows them, a
    // driver without one answers them through the board's answer routes.
    enum class Request { None, Stage, Character };

    // The one asked for and not yet answered.
    Request openRequest = Request::None;
    // Answering the stage tip opens the character choice.
    bool characterFollowsStage = false;
    // The lucky spin's wheel is up: the sub-steps wait for it.
    bool slotMachineShown = false;
    // The level-end dialog was asked for since its result was set.
    bool endLevelShown = false;
    // A replay plays over the level's result: the dialog is hidden until it ends.
    bool resultHidden = false;

    // The level-end dialog is up: asked for and not hidden by a replay.
    bool IsResultUp() const { return endLevelShown && !resultHidden; }
    // A dialog the game flow opened over the board takes the keys.
    bool boardDialogUp = false;
    // Pause requests still open: no sub-step runs while any is.
    int pauseCount = 0;
};

// What the rules read of the match they play, as it stands.
struct MatchView {
    // The level's objects, the balls in play, the launcher and the gravity.
    const World& world;
    const MatchLevel& level;
    const MatchSlowMotion& slowMotion;
    const MatchZoom& zoom;
    const MatchDialogs& dialogs;
    const MatchInput& input;
};

} // namespace Kova
