// Reads arbitrary bytes as a level pack's stage file (stages, top-level keys
// and "Page" groups of challenges): errors empty the catalogue; whatever was
// read can be counted, looked up and picked from.

#include "framework/core/MersenneTwister.h"
#include "fuzz/CatalogueFuzzHost.h"
#include "game/catalogue/StageMgr.h"
#include "game/content/CurveValue.h"
#include "game/players/PlayerInfo.h"

using namespace Kova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::FuzzCatalogues catalogues;
    const std::string path = Fuzz::WriteInput(data, size);
    if (path.empty())
        return 0;
    StageMgr stages(&catalogues.host);
    SeedRandomNumbers(1);
    if (!stages.Load(path) && (stages.CountStages(false) != 0 || stages.CountLevels(false) != 0))
        __builtin_trap();
    for (int s = -1; s <= stages.CountStages(false); ++s) {
        if (const StageInfo* stage = stages.GetStage(s)) {
            stage->GetLevel(stage->GetLevelCount());
            // The lounge runs a decal's curve texts as looping curves.
            for (const StageDecal& decal : stage->mDecals) {
                for (std::size_t t = 1; t < decal.mDecalTexts.size(); ++t) {
                    if (decal.mDecalTexts[t].empty())
                        continue;
                    CurveValue curve;
                    SetCurveFromString(curve, decal.mDecalTexts[t]);
                    SetCurveMode(curve, CurveLoop);
                    for (int step = 0; step < 3; ++step)
                        AdvanceCurve(curve);
                    GetCurveValue(curve);
                }
            }
        }
    }
    // No curve is left; the tables of a long run's texts would pile up.
    ForgetCurveTablesForTesting();
    stages.GetTip(7);
    PlayerInfo profile;
    profile.mFurthestStage = 1000;
    profile.mFurthestLevel = 1000;
    int stage = -1;
    int level = -1;
    for (int i = 0; i < 12; ++i)
        stages.PickRandomLevelForProfile(profile, 10, i % 2 == 0, stage, level);
    profile.mFurthestStage = profile.mFurthestLevel = 2;
    stages.PickRandomLevelInfo(true, profile);
    catalogues.trophies.CountTrophies(true);
    stages.LoadLevelPacks();
    return 0;
}
