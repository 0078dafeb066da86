#pragma once
// What the catalogues (characters, stages and level packs, challenges) ask of
// the game's application: error display, message dialogs by id, the file test,
// the image loader, the program folder and the other catalogues. Tests and
// tools give their own.

#include <memory>
#include <string>

namespace Kova {

class CharacterCatalogue;
class MemoryImage;
class TrophyMgr;

class CatalogueHost {
public:
    CatalogueHost() = default;
    CatalogueHost(const CatalogueHost&) = delete;
    CatalogueHost& operator=(const CatalogueHost&) = delete;
    virtual ~CatalogueHost() = default;

    // A load error such as "Stage error: " + the parser's text.
    virtual void ShowError(const std::string& text) = 0;
    // The application's modal message dialog under the id.
    virtual void ShowMessageDialog(int id, const std::string& header, const std::string& text,
                                   const std::string& footer, int buttonMode) = 0;
    virtual bool HasMainMenu() const = 0;
    // The application's file test: mounted archives, then folders ('\' or '/', any case).
    virtual bool FileExists(const std::string& path) = 0;
    // The application's image loader (with alpha); null when nothing could be read.
    virtual std::unique_ptr<MemoryImage> LoadImage(const std::string& path) = 0;
    // A blank (transparent) image of the application's kind, to draw into.
    virtual std::unique_ptr<MemoryImage> CreateImage(int width, int height) = 0;
    // The folder whose "levelpacks" folder holds the level packs.
    virtual std::string GetProgramFolder() const = 0;
    virtual CharacterCatalogue* GetCharacters() = 0;
    virtual TrophyMgr* GetTrophyMgr() = 0;
};

} // namespace Kova
