#include "framework/fonts/FontData.h"

#include "framework/core/Conversions.h"
#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/fonts/FontHost.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/PakFile.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace Kova {

namespace {

const SingleDataElement& Single(const DataElement& element)
{
    return static_cast<const SingleDataElement&>(element);
}

// A one-character string, as the character parameters take them.
bool OneChar(const std::string& text, char& c)
{
    if (text.size() != 1)
        return false;
    c = text[0];
    return true;
}

} // namespace

// ---- FontLayer --------------------------------------------------------------

FontLayer::FontLayer(FontData* ownerData) : owner(ownerData) {}

FontLayer::FontLayer(const FontLayer& other)
    : owner(other.owner),
      requiredTags(other.requiredTags),
      excludedTags(other.excludedTags),
      characters(other.characters),
      colorMult(other.colorMult),
      colorAdd(other.colorAdd),
      image(other.image),
      // The path goes along, so that a copied layer restored from the data
      // cache fetches its image as its source does.
      imagePath(other.imagePath),
      drawMode(other.drawMode),
      offsetX(other.offsetX),
      offsetY(other.offsetY),
      spacing(other.spacing),
      minPointSize(other.minPointSize),
      maxPointSize(other.maxPointSize),
      pointSize(other.pointSize),
      ascent(other.ascent),
      ascentPadding(other.ascentPadding),
      height(other.height),
      defaultHeight(other.defaultHeight),
      lineSpacingOffset(other.lineSpacingOffset),
      baseOrder(other.baseOrder),
      alphaCorrection(other.alphaCorrection)
{
}

FontCharInfo& FontLayer::GetCharInfo(char c)
{
    return characters[c];
}

void FontLayer::SetImage(const SharedImageHandle& handle)
{
    if (handle.sharedImage)
        image.AssignShared(handle.sharedImage);
    else
        image.AssignImage(handle.unsharedImage);
    image.ownsUnshared = false;
}

const CharMap<FontCharInfo>& FontLayer::SourceCharacters() const
{
    return repacked ? sourceCharacters : characters;
}

// ---- FontData -----------------------------------------------------------------

struct FontData::Command {
    int count; // parameters, the command word included
    bool (FontData::*run)(const Params&);
};

const std::map<std::string, FontData::Command>& FontData::Commands()
{
    static const std::map<std::string, Command> commands = {
        {"DEFINE", {3, &FontData::DoDefine}},
        {"CREATEHORZSPANRECTLIST", {4, &FontData::DoCreateHorzSpanRectList}},
        {"SETDEFAULTPOINTSIZE", {2, &FontData::DoSetDefaultPointSize}},
        {"SETCHARMAP", {3, &FontData::DoSetCharMap}},
        {"CREATELAYER", {2, &FontData::DoCreateLayer}},
        {"CREATELAYERFROM", {3, &FontData::DoCreateLayerFrom}},
        {"LAYERREQUIRETAGS", {3, &FontData::DoLayerRequireTags}},
        {"LAYEREXCLUDETAGS", {3, &FontData::DoLayerExcludeTags}},
        {"LAYERPOINTRANGE", {4, &FontData::DoLayerPointRange}},
        {"LAYERSETPOINTSIZE", {3, &FontData::DoLayerSetPointSize}},
        {"LAYERSETHEIGHT", {3, &FontData::DoLayerSetHeight}},
        {"LAYERSETIMAGE", {3, &FontData::DoLayerSetImage}},
        {"LAYERSETDRAWMODE", {3, &FontData::DoLayerSetDrawMode}},
        {"LAYERSETCOLORMULT", {3, &FontData::DoLayerSetColorMult}},
        {"LAYERSETCOLORADD", {3, &FontData::DoLayerSetColorAdd}},
        {"LAYERSETASCENT", {3, &FontData::DoLayerSetAscent}},
        {"LAYERSETASCENTPADDING", {3, &FontData::DoLayerSetAscentPadding}},
        {"LAYERSETLINESPACINGOFFSET", {3, &FontData::DoLayerSetLineSpacingOffset}},
        {"LAYERSETOFFSET", {3, &FontData::DoLayerSetOffset}},
        {"LAYERSETCHARWIDTHS", {4, &FontData::DoLayerSetCharWidths}},
        {"LAYERSETSPACING", {3, &FontData::DoLayerSetSpacing}},
        {"LAYERSETIMAGEMAP", {4, &FontData::DoLayerSetImageMap}},
        {"LAYERSETCHAROFFSETS", {4, &FontData::DoLayerSetCharOffsets}},
        {"LAYERSETKERNINGPAIRS", {4, &FontData::DoLayerSetKerningPairs}},
        {"LAYERSETBASEORDER", {3, &FontData::DoLayerSetBaseOrder}},
        {"LAYERSETCHARORDERS", {4, &FontData::DoLayerSetCharOrders}},
        {"LAYERSETEXINFO", {4, &FontData::DoLayerSetExInfo}},
        {"LAYERSETALPHACORRECTION", {3, &FontData::DoLayerSetAlphaCorrection}},
    };
    return commands;
}

FontData::FontData() = default;

FontData::~FontData()
{
    // Layers first: the name map points into them.
    layerMap.clear();
    layers.clear();
}

void FontData::AddRef()
{
    refCount.fetch_add(1, std::memory_order_relaxed);
}

void FontData::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

char FontData::MapChar(char c) const
{
    const auto it = charMap.find(c);
    return it == charMap.end() ? c : it->second;
}

bool FontData::Load(const std::string& path, FontHost* fontHost)
{
    std::lock_guard lock(mutex);
    if (loaded)
        return false;
    host = fontHost;
    mCurrentCommand.clear();
    errorPrefix = "Font Descriptor Error in " + path + "\r\n";
    sourcePath = path;
    loaded = LoadDescriptor(path);
    return true;
}

std::vector<std::string> FontData::LayerImagePaths(const std::string& path)
{
    std::vector<std::string> paths;
    std::vector<std::uint8_t> bytes;
    if (!PakFileReadAll(path, bytes))
        return paths;
    const std::string directory = ExtractDirectory(path);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    // One statement's words, outside quotes split at blanks, a quoted one without its quotes.
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    const auto endWord = [&] {
        if (!word.empty() || quoted)
            words.push_back(word);
        word.clear();
        quoted = false;
    };
    const auto endStatement = [&] {
        endWord();
        if (words.size() == 3 && !words[2].empty() && StringToUpper(words[0]) == "LAYERSETIMAGE")
            paths.push_back(ResolvePath(words[2], directory));
        words.clear();
    };
    bool lineStart = true;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const char c = static_cast<char>(bytes[at]);
        if (lineStart && c == '#') {
            while (at < bytes.size() && bytes[at] != '\n')
                ++at;
            continue;
        }
        lineStart = c == '\n' || (lineStart && blank(c));
        if (c == '\'' || c == '"') {
            // A quoted word runs to the same quote; a backslash takes the next character as it is.
            endWord();
            for (++at; at < bytes.size() && static_cast<char>(bytes[at]) != c; ++at) {
                if (bytes[at] == '\\' && at + 1 < bytes.size())
                    ++at;
                word += static_cast<char>(bytes[at]);
            }
            quoted = true;
            endWord();
        } else if (c == ';') {
            endStatement();
        } else if (blank(c)) {
            endWord();
        } else {
            word += c;
        }
    }
    return paths;
}

bool FontData::Error(const std::string& message)
{
    std::string text = errorPrefix + message;
    if (!mCurrentCommand.empty())
        text += " on Line " + FormatString("%d:\r\n\r\n", mCurrentLine) + WideToNarrow(mCurrentCommand);
    MessageBoxA(nullptr, text.c_str(), "ERROR", MB_OK);
    return DescParser::Error(message);
}

bool FontData::InvalidType()
{
    return Error("Invalid Paramater Type");
}

bool FontData::ParamInt(const DataElement& element, int& value)
{
    value = 0;
    return !element.mIsList && StringToInt(Single(element).mString, value);
}

bool FontData::ParamName(const DataElement& element, std::string& name)
{
    if (element.mIsList)
        return false;
    name = StringToUpper(Single(element).mString);
    return true;
}

bool FontData::GetLayer(const DataElement& element, FontLayer*& layer)
{
    layer = nullptr;
    if (element.mIsList)
        return false;
    const auto it = layerMap.find(StringToUpper(Single(element).mString));
    if (it == layerMap.end())
        return Error("Undefined Layer");
    layer = it->second;
    return true;
}

bool FontData::DataToColor(const DataElement& element, Color& color)
{
    if (element.mIsList) {
        std::vector<double> channels;
        if (!DataToDoubleVector(element, channels) || channels.size() != 4)
            return false;
        const auto channel = [](double v) { return TruncSaturate<int>(v * 255.0); };
        color = Color(channel(channels[0]), channel(channels[1]), channel(channels[2]), channel(channels[3]));
        return true;
    }
    int packed = 0;
    if (!StringToInt(Single(element).mString, packed))
        return false;
    color = Color::FromArgb(static_cast<std::uint32_t>(packed));
    return true;
}

FontLayer& FontData::AppendLayer(const std::string& name, const FontLayer* source)
{
    FontLayer& layer = source ? layers.emplace_back(*source) : layers.emplace_back(this);
    layer.name = name;
    return layer;
}

bool FontData::HandleCommand(const ListDataElement& params)
{
    const Params& p = params.mElementVector;
    const auto it = Commands().find(StringToUpper(Single(*p[0]).mString));
    if (it == Commands().end())
        return Error("Unknown Command");
    if (static_cast<int>(p.size()) != it->second.count)
        return Error("Invalid Number of Parameters");
    return (this->*it->second.run)(p);
}

// ---- Commands ---------------------------------------------------------------

bool FontData::DoDefine(const Params& p)
{
    std::string name;
    if (p[1]->mIsList || IsImmediateValue(Single(*p[1]).mString) || !ParamName(*p[1], name))
        return InvalidType();
    std::unique_ptr<DataElement> value;
    if (p[2]->mIsList) {
        auto list = std::make_unique<ListDataElement>();
        if (!ResolveDataList(static_cast<const ListDataElement&>(*p[2]), *list))
            return false;
        value = std::move(list);
    } else if (const DataElement* define = FindDefine(Single(*p[2]).mString)) {
        value = define->Duplicate();
    } else {
        value = p[2]->Duplicate();
    }
    mDefineMap[name] = std::move(value);
    return true;
}

bool FontData::DoCreateHorzSpanRectList(const Params& p)
{
    std::string name;
    std::vector<int> rect, widths;
    if (!ParamName(*p[1], name) || !DataToIntVector(*p[2], rect) || rect.size() != 4 ||
        !DataToIntVector(*p[3], widths))
        return InvalidType();
    auto list = std::make_unique<ListDataElement>();
    long long x = rect[0];
    for (const int width : widths) {
        auto item = std::make_unique<ListDataElement>();
        for (const long long value : {x, static_cast<long long>(rect[1]), static_cast<long long>(width),
                                      static_cast<long long>(rect[3])})
            item->mElementVector.push_back(std::make_unique<SingleDataElement>(std::to_string(value)));
        list->mElementVector.push_back(std::move(item));
        x += width;
    }
    mDefineMap[name] = std::move(list);
    return true;
}

bool FontData::DoSetDefaultPointSize(const Params& p)
{
    if (!ParamInt(*p[1], defaultPointSize))
        return InvalidType();
    return true;
}

bool FontData::DoSetCharMap(const Params& p)
{
    std::vector<std::string> from, to;
    if (!DataToStringVector(*p[1], from) || !DataToStringVector(*p[2], to))
        return InvalidType();
    if (from.size() != to.size())
        return Error("List Size Mismatch");
    bool skipped = false;
    for (std::size_t i = 0; i < from.size(); ++i) {
        char a = 0, b = 0;
        if (!OneChar(from[i], a) || !OneChar(to[i], b)) {
            skipped = true;
            continue;
        }
        charMap.emplace(a, b);
    }
    return skipped ? InvalidType() : true;
}

bool FontData::DoCreateLayer(const Params& p)
{
    std::string name;
    if (!ParamName(*p[1], name))
        return InvalidType();
    FontLayer& layer = AppendLayer(name, nullptr);
    if (!layerMap.emplace(name, &layer).second) {
        // The layer stays in the list, unnamed, and the load goes on.
        Error("Layer Already Exists");
        return true;
    }
    return true;
}

bool FontData::DoCreateLayerFrom(const Params& p)
{
    std::string name;
    FontLayer* source = nullptr;
    if (!ParamName(*p[1], name) || !GetLayer(*p[2], source))
        return InvalidType();
    FontLayer& layer = AppendLayer(name, source);
    if (!layerMap.emplace(name, &layer).second) {
        Error("Layer Already Exists");
        return true;
    }
    return true;
}

bool FontData::DoLayerTags(const Params& p, bool required)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> tags;
    if (!GetLayer(*p[1], layer) || !DataToStringVector(*p[2], tags))
        return InvalidType();
    std::vector<std::string>& list = required ? layer->requiredTags : layer->excludedTags;
    for (const std::string& tag : tags)
        list.push_back(StringToUpper(tag));
    return true;
}

bool FontData::DoLayerPointRange(const Params& p)
{
    FontLayer* layer = nullptr;
    int smallest = 0, largest = 0;
    if (!GetLayer(*p[1], layer) || !ParamInt(*p[2], smallest) || !ParamInt(*p[3], largest))
        return InvalidType();
    layer->minPointSize = smallest;
    layer->maxPointSize = largest;
    return true;
}

bool FontData::DoLayerInt(const Params& p, int FontLayer::*field)
{
    FontLayer* layer = nullptr;
    int value = 0;
    if (!GetLayer(*p[1], layer) || !ParamInt(*p[2], value))
        return InvalidType();
    layer->*field = value;
    return true;
}

bool FontData::DoLayerSetImage(const Params& p)
{
    FontLayer* layer = nullptr;
    std::string file;
    if (!GetLayer(*p[1], layer) || !DataToString(*p[2], file))
        return InvalidType();
    const std::string path = ResolvePath(file, ExtractDirectory(sourcePath));

    bool loadedNow = false;
    SharedImageHandle handle;
    if (host != nullptr) {
        // Font images are kept in the data cache with the font's own record.
        const bool cacheSwitch = host->GetDataCacheSwitch();
        host->SetDataCacheSwitch(false);
        handle = host->GetSharedImage(path, "", &loadedNow, SharedImageForm::Palettized);
        host->SetDataCacheSwitch(cacheSwitch);
    }
    layer->imagePath = path;
    MemoryImage* picture = handle.GetImage();
    if (picture == nullptr)
        return Error("Failed to Load Image");
    if (loadedNow) {
        picture->Palletize();
        if (auto* surfaceImage = dynamic_cast<DDImage*>(picture))
            surfaceImage->WriteToCache(GetFullPath(path), "GetImage");
    }
    layer->SetImage(handle);
    return true;
}

bool FontData::DoLayerSetDrawMode(const Params& p)
{
    FontLayer* layer = nullptr;
    int mode = 0;
    if (!GetLayer(*p[1], layer) || !ParamInt(*p[2], mode) || (mode != 0 && mode != 1))
        return InvalidType();
    layer->drawMode = static_cast<LayerDrawMode>(mode);
    return true;
}

bool FontData::DoLayerSetColor(const Params& p, Color FontLayer::*field)
{
    FontLayer* layer = nullptr;
    Color color;
    if (!GetLayer(*p[1], layer) || !DataToColor(*p[2], color))
        return InvalidType();
    layer->*field = color;
    return true;
}

bool FontData::DoLayerSetOffset(const Params& p)
{
    FontLayer* layer = nullptr;
    std::vector<int> offset;
    if (!GetLayer(*p[1], layer) || !DataToIntVector(*p[2], offset) || offset.size() != 2)
        return InvalidType();
    layer->offsetX = offset[0];
    layer->offsetY = offset[1];
    return true;
}

bool FontData::DoLayerSetCharInts(const Params& p, int FontCharInfo::*field)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> chars;
    std::vector<int> values;
    if (!GetLayer(*p[1], layer) || !DataToStringVector(*p[2], chars) || !DataToIntVector(*p[3], values))
        return InvalidType();
    if (chars.size() != values.size())
        return Error("List Size Mismatch");
    bool skipped = false;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        char c = 0;
        if (!OneChar(chars[i], c)) {
            skipped = true;
            continue;
        }
        layer->GetCharInfo(c).*field = values[i];
    }
    return skipped ? InvalidType() : true;
}

bool FontData::DoLayerSetImageMap(const Params& p)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> chars;
    ListDataElement rects;
    if (!GetLayer(*p[1], layer) || !DataToStringVector(*p[2], chars) || !DataToList(*p[3], rects))
        return InvalidType();
    if (chars.size() != rects.mElementVector.size())
        return Error("List Size Mismatch");
    const MemoryImage* picture = layer->image.GetImage();
    if (picture == nullptr)
        return Error("Layer image not set");

    bool skipped = false;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        char c = 0;
        std::vector<int> r;
        if (!OneChar(chars[i], c) || !DataToIntVector(*rects.mElementVector[i], r) || r.size() != 4) {
            skipped = true;
            continue;
        }
        // A glyph must lie inside the image: no negative corner or size, no overhang.
        const long long x = r[0], y = r[1], w = r[2], h = r[3];
        if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > picture->GetWidth() || y + h > picture->GetHeight())
            return Error("Image rectangle out of bounds");
        layer->GetCharInfo(c).imageRect = Rect(r[0], r[1], r[2], r[3]);
    }

    long long tallest = 0;
    for (const auto& [c, info] : layer->characters)
        tallest = std::max(tallest, static_cast<long long>(info.imageRect.height) + info.offsetY);
    layer->defaultHeight = TruncSaturate<int>(static_cast<double>(tallest));
    return skipped ? InvalidType() : true;
}

bool FontData::DoLayerSetCharOffsets(const Params& p)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> chars;
    ListDataElement offsets;
    if (!GetLayer(*p[1], layer) || !DataToStringVector(*p[2], chars) || !DataToList(*p[3], offsets))
        return InvalidType();
    if (chars.size() != offsets.mElementVector.size())
        return Error("List Size Mismatch");
    bool skipped = false;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        char c = 0;
        std::vector<int> offset;
        if (!OneChar(chars[i], c) || !DataToIntVector(*offsets.mElementVector[i], offset) || offset.size() != 2) {
            skipped = true;
            continue;
        }
        FontCharInfo& info = layer->GetCharInfo(c);
        info.offsetX = offset[0];
        info.offsetY = offset[1];
    }
    return skipped ? InvalidType() : true;
}

bool FontData::DoLayerSetKerningPairs(const Params& p)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> pairs;
    std::vector<int> offsets;
    if (!GetLayer(*p[1], layer) || !DataToStringVector(*p[2], pairs) || !DataToIntVector(*p[3], offsets))
        return InvalidType();
    if (pairs.size() != offsets.size())
        return Error("List Size Mismatch");
    bool skipped = false;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].size() != 2) {
            skipped = true;
            continue;
        }
        layer->GetCharInfo(pairs[i][0]).kerning.emplace(pairs[i][1], offsets[i]);
    }
    return skipped ? InvalidType() : true;
}

bool FontData::DoLayerSetExInfo(const Params& p)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> keys, values;
    if (!GetLayer(*p[1], layer) || !DataToStringVector(*p[2], keys) || !DataToStringVector(*p[3], values))
        return InvalidType();
    if (keys.size() != values.size())
        return Error("List Size Mismatch");
    for (std::size_t i = 0; i < keys.size(); ++i)
        layer->extraInfo.emplace(keys[i], values[i]);
    return true;
}

bool FontData::DoLayerSetAlphaCorrection(const Params& p)
{
    FontLayer* layer = nullptr;
    int value = 0;
    if (!GetLayer(*p[1], layer) || !DataToInt(*p[2], value))
        return InvalidType();
    layer->alphaCorrection = value != 0;
    return true;
}

// ---- Glyph strips -----------------------------------------------------------

bool FontData::LoadFromStrip(MemoryImage* strip, const std::string& widthsPath)
{
    std::lock_guard lock(mutex);
    if (loaded)
        return false;
    if (host == nullptr)
        host = GetFontHost();
    FontLayer& layer = AppendLayer("MAIN", nullptr);
    layerMap.emplace("MAIN", &layer);
    layer.image.AssignImage(strip);
    const int stripWidth = strip ? strip->GetWidth() : 0;
    const int stripHeight = strip ? strip->GetHeight() : 0;
    layer.ascent = stripHeight;
    layer.defaultHeight = stripHeight;

    std::FILE* file = Platform::OpenFile(widthsPath, "r");
    if (file == nullptr)
        return false;
    sourcePath = widthsPath;
    errorPrefix = "Font Descriptor Error in " + widthsPath + "\r\n";

    int spaceWidth = 0;
    int ascent = stripHeight;
    const int read = std::fscanf(file, "%d%d", &spaceWidth, &ascent);
    if (read >= 1)
        layer.GetCharInfo(' ').width = spaceWidth;
    if (read >= 2)
        layer.ascent = ascent;

    long long x = 0;
    for (;;) {
        char text[2] = {};
        int width = 0;
        if (std::fscanf(file, "%1s%d", text, &width) < 1)
            break;
        // Each glyph takes the next piece of the strip, which must hold it.
        if (width < 0 || x + width > stripWidth) {
            std::fclose(file);
            return Error("Image rectangle out of bounds");
        }
        FontCharInfo& info = layer.GetCharInfo(text[0]);
        info.width = width;
        info.imageRect = Rect(static_cast<int>(x), 0, width, stripHeight);
        x += width;
    }

    const auto widthOf = [&layer](char c) {
        const auto it = layer.characters.find(c);
        return it == layer.characters.end() ? 0 : it->second.width;
    };
    for (char upper = 'A'; upper <= 'Z'; ++upper) {
        const char lower = static_cast<char>(upper - 'A' + 'a');
        if (widthOf(upper) == 0 && widthOf(lower) != 0)
            charMap.emplace(upper, lower);
    }
    for (char lower = 'a'; lower <= 'z'; ++lower) {
        const char upper = static_cast<char>(lower - 'a' + 'A');
        if (widthOf(lower) == 0 && widthOf(upper) != 0)
            charMap.emplace(lower, upper);
    }

    loaded = true;
    std::fclose(file);
    return true;
}

} // namespace Kova
