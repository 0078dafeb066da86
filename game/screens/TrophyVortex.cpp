#include "game/screens/TrophyVortex.h"

#include "framework/core/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/DrawHelpers.h"
#include "game/presentation/DrawRandom.h"

#include <algorithm>
#include <cmath>

namespace Kova {

namespace {

constexpr double VortexPi = 3.14159265358979323846;
constexpr int TrailCopies = 55;
constexpr float VortexCentreX = 400;
constexpr float BottomY = 366;
constexpr float Rise = 150;
constexpr float RadiusX = 80;
constexpr float RadiusY = 10;

} // namespace

void TrophyVortex::Update()
{
    if (--mSpawnCountdown <= 0) {
        if (mOn) {
            Particle particle;
            particle.life = 100 + DrawRand() % 50;
            particle.phase = DrawRand() % 100;
            particle.reverse = DrawRand() % 2 != 0;
            mParticles.push_back(particle);
        }
        mSpawnCountdown = 5 + DrawRand() % 10;
    }
    for (Particle& particle : mParticles)
        ++particle.age;
    std::erase_if(mParticles, [](const Particle& particle) { return particle.age >= particle.life; });
}

void TrophyVortex::Draw(Graphics& g, bool front) const
{
    Image* image = Res::IMAGE_TROPHY_PARTICLE_WHITE_MED_ROUND;
    if (image == nullptr || mParticles.empty())
        return;
    const float imageSize = static_cast<float>(image->GetWidth());
    g.PushState();
    g.SetDrawMode(DrawMode::Additive);
    g.SetColorizeImages(true);
    for (const Particle& particle : mParticles) {
        const float life = static_cast<float>(particle.life);
        float fade = std::min(1.0f, static_cast<float>(particle.life - particle.age) / 60.0f);
        float size = imageSize * 0.22f;
        float age = static_cast<float>(particle.age);
        for (int copy = 0; copy < TrailCopies && age >= 0 && fade > 0 && size > 0; ++copy) {
            const float height = BottomY - Rise * age / life;
            const double turn = 1.0 - (age + static_cast<float>(particle.phase)) / (0.66 * life);
            const int quarter = static_cast<int>(std::trunc((turn + 100.0) * 2.0)) % 4;
            const bool inFront = quarter == 1 || quarter == 2;
            if (inFront == front) {
                double angle = turn * VortexPi;
                float x = 0;
                float y = 0;
                if (!particle.reverse) {
                    x = VortexCentreX + RadiusX * static_cast<float>(std::sin(angle));
                    y = height - RadiusY * static_cast<float>(std::cos(angle));
                } else {
                    angle += VortexPi / 2;
                    x = VortexCentreX - RadiusX * static_cast<float>(std::cos(angle));
                    y = height + RadiusY * static_cast<float>(std::sin(angle));
                }
                g.SetColor(Color(170, 170, 0, static_cast<int>(200.0f * fade)));
                DrawImageScaledTinted(g, image, x, y, size / imageSize, size / imageSize);
            }
            fade -= 0.02f;
            size -= 0.15f;
            age -= 0.8f;
        }
    }
    g.PopState();
}

} // namespace Kova
