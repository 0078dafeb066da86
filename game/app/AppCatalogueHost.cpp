#include "game/app/AppCatalogueHost.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/PathUtils.h"
#include "framework/graphics/DDImage.h"
#include "game/controls/GlimoraDialog.h"

namespace Kova {

AppCatalogueHost::AppCatalogueHost(KovaAppBase& app, std::function<bool()> hasMainMenu)
    : mApp(app), mHasMainMenu(std::move(hasMainMenu))
{
}

void AppCatalogueHost::SetManagers(CharacterCatalogue* characters, TrophyMgr* trophies)
{
    mCharacters = characters;
    mTrophies = trophies;
}

void AppCatalogueHost::ShowError(const std::string& text)
{
    mApp.ShowPopup(text);
}

void AppCatalogueHost::ShowMessageDialog(int id, const std::string& header, const std::string& text,
                                         const std::string& footer, int buttonMode)
{
    Dialog* dialog = mApp.ShowDialogById(id, true, header, text, footer, buttonMode);
    // The game's application makes its dialogs by id skinned; a plain one stays where it was put.
    if (auto* skinned = dynamic_cast<GlimoraDialog*>(dialog)) {
        skinned->mChainsShown = true;
        skinned->StartSlideIn(GlimoraDialog::FromAbove);
    }
}

bool AppCatalogueHost::HasMainMenu() const
{
    return mHasMainMenu && mHasMainMenu();
}

bool AppCatalogueHost::FileExists(const std::string& path)
{
    return mApp.FileExists(path);
}

std::unique_ptr<MemoryImage> AppCatalogueHost::LoadImage(const std::string& path)
{
    return mApp.GetImage(path, false);
}

std::unique_ptr<MemoryImage> AppCatalogueHost::CreateImage(int width, int height)
{
    auto image = std::make_unique<DDImage>();
    image->CreateBlank(width, height);
    return image;
}

std::string AppCatalogueHost::GetProgramFolder() const
{
    return GetCurrentFolder();
}

} // namespace Kova
