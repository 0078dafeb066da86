// The game's music by song code, on a recording music library: what each
// code plays, when the volume is applied again, the section of a level song
// that waits for the next block of 16 rows, the silence of a level song not
// read yet, and the level songs read from the music folder.

#include "game/app/MusicSelection.h"

#include "framework/sound/MusicInterface.h"
#include "game/app/SongPlayer.h"
#include "game/content/CurrentSong.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Kova {
namespace {

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The music interface and the module player behind it, as one library: a
// track loaded either way is a song the player holds.
class RecordingSongs : public MusicInterface, public SongPlayer {
public:
    std::vector<std::string> log;
    std::set<int> tracks;
    std::map<int, int> positions; // track -> order | row << 16
    bool modules = true;
    std::vector<double> volumes;  // every master volume set

    bool LoadMusic(int songId, const std::string& fileName) override
    {
        log.push_back("load " + std::to_string(songId) + " " + fileName);
        tracks.insert(songId);
        return true;
    }
    void PlayMusic(int songId, int offset, bool noLoop) override
    {
        log.push_back("play " + std::to_string(songId) + " " + std::to_string(offset) + (noLoop ? " once" : ""));
    }
    void StopAllMusic() override { log.push_back("stop all"); }
    void FadeIn(int songId, int offset, double speed, bool noLoop) override
    {
        log.push_back("fade in " + std::to_string(songId) + " " + std::to_string(offset) + " " + Number(speed) +
                      (noLoop ? " once" : ""));
    }
    void FadeOut(int songId, bool stopWhenSilent, double speed) override
    {
        log.push_back("fade out " + std::to_string(songId) + (stopWhenSilent ? " stop " : " ") + Number(speed));
    }
    void SetSongVolume(int songId, double volume) override
    {
        log.push_back("volume " + std::to_string(songId) + " " + Number(volume));
    }
    void SetSongMaxVolume(int songId, double volume) override
    {
        log.push_back("ceiling " + std::to_string(songId) + " " + Number(volume));
    }
    void SetVolume(double volume) override { volumes.push_back(volume); }

    MusicInterface& Music() override { return *this; }
    bool HasModulePlayer() const override { return modules; }
    bool LoadModule(int track, const std::vector<std::uint8_t>& bytes) override
    {
        if (!modules)
            return false;
        log.push_back("module " + std::to_string(track) + " " + std::string(bytes.begin(), bytes.end()));
        tracks.insert(track);
        return true;
    }
    bool HasTrack(int track) const override { return tracks.count(track) != 0; }
    std::vector<int> GetTracks() const override { return {tracks.begin(), tracks.end()}; }
    int GetOrderPosition(int track) const override
    {
        if (!modules)
            return -1;
        const auto found = positions.find(track);
        return found != positions.end() ? found->second : -1;
    }
    bool GetChannel(int track, std::uint32_t& channel, int& frequency) const override
    {
        if (!modules || !HasTrack(track))
            return false;
        channel = static_cast<std::uint32_t>(100 + track);
        frequency = 44100;
        return true;
    }
    void SetChannelFrequency(std::uint32_t channel, int frequency) override
    {
        log.push_back("frequency " + std::to_string(channel) + " " + std::to_string(frequency));
    }
    void Silence(int track) override { log.push_back("silence " + std::to_string(track)); }
    void Free(int track) override
    {
        log.push_back("free " + std::to_string(track));
        tracks.erase(track);
    }

    // The entries that start or shape a song (the fades of the menu tracks left out).
    std::vector<std::string> Starts() const
    {
        std::vector<std::string> starts;
        for (const std::string& entry : log)
            if (entry.rfind("play", 0) == 0 || entry.rfind("fade in", 0) == 0 || entry.rfind("ceiling", 0) == 0 ||
                entry.rfind("module", 0) == 0 || entry == "stop all" || entry.rfind("volume", 0) == 0)
                starts.push_back(entry);
        return starts;
    }
};

class MusicSelectionTest : public ::testing::Test {
protected:
    MusicSelectionTest()
    {
        music.RegisterMenuTracks();
        songs.log.clear();
    }
    ~MusicSelectionTest() override { SetCurrentSongCode(-1); }

    void Preload(int files)
    {
        for (int i = 0; i < files; ++i) {
            const std::string name = "song" + std::to_string(i);
            music.AddPreloadedSong(std::vector<std::uint8_t>(name.begin(), name.end()));
        }
    }
    // The current level song's row.
    void SetRow(int track, int row) { songs.positions[track] = row << 16; }

    double musicVolume = 0.6;
    bool muted = false;
    RecordingSongs songs;
    MusicSelection music{songs, MusicSelection::Volumes{[this] { return musicVolume; }, [this] { return muted; }}};
};

TEST_F(MusicSelectionTest, TheMenuTracksAreRegisteredInTheirOrderAndPreloadingIsPending)
{
    RecordingSongs fresh;
    MusicSelection selection(fresh, {[] { return 1.0; }, [] { return false; }});
    EXPECT_FALSE(selection.IsPreloadPending());
    selection.RegisterMenuTracks();
    EXPECT_EQ(fresh.log, (std::vector<std::string>{"load 0 music\\finale.ogg", "load 1 music\\opening.ogg",
                                                   "load 2 music\\Menu_Amb_2.ogg", "load 4 music\\progress.ogg",
                                                   "load 3 music\\menu.ogg", "load 5 music\\credits.ogg"}));
    EXPECT_TRUE(selection.IsPreloadPending());
    EXPECT_EQ(selection.GetLevelSongCount(), 0);
    selection.StartMusicPreload();
    EXPECT_FALSE(selection.IsPreloadPending());
    EXPECT_EQ(selection.GetLevelSongCount(), 10);
}

TEST_F(MusicSelectionTest, EachCodePlaysItsTrackAsTheTableSays)
{
    Preload(2);
    const float menuFade = 0.01f;
    const struct {
        int code;
        bool loop;
        std::vector<std::string> starts;
    } cases[] = {
        {1000, true, {"ceiling 3 0.75", "fade in 3 7 " + Number(menuFade)}},
        {2000, true, {"ceiling 5 1", "play 5 7"}},
        {3000, false, {"ceiling 1 1", "play 1 7 once"}},
        {4000, true, {"ceiling 2 0.6", "play 2 7"}},
        {5000, true, {"ceiling 4 0.3", "fade in 4 7 " + Number(0.001f)}},
        {0, false, {"stop all", "volume 0 1", "play 0 0 once"}},
        {1, true, {"module 6 song0", "play 6 0"}},
        {11, true, {"module 7 song1", "play 7 4"}},
    };
    for (const auto& c : cases) {
        songs.log.clear();
        music.PlaySong(c.loop, c.code, 7);
        EXPECT_EQ(songs.Starts(), c.starts) << c.code;
        EXPECT_EQ(GetCurrentSongCode(), c.code) << "the sound queue's duck follows it";
        // The fever, opening and ambient tracks fade out first, not stopped.
        EXPECT_EQ(songs.log.front(), "fade out 0 " + Number(menuFade)) << c.code;
    }
    EXPECT_EQ(SongTrackOfCode(11), 7);
    EXPECT_EQ(SongTrackOfCode(1000), 3);
    EXPECT_EQ(SongTrackOfCode(0), 0);
    EXPECT_EQ(SongTrackOfCode(-1), -1);
}

TEST_F(MusicSelectionTest, TheVolumeIsAppliedAgainOnlyWhenTheSongChanges)
{
    music.PlaySong(true, 1000, 0);
    EXPECT_EQ(songs.volumes, std::vector<double>{0.6});
    songs.log.clear();
    music.PlaySong(true, 1000, 0);
    EXPECT_EQ(songs.volumes.size(), 1u) << "the same code again";
    EXPECT_FALSE(songs.Starts().empty()) << "still restarts the track";

    music.PlaySong(true, 0, 0);
    EXPECT_EQ(songs.volumes.back(), 0.85) << "the fever song at the fever volume";
    music.SetFeverVolume(0.5);
    EXPECT_EQ(songs.volumes.back(), 0.5) << "applied at once while the fever song plays";
    muted = true;
    music.ApplyFeverVolume();
    EXPECT_EQ(songs.volumes.back(), 0.0);
    muted = false;

    music.PlaySong(true, 2000, 0);
    EXPECT_EQ(songs.volumes.back(), 0.6);
    const std::size_t applied = songs.volumes.size();
    music.SetFeverVolume(0.7);
    EXPECT_EQ(songs.volumes.size(), applied) << "stored only while another song plays";
    EXPECT_EQ(music.GetFeverVolume(), 0.7);
}

TEST_F(MusicSelectionTest, AQueuedSectionStartsWhenTheRowEntersAnotherBlockOfSixteen)
{
    Preload(1);
    music.PlaySong(true, 1, 0);
    SetRow(6, 5);
    music.QueueSongSection(3);
    EXPECT_EQ(music.GetCurrentCode(), 2) << "the code before section 3";
    EXPECT_TRUE(music.IsSectionChangePending());

    songs.log.clear();
    SetRow(6, 15);
    music.UpdateSongProgress();
    EXPECT_TRUE(songs.Starts().empty()) << "rows 5 and 15 lie in one block";
    SetRow(6, 16);
    music.UpdateSongProgress();
    EXPECT_EQ(songs.Starts(), std::vector<std::string>{"play 6 2"}) << "section 3 from its order";
    EXPECT_EQ(music.GetCurrentCode(), 3);
    EXPECT_FALSE(music.IsSectionChangePending());

    music.QueueSongSection(7);
    EXPECT_EQ(music.GetCurrentCode(), 3) << "no section 7";
    songs.positions.erase(6);
    music.QueueSongSection(4);
    EXPECT_FALSE(music.IsSectionChangePending()) << "no row to wait on";
}

TEST_F(MusicSelectionTest, ALevelSongNotReadYetLeavesTheMusicStoppedAndSilent)
{
    Preload(1);
    music.PlaySong(true, 1000, 0);
    songs.log.clear();
    const std::size_t applied = songs.volumes.size();
    music.PlaySong(true, 13, 0);
    EXPECT_EQ(songs.Starts(), std::vector<std::string>{}) << "file 2 is not read";
    EXPECT_NE(std::find(songs.log.begin(), songs.log.end(), "silence 3"), songs.log.end()) << "the menu stops";
    EXPECT_EQ(songs.volumes.size(), applied);

    songs.modules = false;
    music.PlaySong(true, 1, 0);
    EXPECT_EQ(music.GetSongRowPosition(-1), -1) << "no rows without a module player";
}

TEST_F(MusicSelectionTest, AnotherFileFreesTheLevelSongLoadedBefore)
{
    Preload(2);
    music.PlaySong(true, 1, 0);
    songs.log.clear();
    music.PlaySong(true, 7, 0);
    EXPECT_NE(std::find(songs.log.begin(), songs.log.end(), "free 6"), songs.log.end());
    EXPECT_EQ(songs.Starts(), (std::vector<std::string>{"module 7 song1", "play 7 0"}));
    music.SetSongPitch(0);
    EXPECT_EQ(songs.log.back(), "frequency 107 44100") << "the playing song back at its base frequency";
}

TEST(MusicSelectionFiles, LevelSongsAreTheMusicFilesThatAreNoMenuTrack)
{
    for (const char* name : {"01_dawn.xm", "10_light.XM", "song.it", "song.mo3", "song.mp3", "extra.ogg"})
        EXPECT_TRUE(MusicSelection::IsLevelSongFile(name)) << name;
    for (const char* name : {"finale.ogg", "opening.ogg", "menu.ogg", "Menu_Amb_2.ogg", "PROGRESS.OGG", "credits.ogg",
                             "notes.txt", "song", "song.b.xm"})
        EXPECT_FALSE(MusicSelection::IsLevelSongFile(name)) << name;
}

TEST(MusicSelectionFiles, ThePreloadingReadsTheLevelSongsInListingOrderAndStopsWhenAsked)
{
    const Kova::Test::TempFolder folder("kova-music");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    std::filesystem::create_directories("music/old.xm");
    for (const char* name : {"02_b.xm", "01_a.xm", "menu.ogg", "readme.txt"})
        std::ofstream(std::string("music/") + name) << name;
    // An empty song is passed by, not kept.
    std::ofstream("music/00_empty.it").close();

    RecordingSongs songs;
    MusicSelection music(songs, {[] { return 1.0; }, [] { return false; }});
    music.RegisterMenuTracks();
    music.PreloadLevelSongs([] { return false; });
    EXPECT_FALSE(music.IsPreloadPending());
    EXPECT_EQ(music.GetPreloadedCount(), 2) << "no folder, menu track or other file";
    music.PlaySong(true, 1, 0);
    EXPECT_NE(std::find(songs.log.begin(), songs.log.end(), "module 6 01_a.xm"), songs.log.end())
        << "file 0 is the first in the listing";

    MusicSelection stopped(songs, {[] { return 1.0; }, [] { return false; }});
    stopped.PreloadLevelSongs([&] { return stopped.GetPreloadedCount() >= 1; });
    EXPECT_EQ(stopped.GetPreloadedCount(), 1) << "stops between two files";
    std::filesystem::current_path(previous);
}

TEST(MusicSelectionFiles, AStopRequestEndsTheReadOfALargeSongBetweenTwoPieces)
{
    const Kova::Test::TempFolder folder("kova-music-large");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    std::filesystem::create_directories("music");
    std::ofstream("music/01_large.xm", std::ios::binary) << std::string(300000, 'x');

    RecordingSongs songs;
    MusicSelection whole(songs, {[] { return 1.0; }, [] { return false; }});
    int asked = 0;
    whole.PreloadLevelSongs([&] { return ++asked < 0; });
    EXPECT_EQ(whole.GetPreloadedCount(), 1);
    // Once before the entry and between the pieces of the file.
    const int askedForLargeFile = asked;
    EXPECT_GE(askedForLargeFile, 4);

    MusicSelection stopped(songs, {[] { return 1.0; }, [] { return false; }});
    int calls = 0;
    stopped.PreloadLevelSongs([&] { return ++calls >= askedForLargeFile - 1; });
    EXPECT_EQ(stopped.GetPreloadedCount(), 0) << "a song stopped halfway is not kept";
    std::filesystem::current_path(previous);
}

} // namespace
} // namespace Kova
