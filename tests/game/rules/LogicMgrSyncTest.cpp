// The rules' state stream and the ball track on hand-made streams: every
// version's rows (built from one row table), the fields an older stream does
// not hold, the power types stored the other way round, the values a damaged
// stream must not get past, the ball track's versions and its saving, and
// the character's part of the stream.

#include "game/rules/LogicMgr.h"

#include "framework/resources/DataSync.h"
#include "framework/resources/DataSyncContainers.h"
#include "game/physics/Ball.h"
#include "game/rules/CharacterMgr.h"
#include "tests/support/FuzzSeeds.h"
#include "tests/support/RulesFakeBoard.h"
#include "tests/support/SyncBytes.h"
#include "tests/support/RulesTestSeam.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace Kova::Test {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

std::array<std::uint8_t, 4> Le(int value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

// The values a hand-made stream carries; the rows below write them.
struct Values {
    std::array<std::uint8_t, 4> state = Le(RulesTurnEnd);
    int curPlayer = 1;
    int character = 3;
    double gravity = 0.07;
    float aim = 1.25f;
    float assist = 0.5f;
    float ballX = 100.5f;
    std::array<std::uint8_t, 4> power = Le(PowerFireball);
    int requirementCount = 24;
};

using Put = std::function<void(DataSync&, int version, const Values&)>;
struct Row {
    int from;
    int to;
    Put put;
};

void Ints(DataSync& s, std::initializer_list<int> values)
{
    for (int value : values)
        s.SyncInt32(value);
}

void Bits(DataSync& s, std::initializer_list<bool> values)
{
    for (bool value : values)
        s.SyncBool(value);
    s.ResetBitPacking();
}

void Byte(DataSync& s, int value)
{
    s.SyncIntAsUInt8(value);
}

void Float(DataSync& s, float value)
{
    s.SyncFloat(value);
}

void Raw(DataSync& s, std::array<std::uint8_t, 4> bytes)
{
    s.SyncBytes(bytes.data(), bytes.size());
}

// The rules' stream, row by row, with the version each row needs.
const std::vector<Row>& RowTable()
{
    constexpr int All = INT_MAX;
    static const std::vector<Row> rows = {
        {0, All, [](DataSync& s, int, const Values& f) { Raw(s, f.state); }},
        {0, All, [](DataSync& s, int, const Values&) { Ints(s, {17, 4}); }},
        {0, All,
         [](DataSync& s, int, const Values&) {
             Bits(s, {true, false, true, false, false, true, false, true});
         }},
        {0, All,
         [](DataSync& s, int, const Values&) {
             Bits(s, {true, false, false, true, false, true, false, true});
         }},
        {38, All,
         [](DataSync& s, int, const Values&) {
             Bits(s, {true, true, false, false, true, false, true, false});
             Ints(s, {77});
         }},
        {81, All,
         [](DataSync& s, int, const Values& f) {
             double gravity = f.gravity;
             s.SyncDouble(gravity);
         }},
        {0, All, [](DataSync& s, int, const Values&) { Ints(s, {1}); }},
        {0, All, [](DataSync& s, int, const Values& f) { Float(s, f.aim); }},
        {0, All, [](DataSync& s, int, const Values& f) { Ints(s, {500, 50, 2, 9, f.curPlayer, 6}); }},
        {0, 13, [](DataSync& s, int, const Values&) { Ints(s, {0}); }},
        {0, All, [](DataSync& s, int, const Values&) { Ints(s, {20, 0}); }},
        {3, All, [](DataSync& s, int, const Values&) { Ints(s, {111, 222, 3, 40}); }},
        {5, All, [](DataSync& s, int, const Values&) { Ints(s, {0}); }},
        {8, All, [](DataSync& s, int, const Values& f) { Ints(s, {f.character, 5}); }},
        {9, All,
         [](DataSync& s, int v, const Values&) {
             Ints(s, {12});
             if (v < 13)
                 Ints(s, {0});
         }},
        {10, All, [](DataSync& s, int, const Values&) { Ints(s, {0, 7}); }},
        {11, All,
         [](DataSync& s, int v, const Values&) {
             Ints(s, {-1000, -1, -1, 0, 4});
             if (v >= 46)
                 Ints(s, {6});
         }},
        {13, All, [](DataSync& s, int, const Values&) { Ints(s, {2, 3}); }},
        {17, All, [](DataSync& s, int, const Values&) { Ints(s, {0}); }},
        {20, All, [](DataSync& s, int, const Values&) { Ints(s, {0}); }},
        {67, All, [](DataSync& s, int, const Values&) { Ints(s, {0}); }},
        {23, All,
         [](DataSync& s, int, const Values&) {
             std::string status = "Fireball";
             s.SyncString(status);
         }},
        {30, All,
         [](DataSync& s, int, const Values&) {
             Ints(s, {0, 2, 1, 5, 2});
             Float(s, 10);
             Float(s, 20);
         }},
        {76, All,
         [](DataSync& s, int, const Values&) {
             Raw(s, Le(2));
             Ints(s, {300});
             Float(s, 500);
             Ints(s, {310});
             for (float value : {520.0f, -1.0f, 512.0f, 586.0f})
                 Float(s, value);
             Ints(s, {5, 6, 7, 1, 45});
         }},
        {31, All, [](DataSync& s, int, const Values&) { Ints(s, {1}); }},
        {36, All, [](DataSync& s, int, const Values&) { Ints(s, {12}); }},
        {40, All,
         [](DataSync& s, int, const Values&) {
             for (int value : {1, 0, 0, 2})
                 Byte(s, value);
         }},
        {42, All,
         [](DataSync& s, int, const Values&) {
             Ints(s, {3});
             ScoreStats stats;
             stats.mShots = 4;
             stats.Sync(s);
         }},
        {43, All,
         [](DataSync& s, int, const Values&) {
             int pegs = 9;
             s.SyncIntAsUInt16(pegs);
         }},
        {46, All, [](DataSync& s, int, const Values&) { Byte(s, 2); }},
        {47, All,
         [](DataSync& s, int, const Values& f) {
             Bits(s, {f.assist != 0, true, false, true, false, false, false, true});
             if (f.assist != 0)
                 Float(s, f.assist);
         }},
        {51, All, [](DataSync& s, int, const Values&) { Ints(s, {320, 300}); }},
        {55, All, [](DataSync& s, int, const Values&) { Ints(s, {0, 2}); }},
        {56, All, [](DataSync& s, int, const Values&) { Ints(s, {0}); }},
        {59, All, [](DataSync& s, int, const Values&) { Ints(s, {100, 0}); }},
        {60, All, [](DataSync& s, int, const Values&) { Ints(s, {0, 800}); }},
        {62, All, [](DataSync& s, int, const Values&) { Ints(s, {90}); }},
        {64, All, [](DataSync& s, int, const Values&) { Bits(s, {true, false, true, false}); }},
        {66, All, [](DataSync& s, int, const Values&) { Ints(s, {1}); }},
        {67, All,
         [](DataSync& s, int, const Values&) {
             Byte(s, 1);
             Byte(s, 0);
         }},
        {71, All,
         [](DataSync& s, int, const Values& f) {
             Ints(s, {f.requirementCount});
             for (int id = 0; id < f.requirementCount; ++id)
                 Ints(s, {id + 100});
         }},
        {69, 70,
         [](DataSync& s, int, const Values&) {
             for (int id = 0; id < 23; ++id)
                 Ints(s, {id + 100});
         }},
        {78, All,
         [](DataSync& s, int, const Values&) {
             std::vector<int> counts(24, 0);
             counts[5] = 2;
             SyncIntVector(s, counts);
             Ints(s, {700});
         }},
        {0, All, [](DataSync& s, int, const Values&) { Ints(s, {0}); }}, // no purple peg
        {0, All,
         [](DataSync& s, int v, const Values& f) {
             const int n = v >= 68 ? 15 : v >= 3 ? 14 : 7;
             for (int p = 0; p < 2; ++p) {
                 Ints(s, {1000 + p, 5 - p});
                 std::string name = p == 0 ? "Ann" : "Bo";
                 s.SyncString(name);
                 Raw(s, p == 0 ? f.power : Le(PowerGuide));
                 Raw(s, Le(0));
                 for (int type = 0; type < n; ++type)
                     Ints(s, {p * 100 + type + 1});
             }
         }},
        {0, All,
         [](DataSync& s, int, const Values& f) {
             for (float value : {320.0f, 240.0f, f.ballX, 200.0f})
                 Float(s, value);
         }},
        {0, All, [](DataSync& s, int, const Values&) { Ints(s, {0, 0, 0, 0}); }}, // no pegs
    };
    return rows;
}

std::vector<std::uint8_t> RulesStream(int version, const Values& values = {})
{
    return WriteBytes(version, [&](DataSync& s) {
        for (const Row& row : RowTable())
            if (version >= row.from && version <= row.to)
                row.put(s, version, values);
    });
}

class LogicMgrSyncTest : public testing::Test {
public:
    // Reads the stream; answers whether every byte was read.
    bool Read(const std::vector<std::uint8_t>& bytes, int version)
    {
        return ReadBytes(bytes, version, [this](DataSync& s) { rules.logic->Sync(s); });
    }

    RulesOnFake rules;
};

TEST_F(LogicMgrSyncTest, EveryVersionReadsItsRowsWhole)
{
    for (int version : {1, 2, 3, 5, 8, 9, 10, 11, 13, 14, 17, 20, 23, 30, 31, 36, 38, 40, 42, 43, 45, 46, 47, 51, 55,
                        56, 59, 60, 62, 64, 66, 67, 68, 69, 70, 71, 76, 78, 80, 81, 82}) {
        RulesOnFake fresh;
        const auto bytes = RulesStream(version);
        SaveFuzzSeed("RulesStream", "v" + std::to_string(version), version, bytes);
        EXPECT_TRUE(ReadBytes(bytes, version, [&](DataSync& s) { fresh.logic->Sync(s); })) << version;
        EXPECT_EQ(fresh.logic->GetFlow().mState, RulesTurnEnd) << version;
        EXPECT_EQ(fresh.logic->mPlayers.mCurPlayer, 1) << version;
        EXPECT_EQ(fresh.logic->mPlayers.mScores[1], 1001) << version;
        EXPECT_EQ(fresh.logic->mPlayers.mPlayerNames[1], "Bo") << version;
        EXPECT_EQ(fresh.logic->GetShot().mBallX, 100.5f) << version;
    }
}

TEST_F(LogicMgrSyncTest, OlderStreamsGiveTheirDefaults)
{
    struct Case {
        int version;
        std::function<void(LogicMgr&)> check;
    };
    const Case cases[] = {
        {80, [](LogicMgr& l) { EXPECT_EQ(l.GetHost().match.GetMatch().world.GetGravity(), DefaultBallGravity); }},
        {81, [](LogicMgr& l) { EXPECT_EQ(l.GetHost().match.GetMatch().world.GetGravity(), 0.07f); }},
        {45,
         [](LogicMgr& l) {
             EXPECT_EQ(l.GetShot().mSpinPrize[0], 4);
             EXPECT_EQ(l.GetShot().mSpinPrize[1], -1);
             EXPECT_EQ(l.GetShot().mGreensHitThisShot, 1) << "from the green hit flag";
         }},
        {46, [](LogicMgr& l) { EXPECT_EQ(l.GetShot().mSpinPrize[1], 6); }},
        {69,
         [](LogicMgr& l) {
             EXPECT_EQ(l.mSetup.mStyleShotsLeft[22], 122);
             EXPECT_EQ(l.mSetup.mStyleShotsLeft[23], 0);
         }},
        {71, [](LogicMgr& l) { EXPECT_EQ(l.mSetup.mStyleShotsLeft[23], 123); }},
        {68, [](LogicMgr& l) { EXPECT_EQ(l.PowerTurns(14, 1), 115); }},
        {67,
         [](LogicMgr& l) {
             EXPECT_EQ(l.PowerTurns(13, 1), 114);
             EXPECT_EQ(l.PowerTurns(14, 1), 0);
             EXPECT_EQ(l.GetPowers().mShotBonusAnimTicks, 0);
         }},
        {2,
         [](LogicMgr& l) {
             EXPECT_EQ(l.PowerTurns(6, 0), 7);
             EXPECT_EQ(l.PowerTurns(7, 0), 0);
             EXPECT_EQ(l.GetShot().mShotRandomA, 0);
         }},
        {37,
         [](LogicMgr& l) {
             EXPECT_EQ(l.GetTally().mShownScore, 0);
             EXPECT_FALSE(l.GetLevel().mAllClear);
         }},
        {38,
         [](LogicMgr& l) {
             EXPECT_EQ(l.GetTally().mShownScore, 77);
             EXPECT_TRUE(l.GetLevel().mAllClear);
         }},
        {19, [](LogicMgr& l) { EXPECT_TRUE(l.GetFlow().mSlowMotionAllowed); }},
        {35, [](LogicMgr& l) { EXPECT_EQ(l.GetLevel().mProgress, 10); }},
        {61, [](LogicMgr& l) { EXPECT_EQ(l.GetLevel().mLastStyleTick, LogicMgr::NoStyleTick); }},
        {75, [](LogicMgr& l) { EXPECT_EQ(l.GetLightningRod()->mY, 586.0f); }},
        {76,
         [](LogicMgr& l) {
             EXPECT_EQ(l.GetLightningRod()->mState, 2);
             EXPECT_EQ(l.GetLightningRod()->mY, 520.0f);
             EXPECT_EQ(l.GetLightningRod()->mRings, std::vector<int>{45});
         }},
        {82,
         [](LogicMgr& l) {
             EXPECT_EQ(l.GetPresentation().mStatusText, "Fireball");
             EXPECT_EQ(l.GetShot().mShotHits.size(), 1u);
             EXPECT_EQ(l.GetLevel().mStyleShotCounts[5], 2);
             EXPECT_EQ(l.GetLevel().mPlayerStats[0].mShots, 4);
             EXPECT_EQ(l.GetAim().mAssistAngle, 0.5f);
             EXPECT_EQ(l.mPlayers.mPlayerPowers[0], PowerFireball);
             EXPECT_EQ(l.mPlayers.mCharacters[0], 3);
             EXPECT_EQ(l.GetLevel().mPegsHitInLevel, 9u);
         }},
    };
    for (const Case& c : cases) {
        RulesOnFake fresh;
        fresh.board->world.SetGravity(0.2f); // reading starts from the default gravity
        ASSERT_TRUE(ReadBytes(RulesStream(c.version), c.version, [&](DataSync& s) { fresh.logic->Sync(s); }))
            << c.version;
        SCOPED_TRACE(c.version);
        c.check(*fresh.logic);
    }
}

TEST_F(LogicMgrSyncTest, PowerTypesStoredTheOtherWayRoundAreRepaired)
{
    struct Case {
        std::array<std::uint8_t, 4> bytes;
        int version;
        int expected; // -1: refused
    };
    const Case cases[] = {
        {{0x00, 0x00, 0x00, 0x0C}, 82, 12},
        {{0x00, 0x00, 0x00, 0x0E}, 82, 14},
        {{0x00, 0x00, 0x00, 0x0E}, 60, 14},
        {{0x0C, 0x00, 0x00, 0x00}, 82, 12},
        {{0x0F, 0x00, 0x00, 0x00}, 82, -1},
        {{0x00, 0x00, 0x00, 0x0F}, 82, -1}, // 15 after the repair indexes nothing
        {{0xFF, 0xFF, 0xFF, 0xFF}, 82, -1},
        {{0x00, 0x01, 0x00, 0x0C}, 82, -1},
    };
    for (const Case& c : cases) {
        Values values;
        values.power = c.bytes;
        RulesOnFake fresh;
        const auto bytes = RulesStream(c.version, values);
        auto read = [&] { ReadBytes(bytes, c.version, [&](DataSync& s) { fresh.logic->Sync(s); }); };
        if (c.expected < 0) {
            EXPECT_THROW(read(), DataReaderException) << int(c.bytes[0]) << " " << int(c.bytes[3]);
        } else {
            read();
            EXPECT_EQ(fresh.logic->mPlayers.mPlayerPowers[0], c.expected) << c.version;
        }
    }
}

TEST_F(LogicMgrSyncTest, DamagedValuesAreRefused)
{
    struct Case {
        const char* name;
        std::function<void(Values&)> damage;
    };
    const Case cases[] = {
        {"state 11", [](Values& f) { f.state = Le(11); }},
        {"state -1", [](Values& f) { f.state = Le(-1); }},
        {"player 2", [](Values& f) { f.curPlayer = 2; }},
        {"player -1", [](Values& f) { f.curPlayer = -1; }},
        {"character 12", [](Values& f) { f.character = 12; }},
        {"character -1", [](Values& f) { f.character = -1; }},
        {"requirements 25", [](Values& f) { f.requirementCount = 25; }},
        {"requirements -1", [](Values& f) { f.requirementCount = -1; }},
        {"gravity NaN", [](Values& f) { f.gravity = std::nan(""); }},
        {"gravity inf", [](Values& f) { f.gravity = HUGE_VAL; }},
        {"gravity beyond float", [](Values& f) { f.gravity = 1e300; }},
        {"aim NaN", [](Values& f) { f.aim = NaN; }},
        {"aim inf", [](Values& f) { f.aim = -Inf; }},
        {"assist NaN", [](Values& f) { f.assist = NaN; }},
        {"ball x inf", [](Values& f) { f.ballX = Inf; }},
    };
    for (const Case& c : cases) {
        Values values;
        c.damage(values);
        RulesOnFake fresh;
        const auto bytes = RulesStream(82, values);
        EXPECT_THROW(ReadBytes(bytes, 82, [&](DataSync& s) { fresh.logic->Sync(s); }), DataReaderException)
            << c.name;
    }
    Values edge;
    edge.state = Le(RulesZenSearch);
    edge.character = 11;
    edge.curPlayer = 0;
    EXPECT_TRUE(Read(RulesStream(82, edge), 82));
}

TEST_F(LogicMgrSyncTest, ALiveStateWritesReadsAndWritesTheSameBytes)
{
    RulesFakeBoard& board = *rules.board;
    for (int i = 0; i < 6; ++i)
        board.AddPeg(100.0f + 40 * i, 200, i == 0 ? PegTypeOrange : PegTypeBlue, true);
    rules.StartLevel();
    rules.RunIntro();
    LogicMgr& logic = *rules.logic;
    RulesTestSeam::TallyOf(logic).mShownScore = 1234;
    RulesTestSeam::TallyOf(logic).mFeverStartTick = 9;
    RulesTestSeam::AimOf(logic).mAssistAngle = 4.5f;
    logic.mPlayers.mDuel = true;
    RulesTestSeam::LevelOf(logic).mPlayerStats[1].mShots = 3;
    logic.GetLightningRod()->mRings = {1, 2, 3};
    RulesTestSeam::ShotOf(logic).mShotHits.push_back({5, 2, 1.5f, 2.5f});
    RulesTestSeam::LevelOf(logic).mHitPegs.push_back(logic.GetLevel().mLevelPegs.back());
    logic.mSetup.mStyleShotsLeft[23] = 2;
    logic.PowerTurns(PowerChainLightning, 1) = 4;
    board.world.SetGravity(0.06f);

    const auto first = WriteBytes(82, [&](DataSync& s) { logic.Sync(s); });
    SaveFuzzSeed("RulesStream", "live_pegs", 82, first);
    RulesOnFake copy;
    // The pegs read are numbered, as a match numbers what it reads: the rules keep them in sets by number.
    ASSERT_TRUE(ReadBytes(first, 82, [&](DataSync& s) {
        s.SetSerials(copy.board->serials.Get());
        copy.logic->Sync(s);
    }));
    const auto second = WriteBytes(82, [&](DataSync& s) { copy.logic->Sync(s); });
    EXPECT_EQ(first, second);
    EXPECT_EQ(copy.board->world.GetGravity(), 0.06f);
    LogicMgr& read = *copy.logic;
    EXPECT_EQ(read.GetTally().mShownScore, 1234);
    EXPECT_EQ(read.GetTally().mTallyPause, 0);
    EXPECT_EQ(read.GetTally().mFeverStartTick, 9);
    EXPECT_EQ(read.GetAim().mAssistAngle, 4.5f);
    EXPECT_EQ(read.GetLevel().mPlayerStats[1].mShots, 3);
    EXPECT_EQ(read.GetLevel().mLevelPegs.size(), 6u);
    EXPECT_EQ(read.GetLevel().mOrangePegs.size(), logic.GetLevel().mOrangePegs.size());
    ASSERT_EQ(read.GetLevel().mHitPegs.size(), 1u);
    EXPECT_EQ(read.GetLevel().mHitPegs.front().Get(), read.GetLevel().mLevelPegs.back().Get()) << "one object, referred to twice";
    EXPECT_EQ(read.PowerTurns(PowerChainLightning, 1), 4);
}

TEST_F(LogicMgrSyncTest, AReplayTakesItsSpinPrizesFromTheTrack)
{
    rules.logic->mSetup.mReplay = true;
    ASSERT_TRUE(Read(RulesStream(82), 82));
    EXPECT_EQ(rules.logic->GetShot().mSpinPrize, (std::array<int, 2>{-1, -1}));
}

TEST_F(LogicMgrSyncTest, PegsMustBePegs)
{
    // A stream whose level pegs name a plain object inline.
    auto bytes = RulesStream(82);
    bytes.resize(bytes.size() - 16);
    DataWriter tail;
    tail.OpenMemory(64);
    for (int value : {1, 1, static_cast<int>(PhysObjTypePlain)})
        tail.WriteInt32(value);
    const auto object = WriteBytes(82, [](DataSync& s) {
        RefPtr<PhysObj> plain(new PhysObj);
        plain->Sync(s);
    });
    bytes.insert(bytes.end(), tail.GetData(), tail.GetData() + tail.GetDataLength());
    bytes.insert(bytes.end(), object.begin(), object.end());
    for (int value : {0, 0, 0})
        for (std::uint8_t b : Le(value))
            bytes.push_back(b);
    try {
        Read(bytes, 82);
        ADD_FAILURE() << "read a plain object as a peg";
    } catch (const DataReaderException& e) {
        EXPECT_EQ(e.GetText(), "Bad peg reference.");
    }
}

// ---- The ball track -----------------------------------------------------------------

struct TrackGroup {
    int ballId;
    int first;
    std::vector<std::array<float, 4>> records;
};

std::vector<std::uint8_t> TrackStream(int version, std::vector<InputEvent> events, std::vector<TrackGroup> groups)
{
    return WriteBytes(version, [&](DataSync& s) {
        Ints(s, {static_cast<int>(events.size())});
        for (const InputEvent& e : events) {
            Ints(s, {e.tick});
            Bits(s, {e.released, e.rightButton});
        }
        Ints(s, {8});
        if (version >= 46)
            Ints(s, {9});
        if (version < 24)
            return;
        for (const TrackGroup& g : groups) {
            Ints(s, {static_cast<int>(g.records.size()), g.ballId, g.first});
            for (const auto& r : g.records) {
                Float(s, r[0]);
                Float(s, r[1]);
                if (version >= 79) {
                    Float(s, r[2]);
                    Float(s, r[3]);
                }
            }
        }
        Ints(s, {0});
    });
}

class BallTrackTest : public LogicMgrSyncTest {
public:
    bool ReadTrack(const std::vector<std::uint8_t>& bytes, int version)
    {
        return ReadBytes(bytes, version, [this](DataSync& s) { rules.logic->SyncBallTrack(s); });
    }
    std::vector<std::array<int, 2>> Order() const
    {
        std::vector<std::array<int, 2>> order;
        for (const BallTrackRecord& r : rules.logic->GetShot().mBallTrack)
            order.push_back({r.tick, r.ballId});
        return order;
    }
};

TEST_F(BallTrackTest, VersionsOfTheTrack)
{
    const std::vector<TrackGroup> groups = {{7, 10, {{1, 2, 3, 4}, {5, 6, 7, 8}}}, {4, 11, {{9, 10, 11, 12}}}};
    const std::vector<InputEvent> events = {{12, false, true}, {30, true, true}};

    for (int version : {82, 79, 78, 45, 28, 23})
        SaveFuzzSeed("BallTrack", "v" + std::to_string(version), version, TrackStream(version, events, groups));
    ASSERT_TRUE(ReadTrack(TrackStream(82, events, groups), 82));
    LogicMgr& logic = *rules.logic;
    EXPECT_EQ(Order(), (std::vector<std::array<int, 2>>{{11, 7}, {11, 4}, {10, 7}})) << "latest first";
    const BallTrackRecord& last = logic.GetShot().mBallTrack.back();
    EXPECT_EQ((std::array<float, 4>{last.x, last.y, last.vx, last.vy}), (std::array<float, 4>{1, 2, 3, 4}));
    ASSERT_EQ(logic.GetShot().mInputEvents.size(), 2u);
    EXPECT_EQ(logic.GetShot().mInputEvents.back().tick, 30);
    EXPECT_TRUE(logic.GetShot().mInputEvents.back().released);
    EXPECT_TRUE(logic.GetShot().mInputEvents.front().rightButton);
    EXPECT_EQ(logic.GetShot().mSpinPrize, (std::array<int, 2>{8, 9}));

    ASSERT_TRUE(ReadTrack(TrackStream(79, {}, groups), 79));
    EXPECT_EQ(logic.GetShot().mBallTrack.size(), 3u);
    ASSERT_TRUE(ReadTrack(TrackStream(78, {}, groups), 78));
    EXPECT_TRUE(logic.GetShot().mBallTrack.empty()) << "positions only: nothing to restore";

    RulesTestSeam::ShotOf(logic).mSpinPrize = {-1, -1};
    ASSERT_TRUE(ReadTrack(TrackStream(45, {}, groups), 45));
    EXPECT_EQ(logic.GetShot().mSpinPrize, (std::array<int, 2>{8, -1})) << "one prize";

    ASSERT_TRUE(ReadTrack(TrackStream(23, {}, groups), 23));
    EXPECT_TRUE(ReadTrack(WriteBytes(82, [](DataSync& s) { Ints(s, {0}); }), 82)) << "no prizes, no track";
}

TEST_F(BallTrackTest, DamagedTracksAreRefused)
{
    auto withHeader = [](std::initializer_list<int> ints) {
        return WriteBytes(82, [&](DataSync& s) { Ints(s, ints); });
    };
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"events beyond the data", withHeader({1000000000})},
        {"negative events", withHeader({-1})},
        {"group beyond the data", withHeader({0, 1, 2, 0x7FFFFFFF, 1, 5})},
        {"negative group", withHeader({0, 1, 2, -3, 1, 5})},
        {"sub-steps past the counter", withHeader({0, 1, 2, 1, 1, INT_MAX, 0, 0, 0, 0, 0})},
        {"NaN velocity", TrackStream(82, {}, {{1, 1, {{1, 2, NaN, 0}}}})},
        {"infinite position", TrackStream(82, {}, {{1, 1, {{Inf, 2, 0, 0}}}})},
        {"short group", withHeader({0, 1, 2, 2, 1, 5, 0, 0, 0, 0})},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_THROW(ReadTrack(bytes, 82), DataReaderException) << name;
}

TEST_F(BallTrackTest, SavingAppendsEachRecordOnce)
{
    LogicMgr& logic = *rules.logic;
    RulesTestSeam::ShotOf(logic).mInputEvents = {{3, false, false}};
    RulesTestSeam::ShotOf(logic).mSpinPrize = {2, 5};
    RulesTestSeam::ShotOf(logic).mBallTrack = {{1, 7, 1, 1, 0, 1, false}, {1, 8, 5, 5, 0, 2, false}, {2, 7, 1, 2, 0, 1, false}};
    DataWriter snapshot;
    snapshot.OpenMemory(32);
    snapshot.WriteInt32(-5); // the state stream before it
    rules.board->newestSnapshot = &snapshot;
    logic.SaveBallTrack();
    const std::size_t firstLength = snapshot.GetDataLength();
    RulesTestSeam::ShotOf(logic).mBallTrack.push_back({3, 7, 1, 3, 0, 1, false});
    logic.SaveBallTrack();

    const std::vector<std::uint8_t> bytes(snapshot.GetData(), snapshot.GetData() + snapshot.GetDataLength());
    auto intAt = [&bytes](std::size_t at) {
        return static_cast<int>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
    };
    // events: count, tick, bits; prizes; group of ball 7 (two records), group of ball 8, end.
    EXPECT_EQ(firstLength, 4u + 4 + 5 + 8 + (12 + 32) + (12 + 16) + 4);
    EXPECT_EQ(intAt(21), 2) << "ball 7's count, patched";
    EXPECT_EQ(intAt(25), 7);
    EXPECT_EQ(intAt(29), 1);
    // The second save: events and prizes again, then only the new record.
    EXPECT_EQ(bytes.size(), firstLength + 4 + 5 + 8 + (12 + 16) + 4);
    EXPECT_EQ(intAt(firstLength + 17), 1);
    EXPECT_EQ(intAt(firstLength + 25), 3) << "from its own sub-step";

    // What the board reads after the state stream: the first save.
    RulesOnFake replay;
    const std::vector<std::uint8_t> track(bytes.begin() + 4, bytes.end());
    ReadBytes(track, 82, [&](DataSync& s) { replay.logic->SyncBallTrack(s); });
    EXPECT_EQ(replay.logic->GetShot().mBallTrack.size(), 3u);
    EXPECT_EQ(replay.logic->GetShot().mSpinPrize, (std::array<int, 2>{2, 5}));
    // Records read from a stream are not written again (they are stored latest first).
    DataWriter again;
    again.OpenMemory(32);
    replay.logic->SaveBallTrack(again);
    EXPECT_EQ(again.GetDataLength(), 4u + 5 + 8 + 4) << "events, prizes, no group";

    rules.board->newestSnapshot = nullptr;
    logic.SaveBallTrack(); // no snapshot: nothing to do
}

TEST_F(BallTrackTest, AZenBallRecordPlaysOneSubStepLater)
{
    RulesFakeBoard& board = *rules.board;
    Ball* ball = board.AddBall(50, 50, 7);
    LogicMgr& logic = *rules.logic;
    logic.mSetup.mReplay = true;
    logic.SetState(RulesBallInPlay);
    for (const bool zen : {false, true}) {
        RulesTestSeam::ShotOf(logic).mZenThisShot = zen;
        RulesTestSeam::ShotOf(logic).mBallTrack = {{6, 7, 300, 310, 1, 2, false}, {5, 7, 200, 210, 3, 4, false}};
        ball->SetPos(50, 50);
        RulesTestSeam::FlowOf(logic).mStateSteps = 5;
        logic.UpdateBalls();
        EXPECT_EQ(ball->mPos.x, zen ? 50.0f : 200.0f) << zen;
        RulesTestSeam::FlowOf(logic).mStateSteps = 6;
        logic.UpdateBalls();
        EXPECT_EQ(ball->mPos.x, zen ? 200.0f : 300.0f) << zen;
        EXPECT_EQ(ball->mVel.y, zen ? 4.0f : 2.0f) << zen;
    }
}

// ---- The character's part ------------------------------------------------------------------

TEST(CharacterMgrSync, VersionsAndRoundTrip)
{
    CharacterMgr saved(nullptr);
    saved.mSelected = 4;
    saved.mFlashTicks = 39;
    saved.mCounterHideTicks = 100;
    saved.SetGlow(true);
    struct Case {
        int version;
        std::size_t length;
        int flash;
        bool glow;
    };
    for (const Case& c : {Case{38, 4, 0, false}, Case{47, 12, 39, false}, Case{82, 13, 39, true}}) {
        const auto bytes = WriteBytes(c.version, [&](DataSync& s) { saved.Sync(s); });
        SaveFuzzSeed("CharacterStream", "v" + std::to_string(c.version), c.version, bytes);
        EXPECT_EQ(bytes.size(), c.length) << c.version;
        CharacterMgr read(nullptr);
        read.mFlashTicks = 5;
        read.mTicks = 9;
        read.mShownCounter = {3, 3};
        EXPECT_TRUE(ReadBytes(bytes, c.version, [&](DataSync& s) { read.Sync(s); })) << c.version;
        EXPECT_EQ(read.mSelected, 4);
        EXPECT_EQ(read.mFlashTicks, c.flash) << c.version;
        EXPECT_EQ(read.mGlow, c.glow) << c.version;
        EXPECT_EQ(read.mGlowAlpha, c.glow ? 1.0f : 0.0f);
        EXPECT_EQ(read.mTicks, 0);
        EXPECT_EQ(read.mShownCounter, (std::array<int, 2>{-2, -2}));
    }
    for (int bad : {12, -1}) {
        const auto bytes = WriteBytes(82, [&](DataSync& s) { Ints(s, {bad, 0, 0});
            Bits(s, {false}); });
        CharacterMgr read(nullptr);
        EXPECT_THROW(ReadBytes(bytes, 82, [&](DataSync& s) { read.Sync(s); }), DataReaderException) << bad;
    }
}

} // namespace
} // namespace Kova::Test
