#pragma once

#include <algorithm>

namespace Kova {

// Integer rectangle; width and height are not forced positive.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    constexpr Rect() = default;
    constexpr Rect(int x_, int y_, int w, int h) : x(x_), y(y_), width(w), height(h) {}

    // Touching rectangles keep a zero width or height; a negative overlap gives all zero.
    constexpr Rect Intersection(const Rect& o) const
    {
        const int left = std::max(x, o.x);
        const int top = std::max(y, o.y);
        const int right = std::min(x + width, o.x + o.width);
        const int bottom = std::min(y + height, o.y + o.height);
        if (right - left < 0 || bottom - top < 0)
            return Rect();
        return Rect(left, top, right - left, bottom - top);
    }

    constexpr bool Contains(int px, int py) const
    {
        return px >= x && px < x + width && py >= y && py < y + height;
    }

    constexpr Rect Inflate(int dx, int dy)
    {
        x -= dx;
        y -= dy;
        width += 2 * dx;
        height += 2 * dy;
        return *this;
    }

    constexpr bool operator==(const Rect&) const = default;
};

// The same in doubles, where blitters clip in sub-pixel precision.
struct DoubleRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    constexpr DoubleRect() = default;
    constexpr DoubleRect(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h) {}
    explicit constexpr DoubleRect(const Rect& r) : x(r.x), y(r.y), width(r.width), height(r.height) {}

    constexpr DoubleRect Intersection(const DoubleRect& o) const
    {
        const double left = std::max(x, o.x);
        const double top = std::max(y, o.y);
        const double right = std::min(x + width, o.x + o.width);
        const double bottom = std::min(y + height, o.y + o.height);
        if (right - left < 0 || bottom - top < 0)
            return DoubleRect();
        return DoubleRect(left, top, right - left, bottom - top);
    }

    constexpr bool operator==(const DoubleRect&) const = default;
};

// Four integer margins.
struct Margins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr bool operator==(const Margins&) const = default;
};

} // namespace Kova
