// Curve strings from outside (level files carry them): any bytes parse into a
// curve whose table stays inside its 8192 samples, and evaluating, stepping
// and folding it never fails.

#include "game/content/CurveValue.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace Kova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const int mode : {CurveClamp, CurveLoop, CurveThereAndBack}) {
        CurveValue curve;
        SetCurveFromString(curve, text);
        SetCurveMode(curve, mode);
        for (const double t : {-1.0, 0.0, 0.25, 0.5, 1.0, 3.5})
            EvaluateCurve(curve, t);
        for (int step = 0; step < 8; ++step) {
            AdvanceCurve(curve);
            GetCurveValue(curve);
        }
        SetCurveTime(curve, 1e300);
        IsCurveDone(curve);
        GetCurveProgress(curve);
        IsCurvePastEnd(curve);
    }
    // Every input's table would otherwise stay until the run ends.
    ForgetCurveTablesForTesting();
    return 0;
}
