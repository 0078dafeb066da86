#pragma once
// What the shape drawing tests share: a font that records its strings, a
// resource reference pointed at a test image for one test, the editor view
// mode set for one test, and small filters over a recording.

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "game/physics/Poly.h"
#include "game/looks/EditorViewMode.h"
#include "tests/support/RecordingImage.h"

#include <memory>
#include <string>
#include <vector>

namespace Kova::Test {

// Every character 6 pixels wide; draws nothing, records each string.
class RecordingFont : public Font {
public:
    struct Text {
        std::string text;
        int x = 0;
        int y = 0;
        Color color;
    };
    std::vector<Text> texts;

    RecordingFont()
    {
        ascent = 8;
        height = 11;
    }
    int StringWidth(const std::string& text) override { return 6 * static_cast<int>(text.size()); }
    void DrawString(Graphics*, int x, int y, const std::string& text, const Color& color, const Rect&) override
    {
        texts.push_back({text, x, y, color});
    }
    std::unique_ptr<Font> Duplicate() const override { return std::make_unique<RecordingFont>(*this); }
};

// Points a resource reference (an Image* or Font* of Res) at a test object and
// puts the old one back afterwards.
template <typename T>
class ScopedResource {
public:
    ScopedResource(T*& reference, T* value) : mReference(reference), mOld(reference) { reference = value; }
    ~ScopedResource() { mReference = mOld; }
    ScopedResource(const ScopedResource&) = delete;
    ScopedResource& operator=(const ScopedResource&) = delete;

private:
    T*& mReference;
    T* mOld;
};

class ScopedViewMode {
public:
    explicit ScopedViewMode(int mode) : mOld(gEditorViewMode) { gEditorViewMode = mode; }
    ~ScopedViewMode() { gEditorViewMode = mOld; }
    ScopedViewMode(const ScopedViewMode&) = delete;
    ScopedViewMode& operator=(const ScopedViewMode&) = delete;

private:
    int mOld;
};

// A blank image of a size and cel grid, for placement checks.
inline std::unique_ptr<Image> MakeTestImage(int width, int height, int columns = 1, int rows = 1)
{
    auto image = std::make_unique<Image>();
    image->width = width;
    image->height = height;
    image->celColumns = columns;
    image->celRows = rows;
    return image;
}

inline std::vector<DrawCall> CallsOf(const RecordingImage& screen, DrawCall::Kind kind)
{
    std::vector<DrawCall> found;
    for (const DrawCall& call : screen.calls)
        if (call.kind == kind)
            found.push_back(call);
    return found;
}

// A drawn line's ends in a fixed order: clipping may hand them over swapped.
struct Segment {
    float x1, y1, x2, y2;
    bool operator==(const Segment&) const = default;
};
inline Segment SegmentOf(const DrawCall& call)
{
    const bool swap = call.x > call.endX || (call.x == call.endX && call.y > call.endY);
    return swap ? Segment{call.endX, call.endY, call.x, call.y} : Segment{call.x, call.y, call.endX, call.endY};
}
inline Segment MakeSegment(float x1, float y1, float x2, float y2)
{
    DrawCall call;
    call.x = x1;
    call.y = y1;
    call.endX = x2;
    call.endY = y2;
    return SegmentOf(call);
}

inline bool LineEndsAt(const DrawCall& call, float x, float y)
{
    return (call.x == x && call.y == y) || (call.endX == x && call.endY == y);
}

inline Color Opaque(std::uint32_t rgb)
{
    return Color::FromArgb(rgb);
}

} // namespace Kova::Test
