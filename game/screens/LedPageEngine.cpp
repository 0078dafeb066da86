#include "game/screens/LedPageEngine.h"

#include "framework/core/Conversions.h"
#include "framework/core/TextUtils.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "game/content/ResourceIds.h"

#include <algorithm>
#include <cassert>

namespace Kova {

namespace {

// Down to the pitch, also below zero.
int FloorToLedPitch(int value, int pitch)
{
    const int remainder = value % pitch;
    return remainder < 0 ? value - remainder - pitch : value - remainder;
}

int LedCelCount(const Image& image)
{
    return std::max(image.celColumns, 1) * std::max(image.celRows, 1);
}

} // namespace

std::unique_ptr<Image> BuildLedImage(Image* source, int scale)
{
    assert(scale > 0);
    auto* pixels = dynamic_cast<MemoryImage*>(source);
    if (pixels == nullptr || source->width <= 0 || source->height <= 0)
        return nullptr;
    const std::uint32_t* in = pixels->GetBits();
    if (in == nullptr)
        return nullptr;
    const int pitch = 2 * scale;
    const int width = std::min(source->width, LedPageEngine::MaxSourceSide);
    const int height = std::min(source->height, LedPageEngine::MaxSourceSide);
    auto led = std::make_unique<DDImage>();
    led->CreateBlank(width * pitch, height * pitch);
    std::uint32_t* out = led->GetBits();
    const std::size_t outWidth = static_cast<std::size_t>(width) * static_cast<std::size_t>(pitch);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = in + static_cast<std::size_t>(y) * static_cast<std::size_t>(source->width);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = row[x];
            if ((pixel >> 24) == 0)
                continue;
            for (int dy = 0; dy < scale; ++dy) {
                std::uint32_t* block = out + (static_cast<std::size_t>(y * pitch + dy)) * outWidth +
                                       static_cast<std::size_t>(x * pitch);
                std::fill(block, block + scale, pixel);
            }
        }
    }
    led->celColumns = source->celColumns;
    led->celRows = source->celRows;
    led->RecordBitsChange();
    return led;
}

LedPageEngine::~LedPageEngine() = default;

void LedPageEngine::Reset()
{
    mBaseTime = 0;
    mTime = 0;
    mQueue.clear();
    mActions.clear();
    mLedImages.clear();
    mOwned.clear();
}

void LedPageEngine::QueuePage(LedPage page, std::unique_ptr<Image> owned)
{
    if (owned) {
        assert(owned.get() == page.source);
        const Image* key = owned.get();
        mOwned.emplace(key, std::move(owned));
    }
    mQueue.push_back(std::move(page));
}

bool LedPageEngine::IsKeyInUse(const std::string& key) const
{
    return std::any_of(mQueue.begin(), mQueue.end(), [&](const LedPage& page) { return page.imageKey == key; }) ||
           std::any_of(mActions.begin(), mActions.end(),
                       [&](const LedAction& action) { return action.page.imageKey == key; });
}

void LedPageEngine::EndAction(std::size_t index)
{
    const LedPage page = std::move(mActions[index].page);
    mActions.erase(mActions.begin() + static_cast<std::ptrdiff_t>(index));
    if (IsKeyInUse(page.imageKey))
        return;
    mLedImages.erase(page.imageKey);
    mOwned.erase(page.source);
}

void LedPageEngine::Update()
{
    for (std::size_t i = 0; i < mQueue.size();) {
        LedPage& page = mQueue[i];
        if (page.startTime >= 0 && mTime - mBaseTime < page.startTime) {
            ++i;
            continue;
        }
        LedAction action;
        action.page = std::move(page);
        mQueue.erase(mQueue.begin() + static_cast<std::ptrdiff_t>(i));
        for (CurveValue* curve : {&action.x, &action.y, &action.alpha})
            InitCurveValue(*curve);
        SetCurveFromString(action.x, action.page.xTransition);
        SetCurveFromString(action.y, action.page.yTransition);
        SetCurveFromString(action.alpha, action.page.alphaTransition);
        mActions.push_back(std::move(action));
    }

    for (std::size_t i = 0; i < mActions.size();) {
        LedAction& action = mActions[i];
        if (!IsCurveDone(action.x) || !IsCurveDone(action.y) || !IsCurveDone(action.alpha)) {
            AdvanceCurve(action.x);
            AdvanceCurve(action.y);
            AdvanceCurve(action.alpha);
        } else if (action.page.pause > 0) {
            --action.page.pause;
        } else {
            EndAction(i);
            continue;
        }
        ++action.age;
        ++i;
    }
    ++mTime;
}

Image* LedPageEngine::LedImageFor(const LedPage& page)
{
    auto found = mLedImages.find(page.imageKey);
    if (found != mLedImages.end())
        return found->second.get();
    if (page.source == nullptr)
        return nullptr;
    std::unique_ptr<Image> led = BuildLedImage(page.source, mScale);
    Image* made = led.get();
    if (made != nullptr)
        mLedImages.emplace(page.imageKey, std::move(led));
    return made;
}

Point LedPageEngine::GetPagePosition(std::size_t action)
{
    assert(action < mActions.size());
    return PagePosition(mActions[action]);
}

Point LedPageEngine::PagePosition(LedAction& action) const
{
    // Held far enough in that the sums below cannot overflow.
    constexpr int Far = 1 << 24;
    const int pitch = GetPitch();
    const double x = action.page.xMultiplier * GetCurveValue(action.x) * mSign.width;
    const double y = action.page.yMultiplier * GetCurveValue(action.y) * mSign.height;
    const auto along = [&](double value, int offset) {
        return FloorToLedPitch(TruncSaturate<int>(value, -Far, Far), pitch) +
               TruncSaturate<int>(static_cast<double>(offset) * pitch, -Far, Far);
    };
    return Point{along(x, action.page.offsetX) + mSign.x, along(y, action.page.offsetY) + mSign.y};
}

void LedPageEngine::Draw(Graphics& g)
{
    g.PushState();
    g.ClipRectByRect(mSign);
    for (LedAction& action : mActions) {
        Image* led = LedImageFor(action.page);
        if (led == nullptr)
            continue;
        const Point at = PagePosition(action);
        const double alpha = GetCurveValue(action.alpha);
        g.SetColorizeImages(alpha != 1.0);
        g.SetColor(Color(255, 255, 255, ClampToByte(TruncSaturate<int>(alpha * 255.0, 0, 255))));
        Rect shown(at.x, at.y, led->width, led->height);
        if (action.page.frameRate <= 0) {
            g.DrawImage(led, at.x, at.y);
        } else {
            // One row of cels runs across, a grid runs down its columns.
            const int cel = action.age / action.page.frameRate % LedCelCount(*led);
            const int rows = std::max(led->celRows, 1);
            const int column = rows == 1 ? cel : cel / rows;
            const int row = rows == 1 ? 0 : cel % rows;
            g.DrawImageCelColRow(led, at.x, at.y, column, row);
            shown.width = led->GetCelWidth();
            shown.height = led->GetCelHeight();
        }
        if (mShowBounds) {
            g.SetColorizeImages(false);
            g.SetColor(Color(255, 0, 0));
            g.DrawRect(shown.x, shown.y, shown.width - 1, shown.height - 1);
        }
    }
    g.PopState();
}

void LedPageEngine::DrawDebug(Graphics& g)
{
    g.PushState();
    g.SetColorizeImages(false);
    g.SetColor(Color(0, 0, 0));
    g.FillRect(10, 10, 200, 550);
    g.SetFont(Res::FONT_MINI7);
    g.SetColor(Color(255, 255, 255));
    g.DrawString(FormatString("Clean/Cache: %d/%d", static_cast<int>(mOwned.size()),
                              static_cast<int>(mLedImages.size())),
                 35, 20);
    g.DrawString(FormatString("Actions: %d + %d, Time: %d", static_cast<int>(mActions.size()),
                              static_cast<int>(mQueue.size()), mTime),
                 35, 30);
    int index = 0;
    for (LedAction& action : mActions) {
        const int x = 15 + (index / 7) * 100;
        int y = 45 + (index % 7) * 75;
        const LedPage& page = action.page;
        const std::string lines[] = {
            "Name:" + page.name,
            FormatString("TrigTime:%d", page.startTime),
            FormatString("OffY:%d", page.offsetY),
            FormatString("Src:%d", page.source != nullptr ? 1 : 0),
            FormatString("MaxX:%.1f", page.xMultiplier * GetCurveValue(action.x)),
            FormatString("MaxY:%.1f", page.yMultiplier * GetCurveValue(action.y)),
            FormatString("MaxAlpha:%.1f", GetCurveValue(action.alpha)),
        };
        for (const std::string& line : lines) {
            g.DrawString(line, x, y);
            y += 10;
        }
        ++index;
    }
    g.PopState();
}

} // namespace Kova
