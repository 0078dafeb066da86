#pragma once
// A number that moves between a start and an end value along a shape over
// time: one of five easings, or a free curve given as a curve string and
// sampled once into a table that every curve with the same points shares.

#include <string>
#include <vector>

namespace Kova {

// The sampled form of one points text, built on first use and kept until the
// program ends.
struct CurveTable {
    static constexpr int SampleCount = 8192;

    struct Point {
        float x = 0;
        float y = 0;
        float slope = 0;
    };

    std::vector<float> samples = std::vector<float>(SampleCount, 0.0f); // entry i: the height at i / 8191
    std::vector<Point> points;
    std::vector<float> coefficients; // four per pair of neighbouring points
    bool coefficientsBuilt = false;
};

// Modes of the time.
inline constexpr int CurveClamp = 0;
inline constexpr int CurveLoop = 1;
inline constexpr int CurveThereAndBack = 2;

// Shapes.
inline constexpr int CurveLinear = 0;
inline constexpr int CurveConstant = 1;
inline constexpr int CurveEaseIn = 2;
inline constexpr int CurveEaseOut = 3;
inline constexpr int CurveEaseInOut = 4;
inline constexpr int CurveTwoPhase = 5;
inline constexpr int CurveSampled = 6;

// A plain value; copies share the table.
struct CurveValue {
    bool keepText = false;          // SetCurveFromString keeps the text too
    std::string text;
    int mode = CurveClamp;
    int type = CurveEaseInOut;
    double increment = 0;           // per AdvanceCurve; per application update when tick-driven
    double startValue = 0;
    double endValue = 1;
    const char* const* liveSource = nullptr; // a text pointer whose change is re-read before use
    const char* lastSourceText = nullptr;
    int startTick = 0;
    CurveValue* timeSource = nullptr;
    CurveTable* table = nullptr;
    double lastValue = 0;
    double startTime = 0;
    double endTime = 1;
    bool noClamp = false;           // flag bit 0
    bool endOnce = false;           // flag bit 1
    bool valueAsTime = false;       // flag bit 2
    bool done = false;
    bool pointSlope = false;        // flag bit 3
    bool tickDriven = false;        // flag bit 4
    double time = 0;
};

// The most control points a curve string may give; later ones end the points.
inline constexpr int CurveMaxPoints = 128;

void InitCurveValue(CurveValue& curve);
void SetCurveFromString(CurveValue& curve, const std::string& text);
void ParseCurveString(CurveValue& curve, const std::string& text);
void SetCurveConstant(CurveValue& curve, double value);
bool IsCurveConstant(const CurveValue& curve);
void SetCurveRange(CurveValue& curve, double startValue, double endValue);
void SetCurveMode(CurveValue& curve, int mode);
double GetCurveTime(CurveValue& curve);
double GetCurveValue(CurveValue& curve);
double EvaluateCurve(CurveValue& curve, double time);
bool SetCurveTime(CurveValue& curve, double time);
bool AdvanceCurveBy(CurveValue& curve, double step);
bool AdvanceCurve(CurveValue& curve);
bool IsCurveDone(CurveValue& curve);
double GetCurveProgress(const CurveValue& curve);
bool IsCurvePastEnd(const CurveValue& curve);
bool RefreshCurveFromSource(CurveValue& curve);
// Brings the time back into the range; true when it was left as it was.
bool ApplyCurveTimeRange(CurveValue& curve);

// The value of one character of a curve string, 0 to 90.
int DecodeCurveDigit(char c);
// Parses a points text (the part of a curve string after its numbers).
std::vector<CurveTable::Point> ParseCurvePoints(const std::string& points, bool withSlopes);
// Samples the points into the table.
void BuildCurveTable(CurveTable& table, const std::vector<CurveTable::Point>& points, bool noClamp);
// The height of the point-slope curve at x.
float EvaluateHermite(CurveTable& table, float x);
// The shared table of a points text, made with these flags when the text is
// new (a text that gives no points makes a table of zeros).
CurveTable* FindCurveTable(const std::string& points, bool withSlopes, bool noClamp);
// Forgets every table. Only for tools that parse many unrelated strings (the
// fuzz target): no curve may hold a table when it is called.
void ForgetCurveTablesForTesting();

} // namespace Kova
