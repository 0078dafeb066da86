#include "game/presentation/FloatingText.h"

#include "framework/core/Conversions.h"
#include "framework/core/Transform.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/DataSync.h"
#include "game/content/ResourceIds.h"
#include "game/content/SyncCounts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Kova {

namespace {

constexpr float TwoPi = 6.2831853f;

int Whole(float value)
{
    return TruncSaturate<int>(static_cast<double>(value));
}

// The game's own fonts; any other number read from a stream becomes FONT_PLAIN.
bool IsTextFontId(int fontId)
{
    return (fontId >= 39 && fontId <= 66) || (fontId >= 13 && fontId <= 15);
}

// A line without its colour codes ("^RRGGBB^", "^oldclr^"; "^^" is a caret),
// for its shadow, which keeps its own colour.
std::string WithoutColorCodes(const std::string& line)
{
    std::string plain;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] != '^') {
            plain += line[i++];
        } else if (i + 1 < line.size() && line[i + 1] == '^') {
            plain += '^';
            i += 2;
        } else if (line.size() - i < 8) {
            break;
        } else {
            i += 8;
        }
    }
    return plain;
}

} // namespace

Font* GetGameFont(int fontId)
{
    if (fontId < 0 || fontId >= ResourceRefCount || ResourceRefTable[fontId].kind != ResourceKind::Font)
        return nullptr;
    return reinterpret_cast<Font*>(GetResourceById(fontId));
}

FloatingText::FloatingText() = default;
FloatingText::~FloatingText() = default;

void FloatingText::Reset()
{
    cache.reset();
    lines.clear();
    lineWidths.clear();
    scaleKeys.clear();
    moveKeys.clear();
    height = width = alignX = alignY = id = fontId = color = shadowColor = 0;
    life = age = blink = fadeIn = fadeOut = layer = 0;
    x = y = vx = vy = rotation = spinSpeed = 0;
    scale = 1;
    boxed = colorCodes = false;
    spinUntil = marker = markerFromX = markerToX = markerY = 0;
    anchor = nullptr;
    anchorX = anchorY = 0;
}

void FloatingText::SetText(const std::string& text)
{
    cache.reset();
    lines.clear();
    lineWidths.clear();
    if (text.find('^') != std::string::npos)
        colorCodes = true;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    Font* font = GetGameFont(fontId);
    Graphics measure;
    measure.SetFont(font);
    width = 0;
    for (const std::string& line : lines) {
        int lineWidth = 0;
        if (font != nullptr)
            lineWidth = colorCodes ? measure.DrawColoredString(line, 0, 0, -1, Graphics::JustifyLeft, false, 0, -1, -1)
                                   : font->StringWidth(line);
        lineWidths.push_back(lineWidth);
        width = std::max(width, lineWidth);
    }
    height = static_cast<int>(lines.size()) * (font != nullptr ? font->GetHeight() : 0);
}

void FloatingText::AddScaleKey(int tick, float newScale)
{
    scaleKeys.push_back({newScale, tick});
    if (tick == 0)
        scale = newScale;
}

void FloatingText::AddMoveKey(int keyX, int keyY, int ticksAfter)
{
    if (moveKeys.empty())
        moveKeys.push_back({x, y, std::max(age, 0)});
    const int tick = ticksAfter + std::max(moveKeys.back().tick, age);
    moveKeys.push_back({static_cast<float>(keyX), static_cast<float>(keyY), tick});
}

void FloatingText::AddHoldKey(int ticks)
{
    const MoveKey last = moveKeys.empty() ? MoveKey{x, y, 0} : moveKeys.back();
    AddMoveKey(Whole(last.x), Whole(last.y), ticks);
}

void FloatingText::AttachTo(RefCount* object)
{
    anchor = object;
    if (object != nullptr) {
        const Vector2 centre = GetPhysObjCenter(*object);
        anchorX = centre.x;
        anchorY = centre.y;
    }
}

bool FloatingText::Update()
{
    ++age;
    if (age < 0)
        return true;
    if (life != 0 && age > life)
        return false;

    if (anchor) {
        const Vector2 centre = GetPhysObjCenter(*anchor);
        x += centre.x - anchorX;
        y += centre.y - anchorY;
        anchorX = centre.x;
        anchorY = centre.y;
    }
    if (blink > 0)
        --blink;

    if (!scaleKeys.empty()) {
        float fromScale = 1.0f;
        int fromTick = 0;
        bool inside = false;
        for (const ScaleKey& key : scaleKeys) {
            if (key.tick > age) {
                if (key.tick != fromTick)
                    scale = fromScale + (key.scale - fromScale) * static_cast<float>(age - fromTick) /
                                            static_cast<float>(key.tick - fromTick);
                inside = true;
                break;
            }
            fromScale = key.scale;
            fromTick = key.tick;
        }
        if (!inside)
            scale = scaleKeys.back().scale;
    }

    if (age < spinUntil || rotation != 0) {
        rotation += spinSpeed;
        const bool spinning = age < spinUntil;
        if (spinSpeed > 0 && rotation > TwoPi)
            rotation = spinning ? rotation - TwoPi : 0.0f;
        else if (spinSpeed < 0 && rotation < 0)
            rotation = spinning ? rotation + TwoPi : 0.0f;
    }

    bool keyed = false;
    if (moveKeys.size() > 1) {
        for (std::size_t i = 1; i < moveKeys.size(); ++i) {
            const MoveKey& to = moveKeys[i];
            if (to.tick < age)
                continue;
            const MoveKey& from = moveKeys[i - 1];
            keyed = true;
            if (from.x == to.x && from.y == to.y) {
                x = to.x;
                y = to.y;
            } else if (to.tick > from.tick) {
                const float f = static_cast<float>(age - from.tick) / static_cast<float>(to.tick - from.tick);
                x = from.x + (to.x - from.x) * f;
                y = from.y + (to.y - from.y) * f;
            }
            break;
        }
    }
    if (!keyed) {
        x += vx;
        y += vy;
    }
    return true;
}

int FloatingText::AlphaNow() const
{
    // In 64 bits: the fields of a loaded text may be anything.
    const std::int64_t t = age;
    if (t < fadeIn)
        return static_cast<int>(std::max<std::int64_t>(t * 255 / fadeIn, 0));
    if (fadeOut > 0 && t > std::int64_t{life} - fadeOut)
        return static_cast<int>(std::clamp<std::int64_t>(255 + (std::int64_t{life} - fadeOut - t) * 255 / fadeOut, -1, 255));
    return 255;
}

int FloatingText::LeftEdge(int atX, int textWidth) const
{
    if (alignX == 0)
        return atX - textWidth / 2;
    if (alignX == 1)
        return atX - textWidth;
    return atX;
}

void FloatingText::Draw(Graphics& g)
{
    if (age < 0)
        return;
    if (blink > 0 && (blink / 30) % 2 == 0)
        return;
    const int alpha = AlphaNow();
    if (alpha <= 0)
        return;

    if (scale == 1.0f && rotation == 0.0f) {
        DrawPlain(g, alpha);
        return;
    }
    if (!cache)
        BuildCache();
    if (!cache)
        return;
    Transform transform;
    transform.Scale(scale, scale);
    if (g.is3D || scale == 1.0f)
        transform.Rotate(rotation);
    const float w = static_cast<float>(cache->GetWidth());
    const float h = static_cast<float>(cache->GetHeight());
    const float cx = alignX == 0 ? x : alignX == 1 ? x - w / 2 : x + w / 2;
    const float cy = alignY == 0 ? y : alignY == 1 ? y - h / 2 : y + h / 2;
    g.PushState();
    if (alpha < 255) {
        g.SetColorizeImages(true);
        g.SetColor(Color(255, 255, 255, alpha));
    }
    g.DrawImageTransformF(cache.get(), transform, cx, cy);
    g.PopState();
}

void FloatingText::DrawPlain(Graphics& g, int alpha)
{
    Font* font = GetGameFont(fontId);
    if (font == nullptr)
        return;
    g.PushState();
    g.SetFont(font);
    const int ascent = font->GetAscent();
    const int lineHeight = font->GetHeight();
    const int atX = Whole(x);
    const int baseline = Whole(y) + ascent - (alignY == 0 ? height / 2 : 0);
    const int top = baseline - ascent;
    const int left = LeftEdge(atX, width);

    if (boxed && Res::IMAGE_DLG_TEXTRECT != nullptr) {
        g.SetColorizeImages(true);
        g.SetColor(Color(0, 0, 0, alpha * 100 / 255));
        g.DrawNineGrid(Res::IMAGE_DLG_TEXTRECT, Rect(left - 7, top - 7, width + 14, height + 9));
        g.SetColorizeImages(false);
    }

    int lineColor = color;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const int lineX = LeftEdge(atX, i < lineWidths.size() ? lineWidths[i] : 0);
        const int lineY = baseline + static_cast<int>(i) * lineHeight;
        if (shadowColor != 0) {
            g.SetColor(Color::FromRgbAlpha(static_cast<std::uint32_t>(shadowColor), alpha));
            g.DrawString(colorCodes ? WithoutColorCodes(line) : line, lineX + 2, lineY + 2);
        }
        g.SetColor(Color::FromRgbAlpha(static_cast<std::uint32_t>(lineColor), alpha));
        if (colorCodes) {
            g.DrawColoredStringAt(line, lineX, lineY);
            lineColor = static_cast<int>(g.GetColor().ToInt() & 0xFFFFFF);
        } else {
            g.DrawString(line, lineX, lineY);
        }
    }

    if (marker != NoMarker) {
        if (alpha < 255) {
            g.SetColorizeImages(true);
            g.SetColor(Color(255, 255, 255, alpha));
        }
        if ((marker == ArrowAbove || marker == ArrowBelow) && Res::IMAGE_TIPARROW != nullptr) {
            const int arrowY = marker == ArrowAbove ? top - 15 : top + height - 15;
            g.DrawImageCel(Res::IMAGE_TIPARROW, left - 30, arrowY, marker == ArrowAbove ? 0 : 1);
        } else if (marker == SwingingPointer && Res::IMAGE_CURSOR_POINTER != nullptr) {
            // A centred text points from its first line's left edge.
            const int from = alignX == 0 && !lineWidths.empty() ? LeftEdge(atX, lineWidths[0]) : left;
            const double middle = (markerFromX + markerToX) / 2;
            const double swing = std::sin(age * 0.015 - 3.1415927 / 2) * (markerToX - markerFromX) / 2;
            g.DrawImage(Res::IMAGE_CURSOR_POINTER, from + TruncSaturate<int>(middle + swing), top + markerY);
        }
    }
    g.PopState();
}

void FloatingText::BuildCache()
{
    int w = width + 5;
    int h = height + 5;
    if (h % 2 == 0)
        ++h; // an odd height keeps the centre on a pixel row
    auto image = std::make_unique<MemoryImage>();
    image->CreateBlank(w, h);

    const float savedX = x, savedY = y, savedScale = scale, savedRotation = rotation;
    const int savedAlignY = alignY, savedBlink = blink, savedFadeIn = fadeIn;
    x = alignX == 0 ? static_cast<float>(w / 2) : alignX == 1 ? static_cast<float>(w) : 0.0f;
    y = static_cast<float>(h / 2);
    alignY = 0;
    blink = 0;
    fadeIn = 0;
    scale = 1;
    rotation = 0;
    Graphics g(image.get());
    DrawPlain(g, 255);
    x = savedX;
    y = savedY;
    scale = savedScale;
    rotation = savedRotation;
    alignY = savedAlignY;
    blink = savedBlink;
    fadeIn = savedFadeIn;
    cache = std::move(image);
}

void FloatingText::Sync(DataSync& sync)
{
    if (sync.IsReading())
        Reset();
    const int version = sync.GetVersion();

    const int lineCount = SyncElementCount(sync, static_cast<int>(lines.size()));
    lines.resize(static_cast<std::size_t>(lineCount));
    for (std::string& line : lines)
        sync.SyncString(line);
    const int widthCount = SyncElementCount(sync, static_cast<int>(lineWidths.size()));
    lineWidths.resize(static_cast<std::size_t>(widthCount));
    for (int& lineWidth : lineWidths)
        sync.SyncInt32(lineWidth);

    sync.SyncInt32(height);
    sync.SyncInt32(width);
    sync.SyncIntAsInt8(alignX);
    sync.SyncIntAsInt8(alignY);
    sync.SyncInt32(id);
    for (int* field : {&fontId, &color, &shadowColor, &life, &age, &blink})
        sync.SyncInt32(*field);
    for (float* field : {&x, &y, &vx, &vy})
        sync.SyncFloat(*field);
    if (version >= 16 && version <= 25) {
        int dropped = 0;
        sync.SyncInt32(dropped);
    }

    if (version >= 20) {
        const int scaleCount = SyncElementCount(sync, static_cast<int>(scaleKeys.size()));
        scaleKeys.resize(static_cast<std::size_t>(scaleCount));
        for (ScaleKey& key : scaleKeys) {
            sync.SyncFloat(key.scale);
            sync.SyncInt32(key.tick);
        }
        const int moveCount = SyncElementCount(sync, static_cast<int>(moveKeys.size()));
        moveKeys.resize(static_cast<std::size_t>(moveCount));
        for (MoveKey& key : moveKeys) {
            sync.SyncFloat(key.x);
            sync.SyncFloat(key.y);
            sync.SyncInt32(key.tick);
        }
        sync.SyncFloat(scale);
    }

    bool hasSpin = false;
    if (version >= 26) {
        bool hasFadeIn = fadeIn != 0, hasFadeOut = fadeOut != 0, hasMarker = marker != NoMarker;
        bool hasAnchor = static_cast<bool>(anchor), swings = marker == SwingingPointer;
        hasSpin = spinSpeed != 0;
        for (bool* flag : {&hasFadeIn, &hasFadeOut, &hasSpin, &boxed, &colorCodes, &hasMarker, &hasAnchor, &swings})
            sync.SyncBool(*flag);
        sync.ResetBitPacking();
        if (hasFadeIn)
            sync.SyncInt32(fadeIn);
        if (hasFadeOut)
            sync.SyncInt32(fadeOut);
        if (hasMarker)
            sync.SyncIntAsUInt8(marker);
        if (hasAnchor) {
            SyncPhysObjLink(sync, anchor);
            sync.SyncFloat(anchorX);
            sync.SyncFloat(anchorY);
        }
        if (swings) {
            sync.SyncInt32(markerFromX);
            sync.SyncInt32(markerToX);
            sync.SyncInt32(markerY);
        }
    }
    if (version >= 32)
        sync.SyncInt32(layer);
    if (version >= 35 && hasSpin) {
        sync.SyncFloat(rotation);
        sync.SyncFloat(spinSpeed);
        sync.SyncInt32(spinUntil);
    }
    if (sync.IsReading() && !IsTextFontId(fontId))
        fontId = FONT_PLAIN;
}

} // namespace Kova
