// The fever finale at its peak: a size-2 hole burst's rays, stars and
// streaks, the banner's letters, the rainbow and the fever score board, one
// tick updated and drawn, in software and on the 3D path, beside blitting the
// same images at the same places.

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

#include <array>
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
        product.productName = "FeverBench";
        product.registryKey = "Bench\\FeverBench";
    }
    void Redraw(const Rect*) override {}
};

// A board without balls or objects: nothing hits the letters.
class FinaleBoard : public EffectBoard {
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
    Image* GetPlayFieldPicture(Vector2&) const override { return nullptr; }
    Vector2 BoardToScreen(Vector2 point) const override { return point + GetScreenOffset(); }
    Vector2 GetScreenOffset() const override { return {75, 40}; }
    void SetRibbonDone(int) override {}
    Effect* ShowFurtherRibbon() override { return nullptr; }

    SoundMgr sounds;
};

// A soft round glow in each cel, drawn by code.
std::unique_ptr<MemoryImage> MakeGlow(int width, int height, int columns = 1)
{
    auto image = std::make_unique<MemoryImage>();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    const int celWidth = width / columns;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = (x % celWidth + 0.5) / celWidth * 2 - 1;
            const double dy = (y + 0.5) / height * 2 - 1;
            const double d = std::sqrt(dx * dx + dy * dy);
            const auto a = static_cast<std::uint32_t>(d >= 1 ? 0 : (1 - d) * 255);
            const auto green = 0x40u * static_cast<std::uint32_t>(x / celWidth % 4); // cels tell apart
            pixels[static_cast<std::size_t>(y * width + x)] = a << 24 | green << 8 | 0xE000C0u;
        }
    image->CopyBitsFrom(pixels.data(), width, height, true);
    image->celColumns = columns;
    return image;
}

std::array<Image*, 3> gScaledStars{};

Image* ScaledStar(int /*source*/, int size)
{
    return size >= 0 && size < 3 ? gScaledStars[static_cast<std::size_t>(size)] : nullptr;
}

struct Scene {
    BenchApp app;
    FinaleBoard board;
    std::vector<std::unique_ptr<MemoryImage>> images;
    std::unique_ptr<EffectMgr> effects;

    struct Wanted {
        Image** reference;
        int width, height, columns;
    };
    static constexpr int WantedCount = 13;
    const std::array<Wanted, WantedCount> wanted{{
        {&Res::IMAGE_FEVERRAY, 32, 128, 1},       {&Res::IMAGE_FEVERGLOWSTAR, 64, 64, 1},
        {&Res::IMAGE_FEVERSTAR_RED, 64, 64, 1},   {&Res::IMAGE_FEVERSTAR_GREEN, 64, 64, 1},
        {&Res::IMAGE_FEVERSTAR_BLUE, 64, 64, 1},  {&Res::IMAGE_STREAK, 16, 48, 1},
        {&Res::IMAGE_FEVERSCORE, 450, 300, 1},    {&Res::IMAGE_FEVERSCORETOP, 450, 120, 1},
        {&Res::IMAGE_XFEVER, 780, 90, 10},        {&Res::IMAGE_XFEVERGLOW, 700, 120, 7},
        {&Res::IMAGE_FLAMETRAIL, 24, 48, 1},      {&Res::IMAGE_FEVERRAINBOW, 650, 300, 1},
        {&Res::IMAGE_STAR_STREAK, 16, 64, 1},
    }};
    GameDrawQueries savedQueries = gGameDrawQueries;

    Scene()
    {
        for (const Wanted& entry : wanted) {
            images.push_back(MakeGlow(entry.width, entry.height, entry.columns));
            *entry.reference = images.back().get();
        }
        for (int i = 0; i < 3; ++i) {
            images.push_back(MakeGlow(20 + 10 * i, 20 + 10 * i));
            gScaledStars[static_cast<std::size_t>(i)] = images.back().get();
        }
        gGameDrawQueries.scaledStar = &ScaledStar;
        Reset();
    }
    ~Scene()
    {
        for (const Wanted& entry : wanted)
            *entry.reference = nullptr;
        gScaledStars = {};
        gGameDrawQueries = savedQueries;
    }

    // The same finale every time, 140 ticks in: every ultra letter and
    // "extreme" shown, the rainbow's star streaks out, the burst in full flight.
    void Reset()
    {
        SeedRandomNumbers(5);
        GetDrawRandom().Seed(1);
        effects = std::make_unique<EffectMgr>();
        effects->SetBoard(&board);
        effects->AddFeverScoreBoard();
        effects->AddFeverRainbow();
        effects->AddFeverLetters(325, 120, true, 0);
        effects->AddFeverHoleBurst(325, 480, 2);
        for (int tick = 0; tick < 140; ++tick)
            effects->Update(false);
    }

    void Draw(Image& destination)
    {
        Graphics g(&destination);
        for (int layer = EffectMgr::LowestLayer; layer <= EffectMgr::HighestLayer; ++layer)
            effects->DrawLayer(g, layer);
    }
};

void BM_Fever_UpdateAndDraw(benchmark::State& state)
{
    Bench::UpdateAndDrawEffects<Scene>(state);
}

void BM_Reference_UpdateAndDraw(benchmark::State& state)
{
    Bench::ReplayEffectsFrame<Scene>(state);
}

BENCHMARK(BM_Fever_UpdateAndDraw)->ArgName("3d")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reference_UpdateAndDraw)->ArgName("3d")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return Bench::RunWithRatios(argc, argv, {{"BM_Fever_", "BM_Reference_"}},
                                {{"fever frame in software", [] { return Bench::SameEffectsFrame<Scene>(false); }},
                                 {"fever frame in 3D", [] { return Bench::SameEffectsFrame<Scene>(true); }}});
}
