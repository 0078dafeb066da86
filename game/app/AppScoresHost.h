#pragma once
// The board's statistics stores, score tables and duel record, answered for
// the application that owns them.

#include "game/match/BoardHost.h"

#include <string>

namespace Kova {

class OrbwrightApp;

class AppScoresHost final : public BoardScoresHost {
public:
    explicit AppScoresHost(OrbwrightApp& app);

    void CountDuelFever(int player) override;
    PlayerStats* GetPlayerStats() override;
    PlayerStats* GetDeveloperStats() override;
    bool SubmitHighScore(const std::string& table, const std::string& name, int score, bool isNew,
                         int referenceScore) override;
    bool GetLevelTopScore(const std::string& level, int& score, std::string& name) override;
    DuelRecord* GetDuelRecord() override;
    HighScoreTable* GetLevelHighScores(const std::string& level) override;
    void SaveHighScores() override;

private:
    OrbwrightApp& mApp;
};

} // namespace Kova
