#pragma once
// The resource manager's tests: an application stand-in with a real
// shared-image set over image files, a sound manager that loads names it was
// told about, and the files of a test data folder.

#include "framework/graphics/DDImage.h"
#include "framework/resman/ResourceHost.h"
#include "framework/sound/SoundManager.h"
#include "tests/support/TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Kova::Test {

class FakeSounds final : public SoundManager {
public:
    std::set<std::string> files; // the names LoadSoundIntoSlot finds
    int capacity = 256;
    std::map<unsigned int, std::string> loaded;
    std::map<unsigned int, double> baseVolumes;
    std::map<unsigned int, int> basePans;

    bool Initialized() const override { return true; }
    int LoadSound(const std::string&) override { return -1; }
    bool LoadSoundIntoSlot(unsigned int id, const std::string& fileName) override;
    void ReleaseSound(unsigned int id) override { loaded.erase(id); }
    void SetVolume(double) override {}
    bool SetBaseVolume(unsigned int id, double factor) override;
    bool SetBasePan(unsigned int id, int pan) override;
    SoundInstance* GetSoundInstance(unsigned int) override { return nullptr; }
    void ReleaseSounds() override { loaded.clear(); }
    void ReleaseChannels() override {}
    double GetMixerVolume() const override { return 1.0; }
    void SetMixerVolume(double) override {}
    void Flush() override {}
    void SetCooperativeWindow(HWND, bool) override {}
    void StopAllSounds() override {}
    int GetFreeSoundId() const override;
    int GetNumSounds() const override { return static_cast<int>(loaded.size()); }
};

// Reads image files as the application does and keeps them in a shared set
// keyed by the upper-cased path and variant.
class FakeResourceHost final : public ResourceHost {
public:
    FakeResourceHost();
    ~FakeResourceHost() override;

    bool dataCacheSwitch = true;
    bool accelerated = false;
    bool withSounds = true;
    FakeSounds sounds;
    int filesRead = 0;
    std::vector<bool> switchWhileShared; // the data-cache switch at each GetSharedImage

    std::unique_ptr<DDImage> GetImage(const std::string& path, bool commitBits) override;
    SharedImageHandle GetSharedImage(const std::string& path, const std::string& variant, bool* loadedNow,
                                     SharedImageForm form) override;
    SharedImageHandle SetSharedImage(const std::string& path, const std::string& variant,
                                     std::unique_ptr<MemoryImage> image, bool* isNew) override;
    bool GetDataCacheSwitch() override { return dataCacheSwitch; }
    void SetDataCacheSwitch(bool on) override { dataCacheSwitch = on; }
    HWND GetMainWindow() override { return nullptr; }
    void EndScreenScene(Image*) override {}
    bool Is3DAccelerated() const override { return accelerated; }
    SoundManager* GetSoundManager() override { return withSounds ? &sounds : nullptr; }
    // Deletes the shared images no handle refers to any more, as an update of the application does.
    void CleanSharedImages();

private:
    std::map<std::pair<std::string, std::string>, std::unique_ptr<SharedImage>> mShared;
};

// Runs in a folder for the lifetime of the object.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder);
    ~InFolder();
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path mPrevious;
};

// A PNG file whose pixels (0xAARRGGBB) the function gives; its folders are made.
void WritePng(const std::string& path, int width, int height, const std::function<std::uint32_t(int, int)>& pixel);
void WriteText(const std::string& path, const std::string& text);

} // namespace Kova::Test
