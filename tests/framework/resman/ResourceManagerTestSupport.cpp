#include "tests/framework/resman/ResourceManagerTestSupport.h"

#include "framework/core/TextUtils.h"
#include "framework/resman/PictureImage.h"
#include "framework/resources/ImageLib.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Kova::Test {

bool FakeSounds::LoadSoundIntoSlot(unsigned int id, const std::string& fileName)
{
    if (files.count(fileName) == 0)
        return false;
    loaded[id] = fileName;
    return true;
}

bool FakeSounds::SetBaseVolume(unsigned int id, double factor)
{
    baseVolumes[id] = factor;
    return true;
}

bool FakeSounds::SetBasePan(unsigned int id, int pan)
{
    basePans[id] = pan;
    return true;
}

int FakeSounds::GetFreeSoundId() const
{
    for (int id = 0; id < capacity; ++id)
        if (loaded.count(static_cast<unsigned int>(id)) == 0)
            return id;
    return -1;
}

FakeResourceHost::FakeResourceHost() = default;

FakeResourceHost::~FakeResourceHost()
{
    for (auto& [key, entry] : mShared)
        delete entry->image;
}

void FakeResourceHost::CleanSharedImages()
{
    std::erase_if(mShared, [](auto& entry) {
        if (entry.second->refCount != 0)
            return false;
        delete entry.second->image;
        return true;
    });
}

std::unique_ptr<DDImage> FakeResourceHost::GetImage(const std::string& path, bool commitBits)
{
    ++filesRead;
    return MakePictureImage(ImageLib::LoadImage(path, true), path, commitBits);
}

SharedImageHandle FakeResourceHost::GetSharedImage(const std::string& path, const std::string& variant,
                                                   bool* loadedNow, SharedImageForm form)
{
    switchWhileShared.push_back(dataCacheSwitch);
    auto [it, inserted] = mShared.try_emplace(std::make_pair(StringToUpper(path), StringToUpper(variant)));
    if (inserted) {
        it->second = std::make_unique<SharedImage>();
        ++filesRead;
        it->second->image = MakePictureImage(ImageLib::LoadImage(path, true, PictureFormFor(form)), path, false).release();
    }
    if (loadedNow != nullptr)
        *loadedNow = inserted;
    SharedImageHandle handle;
    handle.AssignShared(it->second.get());
    return handle;
}

SharedImageHandle FakeResourceHost::SetSharedImage(const std::string& path, const std::string& variant,
                                                   std::unique_ptr<MemoryImage> image, bool* isNew)
{
    auto [it, inserted] = mShared.try_emplace(std::make_pair(StringToUpper(path), StringToUpper(variant)));
    if (inserted) {
        it->second = std::make_unique<SharedImage>();
        it->second->image = image.release();
    }
    if (isNew != nullptr)
        *isNew = inserted;
    SharedImageHandle handle;
    handle.AssignShared(it->second.get());
    return handle;
}

InFolder::InFolder(const std::filesystem::path& folder) : mPrevious(std::filesystem::current_path())
{
    std::filesystem::current_path(folder);
}

InFolder::~InFolder()
{
    std::filesystem::current_path(mPrevious);
}

void WritePng(const std::string& path, int width, int height, const std::function<std::uint32_t(int, int)>& pixel)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y * width + x)] = pixel(x, y);
    ImageLib::Image image;
    image.width = width;
    image.height = height;
    image.bits = pixels.data();
    const bool written = ImageLib::WritePngImage(path, &image);
    image.bits = nullptr;
    ASSERT_TRUE(written) << path;
}

void WriteText(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace Kova::Test
