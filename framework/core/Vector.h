#pragma once

#include <cstdint>

namespace Kova {

// Positions and velocities of physics objects and effects.
struct Vector2 {
    float x = 0;
    float y = 0;
    constexpr bool operator==(const Vector2&) const = default;
};

// Component by component, each rounded to single precision on its own (the
// physics relies on that order of rounding).
constexpr Vector2 operator+(const Vector2& a, const Vector2& b)
{
    return {a.x + b.x, a.y + b.y};
}

constexpr Vector2 operator-(const Vector2& a, const Vector2& b)
{
    return {a.x - b.x, a.y - b.y};
}

constexpr Vector2 operator-(const Vector2& v)
{
    return {-v.x, -v.y};
}

constexpr Vector2 operator*(const Vector2& v, float s)
{
    return {v.x * s, v.y * s};
}

constexpr float DotProduct(const Vector2& a, const Vector2& b)
{
    return a.x * b.x + a.y * b.y;
}

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;
    constexpr bool operator==(const Vector3&) const = default;
};

// An integer position, such as a vertex of a filled polygon.
struct Point {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const Point&) const = default;
};

// One corner of a textured triangle: destination pixels (a pixel's centre at
// integer coordinates), texture coordinates 0..1 across the whole image, and
// a colour 0xAARRGGBB where 0 means the vertex has none of its own.
struct TriVertex {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
    std::uint32_t color = 0;
};

} // namespace Kova
