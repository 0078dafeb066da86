// Challenges: trophy.cfg's keys and values, its errors (each with its prefix,
// file and line, leaving no challenges), pages from a level pack, and the
// look-ups the board and the screens use.

#include "game/catalogue/TrophyMgr.h"

#include "framework/resources/ConfigParser.h"
#include "framework/resources/ParserException.h"
#include "game/content/GameHelpers.h"
#include "game/rules/CharacterMgr.h"
#include "tests/support/CatalogueFakes.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace Kova {
namespace {

class TrophyMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.characters = &characters;
        host.trophies = &trophies;
        folder.Write("characters/characters.cfg", "Character \"Tova\" {\n}\nCharacter \"Brisk\" {\n}\nCharacter \"Wren\" {\n}\n");
        ASSERT_TRUE(characters.ReadFile("characters/characters.cfg"));
        host.files = {"levels\\alpha.dat", "levelpacks\\packed.dat"};
    }

    // Loads trophy.cfg with one page around the text of a trophy.
    bool LoadTrophy(const std::string& body)
    {
        folder.Write("levels/trophy.cfg", "Page \"First\" {\n  Trophy \"One\" {\n    Id: 7\n" + body + "  }\n}\n");
        return trophies.LoadFile("levels/trophy.cfg");
    }

    Kova::Test::CatalogueFolder folder;
    Kova::Test::FakeCatalogueHost host;
    CharacterMgr characters{&host};
    TrophyMgr trophies{&host};
};

TEST_F(TrophyMgrTest, EveryFaultEndsTheFileWithItsTextAndLeavesNoChallenges)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"Page P {\n  Trophy T {\n    Balls: 3\n  }\n}\n", "Must specifty trophy id. (trophy.cfg:3)"},
        {"Page P {\n  Trophy T {\n    Id: 0\n  }\n}\n", "Must specifty trophy id. (trophy.cfg:3)"},
        {"Page P {\n  Trophy A {\n    Id: 5\n  }\n  Trophy B {\n    Id: 5\n  }\n}\n",
         "Id already exists: 5 (trophy.cfg:6)"},
        {"Page P {\n  Trophy T {\n    Id: 1\n    Powerups: Guide, magichat\n  }\n}\n",
         "Powerup not found: magichat (trophy.cfg:3)"},
        {"Page P {\n  Trophy T {\n    Id: 1\n    Powerups: Guide=zz\n  }\n}\n",
         "Powerup not found: Guide=zz (trophy.cfg:3)"},
        {"Page P {\n  Trophy T {\n    Id: 1\n    OpponentDifficulty: 1\n    Opponents: Wren\n  }\n}\n",
         "OpponentDifficulty must have same number of entries as the number of opponents.  And be specified "
         "second. (trophy.cfg:3)"},
        {"Page P {\n  Trophy T {\n    Id: 1\n    StyleShots: LongShot, Nope\n  }\n}\n",
         "Style Shot not found: Nope (trophy.cfg:3)"},
        {"Page P {\n  Trophy T {\n    Id: 1\n    Levels: alpha, beta\n  }\n}\n",
         "Level file not found: beta (trophy.cfg:3)"},
        {"Page P {\n  Trophy T {\n    Id: 1\n    Levels: ..\\..\\secret\n  }\n}\n",
         "Invalid level name: ..\\..\\secret (trophy.cfg:3)"},
        {"Page P {\n  Trophy T {\n    Id: 1\n    Characters: Nobody\n  }\n}\n",
         "Character not found: Nobody (trophy.cfg:3)"},
        {"Page P {\n  Trophy T {\n    Id: 1\n    Colour: red\n  }\n}\n", "Unexpected Key - Colour (trophy.cfg:3)"},
        {"Page P {\n  Trophy T {\n    Id: many\n  }\n}\n", "Expecting Integer (trophy.cfg:2)"},
        {"Page P {\n  Trophy T {\n    Id: 1\n    NoGreens: maybe\n  }\n}\n", "Expecting Boolean (trophy.cfg:3)"},
        {"Page P {\n  Colour: red\n}\n", "Unexpected Key - Colour (trophy.cfg:1)"},
        {"Page P {\n  Stage S {\n  }\n}\n", "Unexpected Group - Stage (trophy.cfg:1)"},
        {"Stage S {\n}\n", "Unexpected Group - Stage (trophy.cfg:0)"},
        {"Desc: \"loose\"\n", "Unexpected stuff (trophy.cfg:0)"},
        {"Page P {\n  Trophy T {\n    Id: 1\n", "Unclosed Group - Trophy (trophy.cfg:3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A good page first: it must not survive the fault.
        folder.Write("levels/trophy.cfg", std::string("Page Good {\n  Trophy G {\n    Id: 99\n  }\n}\n"));
        ASSERT_TRUE(trophies.LoadFile("levels/trophy.cfg"));
        ASSERT_EQ(trophies.CountTrophies(false), 1);

        host.errors.clear();
        folder.Write("levels/trophy.cfg", c.text);
        EXPECT_FALSE(trophies.LoadFile("levels/trophy.cfg"));
        // Lines count from 0.
        ASSERT_EQ(host.errors.size(), 1u);
        EXPECT_EQ(host.errors[0], std::string("Trophy error: ") + c.error);
        EXPECT_EQ(trophies.GetPageCount(), 0);
        EXPECT_EQ(trophies.CountTrophies(false), 0);
        EXPECT_EQ(trophies.FindTrophy(99), nullptr);
    }
}

TEST_F(TrophyMgrTest, AMissingFileIsAnErrorAndWithoutAHostNothingIsShown)
{
    EXPECT_FALSE(trophies.LoadFile("levels/none.cfg"));
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].rfind("Trophy error: Unable to open file: levels/none.cfg", 0), 0u) << host.errors[0];

    // Without an application no level is looked up and no popup shown.
    TrophyMgr alone(nullptr);
    folder.Write("levels/loose.cfg", "Page P {\n  Trophy T {\n    Id: 3\n    Levels: anything\n  }\n}\n");
    EXPECT_TRUE(alone.LoadFile("levels/loose.cfg"));
    folder.Write("levels/loose.cfg", "Page P {\n  Trophy T {\n  }\n}\n");
    EXPECT_FALSE(alone.LoadFile("levels/loose.cfg"));
    EXPECT_EQ(alone.CountTrophies(false), 0);
}

TEST_F(TrophyMgrTest, PowerupsCountInHexadecimalAndAddOneTurn)
{
    struct Case {
        const char* list;
        int power;
        int turns;
        int magicHat;
        int tripleScore;
    };
    const Case cases[] = {
        {"Guide", PowerGuide, 2, 0, 0},
        {"Guide=10", PowerGuide, 17, 0, 0},
        {"guide, GUIDE", PowerGuide, 4, 0, 0},
        {"MagicHat=3", PowerGuide, 0, 3, 0},
        {"MagicHat", PowerGuide, 0, 1, 0},
        {"TripleScore=a, Fireball=0", PowerFireball, 1, 0, 10},
        {"ChainLightning=2", PowerChainLightning, 3, 0, 0},
        // Counts beyond the int range stay at its top.
        {"Nudge=FFFFFFFFFF, Nudge=7fffffff", PowerNudge, INT_MAX, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        ASSERT_TRUE(LoadTrophy(std::string("    Powerups: ") + c.list + "\n")) << host.errors.back();
        const TrophyInfo* trophy = trophies.FindTrophy(7);
        ASSERT_NE(trophy, nullptr);
        EXPECT_EQ(trophy->mPowerups[static_cast<std::size_t>(c.power)], c.turns);
        EXPECT_EQ(trophy->mMagicHat, c.magicHat);
        EXPECT_EQ(trophy->mTripleScore, c.tripleScore);
    }
}

TEST_F(TrophyMgrTest, KeysSetTheirFields)
{
    ASSERT_TRUE(LoadTrophy("    ScoreReq: 50000\n    GravityMod: abc\n    ProjSpeedMod: 0.5\n"
                           "    StyleShots: LongShot, longshot, SkillShot\n    Balls: 5\n    NumOrange: 12\n"
                           "    Lives: 2\n    ClearLevel: y\n    NoFreeballs: true\n    FreeballCovered: Y\n"
                           "    NoForceWin: n\n    NoEndOnWin: true\n    ScorePenaltyForNoOrange: -50\n"
                           "    StyleScoreReq: 100\n    UniqueStyleShotsReq: 3\n    ScoreCeil: 0\n"
                           "    Desc: \"Clear it\"\n    InGameDesc: \"Go\"\n    ThumbnailOverride: \"thumb\"\n"
                           "    BackgroundOverride: \"back\"\n    Levels: rand, Random, alpha, packed, RAND2\n"
                           "    Characters: None, rand, Brisk\n    Opponents: Wren, Tova\n"
                           "    OpponentDifficulty: -1, 2\n"))
        << host.errors.back();
    const TrophyInfo& t = *trophies.FindTrophy(7);
    EXPECT_EQ(t.mName, "One");
    EXPECT_EQ(t.mScoreReq, 50000);
    EXPECT_FALSE(t.mScoreReset) << "a score requirement above 0 clears ScoreReset";
    EXPECT_EQ(t.mGravityMod, 1.0f) << "no number: the factor stays";
    EXPECT_EQ(t.mProjSpeedMod, 0.5f);
    EXPECT_EQ(t.mStyleShots[0], 2);
    EXPECT_EQ(t.mStyleShots[9], 1);
    EXPECT_EQ(t.CountRequiredStyleShots(), 3);
    EXPECT_EQ(t.mBalls, 5);
    EXPECT_EQ(t.mNumOrange, 12);
    EXPECT_EQ(t.mLives, 2);
    EXPECT_TRUE(t.mClearLevel);
    EXPECT_TRUE(t.mNoFreeballs);
    EXPECT_TRUE(t.mFreeballCovered);
    EXPECT_FALSE(t.mNoForceWin);
    EXPECT_TRUE(t.mNoEndOnWin);
    EXPECT_EQ(t.mScorePenaltyForNoOrange, -50);
    EXPECT_EQ(t.mStyleScoreReq, 100);
    EXPECT_EQ(t.mUniqueStyleShotsReq, 3);
    EXPECT_EQ(t.mDesc, "Clear it");
    EXPECT_EQ(t.mInGameDesc, "Go");
    EXPECT_EQ(t.mThumbnailOverride, "thumb");
    EXPECT_EQ(t.mBackgroundOverride, "back");
    EXPECT_EQ(t.mLevels, (std::vector<std::string>{"rand", "Random", "alpha", "packed", "RAND2"}));
    EXPECT_EQ(t.mCharacters,
              (std::vector<int>{TrophyCharacterNone, TrophyCharacterRandom, GetCharacterSlot(1)}));
    ASSERT_EQ(t.mOpponents.size(), 2u);
    EXPECT_EQ(t.mOpponents[0].mCharacter, GetCharacterSlot(2));
    EXPECT_EQ(t.mOpponents[0].mDifficulty, -1);
    EXPECT_EQ(t.mOpponents[1].mDifficulty, 2);

    // GetLevelEntry: the last entry past the end, none before the start.
    EXPECT_EQ(t.GetLevelEntry(0), &t.mOpponents[0]);
    EXPECT_EQ(t.GetLevelEntry(5), &t.mOpponents[1]);
    EXPECT_EQ(t.GetLevelEntry(-1), nullptr);
}

TEST_F(TrophyMgrTest, ScoreResetAndDefaults)
{
    ASSERT_TRUE(LoadTrophy("    ScoreReq: 0\n"));
    EXPECT_TRUE(trophies.FindTrophy(7)->mScoreReset) << "0 leaves it";
    ASSERT_TRUE(LoadTrophy("    ScoreReq: 10\n    ScoreReset: true\n"));
    EXPECT_TRUE(trophies.FindTrophy(7)->mScoreReset) << "a later ScoreReset sets it again";
    ASSERT_TRUE(LoadTrophy("    ScoreCeil: 10\n"));
    EXPECT_FALSE(trophies.FindTrophy(7)->mScoreReset);
    ASSERT_TRUE(LoadTrophy(""));
    const TrophyInfo& t = *trophies.FindTrophy(7);
    EXPECT_EQ(t.GetLevelEntry(0), nullptr) << "no opponents";
    EXPECT_EQ(t.mGravityMod, 1.0f);
    EXPECT_EQ(t.CountRequiredStyleShots(), 0);
}

TEST_F(TrophyMgrTest, PagesKeepTheirTextsAndGiveTheirShortDescription)
{
    folder.Write("levels/trophy.cfg", "// two pages\n"
                                      "Page \"First Page\" {\n  Desc: \"The first\"\n  SmallDesc: \"short\"\n"
                                      "  Trophy A {\n    Id: 1\n  }\n"
                                      "  Trophy B {\n    Id: 2\n    SmallDesc: \"own\"\n  }\n}\n"
                                      "PAGE Second {\n  Trophy C {\n    Id: 3\n  }\n  SmallDesc: \"late\"\n}\n");
    ASSERT_TRUE(trophies.LoadFile("levels/trophy.cfg")) << host.errors.back();
    ASSERT_EQ(trophies.GetPageCount(), 2);
    const TrophyPage& first = *trophies.GetPage(0);
    EXPECT_EQ(first.mName, "First Page");
    EXPECT_EQ(first.mDesc, "The first");
    ASSERT_EQ(first.mTrophies.size(), 2u);
    EXPECT_EQ(first.mTrophies[0]->mSmallDesc, "short");
    EXPECT_EQ(first.mTrophies[1]->mSmallDesc, "own");
    EXPECT_EQ(trophies.GetPage(1)->mSmallDesc, "late");
    EXPECT_EQ(trophies.FindTrophy(3)->mSmallDesc, "") << "a page SmallDesc after its trophies is not copied";
    EXPECT_EQ(trophies.GetPage(2), nullptr);
    EXPECT_EQ(trophies.GetPage(-1), nullptr);
    EXPECT_EQ(trophies.FindTrophy(2), first.mTrophies[1].Get());
    EXPECT_EQ(trophies.FindTrophy(4), nullptr);
}

TEST_F(TrophyMgrTest, APackPageAddsChallengesThatCountingCanLeaveOut)
{
    ASSERT_TRUE(LoadTrophy(""));
    folder.Write("pack.cfg", "Page Pack {\n  Trophy P {\n    Id: 40\n    Levels: packed\n  }\n}\n");
    ConfigParser parser(true);
    ASSERT_TRUE(parser.OpenFile("pack.cfg", true));
    ASSERT_TRUE(parser.Next());
    ASSERT_TRUE(parser.IsGroup("Page", 1));
    trophies.ReadPage(parser, true);
    EXPECT_EQ(trophies.GetPageCount(), 2);
    EXPECT_TRUE(trophies.FindTrophy(40)->mFromLevelPack);
    EXPECT_FALSE(trophies.FindTrophy(7)->mFromLevelPack);
    EXPECT_EQ(trophies.CountTrophies(false), 2);
    EXPECT_EQ(trophies.CountTrophies(true), 1);
}

TEST(TrophyKeywordsTest, KeywordsMatchInAnyCase)
{
    EXPECT_EQ(FindStyleShotKeyword("longshot"), 0);
    EXPECT_EQ(FindStyleShotKeyword("ShockItToMe"), 23);
    EXPECT_EQ(FindStyleShotKeyword("LongShot "), StyleShotCount);
    EXPECT_EQ(FindPowerKeyword("none"), PowerNone);
    EXPECT_EQ(FindPowerKeyword("CHAINLIGHTNING"), PowerChainLightning);
    EXPECT_EQ(FindPowerKeyword("MagicHat"), PowerTypeCount);
}

} // namespace
} // namespace Kova
