#include "framework/core/Ratio.h"

namespace Kova {

namespace {

int Negate(int v)
{
    return static_cast<int>(0u - static_cast<unsigned>(v));
}

} // namespace

void Ratio::Set(int n, int d)
{
    int a = n;
    int b = d;
    while (b != 0) {
        // -1 as divisor would trap on the most negative int; its remainder is 0.
        const int r = (b == -1) ? 0 : a % b;
        a = b;
        b = r;
    }
    if (a == 0) {
        // Both zero: there is nothing to reduce by.
        numerator = n;
        denominator = d;
        return;
    }
    // Dividing the most negative int by -1 overflows; negate with unsigned wrap-around instead.
    numerator = (a == -1) ? Negate(n) : n / a;
    denominator = (a == -1) ? Negate(d) : d / a;
}

} // namespace Kova
