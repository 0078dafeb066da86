// The particle emitter: spawning by rate in both area shapes, particle life
// and fading, the carried spawn fraction over long runs, the pool, the
// trigger, the curve and size settings, the stream form of both versions and
// the centre that follows a motion path.

#include "game/physics/Emitter.h"

#include "framework/graphics/MemoryImage.h"
#include "framework/resources/DataSync.h"
#include "game/content/Edition.h"
#include "game/presentation/ImageMgr.h"
#include "platform/CRandom.h"
#include "tests/support/ScopedObjImages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kova {
namespace {

constexpr const char* DefaultSprite = "images/game/feverglowstar";

std::vector<std::uint8_t> Write(PhysObj& object)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(64);
    sync.SetVersion(StreamVersion);
    object.Sync(sync);
    writer.FlushBits();
    return std::vector<std::uint8_t>(writer.GetData(), writer.GetData() + writer.GetDataLength());
}

void Read(const std::vector<std::uint8_t>& bytes, PhysObj& object)
{
    DataSync sync;
    DataReader& reader = sync.OpenReadMemory(bytes.data(), bytes.size(), false);
    sync.SetVersion(StreamVersion);
    object.Sync(sync);
    EXPECT_FALSE(reader.HasBytesLeft(1)) << "every byte read";
}

std::string GetText(Emitter& emitter, const std::string& name)
{
    EditValue value;
    EXPECT_TRUE(EditValObj::GetProperty(&emitter, name, value)) << name;
    return value.GetText();
}

bool SetText(Emitter& emitter, const std::string& name, const std::string& text)
{
    return EditValObj::SetProperty(&emitter, name, EditValue::FromText(text));
}

// Particles spawned by the last update: they have lived one step.
int CountNewborn(const Emitter& emitter)
{
    int count = 0;
    for (int i = 0; i <= emitter.mLastLive; ++i)
        if (emitter.mParticles[static_cast<std::size_t>(i)].mAge == 1)
            ++count;
    return count;
}

int CountSpawns(Emitter& emitter, int updates)
{
    int total = 0;
    for (int i = 0; i < updates; ++i) {
        emitter.Update();
        total += CountNewborn(emitter);
    }
    return total;
}

// The image cache holds the default sprite; no application, so emitters run at the hardware rate.
class EmitterTest : public ::testing::Test {
protected:
    Kova::Test::ScopedObjImages objImages;

    void SetUp() override
    {
        CSRand(1);
        mCache.SetImage(DefaultSprite, std::make_unique<MemoryImage>());
        SetImageMgr(&mCache);
    }
    void TearDown() override { SetImageMgr(nullptr); }

    ImageMgr mCache;
};

TEST_F(EmitterTest, DefaultSpawnsOneParticleEveryTenStepsThatLives75AndFades)
{
    RefPtr<Emitter> emitter(new Emitter);
    EXPECT_EQ(emitter->GetType(), PhysObjTypeEmitter);
    EXPECT_EQ(emitter->mShapeKind, ShapeKindEmitter);
    EXPECT_EQ(emitter->mLeft, 225);
    EXPECT_EQ(emitter->mBottom, 275);

    // The first update fast-forwards 100 spawn steps: the emitter starts full.
    emitter->Update();
    EXPECT_EQ(emitter->GetLiveCount(), 8);
    EXPECT_EQ(emitter->mStepCount, 101);

    std::vector<int> spawnSteps;
    for (int step = 0; step < 1000; ++step) {
        emitter->Update();
        const int born = CountNewborn(*emitter);
        ASSERT_LE(born, 1);
        if (born == 1)
            spawnSteps.push_back(step);
        EXPECT_GE(emitter->GetLiveCount(), 7);
        EXPECT_LE(emitter->GetLiveCount(), 8);
    }
    ASSERT_EQ(spawnSteps.size(), 100u);
    for (std::size_t i = 1; i < spawnSteps.size(); ++i)
        EXPECT_EQ(spawnSteps[i] - spawnSteps[i - 1], 10);

    Particle& particle = emitter->mParticles[0];
    EXPECT_EQ(particle.mLife, 75);
    EXPECT_EQ(particle.mFadeInSteps, 10);
    EXPECT_EQ(particle.mFadeOutAt, 50);
    EXPECT_EQ(particle.mImage, mCache.GetImage(DefaultSprite, nullptr, false));
    const struct {
        int age;
        float opacity;
    } fades[] = {{0, 0.0f}, {5, 0.5f}, {10, 1.0f}, {49, 1.0f}, {50, 1.0f}, {60, 0.6f}, {74, 0.04f}};
    for (const auto& fade : fades) {
        particle.mAge = fade.age;
        EXPECT_NEAR(particle.GetOpacity(), fade.opacity, 1e-6f) << fade.age;
    }
    // Rectangle spawns lie inside the area.
    for (int i = 0; i <= emitter->mLastLive; ++i) {
        const Particle& p = emitter->mParticles[static_cast<std::size_t>(i)];
        EXPECT_GE(p.mX, 225);
        EXPECT_LT(p.mX, 375);
        EXPECT_GE(p.mY, 125);
        EXPECT_LT(p.mY, 275);
    }
}

TEST_F(EmitterTest, CircularSpawnsAThirdMoreInsideTheEllipse)
{
    RefPtr<Emitter> rectangle(new Emitter);
    RefPtr<Emitter> ellipse(new Emitter);
    ellipse->mCircular = true;
    ellipse->mMoveWithEmitter = true;
    const int rectangleSpawns = CountSpawns(*rectangle, 3000);
    const int ellipseSpawns = CountSpawns(*ellipse, 3000);
    EXPECT_NEAR(rectangleSpawns, 300, 1);
    EXPECT_NEAR(ellipseSpawns, 399, 1);
    for (int i = 0; i <= ellipse->mLastLive; ++i) {
        const Particle& p = ellipse->mParticles[static_cast<std::size_t>(i)];
        EXPECT_LE(p.mX * p.mX + p.mY * p.mY, 75.0f * 75.0f + 1) << "attached: relative to the centre";
    }
}

TEST_F(EmitterTest, LongRunsKeepTheRate)
{
    // Particles of two steps keep the pool nearly empty; only the spawn count matters.
    RefPtr<Emitter> emitter(new Emitter);
    emitter->mDuration = 0.02f;
    emitter->mFastForwardPending = 0;
    EXPECT_EQ(CountSpawns(*emitter, 200000), 20000);
    EXPECT_GE(emitter->mSpawnAccumulator, 0.0f);
    EXPECT_LT(emitter->mSpawnAccumulator, 1.0f);

    // A start catches up a bounded number of spawn steps, whatever the level asks.
    RefPtr<Emitter> eager(new Emitter);
    eager->mHardwareRate = 1e9f;
    eager->SetMaxParticles(1);
    eager->Update();
    EXPECT_EQ(eager->mStepCount, Emitter::MaxFastForwardSteps + 1);

    // A life of no steps still lives one.
    emitter->mDuration = 0;
    emitter->mRate.startValue = emitter->mRate.endValue = 1;
    emitter->Update();
    EXPECT_EQ(emitter->GetLiveCount(), 0);
    EXPECT_EQ(emitter->mParticles[0].mLife, 1);
}

TEST_F(EmitterTest, ThePoolLimitsTheLiveParticles)
{
    RefPtr<Emitter> emitter(new Emitter);
    emitter->Update();
    ASSERT_EQ(emitter->GetLiveCount(), 8);
    emitter->SetMaxParticles(3);
    EXPECT_EQ(emitter->mLastLive, 2);
    EXPECT_EQ(emitter->mParticles.size(), 3u);

    RefPtr<Emitter> single(new Emitter);
    EXPECT_TRUE(SetText(*single, "emitter_max", "1"));
    for (int i = 0; i < 300; ++i) {
        single->Update();
        ASSERT_LE(single->GetLiveCount(), 1);
    }
    EXPECT_EQ(single->mPeakIndex, 0);

    const struct {
        const char* text;
        int size;
    } pools[] = {{"20000", Emitter::MaxPool}, {"-5", 0}, {"250", 250}};
    for (const auto& pool : pools) {
        EXPECT_TRUE(SetText(*single, "emitter_max", pool.text));
        EXPECT_EQ(single->mMaxParticles, pool.size) << pool.text;
        EXPECT_EQ(single->mParticles.size(), static_cast<std::size_t>(pool.size));
    }
    single->SetMaxParticles(0);
    single->Update();
    EXPECT_EQ(single->GetLiveCount(), 0);
}

TEST_F(EmitterTest, TheTriggerStartsOrStopsTheEmitter)
{
    RefPtr<Emitter> source(new Emitter);
    EXPECT_TRUE(SetText(*source, "emitter_triggersleep", "0"));
    EXPECT_TRUE(source->mStopped);
    EXPECT_TRUE(SetText(*source, "emitter_triggerobj", "bell"));

    RefPtr<Emitter> waiting(new Emitter);
    Read(Write(*source), *waiting);
    EXPECT_EQ(waiting->mTriggerName, "bell");
    EXPECT_TRUE(waiting->mStopped);
    for (int i = 0; i < 50; ++i)
        waiting->Update();
    EXPECT_EQ(waiting->GetLiveCount(), 0);
    EXPECT_EQ(waiting->mStepCount, 0);
    waiting->mRate.time = 0.5;
    waiting->Trigger();
    EXPECT_FALSE(waiting->mStopped);
    EXPECT_EQ(waiting->mRate.time, 0);
    waiting->Update();
    EXPECT_GT(waiting->GetLiveCount(), 0) << "fast-forwards once started";

    // Put to sleep by the trigger: the live particles still live out.
    RefPtr<Emitter> sleeper(new Emitter);
    sleeper->Update();
    sleeper->Trigger();
    EXPECT_TRUE(sleeper->mStopped);
    for (int i = 0; i < 75; ++i)
        sleeper->Update();
    EXPECT_EQ(sleeper->GetLiveCount(), 0);
}

TEST_F(EmitterTest, SettingsTakeCurvesConstantsAndLimits)
{
    RefPtr<Emitter> emitter(new Emitter);
    EXPECT_EQ(GetText(*emitter, "emitter_rate"), "0.10000");
    EXPECT_TRUE(SetText(*emitter, "emitter_rate", "2"));
    EXPECT_TRUE(IsCurveConstant(emitter->mRate));
    EXPECT_EQ(GetText(*emitter, "emitter_rate"), "2.00000");
    EXPECT_TRUE(EditValObj::SetProperty(emitter.Get(), "emitter_alpha", EditValue::FromNumber(0.25)));
    EXPECT_EQ(GetText(*emitter, "emitter_alpha"), "0.25000");

    const std::string curve = "b#0,1,0.01,1,#Z";
    EXPECT_TRUE(SetText(*emitter, "emitter_scale", curve));
    EXPECT_FALSE(IsCurveConstant(emitter->mScale));
    EXPECT_EQ(GetText(*emitter, "emitter_scale"), curve);
    EXPECT_FALSE(SetText(*emitter, "emitter_scale", "abc"));
    EXPECT_EQ(GetText(*emitter, "emitter_scale"), curve) << "unchanged";

    const struct {
        const char* name;
        const char* text;
        int width;
        int height;
    } sizes[] = {{"poly_width", "0", 1, 150}, {"poly_height", "250000", 1, 100000}, {"poly_width", "40", 40, 100000}};
    for (const auto& size : sizes) {
        EXPECT_TRUE(SetText(*emitter, size.name, size.text));
        EXPECT_EQ(emitter->mWidth, size.width) << size.name << " " << size.text;
        EXPECT_EQ(emitter->mHeight, size.height);
        EXPECT_EQ(emitter->mRight - emitter->mLeft, static_cast<float>(size.width));
        EXPECT_EQ(emitter->mBottom - emitter->mTop, static_cast<float>(size.height));
    }

    EXPECT_TRUE(SetText(*emitter, "emitter_rateislooping", "0"));
    EXPECT_EQ(emitter->mRate.mode, CurveClamp);
    EXPECT_TRUE(SetText(*emitter, "physobj_xpos", "100"));
    EXPECT_EQ(emitter->mCenterX, 100);
    EXPECT_EQ(emitter->mLeft, 80);
    EXPECT_TRUE(SetText(*emitter, "emitter_circular", "1"));
    EXPECT_TRUE(emitter->mCircular);
    EXPECT_TRUE(SetText(*emitter, "emitter_gravity", "0.5"));
    EXPECT_EQ(emitter->mGravity, 0.5f);
    EXPECT_FALSE(SetText(*emitter, "emitter_unknown", "1"));
}

TEST_F(EmitterTest, SpriteNamesStayInsideTheData)
{
    const struct {
        const char* name;
        const char* path; // null: refused
    } cases[] = {
        {"spark.png", "images/levels/spark.png"},
        {"images/fx/spark.png", "images/fx/spark.png"},
        {"../spark.png", nullptr},
        {"/etc/spark.png", nullptr},
        {"images\\..\\..\\spark.png", nullptr},
        {"C:\\spark.png", nullptr},
    };
    for (const auto& c : cases) {
        if (c.path != nullptr)
            mCache.SetImage(c.path, std::make_unique<MemoryImage>());
        RefPtr<Emitter> emitter(new Emitter);
        EXPECT_TRUE(SetText(*emitter, "emitter_image", c.name));
        emitter->Update();
        EXPECT_EQ(emitter->GetLiveCount() > 0, c.path != nullptr) << c.name;
        if (c.path != nullptr) {
            EXPECT_EQ(emitter->mParticleImage, mCache.GetImage(c.path, nullptr, false));
            EXPECT_TRUE(emitter->mImageWasCached);
        }
    }
    EXPECT_FALSE(mCache.HasEntry("../spark.png"));
    EXPECT_FALSE(mCache.HasEntry("images/levels/../spark.png"));
}

TEST_F(EmitterTest, StreamsRoundTripAndResetWhatTheyLeaveOut)
{
    RefPtr<Emitter> source(new Emitter);
    source->mCircular = true;
    source->mAdditive = false;
    source->SetPos(120, 80);
    source->SetSize(60, 40);
    source->mParticleImageName = "spark.png";
    source->mRateRand = 0.5f;
    source->SetMaxParticles(30);
    source->mDuration = 2;
    SetCurveFromString(source->mRate, "b#0,1,0.01,1,#Z");
    SetCurveConstant(source->mScale, 2);
    SetCurveConstant(source->mColorG, 0.5);
    source->mGravity = 0.25f;
    source->mPolarVel = 3;
    source->mRotationRand = 90;
    SetCurveConstant(source->mPosYCurve, -4);
    source->SetVelocity(1, 2);
    source->mFastForward = 7;
    source->mHardwareRate = 0.5f;
    source->mTriggerName = "bell";
    source->mRateLooping = false;
    source->Update(); // particles are not kept

    RefPtr<Emitter> back(new Emitter);
    SetCurveConstant(back->mAlpha, 0.5);
    back->mVelRot = 9;
    back->mScaleRand = 3;
    const std::vector<std::uint8_t> bytes = Write(*source);
    Read(bytes, *back);
    EXPECT_EQ(Write(*back), bytes);
    EXPECT_TRUE(back->mCircular);
    EXPECT_FALSE(back->mAdditive);
    EXPECT_EQ(back->mCenterX, 120);
    EXPECT_EQ(back->mTop, 60);
    EXPECT_EQ(back->mWidth, 60);
    EXPECT_EQ(back->mParticleImageName, "spark.png");
    EXPECT_EQ(back->mMaxParticles, 30);
    EXPECT_EQ(back->mDuration, 2);
    EXPECT_EQ(back->mRate.text, "b#0,1,0.01,1,#Z");
    EXPECT_EQ(back->mRate.mode, CurveClamp);
    EXPECT_EQ(back->mScale.startValue, 2);
    EXPECT_EQ(back->mColorG.startValue, 0.5);
    EXPECT_EQ(back->mGravity, 0.25f);
    EXPECT_EQ(back->mPolarVel, 3);
    EXPECT_EQ(back->mRotationRand, 90);
    EXPECT_EQ(back->mPosYCurve.startValue, -4);
    EXPECT_EQ(back->mVelX, 1);
    EXPECT_EQ(back->mVelY, 2);
    EXPECT_EQ(back->mFastForwardPending, 7);
    EXPECT_EQ(back->mHardwareRate, 0.5f);
    EXPECT_EQ(back->mTriggerName, "bell");
    EXPECT_EQ(back->GetLiveCount(), 0);
    EXPECT_EQ(back->mParticleImage, nullptr);
    // Groups the stream leaves out read back as defaults.
    EXPECT_EQ(back->mAlpha.startValue, 1);
    EXPECT_EQ(back->mVelRot, 0);
    EXPECT_EQ(back->mScaleRand, 0);

    // Sizes and pools from a stream are held to their ranges.
    source->mWidth = 0;
    source->mHeight = 500000;
    source->mMaxParticles = 99999;
    Read(Write(*source), *back);
    EXPECT_EQ(back->mWidth, 1);
    EXPECT_EQ(back->mHeight, 100000);
    EXPECT_EQ(back->mParticles.size(), static_cast<std::size_t>(Emitter::MaxPool));

    // A newer emitter form is refused.
    std::vector<std::uint8_t> newer = Write(*source);
    newer[4] = 3; // the emitter's version follows the object's four flag bytes
    DataSync sync;
    sync.OpenReadMemory(newer.data(), newer.size(), false);
    sync.SetVersion(StreamVersion);
    EXPECT_THROW(back->Sync(sync), DataReaderException);
}

TEST_F(EmitterTest, AVersionOneStreamSleepsOnItsTrigger)
{
    RefPtr<Emitter> source(new Emitter);
    source->mTriggerSleep = false;
    source->mFastForward = 5;
    source->mTriggerName = "x";
    source->mParticleImageName = "";
    std::vector<std::uint8_t> bytes = Write(*source);
    // Object flags (4), version (4), emitter flags (2), empty name (2), width and height (8); then the
    // second version's fast-forward, hardware rate, trigger name "x" and looping byte.
    ASSERT_EQ(bytes[4], 2);
    bytes[4] = 1;
    const std::size_t second = 4 + 4 + 2 + 2 + 8;
    bytes.erase(bytes.begin() + second, bytes.begin() + second + 4 + 4 + 3 + 1);

    RefPtr<Emitter> back(new Emitter);
    back->mTriggerName = "old";
    back->mHardwareRate = 3;
    Read(bytes, *back);
    EXPECT_TRUE(back->mTriggerSleep);
    EXPECT_FALSE(back->mStopped);
    EXPECT_EQ(back->mFastForwardPending, 100);
    EXPECT_EQ(back->mHardwareRate, 1);
    EXPECT_EQ(back->mTriggerName, "");
    EXPECT_EQ(back->mRate.mode, CurveLoop);
}

TEST_F(EmitterTest, TheCentreFollowsItsMotionPath)
{
    RefPtr<Emitter> emitter(new Emitter);
    emitter->EnsureMover();
    emitter->mMover->mType = 3; // a circle
    emitter->mMover->mRadius = 40;
    emitter->mMover->mPeriod = 100;
    for (int i = 0; i < 10; ++i) {
        emitter->Update();
        EXPECT_EQ(emitter->mCenterX, emitter->mMover->mPosX);
        EXPECT_EQ(emitter->mCenterY, emitter->mMover->mPosY);
        EXPECT_EQ(emitter->GetCenterX(), emitter->mCenterX);
        EXPECT_FLOAT_EQ(emitter->mLeft, emitter->mCenterX - 75);
    }
    EXPECT_NE(emitter->mCenterX, 340.0f);
    EXPECT_LT(emitter->mCenterY, 200.0f);

    // With a path the stream stores no centre: it comes back from the path.
    const std::vector<std::uint8_t> with = Write(*emitter);
    RefPtr<Emitter> back(new Emitter);
    Read(with, *back);
    ASSERT_TRUE(back->mMover);
    EXPECT_EQ(back->mCenterX, emitter->mMover->mPosX);
    EXPECT_EQ(back->mCenterY, emitter->mMover->mPosY);
    EXPECT_FLOAT_EQ(back->mTop, back->mCenterY - 75);
}

} // namespace
} // namespace Kova
