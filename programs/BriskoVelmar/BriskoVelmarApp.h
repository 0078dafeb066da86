#pragma once

#include "framework/app/KovaApp.h"
#include "game/catalogue/AppCatalogueHost.h"

#include <memory>

namespace Kova {
class CharacterMgr;
class StageMgr;
class TrophyMgr;
} // namespace Kova

// The later edition's application object: the product's identity, the
// window the game asks for, and the catalogues the game is chosen from
// (characters, stages and level packs, challenges), loaded at start-up.
// todo: the game's own application class in its place
class BriskoVelmarApp : public Kova::KovaApp {
public:
    BriskoVelmarApp();
    ~BriskoVelmarApp() override;

    void Init() override;

    Kova::CharacterMgr* GetCharacterMgr() const { return mCharacterMgr.get(); }
    Kova::StageMgr* GetStageMgr() const { return mStageMgr.get(); }
    Kova::TrophyMgr* GetTrophyMgr() const { return mTrophyMgr.get(); }

private:
    void LoadCatalogues();

    Kova::AppCatalogueHost mCatalogueHost{*this};
    std::unique_ptr<Kova::CharacterMgr> mCharacterMgr;
    std::unique_ptr<Kova::StageMgr> mStageMgr;
    std::unique_ptr<Kova::TrophyMgr> mTrophyMgr;
};
