#include "game/content/CurveValue.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/Conversions.h"
#include "framework/core/TextUtils.h"
#include "framework/core/Vector.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace Kova {

namespace {

// The shapes' own value of pi.
constexpr double Pi = 3.14159;
constexpr double HalfPi = 1.570795;
constexpr double TwoPi = 6.28318;
constexpr int LastSample = CurveTable::SampleCount - 1;

std::map<std::string, std::unique_ptr<CurveTable>>& CurveTables()
{
    static std::map<std::string, std::unique_ptr<CurveTable>> tables;
    return tables;
}

int SampleIndex(float x)
{
    return TruncSaturate<int>(static_cast<double>(x * static_cast<float>(LastSample) + 0.5f));
}

// A 0..1 fraction; NaN counts as 0.
float LimitFraction(float f)
{
    if (!(f >= 0.0f))
        return 0.0f;
    return std::min(f, 1.0f);
}

float FoldThereAndBack(float f)
{
    return f <= 0.5f ? 2.0f * f : 2.0f * (1.0f - f);
}

// The time a tick-driven curve has reached, held at its end; only asked with an application.
double TickTime(const CurveValue& curve)
{
    const double t = static_cast<double>(AppInstance->timing.updateCount - curve.startTick) * curve.increment + curve.startTime;
    return std::min(t, curve.endTime);
}

// Cubic segments through the points' values over the parameter 0 .. n - 1,
// for the x and the y of the points at once (the system depends only on the
// number of points): four unknowns a, b, c, d per segment.
std::vector<float> SolveSplines(const std::vector<CurveTable::Point>& points)
{
    const int segments = static_cast<int>(points.size()) - 1;
    const int n = 4 * segments;
    const std::size_t size = static_cast<std::size_t>(n);
    std::vector<float> matrix(size * size, 0.0f);
    std::vector<float> rhs(size * 2, 0.0f); // x and y side by side
    const auto at = [&](int row, int col) -> float& {
        return matrix[static_cast<std::size_t>(row) * size + static_cast<std::size_t>(col)];
    };
    const auto setRhs = [&](int row, float x, float y) {
        rhs[static_cast<std::size_t>(row) * 2] = x;
        rhs[static_cast<std::size_t>(row) * 2 + 1] = y;
    };
    const auto point = [&](int k) { return points[static_cast<std::size_t>(k)]; };

    int row = 0;
    at(row++, 2) = 1.0f; // the first segment starts flat
    for (int k = 0; k < segments; ++k) {
        at(row, 4 * k + 3) = 1.0f;
        setRhs(row++, point(k).x, point(k).y);
        at(row, 4 * k) = 1.0f;
        at(row, 4 * k + 1) = 1.0f;
        at(row, 4 * k + 2) = 1.0f;
        setRhs(row++, point(k + 1).x - point(k).x, point(k + 1).y - point(k).y);
    }
    for (int k = 0; k + 1 < segments; ++k) {
        at(row, 4 * k) = 3.0f;
        at(row, 4 * k + 1) = 2.0f;
        at(row, 4 * k + 2) = 1.0f;
        at(row++, 4 * (k + 1) + 2) = -1.0f;
        at(row, 4 * k) = 6.0f;
        at(row, 4 * k + 1) = 2.0f;
        at(row++, 4 * (k + 1) + 1) = -2.0f;
    }
    const int last = segments - 1; // and ends flat
    at(row, 4 * last) = 3.0f;
    at(row, 4 * last + 1) = 2.0f;
    at(row, 4 * last + 2) = 1.0f;

    // Gaussian elimination with partial pivoting (the first of equal pivots).
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::fabs(at(r, col)) > std::fabs(at(pivot, col)))
                pivot = r;
        if (pivot != col) {
            for (int c = 0; c < n; ++c)
                std::swap(at(pivot, c), at(col, c));
            std::swap(rhs[static_cast<std::size_t>(pivot) * 2], rhs[static_cast<std::size_t>(col) * 2]);
            std::swap(rhs[static_cast<std::size_t>(pivot) * 2 + 1], rhs[static_cast<std::size_t>(col) * 2 + 1]);
        }
        const float diagonal = at(col, col);
        // The system is banded: past the pivot row's last non-zero there is nothing to subtract.
        int end = n;
        while (end > col + 1 && at(col, end - 1) == 0.0f)
            --end;
        for (int r = col + 1; r < n; ++r) {
            const float factor = at(r, col) / diagonal;
            if (factor == 0.0f)
                continue; // most rows are already zero here
            for (int c = col; c < end; ++c)
                at(r, c) -= factor * at(col, c);
            rhs[static_cast<std::size_t>(r) * 2] -= factor * rhs[static_cast<std::size_t>(col) * 2];
            rhs[static_cast<std::size_t>(r) * 2 + 1] -= factor * rhs[static_cast<std::size_t>(col) * 2 + 1];
        }
    }
    std::vector<float> solution(size * 2, 0.0f);
    for (int r = n - 1; r >= 0; --r) {
        int end = n;
        while (end > r + 1 && at(r, end - 1) == 0.0f)
            --end;
        for (int side = 0; side < 2; ++side) {
            float sum = rhs[static_cast<std::size_t>(r) * 2 + static_cast<std::size_t>(side)];
            for (int c = r + 1; c < end; ++c)
                sum -= at(r, c) * solution[static_cast<std::size_t>(c) * 2 + static_cast<std::size_t>(side)];
            solution[static_cast<std::size_t>(r) * 2 + static_cast<std::size_t>(side)] = sum / at(r, r);
        }
    }
    return solution;
}

// One coordinate (side 0 x, 1 y) of the spline at parameter u.
float EvaluateSpline(const std::vector<float>& solution, int segments, int side, float u)
{
    int k = 0;
    float v = 0.0f;
    if (!(u >= 0.0f)) {
        k = 0;
    } else if (u >= static_cast<float>(segments)) {
        k = segments - 1;
        v = 1.0f;
    } else {
        k = static_cast<int>(std::floor(u));
        v = u - static_cast<float>(k);
    }
    const auto coefficient = [&](int which) {
        return solution[static_cast<std::size_t>(4 * k + which) * 2 + static_cast<std::size_t>(side)];
    };
    return coefficient(0) * v * v * v + coefficient(1) * v * v + coefficient(2) * v + coefficient(3);
}

void BuildHermiteCoefficients(CurveTable& table)
{
    table.coefficients.clear();
    for (std::size_t i = 0; i + 1 < table.points.size(); ++i) {
        const CurveTable::Point& p0 = table.points[i];
        const CurveTable::Point& p1 = table.points[i + 1];
        const float dx = p1.x - p0.x;
        const float s = (p1.y - p0.y) / dx;
        const float c2 = (s - p0.slope) / dx;
        const float c3 = ((p1.slope - s) / dx - c2) / dx;
        table.coefficients.insert(table.coefficients.end(), {p0.y, p0.slope, c2, c3});
    }
    table.coefficientsBuilt = true;
}

} // namespace

int DecodeCurveDigit(char c)
{
    const int code = static_cast<unsigned char>(c);
    // Characters outside the alphabet would give values outside it.
    return std::clamp(code <= '[' ? code - '#' : code - '#' - 1, 0, 90);
}

std::vector<CurveTable::Point> ParseCurvePoints(const std::string& text, bool withSlopes)
{
    std::vector<CurveTable::Point> points;
    const std::size_t size = text.size();
    std::size_t i = 0;
    float x = 0.0f;
    while (i < size && static_cast<int>(points.size()) < CurveMaxPoints) {
        CurveTable::Point point;
        point.x = x;
        point.y = static_cast<float>(DecodeCurveDigit(text[i++])) / 90.0f;
        if (withSlopes) {
            int digits[3] = {0, 0, 0};
            for (int& digit : digits)
                if (i < size)
                    digit = DecodeCurveDigit(text[i++]);
            const double degrees = (digits[0] * 8100.0 + digits[1] * 90.0 + digits[2]) * 360.0 / 729000.0;
            point.slope = static_cast<float>(std::tan(degrees * 3.1415927 / 180.0));
        }
        points.push_back(point);
        while (i < size && text[i] == ' ') {
            x += 0.1f;
            ++i;
        }
        if (i >= size)
            break;
        x = std::min(x + static_cast<float>(DecodeCurveDigit(text[i++])) / 900.0f, 1.0f);
    }
    return points;
}

void BuildCurveTable(CurveTable& table, const std::vector<CurveTable::Point>& points, bool noClamp)
{
    std::fill(table.samples.begin(), table.samples.end(), 0.0f);
    const int n = static_cast<int>(points.size());
    const auto store = [&](int index, float value) {
        table.samples[static_cast<std::size_t>(index)] = noClamp ? value : std::clamp(value, 0.0f, 1.0f);
    };

    if (n >= 2) {
        const int segments = n - 1;
        const std::vector<float> solution = SolveSplines(points);
        bool started = false;
        int last = 0;
        float previous = 0.0f;
        for (int k = 1; k < n; ++k) {
            const int lo = SampleIndex(points[static_cast<std::size_t>(k - 1)].x);
            const int hi = SampleIndex(points[static_cast<std::size_t>(k)].x);
            if (hi <= lo)
                continue;
            for (int j = 0; j <= hi - lo; ++j) {
                const float u = static_cast<float>(k - 1) + static_cast<float>(j) / static_cast<float>(hi - lo);
                const float sx = EvaluateSpline(solution, segments, 0, u);
                const float sy = EvaluateSpline(solution, segments, 1, u);
                const int e = SampleIndex(sx);
                if (e < last || e > hi)
                    continue;
                if (!started) {
                    started = true;
                } else if (e > last + 1) {
                    for (int i = last; i <= e; ++i)
                        store(i, previous + (sy - previous) * static_cast<float>(i - last) / static_cast<float>(e - last));
                } else {
                    store(e, sy);
                }
                last = e;
                previous = sy;
            }
        }
    }
    for (const CurveTable::Point& point : points)
        table.samples[static_cast<std::size_t>(SampleIndex(point.x))] = point.y;
    if (n > 0) {
        const CurveTable::Point& end = points.back();
        std::fill(table.samples.begin() + SampleIndex(end.x) + 1, table.samples.end(), end.y);
    }
    table.points = points;
    table.coefficients.clear();
    table.coefficientsBuilt = false;
}

float EvaluateHermite(CurveTable& table, float x)
{
    if (table.points.size() < 2)
        return 0.0f;
    if (!table.coefficientsBuilt)
        BuildHermiteCoefficients(table);
    for (std::size_t i = 0; i + 1 < table.points.size(); ++i) {
        const CurveTable::Point& p0 = table.points[i];
        const CurveTable::Point& p1 = table.points[i + 1];
        if (p1.x > x) {
            const float* c = &table.coefficients[i * 4];
            const float d = x - p0.x;
            return c[0] + c[1] * d + c[2] * d * d + c[3] * d * d * (x - p1.x);
        }
    }
    return table.points.back().y;
}

CurveTable* FindCurveTable(const std::string& points, bool withSlopes, bool noClamp)
{
    auto& tables = CurveTables();
    auto [it, added] = tables.try_emplace(points);
    if (added) {
        it->second = std::make_unique<CurveTable>();
        BuildCurveTable(*it->second, ParseCurvePoints(points, withSlopes), noClamp);
    }
    return it->second.get();
}

void ForgetCurveTablesForTesting()
{
    CurveTables().clear();
}

void InitCurveValue(CurveValue& curve)
{
    curve = CurveValue();
}

void ParseCurveString(CurveValue& curve, const std::string& text)
{
    curve.increment = 0;
    curve.startValue = 0;
    curve.endValue = 1;
    curve.noClamp = curve.endOnce = curve.valueAsTime = curve.pointSlope = curve.tickDriven = false;
    if (text.empty())
        return;

    const int version = text[0] == 'b' ? 1 : 0;
    std::size_t pos = 1;
    if (version >= 1 && pos < text.size()) {
        const int flags = DecodeCurveDigit(text[pos++]);
        curve.noClamp = (flags & 1) != 0;
        curve.endOnce = (flags & 2) != 0;
        curve.valueAsTime = (flags & 4) != 0;
        curve.pointSlope = (flags & 8) != 0;
        curve.tickDriven = (flags & 16) != 0;
    }
    if (text.find(',', pos) == std::string::npos) {
        curve.pointSlope = true;
        return;
    }
    double* const numbers[] = {&curve.startValue, &curve.endValue, &curve.increment, &curve.endTime};
    const int count = version >= 1 ? 4 : 3;
    for (int i = 0; i < count; ++i) {
        const std::size_t comma = text.find(',', pos);
        if (comma == std::string::npos)
            return;
        double value = 0;
        StringToDouble(text.substr(pos, comma - pos), value);
        *numbers[i] = static_cast<float>(value);
        pos = comma + 1;
    }
    curve.table = FindCurveTable(text.substr(pos), curve.pointSlope, curve.noClamp);
}

void SetCurveFromString(CurveValue& curve, const std::string& text)
{
    curve.liveSource = nullptr;
    if (AppInstance != nullptr)
        curve.startTick = AppInstance->timing.updateCount;
    curve.done = false;
    curve.timeSource = nullptr;
    curve.type = CurveSampled;
    ParseCurveString(curve, text);
    if (curve.keepText)
        curve.text = text;
    curve.time = curve.startTime;
}

void SetCurveConstant(CurveValue& curve, double value)
{
    curve.type = CurveConstant;
    curve.startValue = curve.endValue = value;
    curve.startTime = curve.endTime = 0;
    curve.time = 0;
    curve.done = false;
    curve.timeSource = nullptr;
}

bool IsCurveConstant(const CurveValue& curve)
{
    return curve.type == CurveConstant;
}

void SetCurveRange(CurveValue& curve, double startValue, double endValue)
{
    curve.startValue = startValue;
    curve.endValue = endValue;
}

void SetCurveMode(CurveValue& curve, int mode)
{
    curve.mode = mode;
}

bool RefreshCurveFromSource(CurveValue& curve)
{
    if (curve.liveSource == nullptr || *curve.liveSource == curve.lastSourceText)
        return false;
    curve.lastSourceText = *curve.liveSource;
    ParseCurveString(curve, curve.lastSourceText != nullptr ? curve.lastSourceText : "");
    return true;
}

double GetCurveTime(CurveValue& curve)
{
    double t;
    if (curve.timeSource != nullptr)
        t = curve.timeSource->valueAsTime ? GetCurveValue(*curve.timeSource) : GetCurveTime(*curve.timeSource);
    else if (curve.tickDriven && AppInstance != nullptr)
        t = TickTime(curve);
    else
        t = curve.time;
    if (curve.mode == CurveThereAndBack) {
        const double span = curve.endTime - curve.startTime;
        const float f = span != 0 ? static_cast<float>((t - curve.startTime) / span) : 0.0f;
        t = curve.startTime + span * static_cast<double>(FoldThereAndBack(f));
    }
    return t;
}

double GetCurveValue(CurveValue& curve)
{
    curve.lastValue = EvaluateCurve(curve, GetCurveTime(curve));
    return curve.lastValue;
}

double EvaluateCurve(CurveValue& curve, double time)
{
    const double ts = curve.startTime;
    const double te = curve.endTime;
    const double vs = curve.startValue;
    const double ve = curve.endValue;
    const bool folded = curve.mode == CurveThereAndBack;
    const double f = te != ts ? (time - ts) / (te - ts) : 0.0;
    double h = 0;
    switch (curve.type) {
    case CurveLinear:
    case CurveConstant:
        if (folded)
            h = f <= 0.5 ? 2 * f : 2 * (1 - f);
        else if (te == ts)
            return vs;
        else
            h = f;
        break;
    case CurveEaseIn: {
        double c = f * HalfPi * (folded ? 2 : 1);
        if (c > HalfPi)
            c = Pi - c;
        h = 1 - std::cos(c);
        break;
    }
    case CurveEaseOut:
        h = std::sin(f * HalfPi * (folded ? 2 : 1));
        break;
    case CurveEaseInOut:
        h = (1 - std::cos(f * Pi * (folded ? 2 : 1))) / 2;
        break;
    case CurveTwoPhase: {
        double c = f * Pi * (folded ? 2 : 1);
        if (c > Pi)
            c = TwoPi - c;
        h = c < HalfPi ? std::sin(c) / 2 : (2 - std::sin(c)) / 2;
        break;
    }
    case CurveSampled: {
        RefreshCurveFromSource(curve);
        if (curve.table == nullptr || curve.endTime == curve.startTime)
            return 0;
        float g = LimitFraction(static_cast<float>((time - curve.startTime) / (curve.endTime - curve.startTime)));
        if (folded)
            g = FoldThereAndBack(g);
        if (curve.pointSlope) {
            const double value = curve.startValue + EvaluateHermite(*curve.table, g) * (curve.endValue - curve.startValue);
            if (curve.noClamp)
                return value;
            return std::clamp(value, std::min(curve.startValue, curve.endValue),
                              std::max(curve.startValue, curve.endValue));
        }
        const float scaled = g * static_cast<float>(LastSample);
        const int i = static_cast<int>(scaled);
        const std::vector<float>& samples = curve.table->samples;
        if (i >= LastSample) {
            h = samples[LastSample];
        } else {
            const float r = scaled - static_cast<float>(i);
            h = (1.0f - r) * samples[static_cast<std::size_t>(i)] + r * samples[static_cast<std::size_t>(i) + 1];
        }
        return curve.startValue + h * (curve.endValue - curve.startValue);
    }
    default:
        return vs;
    }
    return vs + h * (ve - vs);
}

bool ApplyCurveTimeRange(CurveValue& curve)
{
    RefreshCurveFromSource(curve);
    const double ts = curve.startTime;
    const double te = curve.endTime;
    switch (curve.mode) {
    case CurveClamp:
        if (curve.time < ts) {
            curve.time = ts;
            return false;
        }
        if (curve.time > te) {
            curve.time = te;
            return false;
        }
        return true;
    case CurveLoop:
    case CurveThereAndBack:
        if (curve.time < ts || curve.time > te)
            curve.time = te != ts ? ts + std::fmod((curve.time - ts) + (te - ts), te - ts) : ts;
        return true;
    default:
        return true;
    }
}

bool SetCurveTime(CurveValue& curve, double time)
{
    curve.time = time;
    curve.done = false;
    const bool inRange = ApplyCurveTimeRange(curve);
    if (!inRange)
        curve.done = true;
    return inRange;
}

bool AdvanceCurveBy(CurveValue& curve, double step)
{
    curve.time += step;
    if (ApplyCurveTimeRange(curve))
        return true;
    if (curve.done)
        return curve.endOnce;
    curve.done = true;
    return false;
}

bool AdvanceCurve(CurveValue& curve)
{
    if (curve.type == CurveConstant && curve.endTime == curve.startTime)
        return true;
    if (curve.increment == 0)
        return false;
    return AdvanceCurveBy(curve, curve.increment);
}

bool IsCurveDone(CurveValue& curve)
{
    if (curve.tickDriven && AppInstance != nullptr)
        curve.done = TickTime(curve) == curve.endTime;
    return curve.done;
}

double GetCurveProgress(const CurveValue& curve)
{
    if (curve.endTime == 0)
        return curve.time > 0 ? 1.0 : 0.0;
    return std::clamp(curve.time / curve.endTime, 0.0, 1.0);
}

bool IsCurvePastEnd(const CurveValue& curve)
{
    if (curve.endTime == 0)
        return curve.time > 0;
    return curve.time / curve.endTime >= 1;
}

} // namespace Kova
