#pragma once

#include "framework/swtri/FillerRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The fill convention written out plainly, for comparison with the fillers:
// pixel (c, r) is painted when its centre (c, r) lies inside the triangle, or
// exactly on a top or left edge. Exact integer arithmetic on the 16.16 corners.
namespace SwTriTest {

struct ReferenceTriangle {
    __int128 x[3];
    __int128 y[3];

    explicit ReferenceTriangle(const Kova::FillerVertex* v)
    {
        for (int i = 0; i < 3; ++i) {
            x[i] = v[i].x;
            y[i] = v[i].y;
        }
        // Clockwise on screen (y down), so the inside is where every edge function is positive.
        if (Edge(0, 1, x[2], y[2]) < 0) {
            std::swap(x[1], x[2]);
            std::swap(y[1], y[2]);
        }
    }

    __int128 Edge(int a, int b, __int128 px, __int128 py) const
    {
        return (x[b] - x[a]) * (py - y[a]) - (y[b] - y[a]) * (px - x[a]);
    }

    bool Covers(int column, int row) const
    {
        const __int128 px = static_cast<__int128>(column) * 65536;
        const __int128 py = static_cast<__int128>(row) * 65536;
        if (Edge(0, 1, x[2], y[2]) == 0)
            return false;
        for (int i = 0; i < 3; ++i) {
            const int a = i;
            const int b = (i + 1) % 3;
            const __int128 e = Edge(a, b, px, py);
            if (e > 0)
                continue;
            if (e < 0)
                return false;
            const bool top = y[b] == y[a] && x[b] > x[a];
            const bool left = y[b] < y[a];
            if (!top && !left)
                return false;
        }
        return true;
    }

    // Horizontal distance in pixels from the centre to the nearest edge that is
    // not horizontal, in the centre's row: where slopes are rounded, a centre this
    // close may fall either way.
    double DistanceToSlopedEdge(int column, int row) const
    {
        const __int128 px = static_cast<__int128>(column) * 65536;
        const __int128 py = static_cast<__int128>(row) * 65536;
        double best = INFINITY;
        for (int i = 0; i < 3; ++i) {
            const int a = i;
            const int b = (i + 1) % 3;
            if (y[a] == y[b] || py < std::min(y[a], y[b]) || py > std::max(y[a], y[b]))
                continue;
            const double edgeX = static_cast<double>(x[a]) + static_cast<double>(x[b] - x[a]) *
                                                                 static_cast<double>(py - y[a]) /
                                                                 static_cast<double>(y[b] - y[a]);
            best = std::min(best, std::fabs(static_cast<double>(px) - edgeX) / 65536.0);
        }
        return best;
    }
};

} // namespace SwTriTest
