// The level's play statistics, counted into the player's statistics store
// when a level ends.

#include "game/rules/LogicMgr.h"

#include "framework/core/Conversions.h"
#include "framework/core/PathUtils.h"
#include "game/players/PlayerStats.h"
#include "game/players/GameMode.h"

namespace Kova {

void LogicMgr::RecordLevelStats()
{
    const int mode = View().level.mGameMode;
    if (mSetup.mReplay || (mode != GameModeAdventure && mode != GameModeQuickPlay))
        return;
    // The loaded level's file name without folder and extension; empty for none.
    const std::string level = ExtractFileName(View().level.mLevelPath, true);
    if (level.empty())
        return;
    // Levels a developer tool acted on go to a store of their own, apart from real play.
    const bool developer = mHost.widget.WereDeveloperToolsUsed();
    PlayerStats* stats = mHost.records.GetStatsStore(developer);
    if (stats == nullptr)
        return;

    const bool firstRun = mode == GameModeAdventure && !mHost.records.IsAdventureFinished();
    PlayStatRecord& record = firstRun ? stats->GetFirstRunLevelRecord(level) : stats->GetLevelRecord(level);

    // Character plays count only where the character was the player's own choice.
    const int furthestStage = mHost.records.HasProfile() ? mHost.records.GetProfileFurthestStage() : 0;
    if (furthestStage > 0 && (mode != GameModeAdventure || furthestStage > 10))
        stats->CountCharacterLevel(mHost.records.GetProfileCounterIndex());

    const int score = mPlayers.mScores[0];
    const int power = mPlayers.mPlayerPowers[0];
    if (IsLevelDone(false)) {
        mLevel.mLevelRecord.counters[PlayStatRecord::LevelsWon] += 1;
        mLevel.mLevelRecord.counters[PlayStatRecord::PointsWon] += score / 1000;
        mLevel.mLevelRecord.maximum = score;
        mLevel.mLevelRecord.context = power;
        if (firstRun)
            stats->CountFirstRunPowerWin(power);
        else
            stats->CountPowerWin(power);
    } else {
        if (firstRun)
            stats->CountFirstRunPowerLoss(power);
        else
            stats->CountPowerLoss(power);
        mLevel.mLevelRecord.counters[PlayStatRecord::LevelsLost] += 1;
        mLevel.mLevelRecord.counters[PlayStatRecord::PointsLost] += score / 1000;
        for (int n = 0; n < 4; ++n)
            mLevel.mLevelRecord.counters[static_cast<std::size_t>(PlayStatRecord::BallsAtTargets + n)] = 0;
        mLevel.mLevelRecord.total = GetTargetPegsLeft();
    }

    record.Add(mLevel.mLevelRecord);
    stats->mLevelsRecorded = WrappingAdd(stats->mLevelsRecorded, 1);
    // A store that cannot be written keeps its counts for this run.
    stats->Save(developer ? PlayerStats::GetDeveloperPath() : std::string());
}

} // namespace Kova
