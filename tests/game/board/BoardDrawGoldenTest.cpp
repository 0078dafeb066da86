// The whole board frame against a stored picture: a small level aiming with
// the guide, a ball among lit pegs, a fever bucket, and the pause screen,
// once as it is and once with a streak burst and a space blast drawn;
// drawn in software into a memory image and compared pixel for pixel, and
// through the accelerated path into a window on a virtual X display and
// compared with a small tolerance. KOVA_UPDATE_GOLDENS=1 rewrites the stored
// pictures instead of comparing.

#include "tests/game/board/BoardTestSupport.h"
#include "tests/framework/graphics/DisplayTestSupport.h"
#include "tests/framework/graphics/GraphicsTestSupport.h"
#include "tests/support/Goldens.h"
#include "tests/support/Xvfb.h"

#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"
#include "game/board/InterfaceMgr.h"
#include "game/content/ResourceIds.h"
#include "game/rules/BoardRules.h"
#include "game/presentation/DrawHelpers.h"
#include "game/presentation/DrawRandom.h"
#include "game/presentation/EffectMgr.h"
#include "framework/core/MersenneTwister.h"
#include "game/physics/Gun.h"
#include "game/physics/Hole.h"
#include "game/physics/PegInfo.h"
#include "tests/support/RulesTestSeam.h"
#include "tests/support/BoardTestSeam.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Kova::Test {
namespace {

std::string RepoRoot()
{
    return std::filesystem::path(KOVA_TEST_SOURCE_DIR).parent_path().string();
}

std::string GoldenPath(const std::string& name)
{
    return std::string(KOVA_TEST_SOURCE_DIR) + "/game/board/golden/" + name;
}

using Test::UpdatingGoldens;

// The generated content's images the frame draws, loaded from data/.
struct DataImage {
    Image** reference;
    const char* path;
    int columns;
    int rows;
};

const DataImage SceneImages[] = {
    {&Res::IMAGE_BALLPEG, "images/game/ballpeg.png", 1, 8},
    {&Res::IMAGE_PEGSHADOW, "images/game/pegshadow.png", 1, 1},
    {&Res::IMAGE_PEGGLOW, "images/game/pegglow.png", 1, 1},
    {&Res::IMAGE_BALL, "images/game/ball.png", 1, 1},
    {&Res::IMAGE_BALLSHADOW, "images/game/ballshadow.png", 1, 1},
    {&Res::IMAGE_BBUCKET, "images/game/bbucket.png", 1, 2},
    {&Res::IMAGE_BONUS10000, "images/game/bonus10000.png", 1, 2},
    {&Res::IMAGE_GUIDERECT, "images/game/guiderect.png", 1, 1},
    {&Res::IMAGE_GUIDEARROW, "images/game/guidearrow.png", 1, 1},
    {&Res::IMAGE_GUIDEHIT, "images/game/guidehit.png", 1, 1},
    {&Res::IMAGE_PAUSED, "images/game/paused.png", 1, 1},
    {&Res::IMAGE_INT_BACKSHADOW, "images/interface/int_backshadow.png", 1, 1},
    // The in-game interface around the field.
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
    {&Res::IMAGE_INT_FEVERGLOW, "images/interface/int_feverglow.png", 1, 1},
    {&Res::IMAGE_INT_FEVERGLOW1, "images/interface/int_feverglow1.png", 1, 1},
    {&Res::IMAGE_INT_FEVERGLOW2, "images/interface/int_feverglow2.png", 1, 1},
    {&Res::IMAGE_INT_FEVERGLOW3, "images/interface/int_feverglow3.png", 1, 1},
    {&Res::IMAGE_INT_SCOREHILIGHT, "images/interface/int_scorehilight.png", 1, 1},
    {&Res::IMAGE_INT_BALLOMASKBL, "images/interface/int_ballomaskbl.png", 1, 1},
    {&Res::IMAGE_INT_BALLOMASKBR, "images/interface/int_ballomaskbr.png", 1, 1},
    {&Res::IMAGE_INT_BALLOMASKTL, "images/interface/int_ballomasktl.png", 1, 1},
    {&Res::IMAGE_INT_BALLOMASKTR, "images/interface/int_ballomasktr.png", 1, 1},
    {&Res::IMAGE_INT_FBGLOW, "images/interface/int_fbglow.png", 1, 1},
    {&Res::IMAGE_INT_FBFREEBALL, "images/interface/int_fbfreeball.png", 2, 4},
    {&Res::IMAGE_INT_FBLIGHTUP, "images/interface/int_fblightup.png", 1, 4},
    {&Res::IMAGE_INT_FBPOINTS, "images/interface/int_fbpoints.png", 2, 4},
    {&Res::IMAGE_IP_TLC, "images/ip/ip_tlc.png", 1, 11},
    {&Res::IMAGE_IP_TL1, "images/ip/ip_tl1.png", 1, 11},
    {&Res::IMAGE_IP_TL2, "images/ip/ip_tl2.png", 1, 11},
    {&Res::IMAGE_IP_TR2, "images/ip/ip_tr2.png", 1, 11},
    {&Res::IMAGE_IP_TR1, "images/ip/ip_tr1.png", 1, 11},
    {&Res::IMAGE_IP_TRC, "images/ip/ip_trc.png", 1, 11},
    {&Res::IMAGE_IP_L1, "images/ip/ip_l1.png", 1, 11},
    {&Res::IMAGE_IP_L2, "images/ip/ip_l2.png", 1, 11},
    {&Res::IMAGE_IP_R1, "images/ip/ip_r1.png", 1, 11},
    {&Res::IMAGE_IP_R2, "images/ip/ip_r2.png", 1, 11},
    {&Res::IMAGE_IP_BLC, "images/ip/ip_blc.png", 1, 11},
    {&Res::IMAGE_IP_B, "images/ip/ip_b.png", 1, 11},
    {&Res::IMAGE_IP_BRC, "images/ip/ip_brc.png", 1, 11},
    {&Res::IMAGE_IP_BALLOTRON, "images/ip/ip_ballotron.png", 1, 1},
    {&Res::IMAGE_IP_FEVERMETER, "images/ip/ip_fevermeter.png", 1, 1},
    {&Res::IMAGE_IP_LWINDOW, "images/ip/ip_lwindow.png", 1, 1},
    {&Res::IMAGE_IP_RWINDOW, "images/ip/ip_rwindow.png", 1, 1},
    {&Res::IMAGE_IP_SHOOTERORB, "images/ip/ip_shooterorb.png", 1, 1},
    {&Res::IMAGE_STREAK, "images/game/streak.png", 1, 1},
    {&Res::IMAGE_SPACESTAR, "images/game/spacestar.png", 1, 1},
    {&Res::IMAGE_SPACEBURST, "images/game/spaceburst.png", 1, 1},
    {&Res::IMAGE_SPACEHALO, "images/game/spacehalo.png", 1, 1},
    {&Res::IMAGE_SPACEBUBBLE, "images/game/spacebubble.png", 1, 1},
};

// The scene's images for one scope, made under the image host of that moment.
class LoadedImages {
public:
    LoadedImages()
    {
        for (const DataImage& entry : SceneImages) {
            const std::unique_ptr<ImageLib::Image> file = ImageLib::ReadPngImage(RepoRoot() + "/data/" + entry.path);
            EXPECT_TRUE(file) << entry.path;
            if (!file)
                continue;
            auto image = std::make_unique<MemoryImage>();
            image->CopyBitsFrom(file->bits, file->width, file->height, true);
            image->celColumns = entry.columns;
            image->celRows = entry.rows;
            mOld.emplace_back(entry.reference, *entry.reference);
            *entry.reference = image.get();
            mImages.push_back(std::move(image));
        }
    }
    ~LoadedImages()
    {
        for (const auto& [reference, old] : mOld)
            *reference = old;
    }
    LoadedImages(const LoadedImages&) = delete;
    LoadedImages& operator=(const LoadedImages&) = delete;

private:
    std::vector<std::unique_ptr<MemoryImage>> mImages;
    std::vector<std::pair<Image**, Image*>> mOld;
};

class BoardGoldenFixture : public BoardFixture {
public:
    // Pegs in three rows, some lit; a ball among the lit ones; a fever bucket;
    // the launcher aiming with its guide; the pause screen coming down.
    void BuildScene()
    {
        const int types[] = {PegTypeBlue, PegTypeOrange, PegTypeBlue, PegTypeGreen, PegTypeBlue, PegTypeOrange};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 6; ++column) {
                RefPtr<Ball> peg(new Ball(true));
                peg->SetRadius(10);
                peg->SetPos(150.0f + 70.0f * static_cast<float>(column) + 35.0f * static_cast<float>(row % 2),
                            200.0f + 70.0f * static_cast<float>(row));
                peg->SetHasPegInfo(true);
                peg->mPegInfo->mPegType = types[column];
                peg->mPegInfo->mHit = row == 2 && column < 3;
                board->AddPhysObj(peg.Get());
            }
        RefPtr<Hole> bucket(new Hole);
        bucket->mId = "fever";
        bucket->mSubId = 3;
        bucket->mScore = 10000;
        bucket->SetPos(325, 520);
        bucket->SetSize(60, 20);
        bucket->mImage = Res::IMAGE_PEGGLOW; // any image: the bucket shows over the hole's own
        board->AddPhysObj(bucket.Get());

        board->mMatch.LoadBallIntoGun(false);
        board->mMatch.GetWorld().GetGun()->SetAimAngle(-1.2f, true);
        board->mMatch.GetWorld().GetGun()->ComputeAimGuide();
        RulesTestSeam::FlowOf(*rules).mState = RulesAiming;
        BoardTestSeam::InputFilterOf(*board).mMouseInPlayArea = true;

        RefPtr<Ball> ball(new Ball);
        ball->SetPos(230, 335);
        ball->mDrawPos = ball->mPos;
        board->AddPhysObj(ball.Get());
        board->mMatch.level.mLargeBackground = false;
        BoardTestSeam::SteppingOf(*board).mBoardUpdateCount = 100; // past the level's fade-in
        // The interface: its panels, a counter of ten balls and a few oranges hit.
        board->mInterfaceMgr->UpdatePanelSkin(true);
        board->mMatch.GetInterface().SetBallCount(10);
        rules->orangePegsLeft = 12;
        BoardTestSeam::ViewOf(*board).mHudSlide = 3;
    }

    // A streak burst and a space blast (its lens in 3D) a few ticks on, from
    // seeded generators.
    void AddEffects()
    {
        SeedRandomNumbers(7);
        GetDrawRandom().Seed(1);
        board->mMatch.GetEffects().AddStreakBurst(250, 180);
        board->mMatch.GetEffects().AddSpaceBlast(420, 330, 0);
        for (int tick = 0; tick < 8; ++tick)
            board->mMatch.GetEffects().Update(false);
    }

    // Pixels of the frame further than `tolerance` in some channel from the
    // stored picture (alpha aside); -1 without a picture of that size.
    static int CountDifferences(const MemoryImage& frame, const std::string& name, int tolerance, int* firstX,
                                int* firstY)
    {
        const std::unique_ptr<ImageLib::Image> golden = ImageLib::ReadPngImage(GoldenPath(name));
        if (!golden || golden->width != frame.width || golden->height != frame.height)
            return -1;
        int differing = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const std::uint32_t a = frame.bits[static_cast<std::size_t>(y * frame.width + x)];
                const std::uint32_t b = golden->bits[static_cast<std::size_t>(y * frame.width + x)];
                bool same = true;
                for (int shift = 0; shift < 24; shift += 8)
                    same = same && std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                            static_cast<int>((b >> shift) & 0xFF)) <= tolerance;
                if (!same && differing++ == 0) {
                    *firstX = x;
                    *firstY = y;
                }
            }
        return differing;
    }

    // Fails unless at most `allowed` pixels differ by more than `tolerance`;
    // the frame is kept in the temporary folder for a look.
    static void CompareWithGolden(const MemoryImage& frame, const std::string& name, int tolerance, int allowed)
    {
        ImageLib::Image file;
        file.width = frame.width;
        file.height = frame.height;
        file.bits = frame.bits.get();
        if (UpdatingGoldens()) {
            std::filesystem::create_directories(GoldenPath(""));
            EXPECT_TRUE(ImageLib::WritePngImage(GoldenPath(name), &file));
        } else {
            int firstX = -1;
            int firstY = -1;
            const int differing = CountDifferences(frame, name, tolerance, &firstX, &firstY);
            if (differing < 0 || differing > allowed) {
                const std::string actual = std::filesystem::temp_directory_path().string() + "/actual_" + name;
                ImageLib::WritePngImage(actual, &file);
                ADD_FAILURE() << "the frame differs from " << GoldenPath(name) << " in " << differing
                              << " pixels (-1: no picture of its size), the first at (" << firstX << ", " << firstY
                              << "); this frame is in " << actual;
            }
        }
        file.bits = nullptr;
    }
};

// The frame as an opaque picture (the field's corners outside any draw read black).
void MakeOpaque(MemoryImage& frame)
{
    for (int i = 0; i < frame.width * frame.height; ++i)
        frame.bits[static_cast<std::size_t>(i)] |= 0xFF000000u;
}

void DrawTheBoardInSoftware(BoardGoldenFixture& fixture, bool withEffects, const std::string& name)
{
    const ScopedDrawing3D software(false);
    const LoadedImages images;
    fixture.BuildScene();
    if (withEffects)
        fixture.AddEffects();
    MemoryImage frame;
    frame.CreateBlank(800, 600);
    {
        Graphics g(&frame);
        fixture.board->Draw(g);
        fixture.board->DrawOverlay(g);
    }
    MakeOpaque(frame);
    BoardGoldenFixture::CompareWithGolden(frame, name, 0, 0);
}

TEST_F(BoardGoldenFixture, TheSoftwareFrameMatchesItsPicture)
{
    DrawTheBoardInSoftware(*this, false, "board_software.png");
}

TEST_F(BoardGoldenFixture, TheSoftwareFrameWithEffectsMatchesItsPicture)
{
    DrawTheBoardInSoftware(*this, true, "board_effects_software.png");
}

// Textures are filtered and blended by the GL driver: a few levels per
// channel, and a sliver of edge pixels, may differ.
constexpr int AcceleratedTolerance = 12;
constexpr int AcceleratedAllowed = 800 * 600 / 200;

void DrawTheBoardThroughTheAcceleratedPath(BoardGoldenFixture& fixture, bool withEffects, const std::string& name)
{
    // Made before the display's image host takes over: a plain picture in memory.
    MemoryImage frame;
    frame.CreateBlank(800, 600);
    ASSERT_NE(frame.GetBits(), nullptr);
    TempFolder folder("kova-board-3d");
    ScopedEnv config("XDG_CONFIG_HOME", folder.Folder("config"));
    FakeDisplayHost host;
    host.settings.width = 800;
    host.settings.height = 600;
    host.settings.colourDepth = 32;
    host.settings.prefer3D = true;
    host.settingsKey = "Kova\\BoardOnScreen3D";
    host.library = LoadLibraryA(Platform::DirectDrawLibraryName);
    WNDCLASSA windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "BoardOnScreen3D";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "BoardOnScreen3D", "board frame", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    {
        DDInterface display(&host);
        host.display = &display;
        ScopedImageHost scope(&host);
        ASSERT_EQ(display.Init(window, true), DDInterface::RESULT_OK) << display.lastError;
        ASSERT_TRUE(display.is3D);
        {
            const ScopedDrawing3D accelerated(true);
            const LoadedImages images;
            fixture.BuildScene();
            if (withEffects)
                fixture.AddEffects();
            Graphics g(display.GetScreenImage());
            g.SetColor({0, 0, 0, 255});
            g.FillRect(0, 0, 800, 600);
            fixture.board->Draw(g);
            fixture.board->DrawOverlay(g);
            ASSERT_TRUE(display.Redraw()) << display.lastError << D3DInterface::last3DError;
            EXPECT_TRUE(D3DInterface::last3DError.empty()) << D3DInterface::last3DError;

            // The screen as the X server shows it, once the frame has arrived.
            POINT origin{0, 0};
            ClientToScreen(window, &origin);
            int attempt = 0;
            WaitForScreen([&] {
                MSG message;
                while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageA(&message);
                Platform::PresentPendingDirectDrawFrames();
                const Framebuffer screen;
                if (screen.Valid())
                    for (int y = 0; y < 600; ++y)
                        for (int x = 0; x < 800; ++x)
                            frame.bits[static_cast<std::size_t>(y * 800 + x)] =
                                0xFF000000u | screen.Pixel(origin.x + x, origin.y + y);
                int firstX = 0;
                int firstY = 0;
                const int differing =
                    BoardGoldenFixture::CountDifferences(frame, name, AcceleratedTolerance, &firstX,
                                                         &firstY);
                return UpdatingGoldens() ? ++attempt >= 10 : differing >= 0 && differing <= AcceleratedAllowed;
            });
            BoardGoldenFixture::CompareWithGolden(frame, name, AcceleratedTolerance, AcceleratedAllowed);
            // Its picture for the lens was made under this display's image host.
            BoardTestSeam::ViewOf(*fixture.board).mPlayFieldPicture.reset();
        }
        display.Cleanup();
    }
    DestroyWindow(window);
    FreeLibrary(host.library);
}

TEST_F(BoardGoldenFixture, TheAcceleratedFrameMatchesItsPictureClosely)
{
    XvfbOptions options;
    options.width = 1024;
    options.height = 768;
    options.framebuffer = true;
    if (UpdatingGoldens())
        options.environment.emplace_back("KOVA_UPDATE_GOLDENS", "1");
    RunUnderXvfb([this] { DrawTheBoardThroughTheAcceleratedPath(*this, false, "board_3d.png"); }, options);
}

TEST_F(BoardGoldenFixture, TheAcceleratedFrameWithEffectsMatchesItsPictureClosely)
{
    XvfbOptions options;
    options.width = 1024;
    options.height = 768;
    options.framebuffer = true;
    if (UpdatingGoldens())
        options.environment.emplace_back("KOVA_UPDATE_GOLDENS", "1");
    RunUnderXvfb([this] { DrawTheBoardThroughTheAcceleratedPath(*this, true, "board_effects_3d.png"); }, options);
}

} // namespace
} // namespace Kova::Test
