// The image font's data-cache record: the parsed description and the font's
// own settings, little-endian, strings with a 32-bit length.
// todo: the first game's "ImageFont2:" record with the 256-entry character map and character tables.

#include "framework/core/DataCacheAccess.h"
#include "framework/fonts/FontHost.h"
#include "framework/fonts/ImageFont.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace Kova {

namespace {

const std::string TypePrefix = "ImageFontAscii:";

class RecordWriter {
public:
    void Int(std::int32_t value)
    {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void Byte(std::uint8_t value) { bytes.push_back(value); }
    void Char(char value) { Byte(static_cast<std::uint8_t>(value)); }
    void String(const std::string& text)
    {
        Int(static_cast<std::int32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    void Strings(const std::vector<std::string>& texts)
    {
        Int(static_cast<std::int32_t>(texts.size()));
        for (const std::string& text : texts)
            String(text);
    }
    void Double(double value)
    {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void Color(const Kova::Color& c)
    {
        Int(c.red);
        Int(c.green);
        Int(c.blue);
        Int(c.alpha);
    }

    std::vector<std::uint8_t> bytes;
};

// Every read stays inside the record; one past its end marks it short.
class RecordReader {
public:
    RecordReader(const std::uint8_t* data, std::size_t size) : mAt(data), mLeft(data ? size : 0) {}

    bool ok = true;

    std::int32_t Int()
    {
        if (!Take(4))
            return 0;
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= std::uint32_t{mAt[i - 4]} << (8 * i);
        return static_cast<std::int32_t>(bits);
    }
    std::uint8_t Byte() { return Take(1) ? mAt[-1] : 0; }
    char Char() { return static_cast<char>(Byte()); }
    // A count of items of at least `itemSize` bytes each that the rest of the record can hold.
    std::size_t Count(std::size_t itemSize)
    {
        const std::int32_t count = Int();
        if (count < 0 || static_cast<std::size_t>(count) > mLeft / itemSize) {
            ok = false;
            return 0;
        }
        return static_cast<std::size_t>(count);
    }
    std::string String()
    {
        const std::size_t length = Count(1);
        if (!Take(length))
            return {};
        return std::string(reinterpret_cast<const char*>(mAt - length), length);
    }
    std::vector<std::string> Strings()
    {
        std::vector<std::string> texts(Count(4));
        for (std::string& text : texts)
            text = String();
        return texts;
    }
    double Double()
    {
        if (!Take(8))
            return 0;
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= std::uint64_t{mAt[i - 8]} << (8 * i);
        return std::bit_cast<double>(bits);
    }
    // Every byte of the record belongs to a field.
    bool AtEnd() const { return ok && mLeft == 0; }
    Kova::Color Color()
    {
        Kova::Color c;
        c.red = Int();
        c.green = Int();
        c.blue = Int();
        c.alpha = Int();
        return c;
    }

private:
    bool Take(std::size_t count)
    {
        if (!ok || count > mLeft) {
            ok = false;
            return false;
        }
        mAt += count;
        mLeft -= count;
        return true;
    }

    const std::uint8_t* mAt;
    std::size_t mLeft;
};

void WriteLayer(RecordWriter& out, const FontLayer& layer)
{
    out.String(layer.name);
    out.Strings(layer.requiredTags);
    out.Strings(layer.excludedTags);
    const CharMap<FontCharInfo>& characters = layer.SourceCharacters();
    out.Int(static_cast<std::int32_t>(characters.size()));
    for (const auto& [c, info] : characters) {
        out.Char(c);
        for (const int v : {info.imageRect.x, info.imageRect.y, info.imageRect.width, info.imageRect.height,
                            info.offsetX, info.offsetY})
            out.Int(v);
        out.Int(static_cast<std::int32_t>(info.kerning.size()));
        for (const auto& [next, offset] : info.kerning) {
            out.Char(next);
            out.Int(offset);
        }
        out.Int(info.width);
        out.Int(info.order);
    }
    out.Color(layer.colorMult);
    out.Color(layer.colorAdd);
    out.String(layer.imagePath);
    out.Int(static_cast<std::int32_t>(layer.drawMode));
    out.Int(layer.offsetX);
    out.Int(layer.offsetY);
    for (const int v : {layer.spacing, layer.minPointSize, layer.maxPointSize, layer.pointSize, layer.ascent,
                        layer.ascentPadding, layer.height, layer.defaultHeight, layer.lineSpacingOffset,
                        layer.baseOrder})
        out.Int(v);
}

bool ReadLayer(RecordReader& in, FontLayer& layer)
{
    layer.name = in.String();
    layer.requiredTags = in.Strings();
    layer.excludedTags = in.Strings();
    // A character takes at least 37 bytes: itself, six integers, the kerning count, width and order.
    const std::size_t count = in.Count(37);
    for (std::size_t i = 0; i < count && in.ok; ++i) {
        FontCharInfo& info = layer.GetCharInfo(in.Char());
        const int x = in.Int(), y = in.Int(), w = in.Int(), h = in.Int();
        // A glyph of negative size is damage, not a font.
        if (w < 0 || h < 0)
            return false;
        info.imageRect = Rect(x, y, w, h);
        info.offsetX = in.Int();
        info.offsetY = in.Int();
        const std::size_t kernings = in.Count(5);
        for (std::size_t k = 0; k < kernings && in.ok; ++k) {
            const char next = in.Char();
            info.kerning[next] = in.Int();
        }
        info.width = in.Int();
        info.order = in.Int();
    }
    layer.colorMult = in.Color();
    layer.colorAdd = in.Color();
    layer.imagePath = in.String();
    const std::int32_t drawMode = in.Int();
    if (drawMode < -1 || drawMode > 1)
        return false;
    layer.drawMode = static_cast<LayerDrawMode>(drawMode);
    layer.offsetX = in.Int();
    layer.offsetY = in.Int();
    for (int* v : {&layer.spacing, &layer.minPointSize, &layer.maxPointSize, &layer.pointSize, &layer.ascent,
                   &layer.ascentPadding, &layer.height, &layer.defaultHeight, &layer.lineSpacingOffset,
                   &layer.baseOrder})
        *v = in.Int();
    return in.ok;
}

} // namespace

void ImageFont::WriteToCache(const std::string& name, const std::string& typeSuffix)
{
    DataCacheAccess* cache = GetDataCacheAccess();
    if (cache == nullptr || !cache->IsDataCacheAvailable())
        return;

    RecordWriter out;
    {
        std::lock_guard lock(fontData->mutex);
        for (const int v : {ascent, ascentPadding, height, lineSpacingOffset})
            out.Int(v);
        out.Byte(fontData->loaded ? 1 : 0);
        out.Int(fontData->defaultPointSize);
        out.Int(static_cast<std::int32_t>(fontData->charMap.size()));
        for (const auto& [from, to] : fontData->charMap) {
            out.Char(from);
            out.Char(to);
        }
        out.Int(static_cast<std::int32_t>(fontData->layers.size()));
        for (const FontLayer& layer : fontData->layers)
            WriteLayer(out, layer);
        out.String(fontData->sourcePath);
        out.String(fontData->errorPrefix);
        out.Int(pointSize);
        out.Strings(tags);
        out.Double(scale);
        out.Byte(forceWhite ? 1 : 0);
        out.Byte(useAllLayers ? 1 : 0);
    }
    if (out.bytes.size() > UINT32_MAX)
        return;

    const std::string type = TypePrefix + typeSuffix;
    std::uint8_t* block = cache->AllocCachedDataBlock(name, type, static_cast<std::uint32_t>(out.bytes.size()));
    if (block == nullptr)
        return;
    std::memcpy(block, out.bytes.data(), out.bytes.size());
    cache->StoreCachedDataBlock(block);
    cache->FreeCachedDataBlock(block);
    cache->SetCachedDataDependency(name, name, type);
}

std::unique_ptr<ImageFont> ImageFont::ReadFromCache(const std::string& name, const std::string& typeSuffix)
{
    DataCacheAccess* cache = GetDataCacheAccess();
    if (cache == nullptr)
        return nullptr;
    std::uint32_t size = 0;
    const std::uint8_t* data = nullptr;
    if (!cache->GetCachedData(size, name, TypePrefix + typeSuffix, data))
        return nullptr;

    auto font = std::make_unique<ImageFont>();
    FontData& description = *font->fontData;
    FontHost* host = GetFontHost();
    description.host = host;
    RecordReader in(data, size);
    {
        std::lock_guard lock(description.mutex);
        font->ascent = in.Int();
        font->ascentPadding = in.Int();
        font->height = in.Int();
        font->lineSpacingOffset = in.Int();
        description.loaded = in.Byte() != 0;
        description.defaultPointSize = in.Int();
        const std::size_t mapped = in.Count(2);
        for (std::size_t i = 0; i < mapped && in.ok; ++i) {
            const char from = in.Char();
            description.charMap[from] = in.Char();
        }
        // A layer takes at least 104 bytes: its counts, colours and integers.
        const std::size_t layerCount = in.Count(104);
        for (std::size_t i = 0; i < layerCount && in.ok; ++i) {
            FontLayer& layer = description.layers.emplace_back(&description);
            if (!ReadLayer(in, layer)) {
                in.ok = false;
                break;
            }
            description.layerMap.emplace(layer.name, &layer);
            if (host != nullptr && !layer.imagePath.empty())
                layer.SetImage(host->GetSharedImage(layer.imagePath, "", nullptr, SharedImageForm::Pixels));
        }
        description.sourcePath = in.String();
        description.errorPrefix = in.String();
        font->pointSize = in.Int();
        font->tags = in.Strings();
        font->scale = in.Double();
        font->forceWhite = in.Byte() != 0;
        font->useAllLayers = in.Byte() != 0;
        font->activeLayersValid = false;
    }
    const bool whole = in.AtEnd();
    cache->ReleaseCachedData(data);
    if (!whole)
        return nullptr;
    return font;
}

} // namespace Kova
