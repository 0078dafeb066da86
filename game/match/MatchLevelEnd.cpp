// The end of a level: the result kind, the challenge's conditions, the duel
// record, high scores, and the profile's records of beaten levels, reference
// scores, challenges, the adventure and the level's statistics.

#include "game/match/Match.h"

#include "game/match/BoardHost.h"
#include "game/match/BoardRecords.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/players/GameMode.h"

#include <algorithm>
#include <numeric>

namespace Kova {

namespace {

constexpr int StandardOrangeCount = 25;
// Either running duel total reaching this sends both back to 0.
constexpr int DuelTotalLimit = 1000000000;

int ChallengeLevelCount(const TrophyInfo& challenge)
{
    return static_cast<int>(challenge.mLevels.size());
}

int SumOf(const auto& counts)
{
    return std::accumulate(counts.begin(), counts.end(), 0);
}

} // namespace

EndLevelResult Match::EndLevel()
{
    if (rules->mPlayers.mDuel)
        RecordDuelResult();
    level.mLevelResult = ComputeLevelResult();
    RecordLevelScores();
    RecordLevelWon();
    if (level.mGameMode == GameModeChallenge)
        RecordChallengeComplete();
    RecordLevelTarget();

    if (host.profile.HasProfile()) {
        CommitLevelStats();
        if (level.mGameMode == GameModeAdventure && rules->HasPlayerWon()) {
            host.records.AddAdventureScore(rules->mPlayers.mScores[0] + rules->GetClearBonus());
            setup.level = host.records.AdvanceAdventure();
            if (host.records.IsAdventureFinished()) {
                host.records.AddAdventureScore(host.records.GetEfficiencyBonus());
                const int total = host.records.GetAdventureScore();
                host.scores.SubmitHighScore("_adventure", host.profile.GetProfileName(), total, true, -1);
                host.records.SetFinalAdventureScore(total);
            }
        }
        host.profile.SaveProfileIfDirty();
    }
    // Counted here, once: the results shown again for a read level-over state
    // (the live game back after an instant replay) count nothing.
    if (level.mGameMode == GameModeAdventure && !rules->HasPlayerWon())
        host.records.AddRetry();
    return level.mLevelResult;
}

EndLevelResult Match::ComputeLevelResult()
{
    bool won = rules->HasPlayerWon();
    if (level.mTrophy && (won || level.mTrophy->mNoForceWin))
        won = ChallengeMet(true);
    if (level.mGameMode == GameModeAdventure)
        return won ? EndLevelResult::AdventureWon : EndLevelResult::Failed;
    if (level.mGameMode != GameModeChallenge || !level.mTrophy)
        return EndLevelResult::Played;
    const int lastLevel = ChallengeLevelCount(*level.mTrophy) - 1;
    // Without a score reset the run is judged at its last level only.
    if (!level.mTrophy->mScoreReset && level.mChallengeLevel < lastLevel)
        return EndLevelResult::ChallengeGoesOn;
    if (won) {
        if (level.mChallengeLevel >= lastLevel) {
            RecordChallengeResult(true);
            return EndLevelResult::ChallengeWon;
        }
        return EndLevelResult::LevelPassed;
    }
    --level.mLivesLeft;
    if (level.mLivesLeft > 0)
        return EndLevelResult::LifeLost;
    RecordChallengeResult(false);
    return EndLevelResult::Failed;
}

bool Match::ChallengeMet(bool atLevelEnd) const
{
    if (!level.mTrophy)
        return false;
    const TrophyInfo& challenge = *level.mTrophy;
    bool ok = rules->HasPlayerWon() || (challenge.mNoForceWin && (!atLevelEnd || challenge.mNoEndOnWin));
    const bool lastLevel = level.mChallengeLevel >= ChallengeLevelCount(challenge) - 1;
    const int score = rules->mPlayers.mScores[0];
    if (challenge.mScoreCeil > 0 && lastLevel)
        ok = ok && score < challenge.mScoreCeil;
    if (challenge.mScoreReq > 0 && lastLevel && !(ok && score > challenge.mScoreReq))
        return false;
    return ok && StyleRequirementsMet();
}

bool Match::StyleRequirementsMet() const
{
    if (!level.mTrophy)
        return true;
    const auto above0 = [](int count) { return count > 0; };
    if (std::any_of(level.mTrophy->mStyleShots.begin(), level.mTrophy->mStyleShots.end(), above0) &&
        std::any_of(rules->mSetup.mStyleShotsLeft.begin(), rules->mSetup.mStyleShotsLeft.end(), above0))
        return false;
    return rules->CountStyleShotKinds() >= level.mTrophy->mUniqueStyleShotsReq &&
           rules->GetLevelStylePoints() >= level.mTrophy->mStyleScoreReq;
}

void Match::RecordChallengeResult(bool won)
{
    if (level.mGameMode == GameModeChallenge && level.mTrophy)
        host.records.CountChallengeRun(level.mTrophy->mId, won);
}

void Match::RecordChallengeComplete()
{
    if (!host.profile.HasProfile() || !level.mTrophy || level.mGameMode == GameModeDemonstration)
        return;
    if (!StyleRequirementsMet() || level.mLevelResult != EndLevelResult::ChallengeWon)
        return;
    host.records.AddCompletedChallenge(level.mTrophy->mId, level.mTrophy->mFromLevelPack);
    level.mTrophy->mJustCompleted = true;
}

void Match::RecordDuelResult()
{
    DuelRecord* record = host.scores.GetDuelRecord();
    if (record == nullptr)
        return;
    const int first = rules->mPlayers.mScores[0];
    const int second = rules->mPlayers.mScores[1];
    const int winner = first > second ? 0 : (second > first ? 1 : -1);
    if (winner >= 0)
        ++record->wins[static_cast<std::size_t>(winner)];
    if (winner == record->lastWinner) {
        ++record->streak;
    } else {
        record->lastWinner = winner;
        record->streak = 1;
    }
    for (std::size_t player = 0; player < 2; ++player)
        record->stats[player].Add(rules->GetLevelStats(static_cast<int>(player)));
    if (record->totals[0] >= DuelTotalLimit || record->totals[1] >= DuelTotalLimit)
        record->totals = {0, 0};
    record->totals[0] += first;
    record->totals[1] += second;
}

bool Match::QualifiesForRecords() const
{
    return !host.records.IsDebugUsed() && !rules->mPlayers.mDuel && !rules->mSetup.mClearMode &&
           (rules->mSetup.mNumOrange == StandardOrangeCount || rules->mSetup.mNumOrange == 0) && rules->GetPermanentPower(0) == 0 &&
           level.mGameMode != GameModeDemonstration;
}

void Match::RecordLevelScores()
{
    if (!QualifiesForRecords())
        return;
    if (level.mTrophy && ChallengeLevelCount(*level.mTrophy) > 1 && !level.mTrophy->mScoreReset)
        return;
    const std::string name = LevelFileStem(level.mLevelPath);
    if (name.empty())
        return;

    if (level.mGameMode == GameModeChallenge) {
        if (!level.mTrophy)
            return;
        const TrophyInfo& challenge = *level.mTrophy;
        if (!challenge.mNoForceWin && !rules->IsLevelDone(false))
            return;
        const bool scoreBound = challenge.mScoreReq != 0 || challenge.mScoreCeil != 0;
        const bool styleScore = challenge.mStyleScoreReq > 0;
        const bool uniqueStyle = challenge.mUniqueStyleShotsReq > 0;
        const int required = SumOf(challenge.mStyleShots);
        const bool styleCount = required > 0;
        // A best value of two kinds at once would compare nothing sensible.
        if (int{scoreBound} + int{styleScore} + int{uniqueStyle} + int{styleCount} > 1)
            return;
        int value = rules->mPlayers.mScores[0];
        if (styleScore)
            value = rules->GetLevelStylePoints();
        else if (uniqueStyle)
            value = rules->CountStyleShotKinds();
        else if (styleCount)
            value = required - SumOf(rules->mSetup.mStyleShotsLeft);
        const bool lowerIsBetter = scoreBound && challenge.mScoreCeil > 0;
        if (value <= 0)
            return;
        int stored = 0;
        if (!host.records.GetChallengeBest(challenge.mId, stored) || (lowerIsBetter ? value < stored : value > stored))
            host.records.SetChallengeBest(challenge.mId, value);
        return;
    }

    const int reference = host.levels.FindLevelReferenceScore(name);
    const int players = rules->mPlayers.mDuel ? 2 : 1;
    bool isNew = true;
    for (int player = 0; player < players; ++player) {
        const auto index = static_cast<std::size_t>(player);
        if (rules->mPlayers.mComputer[index])
            continue;
        std::string playerName = rules->mPlayers.mPlayerNames[index];
        if (playerName.empty() && player == 0)
            playerName = host.profile.GetProfileName();
        if (host.scores.SubmitHighScore(name, playerName, rules->mPlayers.mScores[index], isNew, reference))
            isNew = false;
    }
}

void Match::RecordLevelWon()
{
    if (host.records.IsDebugUsed() || rules->mPlayers.mDuel || level.mGameMode == GameModeChallenge ||
        level.mGameMode == GameModeDemonstration || !rules->HasPlayerWon())
        return;
    const std::string name = LevelFileStem(level.mLevelPath);
    if (!host.profile.HasProfile() || name.empty())
        return;
    bool changed = false;
    if (host.levels.IsCatalogueLevel(name))
        changed = host.records.AddBeatenLevel(name, true);
    changed = host.records.AddBeatenLevel(name, false) || changed;
    if (changed)
        host.profile.MarkProfileChanged();
}

void Match::RecordLevelTarget()
{
    if (!QualifiesForRecords() || level.mGameMode == GameModeChallenge || level.mTrophy || !rules->HasPlayerWon())
        return;
    const std::string name = LevelFileStem(level.mLevelPath);
    if (name.empty())
        return;
    const int reference = host.levels.FindLevelReferenceScore(name);
    if (reference < 0 || rules->mPlayers.mScores[0] < reference || !host.profile.HasProfile())
        return;
    bool changed = false;
    if (host.levels.IsCatalogueLevel(name))
        changed = host.records.AddTargetLevel(name, true);
    changed = host.records.AddTargetLevel(name, false) || changed;
    if (changed)
        host.profile.MarkProfileChanged();
}

bool Match::HasTakenShots() const
{
    return rules->GetLevelStats(0).mShots > 0;
}

void Match::CommitLevelStats()
{
    if (level.mStatsCommitted || rules->mPlayers.mDuel || !HasTakenShots() || level.mGameMode == GameModeDemonstration)
        return;
    level.mStatsCommitted = true;
    host.records.AddLevelStats(host.levels.GetGameMode(), rules->GetLevelStats(0));
}

} // namespace Kova
