// The player profile: its file byte for byte, what a read makes new, other
// versions and damaged files, the setters' change flag, retries and bonuses,
// the best totals, tips, unlocks and the saved games' files.

#include "game/players/PlayerInfo.h"

#include "game/content/ResourceIds.h"
#include "game/players/GameMode.h"
#include "game/players/ProfileMgr.h"
#include "tests/game/players/PlayersTestSupport.h"
#include "tests/support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Kova {
namespace {

using Test::Bytes;
using Test::Hex;

Bytes TallyBytes()
{
    ScoreStats tally;
    return Kova::Test::StreamBytes(tally);
}

// A fresh profile's file, field by field.
Bytes FreshFile()
{
    const std::string tally = [] {
        std::string hex;
        for (const std::uint8_t byte : TallyBytes()) {
            static const char digits[] = "0123456789ABCDEF";
            hex += digits[byte >> 4];
            hex += digits[byte & 15];
        }
        return hex;
    }();
    const std::vector<std::string> fields = {
        "1C000000",                                   // 1 version 28
        "00000000 00000000 00000000",                 // 2-4 furthest stage and level, level-screen page
        "FFFFFFFF 00000000",                          // 5-6 adventure stage -1, level
        "00000000 01000000",                          // 7-8 characters
        "0000",                                       // 9 second player name
        "00000000",                                   // 10 reserved
        "00000000 00000000 00000000",                 // 11-13 challenges, best totals, best scores
        "0000",                                       // 14 last replay name
        "17",                                         // 15 flags: further 1, computer, duel rules, story
        "FFFFFFFF",                                   // 16 computer difficulty
        "000000",                                     // 17 small counters
        "00000000 00000000",                          // 18-19 levels cleared, completions
        "00",                                         // 20 leave confirmations
        "00000000 00000000",                          // 21-22 tips, faeries
        "00000000 00000000 00000000",                 // 23 score and retries
        tally + tally,                                // 24-25 tallies
        "0000 00000000000000000000 0000 0000",        // 26-28 advice tally, reserved
        "00000000 00000000",                          // 29-30 levels aced, characters shown
        "04000000 00000000000000000000000000000000",  // 31 unlocked features
        "04000000 00000000000000000000000000000000",  // 32 notices seen
        "00000000 00000000 00000000 00000000",        // 33-36
    };
    Bytes file;
    for (const std::string& field : fields) {
        const Bytes bytes = Hex(field);
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    return file;
}

// Every test has a user's data folder of its own: profiles save themselves.
class PlayerInfoTest : public Kova::Test::PlayerDataFolder {};

class FakeCatalogue : public UnlockCatalogue {
public:
    int CountMainChallenges() const override
    {
        asked.push_back("challenges");
        return challenges;
    }
    int CountMainLevels() const override
    {
        asked.push_back("levels");
        return levels;
    }

    int challenges = 2;
    int levels = 2;
    mutable std::vector<std::string> asked;
};

// A profile with something in every field the game can set.
PlayerInfo FilledProfile()
{
    PlayerInfo p;
    p.mAdventureStage = 3;
    p.mAdventureLevel = 4;
    p.mFurthestStage = 5;
    p.mFurthestLevel = 2;
    p.SetLevelScreenPage(6);
    p.SetDuelCharacters(9, 7);
    p.mSecondPlayerName = "Bo";
    p.mReserved = -9;
    p.AddCompletedTrophy(4, false);
    p.AddCompletedTrophy(30, true);
    p.AddBestAdventureTotal(500);
    p.AddBestAdventureTotal(500);
    p.SetTrophyBestScore(4, 77, false);
    p.mLastReplayName = "best shot";
    p.SetPlayAgainstComputer(false);
    p.SetColorBlind(true);
    p.mStoryPending = false;
    p.mShowDuelRules = false;
    p.mNoticeHandled = true;
    p.SetComputerDifficulty(2);
    p.CountFlipperHint();
    p.mLevelsCleared = {"a", "b"};
    p.mAdventureCompletions = 2;
    p.mLeaveConfirmations = 200;
    p.NoteTipShown(5);
    p.mFaeries = 12;
    p.mAdventureScore = 123456;
    p.AddRetry();
    p.AddRetry();
    ScoreStats tally;
    tally.mShots = 3;
    tally.mBestShot = 4000;
    p.AddLevelStats(tally, GameModeAdventure);
    p.CountResult(3);
    p.CountResult(-1);
    p.mLevelsAced = {"a"};
    p.mMainLevelsCleared = {"a", "b"};
    p.mMainLevelsAced = {"a"};
    p.mLoungeTexts = {"one", "", "two"};
    return p;
}

TEST_F(PlayerInfoTest, FreshFileByteForByte)
{
    PlayerInfo fresh;
    const Bytes file = Kova::Test::StreamBytes(fresh);
    EXPECT_EQ(file, FreshFile());
    ASSERT_GT(file.size(), 52u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), Hex("1C000000"));
    EXPECT_EQ(file[52], 0x17) << "field 15";
    SaveFuzzSeed("PlayerInfo", "fresh", file);
}

TEST_F(PlayerInfoTest, WriteThenReadGivesTheSameRecordButNothingNewToReveal)
{
    PlayerInfo written = FilledProfile();
    FakeCatalogue catalogue;
    catalogue.challenges = 1;
    catalogue.levels = 3;
    EXPECT_EQ(written.CheckUnlocks(catalogue), 2) << "adventure and challenges";
    written.MarkUnlockNoticeSeen(PlayerInfo::FeatureAllLevelsAced); // not unlocked: forgotten on reading
    written.mCharactersShown = 1;
    const Bytes file = Kova::Test::StreamBytes(written);
    SaveFuzzSeed("PlayerInfo", "filled", file);

    PlayerInfo read;
    Kova::Test::ReadStream(read, file);
    EXPECT_EQ(read.mCharactersShown, 5) << "the furthest stage";
    for (int feature = 0; feature < PlayerInfo::FeatureCount; ++feature)
        EXPECT_EQ(read.IsFeatureUnlocked(feature), written.IsFeatureUnlocked(feature)) << feature;
    EXPECT_EQ(read.GetNextUnlockNotice(), -1) << "every unlock counts as seen";
    EXPECT_EQ(read.GetCharacter(), 7);
    EXPECT_EQ(read.GetSecondCharacter(), 9);
    EXPECT_EQ(read.GetFlipperHintCount(), 1);
    EXPECT_EQ(read.GetBestAdventureTotals(), (std::multiset<int>{500, 500}));
    EXPECT_EQ(read.GetAdviceCount(3), 1);
    EXPECT_EQ(read.GetAdviceCount(-1), 1);
    EXPECT_EQ(read.mAdventureTally.mBestShot, 4000);
    EXPECT_EQ(read.mLoungeTexts, (std::vector<std::string>{"one", "", "two"}));

    // Everything else is as written: of the bytes only characters shown (1 -> 5) and the
    // notices differ (0 and 2 unlocked -> seen, 3 seen -> not), one byte each.
    const Bytes readBytes = Kova::Test::StreamBytes(read);
    ASSERT_EQ(readBytes.size(), file.size());
    int differing = 0;
    for (std::size_t i = 0; i < file.size(); ++i)
        differing += readBytes[i] != file[i];
    EXPECT_EQ(differing, 4);
    PlayerInfo again;
    Kova::Test::ReadStream(again, readBytes);
    EXPECT_EQ(Kova::Test::StreamBytes(again), readBytes) << "a read record writes itself back unchanged";
}

TEST_F(PlayerInfoTest, OtherVersionsAndDamagedFiles)
{
    // Version 27: only the version is read, the defaults stay.
    PlayerInfo old = FilledProfile();
    Bytes file = Kova::Test::StreamBytes(old);
    file[0] = 27;
    PlayerInfo read;
    Kova::Test::ReadStream(read, file);
    EXPECT_EQ(Kova::Test::StreamBytes(read), FreshFile());
    SaveFuzzSeed("PlayerInfo", "version27", file);

    // Cut anywhere: DataReaderException.
    const Bytes whole = Kova::Test::StreamBytes(old);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        PlayerInfo cut;
        EXPECT_THROW(Kova::Test::ReadStream(cut, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length))),
                     DataReaderException)
            << length << " bytes";
    }

    // Counts that are negative or larger than the bytes left are refused before anything is made.
    const std::size_t completedChallengesAt = 38; // field 11
    const std::size_t unlockedAt = FreshFile().size() - 4 * 4 - 2 * 20;
    for (const std::size_t at : {completedChallengesAt, unlockedAt}) {
        for (const std::uint32_t count : {0xFFFFFFFFu, 0x7FFFFFFFu, 100000u}) {
            Bytes damaged = FreshFile();
            for (int i = 0; i < 4; ++i)
                damaged[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
            SaveFuzzSeed("PlayerInfo", "count_" + std::to_string(at) + "_" + std::to_string(count), damaged);
            PlayerInfo profile;
            EXPECT_THROW(Kova::Test::ReadStream(profile, damaged), DataReaderException) << at << " " << count;
        }
    }
}

TEST_F(PlayerInfoTest, SettersFlagOnlyAChange)
{
    const struct {
        const char* what;
        void (*same)(PlayerInfo&);
        void (*change)(PlayerInfo&);
    } cases[] = {
        {"colour-blind", [](PlayerInfo& p) { p.SetColorBlind(false); }, [](PlayerInfo& p) { p.SetColorBlind(true); }},
        {"duel characters", [](PlayerInfo& p) { p.SetDuelCharacters(1, 0); },
         [](PlayerInfo& p) { p.SetDuelCharacters(1, 2); }},
        {"computer", [](PlayerInfo& p) { p.SetPlayAgainstComputer(true); },
         [](PlayerInfo& p) { p.SetPlayAgainstComputer(false); }},
        {"difficulty", [](PlayerInfo& p) { p.SetComputerDifficulty(-1); },
         [](PlayerInfo& p) { p.SetComputerDifficulty(0); }},
        {"page", [](PlayerInfo& p) { p.SetLevelScreenPage(0); }, [](PlayerInfo& p) { p.SetLevelScreenPage(2); }},
        {"character", [](PlayerInfo& p) { p.SetCharacter(0); }, [](PlayerInfo& p) { p.SetCharacter(4); }},
        {"trophy best", [](PlayerInfo& p) { p.SetTrophyBestScore(1, 0, false); },
         [](PlayerInfo& p) { p.SetTrophyBestScore(3, 50, false); }},
        {"completed trophy", [](PlayerInfo& p) { p.AddCompletedTrophy(2, false); },
         [](PlayerInfo& p) { p.AddCompletedTrophy(8, true); }},
        {"tip", [](PlayerInfo& p) { p.NoteTipShown(1); }, [](PlayerInfo& p) { p.NoteTipShown(4); }},
    };
    for (const auto& c : cases) {
        PlayerInfo p;
        p.SetTrophyBestScore(1, 100, false);
        p.SetTrophyBestScore(3, 40, false);
        p.AddCompletedTrophy(2, false);
        p.NoteTipShown(1);
        ASSERT_TRUE(p.Save());
        c.same(p);
        EXPECT_FALSE(p.IsChanged()) << c.what;
        c.change(p);
        EXPECT_TRUE(p.IsChanged()) << c.what;
    }

    // A previous random character counts as a change even when picked again.
    PlayerInfo random;
    random.SetCharacter(11);
    ASSERT_TRUE(random.Save());
    EXPECT_EQ(random.SetCharacter(11), 11);
    EXPECT_TRUE(random.IsChanged());
}

TEST_F(PlayerInfoTest, ChallengeBestsKeepTheBetterScore)
{
    const struct {
        bool lowerIsBetter;
        int second;
        int kept;
        bool changed;
    } cases[] = {{false, 80, 80, true}, {false, 20, 50, false}, {true, 20, 20, true},
                 {true, 80, 50, false}, {false, 0, 50, false},  {true, -5, 50, false}};
    for (const auto& c : cases) {
        PlayerInfo p;
        ASSERT_TRUE(p.Save());
        p.SetTrophyBestScore(7, 50, c.lowerIsBetter);
        EXPECT_EQ(p.GetTrophyBestScore(7), 50);
        EXPECT_FALSE(p.IsChanged()) << "a first score is stored without the flag";
        p.SetTrophyBestScore(7, c.second, c.lowerIsBetter);
        EXPECT_EQ(p.GetTrophyBestScore(7), c.kept) << c.second;
        EXPECT_EQ(p.IsChanged(), c.changed) << c.second;
    }
    EXPECT_EQ(PlayerInfo().GetTrophyBestScore(7), 0);
}

TEST_F(PlayerInfoTest, RetriesEfficiencyAndTheBestTotals)
{
    const struct {
        int retries;
        int bonus;
    } bonuses[] = {{0, 10000000}, {1, 9800000}, {49, 200000}, {50, 100000}, {1000, 100000}};
    for (const auto& b : bonuses) {
        PlayerInfo p;
        for (int i = 0; i < b.retries; ++i)
            p.AddRetry();
        EXPECT_EQ(p.GetEfficiencyBonus(), b.bonus) << b.retries << " retries";
    }
    // Far more retries than a run can reach, from a file: no overflow.
    {
        PlayerInfo p;
        Bytes file = Kova::Test::StreamBytes(p);
        const std::size_t adventureRetriesAt = 85; // field 23's third value
        file[adventureRetriesAt + 3] = 0x40;
        Kova::Test::ReadStream(p, file);
        ASSERT_EQ(p.GetAdventureRetries(), 0x40000000);
        EXPECT_EQ(p.GetEfficiencyBonus(), 100000);
    }

    PlayerInfo p;
    p.AddRetry();
    EXPECT_EQ(p.GetLevelRetries(), 1);
    EXPECT_EQ(p.GetAdventureRetries(), 1);

    // Ten larger totals: a smaller one changes nothing and flags nothing.
    for (int total = 1000; total <= 10000; total += 1000)
        p.AddBestAdventureTotal(total);
    ASSERT_TRUE(p.Save());
    const std::multiset<int> ten = p.GetBestAdventureTotals();
    p.AddBestAdventureTotal(999);
    EXPECT_EQ(p.GetBestAdventureTotals(), ten);
    EXPECT_FALSE(p.IsChanged());
    p.AddBestAdventureTotal(1000); // a tie with the smallest changes nothing either
    EXPECT_FALSE(p.IsChanged());
    p.AddBestAdventureTotal(5500);
    EXPECT_TRUE(p.IsChanged());
    EXPECT_EQ(p.GetBestAdventureTotals().size(), 10u);
    EXPECT_EQ(*p.GetBestAdventureTotals().begin(), 2000);
}

TEST_F(PlayerInfoTest, AdventureProgress)
{
    PlayerInfo p;
    p.mFurthestStage = 2;
    p.mFurthestLevel = 3;
    EXPECT_EQ(p.GetMaxAdventureLevelIndex(), 13);
    const struct {
        int stage;
        int level;
        bool cleared;
    } cases[] = {{0, 4, true}, {1, 4, true}, {2, 2, true}, {2, 3, false}, {3, 0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(p.IsAdventureLevelCleared(c.stage, c.level), c.cleared) << c.stage << "," << c.level;
    p.mFurthestStage = 12;
    EXPECT_TRUE(p.IsAdventureLevelCleared(20, 4));

    EXPECT_FALSE(p.IsAdventureFinished());
    p.mAdventureCompletions = 1;
    p.mAdventureStage = 12;
    p.mAdventureLevel = 0;
    EXPECT_TRUE(p.IsAdventureFinished());
    p.AddRetry();
    EXPECT_FALSE(p.IsAdventureFinished()) << "a retry of the last level";
}

TEST_F(PlayerInfoTest, TipsAdviceAndTheFlipperHint)
{
    PlayerInfo p;
    EXPECT_TRUE(p.NoteTipShown(2));
    EXPECT_TRUE(p.HasSeenTip2());
    EXPECT_FALSE(p.NoteTipShown(2));
    EXPECT_EQ(p.GetShownTips(), 4);

    for (const int value : {0, 9, 9, 10, -1})
        p.CountResult(value);
    EXPECT_EQ(p.GetAdviceTotal(), 5);
    EXPECT_EQ(p.GetAdviceCount(9), 2);
    EXPECT_EQ(p.GetAdviceCount(10), 2) << "the count above 9";

    for (int i = 0; i < 120; ++i)
        p.CountFlipperHint();
    EXPECT_EQ(p.GetFlipperHintCount(), 100);
    ASSERT_TRUE(p.Save());
    p.CountFlipperHint();
    EXPECT_FALSE(p.IsChanged()) << "stopped at 100";
    PlayerInfo fresh;
    fresh.CountFlipperHint();
    EXPECT_TRUE(fresh.IsChanged());
}

TEST_F(PlayerInfoTest, UnlocksInTheirOrderAndSaveWhenNew)
{
    ProfileMgr profiles;
    PlayerInfo& p = *profiles.AddProfile("Ann");
    FakeCatalogue catalogue;
    EXPECT_EQ(p.CheckUnlocks(catalogue), 0);
    EXPECT_FALSE(Exists("userdata/user1.dat")) << "nothing new, nothing saved";

    p.mAdventureCompletions = 1;
    p.AddCompletedTrophy(1, false);
    p.AddCompletedTrophy(2, false);
    p.mMainLevelsCleared = {"a", "b"};
    catalogue.asked.clear();
    EXPECT_EQ(p.CheckUnlocks(catalogue), 3);
    EXPECT_EQ(catalogue.asked, (std::vector<std::string>{"challenges", "levels"})) << "0, then 2, then 1 and 3";
    EXPECT_TRUE(p.IsFeatureUnlocked(0));
    EXPECT_TRUE(p.IsFeatureUnlocked(1));
    EXPECT_TRUE(p.IsFeatureUnlocked(2));
    EXPECT_FALSE(p.IsFeatureUnlocked(3));
    EXPECT_EQ(p.CountUnlockedFeatures(), 3);
    EXPECT_TRUE(Exists("userdata/user1.dat"));
    EXPECT_FALSE(p.IsChanged());

    EXPECT_EQ(p.GetNextUnlockNotice(), 0);
    p.MarkUnlockNoticeSeen(0);
    EXPECT_EQ(p.GetNextUnlockNotice(), 1);

    p.mMainLevelsAced = {"a", "b"};
    EXPECT_EQ(p.CheckUnlocks(catalogue), 1);
    EXPECT_EQ(p.CheckUnlocks(catalogue), 0) << "each feature once";

    // An empty catalogue (no content) unlocks nothing.
    PlayerInfo& bo = *profiles.AddProfile("Bo");
    catalogue.challenges = catalogue.levels = 0;
    EXPECT_EQ(bo.CheckUnlocks(catalogue), 0);
}

TEST_F(PlayerInfoTest, LoadSaveAndTheDamagedFileKeptAside)
{
    ProfileMgr profiles;
    PlayerInfo& p = *profiles.AddProfile("Ann");
    EXPECT_EQ(p.GetFilePath(), DataPath("userdata/user1.dat"));
    p.mFaeries = 40;
    p.Load();
    EXPECT_EQ(p.mFaeries, 40) << "a missing file changes nothing";
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(Kova::Test::FileBytes(DataPath("userdata/user1.dat")), Kova::Test::StreamBytes(p));

    p.mFaeries = 0;
    p.Load();
    EXPECT_EQ(p.mFaeries, 40);

    // A temporary file of a save that a kill interrupted goes at the next load.
    Kova::Test::WriteFileBytes(DataPath("userdata/.user1.dat.tmp-a1B2c3"), Bytes{1, 2});
    p.Load();
    EXPECT_FALSE(Exists("userdata/.user1.dat.tmp-a1B2c3"));

    // Damaged: kept aside, the record starts afresh, the next save replaces it.
    const Bytes whole = Kova::Test::StreamBytes(p);
    const Bytes damaged(whole.begin(), whole.begin() + 30);
    Kova::Test::WriteFileBytes(DataPath("userdata/user1.dat"), damaged);
    p.Load();
    EXPECT_EQ(p.mFaeries, 0);
    EXPECT_EQ(p.GetName(), "Ann");
    EXPECT_EQ(p.GetId(), 1);
    EXPECT_TRUE(p.IsChanged());
    EXPECT_EQ(Kova::Test::FileBytes(DataPath("userdata/user1.dat.bad")), damaged);
    p.SaveIfDirty();
    EXPECT_EQ(Kova::Test::FileBytes(DataPath("userdata/user1.dat")), FreshFile());

    // A save that cannot be written keeps the change flag.
    p.mFaeries = 3;
    p.MarkChanged();
    std::filesystem::remove(DataPath("userdata/user1.dat"));
    std::filesystem::create_directory(DataPath("userdata/user1.dat"));
    EXPECT_FALSE(p.Save());
    EXPECT_TRUE(p.IsChanged());
}

TEST_F(PlayerInfoTest, AnotherVersionLoadsFreshButKeepsTheListsEntry)
{
    ProfileMgr profiles;
    profiles.AddProfile("Ann");
    PlayerInfo old = FilledProfile();
    Bytes file = Kova::Test::StreamBytes(old);
    file[0] = 27;
    Kova::Test::WriteFileBytes(DataPath("userdata/user1.dat"), file);
    PlayerInfo* ann = profiles.FindByName("Ann");
    EXPECT_EQ(ann->GetName(), "Ann");
    EXPECT_EQ(ann->GetId(), 1);
    EXPECT_EQ(ann->GetStamp(), 2);
    EXPECT_EQ(Kova::Test::StreamBytes(*ann), FreshFile());
    // Kept aside all the same: the next save would write over what this version cannot read.
    EXPECT_EQ(Kova::Test::FileBytes(DataPath("userdata/user1.dat.bad")), file);
    EXPECT_FALSE(Exists("userdata/user1.dat"));
}

TEST_F(PlayerInfoTest, SavedGamesPerModeAndTheirDeletion)
{
    ProfileMgr profiles;
    profiles.AddProfile("A");
    profiles.AddProfile("B");
    PlayerInfo& p = *profiles.AddProfile("C");
    ASSERT_EQ(p.GetId(), 3);
    const struct {
        int mode;
        const char* file;
    } cases[] = {{GameModeAdventure, "userdata/stage3.sav"},
                 {GameModeQuickPlay, "userdata/arcade3.sav"},
                 {GameModeDuel, "userdata/duel3.sav"},
                 {GameModeChallenge, "userdata/trophy3.sav"},
                 {GameModeNone, nullptr},
                 {GameModeReplayBrowsing, nullptr},
                 {GameModeDemonstration, nullptr}};
    for (const auto& c : cases) {
        EXPECT_EQ(p.GetSaveGamePath(c.mode), c.file ? DataPath(c.file) : "") << c.mode;
        if (c.file)
            Kova::Test::WriteFileBytes(DataPath(c.file), Bytes{1});
    }
    ASSERT_TRUE(p.Save());

    p.mAdventureScore = 5;
    p.RestartAdventure();
    EXPECT_FALSE(Exists("userdata/stage3.sav"));
    EXPECT_TRUE(Exists("userdata/arcade3.sav"));
    EXPECT_EQ(p.mAdventureStage, 0);
    EXPECT_EQ(p.mAdventureScore, 0);
    EXPECT_TRUE(p.mStoryPending);

    p.DeleteFiles();
    for (const auto& c : cases) {
        if (c.file) {
            EXPECT_FALSE(Exists(c.file)) << c.file;
        }
    }
    EXPECT_FALSE(Exists("userdata/user3.dat"));
}

TEST_F(PlayerInfoTest, TrophyIcons)
{
    Image* const saved[] = {Res::IMAGE_TROPHY_MASTER1, Res::IMAGE_TROPHY_MASTER2, Res::IMAGE_TROPHY_MASTER3,
                            Res::IMAGE_TROPHY_ADV,     Res::IMAGE_MM_TROPHY_CROWN, Res::IMAGE_MM_TROPHY_ZEN,
                            Res::IMAGE_MM_TROPHY_TORCH, Res::IMAGE_MM_TROPHY_CUP};
    // Stand-ins: only the addresses are compared.
    char images[8];
    Image** const references[] = {&Res::IMAGE_TROPHY_MASTER1, &Res::IMAGE_TROPHY_MASTER2, &Res::IMAGE_TROPHY_MASTER3,
                                  &Res::IMAGE_TROPHY_ADV,     &Res::IMAGE_MM_TROPHY_CROWN, &Res::IMAGE_MM_TROPHY_ZEN,
                                  &Res::IMAGE_MM_TROPHY_TORCH, &Res::IMAGE_MM_TROPHY_CUP};
    for (int i = 0; i < 8; ++i)
        *references[i] = reinterpret_cast<Image*>(&images[i]);
    const struct {
        int kind;
        Image* large;
        Image* small;
    } cases[] = {{1, Res::IMAGE_TROPHY_MASTER3, Res::IMAGE_MM_TROPHY_CROWN},
                 {2, Res::IMAGE_TROPHY_MASTER2, Res::IMAGE_MM_TROPHY_ZEN},
                 {3, Res::IMAGE_TROPHY_MASTER1, Res::IMAGE_MM_TROPHY_TORCH},
                 {0, Res::IMAGE_TROPHY_ADV, Res::IMAGE_MM_TROPHY_CUP},
                 {4, Res::IMAGE_TROPHY_ADV, Res::IMAGE_MM_TROPHY_CUP}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetTrophyIconImage(c.kind, true), c.large) << c.kind;
        EXPECT_EQ(GetTrophyIconImage(c.kind, false), c.small) << c.kind;
    }
    for (int i = 0; i < 8; ++i)
        *references[i] = saved[i];
}

} // namespace
} // namespace Kova
