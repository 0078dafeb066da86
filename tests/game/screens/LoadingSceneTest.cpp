// The loading screen's night scene on a plain clock and a set loaded count:
// when each state begins with and without the partner's logo, live and
// composed; the ball's bounce with its two sounds and the logo's bump; the
// progress held at 0.99 while the music is read; the faeries one click
// catches; the start countdown.

#include "game/screens/LoadingScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Kova {
namespace {

class SceneHost : public LoadingSceneHost {
public:
    bool threeD = false;
    double share = 0;
    bool handled = false;
    bool threadDone = false;
    bool musicPending = false;
    bool musicRunning = false;
    int mouseX = -1000;
    int mouseY = -1000;
    int update = 0;

    std::vector<std::pair<int, LoadingSound>> sounds;  // (update, sound)
    int musicStarts = 0;
    int composed = 0;
    int fullCalls = 0;
    int firstFull = 0;
    int countdownEnds = 0;
    int countdownEndUpdate = 0;
    int caught = 0;
    std::vector<int> openingSongs;

    bool Is3DAccelerated() const override { return threeD; }
    double LoadedShare() const override { return share; }
    bool LoadingHandled() const override { return handled; }
    bool LoadingThreadDone() const override { return threadDone; }
    bool MusicPreloadPending() const override { return musicPending; }
    bool MusicThreadRunning() const override { return musicRunning; }
    void StartMusicPreloadThread() override
    {
        ++musicStarts;
        musicPending = false;
        musicRunning = true;
    }
    void PlaySound(LoadingSound sound) override { sounds.emplace_back(update, sound); }
    void SetLoadingYield(bool) override {}
    void ResetFrameTimer() override {}
    void ComposeSceneImages() override { ++composed; }
    bool ProgressFull() override
    {
        if (fullCalls++ == 0)
            firstFull = update;
        return false;
    }
    void StartCountdownEnded() override
    {
        ++countdownEnds;
        countdownEndUpdate = update;
    }
    void PlayOpeningSong() override { openingSongs.push_back(update); }
    void FaerieCaught() override { ++caught; }
    int MouseX() const override { return mouseX; }
    int MouseY() const override { return mouseY; }

    int SoundUpdate(LoadingSound sound) const
    {
        for (const auto& [at, played] : sounds)
            if (played == sound)
                return at;
        return -1;
    }
};

// Runs the scene to the update, one drawn frame of the live scene per update.
void RunTo(LoadingScene& scene, SceneHost& host, int last)
{
    for (int update = host.update + 1; update <= last; ++update) {
        host.update = update;
        scene.Update(update);
        if (scene.IsLive())
            scene.BumpLogo();
    }
}

struct StateStart {
    LoadingState state;
    int update;
    int time;  // the time in state at its first update

    bool operator==(const StateStart&) const = default;
};

std::ostream& operator<<(std::ostream& out, const StateStart& start)
{
    return out << "state " << static_cast<int>(start.state) << " at " << start.update << " time " << start.time;
}

TEST(LoadingScene, EachStateBeginsOnTimeWithAndWithoutThePartnerLogo)
{
    using S = LoadingState;
    // A state's time is 0 on the update it begins and it ends once the time
    // has reached its duration: it shows for its duration and one update more.
    const struct {
        bool partner;
        bool threeD;
        std::vector<StateStart> starts;
    } cases[] = {
        {false, true, {{S::LiveFadeIn, 201, 0}, {S::Live, 302, 0}}},
        {false, false,
         {{S::DayImage, 201, 0}, {S::DayToNight, 302, 0}, {S::Night, 875, 0}, {S::NightGlow, 1276, 0},
          {S::NightStill, 1477, 0}}},
        {true, true, {{S::PartnerLogo, 151, 0}, {S::LiveFadeIn, 352, 0}, {S::Live, 478, 100}}},
        {true, false,
         {{S::PartnerLogo, 151, 0}, {S::DayImage, 352, 0}, {S::DayToNight, 428, 100}, {S::Night, 901, 0},
          {S::NightGlow, 1302, 0}, {S::NightStill, 1503, 0}}},
    };
    for (const auto& c : cases) {
        SceneHost host;
        host.threeD = c.threeD;
        LoadingScene scene(host, c.partner, false);
        std::vector<StateStart> starts;
        LoadingState last = scene.GetState();
        for (int update = 1; update <= 2000; ++update) {
            host.update = update;
            scene.Update(update);
            if (scene.GetState() != last)
                starts.push_back({scene.GetState(), update, scene.GetTimeInState()});
            last = scene.GetState();
        }
        EXPECT_EQ(starts, c.starts) << "partner " << c.partner << " 3D " << c.threeD;
        // The live scene never ends; it keeps its time.
        if (c.threeD) {
            EXPECT_GT(scene.GetTimeInState(), 1000);
        }
        // The images are composed on entering the day image, the glow and the still night.
        EXPECT_EQ(host.composed, c.threeD ? 0 : 3);
        EXPECT_EQ(host.openingSongs, std::vector<int>{LoadingScene::OpeningUpdate});
    }
}

TEST(LoadingScene, TheBallBouncesOffTheLogoWhichSettlesFourPixelsLower)
{
    SceneHost host;
    host.threeD = true;
    LoadingScene scene(host, false, false);
    RunTo(scene, host, 1280);
    EXPECT_EQ(scene.GetBallPhase(), BallPhase::NotStarted);
    RunTo(scene, host, 1281);
    ASSERT_EQ(scene.GetBallPhase(), BallPhase::Falling) << "the live scene's night starts the ball";

    while (scene.GetBallPhase() == BallPhase::Falling && host.update < 1500)
        RunTo(scene, host, host.update + 1);
    const int bounce = scene.GetBounceStamp();
    ASSERT_EQ(bounce, host.update);
    EXPECT_EQ(host.SoundUpdate(LoadingSound::PegHitLow), bounce);
    int lowest = scene.GetLogoY();
    for (int update = bounce + 1; update <= bounce + 40; ++update) {
        RunTo(scene, host, update);
        lowest = std::max(lowest, scene.GetLogoY());
    }
    EXPECT_EQ(host.SoundUpdate(LoadingSound::LogoBuzzOn), bounce + 1) << "one update after the bounce";
    EXPECT_EQ(lowest, LoadingScene::LogoY + 16) << "down 16 pixels";
    EXPECT_EQ(scene.GetFlashCounter(), 0);
    EXPECT_EQ(scene.GetLogoY(), LoadingScene::LogoY + 4) << "and back up 12";
    EXPECT_FALSE(scene.GetTrailSparks().empty()) << "the ball leaves a trail";
}

TEST(LoadingScene, TheComposedSceneStartsTheBallWithTheGlowAndSparesHalfItsTrail)
{
    SceneHost host;
    LoadingScene scene(host, false, false);
    RunTo(scene, host, 1275);
    EXPECT_EQ(scene.GetBallPhase(), BallPhase::NotStarted);
    RunTo(scene, host, 1277);
    ASSERT_EQ(scene.GetState(), LoadingState::NightGlow);
    ASSERT_EQ(scene.GetBallPhase(), BallPhase::Falling);
    // One step of trail: every second spark of the live scene's fifteen.
    EXPECT_EQ(scene.GetTrailSparks().size(), 16u);
}

TEST(LoadingScene, TheProgressWaitsAt099ForTheMusicAndIsFullOnlyOnceItIsRead)
{
    SceneHost host;
    host.share = 1;
    host.handled = true;
    host.musicPending = true;
    LoadingScene scene(host, false, false);
    RunTo(scene, host, 250);
    EXPECT_EQ(host.musicStarts, 1) << "the music thread starts during the hold";
    EXPECT_EQ(scene.GetProgress().GetDisplayed(), 0.0);
    RunTo(scene, host, 2400);
    EXPECT_DOUBLE_EQ(scene.GetProgress().GetDisplayed(), LoadingProgress::MusicCap);
    EXPECT_EQ(host.fullCalls, 0) << "no button while the music is read";
    EXPECT_EQ(scene.GetReadyCounter(), 0);

    host.musicRunning = false;
    RunTo(scene, host, 2420);
    EXPECT_EQ(host.firstFull, 2408);
    EXPECT_EQ(scene.GetReadyCounter(), 2420 - 2408 + 1) << "counting from the first full update";
}

TEST(LoadingScene, NoLightIsLitBeforeUpdate550WithThePartnerLogo)
{
    SceneHost host;
    host.share = 1;
    host.handled = true;
    LoadingScene scene(host, true, false);
    RunTo(scene, host, 550);
    EXPECT_EQ(scene.GetProgress().GetLitLights(), 0);
    RunTo(scene, host, 551);
    EXPECT_GT(scene.GetProgress().GetDisplayed(), 0.0);
}

TEST(LoadingScene, OneClickCatchesEveryFaerieWithinTheDistanceWithThirtySparksEach)
{
    SceneHost host;
    LoadingScene scene(host, false, false);
    scene.AddFaerieForTesting(0.1);
    scene.AddFaerieForTesting(0.1001);
    scene.AddFaerieForTesting(0.6);
    const LoadingFaerie near = scene.GetFaeries()[0];
    const LoadingFaerie nearToo = scene.GetFaeries()[1];
    const LoadingFaerie far = scene.GetFaeries()[2];
    const int x = static_cast<int>(near.x) + 10;
    const int y = static_cast<int>(near.y) + 10;
    const auto distance = [&](const LoadingFaerie& f) { return (f.x - x) * (f.x - x) + (f.y - y) * (f.y - y); };
    ASSERT_LT(distance(near), LoadingScene::CatchDistanceSquared);
    ASSERT_LT(distance(nearToo), LoadingScene::CatchDistanceSquared);
    ASSERT_GT(distance(far), LoadingScene::CatchDistanceSquared);

    scene.Click(x, y);
    EXPECT_EQ(host.caught, 2);
    EXPECT_EQ(host.sounds.size(), 2u);
    EXPECT_EQ(scene.GetSparks().size(), 2u * LoadingScene::BurstSparks);
    ASSERT_EQ(scene.GetFaeries().size(), 1u);
    EXPECT_EQ(scene.GetFaeries()[0].phase, far.phase);

    // Just outside the distance nothing is caught.
    const LoadingFaerie left = scene.GetFaeries()[0];
    scene.Click(static_cast<int>(left.x) + 26, static_cast<int>(left.y));
    EXPECT_EQ(host.caught, 2);
}

TEST(LoadingScene, FaeriesComeOnlyOnceTheHillsHaveRisenAndFleeThePointer)
{
    SceneHost host;
    host.threeD = true;
    LoadingScene scene(host, false, false);
    RunTo(scene, host, 700);
    EXPECT_LT(scene.GetHillRise(), 1.0);
    EXPECT_TRUE(scene.GetFaeries().empty());
    RunTo(scene, host, 1300);
    ASSERT_FALSE(scene.GetFaeries().empty());
    EXPECT_LE(scene.GetFaeries().size(), static_cast<std::size_t>(LoadingScene::MaxFaeries));

    const LoadingFaerie before = scene.GetFaeries()[0];
    host.mouseX = static_cast<int>(before.x) + 5;
    host.mouseY = static_cast<int>(before.y);
    RunTo(scene, host, 1301);
    EXPECT_LT(scene.GetFaeries()[0].offsetX, -1.0f) << "pushed away from the pointer";
}

TEST(LoadingScene, TheStartCountdownStartsTheGameTwentyUpdatesLater)
{
    SceneHost host;
    LoadingScene scene(host, false, false);
    RunTo(scene, host, 75);
    scene.SetStartCountdown(20);
    RunTo(scene, host, 94);
    EXPECT_EQ(host.countdownEnds, 0);
    RunTo(scene, host, 200);
    EXPECT_EQ(host.countdownEnds, 1);
    EXPECT_EQ(host.countdownEndUpdate, 95);
}

} // namespace
} // namespace Kova
