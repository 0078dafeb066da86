// The level's statistics at its end: won and lost counts, the first adventure
// run apart from other play, the character counter, the developer store and
// its file, and the plays that record nothing.

#include "game/rules/LogicMgr.h"

#include "framework/core/PathUtils.h"
#include "game/players/PlayerStats.h"
#include "game/match/BoardHost.h"
#include "game/board/DebugMgr.h"
#include "tests/support/RulesFakeBoard.h"
#include "tests/support/RulesHarness.h"
#include "tests/support/TempFolder.h"
#include "tests/support/RulesTestSeam.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace Kova {
namespace {

class StatsFakeBoard : public RulesFakeBoard {
public:
    bool IsAdventureFinished() const override { return adventureFinished; }
    bool adventureFinished = false;
};

// The rules on a fake board in quick play on level "meadow", the stores in a private data folder.
class LogicMgrStats : public testing::Test {
public:
    void SetUp() override
    {
        mOldDataFolder = GetAppDataFolder();
        SetAppDataFolder(folder.Folder("data") + "/");
        Fresh();
    }
    void TearDown() override { SetAppDataFolder(mOldDataFolder); }

    // New rules, empty stores and an empty data folder.
    void Fresh()
    {
        std::filesystem::remove_all(DataPath(""));
        player = PlayerStats();
        developer = PlayerStats();
        fake = std::make_unique<StatsFakeBoard>();
        board = fake.get();
        logic = std::make_unique<LogicMgr>(RulesHost(*fake));
        board->level.mGameMode = GameModeQuickPlay;
        board->level.mLevelPath = "levels/meadow.dat";
        board->playerStats = &player;
        board->developerStats = &developer;
        player.mName = "Al";
        player.mCreationTime = 0x10;
    }

    void LeaveOrangePegs(int count)
    {
        for (int i = 0; i < count; ++i)
            RulesTestSeam::LevelOf(*logic).mOrangePegs.insert(RefPtr<PhysObj>(board->AddPeg(100.0f + 30 * i, 100, PegTypeOrange, false)));
    }

    std::string DataPath(const std::string& relative) const { return folder / ("data/" + relative); }

    Kova::Test::TempFolder folder{"kova-rulestats"};
    PlayerStats player;
    PlayerStats developer;
    std::unique_ptr<StatsFakeBoard> fake;
    StatsFakeBoard* board = nullptr;
    std::unique_ptr<LogicMgr> logic;

private:
    std::string mOldDataFolder;
};

PlayStatRecord Record(const std::array<int, 8>& counters, int total, int maximum, int context)
{
    PlayStatRecord record;
    record.counters = counters;
    record.total = total;
    record.maximum = maximum;
    record.context = context;
    return record;
}

TEST_F(LogicMgrStats, WonAndLostLevelsCountIntoTheRecordAndThePowerRows)
{
    const struct {
        int orangeLeft;
        PlayStatRecord expected;
    } cases[] = {
        {0, Record({1, 0, 123, 0, 1, 2, 3, 4}, 0, 123456, 5)}, // won: the balls at the last targets stay
        {2, Record({0, 1, 0, 123, 0, 0, 0, 0}, 2, 0, 0)},      // lost: the targets left instead
    };
    for (const auto& c : cases) {
        Fresh();
        LeaveOrangePegs(c.orangeLeft);
        logic->mPlayers.mScores[0] = 123456;
        logic->mPlayers.mPlayerPowers[0] = 5;
        RulesTestSeam::LevelOf(*logic).mLevelRecord.counters = {0, 0, 0, 0, 1, 2, 3, 4};
        logic->RecordLevelStats();

        EXPECT_EQ(player.mLevels["meadow"], c.expected) << c.orangeLeft;
        EXPECT_EQ(player.mPowerWins[5], c.orangeLeft == 0 ? 1 : 0);
        EXPECT_EQ(player.mPowerLosses[5], c.orangeLeft == 0 ? 0 : 1);
        EXPECT_EQ(player.mLevelsRecorded, 1);
        // Saved at once, to the player's own file.
        PlayerStats saved;
        ASSERT_TRUE(saved.Load(DataPath("userdata/stat_Al_10.dat")));
        EXPECT_EQ(saved.mLevels["meadow"], c.expected);
    }
}

TEST_F(LogicMgrStats, TheFirstAdventureRunKeepsItsOwnRecords)
{
    const struct {
        int mode;
        bool finished;
        bool firstRun;
    } cases[] = {
        {GameModeAdventure, false, true},
        {GameModeAdventure, true, false},
        {GameModeQuickPlay, false, false},
    };
    for (const auto& c : cases) {
        Fresh();
        board->level.mGameMode = c.mode;
        board->adventureFinished = c.finished;
        logic->mPlayers.mPlayerPowers[0] = 2;
        logic->RecordLevelStats();
        EXPECT_EQ(player.mFirstRunLevels.count("meadow"), c.firstRun ? 1u : 0u) << c.mode << c.finished;
        EXPECT_EQ(player.mLevels.count("meadow"), c.firstRun ? 0u : 1u);
        EXPECT_EQ(player.mFirstRunPowerWins[2], c.firstRun ? 1 : 0);
        EXPECT_EQ(player.mPowerWins[2], c.firstRun ? 0 : 1);
    }
}

TEST_F(LogicMgrStats, CharacterPlaysCountOnceTheCharacterIsTheProfilesChoice)
{
    const struct {
        int mode;
        bool profile;
        int furthestStage;
        bool counted;
    } cases[] = {
        {GameModeQuickPlay, true, 0, false}, {GameModeQuickPlay, true, 1, true},
        {GameModeAdventure, true, 10, false}, {GameModeAdventure, true, 11, true},
        {GameModeQuickPlay, false, 5, false},
    };
    for (const auto& c : cases) {
        Fresh();
        board->level.mGameMode = c.mode;
        board->hasProfile = c.profile;
        board->furthestStage = c.furthestStage;
        board->counterIndex = 7;
        logic->RecordLevelStats();
        EXPECT_EQ(player.mCharacterLevels[7], c.counted ? 1 : 0) << c.mode << " " << c.furthestStage;
    }
}

TEST_F(LogicMgrStats, PlaysOutsideAdventureAndQuickPlayRecordNothing)
{
    enum Setup { Replay, Editor, Duel, Challenge, Demonstration, NoFileName, NoStore };
    for (const Setup setup : {Replay, Editor, Duel, Challenge, Demonstration, NoFileName, NoStore}) {
        Fresh();
        logic->mSetup.mReplay = setup == Replay;
        if (setup == Editor)
            board->level.mGameMode = GameModeNone;
        if (setup == Duel)
            board->level.mGameMode = GameModeDuel;
        if (setup == Challenge)
            board->level.mGameMode = GameModeChallenge;
        if (setup == Demonstration)
            board->level.mGameMode = GameModeDemonstration;
        if (setup == NoFileName)
            board->level.mLevelPath.clear();
        if (setup == NoStore)
            board->playerStats = nullptr;
        logic->RecordLevelStats();
        EXPECT_EQ(player.mLevelsRecorded, 0) << setup;
        EXPECT_TRUE(player.mLevels.empty() && player.mFirstRunLevels.empty()) << setup;
        EXPECT_FALSE(std::filesystem::exists(DataPath("userdata"))) << setup;
    }
}

TEST_F(LogicMgrStats, DeveloperPlayGoesToTheDeveloperStoreInTheUsersDataFolder)
{
    board->developerToolsUsed = true;
    logic->RecordLevelStats();
    EXPECT_EQ(player.mLevelsRecorded, 0);
    EXPECT_EQ(developer.mLevelsRecorded, 1);
    EXPECT_EQ(developer.mLevels.count("meadow"), 1u);

    PlayerStats saved;
    ASSERT_TRUE(saved.Load(DataPath("LevelEditor/stats_cheat.dat")));
    EXPECT_EQ(saved.mLevelsRecorded, 1);
    EXPECT_FALSE(std::filesystem::exists("LevelEditor/stats_cheat.dat")) << "nothing beside the program";
    EXPECT_FALSE(std::filesystem::exists(DataPath("userdata")));
}

TEST_F(LogicMgrStats, TheLevelsEndRecordsOutsideReplaysOnly)
{
    for (const bool replay : {false, true}) {
        Fresh();
        logic->mSetup.mReplay = replay;
        logic->SetState(RulesTurnEnd);
        logic->UpdateTurnEnd();
        EXPECT_EQ(logic->GetFlow().mState, RulesLevelOver);
        EXPECT_EQ(player.mLevelsRecorded, replay ? 0 : 1) << replay;
    }
}

// On a real board: the level's file name, the host's stores and the developer tools' flag.
TEST(LogicMgrStatsOnBoard, TheBoardSuppliesTheLevelNameStoresAndDeveloperFlag)
{
    Kova::Test::RulesHarness harness;
    Kova::Test::TempFolder folder{"kova-rulestats"};
    const std::string oldDataFolder = GetAppDataFolder();
    SetAppDataFolder(folder.Folder("data") + "/");
    PlayerStats player;
    PlayerStats developer;
    harness.host.playerStats = &player;
    harness.host.developerStats = &developer;
    ASSERT_TRUE(harness.StartDataLevel("levels/first_light.dat", GameModeQuickPlay));

    harness.Logic().RecordLevelStats();
    harness.GetBoard().mDebugMgr->mUsed = true;
    harness.Logic().RecordLevelStats();
    SetAppDataFolder(oldDataFolder);

    EXPECT_EQ(player.mLevels.count("first_light"), 1u);
    EXPECT_EQ(player.mLevelsRecorded, 1);
    EXPECT_EQ(developer.mLevels.count("first_light"), 1u);
    EXPECT_EQ(developer.mLevelsRecorded, 1);
    EXPECT_TRUE(std::filesystem::exists(folder / "data/LevelEditor/stats_cheat.dat"));
}

} // namespace
} // namespace Kova
