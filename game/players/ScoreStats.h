#pragma once
// The play tally of a level or a profile: shots, the best and the fever shot,
// free balls won and how often each style shot was earned. Copied by value.

#include "game/content/Edition.h"

namespace Kova {

class DataSync;

class ScoreStats {
public:
    static constexpr int ScoreFreeBallThresholds = 3;

    ScoreStats() = default;

    void Clear();
    void RaiseBestShot(int score);
    // Sums the counters; the best and the fever shot keep the greater value.
    void Add(const ScoreStats& other);

    int GetFreeBallCount() const;
    int GetStyleShotCount() const;
    // Every style count priced at its shot's normal points.
    int GetStylePoints() const;

    // Reading clears the tally first. A stored style count below the
    // catalogue's leaves the rest at 0; extra stored counts are read and dropped.
    void Sync(DataSync& sync);

    int mShots = 0;
    int mBestShot = 0;
    int mFeverScore = 0;
    int mBucketFreeBalls = 0;
    int mScoreFreeBalls[ScoreFreeBallThresholds] = {};
    int mStyleCounts[StyleShotCount] = {};
};

} // namespace Kova
