// The end of a level: the result kind the end-of-level dialog shows, the
// challenge's conditions, the duel record, high scores, and the profile's
// records of beaten levels, reference scores and challenges.

#include "game/board/Board.h"

#include "game/board/BoardHost.h"
#include "game/board/BoardRecords.h"
#include "game/rules/BoardRules.h"
#include "game/board/EndLevelDialog.h"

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

bool IsTwoPlayer(const BoardRules& rules)
{
    return rules.mPlayers.mDuel;
}

} // namespace

void Board::OnLevelEnd()
{
    if (IsTwoPlayer(*mMatch.rules))
        RecordDuelResult();
    mLevelResult = ComputeLevelResult();
    RecordLevelScores();
    RecordLevelWon();
    if (mMatch.level.mGameMode == GameModeChallenge)
        RecordChallengeComplete();
    RecordLevelTarget();

    if (mHost.HasProfile()) {
        CommitLevelStats();
        if (mMatch.level.mGameMode == GameModeAdventure && mMatch.rules->HasPlayerWon()) {
            mHost.AddAdventureScore(mMatch.rules->mPlayers.mScores[0] + mMatch.rules->GetClearBonus());
            mHost.AdvanceAdventure();
            if (mHost.IsAdventureFinished()) {
                mHost.AddAdventureScore(mHost.GetEfficiencyBonus());
                const int total = mHost.GetAdventureScore();
                mHost.SubmitHighScore("_adventure", mHost.GetProfileName(), total, true, -1);
                mHost.SetFinalAdventureScore(total);
            }
        }
        mHost.SaveProfileIfDirty();
    }

    ShowLevelResult(mLevelResult);
    mLevelCompletePending = mEndLevelDialog->mCompletePending;
}

int Board::ComputeLevelResult()
{
    bool won = mMatch.rules->HasPlayerWon();
    if (mMatch.level.mTrophy && (won || mMatch.level.mTrophy->mNoForceWin))
        won = ChallengeMet(true);
    if (mMatch.level.mGameMode == GameModeAdventure)
        return won ? 0 : 2;
    if (mMatch.level.mGameMode != GameModeChallenge || !mMatch.level.mTrophy)
        return 1;
    const int lastLevel = ChallengeLevelCount(*mMatch.level.mTrophy) - 1;
    // Without a score reset the run is judged at its last level only.
    if (!mMatch.level.mTrophy->mScoreReset && mMatch.level.mChallengeLevel < lastLevel)
        return 4;
    if (won) {
        if (mMatch.level.mChallengeLevel >= lastLevel) {
            RecordChallengeResult(true);
            return 6;
        }
        return 5;
    }
    --mMatch.level.mLivesLeft;
    if (mMatch.level.mLivesLeft > 0)
        return 3;
    RecordChallengeResult(false);
    return 2;
}

bool Board::ChallengeMet(bool atLevelEnd)
{
    if (!mMatch.level.mTrophy)
        return false;
    const TrophyInfo& challenge = *mMatch.level.mTrophy;
    bool ok = mMatch.rules->HasPlayerWon() || (challenge.mNoForceWin && (!atLevelEnd || challenge.mNoEndOnWin));
    const bool lastLevel = mMatch.level.mChallengeLevel >= ChallengeLevelCount(challenge) - 1;
    const int score = mMatch.rules->mPlayers.mScores[0];
    if (challenge.mScoreCeil > 0 && lastLevel)
        ok = ok && score < challenge.mScoreCeil;
    if (challenge.mScoreReq > 0 && lastLevel && !(ok && score > challenge.mScoreReq))
        return false;
    return ok && StyleRequirementsMet();
}

bool Board::StyleRequirementsMet() const
{
    if (!mMatch.level.mTrophy)
        return true;
    const auto above0 = [](int count) { return count > 0; };
    if (std::any_of(mMatch.level.mTrophy->mStyleShots.begin(), mMatch.level.mTrophy->mStyleShots.end(), above0) &&
        std::any_of(mMatch.rules->mSetup.mStyleShotsLeft.begin(), mMatch.rules->mSetup.mStyleShotsLeft.end(), above0))
        return false;
    return mMatch.rules->CountStyleShotKinds() >= mMatch.level.mTrophy->mUniqueStyleShotsReq &&
           mMatch.rules->GetLevelStylePoints() >= mMatch.level.mTrophy->mStyleScoreReq;
}

void Board::RecordChallengeResult(bool won)
{
    if (mMatch.level.mGameMode == GameModeChallenge && mMatch.level.mTrophy)
        mHost.CountChallengeRun(mMatch.level.mTrophy->mId, won);
}

void Board::RecordChallengeComplete()
{
    if (!mHost.HasProfile() || !mMatch.level.mTrophy || mMatch.level.mGameMode == GameModeDemonstration)
        return;
    if (!StyleRequirementsMet() || mLevelResult != 6)
        return;
    mHost.AddCompletedChallenge(mMatch.level.mTrophy->mId, mMatch.level.mTrophy->mFromLevelPack);
    mMatch.level.mTrophy->mJustCompleted = true;
}

void Board::RecordDuelResult()
{
    DuelRecord* record = mHost.GetDuelRecord();
    if (record == nullptr)
        return;
    const BoardRules& rules = *mMatch.rules;
    const int first = rules.mPlayers.mScores[0];
    const int second = rules.mPlayers.mScores[1];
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
        record->stats[player].Add(rules.GetLevelStats(static_cast<int>(player)));
    if (record->totals[0] >= DuelTotalLimit || record->totals[1] >= DuelTotalLimit)
        record->totals = {0, 0};
    record->totals[0] += first;
    record->totals[1] += second;
}

bool Board::QualifiesForRecords() const
{
    const BoardRules& rules = *mMatch.rules;
    return !mHost.IsDebugUsed() && !IsTwoPlayer(rules) && !rules.mSetup.mClearMode &&
           (rules.mSetup.mNumOrange == StandardOrangeCount || rules.mSetup.mNumOrange == 0) && rules.GetPermanentPower(0) == 0 &&
           mMatch.level.mGameMode != GameModeDemonstration;
}

void Board::RecordLevelScores()
{
    if (!QualifiesForRecords())
        return;
    if (mMatch.level.mTrophy && ChallengeLevelCount(*mMatch.level.mTrophy) > 1 && !mMatch.level.mTrophy->mScoreReset)
        return;
    const std::string name = LevelFileStem(mMatch.level.mLevelPath);
    if (name.empty())
        return;
    BoardRules& rules = *mMatch.rules;

    if (mMatch.level.mGameMode == GameModeChallenge) {
        if (!mMatch.level.mTrophy)
            return;
        const TrophyInfo& challenge = *mMatch.level.mTrophy;
        if (!challenge.mNoForceWin && !rules.IsLevelDone(false))
            return;
        const bool scoreBound = challenge.mScoreReq != 0 || challenge.mScoreCeil != 0;
        const bool styleScore = challenge.mStyleScoreReq > 0;
        const bool uniqueStyle = challenge.mUniqueStyleShotsReq > 0;
        const int required = SumOf(challenge.mStyleShots);
        const bool styleCount = required > 0;
        // A best value of two kinds at once would compare nothing sensible.
        if (int{scoreBound} + int{styleScore} + int{uniqueStyle} + int{styleCount} > 1)
            return;
        int value = rules.mPlayers.mScores[0];
        if (styleScore)
            value = rules.GetLevelStylePoints();
        else if (uniqueStyle)
            value = rules.CountStyleShotKinds();
        else if (styleCount)
            value = required - SumOf(rules.mSetup.mStyleShotsLeft);
        const bool lowerIsBetter = scoreBound && challenge.mScoreCeil > 0;
        if (value <= 0)
            return;
        int stored = 0;
        if (!mHost.GetChallengeBest(challenge.mId, stored) || (lowerIsBetter ? value < stored : value > stored))
            mHost.SetChallengeBest(challenge.mId, value);
        return;
    }

    const int reference = mHost.FindLevelReferenceScore(name);
    const int players = IsTwoPlayer(rules) ? 2 : 1;
    bool isNew = true;
    for (int player = 0; player < players; ++player) {
        const auto index = static_cast<std::size_t>(player);
        if (rules.mPlayers.mComputer[index])
            continue;
        std::string playerName = rules.mPlayers.mPlayerNames[index];
        if (playerName.empty() && player == 0)
            playerName = mHost.GetProfileName();
        if (mHost.SubmitHighScore(name, playerName, rules.mPlayers.mScores[index], isNew, reference))
            isNew = false;
    }
}

void Board::RecordLevelWon()
{
    if (mHost.IsDebugUsed() || IsTwoPlayer(*mMatch.rules) || mMatch.level.mGameMode == GameModeChallenge ||
        mMatch.level.mGameMode == GameModeDemonstration || !mMatch.rules->HasPlayerWon())
        return;
    const std::string name = LevelFileStem(mMatch.level.mLevelPath);
    if (!mHost.HasProfile() || name.empty())
        return;
    bool changed = false;
    if (mHost.IsCatalogueLevel(name))
        changed = mHost.AddBeatenLevel(name, true);
    changed = mHost.AddBeatenLevel(name, false) || changed;
    if (changed)
        mHost.MarkProfileChanged();
}

void Board::RecordLevelTarget()
{
    if (!QualifiesForRecords() || mMatch.level.mGameMode == GameModeChallenge || mMatch.level.mTrophy || !mMatch.rules->HasPlayerWon())
        return;
    const std::string name = LevelFileStem(mMatch.level.mLevelPath);
    if (name.empty())
        return;
    const int reference = mHost.FindLevelReferenceScore(name);
    if (reference < 0 || mMatch.rules->mPlayers.mScores[0] < reference || !mHost.HasProfile())
        return;
    bool changed = false;
    if (mHost.IsCatalogueLevel(name))
        changed = mHost.AddTargetLevel(name, true);
    changed = mHost.AddTargetLevel(name, false) || changed;
    if (changed)
        mHost.MarkProfileChanged();
}

} // namespace Kova
