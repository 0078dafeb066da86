#include "game/match/MatchOpening.h"

namespace Kova {

namespace {

constexpr std::array<const char*, MatchOpening::TitleCurveCount> TitleCurveStrings = {
    "b+0,0,0.01,0.7,P###         ~PP[Q",
    "b+-0.1,0.1,0.01,0.7,P###         ~PP[Q",
    "b+0,1,0.01,0.7,#*(Z#~###         ~~P##",
    "b+0,1,0.01,0.7,#*(Z#~###         ~~P##",
    "b+0,1,0.01,0.7,####         ~~###",
    "b+0,1,0.01,0.9,####         ~#P##",
    "b+0,1,0.01,0.9,####         ~#P##",
    "b+0,1,0.01,0.9,~###         ~~P##",
    "b+0,1,0.01,0.9,~###         ~~P##",
    "b+0,1,0.01,0.9,~###         ~####",
};

} // namespace

void MatchOpening::SetUpTitleCurves()
{
    for (std::size_t i = 0; i < titleCurves.size(); ++i)
        SetCurveFromString(titleCurves[i], TitleCurveStrings[i]);
}

void MatchOpening::FinishTitleCurves()
{
    for (std::size_t i = 0; i < 4; ++i) {
        CurveValue& curve = titleCurves[i];
        SetCurveTime(curve, curve.endTime);
    }
    SetCurveRange(titleCurves[3], 0, 0);
}

bool MatchOpening::IsTitleEntryRunning()
{
    return GetCurveTime(titleCurves[0]) < titleCurves[0].endTime;
}

} // namespace Kova
