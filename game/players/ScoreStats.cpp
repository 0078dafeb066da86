#include "game/players/ScoreStats.h"

#include "framework/resources/DataSync.h"
#include "game/content/SyncCounts.h"
#include "game/content/StyleShots.h"

#include <algorithm>
#include <climits>

namespace Kova {

namespace {

// Tallies from files may hold anything; a sum sticks at the int limits
// instead of overflowing.
int SaturatingAdd(int a, int b)
{
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

} // namespace

void ScoreStats::Clear()
{
    *this = ScoreStats();
}

void ScoreStats::RaiseBestShot(int score)
{
    if (score > mBestShot)
        mBestShot = score;
}

void ScoreStats::Add(const ScoreStats& other)
{
    mShots = SaturatingAdd(mShots, other.mShots);
    mBestShot = std::max(mBestShot, other.mBestShot);
    mFeverScore = std::max(mFeverScore, other.mFeverScore);
    mBucketFreeBalls = SaturatingAdd(mBucketFreeBalls, other.mBucketFreeBalls);
    for (int i = 0; i < ScoreFreeBallThresholds; ++i)
        mScoreFreeBalls[i] = SaturatingAdd(mScoreFreeBalls[i], other.mScoreFreeBalls[i]);
    for (int i = 0; i < StyleShotCount; ++i)
        mStyleCounts[i] = SaturatingAdd(mStyleCounts[i], other.mStyleCounts[i]);
}

int ScoreStats::GetFreeBallCount() const
{
    int count = mBucketFreeBalls;
    for (const int value : mScoreFreeBalls)
        count = SaturatingAdd(count, value);
    return count;
}

int ScoreStats::GetStyleShotCount() const
{
    int count = 0;
    for (const int value : mStyleCounts)
        count = SaturatingAdd(count, value);
    return count;
}

int ScoreStats::GetStylePoints() const
{
    long long points = 0;
    for (int id = 0; id < StyleShotCount; ++id)
        points += static_cast<long long>(mStyleCounts[id]) * GetStyleShotPoints(id, false);
    return static_cast<int>(std::clamp<long long>(points, INT_MIN, INT_MAX));
}

void ScoreStats::Sync(DataSync& sync)
{
    if (sync.IsReading())
        Clear();
    int version = 1;
    sync.SyncIntAsUInt8(version);
    sync.SyncInt32(mShots);
    sync.SyncInt32(mBestShot);
    sync.SyncInt32(mFeverScore);
    sync.SyncInt32(mBucketFreeBalls);
    for (int& value : mScoreFreeBalls)
        sync.SyncInt32(value);
    const int count = SyncElementCount(sync, StyleShotCount);
    for (int i = 0; i < count; ++i) {
        int value = i < StyleShotCount ? mStyleCounts[i] : 0;
        sync.SyncInt32(value);
        if (i < StyleShotCount)
            mStyleCounts[i] = value;
    }
}

} // namespace Kova
