// Reads arbitrary bytes as "levels/trophy.cfg": errors leave no challenges;
// whatever was read can be counted and looked up.

#include "fuzz/CatalogueFuzzHost.h"
#include "game/catalogue/TrophyMgr.h"

using namespace Kova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::FuzzCatalogues catalogues;
    TrophyMgr& trophies = catalogues.trophies;
    const std::string path = Fuzz::WriteInput(data, size);
    if (path.empty())
        return 0;
    if (!trophies.LoadFile(path) && (trophies.GetPageCount() != 0 || trophies.CountTrophies(false) != 0))
        __builtin_trap();
    for (int p = -1; p <= trophies.GetPageCount(); ++p) {
        if (const TrophyPage* page = trophies.GetPage(p)) {
            for (const RefPtr<TrophyInfo>& trophy : page->mTrophies) {
                trophy->CountRequiredStyleShots();
                trophy->GetLevelEntry(-1);
                trophy->GetLevelEntry(1000);
                trophies.FindTrophy(trophy->mId);
            }
        }
    }
    trophies.CountTrophies(true);
    return 0;
}
