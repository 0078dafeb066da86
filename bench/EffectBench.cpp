// The board's effects after four streak bursts and a space blast: one update
// of the manager and one drawing of all its layers into an 800 by 600 image,
// in software (argument 3d:0) and on the 3D path (3d:1: turned, stretched and
// textured blits, and the lens cut from the board's picture), beside the
// reference: the very same blits (recorded once from the effects' drawing, with
// all their arguments) drawn again with none of the effects' work. Before the
// timing both draw once per path, which must agree to the pixel.

#include "bench/EffectFramePair.h"
#include "framework/app/KovaAppBase.h"
#include "framework/core/MersenneTwister.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/DrawHelpers.h"
#include "game/presentation/DrawRandom.h"
#include "game/presentation/EffectBoard.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/SoundMgr.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Kova;

namespace {

class BenchApp : public KovaAppBase {
public:
    BenchApp()
    {
        product.productName = "EffectBench";
        product.registryKey = "Bench\\EffectBench";
    }
    void Redraw(const Rect*) override {}
};

// A board without balls or objects: the bursts fly free.
class EmptyBoard : public EffectBoard {
public:
    void SetShakeTicks(int) override {}
    SoundMgr& GetSounds() override { return sounds; }
    float GetBallGravity() const override { return 0.05f; }
    std::vector<EffectTarget> FindObjects(std::string_view) const override { return {}; }
    std::vector<EffectBall> GetMovingBalls() const override { return {}; }
    float GetBallRadiusValue() const override { return 6.0f; }
    bool IsSkippingPhysics() const override { return false; }
    bool AreShotObjectSetsEmpty() const override { return true; }
    bool GetLightningRodPosition(Vector2&) const override { return false; }
    bool DescribeBall(const RefCount&, EffectBallLook&) const override { return false; }
    Image* GetObjectImage(const RefCount&) const override { return nullptr; }
    Image* GetPlayFieldPicture(Vector2& offset) const override
    {
        offset = {0, 0};
        return picture;
    }
    Vector2 BoardToScreen(Vector2 point) const override { return point; }
    Vector2 GetScreenOffset() const override { return {}; }
    void SetRibbonDone(int) override {}
    Effect* ShowFurtherRibbon() override { return nullptr; }

    SoundMgr sounds;
    Image* picture = nullptr;
};

// A soft round glow of the size, drawn by code.
std::unique_ptr<MemoryImage> MakeGlow(int width, int height)
{
    auto image = std::make_unique<MemoryImage>();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = (x + 0.5) / width * 2 - 1;
            const double dy = (y + 0.5) / height * 2 - 1;
            const double d = std::sqrt(dx * dx + dy * dy);
            const auto a = static_cast<std::uint32_t>(d >= 1 ? 0 : (1 - d) * 255);
            pixels[static_cast<std::size_t>(y * width + x)] = a << 24 | 0xFFE0C0u;
        }
    image->CopyBitsFrom(pixels.data(), width, height, true);
    return image;
}

struct Scene {
    BenchApp app;
    EmptyBoard board;
    std::vector<std::unique_ptr<MemoryImage>> images;
    std::unique_ptr<EffectMgr> effects;
    MemoryImage field;

    Scene()
    {
        // The lens samples a field of stripes.
        std::vector<std::uint32_t> stripes(650 * 560);
        for (std::size_t i = 0; i < stripes.size(); ++i)
            stripes[i] = (i / 650 / 20 + i % 650 / 20) % 2 != 0 ? 0xFF304070u : 0xFF101828u;
        field.CopyBitsFrom(stripes.data(), 650, 560, true);
        board.picture = &field;
        const struct {
            Image** reference;
            int width, height;
        } wanted[] = {
            {&Res::IMAGE_STREAK, 16, 48},       {&Res::IMAGE_SPACESTAR, 32, 32},
            {&Res::IMAGE_SPACEBURST, 128, 128}, {&Res::IMAGE_SPACEHALO, 128, 128},
            {&Res::IMAGE_SPACEBUBBLE, 128, 128}, {&Res::IMAGE_FEVERTRAIL, 24, 24},
        };
        for (const auto& entry : wanted) {
            images.push_back(MakeGlow(entry.width, entry.height));
            *entry.reference = images.back().get();
        }
        Reset();
    }
    ~Scene()
    {
        for (Image** reference : {&Res::IMAGE_STREAK, &Res::IMAGE_SPACESTAR, &Res::IMAGE_SPACEBURST,
                                  &Res::IMAGE_SPACEHALO, &Res::IMAGE_SPACEBUBBLE, &Res::IMAGE_FEVERTRAIL})
            *reference = nullptr;
    }

    // The same effects every time: four bursts and a blast, a few ticks on.
    void Reset()
    {
        SeedRandomNumbers(5);
        effects = std::make_unique<EffectMgr>();
        effects->SetBoard(&board);
        for (const auto& [x, y] : {std::pair{150.0f, 200.0f}, {300.0f, 260.0f}, {470.0f, 200.0f}, {325.0f, 420.0f}})
            effects->AddStreakBurst(x, y);
        effects->AddSpaceBlast(325, 300, 0);
        for (int tick = 0; tick < 6; ++tick)
            effects->Update(false);
    }

    void Draw(Image& destination)
    {
        Graphics g(&destination);
        for (int layer = EffectMgr::LowestLayer; layer <= EffectMgr::HighestLayer; ++layer)
            effects->DrawLayer(g, layer);
    }
};

void BM_Effects_UpdateAndDraw(benchmark::State& state)
{
    Bench::UpdateAndDrawEffects<Scene>(state);
}

void BM_Reference_UpdateAndDraw(benchmark::State& state)
{
    Bench::ReplayEffectsFrame<Scene>(state);
}

BENCHMARK(BM_Effects_UpdateAndDraw)->ArgName("3d")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reference_UpdateAndDraw)->ArgName("3d")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return Bench::RunWithRatios(argc, argv, {{"BM_Effects_", "BM_Reference_"}},
                                {{"effects frame in software", [] { return Bench::SameEffectsFrame<Scene>(false); }},
                                 {"effects frame in 3D", [] { return Bench::SameEffectsFrame<Scene>(true); }}});
}
