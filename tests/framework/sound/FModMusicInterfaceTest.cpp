// The FMOD music interface against a fake fmod.dll that records its calls:
// module and sample songs, their call orders, fades and volumes.

#include "framework/sound/FModInstance.h"
#include "framework/sound/FModMusicInterface.h"

#include "platform/Library.h"

#include "tests/framework/sound/MusicTestSupport.h"
#include "tests/framework/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace Kova;

namespace {

struct FakeFMod {
    std::vector<std::string> calls;
    std::map<int, bool> channelPlaying;
    bool modulePlaying = false;
} gFake;

FMUSIC_MODULE* const TheModule = reinterpret_cast<FMUSIC_MODULE*>(0x5000);
FSOUND_SAMPLE* const TheSample = reinterpret_cast<FSOUND_SAMPLE*>(0x6000);

template <class... Values>
void Call(const char* name, Values... values)
{
    gFake.calls.push_back(KovaTest::CallText(name, values...));
}

int ModuleNumber(FMUSIC_MODULE* module)
{
    return module == TheModule ? 1 : 0;
}

signed char SetBufferSize(int)
{
    return 1;
}
signed char SetHWND(void*)
{
    return 1;
}
signed char Init(int, int, unsigned int)
{
    return 1;
}
void Close() {}
FSOUND_SAMPLE* SampleLoad(int, const char*, unsigned int, int)
{
    return nullptr;
}
FSOUND_SAMPLE* SampleAlloc(int, int, unsigned int, int, int, int, int)
{
    return nullptr;
}
void SampleFree(FSOUND_SAMPLE*) {}
signed char SampleLock(FSOUND_SAMPLE*, int, int, void**, void**, unsigned int*, unsigned int*)
{
    return 0;
}
signed char SampleUnlock(FSOUND_SAMPLE*, void*, void*, unsigned int, unsigned int)
{
    return 0;
}
signed char SampleSetLoopPoints(FSOUND_SAMPLE*, int, int)
{
    return 0;
}
unsigned int SampleGetLength(FSOUND_SAMPLE*)
{
    return 0;
}
signed char SampleGetDefaults(FSOUND_SAMPLE*, int*, int*, int*, int*)
{
    return 0;
}
unsigned int SampleGetMode(FSOUND_SAMPLE*)
{
    return 0;
}
int PlaySound(int channel, FSOUND_SAMPLE* sample)
{
    Call("PlaySound", channel, sample == TheSample ? 1 : 0);
    return channel;
}
signed char StopSound(int channel)
{
    Call("StopSound", channel);
    return 1;
}
signed char SetVolume(int channel, int volume)
{
    Call("SetVolume", channel, volume);
    return 1;
}
signed char SetPaused(int channel, signed char paused)
{
    Call("SetPaused", channel, static_cast<int>(paused));
    return 1;
}
signed char SetLoopMode(int channel, unsigned int mode)
{
    Call("SetLoopMode", channel, mode);
    return 1;
}
signed char IsPlaying(int channel)
{
    return gFake.channelPlaying[channel] ? 1 : 0;
}
FSOUND_STREAM* StreamOpenFile(const char*, unsigned int, int)
{
    return nullptr;
}
signed char StreamClose(FSOUND_STREAM*)
{
    return 0;
}
int StreamPlay(int, FSOUND_STREAM*)
{
    return -1;
}
FMUSIC_MODULE* LoadSong(const char* name)
{
    return std::string(name) == "song.it" ? TheModule : nullptr;
}
signed char PlaySong(FMUSIC_MODULE* module)
{
    Call("PlaySong", ModuleNumber(module));
    return 1;
}
signed char StopSong(FMUSIC_MODULE* module)
{
    Call("StopSong", ModuleNumber(module));
    return 1;
}
signed char SetLooping(FMUSIC_MODULE* module, signed char looping)
{
    Call("SetLooping", ModuleNumber(module), static_cast<int>(looping));
    return 1;
}
signed char SetOrder(FMUSIC_MODULE* module, int order)
{
    Call("SetOrder", ModuleNumber(module), order);
    return 1;
}
signed char SongSetPaused(FMUSIC_MODULE* module, signed char paused)
{
    Call("SetSongPaused", ModuleNumber(module), static_cast<int>(paused));
    return 1;
}
signed char SetMasterVolume(FMUSIC_MODULE* module, int volume)
{
    Call("SetMasterVolume", ModuleNumber(module), volume);
    return 1;
}
signed char SongIsPlaying(FMUSIC_MODULE*)
{
    return gFake.modulePlaying ? 1 : 0;
}

template <class Function>
Platform::BuiltinExport Export(const char* name, Function function)
{
    return {name, reinterpret_cast<FARPROC>(function)};
}

class FModMusicInterfaceTest : public KovaTest::SoundFolderTest {
protected:
    FModMusicInterfaceTest()
    {
        gFake = FakeFMod{};
        Platform::RegisterBuiltinLibrary(
            "fmod.dll",
            {Export("FSOUND_SetBufferSize", &SetBufferSize),
             Export("FSOUND_SetHWND", &SetHWND),
             Export("FSOUND_Init", &Init),
             Export("FSOUND_Close", &Close),
             Export("FSOUND_Sample_Load", &SampleLoad),
             Export("FSOUND_Sample_Alloc", &SampleAlloc),
             Export("FSOUND_Sample_Free", &SampleFree),
             Export("FSOUND_Sample_Lock", &SampleLock),
             Export("FSOUND_Sample_Unlock", &SampleUnlock),
             Export("FSOUND_Sample_SetLoopPoints", &SampleSetLoopPoints),
             Export("FSOUND_Sample_GetLength", &SampleGetLength),
             Export("FSOUND_Sample_GetDefaults", &SampleGetDefaults),
             Export("FSOUND_Sample_GetMode", &SampleGetMode),
             Export("FSOUND_PlaySound", &PlaySound),
             Export("FSOUND_StopSound", &StopSound),
             Export("FSOUND_SetVolume", &SetVolume),
             Export("FSOUND_SetPaused", &SetPaused),
             Export("FSOUND_SetLoopMode", &SetLoopMode),
             Export("FSOUND_IsPlaying", &IsPlaying),
             Export("FSOUND_Stream_OpenFile", &StreamOpenFile),
             Export("FSOUND_Stream_Close", &StreamClose),
             Export("FSOUND_Stream_Play", &StreamPlay),
             Export("FMUSIC_LoadSong", &LoadSong),
             Export("FMUSIC_PlaySong", &PlaySong),
             Export("FMUSIC_StopSong", &StopSong),
             Export("FMUSIC_SetLooping", &SetLooping),
             Export("FMUSIC_SetOrder", &SetOrder),
             Export("FMUSIC_SetPaused", &SongSetPaused),
             Export("FMUSIC_SetMasterVolume", &SetMasterVolume),
             Export("FMUSIC_IsPlaying", &SongIsPlaying)});
    }

    // A module under id 1 and a looping sample song under id 7.
    void LoadSongs(FModMusicInterface& music)
    {
        ASSERT_TRUE(music.LoadMusic(1, "song.it"));
        EXPECT_FALSE(music.LoadMusic(2, "missing.it"));
        FModMusicInfo sample;
        sample.sample = TheSample;
        sample.loop = true;
        music.songs.emplace(7, sample);
        gFake.calls.clear();
    }

    using Calls = std::vector<std::string>;
};

TEST_F(FModMusicInterfaceTest, SongsPlayAndFadeInWithTheCallsInOrder)
{
    FModMusicInterface music;
    LoadSongs(music);
    struct Case {
        const char* what;
        std::function<void()> action;
        Calls calls;
    };
    const Case cases[] = {
        {"module from order 3", [&] { music.PlayMusic(1, 3, false); },
         {"SetMasterVolume(1,100)", "SetLooping(1,2)", "PlaySong(1)", "SetOrder(1,3)"}},
        {"module once", [&] { music.PlayMusic(1, 0, true); },
         {"SetMasterVolume(1,100)", "SetLooping(1,1)", "PlaySong(1)", "SetOrder(1,0)"}},
        // The current position is kept: no order is set.
        {"module where it is", [&] { music.PlayMusic(1, -1, false); },
         {"SetMasterVolume(1,100)", "SetLooping(1,2)", "PlaySong(1)"}},
        {"sample song", [&] { music.PlayMusic(7, 0, true); },
         {"PlaySound(7,1)", "SetLoopMode(7,2)", "SetVolume(7,100)"}},
        {"stop", [&] {
             music.StopMusic(1);
             music.StopMusic(7);
         },
         {"StopSong(1)", "StopSound(7)"}},
        {"fade in a stopped module", [&] { music.FadeIn(1, 2, 0.1, true); },
         {"SetMasterVolume(1,0)", "SetLooping(1,1)", "PlaySong(1)", "SetOrder(1,2)"}},
        {"fade in a playing module where it is", [&] {
             gFake.modulePlaying = true;
             music.FadeIn(1, -1, 0.1, false);
         },
         {"SetMasterVolume(1,0)", "SetLooping(1,2)"}},
        {"fade in a stopped sample song", [&] { music.FadeIn(7, 0, 0.1, false); },
         {"PlaySound(7,1)", "SetLoopMode(7,2)", "SetVolume(7,0)"}},
        {"fade in a playing sample song", [&] {
             gFake.channelPlaying[7] = true;
             music.FadeIn(7, 0, 0.1, false);
         },
         {"SetVolume(7,0)"}},
        {"pause and resume", [&] {
             music.PauseMusic(1);
             music.PauseMusic(7);
             music.ResumeMusic(1);
             music.ResumeMusic(7);
         },
         {"SetSongPaused(1,1)", "SetPaused(7,1)", "SetSongPaused(1,0)", "SetPaused(7,0)"}},
        {"no song", [&] {
             music.PlayMusic(9, 0, false);
             music.FadeIn(9, 0, 0.1, false);
             music.StopMusic(9);
         },
         {}},
    };
    for (const Case& c : cases) {
        gFake.calls.clear();
        c.action();
        EXPECT_EQ(gFake.calls, c.calls) << c.what;
    }
}

TEST_F(FModMusicInterfaceTest, FadesAndTheMasterVolumeScaleEverySong)
{
    FModMusicInterface music;
    LoadSongs(music);
    music.SetSongVolume(1, 0.5);
    music.SetVolume(0.5);
    EXPECT_EQ(gFake.calls, (Calls{"SetMasterVolume(1,50)", "SetMasterVolume(1,25)", "SetVolume(7,0)"}));

    music.SetVolume(1.0);
    music.FadeIn(1, 0, 0.25, false);
    music.FadeIn(7, 0, 0.25, false);
    gFake.calls.clear();
    for (int i = 0; i < 3; ++i)
        music.Update();
    EXPECT_EQ(gFake.calls, (Calls{"SetMasterVolume(1,75)", "SetVolume(7,25)", "SetMasterVolume(1,100)",
                                  "SetVolume(7,50)", "SetMasterVolume(1,100)", "SetVolume(7,75)"}));

    // A fade out starts whatever the volume: a silent song with the flag
    // stops on the next update.
    music.StopMusic(7);
    music.FadeOut(7, true, 0.1);
    music.FadeOutAll(false, 0.5);
    music.FadeOut(7, true, 0.1);
    gFake.calls.clear();
    music.Update();
    EXPECT_EQ(gFake.calls, (Calls{"SetMasterVolume(1,50)", "StopSound(7)", "SetVolume(7,0)"}));
    gFake.calls.clear();
    music.Update();
    music.Update();
    EXPECT_EQ(gFake.calls, (Calls{"SetMasterVolume(1,0)", "SetMasterVolume(1,0)"}));
}

TEST_F(FModMusicInterfaceTest, IsPlayingAsksTheModuleOrTheSongsChannel)
{
    FModMusicInterface music;
    LoadSongs(music);
    EXPECT_FALSE(music.IsPlaying(1));
    gFake.modulePlaying = true;
    EXPECT_TRUE(music.IsPlaying(1));
    EXPECT_FALSE(music.IsPlaying(7));
    gFake.channelPlaying[7] = true;
    EXPECT_TRUE(music.IsPlaying(7));
    EXPECT_FALSE(music.IsPlaying(2));
}

TEST_F(FModMusicInterfaceTest, TheInterfaceSharesTheBinding)
{
    {
        FModMusicInterface music;
        FMOD_INSTANCE* held = GetFModInstance();
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(AcquireFModInstance(), held);
        ReleaseFModInstance();
    }
    EXPECT_EQ(GetFModInstance(), nullptr);
}

} // namespace
