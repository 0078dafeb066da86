#pragma once
// The catalogue tests' host: records errors and message dialogs, answers the
// file test from a list, serves images drawn in memory, and runs the test in
// a private folder (the catalogues open their files relative to it).

#include "framework/graphics/MemoryImage.h"
#include "game/catalogue/CatalogueHost.h"
#include "game/catalogue/CharacterCatalogue.h"
#include "tests/support/TempFolder.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Kova::Test {

struct DialogCall {
    int id = 0;
    std::string header;
    std::string text;
    std::string footer;
    int buttonMode = 0;
};

class FakeCatalogueHost : public CatalogueHost {
public:
    // Pixels of an in-memory picture, rows from the top.
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels;
    };

    void ShowError(const std::string& text) override { errors.push_back(text); }
    void ShowMessageDialog(int id, const std::string& header, const std::string& text, const std::string& footer,
                           int buttonMode) override
    {
        dialogs.push_back(DialogCall{id, header, text, footer, buttonMode});
    }
    bool HasMainMenu() const override { return mainMenu; }
    bool FileExists(const std::string& path) override { return files.count(path) != 0; }
    std::unique_ptr<MemoryImage> LoadImage(const std::string& path) override
    {
        const auto found = pictures.find(path);
        if (found == pictures.end())
            return nullptr;
        auto image = std::make_unique<MemoryImage>();
        image->CopyBitsFrom(found->second.pixels.data(), found->second.width, found->second.height, true);
        return image;
    }
    std::unique_ptr<MemoryImage> CreateImage(int width, int height) override
    {
        auto image = std::make_unique<MemoryImage>();
        image->CreateBlank(width, height);
        return image;
    }
    std::string GetProgramFolder() const override { return programFolder; }
    CharacterCatalogue* GetCharacters() override { return characters; }
    TrophyMgr* GetTrophyMgr() override { return trophies; }

    std::vector<std::string> errors;
    std::vector<DialogCall> dialogs;
    bool mainMenu = false;
    std::set<std::string> files;
    std::map<std::string, Picture> pictures;
    std::string programFolder;
    CharacterCatalogue* characters = nullptr;
    TrophyMgr* trophies = nullptr;
};

// A picture of the size with every pixel from the function.
inline FakeCatalogueHost::Picture DrawPicture(int width, int height,
                                              const std::function<std::uint32_t(int x, int y)>& pixel)
{
    FakeCatalogueHost::Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.pixels.push_back(pixel(x, y));
    return picture;
}

// Runs the test inside a private folder and comes back out.
class CatalogueFolder {
public:
    CatalogueFolder() : mOld(std::filesystem::current_path()) { std::filesystem::current_path(folder.Path()); }
    ~CatalogueFolder() { std::filesystem::current_path(mOld); }
    CatalogueFolder(const CatalogueFolder&) = delete;
    CatalogueFolder& operator=(const CatalogueFolder&) = delete;

    // Writes a text file below the folder; answers its relative path.
    std::string Write(const std::string& relative, const std::string& text) const
    {
        std::ofstream(folder.File(relative), std::ios::binary) << text;
        return relative;
    }

    TempFolder folder{"kova-catalogue"};

private:
    std::filesystem::path mOld;
};

} // namespace Kova::Test
