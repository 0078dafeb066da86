// The high-score tables: the file byte for byte, the invented tables' score
// schedules, submissions with their place, refusal and new flag, the reload
// before a submission, and files that break off.

#include "game/players/HighScoreMgr.h"

#include "platform/CRandom.h"
#include "tests/game/players/PlayersTestSupport.h"
#include "tests/support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace Kova {
namespace {

using Test::Bytes;
using Test::Hex;

std::vector<int> Scores(const HighScoreTable& table)
{
    std::vector<int> scores;
    for (const HighScoreEntry& line : table)
        scores.push_back(line.mScore);
    return scores;
}

int CountNew(const HighScoreTable& table)
{
    return static_cast<int>(std::count_if(table.begin(), table.end(), [](const HighScoreEntry& l) { return l.mNew; }));
}

class FixedAceScore : public AceScoreSource {
public:
    int GetCurrentAceScore() const override { return ace; }
    int ace = -1;
};

class HighScoreMgrTest : public Kova::Test::PlayerDataFolder {
protected:
    FixedAceScore aceScore;
    HighScoreMgr scores{&aceScore};
};

TEST_F(HighScoreMgrTest, FileByteForByte)
{
    HighScoreMgr one;
    *one.GetTable("L1") = {HighScoreEntry{"Bo", 300000, true}};
    const Bytes file = Hex("03000000 01000000 0200 4C31 01000000 0200 426F E0930400");
    EXPECT_EQ(Kova::Test::StreamBytes(one), file);
    ASSERT_TRUE(one.Save());
    EXPECT_EQ(Kova::Test::FileBytes(DataPath("userdata/highscores.dat")), file);
    SaveFuzzSeed("HighScores", "one", file);

    ASSERT_TRUE(scores.Load());
    ASSERT_EQ(scores.GetTables().size(), 1u);
    const HighScoreTable& read = scores.GetTables().at("L1");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].mName, "Bo");
    EXPECT_EQ(read[0].mScore, 300000);
    EXPECT_FALSE(read[0].mNew) << "not stored";

    // Two full default tables, and an older version, which holds no tables.
    HighScoreMgr two;
    two.GetTable(HighScoreMgr::AdventureTable);
    two.GetTable("level");
    SaveFuzzSeed("HighScores", "two", Kova::Test::StreamBytes(two));
    const Bytes old = Hex("02000000 01000000 0200 4C31 01000000 0200 426F E0930400");
    SaveFuzzSeed("HighScores", "version2", old);
    Kova::Test::ReadStream(two, old);
    EXPECT_TRUE(two.GetTables().empty());
}

TEST_F(HighScoreMgrTest, InventedTablesFollowTheirSchedules)
{
    const struct {
        const char* table;
        int top;
        std::vector<int> scores;
    } cases[] = {
        {"_adventure", -1,
         {20000000, 17000000, 15500000, 14000000, 12500000, 11000000, 9500000, 8000000, 6500000, 5000000}},
        {"level", -1, {300000, 290000, 280000, 270000, 260000, 250000, 240000, 230000, 220000, 210000}},
        {"level", 500000, {500000, 400000, 375000, 350000, 325000, 300000, 275000, 250000, 225000, 200000}},
        {"level", 400000, {400000, 300000, 275000, 250000, 225000, 200000, 175000, 150000, 125000, 100000}},
        {"level", 399999, {399999, 324999, 299999, 274999, 249999, 224999, 199999, 174999, 149999, 124999}},
        {"level", 300000, {300000, 225000, 200000, 175000, 150000, 125000, 100000, 75000, 50000, 50000}},
        {"level", 250000, {250000, 200000, 175000, 150000, 125000, 100000, 75000, 50000, 50000, 50000}},
        {"level", 60000, {60000, 50000, 50000, 50000, 50000, 50000, 50000, 50000, 50000, 50000}},
        // An ace score below the floor keeps the table best first.
        {"level", 30000, {30000, 30000, 30000, 30000, 30000, 30000, 30000, 30000, 30000, 30000}},
    };
    for (const auto& c : cases) {
        HighScoreTable table;
        HighScoreMgr::FillDefaultTable(c.table, table, c.top);
        EXPECT_EQ(Scores(table), c.scores) << c.table << " " << c.top;
        for (const HighScoreEntry& line : table) {
            EXPECT_FALSE(line.mName.empty());
            EXPECT_FALSE(line.mNew);
        }
    }

    // The names come from the runtime's simple generator.
    CSRand(5);
    HighScoreTable first;
    HighScoreMgr::FillDefaultTable("x", first, -1);
    CSRand(5);
    HighScoreTable second;
    HighScoreMgr::FillDefaultTable("x", second, -1);
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].mName, second[i].mName);
}

TEST_F(HighScoreMgrTest, TablesStartFromTheCurrentLevelsAceScore)
{
    EXPECT_EQ(scores.GetTable(""), nullptr);
    aceScore.ace = 250000;
    EXPECT_EQ(Scores(*scores.GetTable("meadow")),
              (std::vector<int>{250000, 200000, 175000, 150000, 125000, 100000, 75000, 50000, 50000, 50000}));
    EXPECT_EQ(scores.GetTable(HighScoreMgr::AdventureTable)->front().mScore, 20000000) << "never the level's";
    EXPECT_EQ(scores.GetTable("given", false, 500000)->front().mScore, 500000);
    aceScore.ace = -1;
    EXPECT_EQ(scores.GetTable("none")->front().mScore, 300000) << "no current level";
    EXPECT_EQ(scores.GetTable("meadow")->front().mScore, 250000) << "made once";

    HighScoreMgr withoutSource;
    EXPECT_EQ(withoutSource.GetTable("meadow")->front().mScore, 300000);
}

TEST_F(HighScoreMgrTest, SubmissionsTakeTheirPlaceAndMarkIt)
{
    EXPECT_FALSE(scores.SubmitScore("lvl", "Zero", 0));
    EXPECT_FALSE(scores.SubmitScore("lvl", "Less", -5));
    const std::vector<int> before = Scores(*scores.GetTable("lvl", false, 250000));
    EXPECT_EQ(scores.GetTable("lvl", true), nullptr) << "no new line yet";

    // Equal to the tenth line of a full table: refused, and nothing is marked.
    EXPECT_FALSE(scores.SubmitScore("lvl", "Tie", 50000));
    EXPECT_EQ(Scores(*scores.GetTable("lvl")), before);
    EXPECT_FALSE(Exists("userdata/highscores.dat"));

    // A tie goes below the line already there; ten lines are kept; the file is saved.
    EXPECT_TRUE(scores.SubmitScore("lvl", "Ann", 175000));
    const HighScoreTable& table = *scores.GetTable("lvl", true);
    EXPECT_EQ(Scores(table),
              (std::vector<int>{250000, 200000, 175000, 175000, 150000, 125000, 100000, 75000, 50000, 50000}));
    EXPECT_EQ(table[3].mName, "Ann");
    EXPECT_TRUE(table[3].mNew);
    EXPECT_EQ(CountNew(table), 1);
    EXPECT_TRUE(Exists("userdata/highscores.dat"));

    EXPECT_TRUE(scores.SubmitScore("lvl", "Bo", 900000));
    EXPECT_EQ(CountNew(*scores.GetTable("lvl")), 1);
    EXPECT_TRUE(scores.GetTable("lvl")->front().mNew);

    // A table that did not exist is made with the given top score first.
    EXPECT_TRUE(scores.SubmitScore("fresh", "Cy", 110000, false, 400000));
    EXPECT_EQ(scores.GetTable("fresh")->size(), 10u);
    EXPECT_EQ(scores.GetTable("fresh")->front().mScore, 400000);
    EXPECT_EQ(scores.GetTable("fresh")->back().mName, "Cy");

    HighScoreMgr reloaded;
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(Scores(*reloaded.GetTable("lvl")), Scores(*scores.GetTable("lvl")));
}

TEST_F(HighScoreMgrTest, ReloadTakesInWhatAnotherCopyWrote)
{
    EXPECT_TRUE(scores.SubmitScore("_adventure", "Mine", 21000000));
    HighScoreMgr other;
    ASSERT_TRUE(other.Load());
    EXPECT_TRUE(other.SubmitScore("_adventure", "Theirs", 22000000));
    EXPECT_TRUE(other.SubmitScore("level", "Theirs", 400000));

    EXPECT_TRUE(scores.SubmitScore("_adventure", "Mine", 16000000, true));
    const HighScoreTable& table = *scores.GetTable("_adventure");
    EXPECT_EQ(table[0].mName, "Theirs");
    EXPECT_EQ(table[1].mName, "Mine");
    EXPECT_EQ(CountNew(table), 1);
    EXPECT_EQ(table[4].mScore, 16000000);
    EXPECT_TRUE(table[4].mNew);
    EXPECT_TRUE(scores.GetTables().contains("level"));
}

TEST_F(HighScoreMgrTest, AFileThatBreaksOffLosesNoTable)
{
    scores.GetTable("a");
    scores.GetTable("b");
    ASSERT_TRUE(scores.Save());
    const Bytes whole = Kova::Test::FileBytes(DataPath("userdata/highscores.dat"));

    // Cut inside the second table: the reload keeps both tables in memory, and the next save writes them.
    Kova::Test::WriteFileBytes(DataPath("userdata/highscores.dat"), Bytes(whole.begin(), whole.end() - 7));
    EXPECT_FALSE(scores.Load());
    EXPECT_EQ(scores.GetTables().size(), 2u);
    ASSERT_TRUE(scores.Save());
    EXPECT_EQ(Kova::Test::FileBytes(DataPath("userdata/highscores.dat")), whole);

    // Every cut and every impossible count is refused.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        HighScoreMgr cut;
        EXPECT_THROW(Kova::Test::ReadStream(cut, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length))),
                     DataReaderException)
            << length;
    }
    const std::size_t firstLinesAt = 4 + 4 + 2 + 1;
    for (const std::size_t at : {std::size_t{4}, firstLinesAt}) {
        for (const std::uint32_t count : {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 1000u}) {
            Bytes damaged = whole;
            for (int i = 0; i < 4; ++i)
                damaged[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
            SaveFuzzSeed("HighScores", "count_" + std::to_string(at) + "_" + std::to_string(count), damaged);
            HighScoreMgr read;
            EXPECT_THROW(Kova::Test::ReadStream(read, damaged), DataReaderException) << at << " " << count;
        }
    }

    // A missing file keeps the tables; a temporary file a kill left goes.
    std::filesystem::remove(DataPath("userdata/highscores.dat"));
    Kova::Test::WriteFileBytes(DataPath("userdata/.highscores.dat.tmp-000000"), Bytes{1});
    EXPECT_FALSE(scores.Load());
    EXPECT_EQ(scores.GetTables().size(), 2u);
    EXPECT_FALSE(Exists("userdata/.highscores.dat.tmp-000000"));
}

} // namespace
} // namespace Kova
