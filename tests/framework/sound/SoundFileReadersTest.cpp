#include "framework/sound/SoundFileReaders.h"

#include "framework/resources/PakInterface.h"
#include "framework/sound/DSoundManager.h"

#include "platform/FileSystem.h"

#include "tests/framework/sound/SoundTestSupport.h"
#include "tools/pakwriter/PakWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

using namespace Kova;
using KovaTest::AuFile;
using KovaTest::Bytes;
using KovaTest::PcmBytes;
using KovaTest::TestWindow;
using KovaTest::WavFile;

namespace {

struct Loaded {
    WAVEFORMATEX format;
    Bytes pcm;
};

// The format and PCM of a loaded id.
Loaded ReadBack(DSoundManager& manager, unsigned int id)
{
    Loaded loaded;
    IDirectSoundBuffer* buffer = manager.GetSoundBuffer(id);
    EXPECT_NE(buffer, nullptr);
    if (buffer == nullptr)
        return loaded;
    buffer->GetFormat(&loaded.format, sizeof(loaded.format), nullptr);
    void* data = nullptr;
    DWORD bytes = 0;
    EXPECT_EQ(buffer->Lock(0, manager.GetBufferSize(id), &data, &bytes, nullptr, nullptr, 0), DS_OK);
    loaded.pcm.assign(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + bytes);
    buffer->Unlock(data, 0, nullptr, 0);
    return loaded;
}

void AppendChunk(Bytes& file, const char* tag, const Bytes& body)
{
    file.insert(file.end(), tag, tag + 4);
    for (int i = 0; i < 4; ++i)
        file.push_back(static_cast<std::uint8_t>(body.size() >> (8 * i)));
    file.insert(file.end(), body.begin(), body.end());
}

Bytes FormatChunk(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                  std::size_t size = 16)
{
    Bytes body = {static_cast<std::uint8_t>(tag), static_cast<std::uint8_t>(tag >> 8),
                  static_cast<std::uint8_t>(channels), 0};
    for (int i = 0; i < 4; ++i)
        body.push_back(static_cast<std::uint8_t>(rate >> (8 * i)));
    body.insert(body.end(), {0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(bits), 0});
    body.resize(size);
    return body;
}

Bytes Riff(const std::vector<std::pair<const char*, Bytes>>& chunks)
{
    Bytes file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const auto& [tag, body] : chunks)
        AppendChunk(file, tag, body);
    return file;
}

class SoundFileReadersTest : public KovaTest::SoundFolderTest {
protected:
    SoundFileReadersTest() : mTone(KovaTest::Tone(4410, 2, 22050, 440.0, 8000))
    {
        Write("tone.wav", WavFile(2, 22050, 16, PcmBytes(mTone)));
    }

    std::string CacheFile(const std::string& name) const { return File("appdata/cached/" + name + ".wav"); }

    std::vector<std::int16_t> mTone;
    DSoundManager mManager{TestWindow, false};
};

TEST_F(SoundFileReadersTest, SoundsLoadByBaseNameFromFoldersAndAPak)
{
    KovaTest::EncodeOgg(File("tone.wav"), File("tone.ogg"));
    const Bytes wav = KovaTest::ReadBytes(File("tone.wav"));
    const Bytes ogg = KovaTest::ReadBytes(File("tone.ogg"));
    const Bytes au = AuFile(2, 8000, 1, Bytes{0x00, 0x7F, 0x80, 0xFF});
    Write("loose/a.wav", wav);
    Write("loose/b.ogg", ogg);
    Write("loose/c.au", au);
    PakWriter writer;
    writer.AddFile("packed\\a.wav", wav);
    writer.AddFile("packed\\b.ogg", ogg);
    writer.AddFile("packed\\c.au", au);
    ASSERT_TRUE(writer.Write(File("main.pak")));
    PakInterface pak;
    ASSERT_TRUE(pak.Mount("main.pak"));

    for (const char* folder : {"loose", "packed"}) {
        const std::string base = std::string(folder) + "\\";
        const int wavId = mManager.LoadSound(base + "a");
        const int oggId = mManager.LoadSound(base + "B");
        const int auId = mManager.LoadSound(base + "c");
        ASSERT_GE(wavId, 0) << folder;
        ASSERT_GE(oggId, 0) << folder;
        ASSERT_GE(auId, 0) << folder;
        const Loaded fromWav = ReadBack(mManager, static_cast<unsigned>(wavId));
        EXPECT_EQ(fromWav.format.nChannels, 2);
        EXPECT_EQ(fromWav.format.nSamplesPerSec, 22050u);
        EXPECT_EQ(fromWav.pcm, PcmBytes(mTone));
        const Loaded fromOgg = ReadBack(mManager, static_cast<unsigned>(oggId));
        EXPECT_EQ(fromOgg.format.nChannels, 2);
        EXPECT_EQ(fromOgg.format.wBitsPerSample, 16);
        EXPECT_EQ(fromOgg.pcm.size(), mTone.size() * 2);
        const Loaded fromAu = ReadBack(mManager, static_cast<unsigned>(auId));
        EXPECT_EQ(fromAu.format.nSamplesPerSec, 8000u);
        EXPECT_EQ(fromAu.format.wBitsPerSample, 8);
        EXPECT_EQ(fromAu.pcm, (Bytes{0x80, 0xFF, 0x00, 0x7F}));
    }
}

TEST_F(SoundFileReadersTest, DecodedSoundsAreCachedAndTheCacheIsCheckedAgainstTheSource)
{
    KovaTest::EncodeOgg(File("tone.wav"), File("sounds/boom.ogg"));
    ASSERT_TRUE(mManager.LoadSoundIntoSlot(7, "sounds\\boom"));
    const Loaded decoded = ReadBack(mManager, 7);

    // The cache file: RIFF, fmt, dep (source name and time), xor (key), data.
    const Bytes cache = KovaTest::ReadBytes(CacheFile("sounds/boom"));
    const std::string source = "sounds\\boom.ogg";
    const std::size_t n = source.size();
    ASSERT_EQ(cache.size(), 71 + n + decoded.pcm.size());
    auto little = [&cache](std::size_t at, int bytes) {
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= std::uint64_t{cache[at + static_cast<std::size_t>(i)]} << (8 * i);
        return value;
    };
    auto tag = [&cache](std::size_t at) { return std::string(cache.begin() + at, cache.begin() + at + 4); };
    EXPECT_EQ(tag(0), "RIFF");
    EXPECT_EQ(little(4, 4), decoded.pcm.size() + 36);
    EXPECT_EQ(tag(8), "WAVE");
    EXPECT_EQ(tag(12), "fmt ");
    EXPECT_EQ(little(16, 4), 16u);
    EXPECT_EQ(little(20, 2), 1u);
    EXPECT_EQ(little(22, 2), 2u);
    EXPECT_EQ(little(24, 4), 22050u);
    EXPECT_EQ(little(28, 4), 88200u);
    EXPECT_EQ(little(32, 2), 4u);
    EXPECT_EQ(little(34, 2), 16u);
    EXPECT_EQ(tag(36), "dep ");
    EXPECT_EQ(little(40, 4), n + 10);
    EXPECT_EQ(little(44, 2), n);
    EXPECT_EQ(std::string(cache.begin() + 46, cache.begin() + 46 + static_cast<long>(n)), source);
    std::uint64_t sourceTime = 0;
    ASSERT_TRUE(GetFileWriteTime(source, sourceTime));
    EXPECT_NE(sourceTime, 0u);
    EXPECT_EQ(little(46 + n, 8), sourceTime);
    EXPECT_EQ(tag(54 + n), "xor ");
    EXPECT_EQ(little(58 + n, 4), 1u);
    EXPECT_EQ(cache[62 + n], PakScrambleKey);
    EXPECT_EQ(tag(63 + n), "data");
    EXPECT_EQ(little(67 + n, 4), decoded.pcm.size());
    for (std::size_t i = 0; i < decoded.pcm.size(); ++i)
        ASSERT_EQ(cache[71 + n + i] ^ PakScrambleKey, decoded.pcm[i]) << i;

    // The next load uses the cache: the source's bytes are not read again.
    const auto time = std::filesystem::last_write_time(File("sounds/boom.ogg"));
    Write("sounds/boom.ogg", Bytes(100, 0x55));
    std::filesystem::last_write_time(File("sounds/boom.ogg"), time);
    DSoundManager next(TestWindow, false);
    ASSERT_TRUE(next.LoadSoundIntoSlot(1, "sounds\\boom"));
    EXPECT_EQ(ReadBack(next, 1).pcm, decoded.pcm);

    // A changed source makes the cache stale: it is decoded again and the
    // cache rewritten.
    const std::vector<std::int16_t> other = KovaTest::Tone(2205, 1, 22050, 880.0, 4000);
    Write("other.wav", WavFile(1, 22050, 16, PcmBytes(other)));
    KovaTest::EncodeOgg(File("other.wav"), File("sounds/boom.ogg"));
    std::filesystem::last_write_time(File("sounds/boom.ogg"), time + std::chrono::seconds(5));
    Platform::FlushPathCache();
    ASSERT_TRUE(next.LoadSoundIntoSlot(2, "sounds\\boom"));
    const Loaded redecoded = ReadBack(next, 2);
    EXPECT_EQ(redecoded.format.nChannels, 1);
    EXPECT_EQ(redecoded.pcm.size(), other.size() * 2);
    const Bytes rewritten = KovaTest::ReadBytes(CacheFile("sounds/boom"));
    EXPECT_EQ(rewritten.size(), 71 + n + redecoded.pcm.size());

    // Plain WAV files are never cached.
    ASSERT_TRUE(next.LoadSoundIntoSlot(3, "tone"));
    EXPECT_FALSE(std::filesystem::exists(CacheFile("tone")));
}

TEST_F(SoundFileReadersTest, NamesThatLeaveTheCacheFolderLoadButAreNotCached)
{
    KovaTest::EncodeOgg(File("tone.wav"), File("x.ogg"));
    std::filesystem::create_directories(File("run"));
    KovaTest::CurrentFolder inRun(File("run"));
    ASSERT_TRUE(mManager.LoadSoundIntoSlot(4, "../x"));
    EXPECT_EQ(ReadBack(mManager, 4).pcm.size(), mTone.size() * 2);
    // "cached/../x.wav" would land in the data folder itself.
    EXPECT_FALSE(std::filesystem::exists(File("appdata/x.wav")));
    EXPECT_FALSE(std::filesystem::exists(File("appdata/cached")));
}

TEST_F(SoundFileReadersTest, WavChunks)
{
    const Bytes pcm = {1, 2, 3, 4};
    struct Case {
        const char* what;
        Bytes file;
        bool loads;
        unsigned channels;
        unsigned rate;
        unsigned bits;
    };
    const Case cases[] = {
        {"plain", Riff({{"fmt ", FormatChunk(1, 2, 11025, 8)}, {"data", pcm}}), true, 2, 11025, 8},
        // Data before any format: 16-bit mono at 22050 Hz.
        {"data first", Riff({{"data", pcm}, {"fmt ", FormatChunk(1, 2, 11025, 8)}}), true, 1, 22050, 16},
        // No pad byte after an odd-sized chunk.
        {"odd chunk", Riff({{"fmt ", FormatChunk(1, 1, 8000, 16)}, {"junk", Bytes{9, 9, 9}}, {"data", pcm}}),
         true, 1, 8000, 16},
        {"compressed", Riff({{"fmt ", FormatChunk(2, 1, 8000, 16)}, {"data", pcm}}), false, 0, 0, 0},
        {"short format", Riff({{"fmt ", FormatChunk(1, 1, 8000, 16, 14)}, {"data", pcm}}), false, 0, 0, 0},
        {"twelve bits", Riff({{"fmt ", FormatChunk(1, 1, 8000, 12)}, {"data", pcm}}), false, 0, 0, 0},
        {"no data", Riff({{"fmt ", FormatChunk(1, 1, 8000, 16)}}), false, 0, 0, 0},
        {"not riff", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Write("case.wav", c.file);
        ASSERT_EQ(mManager.LoadSoundIntoSlot(0, "case"), c.loads) << c.what;
        if (!c.loads) {
            EXPECT_EQ(mManager.GetSoundBuffer(0), nullptr) << c.what;
            continue;
        }
        const Loaded loaded = ReadBack(mManager, 0);
        EXPECT_EQ(loaded.format.nChannels, c.channels) << c.what;
        EXPECT_EQ(loaded.format.nSamplesPerSec, c.rate) << c.what;
        EXPECT_EQ(loaded.format.wBitsPerSample, c.bits) << c.what;
        EXPECT_EQ(loaded.pcm, pcm) << c.what;
    }
}

TEST_F(SoundFileReadersTest, SizesInHeadersAreCheckedAgainstTheData)
{
    // A data chunk claiming more than the file holds fails before any buffer
    // of that size is made.
    Bytes wav = Riff({{"fmt ", FormatChunk(1, 1, 8000, 16)}, {"data", Bytes{1, 2, 3, 4}}});
    wav[wav.size() - 8] = 0xFF;
    wav[wav.size() - 5] = 0x0F;
    Write("huge.wav", wav);
    EXPECT_FALSE(mManager.LoadSoundIntoSlot(0, "huge"));
    // The same with one byte missing.
    Bytes truncated = WavFile(1, 8000, 16, Bytes(100, 1));
    truncated.pop_back();
    Write("truncated.wav", truncated);
    EXPECT_FALSE(mManager.LoadSoundIntoSlot(0, "truncated"));

    Write("huge.au", AuFile(1, 8000, 1, Bytes(16, 0xFF), 0xFFFFFFFF));
    EXPECT_FALSE(mManager.LoadSoundIntoSlot(0, "huge"));
    Write("short.au", AuFile(2, 8000, 1, Bytes(16, 0x10), 17));
    EXPECT_FALSE(mManager.LoadSoundIntoSlot(0, "short"));
    Bytes badOffset = AuFile(2, 8000, 1, Bytes(16, 0x10));
    badOffset[7] = 0xFF;
    Write("offset.au", badOffset);
    EXPECT_FALSE(mManager.LoadSoundIntoSlot(0, "offset"));
    EXPECT_EQ(mManager.GetNumSounds(), 0);
}

TEST_F(SoundFileReadersTest, AuEncodings)
{
    Write("law.au", AuFile(1, 8000, 1, Bytes{0xFF, 0x80, 0x00, 0x7F, 0xC0}));
    ASSERT_TRUE(mManager.LoadSoundIntoSlot(0, "law"));
    const Loaded law = ReadBack(mManager, 0);
    EXPECT_EQ(law.format.wBitsPerSample, 16);
    EXPECT_EQ(KovaTest::Samples(law.pcm), (std::vector<std::int16_t>{0, 31616, -31616, 0, 1856}));

    Write("mixed.au", AuFile(2, 11025, 2, Bytes{0x00, 0x7F, 0x80, 0xFF}));
    ASSERT_TRUE(mManager.LoadSoundIntoSlot(1, "mixed"));
    const Loaded linear = ReadBack(mManager, 1);
    EXPECT_EQ(linear.format.nChannels, 2);
    EXPECT_EQ(linear.format.wBitsPerSample, 8);
    EXPECT_EQ(linear.pcm, (Bytes{0x80, 0xFF, 0x00, 0x7F}));

    Write("float.au", AuFile(6, 8000, 1, Bytes(8, 0)));
    EXPECT_FALSE(mManager.LoadSoundIntoSlot(2, "float"));
}

TEST_F(SoundFileReadersTest, ACacheFileWithALongDependencyNeverValidates)
{
    // Only the first 255 bytes of the name are read, so the time is read from the name.
    const std::string longName(300, 'n');
    Write(longName.substr(0, 200) + ".x", Bytes{1});
    Bytes dep(2 + longName.size() + 8, 0);
    dep[0] = static_cast<std::uint8_t>(longName.size());
    dep[1] = static_cast<std::uint8_t>(longName.size() >> 8);
    std::copy(longName.begin(), longName.end(), dep.begin() + 2);
    Write("long.wav", Riff({{"fmt ", FormatChunk(1, 1, 8000, 16)}, {"dep ", dep}, {"data", Bytes{1, 2, 3, 4}}}));
    EXPECT_FALSE(ReadWavFile(mManager, 0, "long.wav"));

    // A short one that matches validates; a missing source has the time 0.
    const Bytes shortDep = {5, 0, 'n', 'o', 'n', 'e', '!', 0, 0, 0, 0, 0, 0, 0, 0};
    Write("missing.wav", Riff({{"fmt ", FormatChunk(1, 1, 8000, 16)}, {"dep ", shortDep}, {"data", Bytes{1, 2, 3, 4}}}));
    EXPECT_TRUE(ReadWavFile(mManager, 0, "missing.wav"));
}

TEST_F(SoundFileReadersTest, CacheFilesNeedANameAndASound)
{
    EXPECT_FALSE(WriteCachedWav("", "tone.wav", mManager, 0));
    EXPECT_FALSE(WriteCachedWav("x.wav", "tone.wav", mManager, 256));
    EXPECT_FALSE(WriteCachedWav("x.wav", "tone.wav", mManager, 0));
    ASSERT_TRUE(mManager.LoadSoundIntoSlot(0, "tone"));
    EXPECT_TRUE(WriteCachedWav("x.wav", "tone.wav", mManager, 0));
    EXPECT_TRUE(ReadWavFile(mManager, 1, "x.wav"));
    EXPECT_EQ(ReadBack(mManager, 1).pcm, PcmBytes(mTone));
}

} // namespace
