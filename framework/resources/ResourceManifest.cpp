#include "framework/resources/ResourceManifest.h"

#include "framework/core/Conversions.h"
#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/resources/XMLParser.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace Kova {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// atoi, except that out-of-range values clamp as strtol's do instead of
// being undefined.
int ParseDecimal(const std::string& text, std::size_t pos = 0)
{
    while (pos < text.size() && IsSpace(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    std::int64_t magnitude = 0;
    const std::int64_t limit = static_cast<std::int64_t>(INT_MAX) + 1;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        magnitude = std::min(magnitude * 10 + (text[pos] - '0'), limit);
    const std::int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::min<std::int64_t>(value, INT_MAX));
}

// "%lf": leading blanks, an optional sign, then a number; false leaves the
// value unchanged.
bool ScanDouble(const std::string& text, double& value)
{
    std::size_t pos = 0;
    while (pos < text.size() && IsSpace(text[pos]))
        ++pos;
    if (pos < text.size() && text[pos] == '+' && (pos + 1 >= text.size() || text[pos + 1] != '-'))
        ++pos;
    double scanned = 0;
    const auto result = std::from_chars(text.data() + pos, text.data() + text.size(), scanned);
    if (result.ec == std::errc::invalid_argument)
        return false;
    // Out of range: the infinity or the zero the C runtime gives.
    value = result.ec == std::errc::result_out_of_range ? std::strtod(text.c_str() + pos, nullptr) : scanned;
    return true;
}

bool EqualsNoCase(const std::string& text, std::string_view word)
{
    return text.size() == word.size() && StartsWithNoCase(word, text);
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

template <class T>
T* FindIn(const ResourceManifest::ResMap& map, const std::string& id)
{
    const auto it = map.find(id);
    return it == map.end() ? nullptr : static_cast<T*>(it->second.get());
}

} // namespace

void ParseIntList(std::vector<int>& list, const std::string& text)
{
    list.clear();
    std::size_t pos = 0;
    for (;;) {
        list.push_back(ParseDecimal(text, pos));
        const std::size_t comma = text.find(',', pos);
        if (comma == std::string::npos)
            break;
        pos = comma + 1;
    }
}

ResourceManifest::ResourceManifest() = default;
ResourceManifest::~ResourceManifest() = default;

const ResourceManifest::ResList* ResourceManifest::GetGroupList(const std::string& group) const
{
    const auto it = mGroupLists.find(group);
    return it == mGroupLists.end() ? nullptr : &it->second;
}

ResourceManifest::ImageRes* ResourceManifest::FindImageRes(const std::string& id) const
{
    return FindIn<ImageRes>(mImageMap, id);
}

ResourceManifest::SoundRes* ResourceManifest::FindSoundRes(const std::string& id) const
{
    return FindIn<SoundRes>(mSoundMap, id);
}

ResourceManifest::FontRes* ResourceManifest::FindFontRes(const std::string& id) const
{
    return FindIn<FontRes>(mFontMap, id);
}

bool ResourceManifest::Fail(const std::string& text)
{
    return mDocument.Fail(text);
}

bool ResourceManifest::ParseManifestFile(const std::string& fileName)
{
    mDocument.reader = std::make_unique<XMLParser>();
    XMLParser& reader = *mDocument.reader;
    if (!reader.OpenFile(fileName))
        Fail("Resource file not found: " + fileName);

    XMLElement element;
    while (!reader.HasFailed()) {
        if (!reader.NextElement(element)) {
            if (reader.HasFailed())
                Fail(reader.GetErrorText());
            break;
        }
        if (element.kind == XMLElement::START_TAG) {
            if (element.value == "ResourceManifest")
                return DoParseResources();
            break;
        }
    }
    // Sections after a wrongly named root are still read.
    Fail("Expecting ResourceManifest tag");
    return DoParseResources();
}

bool ResourceManifest::DoParseResources()
{
    return mDocument.ReadDocument("Resources", [this](const XMLElement& element) {
        const std::string* id = element.FindAttribute("id");
        mCurrentResGroup = id ? *id : std::string();
        mCurrentResList = &mGroupLists[mCurrentResGroup];
        if (mCurrentResGroup.empty())
            return Fail("No id specified.");
        return ParseResources();
    });
}

bool ResourceManifest::ParseResources()
{
    XMLParser& reader = *mDocument.reader;
    return mDocument.ReadElements(true, [this, &reader](const XMLElement& element) {
        bool parsed;
        if (element.value == "Image")
            parsed = ParseImageResource(element);
        else if (element.value == "Sound")
            parsed = ParseSoundResource(element);
        else if (element.value == "Font")
            parsed = ParseFontResource(element);
        else if (element.value == "SetDefaults")
            parsed = ParseSetDefaults(element);
        else
            return Fail("Invalid Section '" + element.value + "'");
        if (!parsed)
            return false;
        // These elements have no content.
        XMLElement next;
        if (!reader.NextElement(next))
            return false;
        if (next.kind != XMLElement::END_TAG)
            return Fail("Unexpected element found.");
        return true;
    });
}

bool ResourceManifest::ParseCommonResource(const XMLElement& element, std::unique_ptr<BaseRes> record, ResMap& map)
{
    const std::string* path = element.FindAttribute("path");
    if (path == nullptr || path->empty())
        return Fail("No path specified.");

    record->mXMLAttributes = std::map<std::string, std::string>(element.attributes.begin(), element.attributes.end());
    record->mFromProgram = false;
    if ((*path)[0] == '!') {
        record->mPath = *path;
        record->mFromProgram = *path == "!program";
    } else {
        record->mPath = mDefaultPath + *path;
    }

    const std::string* id = element.FindAttribute("id");
    record->mId = mIdPrefix + (id ? *id : ExtractFileName(record->mPath, true));
    record->mResGroup = mCurrentResGroup;

    const std::string key = record->mId;
    BaseRes* const added = record.get();
    if (!map.try_emplace(key, std::move(record)).second)
        return Fail("Resource already defined."); // the first record stays
    if (mCurrentResList != nullptr)
        mCurrentResList->push_back(added);
    return true;
}

template <class Res>
Res* ResourceManifest::DeclareResource(std::unique_ptr<Res> record, const XMLElement& element, ResMap& map)
{
    Res* const declared = record.get();
    return ParseCommonResource(element, std::move(record), map) ? declared : nullptr;
}

bool ResourceManifest::ParseSoundResource(const XMLElement& element)
{
    SoundRes* const sound = DeclareResource(NewSoundRes(), element, mSoundMap);
    if (sound == nullptr)
        return false;

    if (const std::string* volume = element.FindAttribute("volume"))
        ScanDouble(*volume, sound->mVolume);
    if (const std::string* pan = element.FindAttribute("pan"))
        sound->mPanning = ParseDecimal(*pan);
    return true;
}

bool ResourceManifest::ParseImageResource(const XMLElement& element)
{
    ImageRes* const image = DeclareResource(NewImageRes(), element, mImageMap);
    if (image == nullptr)
        return false;

    const auto has = [&](const char* name) { return element.FindAttribute(name) != nullptr; };
    image->mPalletize = !has("nopal");
    image->mA4R4G4B4 = has("a4r4g4b4");
    image->mDDSurface = has("ddsurface");
    if (has("nobits"))
        image->mDiscardBits = true;
    else if (DisplayIs3D())
        image->mDiscardBits = has("nobits3d");
    else
        image->mDiscardBits = has("nobits2d");
    image->mA8R8G8B8 = has("a8r8g8b8");
    image->mMinSubdivide = has("minsubdivide");

    if (const std::string* alpha = element.FindAttribute("alphaimage"))
        image->mAlphaImage = mDefaultPath + *alpha;
    image->mAlphaColor = 0xFFFFFF;
    if (const std::string* color = element.FindAttribute("alphacolor"))
        ScanHex(*color, image->mAlphaColor);
    if (const std::string* variant = element.FindAttribute("variant"))
        image->mVariant = *variant;
    if (const std::string* grid = element.FindAttribute("alphagrid"))
        image->mAlphaGridImage = mDefaultPath + *grid;

    // Cel sizes are the image size divided by these: never below 1.
    const std::string* rows = element.FindAttribute("rows");
    const std::string* cols = element.FindAttribute("cols");
    image->mRows = std::max(1, rows ? ParseDecimal(*rows) : 1);
    image->mCols = std::max(1, cols ? ParseDecimal(*cols) : 1);

    AnimationDescription& anim = image->mAnimInfo;
    const std::string* animType = element.FindAttribute("anim");
    const std::string type = animType ? *animType : "none";
    if (EqualsNoCase(type, "none"))
        anim.type = AnimationDescription::AnimNone;
    else if (EqualsNoCase(type, "once"))
        anim.type = AnimationDescription::AnimOnce;
    else if (EqualsNoCase(type, "pingpong"))
        anim.type = AnimationDescription::AnimPingPong;
    else if (EqualsNoCase(type, "loop"))
        anim.type = AnimationDescription::AnimLoop;
    else
        return Fail("Invalid animation type.");
    if (anim.type == AnimationDescription::AnimNone)
        return true;

    anim.celCount = std::max(image->mRows, image->mCols);
    if (anim.celCount > kMaxAnimCels)
        return Fail("Too many cels.");
    if (const std::string* delay = element.FindAttribute("framedelay"))
        anim.frameDelay = ParseDecimal(*delay);
    if (const std::string* delay = element.FindAttribute("begindelay"))
        anim.beginDelay = ParseDecimal(*delay);
    if (const std::string* delay = element.FindAttribute("enddelay"))
        anim.endDelay = ParseDecimal(*delay);
    if (const std::string* delays = element.FindAttribute("perframedelay"))
        ParseIntList(anim.perFrameDelays, *delays);
    if (const std::string* map = element.FindAttribute("framemap"))
        ParseIntList(anim.frameMap, *map);
    return true;
}

bool ResourceManifest::ParseFontResource(const XMLElement& element)
{
    FontRes* const font = DeclareResource(NewFontRes(), element, mFontMap);
    if (font == nullptr)
        return false;

    if (const std::string* image = element.FindAttribute("image"))
        font->mImagePath = *image;
    if (const std::string* tags = element.FindAttribute("tags"))
        font->mTags = *tags;

    if (!StartsWith(font->mPath, "!sys:")) {
        font->mSysFont = false;
        return true;
    }
    font->mSysFont = true;
    font->mPath.erase(0, 5); // the face name
    const std::string* size = element.FindAttribute("size");
    font->mSize = size ? ParseDecimal(*size) : 0;
    if (font->mSize < 1)
        return Fail("SysFont needs point size");
    font->mBold = element.FindAttribute("bold") != nullptr;
    font->mItalic = element.FindAttribute("italic") != nullptr;
    font->mShadow = element.FindAttribute("shadow") != nullptr;
    font->mUnderline = element.FindAttribute("underline") != nullptr;
    return true;
}

bool ResourceManifest::ParseSetDefaults(const XMLElement& element)
{
    if (const std::string* path = element.FindAttribute("path"))
        mDefaultPath = RemoveTrailingSlash(*path) + "/";
    if (const std::string* prefix = element.FindAttribute("idprefix"))
        mIdPrefix = RemoveTrailingSlash(*prefix);
    return true;
}

} // namespace Kova
