#include "framework/app/Ratio.h"

namespace Kova {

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
    numerator = (a == -1) ? -n : n / a;
    denominator = (a == -1) ? -d : d / a;
}

} // namespace Kova
