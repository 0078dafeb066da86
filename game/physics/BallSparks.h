#pragma once
// Up to three electric sparks flickering around a charged ball (the ball and
// the lightning rod own one each): their state and step; their look draws them.

#include <vector>

namespace Kova {

class BallSparks {
public:
    static constexpr int MaxSparks = 3;
    static constexpr int SparkLife = 40;

    struct Spark {
        float angle = 0; // a negative angle plays the animation backwards
        int life = 0;
    };

    int sparkLife = SparkLife;
    float scale = 1.0f; // of the drawn sparks
    std::vector<Spark> sparks;

    // Ages the sparks; while active, now and then a new one.
    void Update(bool active);
};

} // namespace Kova
