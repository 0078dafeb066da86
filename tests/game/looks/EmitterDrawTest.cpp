// The emitter's drawing: particles tinted by the colour curves and their
// opacity, placed by the position curves, the spiral and the emitter's centre,
// scaled, turned and oriented to their motion; nothing in software at a
// software rate of 0; additive particles; the editor's rings, frames and
// particle counts.

#include "game/physics/Emitter.h"

#include "framework/core/Matrix3.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/DrawHelpers.h"
#include "game/presentation/ImageMgr.h"
#include "platform/CRandom.h"
#include "game/looks/EditorViewMode.h"
#include "game/looks/EmitterLook.h"
#include "game/looks/ObjLooks.h"
#include "tests/game/looks/ShapeDrawTestSupport.h"
#include "tests/support/ScopedObjImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace Kova {
namespace {

using Kova::Test::CallsOf;
using Kova::Test::DrawCall;
using Kova::Test::RecordingImage;

constexpr float Pi = 3.1415927f;

// Also keeps the matrix of each matrix draw.
class MatrixRecordingImage : public RecordingImage {
public:
    std::vector<Matrix3> matrices;

    void BlitMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                    DrawMode drawMode, const Rect& sourceRect, bool linear) override
    {
        matrices.push_back(matrix);
        RecordingImage::BlitMatrix(source, x, y, matrix, clip, color, drawMode, sourceRect, linear);
    }
};

struct Screen {
    MatrixRecordingImage image;
    Graphics g{&image};
    Screen()
    {
        image.is3D = [] { return IsDrawing3D(); };
    }
};

class EmitterDrawTest : public ::testing::Test {
protected:
    Kova::Test::ScopedObjImages objImages;

    EmitterDrawTest()
    {
        mEmitter->SetPos(300, 200);
        mEmitter->mOutlineColor = 0; // no editor frame
    }

    // A live particle in the middle of a life of 100 without fades: drawn
    // untinted at full size.
    Particle& AddParticle(float x, float y, Image* sprite)
    {
        Emitter& emitter = *mEmitter;
        ++emitter.mLastLive;
        Particle& particle = emitter.mParticles[static_cast<std::size_t>(emitter.mLastLive)];
        particle = Particle();
        particle.mEmitter = &emitter;
        particle.mImage = sprite;
        particle.mX = x;
        particle.mY = y;
        particle.mLife = 100;
        particle.mAge = 50;
        return particle;
    }

    ScopedDrawing3D mDrawing3D{true};
    Kova::Test::ScopedViewMode mViewMode{ViewModeImages};
    Kova::Test::RecordingFont mFont;
    Kova::Test::ScopedResource<Font> mFontRef{Res::FONT_PLAIN, &mFont};
    std::unique_ptr<Image> mSprite = Kova::Test::MakeTestImage(10, 6);
    RefPtr<Emitter> mEmitter{new Emitter};
};

TEST_F(EmitterDrawTest, SoftwareDrawsNothingAtASoftwareRateOfZero)
{
    AddParticle(100, 50, mSprite.get());
    struct Case {
        bool in3D;
        float softwareRate;
        int viewMode;
        std::size_t blits;
        std::size_t ringLines;
    };
    const Case cases[] = {
        {true, 0, ViewModeImages, 1, 0},
        {false, 0, ViewModeImages, 0, 0},
        {false, 0.5f, ViewModeImages, 1, 0},
        // The editor's target rings show even when the particles do not.
        {false, 0, ViewModeImagesAndOutlines, 0, 5 * 32},
        {true, 0, ViewModeImagesAndOutlines, 1, 5 * 32},
    };
    for (const Case& c : cases) {
        ScopedDrawing3D path(c.in3D);
        Kova::Test::ScopedViewMode mode(c.viewMode);
        mEmitter->mSoftwareRate = c.softwareRate;
        Screen screen;
        DrawObject(screen.g, *mEmitter);
        EXPECT_EQ(screen.image.Blits().size(), c.blits) << c.in3D << " " << c.softwareRate << " " << c.viewMode;
        const auto lines = CallsOf(screen.image, DrawCall::Kind::DrawLine);
        ASSERT_EQ(lines.size(), c.ringLines);
        if (!lines.empty()) {
            EXPECT_EQ(lines.front().color, Color::White);
            // The innermost ring starts at its bottom point, 8 below the centre.
            EXPECT_TRUE(Kova::Test::LineEndsAt(lines.front(), 300, 208));
        }
    }
}

TEST_F(EmitterDrawTest, AdditiveParticlesAndTheStateLeftBehind)
{
    AddParticle(100, 50, mSprite.get());
    AddParticle(120, 60, mSprite.get());
    for (const bool additive : {true, false}) {
        mEmitter->mAdditive = additive;
        Screen screen;
        screen.g.SetColor(Color(1, 2, 3));
        DrawObject(screen.g, *mEmitter);
        const auto blits = screen.image.Blits();
        ASSERT_EQ(blits.size(), 2u);
        for (const DrawCall& blit : blits)
            EXPECT_EQ(blit.drawMode, additive ? DrawMode::Additive : DrawMode::Normal);
        EXPECT_EQ(screen.g.GetDrawMode(), DrawMode::Normal);
        EXPECT_EQ(screen.g.GetColor(), Color::White);
        EXPECT_FALSE(screen.g.GetColorizeImages());
    }
}

TEST_F(EmitterDrawTest, TheTintComesFromTheColourCurvesAndTheFadedOpacity)
{
    struct Case {
        const char* what;
        double red, green, blue;
        int age, fadeIn, fadeOutAt;
        Color expected;
    };
    const Case cases[] = {
        {"white at full opacity", 1, 1, 1, 50, 0, -1, Color::White},
        {"a colour", 0.5, 1, 0, 50, 0, -1, Color(127, 255, 0, 255)},
        {"half faded in", 1, 1, 1, 5, 10, -1, Color(255, 255, 255, 127)},
        {"half faded out", 1, 1, 1, 75, 0, 50, Color(255, 255, 255, 127)},
        {"before the fade out", 0.2, 0.4, 0.6, 49, 10, 50, Color(51, 102, 153, 255)},
        {"overshooting curves", 1.5, -0.5, 1, 50, 0, -1, Color(255, 0, 255, 255)},
    };
    for (const Case& c : cases) {
        SetCurveConstant(mEmitter->mColorR, c.red);
        SetCurveConstant(mEmitter->mColorG, c.green);
        SetCurveConstant(mEmitter->mColorB, c.blue);
        mEmitter->mLastLive = -1;
        Particle& particle = AddParticle(100, 50, mSprite.get());
        particle.mAge = c.age;
        particle.mFadeInSteps = c.fadeIn;
        particle.mFadeOutAt = c.fadeOutAt;
        Screen screen;
        DrawObject(screen.g, *mEmitter);
        ASSERT_EQ(screen.image.Blits().size(), 1u) << c.what;
        EXPECT_EQ(screen.image.calls[0].color, c.expected) << c.what;
    }
}

TEST_F(EmitterDrawTest, ParticlesArePlacedByTheCurvesAndTheAttachedCentreAndScaled)
{
    SetCurveConstant(mEmitter->mPosXCurve, 3);
    SetCurveConstant(mEmitter->mPosYCurve, -2);
    SetCurveConstant(mEmitter->mScale, 2);
    mEmitter->SetPos(300.7f, 200.2f);
    Particle& particle = AddParticle(100, 50, mSprite.get());
    particle.mScaleOffset = 0.5f; // 2.5 times 10 by 6
    for (const bool attached : {false, true}) {
        mEmitter->mMoveWithEmitter = attached;
        Screen screen;
        DrawObject(screen.g, *mEmitter);
        ASSERT_EQ(screen.image.calls.size(), 1u);
        const DrawCall& blit = screen.image.calls[0];
        EXPECT_EQ(blit.kind, DrawCall::Kind::BlitStretched);
        // Centred on (103, 48), or on that plus the truncated centre when attached.
        EXPECT_EQ(blit.destRect, attached ? Rect(391, 241, 25, 15) : Rect(91, 41, 25, 15));
    }
}

TEST_F(EmitterDrawTest, TheSpiralCirclesInAsTheParticleAges)
{
    Particle& particle = AddParticle(200, 100, mSprite.get());
    particle.mLife = 4;
    particle.mAge = 1;
    particle.mSpiralTurns = 1;
    particle.mSpiralPhase = 0.3f;
    particle.mSpiralRadius = 20;
    // At age 1.8 of 4: 0.45 of a turn past the phase, three quarters round
    // (straight left), at 0.55 of the radius.
    Screen screen;
    DrawObject(screen.g, *mEmitter);
    ASSERT_EQ(screen.image.calls.size(), 1u);
    EXPECT_EQ(screen.image.calls[0].destRect, Rect(200 - 11 - 5, 100 - 3, 10, 6));
}

TEST_F(EmitterDrawTest, TurnedOrOrientedParticlesGoThroughAMatrix)
{
    SetCurveConstant(mEmitter->mScale, 2);
    struct Case {
        const char* what;
        float rotationDegrees;
        bool orient;
        float velX, velY;
        float expectedAngle;
    };
    const Case cases[] = {
        {"turned", 30, false, 0, 0, 30 * Pi / 180},
        {"moving down right", 0, true, 1, 1, Pi / 4},
        {"moving up right", 0, true, 1, -1, 3 * Pi / 4},
        {"not moving across", 10, true, 0, 1, 10 * Pi / 180},
    };
    for (const Case& c : cases) {
        mEmitter->mLastLive = -1;
        Particle& particle = AddParticle(200, 100, mSprite.get());
        particle.mRotation = c.rotationDegrees * Pi / 180;
        particle.mOrientToVel = c.orient;
        particle.mVelX = c.velX;
        particle.mVelY = c.velY;
        Screen screen;
        DrawObject(screen.g, *mEmitter);
        ASSERT_EQ(screen.image.calls.size(), 1u) << c.what;
        EXPECT_EQ(screen.image.calls[0].kind, DrawCall::Kind::BlitMatrix) << c.what;
        EXPECT_EQ(screen.image.calls[0].x, 195) << c.what;
        EXPECT_EQ(screen.image.calls[0].y, 97) << c.what;
        ASSERT_EQ(screen.image.matrices.size(), 1u);
        Matrix3 expected;
        expected.Scale(2, 2);
        expected.Rotate(c.expectedAngle);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column)
                EXPECT_NEAR(screen.image.matrices[0].m[row][column], expected.m[row][column], 1e-5)
                    << c.what << " " << row << column;
    }
}

TEST_F(EmitterDrawTest, AParticleWithoutASpriteIsASmallSquareInItsTint)
{
    SetCurveConstant(mEmitter->mColorG, 0);
    AddParticle(100.9f, 50.2f, nullptr);
    Screen screen;
    DrawObject(screen.g, *mEmitter);
    ASSERT_EQ(screen.image.calls.size(), 1u);
    EXPECT_EQ(screen.image.calls[0].kind, DrawCall::Kind::FillRect);
    EXPECT_EQ(screen.image.calls[0].destRect, Rect(100, 50, 3, 3));
    EXPECT_EQ(screen.image.calls[0].color, Color(255, 0, 255, 255));
}

TEST_F(EmitterDrawTest, TheEditorFrameOutlinesTheAreaAndCountsTheParticles)
{
    mEmitter->SetPos(300.6f, 200.3f);
    mEmitter->SetSize(150, 100);
    AddParticle(100, 50, nullptr);
    AddParticle(100, 50, nullptr);
    mEmitter->mPeakIndex = 5;
    {
        Screen screen;
        EmitterLook::DrawFrame(screen.g, *mEmitter, 0x00FF00);
        const auto rects = CallsOf(screen.image, DrawCall::Kind::DrawRect);
        ASSERT_EQ(rects.size(), 4u);
        const Rect expected[] = {{225, 150, 150, 100}, {226, 151, 148, 98}, {227, 152, 146, 96}, {224, 149, 152, 102}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(rects[i].destRect, expected[i]) << i;
            EXPECT_EQ(rects[i].color, i < 3 ? Kova::Test::Opaque(0x00FF00) : Color::Black) << i;
        }
        ASSERT_EQ(mFont.texts.size(), 2u);
        EXPECT_EQ(mFont.texts[0].text, "2 particles");
        EXPECT_EQ(mFont.texts[0].x, 390);
        EXPECT_EQ(mFont.texts[0].y, 200);
        EXPECT_EQ(mFont.texts[1].text, "(5 peak)");
        EXPECT_EQ(mFont.texts[1].y, 215);
        EXPECT_EQ(mFont.texts[1].color, Color::White);
    }
    mEmitter->mCircular = true;
    {
        Screen screen;
        EmitterLook::DrawFrame(screen.g, *mEmitter, 0x00FF00);
        EXPECT_TRUE(CallsOf(screen.image, DrawCall::Kind::DrawRect).empty());
        const auto lines = CallsOf(screen.image, DrawCall::Kind::DrawLine);
        ASSERT_EQ(lines.size(), 5u * 32u) << "five rings";
        // The innermost ring starts at its bottom point, radius 50 - 2.
        EXPECT_TRUE(Kova::Test::LineEndsAt(lines.front(), 300, 248));
        EXPECT_EQ(lines.front().color, Kova::Test::Opaque(0x00FF00));
    }
    mFont.texts.clear();
    Screen screen;
    EmitterLook::DrawFrame(screen.g, *mEmitter, 0);
    EXPECT_TRUE(screen.image.calls.empty()) << "colour 0: no frame";
    EXPECT_TRUE(mFont.texts.empty());
}

TEST_F(EmitterDrawTest, WithAPoolOfOneTheFrameShowsOneParticleAndPeakZero)
{
    ImageMgr cache;
    cache.SetImage("images/game/feverglowstar", std::make_unique<MemoryImage>());
    SetImageMgr(&cache);
    CSRand(1);
    mEmitter->SetMaxParticles(1);
    mEmitter->mOutlineColor = 0x808080;
    for (int i = 0; i < 50; ++i)
        mEmitter->Update();
    Screen screen;
    DrawObject(screen.g, *mEmitter);
    SetImageMgr(nullptr);
    ASSERT_EQ(mFont.texts.size(), 2u);
    EXPECT_EQ(mFont.texts[0].text, "1 particles");
    EXPECT_EQ(mFont.texts[1].text, "(0 peak)");
    EXPECT_EQ(CallsOf(screen.image, DrawCall::Kind::DrawRect).front().color, Kova::Test::Opaque(0x808080))
        << "the frame is drawn in the outline colour";
}

} // namespace
} // namespace Kova
