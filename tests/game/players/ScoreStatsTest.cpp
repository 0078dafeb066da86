// The play tally: adding tallies, pricing style shots, and its stream form
// with the style count that older or damaged tallies carry.

#include "game/players/ScoreStats.h"

#include "framework/resources/DataSync.h"
#include "game/content/StyleShots.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace Kova {
namespace {

std::vector<std::uint8_t> Write(ScoreStats& stats)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(64);
    stats.Sync(sync);
    return std::vector<std::uint8_t>(writer.GetData(), writer.GetData() + writer.GetDataLength());
}

ScoreStats Read(const std::vector<std::uint8_t>& bytes)
{
    DataSync sync;
    sync.OpenReadMemory(bytes.data(), bytes.size(), false);
    ScoreStats stats;
    stats.mShots = 99; // reading clears first
    stats.mStyleCounts[4] = 99;
    stats.Sync(sync);
    return stats;
}

// A tally stream by hand: the fixed fields, then `count` style counts id, id+1, ...
std::vector<std::uint8_t> Stream(int count, int written, int trailer)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(64);
    int version = 1;
    sync.SyncIntAsUInt8(version);
    for (int field = 1; field <= 7; ++field)
        sync.SyncInt32(field);
    sync.SyncInt32(count);
    for (int i = 0; i < written; ++i) {
        int value = 100 + i;
        sync.SyncInt32(value);
    }
    sync.SyncInt32(trailer);
    return std::vector<std::uint8_t>(writer.GetData(), writer.GetData() + writer.GetDataLength());
}

TEST(ScoreStats, WritesOneHundredTwentyNineBytesAndReadsThemBack)
{
    ScoreStats stats;
    stats.mShots = 12;
    stats.mBestShot = 45000;
    stats.mFeverScore = 120000;
    stats.mBucketFreeBalls = 2;
    stats.mScoreFreeBalls[2] = 1;
    stats.mStyleCounts[0] = 3;
    stats.mStyleCounts[23] = -4;
    const std::vector<std::uint8_t> bytes = Write(stats);
    ASSERT_EQ(bytes.size(), 129u);
    EXPECT_EQ(bytes[0], 1) << "version byte";
    EXPECT_EQ(bytes[29], 24) << "the style count";
    ScoreStats back = Read(bytes);
    EXPECT_EQ(Write(back), bytes);
    EXPECT_EQ(back.mStyleCounts[4], 0);
    EXPECT_EQ(back.mShots, 12);
    EXPECT_EQ(back.mStyleCounts[23], -4);
}

TEST(ScoreStats, AddSumsCountsAndKeepsTheBestShots)
{
    ScoreStats total;
    total.mShots = 3;
    total.mBestShot = 8000;
    total.mFeverScore = 100;
    total.mStyleCounts[5] = 1;
    ScoreStats level;
    level.mShots = 4;
    level.mBestShot = 5000;
    level.mFeverScore = 700;
    level.mBucketFreeBalls = 1;
    level.mScoreFreeBalls[0] = 2;
    level.mStyleCounts[5] = 2;
    level.mStyleCounts[9] = 1;
    total.Add(level);
    EXPECT_EQ(total.mShots, 7);
    EXPECT_EQ(total.mBestShot, 8000);
    EXPECT_EQ(total.mFeverScore, 700);
    EXPECT_EQ(total.GetFreeBallCount(), 3);
    EXPECT_EQ(total.GetStyleShotCount(), 4);
    EXPECT_EQ(total.GetStylePoints(), 3 * 25000 + 5000);

    total.RaiseBestShot(7000);
    EXPECT_EQ(total.mBestShot, 8000);
    total.RaiseBestShot(9000);
    EXPECT_EQ(total.mBestShot, 9000);

    // Damaged profile counts stick at the limit instead of overflowing.
    ScoreStats huge;
    huge.mShots = INT_MAX;
    huge.mStyleCounts[8] = INT_MAX;
    total.Add(huge);
    EXPECT_EQ(total.mShots, INT_MAX);
    EXPECT_EQ(total.GetStylePoints(), INT_MAX);
    total.Clear();
    EXPECT_EQ(total.GetStyleShotCount(), 0);
    EXPECT_EQ(total.mShots, 0);
}

TEST(ScoreStats, OneStyleShotPricesAtItsNormalPoints)
{
    ScoreStats stats;
    stats.mStyleCounts[0] = 1;
    EXPECT_EQ(stats.GetStylePoints(), 25000);
    EXPECT_EQ(stats.GetStylePoints(), GetStyleShotPoints(0, false));
    stats.mStyleCounts[0] = 0;
    stats.mStyleCounts[17] = 5; // a duel-only bonus is worth nothing here
    EXPECT_EQ(stats.GetStylePoints(), 0);
}

TEST(ScoreStats, StoredStyleCountsShorterOrLongerThanTheCatalogue)
{
    const struct {
        int count;
        int lastKept; // id of the last count read, -1 for none
    } cases[] = {{0, -1}, {20, 19}, {24, 23}, {30, 23}};
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> bytes = Stream(c.count, c.count, 0x5A5A5A5A);
        DataSync sync;
        sync.OpenReadMemory(bytes.data(), bytes.size(), false);
        ScoreStats stats;
        stats.mStyleCounts[23] = 77;
        stats.Sync(sync);
        int trailer = 0;
        sync.SyncInt32(trailer);
        EXPECT_EQ(trailer, 0x5A5A5A5A) << "the outer stream stays aligned at count " << c.count;
        EXPECT_EQ(stats.mShots, 1);
        EXPECT_EQ(stats.mScoreFreeBalls[2], 7);
        for (int id = 0; id < StyleShotCount; ++id)
            EXPECT_EQ(stats.mStyleCounts[id], id <= c.lastKept ? 100 + id : 0) << c.count << " " << id;
    }
}

TEST(ScoreStats, ImpossibleStyleCountsThrow)
{
    for (const int count : {-1, INT_MIN, 100001}) {
        const std::vector<std::uint8_t> bytes = Stream(count, 0, 0);
        DataSync sync;
        sync.OpenReadMemory(bytes.data(), bytes.size(), false);
        ScoreStats stats;
        EXPECT_THROW(stats.Sync(sync), DataReaderException) << count;
    }
    // A count the data does not hold ends in the reader's exception too.
    const std::vector<std::uint8_t> bytes = Stream(1000, 10, 0);
    DataSync sync;
    sync.OpenReadMemory(bytes.data(), bytes.size(), false);
    ScoreStats stats;
    EXPECT_THROW(stats.Sync(sync), DataReaderException);
}

} // namespace
} // namespace Kova
