#pragma once
// The catalogue fuzz targets' host and file: every image path gives a small
// picture with a mask-like alpha pattern, every level file exists, nothing is
// shown, and the input is written to a private file that the readers open.

#include "framework/graphics/MemoryImage.h"
#include "game/catalogue/CatalogueHost.h"
#include "game/rules/CharacterMgr.h"
#include "game/catalogue/TrophyMgr.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Kova::Fuzz {

class CatalogueFuzzHost : public CatalogueHost {
public:
    void ShowError(const std::string&) override {}
    void ShowMessageDialog(int, const std::string&, const std::string&, const std::string&, int) override {}
    bool HasMainMenu() const override { return true; }
    bool FileExists(const std::string& path) override { return path.size() % 3 != 0; }
    std::unique_ptr<MemoryImage> LoadImage(const std::string& path) override
    {
        if (path.find("none") != std::string::npos)
            return nullptr;
        // Sizes from the name without its mask suffix, so that a picture's
        // masks fit it; patterns from the whole name.
        std::string base = path;
        for (const char* suffix : {"mask2", "mask"}) {
            const std::string tail(suffix);
            if (base.size() > tail.size() && base.compare(base.size() - tail.size(), tail.size(), tail) == 0) {
                base.resize(base.size() - tail.size());
                break;
            }
        }
        const int width = 8 + static_cast<int>(base.size() % 5);
        const int height = 12 + static_cast<int>(base.size() % 7) * 4;
        auto image = std::make_unique<MemoryImage>();
        image->CreateBlank(width, height);
        std::uint32_t* bits = image->GetBits();
        for (int i = 0; i < width * height; ++i)
            bits[i] = (i * 7 + static_cast<int>(path.size())) % 5 == 0 ? 0 : 0xFF808080u;
        return image;
    }
    std::unique_ptr<MemoryImage> CreateImage(int width, int height) override
    {
        auto image = std::make_unique<MemoryImage>();
        image->CreateBlank(width, height);
        return image;
    }
    std::string GetProgramFolder() const override { return "/nonexistent-kova-fuzz"; }
    CharacterCatalogue* GetCharacters() override { return characters; }
    TrophyMgr* GetTrophyMgr() override { return trophies; }

    CharacterMgr* characters = nullptr;
    TrophyMgr* trophies = nullptr;
};

// A private folder, made once per process and removed at exit.
inline const std::string& FuzzFolder()
{
    static const std::string& folder = *new std::string([] {
        std::string path = "/tmp/kova-fuzz-catalogue-" + std::to_string(getpid());
        mkdir(path.c_str(), 0700);
        std::atexit([] {
            std::remove((FuzzFolder() + "input.cfg").c_str());
            std::remove((FuzzFolder() + "characters.cfg").c_str());
            rmdir(FuzzFolder().c_str());
        });
        return path + "/";
    }());
    return folder;
}

// Writes the bytes to a file of the private folder; its path, or empty on failure.
inline std::string WriteFile(const std::string& name, const void* data, std::size_t size)
{
    const std::string path = FuzzFolder() + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return std::string();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    return path;
}

inline std::string WriteInput(const std::uint8_t* data, std::size_t size)
{
    return WriteFile("input.cfg", data, size);
}

// The host with three characters for the challenges to name, and the
// challenges that stage files' pages go to.
struct FuzzCatalogues {
    FuzzCatalogues()
    {
        host.characters = &characters;
        host.trophies = &trophies;
        static const std::string text = "Character \"Ada\" {\n}\nCharacter \"Bo\" {\n}\nCharacter \"Rand\" {\n}\n";
        characters.ReadFile(WriteFile("characters.cfg", text.data(), text.size()));
    }

    CatalogueFuzzHost host;
    CharacterMgr characters{&host};
    TrophyMgr trophies{&host};
};

} // namespace Kova::Fuzz
