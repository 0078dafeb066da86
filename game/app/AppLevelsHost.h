#pragma once
// The board's questions about the game mode, the level catalogue, its picks
// and the challenges, answered for the application that owns it; the high
// scores ask it for the current level's ace score too.

#include "game/match/BoardHost.h"
#include "game/players/HighScoreMgr.h"

#include <string>

namespace Kova {

class OrbwrightApp;

class AppLevelsHost final : public BoardLevelsHost, public AceScoreSource {
public:
    explicit AppLevelsHost(OrbwrightApp& app);

    int GetGameMode() const override;
    void SetGameMode(int mode) override;
    CatalogueLevel PickDemoLevel() override;
    std::string PickRandomLevel(bool exclude) override;
    void ClearPickStamps() override;
    void CountLevelLoaded() override { ++mLevelsLoaded; }
    bool IsScreensaver() const override;
    bool HasProgressScreen() const override;
    RefPtr<TrophyInfo> FindChallenge(int id) const override;
    int FindLevelReferenceScore(const std::string& name) const override;
    bool IsCatalogueLevel(const std::string& name) const override;
    int GetCurrentAceScore() const override;
    std::string GetStageTip(int number) const override;
    StageTipText GetStageTipText() const override;
    bool LevelHasStageDialog() const override;
    StageMgr* GetStageMgr() override;
    CharacterMgr* GetCharacterMgr() override;
    ImageMgr* GetImageMgr() override;

private:
    OrbwrightApp& mApp;
    int mLevelsLoaded = 0;
};

} // namespace Kova
