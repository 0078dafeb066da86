// Statistics and score tables as the board asks for them, answered from the
// application's stores.

#include "game/app/AppScoresHost.h"

#include "game/app/OrbwrightApp.h"
#include "game/players/HighScoreMgr.h"
#include "game/players/PlayerStats.h"

namespace Kova {

AppScoresHost::AppScoresHost(OrbwrightApp& app) : mApp(app) {}

PlayerStats* AppScoresHost::GetPlayerStats()
{
    return mApp.mPlayerStats.get();
}

PlayerStats* AppScoresHost::GetDeveloperStats()
{
    return mApp.mDeveloperStats.get();
}

DuelRecord* AppScoresHost::GetDuelRecord()
{
    return &mApp.mDuelRecord;
}

void AppScoresHost::CountDuelFever(int player)
{
    if (player == 0 || player == 1)
        ++mApp.mDuelRecord.fevers[static_cast<std::size_t>(player)];
}


bool AppScoresHost::SubmitHighScore(const std::string& table, const std::string& name, int score, bool isNew,
                                   int referenceScore)
{
    // The first entry of a level's result reads the tables again, so that
    // another running copy's entries are kept.
    return mApp.mHighScoreMgr->SubmitScore(table, name, score, isNew, referenceScore);
}


bool AppScoresHost::GetLevelTopScore(const std::string& level, int& score, std::string& name)
{
    const HighScoreTable* table = mApp.mHighScoreMgr != nullptr ? mApp.mHighScoreMgr->GetTable(level) : nullptr;
    if (table == nullptr || table->empty())
        return false;
    score = table->front().mScore;
    name = table->front().mName;
    return true;
}


HighScoreTable* AppScoresHost::GetLevelHighScores(const std::string& level)
{
    return mApp.mHighScoreMgr->GetTable(level);
}



void AppScoresHost::SaveHighScores()
{
    mApp.mHighScoreMgr->Save();
}

} // namespace Kova
