#include "framework/fonts/ImageFont.h"

#include "framework/core/Conversions.h"
#include "framework/core/TextUtils.h"
#include "framework/fonts/FontHost.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>

namespace Kova {

namespace {

// Rescaled and repacked glyph images larger than this are not made: the
// layer then draws nothing rather than allocating without bound.
constexpr long long MaxGlyphImageSide = 16384;
constexpr long long MaxGlyphImagePixels = 1LL << 24;

bool FitsGlyphImage(long long width, long long height)
{
    return width >= 0 && height >= 0 && width <= MaxGlyphImageSide && height <= MaxGlyphImageSide &&
           width * height <= MaxGlyphImagePixels;
}

// The font's rounding: half a pixel and a little more, away from zero.
int Rnd(double v)
{
    return TruncSaturate<int>(v >= 0 ? v + 0.501 : v - 0.501);
}

int Trunc(double v)
{
    return TruncSaturate<int>(v);
}

long long Floor(double v)
{
    return TruncSaturate<long long>(std::floor(v));
}

long long Ceil(double v)
{
    return TruncSaturate<long long>(std::ceil(v));
}

int ClampInt(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// The one drawing queue: glyph records chained per order bucket.
struct GlyphRecord {
    Image* image = nullptr;
    int x = 0;
    int y = 0;
    Rect source;
    LayerDrawMode drawMode = LayerDrawMode::OfContext;
    Color color;
    int next = -1;
};

struct GlyphQueue {
    static constexpr int BucketCount = 256;

    std::array<GlyphRecord, ImageFont::MaxQueuedGlyphs> records;
    std::array<int, BucketCount> first{};
    std::array<int, BucketCount> last{};
    int count = 0;

    void Clear()
    {
        first.fill(-1);
        last.fill(-1);
        count = 0;
    }

    bool Full() const { return count == ImageFont::MaxQueuedGlyphs; }

    void Add(int bucket, const GlyphRecord& record)
    {
        const int index = count++;
        records[static_cast<std::size_t>(index)] = record;
        records[static_cast<std::size_t>(index)].next = -1;
        const auto b = static_cast<std::size_t>(bucket);
        if (last[b] < 0)
            first[b] = index;
        else
            records[static_cast<std::size_t>(last[b])].next = index;
        last[b] = index;
    }
};

GlyphQueue& Queue()
{
    static GlyphQueue queue;
    return queue;
}

// Lays every glyph of the layer into one strip of the same height, each at
// its offset below the strip's top, so that rescaled cells line up. False when
// the strip would be too large; the layer then stays as it is.
bool RepackLayer(FontLayer& layer, long long minY, long long maxY)
{
    long long totalWidth = 0;
    for (const auto& [c, info] : layer.characters)
        totalWidth += std::max(0, info.imageRect.width);
    const long long stripHeight = maxY - minY;
    if (!FitsGlyphImage(totalWidth, stripHeight))
        return false;

    auto packed = std::make_unique<MemoryImage>();
    packed->CreateBlank(static_cast<int>(totalWidth), static_cast<int>(stripHeight));
    std::uint32_t* to = totalWidth > 0 && stripHeight > 0 ? packed->GetBits() : nullptr;
    MemoryImage* source = layer.image.GetImage();
    const std::uint32_t* from = source ? source->GetBits() : nullptr;

    layer.sourceCharacters = layer.characters;
    long long x = 0;
    for (auto& [c, info] : layer.characters) {
        const int w = std::max(0, info.imageRect.width);
        if (to && from) {
            // Straight copies: the strip starts transparent and nothing is blended.
            const Rect glyph = Rect(info.imageRect.x, info.imageRect.y, w, info.imageRect.height)
                                   .Intersection(Rect(0, 0, source->GetWidth(), source->GetHeight()));
            for (int row = 0; row < glyph.height; ++row) {
                const long long destY = static_cast<long long>(info.offsetY) - minY + (glyph.y - info.imageRect.y) + row;
                if (destY < 0 || destY >= stripHeight)
                    continue;
                const long long destX = x + (glyph.x - info.imageRect.x);
                std::memcpy(to + destY * totalWidth + destX,
                            from + static_cast<std::size_t>(glyph.y + row) * static_cast<std::size_t>(source->GetWidth()) +
                                static_cast<std::size_t>(glyph.x),
                            static_cast<std::size_t>(glyph.width) * sizeof(std::uint32_t));
            }
        }
        info.imageRect = Rect(static_cast<int>(x), 0, w, static_cast<int>(stripHeight));
        info.offsetY = static_cast<int>(minY);
        x += w;
    }
    if (to)
        packed->RecordBitsChange();
    layer.image.AssignImage(packed.release());
    layer.image.ownsUnshared = true;
    layer.repacked = true;
    ++layer.owner->generation;
    return true;
}

// The active layer's glyphs at `ratio` times the layer's size, each in its
// own cell of a new image the active layer owns.
void RescaleLayer(FontLayer& layer, ActiveFontLayer& active, double ratio, bool forceWhite)
{
    long long minY = 0, maxY = 0;
    bool uniform = true;
    for (const auto& [c, info] : layer.characters) {
        const long long top = info.offsetY;
        const long long bottom = top + info.imageRect.height;
        minY = std::min(minY, top);
        maxY = std::max(maxY, bottom);
        if (top != minY || bottom != maxY)
            uniform = false;
    }
    if (!uniform)
        RepackLayer(layer, minY, maxY);

    struct Cell {
        char c;
        Rect dest;
        Rect source;
    };
    std::vector<Cell> cells;
    long long x = 0, tallest = 0;
    for (const auto& [c, info] : layer.characters) {
        const double left = info.offsetX, top = info.offsetY;
        const long long x0 = Floor(left * ratio);
        const long long x1 = Ceil((left + info.imageRect.width) * ratio);
        const long long y0 = Floor(top * ratio);
        const long long y1 = Ceil((top + info.imageRect.height) * ratio);
        const long long w = std::max(0LL, x1 - x0), h = std::max(0LL, y1 - y0);
        const Rect dest(ClampInt(x), 0, ClampInt(w), ClampInt(h));
        active.glyphRects[c] = dest;
        cells.push_back({c, dest, info.imageRect});
        x += w;
        tallest = std::max(tallest, h);
    }

    MemoryImage* source = layer.image.GetImage();
    if (!FitsGlyphImage(x, tallest)) {
        active.image = nullptr;
        return;
    }
    active.ownedImage = std::make_unique<MemoryImage>();
    active.image = active.ownedImage.get();
    active.ownedImage->CreateBlank(static_cast<int>(x), static_cast<int>(tallest));
    if (source == nullptr || x == 0 || tallest == 0)
        return;

    Graphics g(active.ownedImage.get());
    for (const Cell& cell : cells)
        if (cell.dest.width > 0 && cell.dest.height > 0)
            g.DrawImageStretchedSrc(source, cell.dest, cell.source);
    if (forceWhite) {
        std::uint32_t* pixels = active.ownedImage->GetBits();
        const std::size_t count = active.ownedImage->GetPixelCount();
        for (std::size_t i = 0; pixels && i < count; ++i)
            pixels[i] |= 0x00FFFFFFu;
        active.ownedImage->RecordBitsChange();
    }
    active.ownedImage->Palletize();
}

} // namespace

// ---- ActiveFontLayer ----------------------------------------------------------

ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : baseLayer(other.baseLayer), image(other.image), glyphRects(other.glyphRects)
{
    if (other.ownedImage) {
        ownedImage = std::make_unique<MemoryImage>(*other.ownedImage);
        image = ownedImage.get();
    }
}

ActiveFontLayer::~ActiveFontLayer() = default;

// ---- ImageFont ------------------------------------------------------------------

CriticalSection& ImageFont::FontLock()
{
    static CriticalSection lock;
    return lock;
}

ImageFont::ImageFont(FontHost* host, const std::string& path) : fontData(new FontData)
{
    fontData->AddRef();
    std::lock_guard lock(fontData->mutex);
    fontData->Load(path, host);
    pointSize = fontData->defaultPointSize;
    BuildLocked();
    activeLayersValid = true;
}

ImageFont::ImageFont() : fontData(new FontData)
{
    fontData->AddRef();
}

ImageFont::ImageFont(const ImageFont& other) : Font(), fontData(other.fontData)
{
    fontData->AddRef();
    std::lock_guard lock(fontData->mutex);
    ascent = other.ascent;
    ascentPadding = other.ascentPadding;
    height = other.height;
    lineSpacingOffset = other.lineSpacingOffset;
    pointSize = other.pointSize;
    tags = other.tags;
    useAllLayers = other.useAllLayers;
    forceWhite = other.forceWhite;
    scale = other.scale;
    activeLayersValid = other.activeLayersValid;
    builtGeneration = other.builtGeneration;
    if (activeLayersValid) {
        activeLayers.reserve(other.activeLayers.size());
        for (const ActiveFontLayer& active : other.activeLayers)
            activeLayers.emplace_back(active);
    }
}

ImageFont::~ImageFont()
{
    {
        std::lock_guard lock(fontData->mutex);
        activeLayers.clear();
    }
    fontData->Release();
}

std::unique_ptr<ImageFont> ImageFont::ImageFontFromStrip(MemoryImage* strip, const std::string& widthsPath)
{
    auto font = std::make_unique<ImageFont>();
    std::lock_guard lock(font->fontData->mutex);
    font->fontData->LoadFromStrip(strip, widthsPath);
    font->pointSize = font->fontData->defaultPointSize;
    font->BuildLocked();
    font->activeLayersValid = true;
    return font;
}

int ImageFont::GetAscent() const
{
    std::lock_guard lock(fontData->mutex);
    return ascent;
}

int ImageFont::GetAscentPadding() const
{
    std::lock_guard lock(fontData->mutex);
    return ascentPadding;
}

int ImageFont::GetDescent() const
{
    std::lock_guard lock(fontData->mutex);
    return height - ascent;
}

int ImageFont::GetHeight() const
{
    std::lock_guard lock(fontData->mutex);
    return height;
}

int ImageFont::GetLineSpacingOffset() const
{
    std::lock_guard lock(fontData->mutex);
    return lineSpacingOffset;
}

int ImageFont::GetLineSpacing() const
{
    std::lock_guard lock(fontData->mutex);
    return height + lineSpacingOffset;
}

char ImageFont::MapChar(char c) const
{
    return fontData->MapChar(c);
}

void ImageFont::SetForceWhite(bool on)
{
    std::lock_guard lock(fontData->mutex);
    forceWhite = on;
    activeLayersValid = false;
}

void ImageFont::SetUseAllLayers(bool on)
{
    std::lock_guard lock(fontData->mutex);
    useAllLayers = on;
    activeLayersValid = false;
}

void ImageFont::BuildActiveLayers()
{
    std::lock_guard lock(fontData->mutex);
    BuildLocked();
}

void ImageFont::BuildLocked()
{
    if (!fontData->loaded)
        return;
    activeLayers.clear();
    ascent = 0;
    ascentPadding = 0;
    height = 0;
    lineSpacingOffset = 0;

    const auto hasTag = [this](const std::string& tag) { return std::find(tags.begin(), tags.end(), tag) != tags.end(); };
    bool first = true;
    for (FontLayer& layer : fontData->layers) {
        const bool inRange =
            pointSize >= layer.minPointSize && (pointSize <= layer.maxPointSize || layer.maxPointSize == -1);
        const bool qualifies =
            useAllLayers || (std::all_of(layer.requiredTags.begin(), layer.requiredTags.end(), hasTag) &&
                             std::none_of(tags.begin(), tags.end(), [&layer](const std::string& tag) {
                                 return std::find(layer.excludedTags.begin(), layer.excludedTags.end(), tag) !=
                                        layer.excludedTags.end();
                             }));
        if (!inRange || !qualifies)
            continue;

        ActiveFontLayer& active = activeLayers.emplace_back();
        active.baseLayer = &layer;
        const int p = layer.pointSize;
        double ratio = 1.0;
        if (scale == 1.0 && (p == 0 || p == pointSize)) {
            active.image = layer.image.GetImage();
            for (const auto& [c, info] : layer.characters)
                active.glyphRects[c] = info.imageRect;
        } else {
            ratio = p != 0 ? scale * pointSize / p : scale;
            RescaleLayer(layer, active, ratio, forceWhite);
        }

        const int layerHeight = layer.height != 0 ? layer.height : layer.defaultHeight;
        ascent = std::max(ascent, Rnd(layer.ascent * ratio));
        height = std::max(height, Rnd(layerHeight * ratio));
        const int padding = Rnd(layer.ascentPadding * ratio);
        const int lineOffset = Rnd(layer.lineSpacingOffset * ratio);
        ascentPadding = first ? padding : std::min(ascentPadding, padding);
        lineSpacingOffset = first ? lineOffset : std::max(lineSpacingOffset, lineOffset);
        first = false;
    }
    builtGeneration = fontData->generation;
}

void ImageFont::EnsureActiveLayers()
{
    std::lock_guard lock(fontData->mutex);
    EnsureLocked();
}

void ImageFont::EnsureLocked()
{
    // Another font sharing the description may have repacked a layer since.
    if (!activeLayersValid || builtGeneration != fontData->generation)
        BuildLocked();
    activeLayersValid = true;
}

int ImageFont::CharWidthKernLocked(char c, char previous)
{
    EnsureLocked();
    c = MapChar(c);
    if (previous != 0)
        previous = MapChar(previous);

    bool any = false;
    long long widest = 0;
    for (ActiveFontLayer& active : activeLayers) {
        FontLayer& layer = *active.baseLayer;
        const int p = layer.pointSize;
        const FontCharInfo& info = layer.GetCharInfo(c);
        const int w = p == 0 ? Rnd(info.width * scale)
                             : Rnd(static_cast<double>(info.width) * pointSize * scale / p);
        long long k = 0;
        if (previous != 0) {
            k = layer.spacing;
            const auto before = layer.characters.find(previous);
            if (before != layer.characters.end()) {
                const auto kern = before->second.kerning.find(c);
                if (kern != before->second.kerning.end())
                    k = p == 0 ? Trunc(kern->second * scale + layer.spacing)
                               : Trunc(static_cast<double>(kern->second) * pointSize * scale / p + layer.spacing);
            }
        }
        const long long total = w + k;
        if (!any || total > widest)
            widest = total;
        any = true;
    }
    return any && widest > 0 ? ClampInt(widest) : 0;
}

int ImageFont::CharWidthKern(char c, char previous)
{
    std::lock_guard lock(fontData->mutex);
    return CharWidthKernLocked(c, previous);
}

int ImageFont::CharWidth(char c)
{
    return CharWidthKern(c, 0);
}

int ImageFont::StringWidth(const std::string& text)
{
    std::lock_guard lock(fontData->mutex);
    long long width = 0;
    char previous = 0;
    for (const char c : text) {
        width += CharWidthKernLocked(c, previous);
        previous = c;
    }
    return ClampInt(width);
}

void ImageFont::DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                           const Rect& clipRect)
{
    DrawStringEx(g, x, y, text, color, clipRect, nullptr, nullptr);
}

void ImageFont::DrawStringEx(Graphics* g, int x, int y, const std::string& text, const Color& color,
                             const Rect&, std::vector<Rect>* rects, int* width)
{
    CriticalSectionLock fontLock(FontLock());
    GlyphQueue& queue = Queue();
    queue.Clear();
    if (rects)
        rects->clear();
    std::lock_guard lock(fontData->mutex);
    if (!fontData->loaded || g == nullptr) {
        if (width)
            *width = 0;
        return;
    }
    EnsureLocked();
    const bool savedColorize = g->GetColorizeImages();
    g->SetColorizeImages(true);

    long long pen = x;
    bool full = false;
    for (std::size_t i = 0; i < text.size() && !full; ++i) {
        const char c = MapChar(text[i]);
        const char next = i + 1 < text.size() ? MapChar(text[i + 1]) : 0;
        long long nextPen = pen;
        for (ActiveFontLayer& active : activeLayers) {
            const FontLayer& layer = *active.baseLayer;
            const int p = layer.pointSize;
            const FontCharInfo& info = active.baseLayer->GetCharInfo(c);
            const double ratio = p != 0 ? scale * (static_cast<double>(pointSize) / p) : scale;
            const auto kernEntry = next != 0 ? info.kerning.find(next) : info.kerning.end();
            const bool hasKern = kernEntry != info.kerning.end();
            long long gx, gy, advance, kern = 0;
            if (ratio == 1.0) {
                gx = static_cast<long long>(layer.offsetX) + info.offsetX + pen;
                gy = static_cast<long long>(y) - layer.ascent + layer.offsetY + info.offsetY;
                advance = info.width;
                if (next != 0)
                    kern = static_cast<long long>(layer.spacing) + (hasKern ? kernEntry->second : 0);
            } else {
                gx = Floor((static_cast<double>(layer.offsetX) + info.offsetX) * ratio) + pen;
                gy = y - Floor((static_cast<double>(layer.ascent) - layer.offsetY - info.offsetY) * ratio);
                advance = Trunc(info.width * ratio);
                if (next != 0)
                    kern = static_cast<long long>(layer.spacing) + (hasKern ? Trunc(kernEntry->second * ratio) : 0);
            }

            // A description may give any int for either factor: widen before multiplying.
            const auto channel = [](int given, int multiply, int add) {
                const long long value = static_cast<long long>(given) * multiply / 255 + add;
                return static_cast<int>(std::clamp<long long>(value, 0, 255));
            };
            const Color tinted(channel(color.red, layer.colorMult.red, layer.colorAdd.red),
                               channel(color.green, layer.colorMult.green, layer.colorAdd.green),
                               channel(color.blue, layer.colorMult.blue, layer.colorAdd.blue),
                               channel(color.alpha, layer.colorMult.alpha, layer.colorAdd.alpha));
            const long long order = static_cast<long long>(layer.baseOrder) + info.order;
            const int bucket = static_cast<int>(std::clamp<long long>(order + 128, 0, GlyphQueue::BucketCount - 1));

            if (queue.Full()) {
                full = true;
                break;
            }
            const auto rect = active.glyphRects.find(c);
            GlyphRecord record;
            record.image = active.image;
            record.x = ClampInt(gx);
            record.y = ClampInt(gy);
            record.source = rect != active.glyphRects.end() ? rect->second : Rect();
            record.drawMode = layer.drawMode;
            record.color = tinted;
            queue.Add(bucket, record);
            if (rects)
                rects->emplace_back(record.x, record.y, record.source.width, record.source.height);
            nextPen = std::max(nextPen, pen + advance + kern);
        }
        if (!full)
            pen = nextPen;
    }
    if (width)
        *width = ClampInt(pen - x);

    const Color savedColor = g->GetColor();
    for (int bucket = 0; bucket < GlyphQueue::BucketCount; ++bucket) {
        for (int at = queue.first[static_cast<std::size_t>(bucket)]; at >= 0;
             at = queue.records[static_cast<std::size_t>(at)].next) {
            const GlyphRecord& record = queue.records[static_cast<std::size_t>(at)];
            const DrawMode savedMode = g->GetDrawMode();
            if (record.drawMode != LayerDrawMode::OfContext)
                g->SetDrawMode(record.drawMode == LayerDrawMode::Additive ? DrawMode::Additive : DrawMode::Normal);
            g->SetColor(record.color);
            if (record.image)
                g->DrawImageSrc(record.image, record.x, record.y, record.source);
            g->SetDrawMode(savedMode);
        }
    }
    g->SetColor(savedColor);
    g->SetColorizeImages(savedColorize);
}

std::unique_ptr<Font> ImageFont::Duplicate() const
{
    return std::make_unique<ImageFont>(*this);
}

void ImageFont::SetPointSize(int size)
{
    std::lock_guard lock(fontData->mutex);
    pointSize = size;
    activeLayersValid = false;
}

int ImageFont::GetPointSize() const
{
    std::lock_guard lock(fontData->mutex);
    return pointSize;
}

void ImageFont::SetScale(double factor)
{
    std::lock_guard lock(fontData->mutex);
    scale = factor;
    activeLayersValid = false;
}

int ImageFont::GetDefaultPointSize() const
{
    std::lock_guard lock(fontData->mutex);
    return fontData->defaultPointSize;
}

bool ImageFont::AddTag(const std::string& tag)
{
    std::lock_guard lock(fontData->mutex);
    if (HasTag(tag))
        return false;
    tags.push_back(StringToUpper(tag));
    activeLayersValid = false;
    return true;
}

bool ImageFont::RemoveTag(const std::string& tag)
{
    std::lock_guard lock(fontData->mutex);
    const auto it = std::find(tags.begin(), tags.end(), StringToUpper(tag));
    if (it == tags.end())
        return false;
    tags.erase(it);
    activeLayersValid = false;
    return true;
}

bool ImageFont::HasTag(const std::string& tag) const
{
    std::lock_guard lock(fontData->mutex);
    return std::find(tags.begin(), tags.end(), StringToUpper(tag)) != tags.end();
}

std::string ImageFont::GetDefine(const std::string& name)
{
    std::lock_guard lock(fontData->mutex);
    const DataElement* define = fontData->FindDefine(name);
    return define ? DescParser::DataElementToString(*define) : std::string();
}

} // namespace Kova
