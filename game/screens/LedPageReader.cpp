#include "game/screens/LedPageReader.h"

#include "framework/core/Conversions.h"
#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "game/content/ResourceIds.h"
#include "game/screens/LedPageEngine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace Kova {

namespace {

struct LedPageFont {
    const char* name;
    Font** font;
    int lineHeightAdjust;
};

const LedPageFont LedPageFonts[] = {
    {"mini7", &Res::FONT_MINI7, 0},          {"silk", &Res::FONT_SILK, 0},
    {"arcade", &Res::FONT_ARCADE, -5},       {"mini7bold", &Res::FONT_MINI7_BOLD, -1},
    {"mini76", &Res::FONT_MINI76, -1},       {"silkscreen7", &Res::FONT_SILK7, -1},
    {"argontight9", &Res::FONT_ARGON, -1},
};

struct LedTransition {
    const char* name;
    const char* curve;
};

constexpr const char* LedStillAtZero = "b#0,0,0.01,0.01,~         ~~";
constexpr const char* LedStillAtOne = "b#1,1,0.01,0.01,~         ~~";

const LedTransition LedTransitions[] = {
    {"fromLeft", "b+-1,1,0.01,1,####         ~P###"}, {"toLeft", "b+-1,1,0.01,1,P###         ~####"},
    {"fromRight", "b+-1,1,0.01,1,~###         ~P###"}, {"toRight", "b+-1,1,0.01,1,P###         ~~###"},
    {"none", LedStillAtZero},                          {"emptyNone", LedStillAtZero},
    {"full", LedStillAtOne},                           {"emptyFull", LedStillAtOne},
};

const char* SkipLedSpaces(const char* text)
{
    while (*text != '\0' && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    return text;
}

// As the C library reads a number: leading blanks, then as many digits as
// there are (0 without any); held to int.
int ReadLedInt(const std::string& text)
{
    const char* start = SkipLedSpaces(text.c_str());
    if (*start == '+')
        ++start;
    long long value = 0;
    const auto [end, error] = std::from_chars(start, text.c_str() + text.size(), value);
    if (error == std::errc::result_out_of_range)
        return *start == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    if (error != std::errc())
        return 0;
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

double ReadLedDouble(const std::string& text)
{
    const char* start = SkipLedSpaces(text.c_str());
    if (*start == '+')
        ++start;
    double value = 0.0;
    const auto [end, error] = std::from_chars(start, text.c_str() + text.size(), value);
    if (error != std::errc() || value != value)
        return 0.0;
    return value;
}

std::uint32_t ReadLedHex(const std::string& text)
{
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 16);
    return static_cast<std::uint32_t>(std::min<unsigned long long>(value, 0xFFFFFFFFull));
}

// A page is drawn at least one and at most this many pixels each way.
int LedPageSide(int value)
{
    return std::clamp(value, 1, LedPageEngine::MaxSourceSide);
}

std::string WithLedUserName(std::string line, const std::string& name)
{
    static constexpr std::string_view Token = "%user%";
    for (std::size_t at = line.find(Token); at != std::string::npos; at = line.find(Token, at + name.size()))
        line.replace(at, Token.size(), name);
    return line;
}

} // namespace

struct LedPageReader::Draft {
    std::unique_ptr<Image> image;
    std::unique_ptr<Graphics> g;
    int cursorY = 0;
    bool imageOnly = false;
    std::string imageOnlyName;
    Image* imageOnlySource = nullptr;
};

LedPageState::LedPageState()
    : font(Res::FONT_MINI7), xTransition(LedStillAtZero), yTransition(LedStillAtZero), alphaTransition(LedStillAtOne)
{
}

LedPageReader::LedPageReader(LedPageContext context) : mContext(std::move(context)) {}

std::string LedPageReader::TransitionCurve(const std::string& value)
{
    for (const LedTransition& transition : LedTransitions)
        if (value == transition.name)
            return transition.curve;
    return value;
}

bool LedPageReader::FindFont(const std::string& name, Font*& font, int& lineHeightAdjust)
{
    for (const LedPageFont& entry : LedPageFonts) {
        if (name == entry.name) {
            font = *entry.font;
            lineHeightAdjust = entry.lineHeightAdjust;
            return true;
        }
    }
    return false;
}

bool LedPageReader::TrophyMatches() const
{
    return mState.trophyId == LedPageState::AnyTrophy || mState.trophyId == mContext.trophy;
}

bool LedPageReader::Matches() const
{
    return TrophyMatches() &&
           (mState.trophyCount == LedPageState::AnyTrophy || mState.trophyCount == mContext.trophyCount);
}

Image* LedPageReader::FindImage(const std::string& name) const
{
    // Pages are data: their pictures come from the data folder or the paks, never from elsewhere.
    if (!mContext.findImage || !IsContainedRelativePath(name))
        return nullptr;
    return mContext.findImage(name);
}

void LedPageReader::ReadPages(const std::vector<std::vector<std::string>>& pages, LedPageEngine& engine)
{
    int number = 0;
    for (const std::vector<std::string>& page : pages)
        ReadPage(page, number++, engine);
}

void LedPageReader::ReadPage(const std::vector<std::string>& lines, int number, LedPageEngine& engine)
{
    mState.frameRate = 0;
    mState.name.clear();

    Draft draft;
    auto picture = std::make_unique<DDImage>();
    picture->CreateBlank(mState.imageWidth, mState.imageHeight);
    draft.g = std::make_unique<Graphics>(picture.get());
    draft.image = std::move(picture);

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The catalogue begins every page with it; it only separates pages.
        if (i == 0 && line == "newPage")
            continue;
        if (draft.cursorY >= draft.image->height)
            break;
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos && equals > 0) {
            const std::string key = line.substr(0, equals);
            // A page for another trophy reads only the line that can let the next pages through.
            if (!TrophyMatches() && key != "trophyId")
                continue;
            ApplyKey(key, line.substr(equals + 1), draft);
        } else if (TrophyMatches()) {
            DrawTextLine(line, draft);
        }
    }
    draft.g.reset();
    if (!Matches())
        return;

    LedPage page;
    page.pause = mState.timePause;
    page.startTime = mState.timeStart;
    page.offsetX = mState.offsetX;
    page.offsetY = mState.offsetY;
    page.frameRate = mState.frameRate;
    page.xMultiplier = mState.xMultiplier;
    page.yMultiplier = mState.yMultiplier;
    page.xTransition = mState.xTransition;
    page.yTransition = mState.yTransition;
    page.alphaTransition = mState.alphaTransition;
    page.name = mState.name;
    if (draft.imageOnly) {
        page.source = draft.imageOnlySource;
        page.imageKey = draft.imageOnlyName;
        engine.QueuePage(std::move(page), nullptr);
        return;
    }
    page.source = draft.image.get();
    page.imageKey = FormatString("__Page%d__", number);
    engine.QueuePage(std::move(page), std::move(draft.image));
}

void LedPageReader::ApplyKey(const std::string& key, const std::string& value, Draft& draft)
{
    if (key == "trophyId") {
        mState.trophyId = ReadLedInt(value);
    } else if (key == "trophyCount") {
        mState.trophyCount = ReadLedInt(value);
    } else if (key == "color") {
        mState.color = Color::FromArgb(ReadLedHex(value));
    } else if (key == "font") {
        int adjust = 0;
        Font* font = nullptr;
        if (FindFont(value, font, adjust)) {
            mState.font = font;
            mState.lineHeight = font != nullptr ? font->GetHeight() + adjust : 0;
        }
    } else if (key == "timeStart") {
        mState.timeStart = ReadLedInt(value);
    } else if (key == "timeStartKeyframe") {
        mState.timeStart = WrappingAdd(mState.keyframeBase, ReadLedInt(value));
    } else if (key == "keyframeAdd") {
        if (Matches())
            mState.keyframeBase = WrappingAdd(mState.keyframeBase, ReadLedInt(value));
    } else if (key == "timeEnd") {
        // Read and not used.
    } else if (key == "transInXMult") {
        mState.xMultiplier = ReadLedDouble(value);
    } else if (key == "transInYMult") {
        mState.yMultiplier = ReadLedDouble(value);
    } else if (key == "centered") {
        mState.centered = ReadLedInt(value) == 1;
    } else if (key == "timePause") {
        mState.timePause = ReadLedInt(value);
    } else if (key == "offsetX") {
        mState.offsetX = ReadLedInt(value);
    } else if (key == "offsetY") {
        mState.offsetY = ReadLedInt(value);
    } else if (key == "addOffsetY") {
        mState.offsetY = WrappingAdd(mState.offsetY, ReadLedInt(value));
    } else if (key == "frameRate") {
        mState.frameRate = ReadLedInt(value);
    } else if (key == "name") {
        mState.name = value;
    } else if (key == "imageWidth") {
        mState.imageWidth = LedPageSide(ReadLedInt(value));
    } else if (key == "imageHeight") {
        mState.imageHeight = LedPageSide(ReadLedInt(value));
    } else if (key == "transInX") {
        mState.xTransition = TransitionCurve(value);
    } else if (key == "transInY") {
        mState.yTransition = TransitionCurve(value);
    } else if (key == "transInAlpha") {
        mState.alphaTransition = TransitionCurve(value);
    } else if (key == "image") {
        if (Image* image = FindImage(value)) {
            draft.g->DrawImage(image, (draft.image->width - image->width) / 2, draft.cursorY);
            draft.cursorY = WrappingAdd(draft.cursorY, image->height);
        }
    } else if (key == "imageOnly") {
        draft.imageOnly = true;
        draft.imageOnlyName = value;
        draft.imageOnlySource = FindImage(value);
    } else if (key == "blank") {
        draft.cursorY = WrappingAdd(draft.cursorY, ReadLedInt(value));
    }
}

void LedPageReader::DrawTextLine(const std::string& line, Draft& draft)
{
    if (Font* font = mState.font) {
        const std::string text = WithLedUserName(line, mContext.userName);
        Graphics& g = *draft.g;
        g.SetFont(font);
        g.SetColor(mState.color);
        const int x = mState.centered ? (draft.image->width - g.StringWidth(text)) / 2 : 0;
        // The cursor is the line's top.
        g.DrawString(text, x, draft.cursorY + font->GetAscent());
    }
    draft.cursorY = WrappingAdd(draft.cursorY, mState.lineHeight);
}

} // namespace Kova
