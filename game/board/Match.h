#pragma once
// The match below the board widget: the level's physics world, the rules
// that play on it, the input of the current update, the dialog and pause
// state the game flow reads and the instant replay's snapshots. The board
// owns one, steps it, draws it and fills its input from widget events.
// todo: the level's state and load, saving and loading games, and taking and
// playing the snapshots still run in Board's methods (SyncState, SaveGame,
// LoadGameFromBuffer, CaptureReplaySnapshot, RestoreReplaySnapshot,
// PlayReplaySnapshot, StopReplay, LoadNamedLevel). The stream interleaves the
// simulation state the board still holds (the level's counters, game mode and
// challenge, slow motion, zoom) with what only the widget owns (characters,
// effects, floating texts, sounds, the interface, the result and wheel
// dialogs): those fields become the match's first, then the stream moves here
// and reaches the widget's parts through one narrow interface at the same
// points, so its bytes stay. The level's end (BoardFlow's ShowLevelResult,
// ShowEndLevelDialog, PositionEndLevelDialog and EndLevelDialog) stays in the
// board while its dialog is rebuilt, and moves after it.

#include "game/board/MatchInput.h"
#include "game/physics/World.h"
#include "game/rules/BoardRules.h"

#include <cstddef>
#include <deque>
#include <memory>

namespace Kova {

class DataWriter;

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
    // A dialog the game flow opened over the board takes the keys.
    bool boardDialogUp = false;
    // Pause requests still open: no sub-step runs while any is.
    int pauseCount = 0;
};

// The instant replay: the states at the start of the last shots, and the
// live game kept aside while one of them plays.
struct MatchReplay {
    // The store never reaches this count: adding the one that would drops the oldest.
    static constexpr std::size_t MaxSnapshots = 50;

    void AddSnapshot(std::unique_ptr<DataWriter> snapshot);
    void ClearSnapshots(bool keepLiveState);

    std::deque<std::unique_ptr<DataWriter>> snapshots;
    std::unique_ptr<DataWriter> liveState;
    // The points of the last shot, as the replay file keeps them.
    int lastShotScore = 0;
};

struct Match {
    // The level's objects, the balls in play, the launcher and the collisions.
    World world;
    std::unique_ptr<BoardRules> rules;
    MatchInput input;
    MatchDialogs dialogs;
    MatchReplay replay;
};

} // namespace Kova
