#include "game/presentation/ImageSineWave.h"

#include "framework/core/Conversions.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/content/CurveValue.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

namespace Kova {

namespace {

// Bands DrawImageSineWave hands over in one call.
constexpr int SineWaveBandsPerDraw = 1024;

} // namespace

void DrawImageSineWave(Graphics& g, Image* image, int x, int y, CurveValue& amplitudeCurve, CurveValue& phaseCurve,
                       int bandHeight, float waves, double phaseScale, double amplitudeScale, double time)
{
    if (image == nullptr || bandHeight <= 0)
        return;
    const double amplitude = EvaluateCurve(amplitudeCurve, time) * amplitudeScale;
    const double phase = EvaluateCurve(phaseCurve, time) * phaseScale;
    const int height = image->GetHeight();
    const int bands = height / bandHeight;
    if (bands <= 0)
        return;
    const bool wholeBands = bandHeight != 1;
    const float left = static_cast<float>(-amplitude);
    const float right = static_cast<float>(image->GetWidth() + amplitude);

    // Taller images go out in several calls, so no call takes more than the buffer holds.
    const int capacity = std::min(bands, SineWaveBandsPerDraw) * 2;
    const auto triangles = std::make_unique<TriVertex[][3]>(static_cast<std::size_t>(capacity));
    int used = 0;
    const auto flush = [&] {
        if (used > 0)
            g.DrawTrianglesTex(image, triangles.get(), used);
        used = 0;
    };
    for (int i = 0; i < bands; ++i) {
        const double s = std::sin(i * 2 * 3.1415927 * waves / bands + phase);
        const float bandX = static_cast<float>(x + TruncSaturate<int>(s * amplitude));
        const float top = static_cast<float>(y + i * bandHeight);
        const float bottom = static_cast<float>(y + (i + 1) * bandHeight);
        const float v0 = static_cast<float>(i * bandHeight) / static_cast<float>(height);
        const float v1 = static_cast<float>((i + 1) * bandHeight) / static_cast<float>(height);
        const TriVertex topLeft{bandX + left, top, 0.0f, v0, 0};
        const TriVertex topRight{bandX + right, top, 1.0f, v0, 0};
        const TriVertex bottomLeft{bandX + left, bottom, 0.0f, v1, 0};
        const TriVertex bottomRight{bandX + right, bottom, 1.0f, v1, 0};
        TriVertex* first = triangles[used++];
        first[0] = topLeft;
        first[1] = topRight;
        first[2] = bottomLeft;
        if (wholeBands) {
            TriVertex* second = triangles[used++];
            second[0] = topRight;
            second[1] = bottomRight;
            second[2] = bottomLeft;
        }
        if (used + 2 > capacity)
            flush();
    }
    flush();
}

} // namespace Kova
