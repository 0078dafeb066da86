#pragma once

#include "framework/core/DataCacheAccess.h"
#include "framework/fonts/FontHost.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/SharedImage.h"
#include "tests/support/TempFolder.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kova::Test {

// An application stand-in for fonts: images the test drew, found by file name.
class FakeFontHost : public FontHost {
public:
    struct Request {
        std::string path;
        bool cacheSwitch = false; // the data-cache switch while the image was fetched
    };

    bool dataCacheSwitch = true;
    int scenesEnded = 0;
    std::vector<Request> requests;

    FakeFontHost();
    ~FakeFontHost() override;

    // Offers the image under its file name (the folder of a request is ignored).
    MemoryImage* AddImage(const std::string& fileName, std::unique_ptr<MemoryImage> image);

    SharedImageHandle GetSharedImage(const std::string& path, const std::string& variant, bool* loadedNow,
                                     SharedImageForm form) override;
    bool GetDataCacheSwitch() override { return dataCacheSwitch; }
    void SetDataCacheSwitch(bool on) override { dataCacheSwitch = on; }
    HWND GetMainWindow() override { return nullptr; }
    void EndScreenScene(Image*) override { ++scenesEnded; }

private:
    struct Entry {
        std::unique_ptr<MemoryImage> image;
        std::unique_ptr<SharedImage> shared;
        bool fetched = false;
    };
    std::map<std::string, Entry> mEntries;
};

// Installs a font host as the process-wide one for the scope.
class ScopedFontHost {
public:
    explicit ScopedFontHost(FontHost* host) : mPrevious(GetFontHost()) { SetFontHost(host); }
    ~ScopedFontHost() { SetFontHost(mPrevious); }
    ScopedFontHost(const ScopedFontHost&) = delete;
    ScopedFontHost& operator=(const ScopedFontHost&) = delete;

private:
    FontHost* mPrevious;
};

// Answers every message box while it lives and keeps what they said.
class MessageBoxCapture {
public:
    struct Box {
        std::string text;
        std::string caption;
        unsigned type = 0;
        bool hasOwner = false;
    };

    MessageBoxCapture();
    ~MessageBoxCapture();
    MessageBoxCapture(const MessageBoxCapture&) = delete;
    MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;

    std::vector<Box> boxes;
    // The font error of each box: its text without the file prefix and the
    // " on Line ..." part.
    std::vector<std::string> Messages() const;
};

// An in-memory data cache, available unless told otherwise.
class FakeDataCache : public DataCacheAccess {
public:
    bool available = true;
    std::map<std::pair<std::string, std::string>, std::vector<std::uint8_t>> entries;
    std::vector<std::string> dependencies; // "dependency|name|type"
    int released = 0;

    bool IsDataCacheAvailable() override { return available; }
    std::uint8_t* AllocCachedDataBlock(const std::string& name, const std::string& type, std::uint32_t size) override;
    bool StoreCachedDataBlock(std::uint8_t* data) override;
    void FreeCachedDataBlock(std::uint8_t* data) override;
    void SetCachedDataDependency(const std::string& dependency, const std::string& name,
                                 const std::string& type) override;
    bool GetCachedData(std::uint32_t& size, const std::string& name, const std::string& type,
                       const std::uint8_t*& data) override;
    void ReleaseCachedData(const std::uint8_t* data) override;

private:
    struct Block {
        std::string name;
        std::string type;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::unique_ptr<Block>> mBlocks;
    std::vector<std::uint8_t> mLent; // the bytes GetCachedData handed out
};

class ScopedDataCache {
public:
    explicit ScopedDataCache(DataCacheAccess* cache) : mPrevious(GetDataCacheAccess()) { SetDataCacheAccess(cache); }
    ~ScopedDataCache() { SetDataCacheAccess(mPrevious); }
    ScopedDataCache(const ScopedDataCache&) = delete;
    ScopedDataCache& operator=(const ScopedDataCache&) = delete;

private:
    DataCacheAccess* mPrevious;
};

// A picture of the given size whose pixels the function gives (0xAARRGGBB).
std::unique_ptr<MemoryImage> DrawPicture(int width, int height, const std::function<std::uint32_t(int x, int y)>& pixel);
// A picture of one colour.
std::unique_ptr<MemoryImage> SolidPicture(int width, int height, std::uint32_t pixel);

// Writes the text to a file of the folder and answers its path.
std::string WriteTextFile(const TempFolder& folder, const std::string& name, const std::string& text);

// The pixel at (x, y).
std::uint32_t PixelAt(MemoryImage& image, int x, int y);
// Red, green and blue each within `tolerance` of 0xRRGGBB (alpha not compared).
bool NearRgb(std::uint32_t pixel, std::uint32_t rgb, int tolerance = 3);
// The smallest rectangle holding every pixel that differs from `background`; empty when none does.
Rect ChangedArea(MemoryImage& image, std::uint32_t background);

} // namespace Kova::Test
