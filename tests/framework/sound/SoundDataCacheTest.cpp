// Decoded sounds in the data cache: the entry a loaded sound leaves there, a
// later load taken from it without the file, and entries whose numbers do not
// describe their own bytes.

#include "framework/sound/DSoundManager.h"

#include "framework/core/PathUtils.h"
#include "tests/framework/sound/SoundTestSupport.h"
#include "tests/support/MemoryDataCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace KovaTest {
namespace {

using Kova::DSoundManager;
using Kova::Test::MemoryDataCache;
using Kova::Test::ScopedCache;

class SoundDataCacheTest : public SoundFolderTest {
protected:
    // The entry layout: PCM size, channels, rate, bits, block align, bytes per second, PCM.
    static Bytes Entry(std::uint32_t pcmBytes, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                       const Bytes& pcm)
    {
        // Room for the samples first: growing the vector inside insert trips a false overread warning at -O3.
        Bytes entry;
        entry.reserve(18 + pcm.size());
        entry.resize(18);
        const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
        const std::uint32_t perSecond = rate * align;
        std::memcpy(&entry[0], &pcmBytes, 4);
        std::memcpy(&entry[4], &channels, 2);
        std::memcpy(&entry[6], &rate, 4);
        std::memcpy(&entry[10], &bits, 2);
        std::memcpy(&entry[12], &align, 2);
        std::memcpy(&entry[14], &perSecond, 4);
        entry.insert(entry.end(), pcm.begin(), pcm.end());
        return entry;
    }

    Bytes pcm = PcmBytes(Tone(300, 1, 22050, 440.0, 9000));
    MemoryDataCache cache;
    ScopedCache installed{&cache};
};

TEST_F(SoundDataCacheTest, ALoadedSoundIsKeptAndComesBackWithoutItsFile)
{
    Write("sounds/beep.wav", WavFile(1, 22050, 16, pcm));
    const std::string name = Kova::GetFullPath("sounds/beep");
    {
        DSoundManager manager(TestWindow, false);
        ASSERT_TRUE(manager.LoadSoundIntoSlot(3, "sounds/beep"));
    }
    // A plain WAV needs no decoding: only decoded sounds are offered.
    EXPECT_TRUE(cache.entries.empty());

    DSoundManager manager(TestWindow, false);
    ASSERT_TRUE(manager.LoadSoundIntoSlot(3, "sounds/beep"));
    ASSERT_TRUE(manager.StoreSoundInDataCache(3, "sounds/beep"));
    ASSERT_EQ(cache.entries.count({name, "Sound"}), 1u);
    EXPECT_EQ((cache.entries[{name, "Sound"}]), Entry(static_cast<std::uint32_t>(pcm.size()), 1, 22050, 16, pcm));
    EXPECT_EQ((cache.dependencies[{name, "Sound"}]), name + ".*");

    std::filesystem::remove(File("sounds/beep.wav"));
    DSoundManager later(TestWindow, false);
    ASSERT_TRUE(later.LoadSoundIntoSlot(5, "sounds/beep"));
    EXPECT_EQ(later.GetBufferSize(5), pcm.size());
    EXPECT_NE(later.GetSoundBuffer(5), nullptr);
}

TEST_F(SoundDataCacheTest, EntriesThatDoNotDescribeTheirBytesAreNotUsed)
{
    const std::string name = Kova::GetFullPath("sounds/beep");
    const Bytes damaged[] = {
        Entry(static_cast<std::uint32_t>(pcm.size()) + 1, 1, 22050, 16, pcm), // more PCM than it holds
        Entry(0, 1, 22050, 16, {}),                                           // nothing to play
        Entry(static_cast<std::uint32_t>(pcm.size()), 7, 22050, 16, pcm),     // seven channels
        Entry(static_cast<std::uint32_t>(pcm.size()), 1, 22050, 12, pcm),     // twelve bits
        Entry(static_cast<std::uint32_t>(pcm.size()), 1, 0, 16, pcm),         // no rate
        Bytes(10, 0),                                                         // shorter than its header
    };
    for (const Bytes& entry : damaged) {
        cache.entries[{name, "Sound"}] = entry;
        DSoundManager manager(TestWindow, false);
        EXPECT_FALSE(manager.LoadSoundFromDataCache(2, "sounds/beep"));
        EXPECT_EQ(manager.GetSoundBuffer(2), nullptr);
        // The file is the fallback.
        Write("sounds/beep.wav", WavFile(1, 22050, 16, pcm));
        EXPECT_TRUE(manager.LoadSoundIntoSlot(2, "sounds/beep"));
        std::filesystem::remove(File("sounds/beep.wav"));
    }
}

TEST_F(SoundDataCacheTest, NothingIsOfferedWhileTheCacheIsAway)
{
    Write("sounds/beep.wav", WavFile(1, 22050, 16, pcm));
    cache.available = false;
    DSoundManager manager(TestWindow, false);
    ASSERT_TRUE(manager.LoadSoundIntoSlot(1, "sounds/beep"));
    EXPECT_FALSE(manager.StoreSoundInDataCache(1, "sounds/beep"));
    EXPECT_FALSE(manager.StoreSoundInDataCache(2, "sounds/beep")) << "an empty id";
    EXPECT_TRUE(cache.entries.empty());
}

} // namespace
} // namespace KovaTest
