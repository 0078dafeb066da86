#pragma once
// A headless rules harness: a real board with its physics and the rules on a
// fixture level or a level of data/, a fake application host, a seeded
// random generator, private folders. It runs the board's sub-steps, places
// balls, and records the sounds, spawned effects, texts and state changes the
// rules ask for.

#include "game/match/MatchDriver.h"
#include "game/match/MatchScene.h"
#include "game/rules/LogicMgr.h"
#include "tests/support/BoardFakes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kova::Test {

// The match's sounds and effects as the harness's rules ask for them: recorded, then played and shown.
class RecordingScene : public MatchScene {
public:
    explicit RecordingScene(Match& match) : MatchScene(match) {}

    void PlaySound(int soundId, int delay, int minInterval, float pitch, float volume) override;
    void AddStyleShotRing(float x, float y) override;
    void AddCheer(int random, bool side) override;
    void FlashBumper(PhysObj& bumper) override;
    void AddStreakBurst(float x, float y) override;
    void AddSmallStreakBurst(float x, float y) override;
    void AddBucketCatchGlow(int delay, bool pyramid) override;
    void AddFeverHoleBurst(float x, float y, int tier) override;
    void AddSpookyGhost(float x, float y) override;
    void ShowFeverBanner(int value, bool allClear) override;

    int CountSounds(int id) const;
    int CountCalls(const std::string& prefix) const;

    std::vector<int> sounds; // manifest ids, in order
    std::vector<std::string> calls;
};

// What the harness plays the match in: a real board in no widget manager,
// or the windowless driver, with no board at all.
enum class MatchShell { Board, Windowless };

class RulesHarness {
public:
    explicit RulesHarness(std::uint32_t seed = 1, MatchShell shell = MatchShell::Board);
    ~RulesHarness();
    RulesHarness(const RulesHarness&) = delete;
    RulesHarness& operator=(const RulesHarness&) = delete;

    // Loads level file bytes (written below the private working folder as a
    // level without the base level) and starts it; false when the board refuses it.
    bool LoadLevelBytes(const std::vector<std::uint8_t>& bytes);
    // A level file of the repository's data/ folder, e.g. "levels/first_light.dat", with its base level.
    bool LoadDataLevel(const std::string& relativePath);
    // Starts a level of data/ as the game does: the host's current level in
    // that game mode, through the board's level start (level and player choice).
    bool StartDataLevel(const std::string& relativePath, int gameMode);

    // One board sub-step as the board's update runs it: slow motion, managers
    // (the rules' Update among them), physics and the rules' contact handling.
    void Step();
    void Run(int steps);
    // Steps until the rules are in the state; false after `limit` sub-steps.
    bool RunUntilState(int state, int limit);
    // Starts a shot: the rules enter state 2 and a ball is put on the board.
    Ball* PlaceBall(float x, float y, float vx = 0, float vy = 0);

    // Answers the pre-level dialogs the flow asked for, as their buttons do,
    // keeping the stored character choice (nothing in a window, where the
    // dialogs show). Runs right after every rules update while
    // `answersStartDialogs` is on.
    void AnswerStartDialogs();

    // The application's widget manager, made on first use: the harness plays
    // without one, a test of the board in a window asks for it.
    WidgetManager& WindowManager();

    // The texts of the board's floating texts, in creation order.
    std::vector<std::string> TextLines() const;

    // The board; only in a harness of the board.
    Board& GetBoard();
    Match& GetMatch();
    LogicMgr& Logic() { return *logic; }
    RecordingScene& Scene() { return *scene; }

    BoardTestEnvironment environment;
    BoardTestApp app;
    FakeBoardHost host;
    // Made before the board and let go after it: the board's rules hold it.
    std::unique_ptr<RecordingScene> scene;
    std::unique_ptr<Board> board;
    // In its place in a windowless harness.
    std::unique_ptr<MatchDriver> driver;
    LogicMgr* logic = nullptr;
    // Every state the rules were seen in after a sub-step, changes only.
    std::vector<int> states;
    // The rules' updates so far (one per board sub-step), and a hook that runs
    // right after each of them, inside the board's sub-step.
    int rulesUpdates = 0;
    std::function<void()> afterRulesUpdate;
    bool answersStartDialogs = true;

private:
    // Copies the level and the base level of data/ below the working folder; the level's path there.
    std::string CopyDataLevel(const std::string& relativePath);
};

} // namespace Kova::Test
