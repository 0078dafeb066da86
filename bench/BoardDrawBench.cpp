// One full board frame of the 100-peg fixture level drawn in software into an
// 800 by 600 memory image, beside the reference: the very same images blitted
// (and rectangles filled) at the very same places, recorded once from the
// board's frame, with no board logic at all.

#include "framework/app/KovaAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"
#include "game/app/ResourceIds.h"
#include "game/board/Board.h"
#include "game/board/BoardHost.h"
#include "game/board/BoardRules.h"
#include "game/physics/Ball.h"
#include "game/physics/DrawHelpers.h"
#include "game/physics/Gun.h"
#include "game/physics/LevelFile.h"
#include "tests/support/PhysicsWorld.h"
#include "tests/support/RecordingImage.h"

#include "bench/PairRatios.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Kova;

namespace {

class BenchApp : public KovaAppBase {
public:
    BenchApp()
    {
        product.productName = "BoardDrawBench";
        product.registryKey = "Bench\\BoardDrawBench";
        screen.width = 800;
        screen.height = 600;
    }
    void Redraw(const Rect*) override {}
};

struct DataImage {
    Image** reference;
    const char* path;
    int rows;
};

const DataImage FrameImages[] = {
    {&Res::IMAGE_BALLPEG, "images/game/ballpeg.png", 8},
    {&Res::IMAGE_PEGSHADOW, "images/game/pegshadow.png", 1},
    {&Res::IMAGE_PEGGLOW, "images/game/pegglow.png", 1},
    {&Res::IMAGE_BALL, "images/game/ball.png", 1},
    {&Res::IMAGE_BALLSHADOW, "images/game/ballshadow.png", 1},
    {&Res::IMAGE_BBUCKET, "images/game/bbucket.png", 2},
    {&Res::IMAGE_GUIDERECT, "images/game/guiderect.png", 1},
    {&Res::IMAGE_GUIDEARROW, "images/game/guidearrow.png", 1},
    {&Res::IMAGE_GUIDEHIT, "images/game/guidehit.png", 1},
    {&Res::IMAGE_INT_BACKSHADOW, "images/interface/int_backshadow.png", 1},
};

// The board with the fixture level loaded, aiming with its guide, two balls in play.
struct Scene {
    BenchApp app;
    BoardHost host;
    std::vector<std::unique_ptr<MemoryImage>> images;
    std::unique_ptr<Board> board;

    Scene()
    {
        const std::string data = std::string(KOVA_SOURCE_DIR) + "/data/";
        for (const DataImage& entry : FrameImages) {
            const std::unique_ptr<ImageLib::Image> file = ImageLib::ReadPngImage(data + entry.path);
            if (!file)
                continue;
            auto image = std::make_unique<MemoryImage>();
            image->CopyBitsFrom(file->bits, file->width, file->height, true);
            image->celRows = entry.rows;
            *entry.reference = image.get();
            images.push_back(std::move(image));
        }
        gBallGravity = DefaultBallGravity;
        board = std::make_unique<Board>(host);
        board->Resize(0, 0, 800, 600);
        const std::vector<std::uint8_t> level = MakePegFixtureLevel();
        for (const RefPtr<PhysObj>& object : ReadLevelBytes(level.data(), level.size()))
            board->AddPhysObj(object.Get());
        board->LoadBallIntoGun();
        board->mGun->SetAimAngle(-1.2f, true);
        board->mGun->ComputeAimGuide();
        board->GetRules().mState = RulesAiming;
        board->mMouseInPlayArea = true;
        board->mBoardUpdateCount = 100;
        for (const float x : {200.0f, 420.0f}) {
            RefPtr<Ball> ball(new Ball);
            ball->SetPos(x, 300);
            ball->mDrawPos = ball->mPos;
            board->AddPhysObj(ball.Get());
        }
    }
    ~Scene()
    {
        board.reset();
        for (const DataImage& entry : FrameImages)
            *entry.reference = nullptr;
    }
};

// The recorded primitives drawn again straight into the destination.
void Replay(MemoryImage& dest, const std::vector<Test::DrawCall>& calls)
{
    using Kind = Test::DrawCall::Kind;
    const Rect clip(0, 0, dest.GetWidth(), dest.GetHeight());
    for (const Test::DrawCall& c : calls) {
        switch (c.kind) {
        case Kind::FillRect:
            dest.FillRect(c.destRect, c.color, c.drawMode);
            break;
        case Kind::BlitAt:
            dest.BlitAt(c.source, static_cast<int>(c.x), static_cast<int>(c.y), c.sourceRect, c.color, c.drawMode);
            break;
        case Kind::BlitAtF:
            dest.BlitAtF(c.source, c.x, c.y, c.sourceRect, clip, c.color, c.drawMode);
            break;
        case Kind::BlitRotated:
            dest.BlitRotated(c.source, c.x, c.y, c.sourceRect, clip, c.color, c.drawMode, c.angle,
                             static_cast<float>(c.sourceRect.width) / 2, static_cast<float>(c.sourceRect.height) / 2);
            break;
        case Kind::BlitStretched:
            dest.BlitStretched(c.source, c.destRect, c.sourceRect, clip, c.color, c.drawMode, false);
            break;
        case Kind::BlitMirrored:
            dest.BlitMirrored(c.source, static_cast<int>(c.x), static_cast<int>(c.y), c.sourceRect, c.color,
                              c.drawMode);
            break;
        default:
            break;
        }
    }
}

void BM_Board_FullFrame(benchmark::State& state)
{
    const ScopedDrawing3D software(false);
    Scene scene;
    MemoryImage frame;
    frame.CreateBlank(800, 600);
    for (auto _ : state) {
        Graphics g(&frame);
        scene.board->Draw(g);
        benchmark::DoNotOptimize(frame.GetBits());
    }
}

void BM_Reference_FullFrame(benchmark::State& state)
{
    const ScopedDrawing3D software(false);
    Scene scene;
    Test::RecordingImage recording;
    recording.is3D = [] { return false; };
    {
        Graphics g(&recording);
        scene.board->Draw(g);
    }
    MemoryImage frame;
    frame.CreateBlank(800, 600);
    for (auto _ : state) {
        Replay(frame, recording.calls);
        benchmark::DoNotOptimize(frame.GetBits());
    }
    state.counters["primitives"] = static_cast<double>(recording.calls.size());
}

BENCHMARK(BM_Board_FullFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reference_FullFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return Bench::RunWithRatios(argc, argv, {{"BM_Board_", "BM_Reference_"}});
}
