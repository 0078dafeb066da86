#pragma once
// What the board's parts (its interface, its results, character and replay
// dialogs and the lucky spin's wheel) see of the board: each the few facts it
// reads and the few things it asks. The board answers them all.

#include "game/match/BoardHost.h"

namespace Kova {

class BoardRules;
class CharacterMgr;
class GlimoraButton;
class MatchWheel;
class SoundMgr;
class StageMgr;
struct MatchLevel;
struct MatchSetup;

// What every part reads: the application's roles, the rules, the level
// chosen and the level played, and the sounds it plays.
class BoardFacts {
public:
    virtual const BoardHost& GetHost() const = 0;
    virtual const BoardRules& GetRules() const = 0;
    virtual const MatchSetup& GetMatchSetup() const = 0;
    virtual const MatchLevel& GetMatchLevel() const = 0;
    virtual SoundMgr& GetSounds() = 0;

protected:
    ~BoardFacts() = default;
};

// The in-game interface: the characters' and the catalogue's pictures and
// the HUD's replay button it blinks.
class InterfaceBoard : public BoardFacts {
public:
    // Null without them.
    virtual CharacterMgr* GetCharacterMgr() const = 0;
    virtual StageMgr* GetStageMgr() const = 0;
    // Null before the board made it.
    virtual GlimoraButton* GetReplayButton() = 0;

protected:
    ~InterfaceBoard() = default;
};

// The results dialog: what it starts and ends.
class EndLevelBoard : public BoardFacts {
public:
    // The dialog is put away: the game flow no longer waits for it.
    virtual void EndLevelDialogDone() = 0;
    virtual void ShowEnterNameDialog(const std::string& name) = 0;
    virtual void StartLevel(bool countRetry) = 0;
    virtual void BeginExitTransition() = 0;
    // The tally's running adventure total, shown by the interface.
    virtual void ShowAdventureTotal(int total) = 0;
    // The challenge goes on at its next level, or starts again at its first.
    virtual void AdvanceChallenge() = 0;
    virtual void RestartChallenge() = 0;

protected:
    ~EndLevelBoard() = default;
};

// The character choice: the challenge's fixed character, the players it
// chooses and the title card that fades with it.
class CharacterDialogBoard : public BoardFacts {
public:
    virtual bool IsCharacterForced() const = 0;
    virtual void ChoosePlayers(bool newGame) = 0;
    virtual void SetTitleCardAlpha(float alpha) = 0;
    virtual void AnswerCharacterDialog() = 0;

protected:
    ~CharacterDialogBoard() = default;
};

// The replay panel: the stored shots it plays, slows and saves.
class ReplayDialogBoard : public BoardFacts {
public:
    virtual int CountReplaySnapshots() const = 0;
    // The replay file came from the command line, another start or a drop.
    virtual bool IsOutsideReplay() const = 0;
    virtual bool IsPaused() const = 0;
    virtual bool IsLeftButtonDown() const = 0;
    virtual void SetReplaySlowMotion(bool on, int speed) = 0;
    virtual void PositionReplayDialog() = 0;
    virtual void PlayReplaySnapshot(int index) = 0;
    virtual void ShowReplayFileDialog(bool saveMode, int shot, bool browse) = 0;
    virtual void StopReplay() = 0;
    virtual GlimoraButton* GetReplayButton() = 0;

protected:
    ~ReplayDialogBoard() = default;
};

// The lucky spin's dialog: the match's wheel it draws and a click stops,
// and the pause a click ends instead.
class SlotMachineBoard {
public:
    virtual MatchWheel& GetWheel() = 0;
    virtual bool IsPaused() const = 0;
    virtual void Pause(bool pause) = 0;
    // The HUD slides aside over a pause: the board draws the wheel itself then.
    virtual bool IsHudSlid() const = 0;

protected:
    ~SlotMachineBoard() = default;
};

} // namespace Kova
