#pragma once
// The catalogues' host on the framework's application object: errors go to
// its popup (standard error when no box can be shown), message dialogs open
// through its dialogs by id, files and images come through its file test and
// image loader.

#include "game/catalogue/CatalogueHost.h"

#include <functional>

namespace Kova {

class KovaAppBase;

class AppCatalogueHost : public CatalogueHost {
public:
    // An application without screens has no main menu; one with screens says
    // whether its main menu is up.
    explicit AppCatalogueHost(KovaAppBase& app, std::function<bool()> hasMainMenu = {});

    void SetManagers(CharacterCatalogue* characters, TrophyMgr* trophies);

    void ShowError(const std::string& text) override;
    void ShowMessageDialog(int id, const std::string& header, const std::string& text, const std::string& footer,
                           int buttonMode) override;
    bool HasMainMenu() const override;
    bool FileExists(const std::string& path) override;
    std::unique_ptr<MemoryImage> LoadImage(const std::string& path) override;
    std::unique_ptr<MemoryImage> CreateImage(int width, int height) override;
    // The folder the program runs in.
    std::string GetProgramFolder() const override;
    CharacterCatalogue* GetCharacters() override { return mCharacters; }
    TrophyMgr* GetTrophyMgr() override { return mTrophies; }

private:
    KovaAppBase& mApp;
    std::function<bool()> mHasMainMenu;
    CharacterCatalogue* mCharacters = nullptr;
    TrophyMgr* mTrophies = nullptr;
};

} // namespace Kova
