#include "tools/catgen/CatalogueContent.h"

#include "framework/resources/ImageLib.h"
#include "platform/FileSystem.h"
#include "tools/catgen/CatalogueTables.h"
#include "tools/catgen/CatalogueText.h"
#include "tools/catgen/EditorConfigText.h"
#include "tools/catgen/LevelContent.h"
#include "tools/catgen/DecalArt.h"
#include "tools/catgen/Portraits.h"
#include "tools/catgen/ThumbnailArt.h"
#include "tools/pakwriter/PakWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace Kova::CatGen {

namespace {

bool ReadBytes(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

std::vector<std::uint8_t> TextBytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (!Platform::WriteFileAtomically(path, bytes.data(), bytes.size())) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool WritePicture(const std::string& path, Picture picture, std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    ImageLib::Image image;
    image.width = picture.width;
    image.height = picture.height;
    image.bits = picture.pixels.data();
    const bool written = ImageLib::WritePngImage(path, &image);
    image.bits = nullptr;
    if (!written)
        error = "cannot write " + path;
    return written;
}

} // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> BuildCatalogueFiles()
{
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    files.emplace_back("characters/characters.cfg", TextBytes(CharacterFileText(CharacterCatalogue())));
    files.emplace_back("levels/stages.cfg", TextBytes(StageFileText(AdventureStages())));
    files.emplace_back("levels/trophy.cfg", TextBytes(StageFileText(Challenges())));
    files.emplace_back("LevelEditor/LevelEditor.cfg", TextBytes(LevelEditorConfigText()));
    files.emplace_back("levels/_base.dat", LevelBytes(BuildBaseLevel()));
    for (const std::string& name : StageLevelNames(AdventureStages()))
        files.emplace_back("levels/" + name + ".dat", LevelBytes(BuildLevel(name)));
    for (const std::string& name : ChallengeOnlyLevelNames())
        files.emplace_back("levels/" + name + ".dat", LevelBytes(BuildLevel(name)));

    // The pack: its stage file and its levels, with no file times, so that
    // the archive's bytes are the same on every run.
    PakWriter pack;
    pack.AddFile(std::string(PackName) + ".cfg", TextBytes(StageFileText(PackStages())));
    for (const std::string& name : StageLevelNames(PackStages()))
        pack.AddFile("levels/" + name + ".dat", LevelBytes(BuildLevel(name)));
    files.emplace_back("levelpacks/" + std::string(PackName) + ".pak", pack.Build());
    return files;
}

bool WriteCatalogueContent(const std::string& dataFolder, std::string& error)
{
    for (auto& [path, picture] : CharacterPictures()) {
        if (!WritePicture(dataFolder + "/" + path, std::move(picture), error))
            return false;
    }
    for (auto& [path, picture] : DecalPictures()) {
        if (!WritePicture(dataFolder + "/" + path, std::move(picture), error))
            return false;
    }
    for (auto& [path, picture] : ThumbnailPictures()) {
        if (!WritePicture(dataFolder + "/" + path, std::move(picture), error))
            return false;
    }
    for (auto& [path, picture] : LevelPictures()) {
        if (!WritePicture(dataFolder + "/" + path, std::move(picture), error))
            return false;
    }
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    try {
        files = BuildCatalogueFiles();
    } catch (const std::invalid_argument& e) {
        error = e.what();
        return false;
    }
    for (const auto& [path, bytes] : files) {
        if (!WriteBytes(dataFolder + "/" + path, bytes, error))
            return false;
    }
    return true;
}

std::vector<std::string> CheckCatalogueContent(const std::string& dataFolder)
{
    std::vector<std::string> differences;
    std::vector<std::pair<std::string, Picture>> pictures = CharacterPictures();
    for (auto& decal : DecalPictures())
        pictures.push_back(std::move(decal));
    for (auto& thumbnail : ThumbnailPictures())
        pictures.push_back(std::move(thumbnail));
    for (auto& level : LevelPictures())
        pictures.push_back(std::move(level));
    for (const auto& [path, picture] : pictures) {
        const std::unique_ptr<ImageLib::Image> file = ImageLib::ReadPngImage(dataFolder + "/" + path);
        if (!file) {
            differences.push_back(path + ": missing");
            continue;
        }
        const bool same = file->width == picture.width && file->height == picture.height &&
                          std::equal(picture.pixels.begin(), picture.pixels.end(), file->bits);
        if (!same)
            differences.push_back(path + ": differs");
    }
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    try {
        files = BuildCatalogueFiles();
    } catch (const std::invalid_argument& e) {
        differences.push_back(e.what());
        return differences;
    }
    for (const auto& [path, bytes] : files) {
        std::vector<std::uint8_t> written;
        if (!ReadBytes(dataFolder + "/" + path, written))
            differences.push_back(path + ": missing");
        else if (written != bytes)
            differences.push_back(path + ": differs");
    }
    return differences;
}

} // namespace Kova::CatGen
