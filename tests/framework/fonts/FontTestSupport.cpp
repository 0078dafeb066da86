#include "tests/framework/fonts/FontTestSupport.h"

#include "framework/core/PathUtils.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace Kova::Test {

// ---- FakeFontHost ---------------------------------------------------------------

FakeFontHost::FakeFontHost() = default;

FakeFontHost::~FakeFontHost() = default;

MemoryImage* FakeFontHost::AddImage(const std::string& fileName, std::unique_ptr<MemoryImage> image)
{
    Entry& entry = mEntries[fileName];
    entry.image = std::move(image);
    entry.shared = std::make_unique<SharedImage>();
    entry.shared->image = entry.image.get();
    entry.fetched = false;
    return entry.image.get();
}

SharedImageHandle FakeFontHost::GetSharedImage(const std::string& path, const std::string&, bool* loadedNow,
                                               SharedImageForm)
{
    requests.push_back({path, dataCacheSwitch});
    SharedImageHandle handle;
    const auto it = mEntries.find(ExtractFileName(path));
    if (loadedNow)
        *loadedNow = false;
    if (it == mEntries.end())
        return handle;
    handle.AssignShared(it->second.shared.get());
    if (loadedNow)
        *loadedNow = !it->second.fetched;
    it->second.fetched = true;
    return handle;
}

// ---- MessageBoxCapture ------------------------------------------------------------

MessageBoxCapture::MessageBoxCapture()
{
    Platform::SetMessageBoxResponder([this](const Platform::MessageBoxRequest& request) {
        boxes.push_back({request.text, request.caption, request.type, request.owner != nullptr});
        return IDOK;
    });
}

MessageBoxCapture::~MessageBoxCapture()
{
    Platform::SetMessageBoxResponder({});
}

std::vector<std::string> MessageBoxCapture::Messages() const
{
    std::vector<std::string> messages;
    for (const Box& box : boxes) {
        std::string text = box.text;
        const std::size_t prefixEnd = text.find("\r\n");
        if (prefixEnd != std::string::npos)
            text.erase(0, prefixEnd + 2);
        const std::size_t line = text.find(" on Line ");
        if (line != std::string::npos)
            text.erase(line);
        messages.push_back(text);
    }
    return messages;
}

// ---- FakeDataCache ---------------------------------------------------------------

std::uint8_t* FakeDataCache::AllocCachedDataBlock(const std::string& name, const std::string& type, std::uint32_t size)
{
    auto block = std::make_unique<Block>();
    block->name = name;
    block->type = type;
    block->bytes.assign(size, 0xCD);
    std::uint8_t* data = block->bytes.data();
    mBlocks.push_back(std::move(block));
    return data;
}

bool FakeDataCache::StoreCachedDataBlock(std::uint8_t* data)
{
    for (const auto& block : mBlocks)
        if (block->bytes.data() == data) {
            entries[{block->name, block->type}] = block->bytes;
            return true;
        }
    return false;
}

void FakeDataCache::FreeCachedDataBlock(std::uint8_t* data)
{
    std::erase_if(mBlocks, [data](const auto& block) { return block->bytes.data() == data; });
}

void FakeDataCache::SetCachedDataDependency(const std::string& dependency, const std::string& name,
                                            const std::string& type)
{
    dependencies.push_back(dependency + "|" + name + "|" + type);
}

bool FakeDataCache::GetCachedData(std::uint32_t& size, const std::string& name, const std::string& type,
                                  const std::uint8_t*& data)
{
    const auto it = entries.find({name, type});
    if (!available || it == entries.end())
        return false;
    // A copy of exactly the entry's size, so that reading past it shows under the sanitizers.
    mLent = it->second;
    size = static_cast<std::uint32_t>(mLent.size());
    data = mLent.empty() ? nullptr : mLent.data();
    return true;
}

void FakeDataCache::ReleaseCachedData(const std::uint8_t*)
{
    ++released;
}

// ---- Pictures and files -------------------------------------------------------------

std::unique_ptr<MemoryImage> DrawPicture(int width, int height, const std::function<std::uint32_t(int x, int y)>& pixel)
{
    auto image = std::make_unique<MemoryImage>();
    image->CreateBlank(width, height);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[y * width + x] = pixel(x, y);
    image->RecordBitsChange();
    return image;
}

std::unique_ptr<MemoryImage> SolidPicture(int width, int height, std::uint32_t pixel)
{
    return DrawPicture(width, height, [pixel](int, int) { return pixel; });
}

std::string WriteTextFile(const TempFolder& folder, const std::string& name, const std::string& text)
{
    const std::string path = folder.File(name);
    std::ofstream out(path, std::ios::binary);
    out << text;
    return path;
}

std::uint32_t PixelAt(MemoryImage& image, int x, int y)
{
    return image.GetBits()[y * image.GetWidth() + x];
}

bool NearRgb(std::uint32_t pixel, std::uint32_t rgb, int tolerance)
{
    for (const int shift : {16, 8, 0}) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF), b = static_cast<int>((rgb >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

Rect ChangedArea(MemoryImage& image, std::uint32_t background)
{
    int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (PixelAt(image, x, y) != background) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return Rect();
    return Rect(left, top, right - left + 1, bottom - top + 1);
}

} // namespace Kova::Test
