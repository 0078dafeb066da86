// The BASS music interface against a fake bass.dll that records its calls:
// the binding, the call orders of playing and fading, the fade sequences, and
// modules read through the pak layer.

#include "framework/sound/BassInstance.h"
#include "framework/sound/BassMusicInterface.h"

#include "framework/resources/PakInterface.h"

#include "platform/DirectSound.h"
#include "platform/Library.h"
#include "platform/MessageBox.h"

#include "tests/framework/sound/MusicTestSupport.h"
#include "tests/framework/sound/SoundTestSupport.h"
#include "tools/pakwriter/PakWriter.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace Kova;
using KovaTest::Bytes;

namespace {

// ---- The fake library -------------------------------------------------------------

struct FakeBass {
    std::vector<std::string> calls;
    std::map<std::uint32_t, std::uint32_t> active;
    std::uint32_t nextHandle = 100;
    bool refuse = false;
    Bytes musicData;
    std::uint32_t musicLength = 0;
    std::string streamFile;
    std::uint32_t orderPosition = 0x00070002;
} gFake;

std::string Hex(std::uint64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%" PRIx64, value);
    return text;
}

template <class... Values>
void Call(const char* name, Values... values)
{
    gFake.calls.push_back(KovaTest::CallText(name, values...));
}

int FakeInit(int device, uint32_t frequency, uint32_t flags, void*, const void* classId)
{
    Call("Init", device, frequency, flags, classId == nullptr ? 0 : 1);
    // The library's start-up sets the wave-out volume; the interface puts it back.
    waveOutSetVolume(nullptr, 0x10001000);
    return 1;
}

int FakeInitOld(int device, uint32_t frequency, uint32_t flags, void*)
{
    Call("InitOld", device, frequency, flags);
    return 1;
}

int FakeFree()
{
    Call("Free");
    return 1;
}

int FakeStop()
{
    Call("Stop");
    return 1;
}

int FakeStart()
{
    Call("Start");
    return 1;
}

int FakeSetGlobalVolumes(int music, int sample, int stream)
{
    Call("SetGlobalVolumes", music, sample, stream);
    return 1;
}

int FakeSetVolume(uint32_t volume)
{
    Call("SetVolume", volume);
    return 1;
}

uint32_t FakeSetConfig(uint32_t option, uint32_t value)
{
    Call("SetConfig", option, value);
    return 1;
}

uint32_t FakeGetConfig(uint32_t)
{
    return 0;
}

int FakeChannelStop(uint32_t channel)
{
    Call("ChannelStop", channel);
    return 1;
}

int FakeChannelPlay(uint32_t channel, int restart)
{
    Call("ChannelPlay", channel, restart);
    return 1;
}

int FakeChannelPause(uint32_t channel)
{
    Call("ChannelPause", channel);
    return 1;
}

int FakeChannelSetAttributes(uint32_t channel, int frequency, int volume, int pan)
{
    Call("SetAttributes", channel, frequency, volume, pan);
    return 1;
}

int FakeChannelSetPosition(uint32_t channel, uint64_t position)
{
    Call("SetPosition", channel, Hex(position));
    return 1;
}

uint32_t FakeChannelIsActive(uint32_t channel)
{
    return gFake.active[channel];
}

int FakeChannelSetFlags(uint32_t channel, uint32_t flags)
{
    Call("SetFlags", channel, Hex(flags));
    return 1;
}

uint32_t NewHandle()
{
    return gFake.refuse ? 0 : gFake.nextHandle++;
}

HMUSIC FakeMusicLoad(int memory, const void* file, uint64_t offset, uint32_t length, uint32_t flags, uint32_t frequency)
{
    Call("MusicLoad", memory, offset, length, Hex(flags), frequency);
    gFake.musicLength = length;
    const auto* bytes = static_cast<const std::uint8_t*>(file);
    gFake.musicData.assign(bytes, bytes + length);
    return NewHandle();
}

HMUSIC FakeMusicLoadOld(int memory, const void*, uint32_t offset, uint32_t length, uint32_t flags)
{
    Call("MusicLoadOld", memory, offset, length, Hex(flags));
    return NewHandle();
}

int FakeMusicFree(HMUSIC music)
{
    Call("MusicFree", music);
    return 1;
}

uint32_t FakeMusicSetAttribute(HMUSIC music, uint32_t attribute, uint32_t value)
{
    Call("MusicSetAttribute", music, attribute, value);
    return 0;
}

HSTREAM FakeStreamCreateFile(int memory, const void* file, uint64_t offset, uint64_t length, uint32_t flags)
{
    gFake.streamFile = static_cast<const char*>(file);
    Call("StreamCreateFile", memory, offset, length, flags);
    return NewHandle();
}

int FakeStreamFree(HSTREAM stream)
{
    Call("StreamFree", stream);
    return 1;
}

uint32_t FakeMusicGetOrderPosition(HMUSIC)
{
    return gFake.orderPosition;
}

// Entry points the interface binds but never calls.
uint32_t FakeGetVolume()
{
    return 0;
}
int FakeGetInfo(BASS_INFO*)
{
    return 0;
}
uint32_t FakeGetVersion()
{
    return 0;
}
int FakeChannelGetAttributes(uint32_t, uint32_t*, uint32_t*, int*)
{
    return 0;
}
uint64_t FakeChannelGetPosition(uint32_t)
{
    return 0;
}
int FakeChannelSlideAttributes(uint32_t, int, int, int, uint32_t)
{
    return 0;
}
uint32_t FakeChannelIsSliding(uint32_t)
{
    return 0;
}
uint32_t FakeChannelGetLevel(uint32_t)
{
    return 0;
}
HSYNC FakeChannelSetSync(uint32_t, uint32_t, uint64_t, BASS_SYNCPROC*, void*)
{
    return 0;
}
int FakeChannelRemoveSync(uint32_t, HSYNC)
{
    return 0;
}
uint32_t FakeChannelGetData(uint32_t, void*, uint32_t)
{
    return 0;
}
int FakeFXSetParameters(HFX, const void*)
{
    return 0;
}
int FakeFXGetParameters(HFX, void*)
{
    return 0;
}
HFX FakeChannelSetFX(uint32_t, uint32_t, int)
{
    return 0;
}
int FakeChannelRemoveFX(uint32_t, HFX)
{
    return 0;
}
uint32_t FakeMusicGetAttribute(HMUSIC, uint32_t)
{
    return 0;
}
uint32_t FakeMusicGetOrders(HMUSIC)
{
    return 0;
}
HSAMPLE FakeSampleLoad(int, const void*, uint64_t, uint32_t, uint32_t, uint32_t)
{
    return 0;
}
int FakeSampleFree(HSAMPLE)
{
    return 0;
}
int FakeSampleSetInfo(HSAMPLE, const BASS_SAMPLE*)
{
    return 0;
}
int FakeSampleGetInfo(HSAMPLE, BASS_SAMPLE*)
{
    return 0;
}
HCHANNEL FakeSampleGetChannel(HSAMPLE, int)
{
    return 0;
}
int FakeSampleStop(HSAMPLE)
{
    return 0;
}
int FakeErrorGetCode()
{
    return 0;
}

enum class Api { Newer, Older };

template <class Function>
Platform::BuiltinExport Export(const char* name, Function function)
{
    return {name, reinterpret_cast<FARPROC>(function)};
}

// The fake's exports, without those named in `missing`.
std::vector<Platform::BuiltinExport> FakeExports(Api api, const std::vector<std::string>& missing = {})
{
    const bool newer = api == Api::Newer;
    std::vector<Platform::BuiltinExport> all = {
        newer ? Export("BASS_Init", &FakeInit) : Export("BASS_Init", &FakeInitOld),
        Export("BASS_Free", &FakeFree),
        Export("BASS_Stop", &FakeStop),
        Export("BASS_Start", &FakeStart),
        Export("BASS_SetGlobalVolumes", &FakeSetGlobalVolumes),
        Export("BASS_SetVolume", &FakeSetVolume),
        Export("BASS_GetVolume", &FakeGetVolume),
        Export("BASS_GetInfo", &FakeGetInfo),
        Export("BASS_GetVersion", &FakeGetVersion),
        Export("BASS_ChannelStop", &FakeChannelStop),
        Export("BASS_ChannelPlay", &FakeChannelPlay),
        Export("BASS_ChannelPause", &FakeChannelPause),
        Export("BASS_ChannelSetAttributes", &FakeChannelSetAttributes),
        Export("BASS_ChannelGetAttributes", &FakeChannelGetAttributes),
        Export("BASS_ChannelSetPosition", &FakeChannelSetPosition),
        Export("BASS_ChannelGetPosition", &FakeChannelGetPosition),
        Export("BASS_ChannelIsActive", &FakeChannelIsActive),
        Export("BASS_ChannelSetFlags", &FakeChannelSetFlags),
        Export("BASS_ChannelSlideAttributes", &FakeChannelSlideAttributes),
        Export("BASS_ChannelIsSliding", &FakeChannelIsSliding),
        Export("BASS_ChannelGetLevel", &FakeChannelGetLevel),
        Export("BASS_ChannelSetSync", &FakeChannelSetSync),
        Export("BASS_ChannelRemoveSync", &FakeChannelRemoveSync),
        Export("BASS_ChannelGetData", &FakeChannelGetData),
        Export("BASS_FXSetParameters", &FakeFXSetParameters),
        Export("BASS_FXGetParameters", &FakeFXGetParameters),
        Export("BASS_ChannelSetFX", &FakeChannelSetFX),
        Export("BASS_ChannelRemoveFX", &FakeChannelRemoveFX),
        newer ? Export("BASS_MusicLoad", &FakeMusicLoad) : Export("BASS_MusicLoad", &FakeMusicLoadOld),
        Export("BASS_MusicFree", &FakeMusicFree),
        Export("BASS_MusicGetAttribute", &FakeMusicGetAttribute),
        Export("BASS_MusicSetAttribute", &FakeMusicSetAttribute),
        Export("BASS_StreamCreateFile", &FakeStreamCreateFile),
        Export("BASS_StreamFree", &FakeStreamFree),
        Export("BASS_MusicGetOrders", &FakeMusicGetOrders),
        Export("BASS_MusicGetOrderPosition", &FakeMusicGetOrderPosition),
        Export("BASS_SampleLoad", &FakeSampleLoad),
        Export("BASS_SampleFree", &FakeSampleFree),
        Export("BASS_SampleSetInfo", &FakeSampleSetInfo),
        Export("BASS_SampleGetInfo", &FakeSampleGetInfo),
        Export("BASS_SampleGetChannel", &FakeSampleGetChannel),
        Export("BASS_SampleStop", &FakeSampleStop),
        Export("BASS_ErrorGetCode", &FakeErrorGetCode),
    };
    if (newer) {
        all.push_back(Export("BASS_SetConfig", &FakeSetConfig));
        all.push_back(Export("BASS_GetConfig", &FakeGetConfig));
    }
    std::vector<Platform::BuiltinExport> kept;
    for (const Platform::BuiltinExport& entry : all) {
        bool skip = false;
        for (const std::string& name : missing)
            skip = skip || name == entry.name;
        if (!skip)
            kept.push_back(entry);
    }
    return kept;
}

// ---- Fixture ----------------------------------------------------------------------

class BassMusicInterfaceTest : public KovaTest::SoundFolderTest {
protected:
    BassMusicInterfaceTest()
    {
        gFake = FakeBass{};
        Platform::RegisterBuiltinLibrary("bass.dll", FakeExports(Api::Newer));
    }

    // A module under id 1 (handle 100) and a stream under id 2 (handle 101).
    void LoadSongs(BassMusicInterface& music)
    {
        Write("song.it", {'I', 'M', 'P', 'M'});
        Write("song.ogg", {'O', 'g', 'g', 'S'});
        ASSERT_TRUE(music.LoadMusic(1, "song.it"));
        ASSERT_TRUE(music.LoadMusic(2, "song.ogg"));
        gFake.calls.clear();
    }

    // The volumes the fake was given, in order.
    static std::vector<int> VolumesSet()
    {
        std::vector<int> volumes;
        for (const std::string& call : gFake.calls) {
            int channel = 0;
            int frequency = 0;
            int volume = 0;
            if (std::sscanf(call.c_str(), "SetAttributes(%d,%d,%d", &channel, &frequency, &volume) == 3)
                volumes.push_back(volume);
        }
        return volumes;
    }

    using Calls = std::vector<std::string>;
};

TEST_F(BassMusicInterfaceTest, StartingAndEndingKeepTheWaveOutVolume)
{
    waveOutSetVolume(nullptr, 0x8000C000);
    {
        BassMusicInterface music(KovaTest::TestWindow);
        EXPECT_TRUE(music.Bass().newerApi);
        EXPECT_EQ(music.moduleLoadFlags, 0x204);
        EXPECT_EQ(gFake.calls, (Calls{"Init(1,44100,0,0)", "SetConfig(0,2000)", "Start()"}));
        DWORD volume = 0;
        waveOutGetVolume(nullptr, &volume);
        EXPECT_EQ(volume, 0x8000C000u);
        EXPECT_EQ(GetBassInstance(), &music.Bass());
        gFake.calls.clear();
    }
    EXPECT_EQ(gFake.calls, (Calls{"Stop()", "Free()"}));
    EXPECT_EQ(GetBassInstance(), nullptr);
    waveOutSetVolume(nullptr, 0xFFFFFFFF);
}

TEST_F(BassMusicInterfaceTest, TheTwoInterfacesSetTheirOwnVolumes)
{
    {
        BassMusicInterface music(KovaTest::TestWindow);
        gFake.calls.clear();
        music.SetVolume(1.0);
        music.SetVolume(0.257);
        EXPECT_EQ(gFake.calls, (Calls{"SetConfig(6,100)", "SetConfig(5,100)", "SetConfig(6,25)", "SetConfig(5,25)"}));
    }
    Platform::RegisterBuiltinLibrary("bass.dll", FakeExports(Api::Older));
    gFake.calls.clear();
    {
        BassMusicInterface music(KovaTest::TestWindow);
        EXPECT_FALSE(music.Bass().newerApi);
        EXPECT_EQ(music.moduleLoadFlags, 4);
        EXPECT_EQ(gFake.calls, (Calls{"InitOld(-1,44100,0)", "Start()"}));
        gFake.calls.clear();
        music.SetVolume(1.0);
        music.SetVolume(0.5);
        EXPECT_EQ(gFake.calls, (Calls{"SetGlobalVolumes(40,40,40)", "SetGlobalVolumes(20,20,20)"}));
    }
    // A library with only the output volume gets that instead of a crash.
    Platform::RegisterBuiltinLibrary("bass.dll", FakeExports(Api::Older, {"BASS_SetGlobalVolumes"}));
    BassMusicInterface music(KovaTest::TestWindow);
    gFake.calls.clear();
    music.SetVolume(1.0);
    EXPECT_EQ(gFake.calls, (Calls{"SetVolume(40)"}));
}

TEST_F(BassMusicInterfaceTest, FadesStepOncePerUpdateAndEndPastTheirLimits)
{
    BassMusicInterface music(KovaTest::TestWindow);
    LoadSongs(music);

    music.FadeIn(1, 0, 0.25, false);
    gFake.calls.clear();
    for (int i = 0; i < 5; ++i)
        music.Update();
    EXPECT_EQ(VolumesSet(), (std::vector<int>{25, 50, 75, 100, 100}));
    EXPECT_EQ(music.songs[1].fadeSpeed, 0.0);
    gFake.calls.clear();
    music.Update();
    EXPECT_TRUE(gFake.calls.empty());

    music.FadeOut(1, true, 0.25);
    for (int i = 0; i < 4; ++i)
        music.Update();
    EXPECT_EQ(VolumesSet(), (std::vector<int>{75, 50, 25, 0}));
    gFake.calls.clear();
    music.Update();
    EXPECT_EQ(gFake.calls, (Calls{"ChannelStop(100)", "SetAttributes(100,-1,0,-101)"}));
    EXPECT_EQ(music.songs[1].fadeSpeed, 0.0);

    // Steps of 0.01 overshoot a little and end on the 100th update.
    music.FadeIn(1, 0, 0.01, false);
    for (int i = 0; i < 99; ++i)
        music.Update();
    EXPECT_NE(music.songs[1].fadeSpeed, 0.0);
    music.Update();
    EXPECT_EQ(music.songs[1].fadeSpeed, 0.0);
    EXPECT_EQ(music.songs[1].volume, 1.0);
    music.FadeOut(1, false, 0.01);
    for (int i = 0; i < 99; ++i)
        music.Update();
    EXPECT_NE(music.songs[1].fadeSpeed, 0.0);
    gFake.calls.clear();
    music.Update();
    EXPECT_EQ(music.songs[1].fadeSpeed, 0.0);
    EXPECT_EQ(music.songs[1].volume, 0.0);
    EXPECT_EQ(gFake.calls, (Calls{"SetAttributes(100,-1,0,-101)"}));
}

TEST_F(BassMusicInterfaceTest, SilentSongsFadeOutOnlyAllTogether)
{
    BassMusicInterface music(KovaTest::TestWindow);
    LoadSongs(music);
    music.FadeOut(1, true, 0.1);
    EXPECT_EQ(music.songs[1].fadeSpeed, 0.0);
    EXPECT_TRUE(music.songs[1].stopWhenSilent);
    music.Update();
    EXPECT_TRUE(gFake.calls.empty());

    music.FadeOutAll(true, 0.1);
    music.Update();
    EXPECT_EQ(gFake.calls, (Calls{"ChannelStop(100)", "SetAttributes(100,-1,0,-101)", "ChannelStop(101)",
                                  "SetAttributes(101,-1,0,-101)"}));
}

TEST_F(BassMusicInterfaceTest, CeilingsBoundVolumesAndPlayingRestoresThem)
{
    BassMusicInterface music(KovaTest::TestWindow);
    LoadSongs(music);
    music.SetSongVolume(1, 0.8);
    music.SetSongMaxVolume(1, 0.5);
    EXPECT_EQ(music.songs[1].volume, 0.5);
    music.SetSongVolume(2, 0.3);
    music.SetSongMaxVolume(2, 0.5);
    EXPECT_EQ(music.songs[2].volume, 0.3);
    // A song volume may go past the ceiling; a fade may not.
    music.SetSongVolume(2, 0.9);
    EXPECT_EQ(music.songs[2].volume, 0.9);

    music.PlayMusic(1, 0, false);
    music.FadeOut(1, true, 0.5);
    music.Update();
    music.Update();
    music.PlayMusic(1, 0, false);
    EXPECT_EQ(music.songs[1].volume, 0.5);
    EXPECT_EQ(music.songs[1].fadeSpeed, 0.0);
}

TEST_F(BassMusicInterfaceTest, PlayingAndFadingInCallTheLibraryInOrder)
{
    BassMusicInterface music(KovaTest::TestWindow);
    LoadSongs(music);
    struct Case {
        const char* what;
        std::function<void()> action;
        Calls calls;
    };
    const Case cases[] = {
        {"module from order 3", [&] { music.PlayMusic(1, 3, false); },
         {"SetAttributes(100,-1,100,-101)", "ChannelStop(100)", "ChannelStop(100)",
          "SetPosition(100,0xffffffff80000003)", "SetFlags(100,0x8204)", "ChannelPlay(100,0)"}},
        {"module once, from order 0x10005", [&] { music.PlayMusic(1, 0x10005, true); },
         {"SetAttributes(100,-1,100,-101)", "ChannelStop(100)", "ChannelStop(100)",
          "SetPosition(100,0xffffffff80000005)", "SetFlags(100,0x8200)", "ChannelPlay(100,0)"}},
        // The current position is kept: no order is set.
        {"module where it is", [&] { music.PlayMusic(1, -1, false); },
         {"SetAttributes(100,-1,100,-101)", "ChannelStop(100)", "ChannelStop(100)", "SetFlags(100,0x8204)",
          "ChannelPlay(100,0)"}},
        {"stream from byte 1000", [&] { music.PlayMusic(2, 1000, false); },
         {"SetAttributes(101,-1,100,-101)", "ChannelStop(101)", "SetFlags(101,0x4)", "ChannelPlay(101,1)",
          "SetPosition(101,0x3e8)"}},
        {"stream from the start, once", [&] { music.PlayMusic(2, 0, true); },
         {"SetAttributes(101,-1,100,-101)", "ChannelStop(101)", "SetFlags(101,0x0)", "ChannelPlay(101,1)"}},
        {"stream where it is", [&] { music.PlayMusic(2, -1, false); },
         {"SetAttributes(101,-1,100,-101)", "ChannelStop(101)", "SetFlags(101,0x4)", "ChannelPlay(101,0)"}},
        {"fade in a module from order 2", [&] { music.FadeIn(1, 2, 0.1, false); },
         {"ChannelStop(100)", "SetAttributes(100,-1,100,-101)", "ChannelStop(100)",
          "SetPosition(100,0xffffffff80000002)", "SetFlags(100,0x204)", "ChannelPlay(100,0)"}},
        {"fade in a module where it is", [&] { music.FadeIn(1, -1, 0.1, true); },
         {"ChannelStop(100)", "SetAttributes(100,-1,100,-101)", "ChannelStop(100)", "SetFlags(100,0x200)",
          "ChannelPlay(100,0)"}},
        {"fade in a stream", [&] { music.FadeIn(2, 0, 0.1, false); },
         {"ChannelStop(101)", "SetAttributes(101,-1,100,-101)", "SetFlags(101,0x4)", "ChannelPlay(101,1)"}},
        {"stop", [&] { music.StopMusic(1); }, {"ChannelStop(100)"}},
        {"fade in from silence", [&] { music.FadeIn(1, 0, 0.1, false); },
         {"ChannelStop(100)", "SetAttributes(100,-1,0,-101)", "ChannelStop(100)",
          "SetPosition(100,0xffffffff80000000)", "SetFlags(100,0x204)", "ChannelPlay(100,0)"}},
        {"amplify", [&] { music.SetSongAmplification(1, 0.5); }, {"MusicSetAttribute(100,0,50)"}},
        {"pause", [&] { music.PauseMusic(2); }, {"ChannelPause(101)"}},
        {"resume", [&] { music.ResumeMusic(2); }, {"ChannelPlay(101,0)"}},
        {"no song", [&] {
             music.PlayMusic(9, 0, false);
             music.FadeIn(9, 0, 0.1, false);
             music.StopMusic(9);
             music.PauseMusic(9);
         },
         {}},
    };
    for (const Case& c : cases) {
        gFake.calls.clear();
        c.action();
        EXPECT_EQ(gFake.calls, c.calls) << c.what;
    }
}

TEST_F(BassMusicInterfaceTest, PausingAndResumingAllFollowTheChannelStates)
{
    BassMusicInterface music(KovaTest::TestWindow);
    LoadSongs(music);
    gFake.active = {{100, BASS_CHANNEL_PLAYING}, {101, BASS_CHANNEL_STOPPED}};
    EXPECT_TRUE(music.IsPlaying(1));
    EXPECT_FALSE(music.IsPlaying(2));
    EXPECT_FALSE(music.IsPlaying(3));
    music.PauseAllMusic();
    EXPECT_EQ(gFake.calls, (Calls{"ChannelPause(100)"}));
    gFake.calls.clear();
    gFake.active = {{100, BASS_CHANNEL_PAUSED}, {101, BASS_CHANNEL_PAUSED}};
    music.ResumeAllMusic();
    EXPECT_EQ(gFake.calls, (Calls{"ChannelPlay(100,0)", "ChannelPlay(101,0)"}));
}

TEST_F(BassMusicInterfaceTest, ModulesComeThroughThePakLayerWithTheirLength)
{
    const Bytes module = KovaTest::ToBytes("IMPM a module of a kind");
    Kova::PakWriter writer;
    writer.AddFile("music\\theme.it", module);
    writer.AddFile("music\\packed.ogg", {'O', 'g', 'g', 'S'});
    ASSERT_TRUE(writer.Write(File("main.pak")));
    PakInterface pak;
    ASSERT_TRUE(pak.Mount("main.pak"));
    Write("music/LOUD.OGG", {'O', 'g', 'g', 'S'});

    BassMusicInterface music(KovaTest::TestWindow);
    gFake.calls.clear();
    ASSERT_TRUE(music.LoadMusic(1, "MUSIC\\Theme.it"));
    // The library is told how long the data is.
    EXPECT_EQ(gFake.calls, (Calls{"MusicLoad(1,0," + std::to_string(module.size()) + ",0x204,0)"}));
    EXPECT_EQ(gFake.musicData, module);
    EXPECT_EQ(music.songs[1].module, 100u);
    EXPECT_EQ(music.songs[1].Channel(), 100u);

    // Streams go to the library by name, whatever the extension's case.
    gFake.calls.clear();
    ASSERT_TRUE(music.LoadMusic(2, "music\\LOUD.OGG"));
    EXPECT_EQ(gFake.calls, (Calls{"StreamCreateFile(0,0,0,0)"}));
    EXPECT_EQ(gFake.streamFile, "music\\LOUD.OGG");
    EXPECT_EQ(music.songs[2].stream, 101u);

    // A taken id keeps its song; the new one is freed at once.
    gFake.calls.clear();
    ASSERT_TRUE(music.LoadMusic(1, "music\\theme.it"));
    EXPECT_EQ(music.songs[1].module, 100u);
    EXPECT_EQ(gFake.calls.back(), "MusicFree(102)");

    // A file that does not open never reaches the library; one it refuses fails.
    gFake.calls.clear();
    EXPECT_FALSE(music.LoadMusic(3, "music\\missing.xm"));
    EXPECT_TRUE(gFake.calls.empty());
    gFake.refuse = true;
    EXPECT_FALSE(music.LoadMusic(3, "music\\theme.it"));
    EXPECT_FALSE(music.LoadMusic(3, "music\\packed.ogg"));
    EXPECT_EQ(music.songs.count(3), 0u);

    EXPECT_EQ(music.GetMusicOrderPosition(1), 0x00070002);
    EXPECT_EQ(music.GetMusicOrderPosition(3), -1);

    gFake.calls.clear();
    music.UnloadMusic(2);
    EXPECT_EQ(gFake.calls, (Calls{"ChannelStop(101)", "StreamFree(101)"}));
    gFake.calls.clear();
    music.UnloadAllMusic();
    EXPECT_EQ(gFake.calls, (Calls{"ChannelStop(100)", "MusicFree(100)"}));
    EXPECT_TRUE(music.songs.empty());
}

TEST_F(BassMusicInterfaceTest, TheOlderLibraryLoadsModulesInItsOwnForm)
{
    Platform::RegisterBuiltinLibrary("bass.dll", FakeExports(Api::Older));
    Write("song.xm", {'X', 'M'});
    BassMusicInterface music(KovaTest::TestWindow);
    gFake.calls.clear();
    ASSERT_TRUE(music.LoadMusic(1, "song.xm"));
    EXPECT_EQ(gFake.calls, (Calls{"MusicLoadOld(1,0,2,0x4)"}));
    gFake.calls.clear();
    music.PlayMusic(1, 1, false);
    EXPECT_EQ(gFake.calls, (Calls{"SetAttributes(100,-1,100,-101)", "ChannelStop(100)", "ChannelStop(100)",
                                  "SetPosition(100,0xffffffff80000001)", "SetFlags(100,0x4)", "ChannelPlay(100,0)"}));
}

TEST_F(BassMusicInterfaceTest, AMissingLibraryOrFunctionEndsTheProgramWithAnError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            KovaTest::ShowBoxesOnStandardError();
            Platform::RegisterBuiltinLibrary("bass.dll", FakeExports(Api::Newer, {"BASS_Free"}));
            AcquireBassInstance();
        },
        testing::ExitedWithCode(1), "Error: BASS_Free function not found in bass\\.dll");
    EXPECT_EXIT(
        {
            KovaTest::ShowBoxesOnStandardError();
            Platform::RegisterBuiltinLibrary("bass.dll",
                                             FakeExports(Api::Older, {"BASS_SetGlobalVolumes", "BASS_SetVolume"}));
            AcquireBassInstance();
        },
        testing::ExitedWithCode(1), "Error: Neither BASS_SetGlobalVolumes or BASS_SetVolume found in bass\\.dll");
    // The optional functions may be missing.
    Platform::RegisterBuiltinLibrary("bass.dll", FakeExports(Api::Older, {"BASS_SetVolume"}));
    BASS_INSTANCE* bass = AcquireBassInstance();
    EXPECT_EQ(bass->BASS_SetVolume, nullptr);
    EXPECT_EQ(bass->BASS_ChannelGetLength, nullptr);
    EXPECT_EQ(bass->BASS_Init, nullptr);
    EXPECT_NE(bass->BASS_InitOld, nullptr);
    ReleaseBassInstance();
}

} // namespace
