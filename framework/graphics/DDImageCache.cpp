// The cache record of a DDImage: the picture, its flags and its cell grid,
// kept by the data-cache process between runs.

#include "framework/graphics/DDImage.h"

#include "framework/core/DataCacheAccess.h"

#include <cstring>
#include <limits>

namespace Kova {

namespace {

constexpr std::uint32_t CachedPaletteFlag = 0x1;
constexpr std::uint32_t CachedAnimationFlag = 0x2;
// Records of larger pictures are not trusted.
constexpr long long MaxCachedSide = 65536;
constexpr long long MaxCachedPixels = 1LL << 26;

// The record's size for a picture of w x h, 0 when the size is not acceptable.
std::uint64_t CachedRecordSize(long long w, long long h, bool palettized)
{
    if (w < 0 || h < 0 || w > MaxCachedSide || h > MaxCachedSide || w * h > MaxCachedPixels)
        return 0;
    const std::uint64_t pixels = static_cast<std::uint64_t>(w * h);
    return 12 + (palettized ? 1024 + pixels : 4 * pixels) + 15;
}

struct RecordWriter {
    std::uint8_t* at;

    void Word(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            *at++ = static_cast<std::uint8_t>(value >> (8 * i));
    }
    void Byte(bool value) { *at++ = value ? 1 : 0; }
};

// Reads within the record only; any read past its end marks it short.
struct RecordReader {
    const std::uint8_t* at;
    const std::uint8_t* end;
    bool ok = true;

    std::uint32_t Word()
    {
        if (end - at < 4) {
            ok = false;
            return 0;
        }
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= std::uint32_t{*at++} << (8 * i);
        return value;
    }
    bool Byte()
    {
        if (at == end) {
            ok = false;
            return false;
        }
        return *at++ != 0;
    }
    void Bytes(std::uint8_t* out, std::size_t count)
    {
        if (static_cast<std::size_t>(end - at) < count) {
            ok = false;
            return;
        }
        std::memcpy(out, at, count);
        at += count;
    }
};

std::string CacheDependency(const std::string& path)
{
    if (path.find('.') != std::string::npos)
        return path;
    const std::size_t backslash = path.rfind('\\'), slash = path.rfind('/');
    std::size_t separator = std::string::npos;
    if (backslash != std::string::npos && (slash == std::string::npos || backslash > slash))
        separator = backslash;
    else
        separator = slash;
    const std::string folder = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    const std::string file = separator == std::string::npos ? path : path.substr(separator + 1);
    return path + ".*\n" + path + "_.*\n" + folder + "_" + file + ".*";
}

} // namespace

void DDImage::WriteToCache(const std::string& path, const std::string& user)
{
    DataCacheAccess* cache = GetDataCacheAccess();
    if (!cache || !cache->IsDataCacheAvailable())
        return;
    const std::string type = "DDImage:" + user;
    const bool palettized = palette && colorIndices;
    const std::uint64_t size = CachedRecordSize(width, height, palettized);
    // The pixels are had before the block, so that a picture that cannot be read stores nothing.
    const std::uint32_t* pixels = palettized ? nullptr : GetBits();
    if (size == 0 || size > std::numeric_limits<std::uint32_t>::max() || (!palettized && !pixels))
        return;
    std::uint8_t* data = cache->AllocCachedDataBlock(path, type, static_cast<std::uint32_t>(size));
    if (!data)
        return;

    RecordWriter out{data};
    const std::size_t count = GetPixelCount();
    out.Word(static_cast<std::uint32_t>(width));
    out.Word(static_cast<std::uint32_t>(height));
    out.Word((palettized ? CachedPaletteFlag : 0) | (animInfo ? CachedAnimationFlag : 0) | (textureFlags << 16));
    if (palettized) {
        for (int i = 0; i < 256; ++i)
            out.Word(palette[i]);
        std::memcpy(out.at, colorIndices.get(), count);
        out.at += count;
    } else {
        for (std::size_t i = 0; i < count; ++i)
            out.Word(pixels[i]);
    }
    out.Word(static_cast<std::uint32_t>(celColumns));
    out.Word(static_cast<std::uint32_t>(celRows));
    for (const bool flag : {forcedTransFlags, hasTrans, hasAlpha, isVolatile, wantDiscardBits, wantPalettize})
        out.Byte(flag);
    out.Byte(bitsChanged);

    cache->StoreCachedDataBlock(data);
    cache->FreeCachedDataBlock(data);
    cache->SetCachedDataDependency(CacheDependency(path), path, type);
}

std::unique_ptr<DDImage> DDImage::ReadFromCache(const std::string& path, const std::string& user)
{
    DataCacheAccess* cache = GetDataCacheAccess();
    if (!cache)
        return nullptr;
    std::uint32_t size = 0;
    const std::uint8_t* data = nullptr;
    if (!cache->GetCachedData(size, path, "DDImage:" + user, data))
        return nullptr;

    RecordReader in{data, data ? data + size : data};
    const auto w = static_cast<std::int32_t>(in.Word());
    const auto h = static_cast<std::int32_t>(in.Word());
    const std::uint32_t flags = in.Word();
    const bool palettized = (flags & CachedPaletteFlag) != 0;
    const std::uint64_t expected = CachedRecordSize(w, h, palettized);
    std::unique_ptr<DDImage> image;
    if (in.ok && expected != 0 && size >= expected) {
        image = std::make_unique<DDImage>();
        image->width = w;
        image->height = h;
        image->textureFlags = flags >> 16;
        const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        if (palettized) {
            image->palette = std::make_unique<std::uint32_t[]>(256);
            for (int i = 0; i < 256; ++i)
                image->palette[i] = in.Word();
            image->colorIndices = std::make_unique_for_overwrite<std::uint8_t[]>(count);
            in.Bytes(image->colorIndices.get(), count);
        } else {
            image->bits = std::make_unique_for_overwrite<std::uint32_t[]>(count + 1);
            for (std::size_t i = 0; i < count; ++i)
                image->bits[i] = in.Word();
            image->bits[count] = GuardWord;
        }
        const auto columns = static_cast<std::int32_t>(in.Word());
        const auto rows = static_cast<std::int32_t>(in.Word());
        image->forcedTransFlags = in.Byte();
        image->hasTrans = in.Byte();
        image->hasAlpha = in.Byte();
        image->isVolatile = in.Byte();
        image->wantDiscardBits = in.Byte();
        image->wantPalettize = in.Byte();
        image->bitsChanged = in.Byte();
        if (columns < 1 || rows < 1 || columns > MaxCachedSide || rows > MaxCachedSide)
            in.ok = false;
        image->celColumns = columns;
        image->celRows = rows;
        if (!in.ok)
            image.reset();
    }
    cache->ReleaseCachedData(data);
    return image;
}

} // namespace Kova
