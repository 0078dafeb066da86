#pragma once

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/WidgetListeners.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Kova::Test {

// Pixels as 0xAARRGGBB.
namespace Px {
inline constexpr std::uint32_t Back = 0xFF102030;  // what DrawOnCanvas starts from
inline constexpr std::uint32_t Black = 0xFF000000;
inline constexpr std::uint32_t White = 0xFFFFFFFF;
inline constexpr std::uint32_t Face = 0xFFD4D4D4;    // bevelled boxes
inline constexpr std::uint32_t Shadow = 0xFF848484;  // their inner shadow
inline constexpr std::uint32_t Red = 0xFFFF0000;
inline constexpr std::uint32_t Green = 0xFF00FF00;
inline constexpr std::uint32_t Blue = 0xFF0000FF;
inline constexpr std::uint32_t Yellow = 0xFFFFFF00;
} // namespace Px

// Every listener call of the standard controls, written as "Name(args)".
class ListenerLog : public ButtonListener,
                    public CheckboxListener,
                    public ListListener,
                    public ScrollListener,
                    public SliderListener {
public:
    std::vector<std::string> calls;

    void ButtonPressedWithClicks(int id, int clicks) override
    {
        Add("PressedWithClicks(" + Ints(id, clicks) + ")");
        ButtonListener::ButtonPressedWithClicks(id, clicks);
    }
    void ButtonPressed(int id) override { Add("Pressed(" + Ints(id) + ")"); }
    void ButtonClicked(int id) override { Add("Clicked(" + Ints(id) + ")"); }
    void ButtonHeldTick(int id) override { Add("HeldTick(" + Ints(id) + ")"); }
    void ButtonHoverBegin(int id) override { Add("HoverBegin(" + Ints(id) + ")"); }
    void ButtonHoverEnd(int id) override { Add("HoverEnd(" + Ints(id) + ")"); }
    void ButtonHoverMove(int id, int x, int y) override { Add("HoverMove(" + Ints(id, x, y) + ")"); }
    void CheckboxToggled(int id, bool checked) override { Add("Toggled(" + Ints(id, checked ? 1 : 0) + ")"); }
    void ListLineClicked(int id, int line, int clicks) override { Add("LineClicked(" + Ints(id, line, clicks) + ")"); }
    void ListRemoved(int id) override { Add("ListRemoved(" + Ints(id) + ")"); }
    void ListHighlightChanged(int id, int oldLine, int newLine) override
    {
        Add("Highlight(" + Ints(id, oldLine, newLine) + ")");
    }
    void ScrollValueChanged(int id, double value) override { Add("Scroll(" + Ints(id) + "," + Number(value) + ")"); }
    void SliderValueChanged(int id, double value) override { Add("Slider(" + Ints(id) + "," + Number(value) + ")"); }

    // The calls since the last Take.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

    static std::string Number(double value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }

private:
    void Add(std::string call) { calls.push_back(std::move(call)); }

    template <class... Ints_>
    static std::string Ints(int first, Ints_... rest)
    {
        std::string text = std::to_string(first);
        ((text += "," + std::to_string(rest)), ...);
        return text;
    }
};

// An opaque picture of one colour (0xAARRGGBB), ready for exact blits.
inline std::unique_ptr<MemoryImage> SolidImage(int width, int height, std::uint32_t color)
{
    auto image = std::make_unique<MemoryImage>(nullptr);
    image->CreateBlank(width, height);
    std::uint32_t* bits = image->GetBits();
    for (int i = 0; i < width * height; ++i)
        bits[i] = color;
    image->RecordBitsChange();
    image->UpdateTransFlags();
    return image;
}

// Side by side cells of the given colours, each `cell` pixels square.
inline std::unique_ptr<MemoryImage> CellStrip(int cell, const std::vector<std::uint32_t>& colors, bool stacked = false)
{
    const int count = static_cast<int>(colors.size());
    auto image = SolidImage(stacked ? cell : cell * count, stacked ? cell * count : cell, 0xFF000000);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            bits[y * image->width + x] = colors[static_cast<std::size_t>((stacked ? y : x) / cell)];
    image->RecordBitsChange();
    image->UpdateTransFlags();
    return image;
}

inline std::uint32_t Pixel(MemoryImage& image, int x, int y)
{
    return image.GetBits()[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                           static_cast<std::size_t>(x)];
}

// Every pixel of the rectangle has the colour.
inline bool Filled(MemoryImage& image, const Rect& r, std::uint32_t color)
{
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (Pixel(image, x, y) != color)
                return false;
    return true;
}

struct PixelProbe {
    int x;
    int y;
    std::uint32_t color;
};

// Each probed pixel has its colour.
inline void ExpectPixels(MemoryImage& image, std::initializer_list<PixelProbe> probes)
{
    for (const PixelProbe& p : probes)
        EXPECT_EQ(Pixel(image, p.x, p.y), p.color) << "at (" << p.x << ", " << p.y << ")";
}

// Red, green and blue each within `tolerance` of 0xRRGGBB: software lines
// store a full channel as 254.
inline bool NearRgb(std::uint32_t pixel, std::uint32_t rgb, int tolerance = 1)
{
    for (int shift : {16, 8, 0}) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF);
        const int b = static_cast<int>((rgb >> shift) & 0xFF);
        if (a - b > tolerance || b - a > tolerance)
            return false;
    }
    return true;
}

// A canvas of the size filled with the colour, and the control's Draw run on it.
template <class Control>
std::unique_ptr<MemoryImage> DrawOnCanvas(Control& control, std::uint32_t background = Px::Back)
{
    auto canvas = SolidImage(control.mWidth, control.mHeight, background);
    Graphics g(canvas.get());
    control.Draw(g);
    return canvas;
}

} // namespace Kova::Test
