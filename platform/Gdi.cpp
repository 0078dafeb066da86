#include "platform/Gdi.h"

#include "platform/FileSystem.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#if defined(__SANITIZE_ADDRESS__)
#define KOVA_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOVA_LEAK_CHECKS 1
#endif
#endif
#ifdef KOVA_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Larger em sizes would make glyph bitmaps of many megabytes each.
constexpr int MaxEmPixels = 2048;
constexpr int DefaultEmPixels = 16;
constexpr int ScreenDpi = 96;

// ---------------------------------------------------------------------------
// Objects and handles: a handle is the address of its object; the registry
// tells live handles from stale or foreign ones.

enum class Kind { Font, Bitmap, Brush, Context };

struct GdiObject {
    explicit GdiObject(Kind k) : kind(k) {}
    virtual ~GdiObject() = default;
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    const Kind kind;
    bool stock = false;
    std::atomic<int> selections{0}; // contexts that have it selected
};

std::mutex& RegistryMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

// The registries below are never destroyed: objects may be released while statics go away.
std::set<const GdiObject*>& Registry()
{
    static auto* registry = new std::set<const GdiObject*>;
    return *registry;
}

template <class T>
T* Register(std::unique_ptr<T> object)
{
    std::lock_guard lock(RegistryMutex());
    Registry().insert(object.get());
    return object.release();
}

template <class T>
T* Lookup(const void* handle, Kind kind)
{
    if (handle == nullptr)
        return nullptr;
    std::lock_guard lock(RegistryMutex());
    const auto* object = static_cast<const GdiObject*>(handle);
    if (Registry().count(object) == 0 || object->kind != kind)
        return nullptr;
    return static_cast<T*>(const_cast<GdiObject*>(object));
}

Kind KindOf(const void* handle, bool& found)
{
    std::lock_guard lock(RegistryMutex());
    const auto* object = static_cast<const GdiObject*>(handle);
    found = handle != nullptr && Registry().count(object) != 0;
    return found ? object->kind : Kind::Font;
}

void Unregister(GdiObject* object)
{
    {
        std::lock_guard lock(RegistryMutex());
        Registry().erase(object);
    }
    delete object;
}

// ---------------------------------------------------------------------------
// FreeType and fontconfig

struct FontLibrary {
    std::mutex mutex; // face creation and fontconfig queries
    FT_Library library = nullptr;
    bool fontconfigReady = false;
};

FontLibrary& Library()
{
    // Never destroyed: fonts may still be released while statics go away.
    static FontLibrary* library = [] {
        auto* created = new FontLibrary;
        if (FT_Init_FreeType(&created->library) != 0)
            created->library = nullptr;
        {
#ifdef KOVA_LEAK_CHECKS
            // Reading its configuration, fontconfig drops a few blocks it keeps for the process's life.
            __lsan::ScopedDisabler configurationBlocks;
#endif
            created->fontconfigReady = FcInit() == FcTrue;
        }
        return created;
    }();
    return *library;
}

struct ResolvedFace {
    std::string file;
    int index = 0;
    std::string family;
    bool embolden = false; // the match has no bold face of its own
    bool oblique = false;  // the match has no italic face of its own
};

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Library mutex held.
bool ResolveFace(const std::string& faceName, int weight, bool italic, ResolvedFace& out)
{
    FontLibrary& lib = Library();
    if (!lib.fontconfigReady)
        return false;
    using Key = std::tuple<std::string, int, bool>;
    static auto* resolved = new std::map<Key, ResolvedFace>;
    const Key key{LowerAscii(faceName), weight, italic};
    if (const auto it = resolved->find(key); it != resolved->end()) {
        out = it->second;
        return true;
    }

    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return false;
    const std::string family = faceName.empty() ? std::string("sans-serif") : Platform::NarrowToUtf8(faceName);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight <= 0 ? FW_NORMAL : std::min(weight, 1000)));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return false;

    FcChar8* file = nullptr;
    FcChar8* matchedFamily = nullptr;
    int index = 0;
    FcBool embolden = FcFalse;
    int matchedWeight = FC_WEIGHT_REGULAR;
    int matchedSlant = FC_SLANT_ROMAN;
    const bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (found) {
        out.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        out.index = index;
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch)
            out.family = Platform::Utf8ToNarrow(reinterpret_cast<const char*>(matchedFamily));
        FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
        FcPatternGetInteger(match, FC_SLANT, 0, &matchedSlant);
        if (FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) != FcResultMatch)
            embolden = FcFalse;
        out.embolden = embolden == FcTrue ||
                       (weight >= 600 && matchedWeight < FC_WEIGHT_DEMIBOLD);
        out.oblique = italic && matchedSlant == FC_SLANT_ROMAN;
    }
    FcPatternDestroy(match);
    if (found)
        resolved->emplace(key, out);
    return found;
}

LONG Scale(long long units, int emPixels, int unitsPerEm)
{
    if (unitsPerEm <= 0)
        return 0;
    const double value = static_cast<double>(units) * emPixels / unitsPerEm;
    return static_cast<LONG>(std::lround(value));
}

// One face at one em size, with the glyphs of the 256 Windows-1252 bytes
// rendered on first use.
class FaceInstance {
public:
    struct Glyph {
        bool ready = false;
        int advance = 0;
        int left = 0; // from the pen to the bitmap's first column
        int top = 0;  // from the baseline up to the bitmap's first row
        int width = 0;
        int rows = 0;
        std::vector<std::uint8_t> coverage; // width * rows
    };

    FaceInstance() = default;
    FaceInstance(const FaceInstance&) = delete;
    FaceInstance& operator=(const FaceInstance&) = delete;
    ~FaceInstance()
    {
        if (face) {
            std::lock_guard lock(Library().mutex);
            FT_Done_Face(face);
        }
    }

    std::mutex mutex; // the face and the glyph table
    FT_Face face = nullptr;
    std::string family;
    bool embolden = false;
    bool oblique = false;
    int emPixels = 0;
    LONG ascent = 0;
    LONG descent = 0;
    LONG externalLeading = 0;
    LONG averageWidth = 0;
    LONG maxWidth = 0;
    bool fixedPitch = false;
    int underlineOffset = 0;    // pixels below the baseline
    int underlineThickness = 1;

    // Instance mutex held.
    const Glyph& GetGlyph(unsigned char byte)
    {
        Glyph& glyph = mGlyphs[byte];
        if (glyph.ready)
            return glyph;
        glyph.ready = true;
        const FT_UInt index = FT_Get_Char_Index(face, Platform::Cp1252ToCodePoint(byte));
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
            return glyph;
        FT_GlyphSlot slot = face->glyph;
        if (embolden)
            FT_GlyphSlot_Embolden(slot);
        if (oblique)
            FT_GlyphSlot_Oblique(slot);
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            return glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            return glyph;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.rows = static_cast<int>(bitmap.rows);
        glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.rows));
        for (int y = 0; y < glyph.rows; ++y)
            std::memcpy(glyph.coverage.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(glyph.width),
                        bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch,
                        static_cast<std::size_t>(glyph.width));
        return glyph;
    }

private:
    std::array<Glyph, 256> mGlyphs;
};

// Library mutex held.
std::shared_ptr<FaceInstance> LoadInstance(const ResolvedFace& resolved, LONG height)
{
    FontLibrary& lib = Library();
    if (lib.library == nullptr)
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(lib.library, resolved.file.c_str(), resolved.index, &face) != 0)
        return nullptr;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);

    int unitsPerEm = face->units_per_EM;
    long long winAscent = face->ascender;
    long long winDescent = -static_cast<long long>(face->descender);
    long long lineGap = face->height - (face->ascender - face->descender);
    long long averageWidth = 0;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
        averageWidth = os2->xAvgCharWidth;
        // GDI's external leading: what the typographic line gap adds beyond the Windows extent.
        lineGap = face->height - (winAscent + winDescent);
    }
    if (unitsPerEm <= 0 || winAscent + winDescent <= 0) {
        FT_Done_Face(face);
        return nullptr;
    }

    // A negative height asks for the em size, a positive one for the whole cell.
    long long emPixels = DefaultEmPixels;
    if (height < 0)
        emPixels = -static_cast<long long>(height);
    else if (height > 0)
        emPixels = std::llround(static_cast<double>(height) * unitsPerEm / static_cast<double>(winAscent + winDescent));
    const int em = static_cast<int>(std::clamp<long long>(emPixels, 1, MaxEmPixels));
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }

    auto instance = std::make_shared<FaceInstance>();
    instance->face = face;
    instance->family = resolved.family;
    instance->embolden = resolved.embolden;
    instance->oblique = resolved.oblique;
    instance->emPixels = em;
    instance->ascent = Scale(winAscent, em, unitsPerEm);
    instance->descent = Scale(winDescent, em, unitsPerEm);
    instance->externalLeading = std::max<LONG>(0, Scale(lineGap, em, unitsPerEm));
    instance->averageWidth = averageWidth > 0 ? Scale(averageWidth, em, unitsPerEm) : em / 2;
    instance->maxWidth = Scale(face->bbox.xMax - face->bbox.xMin, em, unitsPerEm);
    instance->fixedPitch = FT_IS_FIXED_WIDTH(face);
    instance->underlineOffset = std::max<int>(1, -Scale(face->underline_position, em, unitsPerEm));
    instance->underlineThickness = std::max<int>(1, Scale(face->underline_thickness, em, unitsPerEm));
    return instance;
}

std::shared_ptr<FaceInstance> FindInstance(const LOGFONTA& description)
{
    FontLibrary& lib = Library();
    std::lock_guard lock(lib.mutex);
    const std::string faceName(description.lfFaceName,
                               strnlen(description.lfFaceName, static_cast<std::size_t>(LF_FACESIZE)));
    ResolvedFace resolved;
    if (!ResolveFace(faceName, description.lfWeight, description.lfItalic != 0, resolved))
        return nullptr;
    // Fonts of one face and size share their glyphs.
    using Key = std::tuple<std::string, int, LONG, bool, bool>;
    static auto* instances = new std::map<Key, std::shared_ptr<FaceInstance>>;
    const Key key{resolved.file, resolved.index, description.lfHeight, resolved.embolden, resolved.oblique};
    if (const auto it = instances->find(key); it != instances->end())
        return it->second;
    std::shared_ptr<FaceInstance> instance = LoadInstance(resolved, description.lfHeight);
    if (instance)
        instances->emplace(key, instance);
    return instance;
}

struct FontObject : GdiObject {
    FontObject() : GdiObject(Kind::Font) {}
    LOGFONTA description;
    std::shared_ptr<FaceInstance> instance; // null when no installed face could be had
};

// ---------------------------------------------------------------------------
// Pixels

enum class PixelFormat { Xrgb8888, Rgb565, Rgb555 };

// Rows from the top; the pitch may be negative (bottom-up DIBs).
struct PixelTarget {
    std::uint8_t* firstRow = nullptr;
    std::ptrdiff_t pitch = 0;
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Xrgb8888;

    bool Valid() const { return firstRow != nullptr && width > 0 && height > 0; }
};

struct Rgb {
    int r, g, b;
};

Rgb ReadPixel(const PixelTarget& t, int x, int y)
{
    const std::uint8_t* row = t.firstRow + static_cast<std::ptrdiff_t>(y) * t.pitch;
    switch (t.format) {
    case PixelFormat::Xrgb8888: {
        std::uint32_t p;
        std::memcpy(&p, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
    }
    case PixelFormat::Rgb565: {
        std::uint16_t p;
        std::memcpy(&p, row + static_cast<std::ptrdiff_t>(x) * 2, 2);
        const int r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
        return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
    }
    case PixelFormat::Rgb555: {
        std::uint16_t p;
        std::memcpy(&p, row + static_cast<std::ptrdiff_t>(x) * 2, 2);
        const int r = (p >> 10) & 0x1F, g = (p >> 5) & 0x1F, b = p & 0x1F;
        return {(r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2)};
    }
    }
    return {0, 0, 0};
}

// 32-bit pixels keep their top byte, as GDI leaves it.
void WritePixel(const PixelTarget& t, int x, int y, Rgb c)
{
    std::uint8_t* row = t.firstRow + static_cast<std::ptrdiff_t>(y) * t.pitch;
    switch (t.format) {
    case PixelFormat::Xrgb8888: {
        std::uint8_t* at = row + static_cast<std::ptrdiff_t>(x) * 4;
        std::uint32_t p;
        std::memcpy(&p, at, 4);
        p = (p & 0xFF000000u) | static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 |
            static_cast<std::uint32_t>(c.b);
        std::memcpy(at, &p, 4);
        return;
    }
    case PixelFormat::Rgb565: {
        const auto p = static_cast<std::uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3));
        std::memcpy(row + static_cast<std::ptrdiff_t>(x) * 2, &p, 2);
        return;
    }
    case PixelFormat::Rgb555: {
        const auto p = static_cast<std::uint16_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
        std::memcpy(row + static_cast<std::ptrdiff_t>(x) * 2, &p, 2);
        return;
    }
    }
}

Rgb FromColorRef(COLORREF c)
{
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

struct BitmapObject : GdiObject {
    BitmapObject() : GdiObject(Kind::Bitmap) {}
    std::unique_ptr<std::uint32_t[]> pixels;
    PixelTarget target; // invalid for the stock bitmap
};

struct BrushObject : GdiObject {
    BrushObject() : GdiObject(Kind::Brush) {}
    bool hollow = false;
    COLORREF color = 0;
};

enum class ContextKind { Window, Memory, Surface };

struct SavedContext {
    FontObject* font = nullptr;
    int backgroundMode = 0;
    COLORREF backgroundColor = 0;
    COLORREF textColor = 0;
    bool clipped = false;
    RECT clip;
};

struct ContextObject : GdiObject {
    ContextObject() : GdiObject(Kind::Context) {}
    std::vector<SavedContext> saved;
    ContextKind contextKind = ContextKind::Window;
    FontObject* font = nullptr;     // never null once made
    BitmapObject* bitmap = nullptr; // memory contexts
    PixelTarget surfaceTarget;      // surface contexts
    IDirectDrawSurface7* surface = nullptr;
    int backgroundMode = OPAQUE;
    COLORREF backgroundColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    bool clipped = false;
    RECT clip;

    const PixelTarget* Target() const
    {
        if (contextKind == ContextKind::Surface)
            return &surfaceTarget;
        if (contextKind == ContextKind::Memory && bitmap && bitmap->target.Valid())
            return &bitmap->target;
        return nullptr;
    }

    // The drawable area: the target cut to the clip rectangle.
    RECT DrawArea() const
    {
        const PixelTarget* t = Target();
        RECT area{0, 0, t ? t->width : 0, t ? t->height : 0};
        if (clipped) {
            area.left = std::max(area.left, clip.left);
            area.top = std::max(area.top, clip.top);
            area.right = std::min(area.right, clip.right);
            area.bottom = std::min(area.bottom, clip.bottom);
        }
        return area;
    }
};

GdiObject* StockObject(int index)
{
    static auto* mutex = new std::mutex;
    static auto* stock = new std::map<int, GdiObject*>;
    std::lock_guard lock(*mutex);
    if (const auto it = stock->find(index); it != stock->end())
        return it->second;
    GdiObject* made = nullptr;
    const auto brush = [](COLORREF color, bool hollow) {
        auto b = std::make_unique<BrushObject>();
        b->color = color;
        b->hollow = hollow;
        return b;
    };
    switch (index) {
    case WHITE_BRUSH: made = Register(brush(RGB(255, 255, 255), false)); break;
    case LTGRAY_BRUSH: made = Register(brush(RGB(192, 192, 192), false)); break;
    case GRAY_BRUSH: made = Register(brush(RGB(128, 128, 128), false)); break;
    case DKGRAY_BRUSH: made = Register(brush(RGB(64, 64, 64), false)); break;
    case BLACK_BRUSH: made = Register(brush(RGB(0, 0, 0), false)); break;
    case NULL_BRUSH: made = Register(brush(0, true)); break;
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT: {
        auto font = std::make_unique<FontObject>();
        font->description.lfHeight = index == SYSTEM_FONT ? -16 : -11;
        font->description.lfWeight = index == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
        font->instance = FindInstance(font->description);
        made = Register(std::move(font));
        break;
    }
    default: return nullptr;
    }
    made->stock = true;
    stock->emplace(index, made);
    return made;
}

// The 1 by 1 bitmap every memory context starts with; it has no pixels here.
BitmapObject* StockBitmap()
{
    static BitmapObject* bitmap = [] {
        auto made = std::make_unique<BitmapObject>();
        made->stock = true;
        return Register(std::move(made));
    }();
    return bitmap;
}

ContextObject* NewContext(ContextKind kind)
{
    auto context = std::make_unique<ContextObject>();
    context->contextKind = kind;
    context->font = static_cast<FontObject*>(StockObject(SYSTEM_FONT));
    ++context->font->selections;
    if (kind == ContextKind::Memory) {
        context->bitmap = StockBitmap();
        ++context->bitmap->selections;
    }
    return Register(std::move(context));
}

void DestroyContext(ContextObject* context)
{
    if (context->font)
        --context->font->selections;
    for (const SavedContext& state : context->saved)
        --state.font->selections;
    if (context->bitmap)
        --context->bitmap->selections;
    Unregister(context);
}

void FillArea(const PixelTarget& t, const RECT& area, Rgb color)
{
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            WritePixel(t, x, y, color);
}

RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

int TextWidth(FaceInstance& instance, const char* text, int count)
{
    long long width = 0;
    for (int i = 0; i < count; ++i)
        width += instance.GetGlyph(static_cast<unsigned char>(text[i])).advance;
    return static_cast<int>(std::clamp<long long>(width, 0, std::numeric_limits<int>::max()));
}

// Instance mutex held. Draws one line with its cell's top left corner at (x, y).
void DrawLine(ContextObject& context, FaceInstance& instance, int x, int y, const char* text, int count,
              const RECT& area)
{
    const PixelTarget& t = *context.Target();
    const LONG cellHeight = instance.ascent + instance.descent;
    const int width = TextWidth(instance, text, count);
    if (context.backgroundMode == OPAQUE) {
        const RECT box{x, y, static_cast<LONG>(std::min<long long>(static_cast<long long>(x) + width, area.right)),
                       static_cast<LONG>(std::min<long long>(static_cast<long long>(y) + cellHeight, area.bottom))};
        FillArea(t, Intersect(box, area), FromColorRef(context.backgroundColor));
    }

    const Rgb ink = FromColorRef(context.textColor);
    const long long baseline = static_cast<long long>(y) + instance.ascent;
    long long pen = x;
    for (int i = 0; i < count && pen < area.right; ++i) {
        const FaceInstance::Glyph& glyph = instance.GetGlyph(static_cast<unsigned char>(text[i]));
        const long long left = pen + glyph.left;
        const long long top = baseline - glyph.top;
        const long long x0 = std::max<long long>(left, area.left);
        const long long x1 = std::min<long long>(left + glyph.width, area.right);
        const long long y0 = std::max<long long>(top, area.top);
        const long long y1 = std::min<long long>(top + glyph.rows, area.bottom);
        for (long long py = y0; py < y1; ++py) {
            const std::uint8_t* coverage =
                glyph.coverage.data() + static_cast<std::size_t>(py - top) * static_cast<std::size_t>(glyph.width);
            for (long long px = x0; px < x1; ++px) {
                const int a = coverage[px - left];
                if (a == 0)
                    continue;
                const int dx = static_cast<int>(px), dy = static_cast<int>(py);
                if (a == 255) {
                    WritePixel(t, dx, dy, ink);
                    continue;
                }
                const Rgb d = ReadPixel(t, dx, dy);
                WritePixel(t, dx, dy,
                           {d.r + (ink.r - d.r) * a / 255, d.g + (ink.g - d.g) * a / 255, d.b + (ink.b - d.b) * a / 255});
            }
        }
        pen += glyph.advance;
    }

    if (context.font->description.lfUnderline) {
        const long long top = baseline + instance.underlineOffset;
        const RECT line{static_cast<LONG>(std::max<long long>(x, area.left)),
                        static_cast<LONG>(std::clamp<long long>(top, area.top, area.bottom)),
                        static_cast<LONG>(std::min<long long>(pen, area.right)),
                        static_cast<LONG>(std::clamp<long long>(top + instance.underlineThickness, area.top,
                                                                area.bottom))};
        FillArea(t, Intersect(line, area), ink);
    }
}

// The text split into lines at CR, LF and CR LF.
std::vector<std::pair<const char*, int>> SplitLines(const char* text, int count, bool singleLine)
{
    std::vector<std::pair<const char*, int>> lines;
    if (singleLine) {
        lines.emplace_back(text, count);
        return lines;
    }
    int start = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text + start, i - start);
        if (text[i] == '\r' && i + 1 < count && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    lines.emplace_back(text + start, count - start);
    return lines;
}

} // namespace

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long product = static_cast<long long>(a) * b;
    const long long magnitude = (std::llabs(product) + std::llabs(static_cast<long long>(c)) / 2) /
                                std::llabs(static_cast<long long>(c));
    const long long result = (product < 0) != (c < 0) ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(result);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* faceName)
{
    LOGFONTA description;
    description.lfHeight = height;
    description.lfWidth = width;
    description.lfEscapement = escapement;
    description.lfOrientation = orientation;
    description.lfWeight = weight;
    description.lfItalic = static_cast<BYTE>(italic != 0);
    description.lfUnderline = static_cast<BYTE>(underline != 0);
    description.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    description.lfCharSet = static_cast<BYTE>(charSet);
    description.lfOutPrecision = static_cast<BYTE>(outPrecision);
    description.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    description.lfQuality = static_cast<BYTE>(quality);
    description.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (faceName != nullptr)
        std::strncpy(description.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&description);
}

HFONT CreateFontIndirectA(const LOGFONTA* description)
{
    if (description == nullptr)
        return nullptr;
    auto font = std::make_unique<FontObject>();
    font->description = *description;
    font->description.lfFaceName[LF_FACESIZE - 1] = '\0';
    font->instance = FindInstance(font->description);
    if (!font->instance)
        return nullptr;
    return reinterpret_cast<HFONT>(static_cast<GdiObject*>(Register(std::move(font))));
}

int GetObjectA(HGDIOBJ object, int size, void* out)
{
    const auto* font = Lookup<FontObject>(object, Kind::Font);
    if (font == nullptr)
        return 0;
    if (out == nullptr)
        return static_cast<int>(sizeof(LOGFONTA));
    const int copied = std::clamp(size, 0, static_cast<int>(sizeof(LOGFONTA)));
    std::memcpy(out, &font->description, static_cast<std::size_t>(copied));
    return copied;
}

BOOL DeleteObject(HGDIOBJ object)
{
    bool found = false;
    const Kind kind = KindOf(object, found);
    if (!found || kind == Kind::Context)
        return FALSE;
    auto* gdiObject = static_cast<GdiObject*>(object);
    if (gdiObject->stock)
        return TRUE;
    if (gdiObject->selections > 0)
        return FALSE;
    Unregister(gdiObject);
    return TRUE;
}

HGDIOBJ GetStockObject(int index)
{
    return StockObject(index);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto brush = std::make_unique<BrushObject>();
    brush->color = color & 0xFFFFFF;
    return reinterpret_cast<HBRUSH>(static_cast<GdiObject*>(Register(std::move(brush))));
}

COLORREF GetSysColor(int index)
{
    switch (index) {
    case COLOR_WINDOW:
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(212, 208, 200);
    case COLOR_BTNSHADOW:
    case COLOR_GRAYTEXT: return RGB(128, 128, 128);
    case COLOR_3DDKSHADOW: return RGB(64, 64, 64);
    default: return RGB(0, 0, 0);
    }
}

HBRUSH GetSysColorBrush(int index)
{
    static auto* mutex = new std::mutex;
    static auto* brushes = new std::map<int, HBRUSH>;
    std::lock_guard lock(*mutex);
    HBRUSH& brush = (*brushes)[index];
    if (brush == nullptr) {
        auto made = std::make_unique<BrushObject>();
        made->color = GetSysColor(index);
        made->stock = true;
        brush = reinterpret_cast<HBRUSH>(static_cast<GdiObject*>(Register(std::move(made))));
    }
    return brush;
}

HDC GetDC(HWND)
{
    return reinterpret_cast<HDC>(static_cast<GdiObject*>(NewContext(ContextKind::Window)));
}

int ReleaseDC(HWND, HDC dc)
{
    auto* context = Lookup<ContextObject>(dc, Kind::Context);
    if (context == nullptr || context->contextKind != ContextKind::Window)
        return 0;
    DestroyContext(context);
    return 1;
}

HDC CreateCompatibleDC(HDC)
{
    return reinterpret_cast<HDC>(static_cast<GdiObject*>(NewContext(ContextKind::Memory)));
}

BOOL DeleteDC(HDC dc)
{
    // Window contexts go back with ReleaseDC, surface contexts with ReleaseSurfaceDC.
    auto* context = Lookup<ContextObject>(dc, Kind::Context);
    if (context == nullptr || context->contextKind != ContextKind::Memory)
        return FALSE;
    DestroyContext(context);
    return TRUE;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD)
{
    if (bits)
        *bits = nullptr;
    if (info == nullptr || usage != DIB_RGB_COLORS)
        return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const long long width = header.biWidth;
    const long long height = header.biHeight < 0 ? -static_cast<long long>(header.biHeight) : header.biHeight;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 || header.biBitCount != 32 ||
        header.biCompression != BI_RGB || width <= 0 || height <= 0 || width * height > (1LL << 28))
        return nullptr;

    auto bitmap = std::make_unique<BitmapObject>();
    const auto count = static_cast<std::size_t>(width * height);
    bitmap->pixels = std::make_unique<std::uint32_t[]>(count);
    PixelTarget& t = bitmap->target;
    t.width = static_cast<int>(width);
    t.height = static_cast<int>(height);
    t.format = PixelFormat::Xrgb8888;
    auto* base = reinterpret_cast<std::uint8_t*>(bitmap->pixels.get());
    const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(width) * 4;
    if (header.biHeight < 0) {
        t.firstRow = base;
        t.pitch = rowBytes;
    } else {
        t.firstRow = base + rowBytes * static_cast<std::ptrdiff_t>(height - 1);
        t.pitch = -rowBytes;
    }
    if (bits)
        *bits = bitmap->pixels.get();
    return reinterpret_cast<HBITMAP>(static_cast<GdiObject*>(Register(std::move(bitmap))));
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    auto* context = Lookup<ContextObject>(dc, Kind::Context);
    if (context == nullptr)
        return nullptr;
    if (auto* font = Lookup<FontObject>(object, Kind::Font)) {
        FontObject* previous = context->font;
        ++font->selections;
        --previous->selections;
        context->font = font;
        return previous;
    }
    if (auto* bitmap = Lookup<BitmapObject>(object, Kind::Bitmap)) {
        // A bitmap lives in one memory context at a time.
        if (context->contextKind != ContextKind::Memory || (bitmap->selections > 0 && !bitmap->stock))
            return nullptr;
        BitmapObject* previous = context->bitmap;
        ++bitmap->selections;
        --previous->selections;
        context->bitmap = bitmap;
        return previous;
    }
    return nullptr;
}

int GetDeviceCaps(HDC dc, int index)
{
    if (Lookup<ContextObject>(dc, Kind::Context) == nullptr)
        return 0;
    return index == LOGPIXELSX || index == LOGPIXELSY ? ScreenDpi : 0;
}

int SetBkMode(HDC dc, int mode)
{
    auto* context = Lookup<ContextObject>(dc, Kind::Context);
    if (context == nullptr || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(context->backgroundMode, mode);
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    auto* context = Lookup<ContextObject>(dc, Kind::Context);
    if (context == nullptr)
        return CLR_INVALID;
    return std::exchange(context->backgroundColor, color & 0xFFFFFF);
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    auto* context = Lookup<ContextObject>(dc, Kind::Context);
    if (context == nullptr)
        return CLR_INVALID;
    return std::exchange(context->textColor, color & 0xFFFFFF);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    auto* context = Lookup<ContextObject>(dc, Kind::Context);
    if (context == nullptr)
        return RGN_ERROR;
    const RECT wanted{left, top, right, bottom};
    context->clip = context->clipped ? Intersect(context->clip, wanted) : Intersect(wanted, wanted);
    context->clipped = true;
    return context->clip.left < context->clip.right && context->clip.top < context->clip.bottom ? SIMPLEREGION
                                                                                                  : NULLREGION;
}

int SaveDC(HDC dc)
{
    auto* context = Lookup<ContextObject>(dc, Kind::Context);
    if (context == nullptr)
        return 0;
    ++context->font->selections;
    context->saved.push_back(SavedContext{context->font, context->backgroundMode, context->backgroundColor,
                                          context->textColor, context->clipped, context->clip});
    return static_cast<int>(context->saved.size());
}

BOOL RestoreDC(HDC dc, int saved)
{
    auto* context = Lookup<ContextObject>(dc, Kind::Context);
    if (context == nullptr || context->saved.empty() || saved != -1)
        return FALSE;
    const SavedContext state = context->saved.back();
    context->saved.pop_back();
    --context->font->selections;
    context->font = state.font; // its save kept the selection count
    context->backgroundMode = state.backgroundMode;
    context->backgroundColor = state.backgroundColor;
    context->textColor = state.textColor;
    context->clipped = state.clipped;
    context->clip = state.clip;
    return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brushHandle)
{
    auto* context = Lookup<ContextObject>(dc, Kind::Context);
    const auto* brush = Lookup<BrushObject>(brushHandle, Kind::Brush);
    if (context == nullptr || rect == nullptr || brush == nullptr)
        return 0;
    const PixelTarget* t = context->Target();
    if (t == nullptr || brush->hollow)
        return 1;
    FillArea(*t, Intersect(*rect, context->DrawArea()), FromColorRef(brush->color));
    return 1;
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD operation)
{
    auto* to = Lookup<ContextObject>(destination, Kind::Context);
    auto* from = Lookup<ContextObject>(source, Kind::Context);
    if (to == nullptr || from == nullptr || operation != SRCCOPY)
        return FALSE;
    const PixelTarget* t = to->Target();
    const PixelTarget* f = from->Target();
    if (t == nullptr || f == nullptr)
        return FALSE;
    const RECT area = Intersect(RECT{x, y, x + width, y + height}, to->DrawArea());
    for (int dy = area.top; dy < area.bottom; ++dy) {
        const int sy = sourceY + dy - y;
        for (int dx = area.left; dx < area.right; ++dx) {
            const int sx = sourceX + dx - x;
            if (sx >= 0 && sy >= 0 && sx < f->width && sy < f->height)
                WritePixel(*t, dx, dy, ReadPixel(*f, sx, sy));
        }
    }
    return TRUE;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics)
{
    auto* context = Lookup<ContextObject>(dc, Kind::Context);
    if (context == nullptr || metrics == nullptr || !context->font->instance)
        return FALSE;
    const LOGFONTA& description = context->font->description;
    const FaceInstance& instance = *context->font->instance;
    TEXTMETRICA m;
    m.tmAscent = instance.ascent;
    m.tmDescent = instance.descent;
    m.tmHeight = instance.ascent + instance.descent;
    m.tmInternalLeading = m.tmHeight - instance.emPixels;
    m.tmExternalLeading = instance.externalLeading;
    m.tmAveCharWidth = instance.averageWidth;
    m.tmMaxCharWidth = instance.maxWidth;
    m.tmWeight = description.lfWeight == FW_DONTCARE ? FW_NORMAL : description.lfWeight;
    m.tmDigitizedAspectX = ScreenDpi;
    m.tmDigitizedAspectY = ScreenDpi;
    m.tmFirstChar = 0x20;
    m.tmLastChar = 0xFF;
    m.tmDefaultChar = 0x1F;
    m.tmBreakChar = 0x20;
    m.tmItalic = description.lfItalic;
    m.tmUnderlined = description.lfUnderline;
    m.tmStruckOut = description.lfStrikeOut;
    // Variable pitch (the "fixed pitch" bit set means the opposite), vector, TrueType.
    m.tmPitchAndFamily = static_cast<BYTE>((instance.fixedPitch ? 0 : 0x01) | 0x02 | 0x04);
    m.tmCharSet = description.lfCharSet;
    *metrics = m;
    return TRUE;
}

int GetTextFaceA(HDC dc, int count, char* name)
{
    auto* context = Lookup<ContextObject>(dc, Kind::Context);
    if (context == nullptr || !context->font->instance)
        return 0;
    const std::string& family = context->font->instance->family;
    if (name == nullptr)
        return static_cast<int>(family.size()) + 1;
    if (count <= 0)
        return 0;
    const int copied = std::min(count - 1, static_cast<int>(family.size()));
    std::memcpy(name, family.data(), static_cast<std::size_t>(copied));
    name[copied] = '\0';
    return copied + 1;
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int count)
{
    auto* context = Lookup<ContextObject>(dc, Kind::Context);
    if (context == nullptr || count < 0 || (text == nullptr && count > 0))
        return FALSE;
    if (!context->font->instance)
        return FALSE;
    if (context->Target() == nullptr || count == 0)
        return TRUE;
    FaceInstance& instance = *context->font->instance;
    std::lock_guard lock(instance.mutex);
    DrawLine(*context, instance, x, y, text, count, context->DrawArea());
    return TRUE;
}

int DrawTextExA(HDC dc, char* text, int count, RECT* rect, UINT format, void*)
{
    auto* context = Lookup<ContextObject>(dc, Kind::Context);
    if (context == nullptr || rect == nullptr || !context->font->instance)
        return 0;
    if (count < 0)
        count = text ? static_cast<int>(std::strlen(text)) : 0;
    if (text == nullptr)
        count = 0;
    FaceInstance& instance = *context->font->instance;
    const LONG lineHeight = instance.ascent + instance.descent;
    std::lock_guard lock(instance.mutex);
    const auto lines = count == 0 ? std::vector<std::pair<const char*, int>>{}
                                  : SplitLines(text, count, (format & DT_SINGLELINE) != 0);
    const long long totalHeight = static_cast<long long>(lines.size()) * lineHeight;
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const auto& [start, length] : lines)
            widest = std::max(widest, TextWidth(instance, start, length));
        rect->right = static_cast<LONG>(std::min<long long>(static_cast<long long>(rect->left) + widest,
                                                            std::numeric_limits<LONG>::max()));
        rect->bottom = static_cast<LONG>(std::min<long long>(rect->top + totalHeight, std::numeric_limits<LONG>::max()));
        return static_cast<int>(std::min<long long>(totalHeight, std::numeric_limits<int>::max()));
    }
    if (context->Target() != nullptr) {
        const RECT area = Intersect(context->DrawArea(), *rect);
        long long top = rect->top;
        for (const auto& [start, length] : lines) {
            if (top >= area.bottom)
                break;
            DrawLine(*context, instance, rect->left, static_cast<int>(top), start, length, area);
            top += lineHeight;
        }
    }
    return static_cast<int>(std::min<long long>(totalHeight, std::numeric_limits<int>::max()));
}

namespace Platform {

HRESULT GetSurfaceDC(IDirectDrawSurface7* surface, HDC* dc)
{
    if (surface == nullptr || dc == nullptr)
        return DDERR_INVALIDPARAMS;
    *dc = nullptr;
    DDSURFACEDESC2 desc;
    desc.dwSize = sizeof(DDSURFACEDESC2);
    const HRESULT locked = surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    if (FAILED(locked))
        return locked;

    PixelTarget target;
    target.firstRow = static_cast<std::uint8_t*>(desc.lpSurface);
    target.pitch = desc.lPitch;
    target.width = static_cast<int>(desc.dwWidth);
    target.height = static_cast<int>(desc.dwHeight);
    const DDPIXELFORMAT& format = desc.ddpfPixelFormat;
    bool supported = true;
    if (format.dwRGBBitCount == 32)
        target.format = PixelFormat::Xrgb8888;
    else if (format.dwRGBBitCount == 16 && format.dwGBitMask == 0x7E0)
        target.format = PixelFormat::Rgb565;
    else if (format.dwRGBBitCount == 16 && format.dwGBitMask == 0x3E0)
        target.format = PixelFormat::Rgb555;
    else
        supported = false;
    if (!supported || !target.Valid()) {
        surface->Unlock(nullptr);
        return DDERR_INVALIDPIXELFORMAT;
    }

    ContextObject* context = NewContext(ContextKind::Surface);
    context->surfaceTarget = target;
    context->surface = surface;
    *dc = reinterpret_cast<HDC>(static_cast<GdiObject*>(context));
    return DD_OK;
}

HRESULT ReleaseSurfaceDC(IDirectDrawSurface7* surface, HDC dc)
{
    auto* context = Lookup<ContextObject>(dc, Kind::Context);
    if (context == nullptr || context->contextKind != ContextKind::Surface || context->surface != surface)
        return DDERR_INVALIDPARAMS;
    DestroyContext(context);
    return surface->Unlock(nullptr);
}

} // namespace Platform
