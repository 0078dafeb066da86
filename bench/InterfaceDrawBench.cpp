// The in-game interface drawn once in software onto an 800 by 600 memory image (Draw and DrawShotMeter: counter
// with twelve balls mid-drop, panels, replay cover, a full fever meter with its lamps, the free-ball label), beside
// the reference: the five composed panel images blitted alone, the least any frame around the field costs. The
// check draws the interface with only its panels and compares it with the reference to the pixel.

#include "framework/app/KovaAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"
#include "game/board/Board.h"
#include "game/board/InterfaceMgr.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/DrawHelpers.h"
#include "game/rules/BoardRules.h"

#include "bench/PairRatios.h"
#include "bench/PixelCompare.h"
#include "tests/support/PlainBoardHost.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

using namespace Kova;

namespace {

class BenchApp : public KovaAppBase {
public:
    BenchApp()
    {
        product.productName = "InterfaceDrawBench";
        product.registryKey = "Bench\\InterfaceDrawBench";
        screen.width = 800;
        screen.height = 600;
    }
    void Redraw(const Rect*) override {}
};

struct DataImage {
    Image** reference;
    const char* path;
    int columns;
    int rows;
};

// The pieces the panels are composed from.
const DataImage PanelPieces[] = {
    {&Res::IMAGE_IP_TLC, "images/ip/ip_tlc.png", 1, 11},   {&Res::IMAGE_IP_TL1, "images/ip/ip_tl1.png", 1, 11},
    {&Res::IMAGE_IP_TL2, "images/ip/ip_tl2.png", 1, 11},   {&Res::IMAGE_IP_TR2, "images/ip/ip_tr2.png", 1, 11},
    {&Res::IMAGE_IP_TR1, "images/ip/ip_tr1.png", 1, 11},   {&Res::IMAGE_IP_TRC, "images/ip/ip_trc.png", 1, 11},
    {&Res::IMAGE_IP_L1, "images/ip/ip_l1.png", 1, 11},     {&Res::IMAGE_IP_L2, "images/ip/ip_l2.png", 1, 11},
    {&Res::IMAGE_IP_R1, "images/ip/ip_r1.png", 1, 11},     {&Res::IMAGE_IP_R2, "images/ip/ip_r2.png", 1, 11},
    {&Res::IMAGE_IP_BLC, "images/ip/ip_blc.png", 1, 11},   {&Res::IMAGE_IP_B, "images/ip/ip_b.png", 1, 11},
    {&Res::IMAGE_IP_BRC, "images/ip/ip_brc.png", 1, 11},   {&Res::IMAGE_IP_BALLOTRON, "images/ip/ip_ballotron.png", 1, 1},
    {&Res::IMAGE_IP_FEVERMETER, "images/ip/ip_fevermeter.png", 1, 1},
    {&Res::IMAGE_IP_LWINDOW, "images/ip/ip_lwindow.png", 1, 1},
    {&Res::IMAGE_IP_RWINDOW, "images/ip/ip_rwindow.png", 1, 1},
    {&Res::IMAGE_IP_SHOOTERORB, "images/ip/ip_shooterorb.png", 1, 1},
};

// Everything else the interface draws.
const DataImage InterfaceImages[] = {
    {&Res::IMAGE_INT_BALL, "images/interface/int_ball.png", 1, 1},
    {&Res::IMAGE_INT_BALLBACK, "images/interface/int_ballback.png", 1, 1},
    {&Res::IMAGE_INT_PLUNGER, "images/interface/int_plunger.png", 1, 1},
    {&Res::IMAGE_INT_BALLGLASS, "images/interface/int_ballglass.png", 1, 1},
    {&Res::IMAGE_INT_BUTTONCOVER, "images/interface/int_buttoncover.png", 1, 1},
    {&Res::IMAGE_INT_FEVERMETER, "images/interface/int_fevermeter.png", 1, 1},
    {&Res::IMAGE_INT_FEVERMETERTOP, "images/interface/int_fevermetertop.png", 1, 1},
    {&Res::IMAGE_INT_FEVERMETERBOTTOM, "images/interface/int_fevermeterbottom.png", 1, 1},
    {&Res::IMAGE_INT_FEVERBARS, "images/interface/int_feverbars.png", 4, 1},
    {&Res::IMAGE_INT_FEVERBARLITES, "images/interface/int_feverbarlites.png", 2, 5},
    {&Res::IMAGE_INT_FREEBALLMETER, "images/interface/int_freeballmeter.png", 3, 1},
    {&Res::IMAGE_INT_FREEBALLMETERTOP, "images/interface/int_freeballmetertop.png", 3, 1},
    {&Res::IMAGE_INT_SCOREHILIGHT, "images/interface/int_scorehilight.png", 1, 1},
    {&Res::IMAGE_INT_FBGLOW, "images/interface/int_fbglow.png", 1, 1},
    {&Res::IMAGE_INT_FBFREEBALL, "images/interface/int_fbfreeball.png", 2, 4},
    {&Res::IMAGE_INT_FBLIGHTUP, "images/interface/int_fblightup.png", 1, 4},
    {&Res::IMAGE_INT_FBPOINTS, "images/interface/int_fbpoints.png", 2, 4},
};

// A board whose interface shows its shot label while a ball drops out of the counter.
struct Scene {
    BenchApp app;
    Test::PlainBoardHost host;
    std::vector<std::unique_ptr<MemoryImage>> images;
    std::unique_ptr<Board> board;

    explicit Scene(bool panelsOnly)
    {
        Load(PanelPieces);
        if (!panelsOnly)
            Load(InterfaceImages);
        board = std::make_unique<Board>(host);
        board->Resize(0, 0, 800, 600);
        InterfaceMgr& ui = *board->mInterfaceMgr;
        MatchInterface& state = board->mMatch.GetInterface();
        ui.UpdatePanelSkin(true);
        state.SetBallCount(12);
        state.StartShotMeter(80000);
        const auto step = [&] {
            state.Update();
            ui.Update();
        };
        for (int i = 0; i < 30; ++i)
            step();
        state.DropNextBall();
        for (int i = 0; i < 10; ++i)
            step();
    }
    ~Scene()
    {
        board.reset();
        for (const DataImage& entry : PanelPieces)
            *entry.reference = nullptr;
        for (const DataImage& entry : InterfaceImages)
            *entry.reference = nullptr;
    }

    template <std::size_t N>
    void Load(const DataImage (&entries)[N])
    {
        const std::string data = std::string(KOVA_SOURCE_DIR) + "/data/";
        for (const DataImage& entry : entries) {
            const std::unique_ptr<ImageLib::Image> file = ImageLib::ReadPngImage(data + entry.path);
            if (!file)
                continue;
            auto image = std::make_unique<MemoryImage>();
            image->CopyBitsFrom(file->bits, file->width, file->height, true);
            image->celColumns = entry.columns;
            image->celRows = entry.rows;
            *entry.reference = image.get();
            images.push_back(std::move(image));
        }
    }
};

void DrawInterface(Scene& scene, MemoryImage& frame)
{
    Graphics g(&frame);
    scene.board->mInterfaceMgr->Draw(g);
    scene.board->mInterfaceMgr->DrawShotMeter(g);
}

void BlitPanels(Scene& scene, MemoryImage& frame)
{
    const InterfaceMgr& ui = *scene.board->mInterfaceMgr;
    Graphics g(&frame);
    g.DrawImage(ui.GetPanelImage(InterfaceMgr::PanelTop), 88, 0);
    g.DrawImage(ui.GetPanelImage(InterfaceMgr::PanelTopCentre), 345, 74);
    g.DrawImage(ui.GetPanelImage(InterfaceMgr::PanelLeft), 0, 0);
    g.DrawImage(ui.GetPanelImage(InterfaceMgr::PanelRight), 712, 0);
    g.DrawImage(ui.GetPanelImage(InterfaceMgr::PanelBottom), 88, 586);
}

void BM_Interface_Draw(benchmark::State& state)
{
    const ScopedDrawing3D software(false);
    Scene scene(false);
    MemoryImage frame;
    frame.CreateBlank(800, 600);
    for (auto _ : state) {
        DrawInterface(scene, frame);
        benchmark::DoNotOptimize(frame.GetBits());
    }
}

void BM_Reference_Draw(benchmark::State& state)
{
    const ScopedDrawing3D software(false);
    Scene scene(false);
    MemoryImage frame;
    frame.CreateBlank(800, 600);
    for (auto _ : state) {
        BlitPanels(scene, frame);
        benchmark::DoNotOptimize(frame.GetBits());
    }
}

Bench::CheckResult SamePanels()
{
    const ScopedDrawing3D software(false);
    Scene scene(true);
    MemoryImage ours;
    ours.CreateBlank(800, 600);
    DrawInterface(scene, ours);
    MemoryImage reference;
    reference.CreateBlank(800, 600);
    BlitPanels(scene, reference);
    return Bench::ComparePixels(ours.GetBits(), Bench::Alpha::Straight, reference.GetBits(), Bench::Alpha::Straight,
                                static_cast<std::size_t>(800 * 600), {});
}

BENCHMARK(BM_Interface_Draw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reference_Draw)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return Bench::RunWithRatios(argc, argv, {{"BM_Interface_", "BM_Reference_"}}, {{"panels", SamePanels}});
}
