#pragma once
// The main game's catalogues as a profile's unlocks count them: challenges
// and levels, level packs left out.

#include "game/players/PlayerInfo.h"
#include "game/catalogue/StageMgr.h"
#include "game/catalogue/TrophyMgr.h"

namespace Kova {

class CatalogueUnlocks : public UnlockCatalogue {
public:
    CatalogueUnlocks(const StageMgr& stages, const TrophyMgr& trophies) : mStages(stages), mTrophies(trophies) {}

    int CountMainChallenges() const override { return mTrophies.CountTrophies(true); }
    int CountMainLevels() const override { return mStages.CountLevels(true); }

private:
    const StageMgr& mStages;
    const TrophyMgr& mTrophies;
};

} // namespace Kova
