// The application's sound and music: which sound manager and music interface
// the settings give, volumes and muting, fire-and-forget sounds, the music's
// per-update step and its end at shutdown, and the sounds a demo
// fast-forward leaves behind.

#include "framework/app/KovaAppBase.h"

#include "framework/sound/BassInstance.h"
#include "framework/sound/BassMusicInterface.h"
#include "framework/sound/FModInstance.h"
#include "framework/sound/FModMusicInterface.h"
#include "platform/Process.h"
#include "platform/Threads.h"
#include "platform/modules/SoundMixer.h"
#include "tests/framework/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace Kova {
namespace {

class SoundApp : public KovaAppBase {
public:
    SoundApp()
    {
        product.productName = "SoundTest";
        product.registryKey = "TestMaker\\SoundTest";
        screen.width = 320;
        screen.height = 240;
        // The window is never activated here: losing the focus must not mute.
        volumes.autoMute = false;
    }

    bool ChangeDirHook(const std::string&) override { return true; }
};

// A music interface that only records what the application asks of it.
class RecordingMusic : public MusicInterface {
public:
    explicit RecordingMusic(std::vector<std::string>& log) : mLog(log) {}

    void SetVolume(double volume) override { mLog.push_back("volume " + std::to_string(std::lround(volume * 100))); }
    void Update() override { mLog.push_back("update"); }
    void StopAllMusic() override { mLog.push_back("stop all"); }

private:
    std::vector<std::string>& mLog;
};

class RecordingApp : public SoundApp {
public:
    // Shutdown stops the music, which records into this object.
    ~RecordingApp() override { Shutdown(); }

    std::vector<std::string> music;

    std::unique_ptr<MusicInterface> CreateMusicInterface(HWND) override
    {
        music.push_back("created");
        return std::make_unique<RecordingMusic>(music);
    }
};

// A WAV file of a steady tone, 0.1 s at 22050 Hz, for the sound manager.
std::string WriteTone(const std::string& folder)
{
    std::vector<std::uint8_t> file;
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    constexpr std::uint32_t Frames = 2205;
    file.insert(file.end(), {'R', 'I', 'F', 'F'});
    put(36 + Frames * 2, 4);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(22050, 4);
    put(44100, 4);
    put(2, 2);
    put(16, 2);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    put(Frames * 2, 4);
    for (std::uint32_t i = 0; i < Frames; ++i)
        put(static_cast<std::uint16_t>(i % 50 < 25 ? 6000 : -6000), 2);
    const std::string base = folder + "/tone";
    std::FILE* out = std::fopen((base + ".wav").c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    return base;
}

// The mixer rendered by hand for the length of a test.
class ManualMixer {
public:
    ManualMixer() { Platform::SoundMixer::Instance().SetManualRendering(true); }
    ~ManualMixer() { Platform::SoundMixer::Instance().SetManualRendering(false); }

    static std::vector<std::int16_t> Render(std::size_t frames)
    {
        std::vector<std::int16_t> out(frames * 2);
        Platform::SoundMixer::Instance().Render(out.data(), frames);
        return out;
    }
};

int Peak(const std::vector<std::int16_t>& frames, std::size_t side)
{
    int peak = 0;
    for (std::size_t i = side; i < frames.size(); i += 2)
        peak = std::max(peak, std::abs(static_cast<int>(frames[i])));
    return peak;
}

class AppSoundTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::SetCommandLineForTesting(&mCommandLine); }
    void TearDown() override { Platform::SetCommandLineForTesting(nullptr); }

    AppTest::UserFolders folders;
    const std::string mCommandLine = "sound-test";
};

TEST_F(AppSoundTest, TheSettingsChooseTheSoundManagerAndTheMusic)
{
    struct Case {
        bool noSound;
        bool useFmod;
        bool device;
        const std::type_info& music;
    };
    const Case cases[] = {
        {true, false, false, typeid(MusicInterface)},
        {true, true, false, typeid(MusicInterface)},
        {false, false, true, typeid(BassMusicInterface)},
        {false, true, true, typeid(FModMusicInterface)},
    };
    for (const Case& c : cases) {
        {
            SoundApp app;
            app.volumes.noSound = c.noSound;
            app.volumes.useFmod = c.useFmod;
            app.Init();
            ASSERT_NE(app.soundManager, nullptr);
            ASSERT_NE(app.musicInterface, nullptr);
            const MusicInterface& music = *app.musicInterface;
            EXPECT_EQ(app.soundManager->Initialized(), c.device) << c.noSound << c.useFmod;
            EXPECT_EQ(typeid(music), c.music) << c.noSound << c.useFmod;
            EXPECT_EQ(GetFModInstance() != nullptr, c.useFmod && !c.noSound);
            // A silent manager takes every sound and plays none.
            EXPECT_EQ(app.soundManager->LoadSoundIntoSlot(3, "no such sound"), !c.device);
            app.PlaySound(3);
            EXPECT_DOUBLE_EQ(app.soundManager->MasterVolume(), 0.85);
        }
        // The music goes before the sound manager, which closes FMOD.
        EXPECT_EQ(GetFModInstance(), nullptr);
        EXPECT_EQ(GetBassInstance(), nullptr);
    }
}

TEST_F(AppSoundTest, VolumesReachTheManagerAndTheMusicAndMutingSilencesThem)
{
    SoundApp app;
    app.Init();
    BASS_INSTANCE* bass = GetBassInstance();
    ASSERT_NE(bass, nullptr);
    const auto musicLevel = [&] { return bass->BASS_GetConfig(BASS_OPTION_MUSIC_VOLUME); };
    EXPECT_EQ(musicLevel(), 85u);
    EXPECT_DOUBLE_EQ(app.soundManager->MasterVolume(), 0.85);

    app.SetSfxVolume(0.4);
    app.SetMusicVolume(0.6);
    EXPECT_DOUBLE_EQ(app.soundManager->MasterVolume(), 0.4);
    EXPECT_EQ(musicLevel(), 60u);

    // Twice muted, once unmuted: still silent; the volumes are kept.
    app.Mute(false);
    app.Mute(true);
    EXPECT_TRUE(app.IsMuted());
    EXPECT_DOUBLE_EQ(app.soundManager->MasterVolume(), 0.0);
    EXPECT_EQ(musicLevel(), 0u);
    app.SetSfxVolume(0.5);
    EXPECT_DOUBLE_EQ(app.soundManager->MasterVolume(), 0.0);
    app.Unmute(true);
    EXPECT_EQ(musicLevel(), 0u);
    app.Unmute(false);
    EXPECT_FALSE(app.IsMuted());
    EXPECT_DOUBLE_EQ(app.soundManager->MasterVolume(), 0.5);
    EXPECT_EQ(musicLevel(), 60u);
    app.Unmute(false);
    EXPECT_EQ(app.volumes.muteCount, 0);
    EXPECT_EQ(musicLevel(), 60u);

    // The master volume is the wave-out volume and becomes the effects volume.
    app.SetMasterVolume(0.25);
    EXPECT_DOUBLE_EQ(app.GetSfxVolume(), 0.25);
    EXPECT_NEAR(app.GetMasterVolume(), 0.25, 1.0 / 65535);
    app.SetMasterVolume(1.0);
    EXPECT_DOUBLE_EQ(app.GetMasterVolume(), 1.0);
}

TEST_F(AppSoundTest, PlaySoundPlaysALoadedSoundOnceAndPanned)
{
    ManualMixer mixer;
    SoundApp app;
    app.Init();
    app.SetSfxVolume(1.0);
    ASSERT_TRUE(app.soundManager->LoadSoundIntoSlot(5, WriteTone(folders.root.Folder("sounds"))));

    app.PlaySound(5);
    std::vector<std::int16_t> out = ManualMixer::Render(2000);
    EXPECT_EQ(Peak(out, 0), 6000);
    EXPECT_EQ(Peak(out, 1), 6000);
    // It ends after 0.1 s and releases its channel.
    ManualMixer::Render(3000);
    EXPECT_EQ(Peak(ManualMixer::Render(1000), 0), 0);

    app.PlaySoundPanned(5, -10000);
    out = ManualMixer::Render(2000);
    EXPECT_EQ(Peak(out, 0), 6000);
    EXPECT_EQ(Peak(out, 1), 0);
    ManualMixer::Render(3000);

    // Ids without a sound play nothing.
    for (int id : {4, 255, 256, -1})
        app.PlaySound(id);
    EXPECT_EQ(Peak(ManualMixer::Render(1000), 0), 0);

    // Thirty-two at once fill the channels; finished ones are reclaimed.
    for (int i = 0; i < 40; ++i)
        app.PlaySound(5);
    ManualMixer::Render(5000);
    app.PlaySound(5);
    EXPECT_EQ(Peak(ManualMixer::Render(1000), 0), 6000);
}

TEST_F(AppSoundTest, TheMusicIsUpdatedEveryUpdateAndStoppedAtShutdown)
{
    RecordingApp app;
    app.Init();
    EXPECT_EQ(app.music, (std::vector<std::string>{"created", "volume 85"}));
    app.music.clear();
    app.RunFrameUpdate();
    app.RunFrameUpdate();
    app.Mute(true);
    app.Unmute(true);
    app.Shutdown();
    EXPECT_EQ(app.music,
              (std::vector<std::string>{"update", "update", "volume 0", "volume 85", "stop all"}));
}

TEST_F(AppSoundTest, ShutdownStopsRealMusic)
{
    SoundApp app;
    app.Init();
    const std::string tone = WriteTone(folders.root.Folder("music"));
    ASSERT_TRUE(app.musicInterface->LoadMusic(1, tone + ".wav"));
    app.musicInterface->PlayMusic(1, 0, false);
    EXPECT_TRUE(app.musicInterface->IsPlaying(1));
    app.Shutdown();
    EXPECT_FALSE(app.musicInterface->IsPlaying(1));
}

TEST_F(AppSoundTest, AFastForwardMutesAndStopsTheSoundsItLeaves)
{
    RecordingApp app;
    app.Init();
    ASSERT_TRUE(app.soundManager->LoadSoundIntoSlot(5, WriteTone(folders.root.Folder("sounds"))));
    SoundInstance* loop = app.soundManager->GetSoundInstance(5);
    ASSERT_NE(loop, nullptr);
    ASSERT_TRUE(loop->Play(true, false));

    app.music.clear();
    app.run.mainThreadId = GetCurrentThreadId();
    app.demo.playingDemo = true;
    app.demo.demoLoadingDone = true;
    app.loading.loadingComplete = true;
    app.demo.demoJumpTarget = app.timing.updateCount + 5;
    // No recorded command is pending in this stream-less playback.
    app.demo.demoCommandTime = -1;
    app.TimedUpdateStep(false);
    EXPECT_EQ(app.timing.updateCount, app.demo.demoJumpTarget);
    EXPECT_FALSE(app.volumes.mutedForFastForward);
    EXPECT_FALSE(app.IsMuted());
    EXPECT_FALSE(loop->IsPlaying());
    EXPECT_EQ(app.music, (std::vector<std::string>{"volume 0", "update", "update", "update", "update", "update",
                                                   "volume 85"}));
    loop->Release();
    app.demo.playingDemo = false;
}

} // namespace
} // namespace Kova
