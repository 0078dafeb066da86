// One full board frame of the 100-peg fixture level drawn in software into an
// 800 by 600 memory image, beside the reference: the very same primitives
// (every blit, fill and line with all its arguments), recorded once from the
// board's frame, drawn again with no board logic at all. Before the timing
// both draw one frame, which must be the same to the pixel.

#include "framework/app/KovaAppBase.h"
#include "framework/core/Matrix3.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"
#include "game/content/ResourceIds.h"
#include "game/board/Board.h"
#include "game/match/BoardHost.h"
#include "game/rules/BoardRules.h"
#include "game/physics/Ball.h"
#include "game/presentation/DrawHelpers.h"
#include "game/physics/Gun.h"
#include "game/physics/LevelFile.h"
#include "tests/support/ScriptedWorld.h"

#include "bench/FrameRecorder.h"
#include "bench/PairRatios.h"
#include "tests/support/PlainBoardHost.h"
#include "tests/support/RulesTestSeam.h"
#include "tests/support/BoardTestSeam.h"

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Kova;

namespace {

using Bench::FrameRecorder;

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
    Test::PlainBoardHost host;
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
        board = std::make_unique<Board>(host);
        board->Resize(0, 0, 800, 600);
        const std::vector<std::uint8_t> level = MakePegFixtureLevel();
        for (const RefPtr<PhysObj>& object : ReadLevelBytes(level.data(), level.size()))
            board->AddPhysObj(object.Get());
        board->mMatch.LoadBallIntoGun(false);
        board->mMatch.GetWorld().GetGun()->SetAimAngle(-1.2f, true);
        board->mMatch.GetWorld().GetGun()->ComputeAimGuide();
        RulesTestSeam::FlowOf(board->GetRules()).mState = RulesAiming;
        BoardTestSeam::InputFilterOf(*board).mMouseInPlayArea = true;
        BoardTestSeam::SteppingOf(*board).mBoardUpdateCount = 100;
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

void DrawBoard(Scene& scene, MemoryImage& frame)
{
    Graphics g(&frame);
    scene.board->Draw(g);
}

// A frame as the board draws it again and again (the first one also fills its caches).
std::unique_ptr<FrameRecorder> RecordFrame(Scene& scene)
{
    FrameRecorder first;
    {
        Graphics g(&first);
        scene.board->Draw(g);
    }
    auto recorder = std::make_unique<FrameRecorder>();
    Graphics g(recorder.get());
    scene.board->Draw(g);
    return recorder;
}

void BM_Board_FullFrame(benchmark::State& state)
{
    const ScopedDrawing3D software(false);
    Scene scene;
    MemoryImage frame;
    frame.CreateBlank(800, 600);
    for (auto _ : state) {
        DrawBoard(scene, frame);
        benchmark::DoNotOptimize(frame.GetBits());
    }
}

void BM_Reference_FullFrame(benchmark::State& state)
{
    const ScopedDrawing3D software(false);
    Scene scene;
    const std::unique_ptr<FrameRecorder> recorder = RecordFrame(scene);
    MemoryImage frame;
    frame.CreateBlank(800, 600);
    for (auto _ : state) {
        recorder->Replay(frame);
        benchmark::DoNotOptimize(frame.GetBits());
    }
    state.counters["primitives"] = static_cast<double>(recorder->primitives.size());
}

Bench::CheckResult SameFrame()
{
    const ScopedDrawing3D software(false);
    Scene scene;
    const std::unique_ptr<FrameRecorder> recorder = RecordFrame(scene);
    MemoryImage ours;
    ours.CreateBlank(800, 600);
    DrawBoard(scene, ours);
    return Bench::CompareWithReplay(ours, *recorder);
}

BENCHMARK(BM_Board_FullFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reference_FullFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return Bench::RunWithRatios(argc, argv, {{"BM_Board_", "BM_Reference_"}}, {{"board frame", SameFrame}});
}
