#pragma once

#include "framework/core/Color.h"
#include "framework/core/Rect.h"
#include "framework/graphics/SharedImage.h"
#include "framework/resources/DescParser.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Kova {

class FontData;
class FontHost;
class MemoryImage;

// Characters key their maps as signed bytes (-128 to 127), whatever the
// signedness of char.
struct SignedByteLess {
    bool operator()(char a, char b) const { return static_cast<signed char>(a) < static_cast<signed char>(b); }
};

template <class T>
using CharMap = std::map<char, T, SignedByteLess>;

// How a layer's glyphs combine with what is below them; the values are stored.
enum class LayerDrawMode : std::int32_t { OfContext = -1, Normal = 0, Additive = 1 };

// One character of a layer.
struct FontCharInfo {
    Rect imageRect;      // the glyph's cell in the layer image
    int offsetX = 0;     // added to the drawing position
    int offsetY = 0;
    CharMap<int> kerning; // next character -> pixels
    int width = 0;       // advance
    int order = 0;       // drawing order, added to the layer's base order
};

// One layer of a bitmap font: a glyph image with its rectangles, metrics,
// colours and the point sizes and tags it applies to.
class FontLayer {
public:

    explicit FontLayer(FontData* owner);
    // The copy "CreateLayerFrom" makes: no name and no extra information; the
    // same image (one more reference) and the same image path.
    FontLayer(const FontLayer& other);
    FontLayer& operator=(const FontLayer&) = delete;

    // The character's record, made empty when there is none.
    FontCharInfo& GetCharInfo(char c);
    // Refers to the handle's image as the handle does (shared or not, never owned).
    void SetImage(const SharedImageHandle& handle);
    // The layer's characters and image as the description gave them, before
    // any repacking (what the data-cache record stores).
    const CharMap<FontCharInfo>& SourceCharacters() const;

    FontData* owner;
    std::map<std::string, std::string> extraInfo;
    std::string name;
    std::vector<std::string> requiredTags;
    std::vector<std::string> excludedTags;
    CharMap<FontCharInfo> characters;
    Color colorMult = Color::White;
    Color colorAdd{0, 0, 0, 0};
    SharedImageHandle image;
    std::string imagePath;
    LayerDrawMode drawMode = LayerDrawMode::OfContext;
    int offsetX = 0;
    int offsetY = 0;
    int spacing = 0;
    int minPointSize = -1;
    int maxPointSize = -1; // -1: no upper bound
    int pointSize = 0;     // the design size; 0: none
    int ascent = 0;
    int ascentPadding = 0;
    int height = 0;        // 0: the default height
    int defaultHeight = 0;
    int lineSpacingOffset = 0;
    int baseOrder = 0;
    bool alphaCorrection = true;

    // Set once the glyphs were repacked into an image of one strip (which the
    // layer owns); the records from before stay for the data-cache record,
    // which names the image by its path.
    bool repacked = false;
    CharMap<FontCharInfo> sourceCharacters;
};

// A parsed font description: named layers, a character map and the
// description's named values, shared by reference count among the image
// fonts made from it. Loaded once, from a description file (Load) or from a
// glyph strip and its widths file (LoadFromStrip).
//
// Fonts sharing a description may be used on different threads (the loading
// thread makes them, the main thread draws them), and measuring and building
// change the description (new empty character records, repacked layers):
// every use of the description and of the fonts' own layers takes `mutex`.
// todo: the first game's description: 256-entry character map and character tables (a later entry replaces an
// earlier one, kerning keeps its low 8 bits), no "LayerSetExInfo" or "LayerSetAlphaCorrection", errors shown
// through the application's popup.
class FontData : public DescParser {
public:
    FontData();
    ~FontData() override;
    FontData(const FontData&) = delete;
    FontData& operator=(const FontData&) = delete;

    // False at once when already loaded; otherwise runs the file and answers
    // true, leaving the result in `loaded`.
    bool Load(const std::string& path, FontHost* host);
    // One layer "MAIN" over the strip image (not owned); true when the widths file was read.
    bool LoadFromStrip(MemoryImage* strip, const std::string& widthsPath);
    // The layer pictures the description names in its LayerSetImage commands, resolved as they resolve them, in
    // order, found by a look over the file's lines rather than a parse: for reading them ahead of the load. An
    // unreadable file, or a command written otherwise, names none.
    static std::vector<std::string> LayerImagePaths(const std::string& path);

    bool HandleCommand(const ListDataElement& params) override;
    // Shows the message in a box, with the file and the command being read; false.
    bool Error(const std::string& message) override;

    // The layer named by a single element; a list fails without a message.
    bool GetLayer(const DataElement& element, FontLayer*& layer);
    // Four reals (0 to 1) red, green, blue, alpha, or one packed 0xAARRGGBB integer.
    bool DataToColor(const DataElement& element, Color& color);

    void AddRef();
    // Deletes the description with its last reference.
    void Release();

    // The character map applied once.
    char MapChar(char c) const;

    bool loaded = false;
    std::atomic<int> refCount{0};
    FontHost* host = nullptr;
    int defaultPointSize = 0;
    CharMap<char> charMap;
    std::list<FontLayer> layers;                // creation order; addresses stay put
    std::map<std::string, FontLayer*> layerMap; // upper-cased name -> layer
    std::string sourcePath;
    std::string errorPrefix;
    // Moves on whenever a build changes the layers (repacking), so that fonts
    // built earlier rebuild before they measure or draw again.
    int generation = 0;
    // Guards the description and the active layers of every font sharing it.
    // Taken after the font lock and before the display lock.
    std::recursive_mutex mutex;

private:
    using Params = std::vector<std::unique_ptr<DataElement>>;
    struct Command;
    static const std::map<std::string, Command>& Commands();

    bool InvalidType();
    bool ParamInt(const DataElement& element, int& value);
    bool ParamName(const DataElement& element, std::string& name);
    FontLayer& AppendLayer(const std::string& name, const FontLayer* source);

    bool DoDefine(const Params& p);
    bool DoCreateHorzSpanRectList(const Params& p);
    bool DoSetDefaultPointSize(const Params& p);
    bool DoSetCharMap(const Params& p);
    bool DoCreateLayer(const Params& p);
    bool DoCreateLayerFrom(const Params& p);
    bool DoLayerTags(const Params& p, bool required);
    bool DoLayerRequireTags(const Params& p) { return DoLayerTags(p, true); }
    bool DoLayerExcludeTags(const Params& p) { return DoLayerTags(p, false); }
    bool DoLayerPointRange(const Params& p);
    bool DoLayerInt(const Params& p, int FontLayer::*field);
    bool DoLayerSetPointSize(const Params& p) { return DoLayerInt(p, &FontLayer::pointSize); }
    bool DoLayerSetHeight(const Params& p) { return DoLayerInt(p, &FontLayer::height); }
    bool DoLayerSetAscent(const Params& p) { return DoLayerInt(p, &FontLayer::ascent); }
    bool DoLayerSetAscentPadding(const Params& p) { return DoLayerInt(p, &FontLayer::ascentPadding); }
    bool DoLayerSetLineSpacingOffset(const Params& p) { return DoLayerInt(p, &FontLayer::lineSpacingOffset); }
    bool DoLayerSetSpacing(const Params& p) { return DoLayerInt(p, &FontLayer::spacing); }
    bool DoLayerSetBaseOrder(const Params& p) { return DoLayerInt(p, &FontLayer::baseOrder); }
    bool DoLayerSetImage(const Params& p);
    bool DoLayerSetDrawMode(const Params& p);
    bool DoLayerSetColor(const Params& p, Color FontLayer::*field);
    bool DoLayerSetColorMult(const Params& p) { return DoLayerSetColor(p, &FontLayer::colorMult); }
    bool DoLayerSetColorAdd(const Params& p) { return DoLayerSetColor(p, &FontLayer::colorAdd); }
    bool DoLayerSetOffset(const Params& p);
    bool DoLayerSetCharInts(const Params& p, int FontCharInfo::*field);
    bool DoLayerSetCharWidths(const Params& p) { return DoLayerSetCharInts(p, &FontCharInfo::width); }
    bool DoLayerSetCharOrders(const Params& p) { return DoLayerSetCharInts(p, &FontCharInfo::order); }
    bool DoLayerSetImageMap(const Params& p);
    bool DoLayerSetCharOffsets(const Params& p);
    bool DoLayerSetKerningPairs(const Params& p);
    bool DoLayerSetExInfo(const Params& p);
    bool DoLayerSetAlphaCorrection(const Params& p);
};

} // namespace Kova
