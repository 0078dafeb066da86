#pragma once
// pixman transforms that sample where our software draws sample, so that a
// pixman reference draws the same picture. pixman maps a destination pixel's
// centre (x + 0.5) through the transform and, filtering bilinearly, treats
// source pixel centres as lying on halves; nearest sampling takes the pixel
// the point falls in.
//  - Our filtered stretch that grows a picture mixes the two source pixels
//    around step * j (j the destination column, step = (source - 1) /
//    (destination - 1)): the first and last pixels land on the first and last.
//  - Our fast stretch takes source column trunc(j * source / destination).
//  - Our turned draws sample the source at the destination pixel's corner
//    (x, y), turned about the centre, with source pixel centres on whole numbers.

#include <pixman.h>

#include <cmath>

namespace Kova::Bench {

// A stretch of a width by height picture onto (x, y, destWidth, destHeight), growing.
inline pixman_transform StretchTransform(int x, int y, int destWidth, int destHeight, int width, int height,
                                         bool smooth)
{
    pixman_f_transform inverse;
    pixman_f_transform_init_identity(&inverse);
    if (smooth) {
        const double stepX = destWidth == 1 ? width : (width - 1.0) / (destWidth - 1);
        const double stepY = destHeight == 1 ? height : (height - 1.0) / (destHeight - 1);
        inverse.m[0][0] = stepX;
        inverse.m[1][1] = stepY;
        inverse.m[0][2] = 0.5 - stepX * (x + 0.5);
        inverse.m[1][2] = 0.5 - stepY * (y + 0.5);
    } else {
        // A little past the exact column, which nearest sampling would give to the one before.
        constexpr double Nudge = 1.0 / 1024;
        const double stepX = static_cast<double>(width) / destWidth, stepY = static_cast<double>(height) / destHeight;
        inverse.m[0][0] = stepX;
        inverse.m[1][1] = stepY;
        inverse.m[0][2] = Nudge - stepX * (x + 0.5);
        inverse.m[1][2] = Nudge - stepY * (y + 0.5);
    }
    pixman_transform transform;
    pixman_transform_from_pixman_f_transform(&transform, &inverse);
    return transform;
}

// A picture drawn at (x, y) and turned by `angle` about (centreX, centreY) of the picture.
inline pixman_transform RotateTransform(double x, double y, double centreX, double centreY, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // Source = R (destination corner - centre on screen) + centre, one half later on both sides.
    const double px = x + centreX + 0.5, py = y + centreY + 0.5;
    pixman_f_transform inverse;
    pixman_f_transform_init_identity(&inverse);
    inverse.m[0][0] = c;
    inverse.m[0][1] = -s;
    inverse.m[1][0] = s;
    inverse.m[1][1] = c;
    inverse.m[0][2] = centreX + 0.5 - (c * px - s * py);
    inverse.m[1][2] = centreY + 0.5 - (s * px + c * py);
    pixman_transform transform;
    pixman_transform_from_pixman_f_transform(&transform, &inverse);
    return transform;
}

} // namespace Kova::Bench
