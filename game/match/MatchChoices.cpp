#include "game/match/Match.h"

#include "framework/core/MersenneTwister.h"
#include "framework/core/TextUtils.h"
#include "game/catalogue/StageMgr.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/content/GameHelpers.h"
#include "game/players/GameMode.h"
#include "game/rules/BoardRules.h"
#include "game/rules/CharacterMgr.h"

#include <algorithm>
#include <array>

namespace Kova {

namespace {

// The profile's "random" character.
constexpr int RandomCharacter = 11;
constexpr int MaxRandomAttempts = 50;

// A stored difficulty as the skill the rules take.
int SkillOfDifficulty(int difficulty)
{
    switch (difficulty) {
    case -1:
        return -1;
    case 1:
        return 1;
    case 2:
        return 10;
    default:
        return 0;
    }
}

} // namespace

void Match::ChoosePlayers(bool newGame)
{
    if (!host.profile.HasProfile())
        return;
    BoardRules& players = *rules;
    std::string secondName = host.profile.GetSecondPlayerName();
    if (secondName.empty())
        secondName = "Player2";

    std::array<int, 2> picked{};
    bool firstDrawnAtRandom = false;
    for (int p = 0; p < 2; ++p) {
        const auto slot = static_cast<std::size_t>(p);
        int character = host.profile.GetProfileCharacter(p);
        if (level.mGameMode == GameModeAdventure && host.profile.GetAdventureStage() < 11)
            character = GetCharacterOrder(setup.level.stage);
        if (level.mGameMode == GameModeChallenge && p == 1 && level.mTrophy) {
            const TrophyOpponent* opponent = level.mTrophy->GetLevelEntry(level.mChallengeLevel);
            if (opponent != nullptr && opponent->mCharacter >= 0) {
                players.mPlayers.mDuel = true;
                players.mPlayers.mComputer[1] = true;
                secondName = "Computer";
                character = opponent->mCharacter;
                players.mPlayers.mSkill[1] = SkillOfDifficulty(opponent->mDifficulty);
            } else {
                players.mPlayers.mDuel = false;
            }
        }
        int rangeStage = host.profile.GetAdventureStage();
        if (level.mGameMode == GameModeDemonstration) {
            if (host.levels.IsScreensaver())
                rangeStage = setup.level.stage;
            character = RandomCharacter;
            players.mPlayers.mDuel = false;
            players.mPlayers.mComputer[0] = true;
            players.mPlayers.mSkill[0] = 10;
        }
        if (character == RandomCharacter) {
            const int held = players.mPlayers.mCharacters[slot];
            if (!newGame && held >= 0 && held <= 9) {
                character = held;
            } else {
                if (p == 0)
                    firstDrawnAtRandom = true;
                const int n = std::clamp(rangeStage + 1, 1, 11);
                const int attempts = n == 1 ? 1 : MaxRandomAttempts;
                const int previous = host.profile.GetPreviousRandomPick(p);
                for (int attempt = 0; attempt < attempts; ++attempt) {
                    character = GetCharacterOrder(static_cast<int>(RandomNumber() % static_cast<unsigned>(n)));
                    if (character != previous)
                        break;
                }
            }
        }
        host.profile.SetPreviousRandomPick(p, character);
        picked[slot] = character;
    }

    if (level.mGameMode == GameModeChallenge && level.mTrophy) {
        const auto entry = static_cast<std::size_t>(level.mChallengeLevel);
        const bool listed = level.mChallengeLevel >= 0 && entry < level.mTrophy->mCharacters.size() &&
                            level.mTrophy->mCharacters[entry] >= 0;
        if (listed && level.mTrophy->GetLevelEntry(level.mChallengeLevel) == nullptr) {
            level.mCharacterForced = true;
            picked[0] = level.mTrophy->mCharacters[entry];
        }
    }
    players.SetPlayerCharacters(picked[0], picked[1],
                                !(firstDrawnAtRandom && level.mGameMode != GameModeDemonstration));
    players.mPlayers.mPlayerNames[0] = host.profile.GetProfileName();
    players.mPlayers.mPlayerNames[1] = secondName;
    if (level.mGameMode == GameModeDuel) {
        const std::string opponent = host.profile.GetLastOpponentName();
        if (!opponent.empty())
            players.mPlayers.mPlayerNames[1] = opponent;
        players.mPlayers.mComputer[1] = host.profile.IsOpponentComputer();
        if (players.mPlayers.mComputer[1])
            players.mPlayers.mSkill[1] = SkillOfDifficulty(host.profile.GetOpponentDifficulty());
    }
    if (characters != nullptr)
        for (std::size_t p = 0; p < 2; ++p)
            if (const CharacterInfo* info = characters->GetCharacter(picked[p]))
                players.mPlayers.mPlayerPowers[p] = info->mPowerType;
}

void Match::PrepareLevelStart(bool countRetry)
{
    opening.titleExit = false;
    zoom.mZoom = 0;
    ++level.mLevelsStarted;
    ++level.mLevelsSinceResume;
    level.mGameMode = setup.mode;
    zoom.mZoomHold = zoom.mZoomFrames = 0;
    zoom.mZoomRequested = false;
    if (countRetry && level.mGameMode == GameModeAdventure && host.profile.HasProfile())
        host.records.AddRetry();
    opening.SetUpTitleCurves();
    dialogs.boardDialogUp = false;
    dialogs.openRequest = MatchDialogs::Request::None;
    level.mLevelBeatenBefore = false;
    level.mLevelTargetReachedBefore = false;
    level.mStatsCommitted = false;
}

void Match::ChooseLevel(bool keepLevelPath)
{
    BoardRules& players = *rules;
    switch (level.mGameMode) {
    case GameModeReplayBrowsing:
        replay.playingFile = true;
        players.mSetup.mReplay = true;
        level.mLevelPath.clear();
        break;
    case GameModeDemonstration: {
        setup.level = host.levels.PickDemoLevel();
        if (!setup.level.name.empty())
            level.mLevelPath = CatalogueLevelPath(setup.level.name);
        ChoosePlayers(true);
        break;
    }
    case GameModeChallenge: {
        level.mTrophy = setup.challenge;
        if (!level.mTrophy || level.mChallengeLevel < 0 ||
            level.mChallengeLevel >= static_cast<int>(level.mTrophy->mLevels.size())) {
            // Past its last level the challenge is over: the application's mode follows.
            setup.mode = GameModeNone;
            host.levels.SetGameMode(GameModeNone);
            level.mGameMode = GameModeNone;
            break;
        }
        players.mPlayers.mDuel = false;
        const std::string entry = level.mTrophy->mLevels[static_cast<std::size_t>(level.mChallengeLevel)];
        const std::string lowered = StringToLower(entry);
        std::string name;
        if (lowered.rfind("rand", 0) == 0) {
            if (level.mChallengeLevel == 0)
                host.levels.ClearPickStamps();
            name = host.levels.PickRandomLevel(lowered == "rand2");
        } else if (lowered == "pick") {
            name = setup.pickedLevel;
            if (name.empty())
                break;
        } else {
            name = entry;
        }
        // Challenge entries and picks may come from a downloaded pack: only a plain name becomes a path.
        if (!IsSafeLevelName(name))
            break;
        level.mLevelPath = CatalogueLevelPath(name);
        ChoosePlayers(true);
        break;
    }
    case GameModeAdventure:
    case GameModeQuickPlay:
    case GameModeDuel: {
        const std::string& name = setup.level.name;
        if (name.empty())
            break;
        if (!keepLevelPath)
            level.mLevelPath = CatalogueLevelPath(name);
        players.mPlayers.mDuel = level.mGameMode == GameModeDuel;
        ChoosePlayers(level.mGameMode != GameModeAdventure);
        break;
    }
    default:
        break;
    }
}

} // namespace Kova
