// The game's sound queue over a sound manager that logs every instance it
// hands out: the repeat guard, delays and their order, the music duck, fades,
// pausing and the saved form.

#include "game/presentation/SoundMgr.h"

#include "framework/sound/MusicInterface.h"
#include "framework/sound/SoundInstance.h"
#include "game/content/CurrentSong.h"
#include "tests/game/presentation/PresentationTestSupport.h"
#include "tests/support/SilentSoundManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Kova {
namespace {

// Every sound the queue starts is a one-shot that frees itself.
class LoggedInstance : public Kova::Test::RecordingSoundInstance {
public:
    bool Play(bool loop, bool release) override
    {
        EXPECT_FALSE(loop);
        EXPECT_TRUE(release);
        return RecordingSoundInstance::Play(loop, release);
    }
};

// Hands out logged instances for ids below 100; none when out of channels.
class LoggingSounds : public Kova::Test::SilentSoundManager {
public:
    std::vector<std::unique_ptr<LoggedInstance>> instances;
    bool channelsFree = true;

    SoundInstance* GetSoundInstance(unsigned int id) override
    {
        if (id >= 100 || !channelsFree)
            return nullptr;
        instances.push_back(std::make_unique<LoggedInstance>());
        instances.back()->soundId = static_cast<int>(id);
        return instances.back().get();
    }

    std::vector<int> Played() const
    {
        std::vector<int> ids;
        for (const auto& instance : instances)
            ids.push_back(instance->soundId);
        return ids;
    }
};

class RecordingMusic : public MusicInterface {
public:
    std::vector<std::string> log;
    void SetSongVolume(int songId, double volume) override
    {
        log.push_back(std::to_string(songId) + " " + std::to_string(static_cast<int>(std::lround(volume * 100))));
    }
    void PauseAllMusic() override { log.push_back("pause"); }
    void ResumeAllMusic() override { log.push_back("resume"); }
};

class SoundApp : public Kova::Test::PresentationApp {
public:
    LoggingSounds sounds;
    SoundManager* GetSoundManager() override { return &sounds; }
};

class SoundMgrTest : public ::testing::Test {
protected:
    SoundMgrTest()
    {
        auto recording = std::make_unique<RecordingMusic>();
        music = recording.get();
        app.musicInterface = std::move(recording);
        app.timing.updateCount = 1000;
        // Section 1 of the third level song, which plays as track 8.
        SetCurrentSongCode(13);
    }
    ~SoundMgrTest() override { SetCurrentSongCode(-1); }

    Kova::Test::PresentationEnvironment environment;
    SoundApp app;
    RecordingMusic* music = nullptr;
    SoundMgr queue;
};

TEST_F(SoundMgrTest, TheRepeatGuardKeysOnSoundPitchAndPanInApplicationTicks)
{
    queue.PlaySoundNow(5, 1);
    queue.PlaySoundNow(5, 1);
    EXPECT_EQ(app.sounds.Played(), std::vector<int>{5}) << "once per application tick";

    queue.PlaySoundNow(6, 100);
    app.timing.updateCount += 99;
    queue.PlaySoundNow(6, 100);
    EXPECT_EQ(app.sounds.Played().size(), 2u) << "suppressed 99 ticks later";
    app.timing.updateCount += 1;
    queue.PlaySoundNow(6, 100);
    EXPECT_EQ(app.sounds.Played().size(), 3u) << "played 100 ticks later";

    queue.PlaySound(0, 50, 7, 2.0f, -1);
    queue.PlaySound(0, 50, 7, -3.0f, 0.5f);
    ASSERT_EQ(app.sounds.Played().size(), 5u) << "two pitches, two sounds";
    EXPECT_EQ(app.sounds.instances[3]->pitch, 2.0);
    EXPECT_EQ(app.sounds.instances[3]->volume, -1) << "the sound's own volume";
    EXPECT_EQ(app.sounds.instances[4]->pitch, -3.0);
    EXPECT_EQ(app.sounds.instances[4]->volume, 0.5);
    queue.PlaySound(0, 50, 7, -0.0f, -1);
    queue.PlaySoundNow(7, 50);
    ASSERT_EQ(app.sounds.Played().size(), 6u) << "a pitch of -0 is no pitch: one kind, one play";
    EXPECT_EQ(app.sounds.instances[5]->pitch, 0.0);

    // No channel: nothing plays, but the guard still counts the attempt.
    app.sounds.channelsFree = false;
    queue.PlaySoundNow(8, 10);
    app.sounds.channelsFree = true;
    queue.PlaySoundNow(8, 10);
    EXPECT_EQ(app.sounds.Played().size(), 6u);

    queue.PlaySound(0, 1, 9, 0, 0.0f);
    queue.PlaySound(3, 1, 9, 0, 0.0f);
    EXPECT_EQ(queue.GetQueuedCount(), 0) << "a volume of 0 plays nothing";
}

TEST_F(SoundMgrTest, DelayedSoundsPlayOnTheirTickInTheOrderMade)
{
    queue.PlaySoundAfter(11, 5);
    for (int update = 1; update <= 4; ++update) {
        queue.Update();
        ASSERT_TRUE(app.sounds.Played().empty()) << update;
    }
    queue.Update();
    EXPECT_EQ(app.sounds.Played(), std::vector<int>{11}) << "on the fifth update";

    queue.PlaySoundAfter(21, 2);
    queue.PlaySound(2, 1, 22, 0, -1);
    queue.PlaySoundAfter(20, 1);
    queue.PlaySoundAfter(23, 2);
    queue.PlaySound(-4, 1, 19, 0, -1); // due at once: the next update
    queue.Update();
    queue.Update();
    EXPECT_EQ(app.sounds.Played(), (std::vector<int>{11, 19, 20, 21, 22, 23}));

    queue.PlaySoundAfter(30, 50);
    queue.StopAll();
    EXPECT_EQ(queue.GetTick(), 0);
    EXPECT_EQ(queue.GetQueuedCount(), 0);
    queue.PlaySoundAfter(31, 2);
    EXPECT_EQ(queue.GetQueue().begin()->first, 2) << "counted from 0 again";
}

TEST_F(SoundMgrTest, TheMusicDuckFallsHoldsAndRecovers)
{
    app.volumes.musicVolume = 0;
    queue.DuckMusic(10);
    queue.UpdateFades();
    EXPECT_EQ(queue.GetMusicFactor(), 1.0f) << "silent music is not ducked";
    EXPECT_TRUE(music->log.empty());

    app.volumes.musicVolume = 0.8;
    queue.DuckMusic(10);
    for (int tick = 1; tick <= 9; ++tick)
        queue.UpdateFades();
    EXPECT_NEAR(queue.GetMusicFactor(), 1 - 9 * 0.03, 1e-5) << "falling for nine ticks";
    queue.UpdateFades();
    EXPECT_NEAR(queue.GetMusicFactor(), 1 - 9 * 0.03 + 0.01, 1e-5) << "rising from the tenth";
    EXPECT_EQ(music->log.front(), "8 97") << "the current song's track";

    queue.ResetMusicDuck();
    queue.DuckMusic(40);
    queue.DuckMusic(5); // does not shorten it
    for (int tick = 1; tick <= 40; ++tick)
        queue.UpdateFades();
    EXPECT_NEAR(queue.GetMusicFactor(), 0.41, 1e-5) << "held at 0.4, then one step up";
    const std::size_t changes = music->log.size();
    for (int tick = 1; tick <= 100; ++tick)
        queue.Update();
    EXPECT_EQ(queue.GetMusicFactor(), 1.0f);
    EXPECT_EQ(music->log.back(), "8 100");
    EXPECT_LE(music->log.size(), changes + 60) << "only changes are passed on";
}

TEST_F(SoundMgrTest, FadingSoundsFallAndArePaused)
{
    queue.PlaySoundNow(3, 1);
    LoggedInstance* instance = app.sounds.instances.back().get();
    instance->volume = 0.12;
    queue.FadeOutSound(instance);
    queue.UpdateFades();
    EXPECT_NEAR(instance->volume, 0.07, 1e-9);
    queue.UpdateFades();
    EXPECT_FALSE(instance->released);
    queue.UpdateFades();
    EXPECT_TRUE(instance->released) << "released once its volume reaches 0";

    queue.SetPaused(true);
    queue.SetPaused(true);
    queue.SetPaused(false);
    EXPECT_EQ(music->log, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(SoundMgrTest, TheSavedQueueKeepsOrderTickAndVolume)
{
    queue.PlaySound(3, 5, 40, 1.5f, 0.25f);
    queue.PlaySound(3, 6, 41, 0, -1);
    queue.PlaySound(1, 7, 42, 0, 0.75f);
    queue.Update(); // tick 1: 42 plays
    for (const int version : {47, 48, 49, 53}) {
        const auto bytes = Kova::Test::WriteStream(version, [&](DataSync& s) { queue.Sync(s); });
        SoundMgr loaded;
        ASSERT_TRUE(Kova::Test::ReadStream(version, bytes, [&](DataSync& s) { loaded.Sync(s); })) << version;
        EXPECT_EQ(loaded.GetTick(), version >= 48 ? 1 : 0) << version;
        ASSERT_EQ(loaded.GetQueuedCount(), 2);
        auto first = loaded.GetQueue().begin();
        EXPECT_EQ(first->first, 3);
        EXPECT_EQ(first->second.soundId, 40);
        EXPECT_EQ(first->second.minInterval, 5);
        EXPECT_EQ(first->second.pitch, 1.5f);
        // Before 49 the volume was not stored: the sound's own, not silence.
        EXPECT_EQ(first->second.volume, version >= 49 ? 0.25f : -1.0f) << version;
        EXPECT_EQ(std::next(first)->second.soundId, 41);
    }

    for (const int bad : {-1, DataSyncCountLimit + 1}) {
        const auto bytes = Kova::Test::WriteStream(53, [&](DataSync& s) {
            int count = bad;
            s.SyncInt32(count);
        });
        SoundMgr loaded;
        EXPECT_THROW(Kova::Test::ReadStream(53, bytes, [&](DataSync& s) { loaded.Sync(s); }), DataReaderException);
    }
}

} // namespace
} // namespace Kova
