#pragma once
// The swirl of particles around the adventure trophy as it rises out of the
// table: each particle climbs a spiral and leaves a fading trail. The part of
// the spiral behind the trophy is drawn before it, the rest after it.

#include <vector>

namespace Kova {

class Graphics;

class TrophyVortex {
public:
    struct Particle {
        int age = 0;
        int life = 0;
        int phase = 0;
        bool reverse = false; // turns the other way round
    };

    // New particles come only while it is on; the old ones live on.
    void SetOn(bool on) { mOn = on; }
    bool IsOn() const { return mOn; }
    void Update();
    // The back half of the spiral, or the front half.
    void Draw(Graphics& g, bool front) const;
    const std::vector<Particle>& GetParticles() const { return mParticles; }

private:
    bool mOn = false;
    int mSpawnCountdown = 0;
    std::vector<Particle> mParticles;
};

} // namespace Kova
