#include "game/players/PlayerInfo.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/Conversions.h"
#include "framework/core/PathUtils.h"
#include "framework/resources/DataSync.h"
#include "framework/resources/DataSyncContainers.h"
#include "game/content/ResourceIds.h"
#include "game/players/GameMode.h"
#include "game/players/PlayerFiles.h"

#include <algorithm>
#include <climits>

namespace Kova {

namespace {

constexpr int CharacterRandom = 11;
constexpr long long EfficiencyBase = 10000000;
constexpr long long EfficiencyPerRetry = 200000;
constexpr long long EfficiencyFloor = 100000;
// The saved games: "userdata/<stem><profile id>.sav" in the user's data folder.
struct SaveGameName {
    int mode;
    const char* stem;
};
constexpr SaveGameName SaveGameNames[] = {
    {GameModeAdventure, "stage"}, {GameModeQuickPlay, "arcade"}, {GameModeDuel, "duel"}, {GameModeChallenge, "trophy"}};
// Saved games erased with the profile, in this order.
constexpr int SaveGameModes[] = {GameModeAdventure, GameModeQuickPlay, GameModeChallenge, GameModeDuel};

void SyncBytes(DataSync& sync, std::array<int, 3>& values)
{
    for (int& value : values)
        sync.SyncIntAsUInt8(value);
}

} // namespace

PlayerInfo::PlayerInfo()
{
    Reset();
}

PlayerInfo::~PlayerInfo() = default;

void PlayerInfo::Reset()
{
    mAdventureStage = -1;
    mAdventureLevel = 0;
    mFurthestStage = 0;
    mFurthestLevel = 0;
    mLevelScreenPage = 0;
    mCharacter = 0;
    mSecondCharacter = 1;
    mSecondPlayerName.clear();
    mFirstDuelPlayerName.clear();
    mReserved = 0;
    mPlayAgainstComputer = true;
    mComputerDifficulty = -1;
    mSmallCounters.fill(0);
    mLeaveConfirmations = 0;
    mColorBlind = false;
    mStoryPending = true;
    mShowDuelRules = true;
    mFurtherFlags = {true, false, false};
    mNoticeHandled = false;
    mShownTips = 0;
    mFaeries = 0;
    mAdventureCompletions = 0;
    mAdventureScore = 0;
    mLevelRetries = 0;
    mAdventureRetries = 0;
    mAdventureTally.Clear();
    mAllTimeTally.Clear();
    mAdviceTotal = 0;
    mAdviceOther = 0;
    mAdviceCounts.fill(0);
    mCompletedTrophies.clear();
    mMainTrophies.clear();
    mTrophyBestScores.clear();
    mBestAdventureTotals.clear();
    mLevelsCleared.clear();
    mLevelsAced.clear();
    mMainLevelsCleared.clear();
    mMainLevelsAced.clear();
    mLoungeTexts.clear();
    mUnlockedFeatures.assign(FeatureCount, 0);
    mUnlockNoticesSeen.assign(FeatureCount, 0);
    mCharactersShown = 0;
    mChanged = true;
}

void PlayerInfo::SyncHeader(DataSync& sync)
{
    sync.SyncString(mName);
    sync.SyncInt32(mStamp);
    sync.SyncInt32(mId);
}

void PlayerInfo::Sync(DataSync& sync)
{
    if (sync.IsReading())
        Reset();
    int version = FileVersion;
    sync.SyncInt32(version);
    if (version != FileVersion)
        return;

    sync.SyncInt32(mFurthestStage);
    sync.SyncInt32(mFurthestLevel);
    sync.SyncInt32(mLevelScreenPage);
    sync.SyncInt32(mAdventureStage);
    sync.SyncInt32(mAdventureLevel);
    sync.SyncInt32(mCharacter);
    sync.SyncInt32(mSecondCharacter);
    sync.SyncString(mSecondPlayerName);
    sync.SyncInt32(mReserved);
    SyncIntSet(sync, mCompletedTrophies, CountCheck::Fitted);
    SyncIntMultiset(sync, mBestAdventureTotals, CountCheck::Fitted);
    SyncIntIntMap(sync, mTrophyBestScores, CountCheck::Fitted);
    sync.SyncString(mLastReplayName);
    sync.SyncBool(mFurtherFlags[0]);
    sync.SyncBool(mPlayAgainstComputer);
    sync.SyncBool(mShowDuelRules);
    sync.SyncBool(mColorBlind);
    sync.SyncBool(mStoryPending);
    sync.SyncBool(mFurtherFlags[1]);
    sync.SyncBool(mFurtherFlags[2]);
    sync.SyncBool(mNoticeHandled);
    sync.SyncInt32(mComputerDifficulty);
    SyncBytes(sync, mSmallCounters);
    SyncStringSet(sync, mLevelsCleared, CountCheck::Fitted);
    sync.SyncInt32(mAdventureCompletions);
    sync.SyncIntAsUInt8(mLeaveConfirmations);
    sync.SyncInt32(mShownTips);
    sync.SyncInt32(mFaeries);
    sync.SyncInt32(mAdventureScore);
    sync.SyncInt32(mLevelRetries);
    sync.SyncInt32(mAdventureRetries);
    mAdventureTally.Sync(sync);
    mAllTimeTally.Sync(sync);
    sync.SyncIntAsUInt16(mAdviceTotal);
    for (int& count : mAdviceCounts)
        sync.SyncIntAsUInt8(count);
    sync.SyncIntAsUInt16(mAdviceOther);
    int reserved = 0;
    sync.SyncIntAsUInt16(reserved);
    SyncStringSet(sync, mLevelsAced, CountCheck::Fitted);
    sync.SyncInt32(mCharactersShown);
    SyncIntVector(sync, mUnlockedFeatures, CountCheck::Fitted);
    SyncSequence(
        sync, mUnlockNoticesSeen, [](int& value, DataSync& s) { s.SyncInt32(value); }, NoCountLimit, sizeof(int));
    SyncStringSet(sync, mMainLevelsCleared, CountCheck::Fitted);
    SyncStringSet(sync, mMainLevelsAced, CountCheck::Fitted);
    SyncIntSet(sync, mMainTrophies, CountCheck::Fitted);
    SyncStringVector(sync, mLoungeTexts, CountCheck::Fitted);

    if (sync.IsReading()) {
        // A short list from a file still answers for every feature.
        if (mUnlockedFeatures.size() < static_cast<std::size_t>(FeatureCount))
            mUnlockedFeatures.resize(FeatureCount, 0);
        // Nothing of an earlier run waits to be revealed.
        mUnlockNoticesSeen = mUnlockedFeatures;
        mCharactersShown = mFurthestStage;
    }
}

std::string PlayerInfo::GetFilePath() const
{
    return UserDataPath("user" + std::to_string(mId) + ".dat");
}

void PlayerInfo::Load()
{
    std::vector<std::uint8_t> bytes;
    // The record starts afresh; the file's bytes are kept aside.
    if (WasKeptAside(ReadPlayerRecord(GetFilePath(), {FileVersion, FileVersion},
                                      [this](DataSync& sync) { Sync(sync); }, bytes)))
        Reset();
}

bool PlayerInfo::Save()
{
    mChanged = false;
    if (WritePlayerRecord(GetFilePath(), [this](DataSync& sync) { Sync(sync); }))
        return true;
    // Not on disk: the next save point tries again.
    mChanged = true;
    if (mUnwrittenNote == UnwrittenNote::None)
        mUnwrittenNote = UnwrittenNote::Pending;
    return false;
}

bool PlayerInfo::TakeUnwrittenNote()
{
    if (mUnwrittenNote != UnwrittenNote::Pending)
        return false;
    mUnwrittenNote = UnwrittenNote::Taken;
    return true;
}

void PlayerInfo::SaveIfDirty()
{
    if (mChanged)
        Save();
}

std::string SaveGamePathFor(int mode, int profileId)
{
    for (const SaveGameName& name : SaveGameNames)
        if (name.mode == mode)
            return "userdata/" + std::string(name.stem) + std::to_string(profileId) + ".sav";
    return {};
}

int PlayerInfo::HighestNumberOnDisk()
{
    int highest = GetHighestNumberedFile(UserDataPath("user"), ".dat", 0, false);
    for (const SaveGameName& name : SaveGameNames)
        highest = std::max(highest, GetHighestNumberedFile(UserDataPath(name.stem), ".sav", 0, false));
    return highest;
}

std::string PlayerInfo::GetSaveGamePath(int mode) const
{
    const std::string path = SaveGamePathFor(mode, mId);
    return path.empty() ? path : GetAppDataFolder() + path;
}

void PlayerInfo::DeleteSaveGame(int mode)
{
    const std::string path = GetSaveGamePath(mode);
    if (!path.empty())
        EraseFileThroughApp(path);
}

void PlayerInfo::DeleteAllSaveGames()
{
    for (const int mode : SaveGameModes)
        DeleteSaveGame(mode);
}

void PlayerInfo::DeleteFiles()
{
    EraseFileThroughApp(GetFilePath());
    DeleteAllSaveGames();
}

void PlayerInfo::RestartAdventure()
{
    mAdventureScore = 0;
    mLevelRetries = 0;
    mAdventureRetries = 0;
    mAdventureStage = 0;
    mAdventureLevel = 0;
    mStoryPending = true;
    DeleteSaveGame(GameModeAdventure);
    mAdventureTally.Clear();
    mChanged = true;
}

bool PlayerInfo::IsAdventureFinished() const
{
    return mAdventureCompletions > 0 && mAdventureStage == AdventureStages && mAdventureLevel == 0 &&
           mLevelRetries == 0;
}

bool PlayerInfo::IsAdventureLevelCleared(int stage, int level) const
{
    if (mFurthestStage >= AdventureStages || stage < mFurthestStage)
        return true;
    return stage == mFurthestStage && level < mFurthestLevel;
}

int PlayerInfo::GetEfficiencyBonus() const
{
    const long long bonus = EfficiencyBase - EfficiencyPerRetry * mAdventureRetries;
    return static_cast<int>(std::clamp<long long>(bonus, EfficiencyFloor, INT_MAX));
}

void PlayerInfo::AddRetry()
{
    mLevelRetries = WrappingAdd(mLevelRetries, 1);
    if (mLevelRetries > 0)
        mAdventureRetries = WrappingAdd(mAdventureRetries, 1);
    mChanged = true;
}

void PlayerInfo::ClearLevelRetries()
{
    if (mLevelRetries != 0)
        mChanged = true;
    mLevelRetries = 0;
}

void PlayerInfo::AddBestAdventureTotal(int total)
{
    const std::multiset<int> before = mBestAdventureTotals;
    mBestAdventureTotals.insert(total);
    while (mBestAdventureTotals.size() > static_cast<std::size_t>(BestTotalCount))
        mBestAdventureTotals.erase(mBestAdventureTotals.begin());
    // A total below the ten kept ones leaves the set as it was.
    if (mBestAdventureTotals != before)
        mChanged = true;
}

void PlayerInfo::SetColorBlind(bool on)
{
    if (on != mColorBlind) {
        mColorBlind = on;
        mChanged = true;
    }
}

void PlayerInfo::SetDuelCharacters(int second, int character)
{
    if (second != mSecondCharacter || character != mCharacter) {
        mSecondCharacter = second;
        mCharacter = character;
        mChanged = true;
    }
}

int PlayerInfo::SetCharacter(int character)
{
    const int previous = mCharacter;
    if (character != previous || previous == CharacterRandom) {
        mCharacter = character;
        mChanged = true;
    }
    return previous;
}

void PlayerInfo::SetPlayAgainstComputer(bool on)
{
    if (on != mPlayAgainstComputer) {
        mPlayAgainstComputer = on;
        mChanged = true;
    }
}

void PlayerInfo::SetComputerDifficulty(int difficulty)
{
    if (difficulty != mComputerDifficulty) {
        mComputerDifficulty = difficulty;
        mChanged = true;
    }
}

void PlayerInfo::SetLevelScreenPage(int page)
{
    if (page != mLevelScreenPage) {
        mLevelScreenPage = page;
        mChanged = true;
    }
}

void PlayerInfo::SetTrophyBestScore(int id, int score, bool lowerIsBetter)
{
    if (score <= 0)
        return;
    const auto [entry, added] = mTrophyBestScores.try_emplace(id, score);
    if (added)
        return;
    const bool better = lowerIsBetter ? score < entry->second : score > entry->second;
    if (better) {
        entry->second = score;
        mChanged = true;
    }
}

int PlayerInfo::GetTrophyBestScore(int id) const
{
    const auto entry = mTrophyBestScores.find(id);
    return entry != mTrophyBestScores.end() ? entry->second : 0;
}

void PlayerInfo::AddCompletedTrophy(int id, bool fromLevelPack)
{
    bool added = mCompletedTrophies.insert(id).second;
    if (!fromLevelPack)
        added = mMainTrophies.insert(id).second || added;
    if (added)
        mChanged = true;
}

void PlayerInfo::AddLevelStats(const ScoreStats& stats, int mode)
{
    if (mode == GameModeAdventure)
        mAdventureTally.Add(stats);
    mAllTimeTally.Add(stats);
    mChanged = true;
}

void PlayerInfo::CountResult(int value)
{
    mAdviceTotal = WrappingAdd(mAdviceTotal, 1);
    if (value >= 0 && value < static_cast<int>(mAdviceCounts.size()))
        ++mAdviceCounts[static_cast<std::size_t>(value)];
    else
        mAdviceOther = WrappingAdd(mAdviceOther, 1);
    mChanged = true;
}

int PlayerInfo::GetAdviceCount(int value) const
{
    if (value >= 0 && value < static_cast<int>(mAdviceCounts.size()))
        return mAdviceCounts[static_cast<std::size_t>(value)];
    return mAdviceOther;
}

bool PlayerInfo::NoteTipShown(int n)
{
    if (n < 0 || n >= 32)
        return false;
    const int bit = static_cast<int>(1u << n);
    if ((mShownTips & bit) != 0)
        return false;
    mShownTips |= bit;
    mChanged = true;
    return true;
}

void PlayerInfo::CountFlipperHint()
{
    if (mSmallCounters[0] < FlipperHintLimit) {
        ++mSmallCounters[0];
        mChanged = true;
    }
}

int PlayerInfo::CheckUnlocks(const UnlockCatalogue& catalogue)
{
    int unlocked = 0;
    const auto unlock = [&](int feature, bool holds) {
        if (holds && !IsFeatureUnlocked(feature)) {
            mUnlockedFeatures[static_cast<std::size_t>(feature)] = 1;
            ++unlocked;
        }
    };
    // An empty catalogue (content missing) unlocks nothing: "all of none" is no achievement.
    const auto completes = [](std::size_t done, int needed) {
        return needed > 0 && done >= static_cast<std::size_t>(needed);
    };
    unlock(FeatureAdventure, mAdventureCompletions > 0);
    unlock(FeatureAllChallenges, completes(mMainTrophies.size(), catalogue.CountMainChallenges()));
    const int levels = catalogue.CountMainLevels();
    unlock(FeatureAllLevelsCleared, completes(mMainLevelsCleared.size(), levels));
    unlock(FeatureAllLevelsAced, completes(mMainLevelsAced.size(), levels));
    if (unlocked > 0) {
        mChanged = true;
        Save();
    }
    return unlocked;
}

bool PlayerInfo::IsFeatureUnlocked(int feature) const
{
    return feature >= 0 && static_cast<std::size_t>(feature) < mUnlockedFeatures.size() &&
           mUnlockedFeatures[static_cast<std::size_t>(feature)] != 0;
}

int PlayerInfo::CountUnlockedFeatures() const
{
    return static_cast<int>(std::count_if(mUnlockedFeatures.begin(), mUnlockedFeatures.end(),
                                          [](int value) { return value != 0; }));
}

int PlayerInfo::GetNextUnlockNotice() const
{
    for (std::size_t i = 0; i < mUnlockedFeatures.size(); ++i) {
        const bool seen = i < mUnlockNoticesSeen.size() && mUnlockNoticesSeen[i] != 0;
        if (mUnlockedFeatures[i] != 0 && !seen)
            return static_cast<int>(i);
    }
    return -1;
}

bool PlayerInfo::IsUnlockNoticeSeen(int feature) const
{
    return feature >= 0 && static_cast<std::size_t>(feature) < mUnlockNoticesSeen.size() &&
           mUnlockNoticesSeen[static_cast<std::size_t>(feature)] != 0;
}

void PlayerInfo::MarkUnlockNoticeSeen(int feature)
{
    if (feature < 0 || static_cast<std::size_t>(feature) >= mUnlockNoticesSeen.size())
        return;
    int& seen = mUnlockNoticesSeen[static_cast<std::size_t>(feature)];
    if (seen == 0) {
        seen = 1;
        mChanged = true;
    }
}

Image* GetTrophyIconImage(int kind, bool large)
{
    switch (kind) {
    case 1:
        return large ? Res::IMAGE_TROPHY_MASTER3 : Res::IMAGE_MM_TROPHY_CROWN;
    case 2:
        return large ? Res::IMAGE_TROPHY_MASTER2 : Res::IMAGE_MM_TROPHY_ZEN;
    case 3:
        return large ? Res::IMAGE_TROPHY_MASTER1 : Res::IMAGE_MM_TROPHY_TORCH;
    default:
        return large ? Res::IMAGE_TROPHY_ADV : Res::IMAGE_MM_TROPHY_CUP;
    }
}

} // namespace Kova
