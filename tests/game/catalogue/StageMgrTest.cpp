// The stage catalogue: stages.cfg's keys, its errors (with prefix, file and
// line, emptying the catalogue), random picks with their stamps, and level
// packs (mounted, read once, and put back as they were when one fails).

#include "game/catalogue/StageMgr.h"

#include "framework/core/MersenneTwister.h"
#include "game/catalogue/CatalogueUnlocks.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/players/PlayerInfo.h"
#include "tests/support/CatalogueFakes.h"
#include "tools/pakwriter/PakWriter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace Kova {
namespace {

// Two stages of five levels.
const char* const MainStages = "Tip: \"first tip\"\nTip: \"second tip\"\n"
                               "Stage {\n  Name: \"Meadow\"\n  Desc: \"Green\"\n"
                               "  Level: m1, \"Meadow One\", 5000\n  Level: m2, \"Meadow Two\"\n  Level: m3\n"
                               "  Level: m4\n  Level: m5\n}\n"
                               "Stage {\n  Name: \"Cliffs\"\n  Level: c1\n  Level: c2\n  Level: c3\n  Level: c4\n"
                               "  Level: c5\n}\n";

// A profile whose furthest adventure level is (stage, level).
PlayerInfo Furthest(int stage, int level)
{
    PlayerInfo profile;
    profile.mFurthestStage = stage;
    profile.mFurthestLevel = level;
    return profile;
}

class StageMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.trophies = &trophies;
        host.programFolder = folder.folder.Path().string();
    }

    bool LoadMain(const std::string& text)
    {
        folder.Write("levels/stages.cfg", text);
        return stages.Load();
    }

    // An archive levelpacks/<name>.pak holding the files.
    void WritePack(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files)
    {
        PakWriter writer;
        for (const auto& [path, text] : files)
            ASSERT_TRUE(writer.AddFile(path, std::vector<std::uint8_t>(text.begin(), text.end())));
        ASSERT_TRUE(writer.Write(folder.folder.File("levelpacks/" + name + ".pak")));
    }

    Kova::Test::CatalogueFolder folder;
    Kova::Test::FakeCatalogueHost host;
    TrophyMgr trophies{&host};
    StageMgr stages{&host};
};

TEST_F(StageMgrTest, EveryFaultEndsTheFileWithItsTextAndEmptiesTheCatalogue)
{
    const std::string oneStage = "Stage {\n  Level: a\n  Level: b\n}\nStage {\n  Level: c\n}\n";
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {oneStage + "ExcludeRandStages: 1, 3\n", "Stage not found: 2 (stages.cfg:7)"},
        {oneStage + "ExcludeRandStages: -2147483648\n", "Stage not found: -2147483648 (stages.cfg:7)"},
        {oneStage + "ExcludeRandLevels: a, zz\n", "Level not found: zz (stages.cfg:7)"},
        {oneStage + "IncludeRandLevels: A\n", "Level not found: A (stages.cfg:7)"},
        {oneStage + "Colour: red\n", "Unexpected Key - Colour (stages.cfg:7)"},
        {"Stage {\n  Level: a\n  Dialog: 2, \"text\"\n}\n", "Invalid level num. (stages.cfg:2)"},
        {"Stage {\n  Dialog: 1, \"text\"\n}\n", "Invalid level num. (stages.cfg:1)"},
        {"Stage {\n  StageDialog: 6, \"text\"\n}\n", "Invalid text num. (stages.cfg:1)"},
        {"Stage {\n  StageDialog: 0, \"text\"\n}\n", "Invalid text num. (stages.cfg:1)"},
        {"Stage {\n  Decal: leaf\n}\n", "No layer specified for decal. (stages.cfg:1)"},
        {"Stage {\n  Decal: leaf, 1\n}\n", "No emit rate mod specified for decal. (stages.cfg:1)"},
        {"Stage {\n  Decal: leaf, 1, 2.0\n}\n", "No x pos specified for decal. (stages.cfg:1)"},
        {"Stage {\n  Decal: leaf, 1, 2.0, 3\n}\n", "No y pos specified for decal. (stages.cfg:1)"},
        {"Stage {\n  Decal: leaf, 1, 2.0, 3, 4, 5\n}\n", "No hover y specified for decal. (stages.cfg:1)"},
        {"Stage {\n  Decal: leaf, 1, 2.0, 3, 4, 5, 6\n}\n", "No hover width specified for decal. (stages.cfg:1)"},
        {"Stage {\n  Decal: leaf, 1, 2.0, 3, 4, 5, 6, 7\n}\n", "No hover height specified for decal. (stages.cfg:1)"},
        {"Stage {\n  Level: ../../etc/passwd\n}\n", "Invalid level name: ../../etc/passwd (stages.cfg:1)"},
        {"Stage {\n  Level: sub\\level\n}\n", "Invalid level name: sub\\level (stages.cfg:1)"},
        {"Stage {\n  Level: C:level\n}\n", "Invalid level name: C:level (stages.cfg:1)"},
        {"Stage {\n  Level: ..\n}\n", "Invalid level name: .. (stages.cfg:1)"},
        {"Stage {\n  Level: a\n  Colour: red\n}\n", "Unexpected Key - Colour (stages.cfg:2)"},
        {"Stage {\n  Stage {\n  }\n}\n", "Unexpected Group - Stage (stages.cfg:1)"},
        {"Trophy T {\n}\n", "Unexpected Group - Trophy (stages.cfg:0)"},
        {"Page P {\n  Trophy T {\n  }\n}\n", "Must specifty trophy id. (stages.cfg:2)"},
        {"Stage {\n  Level: a, \"A\", many\n}\n", "Expecting Integer (stages.cfg:1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(LoadMain(MainStages));
        ASSERT_EQ(stages.CountStages(false), 2);
        host.errors.clear();
        EXPECT_FALSE(LoadMain(c.text));
        ASSERT_EQ(host.errors.size(), 1u);
        EXPECT_EQ(host.errors[0], std::string("Stage error: ") + c.error);
        EXPECT_EQ(stages.CountStages(false), 0);
        EXPECT_EQ(stages.CountLevels(false), 0);
        EXPECT_EQ(stages.GetTip(0), "");
        EXPECT_EQ(stages.FindLevel("m1"), nullptr);
    }
}

TEST_F(StageMgrTest, StagesLevelsTextsAndDecals)
{
    ASSERT_TRUE(LoadMain(std::string(MainStages) +
                         "Stage {\n  Name: \"Grotto\"\n  Level: g1\n  Level: g2\n"
                         "  Dialog: 1, \"Mind the  gap.   Really\", \"second\", 3\n  Dialog: 2, only  two.   words\n"
                         "  StageDialog: 1, \"Part one. \"\n  StageDialog: 1, \"Part two.\", 7\n"
                         "  StageDialog: 5, \"Last\", x\n"
                         "  Decal: leaf, 2, 0.5, 10, 20\n  Decal: rock, 1, , 1, 2, 3, 4, 5, 6, \"a\", b\n"
                         "  Level: m1, \"Again\"\n}\n"
                         "Credit: \"Early line\"\nCredit: newPage\nCredit: \"Made by us\"\nCredit: newPage\n"
                         "ExcludeRandStages: 2\nExcludeRandLevels: m1, m2\nIncludeRandLevels: c3\n"))
        << host.errors.back();
    EXPECT_TRUE(host.errors.empty());
    ASSERT_EQ(stages.CountStages(false), 3);
    EXPECT_EQ(stages.CountStages(true), 3);
    EXPECT_EQ(stages.CountLevels(false), 12) << "the name index holds m1 once";
    EXPECT_EQ(stages.GetStage(3), nullptr);
    EXPECT_EQ(stages.GetStage(-1), nullptr);

    const StageInfo& meadow = *stages.GetStage(0);
    EXPECT_EQ(meadow.mName, "Meadow");
    EXPECT_EQ(meadow.mDesc, "Green");
    const LevelInfo& m1 = *meadow.GetLevel(0);
    EXPECT_EQ(m1.mDisplayName, "Meadow One");
    EXPECT_EQ(m1.mRefScore, 5000);
    EXPECT_EQ(meadow.GetLevel(1)->mDisplayName, "Meadow Two");
    EXPECT_EQ(meadow.GetLevel(1)->mRefScore, 999999);
    EXPECT_EQ(meadow.GetLevel(2)->mDisplayName, "m3");
    EXPECT_EQ(meadow.GetLevel(2)->mDialogIndex, -1);
    EXPECT_EQ(meadow.GetLevel(5), nullptr);
    EXPECT_EQ(stages.GetStage(1)->GetLevel(4)->mStageIndex, 1);
    EXPECT_EQ(stages.GetStage(1)->GetLevel(4)->mLevelIndex, 4);

    const StageInfo& grotto = *stages.GetStage(2);
    const LevelInfo& g1 = *grotto.GetLevel(0);
    EXPECT_EQ(g1.mDialogText, "Mind the  gap.   Really") << "quoted: as written";
    EXPECT_EQ(g1.mDialogText2, "second");
    EXPECT_EQ(g1.mDialogIndex, 2);
    EXPECT_EQ(grotto.GetLevel(1)->mDialogText, "only two.  words") << "running text: blanks collapse";
    EXPECT_EQ(grotto.GetLevel(1)->mDialogIndex, -1);
    ASSERT_EQ(grotto.mStageTexts[0].size(), 1u);
    EXPECT_EQ(grotto.mStageTexts[0][0].mText, "Part one. Part two.");
    EXPECT_EQ(grotto.mStageTexts[0][0].mValue, 7);
    EXPECT_EQ(grotto.mStageTexts[4][0].mValue, -1) << "an unreadable value";
    EXPECT_TRUE(grotto.mStageTexts[1].empty());
    ASSERT_EQ(grotto.mDecals.size(), 2u);
    EXPECT_EQ(grotto.mDecals[0].mImage, "leaf");
    EXPECT_EQ(grotto.mDecals[0].mLayer, 2);
    EXPECT_EQ(grotto.mDecals[0].mEmitRateMod, 0.5f);
    EXPECT_EQ(grotto.mDecals[0].mX, 10);
    EXPECT_EQ(grotto.mDecals[0].mY, 20);
    EXPECT_EQ(grotto.mDecals[0].mHoverW, 0);
    const StageDecal& rock = grotto.mDecals[1];
    EXPECT_EQ(rock.mEmitRateMod, 1.0f);
    EXPECT_EQ(rock.mHoverX, 3);
    EXPECT_EQ(rock.mHoverH, 6);
    EXPECT_EQ(rock.mDecalTexts, (std::array<std::string, 4>{"a", "b", "", ""}));

    // A later level of the same name replaces the earlier one in the index only.
    EXPECT_EQ(stages.FindLevel("m1"), grotto.GetLevel(2));
    EXPECT_EQ(meadow.GetLevel(0)->mFile, "m1");
    EXPECT_EQ(stages.FindLevel("M1"), nullptr) << "exact names";

    EXPECT_TRUE(stages.GetStage(1)->GetLevel(0)->mExcluded);
    EXPECT_FALSE(stages.GetStage(1)->GetLevel(2)->mExcluded) << "included again";
    EXPECT_FALSE(m1.mExcluded) << "the excluded m1 is the later one";
    EXPECT_TRUE(grotto.GetLevel(2)->mExcluded);
    EXPECT_TRUE(meadow.GetLevel(1)->mExcluded);

    EXPECT_EQ(stages.GetTip(0), "first tip");
    EXPECT_EQ(stages.GetTip(3), "second tip");
    // A line before the first "newPage" opens a page of its own.
    EXPECT_EQ(stages.GetCreditPages(),
              (std::vector<std::vector<std::string>>{{"Early line"}, {"newPage", "Made by us"}, {"newPage"}}));

    // Load without a name starts over.
    ASSERT_TRUE(LoadMain("Stage {\n  Level: only\n}\n"));
    EXPECT_EQ(stages.CountLevels(false), 1);
    EXPECT_EQ(stages.GetTip(0), "");
}

TEST_F(StageMgrTest, AvoidedPicksComeBackOnlyAfterTheirStampsAge)
{
    ASSERT_TRUE(LoadMain(MainStages));
    SeedRandomNumbers(17);
    int stage = -1;
    int level = -1;
    std::set<std::pair<int, int>> seen;
    for (int pick = 1; pick <= 10; ++pick) {
        stages.PickRandomLevelForProfile(Furthest(1, 4), 10, false, stage, level);
        EXPECT_TRUE(seen.insert({stage, level}).second) << "pick " << pick << " repeats " << stage << "," << level;
        EXPECT_EQ(stages.GetPickCounter(), pick);
    }
    // The tenth pick after a level may give it again: the stamps start over.
    const std::pair<int, int> last{stage, level};
    stages.PickRandomLevelForProfile(Furthest(1, 4), 10, false, stage, level);
    EXPECT_EQ(seen.count({stage, level}), 1u);
    EXPECT_NE(std::make_pair(stage, level), last) << "never the level passed in";
    EXPECT_EQ(stages.GetPickCounter(), 1);

    // With eleven levels in range a level comes back exactly after ten others.
    ASSERT_TRUE(LoadMain(std::string(MainStages) + "Stage {\n  Level: x1\n}\n"));
    std::vector<std::pair<int, int>> order;
    stage = level = -1;
    for (int pick = 0; pick < 12; ++pick) {
        stages.PickRandomLevel(2, 0, stage, level, false, 10, true);
        order.emplace_back(stage, level);
    }
    const std::set<std::pair<int, int>> first(order.begin(), order.begin() + 11);
    EXPECT_EQ(first.size(), 11u);
    EXPECT_EQ(order[11], order[0]);
}

TEST_F(StageMgrTest, PicksKeepToTheirRangeAndLeaveTheLevelWhenNothingIsLeft)
{
    ASSERT_TRUE(LoadMain(std::string(MainStages) + "ExcludeRandLevels: m2, m3\n"));
    SeedRandomNumbers(5);
    for (int i = 0; i < 50; ++i) {
        int stage = 0;
        int level = 0;
        stages.PickRandomLevel(0, 2, stage, level, true, 0, false);
        EXPECT_EQ(std::make_pair(stage, level), std::make_pair(0, 0)) << "only m1 is left, and it is current";
        stage = -1;
        level = -1;
        stages.PickRandomLevel(1, 0, stage, level, true, 0, false);
        EXPECT_TRUE((stage == 0 && (level == 0 || level >= 3)) || (stage == 1 && level == 0)) << stage << "," << level;
        stages.PickRandomLevel(0, 1, stage, level, false, 0, false);
        EXPECT_TRUE(stage == 0 && level <= 1);
    }
    EXPECT_EQ(stages.GetPickCounter(), 0) << "avoid 0 stamps nothing";

    // Everything current or excluded: nothing changes, even with retry.
    int stage = 0;
    int level = 0;
    stages.PickRandomLevelForProfile(Furthest(0, 2), 10, true, stage, level);
    EXPECT_EQ(std::make_pair(stage, level), std::make_pair(0, 0));
    EXPECT_NE(stages.PickRandomLevelInfo(true, Furthest(1, 4)), nullptr);

    ASSERT_TRUE(LoadMain(""));
    EXPECT_EQ(stages.PickRandomLevelInfo(false, Furthest(5, 5)), nullptr);
}

TEST_F(StageMgrTest, LevelPacksAddStagesAndPagesAndAFailingPackChangesNothing)
{
    ASSERT_TRUE(LoadMain(MainStages));
    folder.Write("levels/trophy.cfg", "Page \"Main\" {\n  Trophy \"M\" {\n    Id: 1\n  }\n}\n");
    ASSERT_TRUE(trophies.LoadFile("levels/trophy.cfg"));
    host.files = {"levels\\p1.dat", "levels\\p2.dat", "levels\\p3.dat"};
    host.mainMenu = true;

    WritePack("alpha", {{"alpha.cfg", "Stage {\n  Name: \"Bonus\"\n  Level: p1, \"Pack One\", 1000, 4\n"
                                      "  Level: p2, \"Pack Two\", 2000\n  Level: p3, \"Pack Three\", 3000, 6\n}\n"
                                      "Tip: \"pack tip\"\n"
                                      "Page \"Bonus Page\" {\n  Trophy \"B\" {\n    Id: 50\n"
                                      "    Levels: p1, p2, p3\n  }\n}\n"},
                        {"levels/p1.dat", "not read here"}});
    // Fails after its page and a stage were read: both must go again.
    WritePack("beta", {{"beta.cfg", "Page \"Half\" {\n  Trophy \"H\" {\n    Id: 60\n  }\n}\n"
                                    "Stage {\n  Level: q1\n}\nStage {\n  Bogus: 1\n}\n"}});
    std::ofstream(folder.folder.File("levelpacks/gamma.pak")) << "not an archive";

    stages.LoadLevelPacks();
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0], "Stage error: Unexpected Key - Bogus (beta.cfg:9)");
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].id, 42);
    EXPECT_EQ(host.dialogs[0].header, "Error");
    EXPECT_EQ(host.dialogs[0].text,
              "There was a problem loading expansion content, please exit game and redownload.");
    EXPECT_EQ(host.dialogs[0].footer, "Ok");
    EXPECT_EQ(host.dialogs[0].buttonMode, 3);

    const std::string packs = host.programFolder + "/levelpacks/";
    EXPECT_EQ(stages.GetLoadedPacks(), std::vector<std::string>{packs + "alpha.pak"});
    EXPECT_EQ(stages.GetFailedPacks(), std::vector<std::string>{packs + "beta.pak"});
    EXPECT_EQ(stages.CountStages(false), 3);
    EXPECT_EQ(stages.CountStages(true), 2);
    EXPECT_EQ(stages.CountLevels(false), 13);
    EXPECT_EQ(stages.CountLevels(true), 10);
    EXPECT_EQ(stages.FindLevel("q1"), nullptr);
    const StageInfo& bonus = *stages.GetStage(2);
    EXPECT_TRUE(bonus.mFromPack);
    EXPECT_EQ(bonus.GetLevel(0)->mPackValue, 4);
    EXPECT_EQ(bonus.GetLevel(1)->mPackValue, -1);
    EXPECT_EQ(bonus.GetLevel(2)->mPackValue, 6);
    EXPECT_EQ(bonus.GetLevel(2)->mRefScore, 3000);
    EXPECT_TRUE(bonus.GetLevel(1)->mFromPack);
    EXPECT_FALSE(stages.FindLevel("m1")->mFromPack);
    EXPECT_EQ(stages.GetTip(2), "pack tip");
    EXPECT_EQ(trophies.GetPageCount(), 2);
    EXPECT_EQ(trophies.FindTrophy(60), nullptr);
    EXPECT_TRUE(trophies.FindTrophy(50)->mFromLevelPack);
    EXPECT_EQ(trophies.CountTrophies(true), 1);
    // What a profile must finish for its unlocks: the main game's levels and challenges.
    const CatalogueUnlocks unlocks(stages, trophies);
    EXPECT_EQ(unlocks.CountMainLevels(), 10);
    EXPECT_EQ(unlocks.CountMainChallenges(), 1);

    // Nothing is read twice, and the failed pack is not tried again.
    stages.LoadLevelPacks();
    EXPECT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(stages.CountStages(false), 3);
    EXPECT_EQ(stages.GetFailedPacks().size(), 1u);
}

TEST_F(StageMgrTest, WithoutTheMainMenuAFailingPackShowsOnlyItsError)
{
    ASSERT_TRUE(LoadMain(MainStages));
    WritePack("delta", {{"delta.cfg", "Stage {\n  Level: /abs\n}\n"}});
    stages.LoadLevelPacks();
    EXPECT_EQ(host.errors, std::vector<std::string>{"Stage error: Invalid level name: /abs (delta.cfg:1)"});
    EXPECT_TRUE(host.dialogs.empty());
    EXPECT_EQ(stages.CountStages(false), 2);

    // No levelpacks folder: nothing happens.
    host.programFolder = folder.folder.Folder("elsewhere");
    stages.LoadLevelPacks();
    EXPECT_EQ(host.errors.size(), 1u);
}

TEST(LevelNameTest, OnlyPlainNamesAreSafe)
{
    for (const char* name : {"level1", "Level 2", "a.b", "x-y_z"})
        EXPECT_TRUE(IsSafeLevelName(name)) << name;
    for (const char* name : {"", "..", "a..b", "../a", "a/b", "a\\b", "/a", "\\a", "C:a", "c:\\a"})
        EXPECT_FALSE(IsSafeLevelName(name)) << name;
}

} // namespace
} // namespace Kova
