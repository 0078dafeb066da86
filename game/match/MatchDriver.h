#pragma once
// A match played without a window: tools, tests and benchmarks drive it one
// update at a time from the input record. It answers what the rules and the
// match ask of the widget that shows a match the way a board with nothing
// on screen does: no dialog, title card, panels or editor show, the view's
// shake only counts, and the level flow (its start, load, end and results)
// runs the match's own parts.

#include "game/match/Match.h"
#include "game/match/MatchPresentation.h"
#include "game/rules/RulesHost.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kova {

class MatchDriver final : private MatchPresentation, private RulesFlow, private RulesWidget {
public:
    // Makes the rules of the match from the driver's roles; the game's rules without one.
    using RulesFactory = std::function<std::unique_ptr<BoardRules>(Match& match, const RulesHost& roles)>;

    explicit MatchDriver(const BoardHost& host, const RulesFactory& makeRules = {});
    ~MatchDriver() override;
    MatchDriver(const MatchDriver&) = delete;
    MatchDriver& operator=(const MatchDriver&) = delete;

    Match& GetMatch() { return mMatch; }
    const Match& GetMatch() const { return mMatch; }
    // The rules' roles: the match's own and the driver's.
    RulesHost GetRulesRoles();

    // ---- The level flow
    void SetMatchSetup(const MatchSetup& setup) { mMatch.SetSetup(setup); }
    // The match empty again: no level, no objects.
    void Reset(bool full);
    // The next level as the set-up chooses it, with its players, loaded and started.
    void StartLevel(bool countRetry);
    // Loads and starts the level file at `path` (and its base level). A
    // missing or bad file leaves the match fully reset and answers false;
    // the load error says why bad data was refused.
    bool LoadLevel(const std::string& path);
    const std::string& GetLoadError() const { return mLoadError; }
    // A saved game's bytes go on where they were saved; false for bad bytes (the match reset).
    bool LoadGameFromBuffer(const Buffer& buffer) { return mMatch.ResumeSavedGame(buffer); }

    // ---- The step
    // One update from its input record: the input is read, the opening
    // paced, and the match's sub-steps run. Answers how the opening paced it
    // (the sub-steps ran only for `Play`).
    MatchOpening::Pace Update(const MatchInput& input);
    // Updates since the last reset or level start.
    int GetUpdateCount() const { return mUpdateCount; }
    // Sub-steps the view still shakes for.
    int GetShakeTicks() const { return mShakeTicks; }
    // The master badge was put away: the game would leave the match here.
    bool IsLeaveRequested() const { return mLeaveRequested; }

private:
    void AfterLevelLoaded();

    // ---- MatchPresentation
    void AddReadObject(PhysObj& object) override;
    void ShowReadLevelResult(EndLevelResult kind, bool shown) override;
    void SyncSlotMachinePlace(DataSync& sync) override;
    void SlotMachineShownByRead() override {}
    void CharactersPosed() override {}
    void BeforeRulesStep() override;
    void StepInterface() override {}
    void SubStepDone(MatchZoom::Change) override {}
    void SlotMachineOpened() override {}
    void SlotMachineStepped() override {}
    void SlotMachineSlidesAway() override {}
    void SlotMachinePutAway() override {}
    void StartDialogOpened(StartDialog, bool) override {}
    void StartDialogAnswered() override {}
    void CharacterSelected() override {}
    void DescribeForCharacters(CharacterScene& scene) const override;
    void SetShakeTicks(int ticks) override { mShakeTicks = ticks; }
    Image* GetPlayFieldPicture(Vector2& offset) const override;
    Vector2 BoardToScreen(Vector2 point) const override { return point + GetScreenOffset(); }
    Vector2 GetScreenOffset() const override;
    void StatePassDone(bool reading) override;
    void ResetAfterBadRead() override { Reset(true); }

    // ---- RulesFlow
    bool IsAnyDialogOpen() const override { return false; }
    void ShowMessageDialog(const std::string&, const std::string&, const std::vector<std::string>&, int,
                           bool) override {}
    void RenderTitleCard() override {}
    bool IsPlayingReplayFile() const override { return mMatch.GetReplay().playingFile; }
    void ShowReplayFinished() override {}
    void ShowReplayFileDialog() override {}
    void StartNextLevel() override { StartLevel(false); }
    std::optional<EndLevelResult> EndLevelOnBoard() override;
    void ShowEndLevelDialog() override;
    void LeaveAfterMasterBadge() override { mLeaveRequested = true; }

    // ---- RulesWidget
    bool IsEditorOpen() const override { return false; }
    bool KeepsBumperHolesOff() const override { return false; }
    bool WereDeveloperToolsUsed() const override { return false; }
    bool HasAcceleration() const override { return false; }
    void CollectEmitters() override {}
    void ShakeAtLeast(int ticks) override;
    void OnShotStarted() override {}
    void ResetFrameTimer() override {}

    BoardHost mHost;
    Match mMatch;
    int mUpdateCount = 0;
    int mShakeTicks = 0;
    bool mLeaveRequested = false;
    std::string mLoadError;
    // The lucky spin dialog's slide and place as a stream carries them; a
    // window places the dialog, here the stream keeps what it read.
    std::array<int, 6> mSlotMachinePlace{};
};

} // namespace Kova
