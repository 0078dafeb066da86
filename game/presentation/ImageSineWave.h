#pragma once
// An image drawn through a sine wave whose shape two curves give.

namespace Kova {

class Graphics;
class Image;
struct CurveValue;

// The image cut into horizontal bands, each shifted sideways along a sine
// wave whose amplitude and phase come from the two curves at the time.
void DrawImageSineWave(Graphics& g, Image* image, int x, int y, CurveValue& amplitudeCurve, CurveValue& phaseCurve,
                       int bandHeight, float waves, double phaseScale, double amplitudeScale, double time);

} // namespace Kova
