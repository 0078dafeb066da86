#pragma once
// Test doubles of the board's two narrow interfaces: scripted rules that log
// the board's calls and fire scripted shots, and an application host of plain
// values; with an application object and private folders for one test.

#include "framework/app/KovaAppBase.h"
#include "game/board/Board.h"
#include "game/match/BoardHost.h"
#include "game/players/PlayerInfo.h"
#include "game/content/PowerType.h"
#include "game/presentation/ImageMgr.h"
#include "game/rules/BoardRules.h"
#include "tests/support/ScriptedWorld.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kova::Test {

class ScriptedRules : public BoardRules {
public:
    explicit ScriptedRules(Board& board);
    ~ScriptedRules() override;
    ScriptedRules(const ScriptedRules&) = delete;
    ScriptedRules& operator=(const ScriptedRules&) = delete;

    // Every call of the board, by name, in order ("Reset", "Update", and each
    // input action read: "Press 3", "Release 1", "Move", "Drag", "Turn -1";
    // "Held left" and "Held right" for the arrow keys a sub-step saw held).
    std::vector<std::string> calls;
    int updates = 0;
    int presses = 0;
    int sighs = 0;
    int slowMotionOffs = 0;
    // Shots fired before the sub-step of that index (counted by Update), as the physics harness fires them.
    std::vector<ScriptedShot> shots;
    // The contacts handed over, per sub-step (not recorded while empty and `recordContacts` is off).
    bool recordContacts = false;
    std::vector<std::vector<ContactRecord>> contactLog;
    // Starts slow motion the way the rules do.
    bool startsSlowMotion = true;
    // Runs inside Reset and Update (to observe the board at that moment).
    std::function<void()> onReset;
    std::function<void()> onUpdate;
    // Runs once the input's actions were recorded, inside ReadInput.
    std::function<void()> onReadInput;
    std::function<void()> onDestroy;

    int targetPegsLeft = 0;
    int orangePegsLeft = 0;
    int shotScore = 0;
    PhysObj* lastTarget = nullptr;
    std::vector<PhysObj*> greens;
    std::vector<PhysObj*> openTargets;

    int GetTargetPegsLeft() const override { return targetPegsLeft; }
    int GetOrangePegsLeft() const override { return orangePegsLeft; }
    int GetShotScore() const override { return shotScore; }
    PhysObj* GetLastTargetPeg() const override { return lastTarget; }
    std::vector<PhysObj*> GetUnhitGreenPegs() const override { return greens; }
    std::vector<PhysObj*> GetOpenTargetPegs() const override { return openTargets; }

    // The targets left and the lasting flipper power, as the developer helpers change them.
    std::vector<PhysObj*> orangeTargets;
    std::vector<PhysObj*> otherTargets;
    bool lastingFlippers = false;
    std::vector<PhysObj*> ListTargetPegsLeft(bool orange) const override { return orange ? orangeTargets : otherTargets; }
    void DropTargetPeg(PhysObj& peg) override
    {
        std::erase(orangeTargets, &peg);
        std::erase(otherTargets, &peg);
    }
    bool SwitchLastingFlippers() override { return lastingFlippers = !lastingFlippers; }

    void Reset(bool full, bool keepPlayers) override;
    void StartLevel(TrophyInfo* challenge) override;
    void Update() override;
    // The script fires no launcher, so its steps are never held.
    bool IsStepHeldAtShotStart() const override { return false; }
    void FinishStep() override { assert(false && "no scripted step is held"); }
    void HandleCollisions(std::vector<BallContact>& contacts) override;
    void StartSlowMotion() override;
    void PlaySigh() override;
    void OnSlowMotionOff() override;
    void ReadInput(const MatchInput& input) override;
    void AimWithHeldKeys(const MatchInput& input) override;
    void SetPlayerCharacters(int first, int second, bool chosen) override;

    // Plain answers: scripted rules draw nothing, keep no stream of their own
    // and never end a level unless a test derives and says otherwise.
    void StartTurn() override {}
    void Draw(Graphics& /*g*/) override {}
    void DrawLightningRod(Graphics& /*g*/) override {}
    void DrawFlipperHint(Graphics& /*g*/) override {}
    int GetGuideRevealCounter() const override { return guideReveal; }
    bool IsComputerTurn() const override
    {
        return mPlayers.mCurPlayer >= 0 && mPlayers.mCurPlayer < 2 && mPlayers.mComputer[static_cast<std::size_t>(mPlayers.mCurPlayer)];
    }
    bool IsZenThisShot() const override { return zenThisShot; }
    bool AreShotPegSetsEmpty() const override { return shotPegSetsEmpty; }
    bool GetLightningRodPosition(Vector2& tip) const override
    {
        tip = rodTip;
        return hasRod;
    }
    void DescribeForCharacter(CharacterScene& /*scene*/) const override {}
    int PickRandomPower() const override { return PowerGuide; }
    void GrantSpinBonus(int prize) override { calls.push_back("GrantSpinBonus " + std::to_string(prize)); }
    void AwardLuckySpinPrize(Ball& /*ball*/, PhysObj& /*hit*/) override { calls.push_back("AwardLuckySpinPrize"); }
    // Shows no result of its own.
    Effect* ShowLevelResult(LevelMark mark, bool late) override
    {
        calls.push_back("ShowLevelResult " + std::to_string(static_cast<int>(mark)) + (late ? " late" : ""));
        return nullptr;
    }
    // Scripted rules start no search, so it has nothing to choose for them.
    void ApplyShotSearch(const ShotSearchChoice& /*choice*/) override {}
    void Sync(DataSync& /*sync*/) override {}
    void SyncBallTrack(DataSync& /*sync*/) override {}
    void SaveBallTrack(DataWriter& /*snapshot*/) override {}
    void StartResumedLevel() override {}
    bool HasPlayerWon() const override { return false; }
    bool IsLevelDone(bool /*honourNoForceWin*/) override { return false; }
    int GetClearBonus() const override { return 0; }
    int CountStyleShotKinds() const override { return 0; }
    int GetLevelStylePoints() const override { return 0; }
    const ScoreStats& GetLevelStats(int player) const override { return levelStats[player == 1 ? 1 : 0]; }
    int GetPermanentPower(int /*player*/) const override { return 0; }
    LevelEndFacts GetLevelEndFacts() const override { return levelEndFacts; }
    LevelEndFacts levelEndFacts;

    int guideReveal = 0;
    bool zenThisShot = false;
    bool shotPegSetsEmpty = true;
    bool hasRod = false;
    Vector2 rodTip;
    std::array<ScoreStats, 2> levelStats;

    // Loads a ball, turns the launcher at once and fires it onto the board.
    Ball* Fire(float angle);

    bool lastCharactersChosen = true;

private:
    Board& mBoard;
};

// The board's factory of scripted rules; `made` receives them.
Board::RulesFactory MakeScriptedRules(ScriptedRules** made);

class FakeBoardHost : public BoardLevelsHost,
                      public BoardProfileHost,
                      public BoardRecordsHost,
                      public BoardScoresHost,
                      public BoardMusicHost,
                      public BoardScreensHost {
public:
    std::vector<std::string> calls;
    int gameMode = GameModeNone;
    // Where the application's adventure stands: the level the rules' reference
    // score looks up, and the answer of the adventure's advance.
    int currentStage = 0;
    int currentLevelIndex = 0;
    std::string currentLevel;
    std::vector<std::string> randomLevels; // handed out in order
    std::vector<bool> randomExcludes;      // the `exclude` of each pick
    bool profile = false;
    std::string profileName = "Tester";
    std::string secondName;
    std::array<int, 2> profileCharacters{};
    int adventureStage = 0;
    std::array<int, 2> previousPicks{-1, -1};
    int songCount = 0;
    std::vector<int> songsPlayed;
    std::vector<std::string> messages; // "id|header|text|footer|mode"
    std::vector<int> finishedLevels;
    int levelsLoaded = 0;
    int stopMusicCalls = 0;
    std::function<void()> onStopMusic;
    CharacterMgr* characterMgr = nullptr;
    StageMgr* stageMgr = nullptr;

    int GetGameMode() const override { return gameMode; }
    void SetGameMode(int mode) override { gameMode = mode; }
    std::string PickRandomLevel(bool exclude) override;
    void ClearPickStamps() override { calls.push_back("ClearPickStamps"); }
    void CountLevelLoaded() override { ++levelsLoaded; }
    bool HasProfile() const override { return profile; }
    std::string GetProfileName() const override { return profileName; }
    std::string GetSecondPlayerName() const override { return secondName; }
    int GetProfileCharacter(int player) const override { return profileCharacters[static_cast<std::size_t>(player)]; }
    int GetAdventureStage() const override { return adventureStage; }
    int GetPreviousRandomPick(int player) const override { return previousPicks[static_cast<std::size_t>(player)]; }
    void SetPreviousRandomPick(int player, int character) override
    {
        previousPicks[static_cast<std::size_t>(player)] = character;
    }
    void CountFinishedLevel(int resultIndex) override { finishedLevels.push_back(resultIndex); }
    int GetLevelSongCount() const override { return songCount; }
    void PlaySong(int code, bool /*loop*/) override { songsPlayed.push_back(code); }
    void StopMusicTrack(int track) override;
    void ShowOptionsDialog() override { calls.push_back("ShowOptionsDialog"); }
    CharacterMgr* GetCharacterMgr() override { return characterMgr; }
    StageMgr* GetStageMgr() override { return stageMgr; }
    ImageMgr* GetImageMgr() override { return Kova::GetImageMgr(); }
    void ShowMessageDialog(int id, const std::string& header, const std::string& text, const std::string& footer,
                           int buttonMode) override;
    CatalogueLevel demoPick;
    CatalogueLevel PickDemoLevel() override { return demoPick; }
    // Plain answers of an application without a screensaver, progress screen, credits or widget mover.
    bool IsScreensaver() const override { return false; }
    bool HasProgressScreen() const override { return false; }
    std::set<std::string> beatenLevels;
    std::set<std::string> targetLevels;
    bool IsLevelBeaten(const std::string& name) const override { return beatenLevels.count(name) != 0; }
    bool IsLevelTargetReached(const std::string& name) const override { return targetLevels.count(name) != 0; }
    int retries = 0;
    void AddRetry() override { ++retries; }
    std::string GetLastOpponentName() const override { return {}; }
    bool IsOpponentComputer() const override { return false; }
    int GetOpponentDifficulty() const override { return 0; }
    int CountUnlockedFeatures() const override { return 0; }
    int GetCurrentSongCode() const override { return songsPlayed.empty() ? 0 : songsPlayed.back(); }
    void SetSongPitch(int /*semitones*/) override {}
    int creditsShown = 0;
    void ShowCreditsScreen(int /*flag*/, int /*unlockedFeatures*/) override { ++creditsShown; }
    void SetWindowTitle(const std::string& /*suffix*/) override {}
    WidgetMover* GetWidgetMover() override { return nullptr; }
    int profileChanges = 0;
    void MarkProfileChanged() override { ++profileChanges; }

    // ---- What the rules ask ------------------------------------------------
    int adventureProgress = 0;
    int levelRetries = 0;
    int maxAdventureLevelIndex = 0;
    bool playingFurthestLevel = false;
    bool tipsOn = false;
    bool stageDialog = false;
    std::vector<int> duelFevers;    // the players counted, in order
    std::vector<int> songSections; // in order
    int GetAdventureProgress() const override { return adventureProgress; }
    int GetLevelRetries() const override { return levelRetries; }
    int GetMaxAdventureLevelIndex() const override { return maxAdventureLevelIndex; }
    bool IsPlayingFurthestLevel() const override { return playingFurthestLevel; }
    bool AreTipsOn() const override { return tipsOn; }
    void CountDuelFever(int player) override { duelFevers.push_back(player); }
    void SetSongSection(int section) override { songSections.push_back(section); }
    bool LevelHasStageDialog() const override { return stageDialog; }
    bool firstCoinFlip = false;
    std::set<int> tipsShown;
    bool IsFirstCoinFlip() const override { return firstCoinFlip; }
    bool MarkTipShown(int tip) override { return tipsShown.insert(tip).second; }
    // The profile's own counters answer for the hints.
    PlayerInfo profileRecord;
    int GetFlipperHintCount() const override { return profileRecord.GetFlipperHintCount(); }
    void CountFlipperHint() override { profileRecord.CountFlipperHint(); }

    // ---- Saved games, records and statistics -------------------------------
    PlayerStats* playerStats = nullptr;
    PlayerStats* developerStats = nullptr;
    PlayerStats* GetPlayerStats() override { return playerStats; }
    PlayerStats* GetDeveloperStats() override { return developerStats; }
    int profileId = 1;
    std::map<int, RefPtr<TrophyInfo>> challenges; // FindChallenge by id
    bool debugUsed = false;
    std::map<int, int> challengeBests;
    std::map<std::string, int> referenceScores; // the stage catalogue's levels
    std::map<std::string, bool> fromLevelPack;  // catalogue levels from level packs (true)
    std::vector<std::string> records;           // every record call, in order
    bool adventureFinished = false;
    int efficiencyBonus = 0;
    int highScoreEntries = 0; // SubmitHighScore enters this many, then refuses
    std::map<std::string, std::pair<int, std::string>> topScores; // GetLevelTopScore by level
    DuelRecord duel;

    std::string GetSaveGamePath(int mode) const override { return profile ? SaveGamePathFor(mode, profileId) : ""; }
    RefPtr<TrophyInfo> FindChallenge(int id) const override
    {
        const auto found = challenges.find(id);
        return found != challenges.end() ? found->second : RefPtr<TrophyInfo>();
    }
    bool IsDebugUsed() const override { return debugUsed; }
    void AddLevelStats(int mode, const ScoreStats& stats) override
    {
        records.push_back("AddLevelStats " + std::to_string(mode) + " " + std::to_string(stats.mShots));
    }
    int adventureScore = 0;
    void AddAdventureScore(int points) override
    {
        adventureScore += points;
        records.push_back("AddAdventureScore " + std::to_string(points));
    }
    int GetAdventureScore() const override { return adventureScore; }
    // The fake's adventure stays where it stands.
    CatalogueLevel AdvanceAdventure() override
    {
        records.push_back("AdvanceAdventure");
        return {currentStage, currentLevelIndex, currentLevel};
    }
    bool IsAdventureFinished() const override { return adventureFinished; }
    int GetEfficiencyBonus() const override { return efficiencyBonus; }
    void SetFinalAdventureScore(int score) override { records.push_back("FinalAdventureScore " + std::to_string(score)); }
    void SaveProfileIfDirty() override { records.push_back("SaveProfileIfDirty"); }
    bool SubmitHighScore(const std::string& table, const std::string& name, int score, bool isNew,
                         int referenceScore) override
    {
        records.push_back("SubmitHighScore " + table + " " + name + " " + std::to_string(score) + " " +
                          std::to_string(isNew) + " " + std::to_string(referenceScore));
        if (highScoreEntries <= 0)
            return false;
        --highScoreEntries;
        return true;
    }
    bool GetLevelTopScore(const std::string& level, int& score, std::string& name) override
    {
        const auto found = topScores.find(level);
        if (found == topScores.end())
            return false;
        score = found->second.first;
        name = found->second.second;
        return true;
    }
    bool GetChallengeBest(int id, int& value) const override
    {
        const auto found = challengeBests.find(id);
        if (found == challengeBests.end())
            return false;
        value = found->second;
        return true;
    }
    void SetChallengeBest(int id, int value) override { challengeBests[id] = value; }
    int GetChallengeBestScore(int id) const override
    {
        int value = 0;
        return GetChallengeBest(id, value) ? value : 0;
    }
    void CountChallengeRun(int id, bool won) override
    {
        records.push_back(std::string(won ? "ChallengeWon " : "ChallengeLost ") + std::to_string(id));
    }
    void AddCompletedChallenge(int id, bool fromLevelPack) override
    {
        records.push_back("CompletedChallenge " + std::to_string(id) + " " + std::to_string(fromLevelPack));
    }
    int FindLevelReferenceScore(const std::string& name) const override
    {
        const auto found = referenceScores.find(name);
        return found != referenceScores.end() ? found->second : -1;
    }
    bool IsCatalogueLevel(const std::string& name) const override
    {
        const auto pack = fromLevelPack.find(name);
        return referenceScores.count(name) != 0 && (pack == fromLevelPack.end() || !pack->second);
    }
    bool AddBeatenLevel(const std::string& name, bool catalogue) override
    {
        records.push_back("Beaten " + name + " " + std::to_string(catalogue));
        return true;
    }
    bool AddTargetLevel(const std::string& name, bool catalogue) override
    {
        records.push_back("Target " + name + " " + std::to_string(catalogue));
        return true;
    }
    DuelRecord* GetDuelRecord() override { return &duel; }

    // ---- The results, stage tip and character dialogs ------------------------
    AdviceTally advice;
    int adventureCompletions = 0;
    int adventureRetries = 0;
    bool storyPending = false;
    int newUnlocks = 0;
    int aceScore = -1;
    std::map<std::string, HighScoreTable> highScores;
    int highScoreSaves = 0;
    std::vector<std::string> routes; // "route mode" in order
    StageTipText stageTip;
    CharacterChoice characterChoice;
    int openCharacterSlots = 1;
    std::vector<std::string> nameDialogs; // "id|name|x|y|width"
    std::map<int, std::string> nameDialogTexts;
    AdviceTally GetAdviceTally() const override { return advice; }
    int GetAdventureCompletions() const override { return adventureCompletions; }
    int GetAdventureRetries() const override { return adventureRetries; }
    bool IsStoryPending() const override { return storyPending; }
    int CheckUnlocks() override { return newUnlocks; }
    void ClearLevelRetries() override { records.push_back("ClearLevelRetries"); }
    void SaveProfile() override { records.push_back("SaveProfile"); }
    void ClearDuelRulesNote() override { records.push_back("ClearDuelRulesNote"); }
    int GetCurrentAceScore() const override { return aceScore; }
    std::string GetStageTip(int number) const override { return "Tip " + std::to_string(number); }
    HighScoreTable* GetLevelHighScores(const std::string& level) override
    {
        return level.empty() ? nullptr : &highScores[level];
    }
    void SaveHighScores() override { ++highScoreSaves; }
    void ShowRoute(BoardRoute route, int mode) override
    {
        routes.push_back(std::to_string(static_cast<int>(route)) + " " + std::to_string(mode));
    }
    void ConfirmRestart(int y) override { calls.push_back("ConfirmRestart " + std::to_string(y)); }
    void StopAllMusic() override { calls.push_back("StopAllMusic"); }
    void OpenNameDialog(int id, const std::string& name, int x, int y, int width, DialogListener* /*listener*/) override
    {
        nameDialogs.push_back(std::to_string(id) + "|" + name + "|" + std::to_string(x) + "|" + std::to_string(y) +
                              "|" + std::to_string(width));
        nameDialogTexts[id] = name;
    }
    std::string GetNameDialogText(int id) const override
    {
        const auto found = nameDialogTexts.find(id);
        return found != nameDialogTexts.end() ? found->second : std::string();
    }
    void DismissDialog(int id) override
    {
        nameDialogTexts.erase(id);
        calls.push_back("DismissDialog " + std::to_string(id));
    }
    StageTipText GetStageTipText() const override { return stageTip; }
    CharacterChoice GetCharacterChoice() const override { return characterChoice; }
    void StoreCharacterChoice(const CharacterChoice& choice, bool duel) override
    {
        characterChoice = choice;
        records.push_back(std::string("StoreCharacterChoice ") + (duel ? "duel" : "single"));
    }
    int GetOpenCharacterSlots() const override { return openCharacterSlots; }

    // ---- The replay and level-pack browsers ----------------------------------
    std::string lastReplayName;
    bool folderChanged = false;
    std::string GetLastReplayName() const override { return lastReplayName; }
    void SetLastReplayName(const std::string& name) override { lastReplayName = name; }
    bool IsFolderChanged() const override { return folderChanged; }
    void ClearFolderChanged() override { folderChanged = false; }
    void BringBoardForward() override { calls.push_back("BringBoardForward"); }
};

// A framework application object (not initialised: no window, no display)
// whose widget manager the board uses.
class BoardTestApp : public KovaAppBase {
public:
    BoardTestApp();
    void Redraw(const Rect*) override {}
    SoundManager* GetSoundManager() override { return sounds != nullptr ? sounds : KovaAppBase::GetSoundManager(); }

    // Set by a test that watches the sound instances the board asks for.
    SoundManager* sounds = nullptr;
};

// Private folders, headless drivers and a working folder of its own (for
// the board's relative level paths) for one test.
class BoardTestEnvironment {
public:
    BoardTestEnvironment();
    ~BoardTestEnvironment();
    BoardTestEnvironment(const BoardTestEnvironment&) = delete;
    BoardTestEnvironment& operator=(const BoardTestEnvironment&) = delete;

    // Writes a level file below the working folder ("levels/name.dat").
    void WriteLevel(const std::string& relativePath, const PhysObjList& objects, bool editorFile = true) const;
    void WriteBytes(const std::string& relativePath, const std::vector<std::uint8_t>& bytes) const;
    // An opaque grey PNG image below the working folder.
    void WritePng(const std::string& relativePath, int width, int height) const;

    TempFolder root{"kova-board"};
    ScopedEnv config{"XDG_CONFIG_HOME", root.Folder("config")};
    ScopedEnv data{"XDG_DATA_HOME", root.Folder("share")};
    ScopedEnv runtime{"XDG_RUNTIME_DIR", root.Folder("runtime")};

private:
    std::string mOldFolder;
    const std::string mCommandLine = "board-test";
};

} // namespace Kova::Test
