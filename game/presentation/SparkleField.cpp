#include "game/presentation/SparkleField.h"

#include "framework/core/Color.h"
#include "framework/core/Transform.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/content/ResourceTables.h"
#include "game/presentation/DrawRandom.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace Kova {

namespace {

constexpr float SparklePi = 3.1415927f;
constexpr double EllipseRateFactor = 1.5;
constexpr double TicksPerSecond = 100.0;

// rand / 32767 of the drawing-only generator, so that it stays within 0..1.
double UnitDrawRand()
{
    return static_cast<double>(DrawRand()) / DrawRandom::Max;
}

float DriftSpeed(int range)
{
    if (range <= 0)
        return 0.0f;
    return static_cast<float>(DrawRand() % range - range / 2) * 0.001f;
}

} // namespace

SparkleField::SparkleField()
{
    Reset();
}

SparkleField::~SparkleField() = default;

void SparkleField::Reset()
{
    particles.clear();
    imageIds.clear();
    SetCurveFromString(rateCurve, "b+0,1,0,1,####J~###yyl4>        [####");
    SetCurveFromString(spreadCurve, "b+0,1,0,1,#3b;    n~###     3#@Tt");
    SetCurveFromString(scaleCurve, "b+0,1,0.01,0.4,####    `i###     AM###");
    SetCurveFromString(alphaCurve, "b+0,1,0.01,0.4,f###    Y~###     G####");
    centreX = 0;
    centreY = 0;
    duration = 0;
    pendingCount = 0;
    age = 0;
    accumulator = 0;
    ellipse = false;
    driftX = 0;
    driftY = 0;
    density = DefaultDensity;
    additive = false;
    alphaFactor = 1.0f;
    bandX = -1;
    bandY = -1;
}

bool SparkleField::CanSpawn() const
{
    // Each of these would be a modulo or a division by zero below.
    if (imageIds.empty() || width == 0 || height == 0)
        return false;
    return !UsesBands() || (bandX != 0 && bandY != 0);
}

void SparkleField::Spawn()
{
    Particle particle;
    if (ellipse) {
        const double radius = EvaluateCurve(spreadCurve, UnitDrawRand()) * width - width / 2.0;
        const double angle = UnitDrawRand() * 2.0 * SparklePi;
        particle.x = static_cast<float>(centreX + std::cos(angle) * radius);
        particle.y = static_cast<float>(centreY + std::sin(angle) * radius * height / width);
    } else {
        particle.x = centreX + static_cast<float>(DrawRand() % width - width / 2);
        particle.y = centreY + static_cast<float>(DrawRand() % height - height / 2);
        if (UsesBands()) {
            if (DrawRand() % 2 == 0) {
                if (DrawRand() % 2 == 0)
                    particle.x = centreX + static_cast<float>(width / 2 - DrawRand() % bandX);
                else
                    particle.x = centreX + static_cast<float>(-width / 2 + DrawRand() % bandX);
            } else {
                if (DrawRand() % 2 == 0)
                    particle.y = centreY + static_cast<float>(height / 2 - DrawRand() % bandY);
                else
                    particle.y = centreY + static_cast<float>(-height / 2 + DrawRand() % bandY);
            }
        }
    }
    const int id = imageIds[static_cast<std::size_t>(DrawRand()) % imageIds.size()];
    particle.image = reinterpret_cast<Image*>(GetResourceById(id));
    particle.speedX = DriftSpeed(driftX);
    particle.speedY = DriftSpeed(driftY);
    particles.push_back(particle);
}

bool SparkleField::Update()
{
    // A field without a duration has no rate curve to run: it only lets its particles live out.
    const double progress = duration > 0 ? static_cast<double>(age) / duration : rateCurve.endTime;
    if (duration > 0) {
        double rate = static_cast<double>(width) * height * density;
        if (ellipse)
            rate *= EllipseRateFactor;
        const double before = accumulator;
        accumulator += rate * EvaluateCurve(rateCurve, progress);
        if (CanSpawn()) {
            for (double step = std::trunc(before); step < std::trunc(accumulator); step += 1.0)
                Spawn();
        }
    }

    for (std::size_t i = particles.size(); i-- > 0;) {
        Particle& particle = particles[i];
        ++particle.age;
        if (particle.age / TicksPerSecond > scaleCurve.endTime) {
            particle = particles.back();
            particles.pop_back();
            continue;
        }
        particle.speedY += particle.accelerationY;
        particle.x += particle.speedX;
        particle.y += particle.speedY;
    }

    ++age;
    return rateCurve.endTime > progress || !particles.empty();
}

void SparkleField::ClampPendingCount()
{
    pendingCount = std::max(pendingCount, 0);
}

void SparkleField::Draw(Graphics& g)
{
    g.SetDrawMode(additive ? DrawMode::Additive : DrawMode::Normal);
    g.SetColorizeImages(true);
    for (const Particle& particle : particles) {
        if (particle.image == nullptr)
            continue;
        const double time = particle.age / TicksPerSecond;
        const float scale = static_cast<float>(EvaluateCurve(scaleCurve, time));
        const double alpha = EvaluateCurve(alphaCurve, time) * alphaFactor * 255.0;
        g.SetColor(Color::FromRgbAlpha(particle.color, static_cast<int>(std::clamp(alpha, 0.0, 255.0))));
        Transform transform;
        transform.Scale(scale, scale);
        g.DrawImageTransformF(particle.image, transform, particle.x, particle.y);
    }
    g.SetDrawMode(DrawMode::Normal);
    g.SetColor(Color(255, 255, 255));
    g.SetColorizeImages(false);
}

} // namespace Kova
