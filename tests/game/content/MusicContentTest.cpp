// The generated music through the music stand-in: every level song plays from
// each of its six sections, telling its order and row, and keeps to its
// section; every menu track plays and loops.

#include "framework/core/PathUtils.h"
#include "framework/sound/BassMusicInterface.h"
#include "platform/FileSystem.h"
#include "platform/Library.h"
#include "platform/modules/SoundMixer.h"
#include "tools/resgen/MusicWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace Kova {
namespace {

const HWND AnyWindow = reinterpret_cast<HWND>(0x1234);
constexpr std::size_t MixerRate = 44100;

std::string DataName(const std::string& path)
{
    std::string name = path;
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

class MusicContentTest : public ::testing::Test {
protected:
    MusicContentTest()
    {
        std::filesystem::current_path(std::filesystem::path(KOVA_TEST_SOURCE_DIR).parent_path() / "data");
        Platform::FlushPathCache();
        Platform::SetLibraryFolder(Platform::ProgramFolder() + "/../modules");
        Platform::SoundMixer::Instance().SetManualRendering(true);
    }
    ~MusicContentTest() override
    {
        Platform::SoundMixer::Instance().SetManualRendering(false);
        Platform::SetLibraryFolder("");
        std::filesystem::current_path(mPrevious);
        Platform::FlushPathCache();
    }

    // The largest sample of the mixer's next frames.
    static int Peak(std::size_t frames)
    {
        std::vector<std::int16_t> out(frames * 2, 0);
        Platform::SoundMixer::Instance().Render(out.data(), frames);
        int peak = 0;
        for (const std::int16_t s : out)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        return peak;
    }

private:
    std::filesystem::path mPrevious = std::filesystem::current_path();
};

int Order(int position)
{
    return position & 0xFFFF;
}

int Row(int position)
{
    return position >> 16;
}

TEST_F(MusicContentTest, EveryLevelSongPlaysFromEachSectionAndKeepsToIt)
{
    BassMusicInterface music(AnyWindow);
    const std::vector<std::string> songs = ResGen::LevelSongPaths();
    for (std::size_t d = 0; d < songs.size(); ++d) {
        const int track = 6 + static_cast<int>(d);
        ASSERT_TRUE(music.LoadMusic(track, DataName(songs[d]))) << songs[d];
        for (int order = 0; order < ResGen::SongOrders; ++order) {
            music.PlayMusic(track, order, false);
            EXPECT_TRUE(music.IsPlaying(track)) << songs[d];
            EXPECT_EQ(music.GetMusicOrderPosition(track), order) << songs[d] << " from order " << order;
            // A second and a half: about a dozen rows, and sound.
            EXPECT_GT(Peak(MixerRate * 3 / 2), 500) << songs[d] << " order " << order;
            const int position = music.GetMusicOrderPosition(track);
            EXPECT_EQ(Order(position), order) << songs[d];
            EXPECT_GE(Row(position), 8) << songs[d] << " order " << order;
            EXPECT_LT(Row(position), 20) << songs[d] << " order " << order;
        }
        // The last section, played past its 64 rows, starts over on itself.
        Peak(MixerRate * 7);
        const int position = music.GetMusicOrderPosition(track);
        EXPECT_EQ(Order(position), ResGen::SongOrders - 1) << songs[d];
        EXPECT_LT(Row(position), 40) << songs[d];
        EXPECT_TRUE(music.IsPlaying(track));
        music.StopMusic(track);
        music.UnloadMusic(track);
    }
}

TEST_F(MusicContentTest, EveryMenuTrackPlaysAndLoops)
{
    BassMusicInterface music(AnyWindow);
    const std::vector<std::string> tracks = ResGen::MenuTrackPaths();
    for (std::size_t track = 0; track < tracks.size(); ++track) {
        const int id = static_cast<int>(track);
        ASSERT_TRUE(music.LoadMusic(id, DataName(tracks[track]))) << tracks[track];
        music.PlayMusic(id, 0, false);
        EXPECT_GT(Peak(MixerRate), 1000) << tracks[track];
        // Past its end (no track lasts 17 seconds) it goes on from the start.
        Peak(MixerRate * 16);
        EXPECT_TRUE(music.IsPlaying(id)) << tracks[track];
        EXPECT_GT(Peak(MixerRate), 1000) << tracks[track] << " plays on after its loop";
        music.StopMusic(id);
        music.UnloadMusic(id);
    }
}

} // namespace
} // namespace Kova
