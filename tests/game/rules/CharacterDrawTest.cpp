// Drawing the character on the board: the portrait with its pupils, glow and
// overlay (and when it is left out), the fly-in, the power banner and counter
// with their blinks, the shooter rows turned with the launcher and the loaded
// ball rolling in, and the shooter panel the skin is rendered into.

#include "game/rules/CharacterMgr.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/content/ResourceIds.h"
#include "game/rules/BoardRules.h"
#include "game/physics/Ball.h"
#include "game/physics/Gun.h"
#include "tests/support/CatalogueFakes.h"
#include "tests/support/RecordingImage.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace Kova {
namespace {

using Kova::Test::DrawCall;
using Kova::Test::RecordingImage;

// Every character 6 pixels wide; records each string.
class CounterFont : public Font {
public:
    struct Text {
        std::string text;
        int x = 0;
        int y = 0;
        Color color;
    };
    std::vector<Text> texts;

    int StringWidth(const std::string& text) override { return 6 * static_cast<int>(text.size()); }
    void DrawString(Graphics*, int x, int y, const std::string& text, const Color& color, const Rect&) override
    {
        texts.push_back({text, x, y, color});
    }
    std::unique_ptr<Font> Duplicate() const override { return std::make_unique<CounterFont>(*this); }
};

Image MakeImage(int width, int height, int columns = 1, int rows = 1)
{
    Image image;
    image.width = width;
    image.height = height;
    image.celColumns = columns;
    image.celRows = rows;
    return image;
}

class CharacterDrawTest : public ::testing::Test {
protected:
    CharacterDrawTest()
    {
        Res::IMAGE_CHR_YINYANGEYE = &glow;
        Res::IMAGE_IP_POWERUPBANNER = &banner;
        Res::IMAGE_INT_COUNTER = &counter;
        Res::IMAGE_IP_SHOOTERBACK = &shooterBack;
        Res::IMAGE_IP_ORBGLOW = &orbGlow;
        Res::IMAGE_BALL = &ballImage;
        Res::FONT_OVERLOAD10OUTLINE = &font;
        image.is3D = [] { return false; };
    }
    ~CharacterDrawTest() override
    {
        Res::IMAGE_CHR_YINYANGEYE = Res::IMAGE_IP_POWERUPBANNER = Res::IMAGE_INT_COUNTER = nullptr;
        Res::IMAGE_IP_SHOOTERBACK = Res::IMAGE_IP_ORBGLOW = Res::IMAGE_BALL = nullptr;
        Res::FONT_OVERLOAD10OUTLINE = nullptr;
    }

    void SetUp() override
    {
        // A 20 x 16 picture whose mask box, grown by a pixel, is (4, 3, 12, 10).
        host.pictures["characters/one"] = Kova::Test::DrawPicture(
            20, 16, [](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x * 16 + y); });
        host.pictures["characters/onemask"] = Kova::Test::DrawPicture(20, 16, [](int x, int y) {
            return x >= 5 && x < 15 && y >= 4 && y < 12 ? 0xFFFFFFFFu : 0u;
        });
        host.pictures["characters/pupil"] = Kova::Test::DrawPicture(3, 3, [](int, int) { return 0xFF000000u; });
        host.pictures["characters/pupil2"] = Kova::Test::DrawPicture(5, 5, [](int, int) { return 0xFF000000u; });
        // Frame top-left on screen: (400 - 10 + 3, 70 - 8 - 2) = (393, 60).
        folder.Write("characters/characters.cfg",
                     "Character \"Ada\" {\n  image: one\n  eyes: 9, 7, 12, 7\n  charoff: 3, -2\n"
                     "  eyeimage: pupil, pupil2\n}\nCharacter \"Bo\" {\n}\n");
        ASSERT_TRUE(characters.ReadFile("characters/characters.cfg")) << host.errors.back();
        scene.rulesState = RulesAiming;
        characters.mPupil1 = {400, 70};
        characters.mPupil2 = {410.5f, 71};
    }

    const CharacterFrame& Frame() const { return characters.GetCharacter(0)->mFrames[0]; }

    Image glow = MakeImage(20, 20);
    Image banner = MakeImage(1254, 24, 11);
    Image counter = MakeImage(120, 40);
    Image shooterBack = MakeImage(1340, 66, 10);
    Image orbGlow = MakeImage(400, 40, 10);
    Image ballImage = MakeImage(12, 12);
    CounterFont font;
    Kova::Test::CatalogueFolder folder;
    Kova::Test::FakeCatalogueHost host;
    CharacterMgr characters{&host};
    CharacterScene scene;
    RecordingImage image;
    Graphics g{&image};
};

TEST_F(CharacterDrawTest, ThePortraitPupilsAndOverlayLandOnTheFrame)
{
    characters.DrawPortrait(g, scene);
    EXPECT_TRUE(characters.mPortraitShown);
    const std::vector<DrawCall> blits = image.Blits();
    ASSERT_EQ(blits.size(), 4u);
    const CharacterFrame& frame = Frame();
    // The packed part sits at its mask box inside the frame.
    EXPECT_EQ(blits[0].source, frame.mImage);
    EXPECT_EQ(blits[0].kind, DrawCall::Kind::BlitAt);
    EXPECT_EQ(blits[0].x, 397.0f);
    EXPECT_EQ(blits[0].y, 63.0f);
    EXPECT_EQ(blits[0].sourceRect, frame.mRect);
    // Pupils centred on their points.
    EXPECT_EQ(blits[1].source, characters.GetCharacter(0)->mPupilImage1);
    EXPECT_EQ(blits[1].x, 398.5f);
    EXPECT_EQ(blits[1].y, 68.5f);
    EXPECT_EQ(blits[2].source, characters.GetCharacter(0)->mPupilImage2);
    EXPECT_EQ(blits[2].x, 408.0f);
    EXPECT_EQ(blits[2].y, 68.5f);
    // Without a second mask the frame itself goes over the pupils.
    EXPECT_EQ(blits[3].source, frame.mImage);
    EXPECT_EQ(blits[3].x, 397.0f);
    EXPECT_EQ(blits[3].y, 63.0f);
}

TEST_F(CharacterDrawTest, TheGlowTurnsOverThePupilsAndHidesThemWhenFull)
{
    scene.frameCounter = 40;
    characters.SetGlow(true);
    characters.mGlowAlpha = 0.5f;
    characters.DrawPortrait(g, scene);
    std::vector<DrawCall> glows = image.BlitsOf(&glow);
    ASSERT_EQ(glows.size(), 2u);
    EXPECT_EQ(glows[0].x, 390.0f);
    EXPECT_EQ(glows[0].y, 60.0f);
    EXPECT_EQ(glows[1].x, 400.5f);
    EXPECT_EQ(glows[1].y, 61.0f);
    EXPECT_DOUBLE_EQ(glows[0].angle, -2.0);
    EXPECT_EQ(glows[0].Alpha(), 127);
    EXPECT_EQ(image.BlitsOf(characters.GetCharacter(0)->mPupilImage2).size(), 1u);

    image.calls.clear();
    characters.mGlowAlpha = 1;
    characters.DrawPortrait(g, scene);
    glows = image.BlitsOf(&glow);
    ASSERT_EQ(glows.size(), 2u);
    EXPECT_EQ(glows[0].Alpha(), 255);
    EXPECT_TRUE(image.BlitsOf(characters.GetCharacter(0)->mPupilImage2).empty()) << "a full glow hides the pupils";

    // Switched off, it fades out.
    image.calls.clear();
    characters.SetGlow(false);
    characters.mGlowAlpha = 0;
    characters.DrawPortrait(g, scene);
    EXPECT_TRUE(image.BlitsOf(&glow).empty());
}

TEST_F(CharacterDrawTest, ThePortraitIsLeftOutUnderADialogAndInMostLevelIntros)
{
    struct Case {
        const char* what;
        bool dialog;
        int state;
        bool forced;
        int mode;
        int stage;
        int sinceResume;
        bool drawn;
    };
    const Case cases[] = {
        {"a board dialog", true, RulesAiming, false, 2, 0, 0, false},
        {"level intro", false, RulesLevelIntro, false, 2, 0, 0, false},
        {"intro, forced character", false, RulesLevelIntro, true, 2, 0, 0, true},
        {"intro, demonstration", false, RulesLevelIntro, false, 6, 0, 0, true},
        {"intro, adventure after a level", false, RulesLevelIntro, false, 1, 3, 2, true},
        {"intro, adventure's first level", false, RulesLevelIntro, false, 1, 3, 1, false},
        {"intro, adventure's stage 10", false, RulesLevelIntro, false, 1, 10, 2, false},
        {"playing", false, RulesBallInPlay, false, 1, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.boardDialogUp = c.dialog;
        scene.rulesState = c.state;
        scene.characterForced = c.forced;
        scene.gameMode = c.mode;
        scene.currentStage = c.stage;
        scene.levelsSinceResume = c.sinceResume;
        characters.mPortraitShown = false;
        image.calls.clear();
        characters.DrawPortrait(g, scene);
        EXPECT_EQ(characters.mPortraitShown, c.drawn);
        EXPECT_EQ(image.Blits().empty(), !c.drawn);
    }
}

TEST_F(CharacterDrawTest, AFlyingPortraitMovesFromItsStartAndHidesTheCounter)
{
    characters.mShownCounter = {5, -2};
    characters.mPowerLit = true;
    characters.StartFlyIn(100, 500, 10);
    characters.Update();
    image.calls.clear();
    characters.mPupil1 = {400, 70};
    characters.DrawPortrait(g, scene);
    // Nine tenths of the way back toward (100 - 10, 500 - 8), pupils along.
    const std::vector<DrawCall> blits = image.Blits();
    ASSERT_GE(blits.size(), 2u);
    EXPECT_EQ(blits[0].x, 124.0f);
    EXPECT_EQ(blits[0].y, 451.0f);
    EXPECT_NEAR(blits[1].x, 398.5f + (90.0f - 393.0f) * 0.9f, 1e-3f);
    image.calls.clear();
    characters.DrawPowerCounter(g, scene);
    EXPECT_TRUE(image.calls.empty());
}

TEST_F(CharacterDrawTest, TheBannerBlinksDarkInEvenTwentiesOfAFlash)
{
    characters.DrawPortrait(g, scene);
    characters.mPowerLit = true;
    characters.SelectCharacter(1, 0);
    characters.FlashPowerCounter(3);
    EXPECT_EQ(characters.mFlashTicks, 119);
    // Flash ticks left -> banner drawn.
    const std::pair<int, bool> phases[] = {{119, true}, {100, true}, {99, false}, {80, false},
                                           {79, true},  {20, true},  {19, false}, {0, true}};
    for (const auto& [ticks, lit] : phases) {
        while (characters.mFlashTicks > ticks)
            characters.Update();
        SCOPED_TRACE(ticks);
        image.calls.clear();
        characters.DrawPowerCounter(g, scene);
        const std::vector<DrawCall> drawn = image.BlitsOf(&banner);
        ASSERT_EQ(drawn.size(), lit ? 1u : 0u);
        if (lit) {
            EXPECT_EQ(drawn[0].x, 343.0f);
            EXPECT_EQ(drawn[0].y, 1.0f);
            EXPECT_EQ(drawn[0].sourceRect, banner.GetCelRect(1));
        }
    }
    characters.mPowerLit = false;
    image.calls.clear();
    characters.DrawPowerCounter(g, scene);
    EXPECT_TRUE(image.BlitsOf(&banner).empty()) << "an unlit power shows no banner";

    // ZenBall and Fireball blink on the selection's clock.
    characters.mPowerLit = true;
    scene.powerType = PowerZenBall;
    const std::pair<int, bool> clock[] = {{0, false}, {29, false}, {30, true}, {59, true}, {60, false}};
    for (const auto& [ticks, lit] : clock) {
        characters.mTicks = ticks;
        image.calls.clear();
        characters.DrawPowerCounter(g, scene);
        EXPECT_EQ(image.BlitsOf(&banner).size(), lit ? 1u : 0u) << ticks;
    }
}

TEST_F(CharacterDrawTest, TheCounterNumberBlinksAfterAChangeAndHidesFromAHundred)
{
    characters.DrawPortrait(g, scene);
    scene.powerType = PowerFlippers;
    scene.powerTurns = 3;
    characters.UpdatePowerCounter(scene);
    image.calls.clear();
    characters.DrawPowerCounter(g, scene);
    const std::vector<DrawCall> box = image.BlitsOf(&counter);
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0].x, 382.0f);
    EXPECT_EQ(box[0].y, 17.0f);
    ASSERT_EQ(font.texts.size(), 1u);
    EXPECT_EQ(font.texts[0].text, "3");
    EXPECT_EQ(font.texts[0].x, 397);
    EXPECT_EQ(font.texts[0].y, 32);
    EXPECT_EQ(font.texts[0].color, Color(255, 255, 255));

    // A change hides the number in even thirties of the 239 sub-steps.
    scene.powerTurns = 12;
    characters.UpdatePowerCounter(scene);
    const std::pair<int, bool> phases[] = {{239, true}, {210, true}, {209, false}, {180, false},
                                           {179, true}, {29, false}, {0, true}};
    for (const auto& [ticks, shown] : phases) {
        while (characters.mCounterHideTicks > ticks)
            characters.Update();
        font.texts.clear();
        image.calls.clear();
        characters.DrawPowerCounter(g, scene);
        EXPECT_EQ(image.BlitsOf(&counter).size(), 1u) << ticks;
        ASSERT_EQ(font.texts.size(), shown ? 1u : 0u) << ticks;
        if (shown) {
            EXPECT_EQ(font.texts[0].x, 394) << "two digits centred on 400";
        }
    }

    // A permanent power (100 or more) and no counter show nothing.
    for (int turns : {100, 1000}) {
        scene.powerTurns = turns;
        characters.UpdatePowerCounter(scene);
        font.texts.clear();
        image.calls.clear();
        characters.DrawPowerCounter(g, scene);
        EXPECT_TRUE(image.BlitsOf(&counter).empty()) << turns;
        EXPECT_TRUE(font.texts.empty()) << turns;
    }
    scene.powerTurns = 99;
    characters.UpdatePowerCounter(scene);
    image.calls.clear();
    characters.DrawPowerCounter(g, scene);
    EXPECT_EQ(image.BlitsOf(&counter).size(), 1u);

    // Nothing before the portrait was shown.
    characters.mPortraitShown = false;
    image.calls.clear();
    characters.DrawPowerCounter(g, scene);
    EXPECT_TRUE(image.calls.empty());
}

class ShooterDrawTest : public CharacterDrawTest {
protected:
    void SetUp() override
    {
        CharacterDrawTest::SetUp();
        gun->mCenterX = 325;
        gun->mCenterY = -20;
        gun->UpdateShape();
        gun->LoadBall(ball.Get());
        characters.RenderPanel(0);
        scene.gun = gun.Get();
    }

    RefPtr<Gun> gun{new Gun};
    RefPtr<Ball> ball{new Ball(false)};
};

TEST_F(ShooterDrawTest, TheRowTurnsWithTheBarrelAboutThePivot)
{
    struct Case {
        const char* what;
        bool cocked;
        bool requested;
        int state;
        int steps;
        bool replay;
        int catchUp;
        int row;
    };
    const Case cases[] = {
        {"aiming", false, false, RulesAiming, 0, false, 0, 0},
        {"cocked", true, false, RulesAiming, 0, false, 0, 1},
        {"fire requested", false, true, RulesBallInPlay, 0, false, 0, 1},
        {"just fired", false, false, RulesBallInPlay, 3, false, 0, 2},
        {"fired four sub-steps ago", false, false, RulesBallInPlay, 4, false, 0, 0},
        {"a replay catching up", false, false, RulesBallInPlay, 0, true, 10, 0},
        {"a replay in time", false, false, RulesBallInPlay, 0, true, 9, 2},
    };
    gun->mBarrelAngle = -0.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.fireCocked = c.cocked;
        scene.fireRequested = c.requested;
        scene.rulesState = c.state;
        scene.stateSteps = c.steps;
        scene.replay = c.replay;
        scene.replayCatchUp = c.catchUp;
        image.calls.clear();
        characters.DrawShooter(g, scene);
        const std::vector<DrawCall> rows = image.BlitsOf(characters.GetPanelImage());
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].kind, DrawCall::Kind::BlitRotated);
        // The pivot is at window (400, 20); the row's centre 72 below it before turning.
        EXPECT_EQ(rows[0].x, 359.0f);
        EXPECT_EQ(rows[0].y, 60.0f);
        EXPECT_FLOAT_EQ(static_cast<float>(rows[0].angle), -0.5f + std::numbers::pi_v<float> / 2);
        EXPECT_EQ(rows[0].sourceRect, Rect(0, c.row * 64, 82, 64));
        EXPECT_EQ(image.BlitsOf(&ballImage).size(), c.row == 1 ? 0u : 1u) << "a cocked cannon hides the ball";
    }
}

TEST_F(ShooterDrawTest, TheBackAndGlowUseTheSkinsCel)
{
    scene.panelSkin = 2; // slot 2 is character 5
    characters.DrawShooter(g, scene);
    std::vector<DrawCall> back = image.BlitsOf(&shooterBack);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].x, 333.0f);
    EXPECT_EQ(back[0].y, 25.0f);
    EXPECT_EQ(back[0].sourceRect, Rect(5 * 134, 0, 134, 65)) << "one row shorter";
    EXPECT_TRUE(image.BlitsOf(&orbGlow).empty()) << "no power lit";

    scene.powerType = PowerGuide;
    scene.powerTurns = 2;
    scene.panelSkin = 10; // character 10: past the last skin
    image.calls.clear();
    characters.DrawShooter(g, scene);
    const std::vector<DrawCall> glowing = image.BlitsOf(&orbGlow);
    ASSERT_EQ(glowing.size(), 1u);
    EXPECT_EQ(glowing[0].x, 359.0f);
    EXPECT_EQ(glowing[0].y, 31.0f);
    EXPECT_EQ(glowing[0].sourceRect, orbGlow.GetCelRect(9));
    EXPECT_EQ(image.BlitsOf(&shooterBack)[0].sourceRect.x, 9 * 134);
}

TEST_F(ShooterDrawTest, TheLoadedBallRollsInAlongTheBarrel)
{
    gun->mBarrelAngle = 0;
    gun->UpdateShape();
    // Held at (325 + 92, -20 + 1): drawn from window (486, 15) when in place.
    struct Case {
        int delay;
        bool drawn;
        float x;
        float y;
    };
    const Case cases[] = {
        {0, true, 486, 15}, {1, false, 0, 0}, {25, false, 0, 0}, {26, true, 478, 14}, {40, true, 506, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        scene.loadDelay = c.delay;
        image.calls.clear();
        characters.DrawShooter(g, scene);
        const std::vector<DrawCall> drawn = image.BlitsOf(&ballImage);
        ASSERT_EQ(drawn.size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            EXPECT_EQ(drawn[0].x, c.x);
            EXPECT_EQ(drawn[0].y, c.y);
        }
    }
}

TEST(CharacterPanelTest, RenderPanelRedrawsTheSkinsSeamsUnderTheThreeShooterRows)
{
    // Seams: ten 800 x 6 cels, cel n blue 16 x (n + 1); shooter: three 60 x 64
    // cels, opaque only in their left 30 columns, green 16 x (cel + 1).
    MemoryImage seams;
    seams.CreateBlank(800, 60);
    seams.celRows = 10;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 800; ++x)
            seams.GetBits()[y * 800 + x] = 0xFF000000u | static_cast<std::uint32_t>((y / 6 + 1) * 16);
    MemoryImage shooter;
    shooter.CreateBlank(60, 192);
    shooter.celRows = 3;
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 30; ++x)
            shooter.GetBits()[y * 60 + x] = 0xFF000000u | static_cast<std::uint32_t>((y / 64 + 1) * 16 << 8);
    Res::IMAGE_IP_SEAMS = &seams;
    Res::IMAGE_IP_SHOOTER = &shooter;

    CharacterMgr characters(nullptr);
    characters.RenderPanel(2);
    characters.RenderPanel(5);
    MemoryImage* panel = characters.GetPanelImage();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetWidth(), 82);
    EXPECT_EQ(panel->GetHeight(), 192);
    auto pixel = [&](int x, int y) { return panel->GetBits()[y * 82 + x]; };
    // The blend of an opaque pixel may round a channel down by one.
    auto near = [](std::uint32_t got, std::uint32_t want) {
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = static_cast<int>((got >> shift) & 0xFF);
            const int b = static_cast<int>((want >> shift) & 0xFF);
            if (a != b && a != b - 1)
                return false;
        }
        return true;
    };
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const int top = row * 64;
        EXPECT_EQ(pixel(60, top), 0u);
        EXPECT_TRUE(near(pixel(60, top + 1), 0xFF000060u)) << "the seams of the last skin asked for";
        EXPECT_TRUE(near(pixel(60, top + 6), 0xFF000060u));
        EXPECT_EQ(pixel(60, top + 7), 0u);
        EXPECT_TRUE(near(pixel(9, top + 3), 0xFF000060u));
        EXPECT_TRUE(near(pixel(10, top + 3), 0xFF000000u | static_cast<std::uint32_t>((row + 1) * 16 << 8)));
        EXPECT_TRUE(near(pixel(39, top + 40), 0xFF000000u | static_cast<std::uint32_t>((row + 1) * 16 << 8)));
        EXPECT_EQ(pixel(40, top + 40), 0u);
    }
    Res::IMAGE_IP_SEAMS = nullptr;
    Res::IMAGE_IP_SHOOTER = nullptr;
}

} // namespace
} // namespace Kova
