#pragma once
// Short-lived sparkle images sprinkled over a rectangle or an ellipse on a
// screen: spawned at a rate that follows a curve over the field's lifetime,
// drifting, growing and fading by curves over their own life. The owner sets
// the area, duration, images and the other fields after `Reset`.

#include "game/content/CurveValue.h"

#include <cstdint>
#include <vector>

namespace Kova {

class Graphics;
class Image;

class SparkleField {
public:
    struct Particle {
        float x = 0;
        float y = 0;
        float speedX = 0;
        float speedY = 0;
        int age = 0; // ticks
        Image* image = nullptr;
        std::uint32_t color = 0xFFFFFFFF;
        float accelerationY = 0;
    };

    std::vector<Particle> particles;
    float centreX = 0;
    float centreY = 0;
    bool ellipse = false;
    bool additive = false;
    int duration = 0; // ticks over which the rate curve runs
    int width = 0;
    int height = 0;
    // With both at 0 or more, rectangle particles go into edge bands of these widths; -1 = off.
    int bandX = -1;
    int bandY = -1;
    // Speed ranges: a speed is (rand mod range - range / 2) * 0.001; 0 = no drift.
    int driftX = 0;
    int driftY = 0;
    double density = DefaultDensity; // particles per square pixel and tick
    float alphaFactor = 1.0f;
    CurveValue rateCurve;
    CurveValue spreadCurve;
    CurveValue scaleCurve;
    CurveValue alphaCurve;
    std::vector<int> imageIds; // resource ids; each particle takes one at random
    double accumulator = 0;
    int pendingCount = 0; // the owner's
    int age = 0;

    static constexpr double DefaultDensity = 0.00012;

    SparkleField();
    SparkleField(const SparkleField&) = delete;
    SparkleField& operator=(const SparkleField&) = delete;
    ~SparkleField();

    void Reset();
    // One tick; false once the rate curve has ended and no particle is left.
    bool Update();
    void ClampPendingCount();
    void Draw(Graphics& g);

private:
    bool CanSpawn() const;
    bool UsesBands() const { return !ellipse && bandX >= 0 && bandY >= 0; }
    void Spawn();
};

} // namespace Kova
