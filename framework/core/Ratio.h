#pragma once

namespace Kova {

// A fraction kept reduced by the greatest common divisor (window aspects).
struct Ratio {
    int numerator = 1;
    int denominator = 1;

    constexpr Ratio() = default;
    Ratio(int n, int d) { Set(n, d); }

    void Set(int n, int d);
    constexpr bool operator==(const Ratio&) const = default;
};

} // namespace Kova
