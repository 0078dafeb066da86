// The project's own catalogue content, loaded like the program loads it: the
// characters, the stages, the challenges and the level pack under data/,
// through the framework's application (popups and dialogs by id faked); the
// checked-in pictures, catalogue files, levels and pack, which must be what
// tools/catgen writes; and the catalogue files read back as its tables say.

#include "framework/app/KovaAppBase.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/Dialog.h"
#include "game/content/GameHelpers.h"
#include "game/content/DialogIds.h"
#include "game/controls/GlimoraDialog.h"
#include "game/physics/Hole.h"
#include "game/physics/LevelFile.h"
#include "game/physics/PegInfo.h"
#include "game/app/AppCatalogueHost.h"
#include "game/content/GameHelpers.h"
#include "game/content/PowerType.h"
#include "game/rules/CharacterMgr.h"
#include "game/catalogue/StageMgr.h"
#include "game/catalogue/TrophyMgr.h"
#include "platform/Process.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/CatalogueFakes.h"
#include "tests/support/TempFolder.h"
#include "tools/catgen/CatalogueContent.h"
#include "tools/catgen/CatalogueTables.h"
#include "tools/catgen/CatalogueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kova {
namespace {

const std::filesystem::path RepoRoot = std::filesystem::path(KOVA_TEST_SOURCE_DIR).parent_path();

// The framework's application object, not initialised (no window), with its
// popups and message dialogs recorded instead of shown.
class CatalogueApp : public KovaAppBase {
public:
    CatalogueApp()
    {
        product.productName = "CatalogueTest";
        product.registryKey = "TestMaker\\CatalogueTest";
    }

    void ShowPopup(const std::string& text) override { popups.push_back(text); }
    Dialog* ShowDialogById(int id, bool modal, const std::string& header, const std::string& lines,
                           const std::string& footer, int buttonMode) override
    {
        dialogs.push_back({id, modal ? 1 : 0, buttonMode});
        dialogTexts.push_back(header + "|" + lines + "|" + footer);
        if (!makeSkinned)
            return nullptr;
        skinned = std::make_unique<GlimoraDialog>(id, modal, header, lines, footer, buttonMode);
        skinned->Resize(100, 150, 300, 200);
        return skinned.get();
    }

    // The game's application makes its dialogs by id skinned.
    bool makeSkinned = false;
    std::unique_ptr<GlimoraDialog> skinned;

    std::vector<std::string> popups;
    std::vector<std::array<int, 3>> dialogs;
    std::vector<std::string> dialogTexts;
};

class CatalogueContentTest : public ::testing::Test {
protected:
    CatalogueContentTest()
    {
        Platform::SetCommandLineForTesting(&mCommandLine);
        mOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(RepoRoot / "data");
        host.SetManagers(&characters, &trophies);
    }
    ~CatalogueContentTest() override
    {
        std::filesystem::current_path(mOldFolder);
        Platform::SetCommandLineForTesting(nullptr);
    }

    // The program's order: characters, stages, (statistics,) challenges, level packs.
    void LoadLikeTheProgram()
    {
        characters.Load();
        ASSERT_TRUE(stages.Load());
        ASSERT_TRUE(trophies.LoadFile(TrophyMgr::DefaultFile));
        stages.LoadLevelPacks();
        ASSERT_TRUE(app.popups.empty()) << app.popups.front();
    }

    Kova::Test::TempFolder home{"kova-catalogue-home"};
    Kova::Test::ScopedEnv config{"XDG_CONFIG_HOME", home.Folder("config")};
    Kova::Test::ScopedEnv share{"XDG_DATA_HOME", home.Folder("share")};
    const std::string mCommandLine = "catalogue-test";
    std::filesystem::path mOldFolder;
    CatalogueApp app;
    AppCatalogueHost host{app};
    CharacterMgr characters{&host};
    StageMgr stages{&host};
    TrophyMgr trophies{&host};
};

std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST_F(CatalogueContentTest, TheProjectsContentLoadsWhole)
{
    LoadLikeTheProgram();

    ASSERT_EQ(characters.GetCharacterCount(), 11);
    std::set<int> powers;
    for (int i = 0; i < 11; ++i) {
        const CharacterInfo& info = *characters.GetCharacter(i);
        SCOPED_TRACE(info.mName);
        EXPECT_TRUE(powers.insert(info.mPowerType).second) << "each power once";
        EXPECT_GE(info.mPowerType, 1);
        EXPECT_LE(info.mPowerType, 14);
        EXPECT_FALSE(info.mDesc.empty());
        EXPECT_FALSE(info.mTips.empty());
        EXPECT_EQ(info.mTweenSpeed, 5) << "from the keys before the first character";
        EXPECT_EQ(info.mPosX, 400.0f);
        ASSERT_FALSE(info.mFrames.empty());
        EXPECT_EQ(info.mFrames[0].mImage, characters.FindImage("prog_char_" + info.mName));
        EXPECT_NE(info.mPupilImage1, characters.GetBlankImage());
        for (const CharacterFrame& frame : info.mFrames) {
            EXPECT_EQ(frame.mSourceRect.width, 91);
            EXPECT_EQ(frame.mSourceRect.height, 88);
            // The pupils move in the eye's open part: alpha 99 or less at its centre.
            const int x = frame.mEye1.x - frame.mMaskBox.x + frame.mRect.x;
            const int y = frame.mEye1.y - frame.mMaskBox.y + frame.mRect.y;
            auto* packed = static_cast<MemoryImage*>(frame.mImage);
            EXPECT_LE(packed->GetBits()[static_cast<std::size_t>(y * packed->GetWidth() + x)] >> 24, 99u);
        }
    }
    EXPECT_EQ(powers.count(PowerLuckySpin), 1u);
    const CharacterInfo& turner = *characters.GetCharacter(characters.FindCharacter("Brom"));
    ASSERT_EQ(turner.mFrames.size(), 3u);
    for (const CharacterFrame& frame : turner.mFrames)
        EXPECT_EQ(frame.mEye1.y, 44) << "eye lines written against the strip";

    // The whole adventure: twelve stages of five levels, then the pack's stage.
    EXPECT_EQ(stages.CountStages(false), 13);
    EXPECT_EQ(stages.CountStages(true), 12);
    EXPECT_EQ(stages.CountLevels(true), 60);
    EXPECT_EQ(stages.GetLoadedPacks().size(), 1u);
    const StageInfo& bonus = *stages.GetStage(12);
    EXPECT_TRUE(bonus.mFromPack);
    ASSERT_EQ(bonus.GetLevelCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bonus.GetLevel(i)->mPackValue, i + 1);
    // Each stage before the master stage brings the character the profile gets on reaching it:
    // its second story part is spoken by that stage's slot, and that character says its name.
    for (int s = 0; s < 11; ++s) {
        const StageInfo& stage = *stages.GetStage(s);
        SCOPED_TRACE(stage.mName);
        ASSERT_EQ(stage.mStageTexts[1].size(), 1u);
        EXPECT_EQ(stage.mStageTexts[1][0].mValue, s);
        const std::string& name = characters.GetCharacter(GetCharacterOrder(s))->mName;
        ASSERT_EQ(stage.mStageTexts[2].size(), 1u);
        EXPECT_NE(stage.mStageTexts[2][0].mText.find(name), std::string::npos) << name;
    }
    EXPECT_TRUE(stages.GetFailedPacks().empty());
    EXPECT_FALSE(stages.GetTip(0).empty());
    EXPECT_FALSE(stages.GetCreditPages().empty());
    EXPECT_EQ(trophies.GetPageCount(), 3) << "both pages plus the pack's";
    EXPECT_EQ(trophies.CountTrophies(false), 7);
    EXPECT_EQ(trophies.CountTrophies(true), 6) << "the pack's challenge left out";
    EXPECT_EQ(trophies.FindTrophy(102)->mPowerups[PowerGuide], 11) << "Guide=a";

    // Every level named anywhere resolves, and holds at least 25 pegs the game deals, some above y 350.
    std::set<std::string> names;
    for (int s = 0; s < stages.CountStages(false); ++s)
        for (const RefPtr<LevelInfo>& level : stages.GetStage(s)->mLevels)
            names.insert(level->mFile);
    for (int p = 0; p < trophies.GetPageCount(); ++p)
        for (const RefPtr<TrophyInfo>& trophy : trophies.GetPage(p)->mTrophies)
            for (const std::string& entry : trophy->mLevels)
                if (entry.rfind("rand", 0) != 0 && entry.rfind("Rand", 0) != 0 && entry != "pick")
                    names.insert(entry);
    EXPECT_EQ(names.size(), 64u) << "the adventure's, the pack's and the lucky spin's own";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(host.FileExists("levels/" + name + ".dat"));
        Buffer bytes;
        ASSERT_TRUE(app.ReadBufferFromFile("levels/" + name + ".dat", bytes));
        const PhysObjList objects = ReadLevelBytes(bytes.GetData(), bytes.GetDataLength());
        int pegs = 0;
        int high = 0;
        for (const RefPtr<PhysObj>& object : objects) {
            if (object->mPegInfo && object->mPegInfo->mVariable) {
                ++pegs;
                high += object->GetCenterY() < 350 ? 1 : 0;
            }
        }
        EXPECT_GE(pegs, 25);
        EXPECT_GT(high, 0);
        EXPECT_LT(high, pegs);
    }
}

// The lucky spin's wheel is a shot away: its challenge plays its own level with the LuckySpin character, and
// green pegs of the level's author stand in a row just under the launcher with nothing above them.
TEST_F(CatalogueContentTest, TheLuckyDrawChallengePlaysItsLevelWithTheLuckySpinCharacter)
{
    LoadLikeTheProgram();
    const TrophyInfo* lucky = trophies.FindTrophy(104);
    ASSERT_NE(lucky, nullptr);
    ASSERT_EQ(lucky->mLevels, std::vector<std::string>{"lucky_draw"});
    ASSERT_EQ(lucky->mCharacters.size(), 1u);
    EXPECT_EQ(lucky->GetLevelEntry(0), nullptr) << "played alone: the character is the challenge's";
    const CharacterInfo* character = characters.GetCharacter(GetCharacterOrder(lucky->mCharacters[0]));
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->mPowerType, PowerLuckySpin);

    const std::vector<std::uint8_t> bytes = ReadFile("levels/lucky_draw.dat");
    int greensUnderLauncher = 0;
    for (const RefPtr<PhysObj>& object : ReadLevelBytes(bytes.data(), bytes.size())) {
        if (!object->mPegInfo)
            continue;
        const float x = object->GetCenterX();
        const float y = object->GetCenterY();
        if (object->mPegInfo->mPegType == PegTypeGreen && !object->mPegInfo->mVariable && std::fabs(x - 325) <= 60 &&
            y < 200)
            ++greensUnderLauncher;
        else
            EXPECT_GE(y, 200) << "nothing else between the launcher and its greens";
    }
    EXPECT_EQ(greensUnderLauncher, 3);
}

TEST_F(CatalogueContentTest, TheBaseLevelHoldsTheObjectsTheRulesName)
{
    const std::vector<std::uint8_t> bytes = ReadFile("levels/_base.dat");
    const PhysObjList objects = ReadLevelBytes(bytes.data(), bytes.size());
    std::multiset<std::string> ids;
    for (const RefPtr<PhysObj>& object : objects)
        ids.insert(object->mId);
    for (const char* id : {"freeball", "freeballcover", "bumperhole", "flipper", "fever"})
        EXPECT_GE(ids.count(id), 1u) << id;
    EXPECT_EQ(ids.count("fever"), 5u);
    for (const RefPtr<PhysObj>& object : objects) {
        if (object->mId == "freeball") {
            EXPECT_EQ(object->mShapeKind, ShapeKindHole);
        }
    }
}

TEST_F(CatalogueContentTest, TheCheckedInContentIsWhatTheGeneratorMakes)
{
    for (const std::string& line : CatGen::CheckCatalogueContent((RepoRoot / "data").string()))
        ADD_FAILURE() << line << " (run the catalogue_content target after changing the generator)";

    // The catalogue files are among what is compared.
    std::set<std::string> paths;
    for (const auto& [path, bytes] : CatGen::BuildCatalogueFiles())
        paths.insert(path);
    for (const char* path : {"characters/characters.cfg", "levels/stages.cfg", "levels/trophy.cfg",
                             "levelpacks/harvest.pak"})
        EXPECT_EQ(paths.count(path), 1u) << path;
}

TEST(CatalogueContentCheck, NamesEveryFileThatDiffersFromTheGenerator)
{
    Kova::Test::TempFolder data{"kova-catalogue-data"};
    const std::string folder = data.Path().string();
    std::string error;
    ASSERT_TRUE(CatGen::WriteCatalogueContent(folder, error)) << error;
    EXPECT_TRUE(CatGen::CheckCatalogueContent(folder).empty());

    // A hand edit of a catalogue file, one removed, a picture redrawn.
    std::ofstream(data.File("levels/stages.cfg"), std::ios::app) << "Tip: \"added by hand\"\n";
    std::filesystem::remove(data.File("characters/characters.cfg"));
    std::filesystem::copy_file(data.File("characters/brom.png"), data.File("characters/tavi.png"),
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(CatGen::CheckCatalogueContent(folder),
              (std::vector<std::string>{"characters/tavi.png: differs", "characters/characters.cfg: missing",
                                        "levels/stages.cfg: differs"}));
}

// The loaded catalogue holds what the generator's tables say, so the files
// are written in a form the readers take as meant.
TEST_F(CatalogueContentTest, TheLoadedCatalogueIsWhatTheTablesSay)
{
    LoadLikeTheProgram();

    const CatGen::CharacterFile& characterFile = CatGen::CharacterCatalogue();
    ASSERT_EQ(characters.GetCharacterCount(), static_cast<int>(characterFile.characters.size()));
    for (std::size_t i = 0; i < characterFile.characters.size(); ++i) {
        const CatGen::CharacterEntry& entry = characterFile.characters[i];
        SCOPED_TRACE(entry.name);
        const CharacterInfo& info = *characters.GetCharacter(static_cast<int>(i));
        EXPECT_EQ(info.mName, entry.name);
        EXPECT_EQ(info.mPowerType, entry.power);
        EXPECT_EQ(info.mDesc, entry.desc);
        EXPECT_EQ(info.mTips, entry.tips);
        EXPECT_EQ(info.mPosX, 400.0f + static_cast<float>(entry.posX));
        EXPECT_EQ(info.mPosY, 70.0f + static_cast<float>(entry.posY));
        EXPECT_EQ(info.mTweenSpeed, characterFile.tweenSpeed);
        EXPECT_EQ(info.mTurnLine, characterFile.turnLine);
        // The shared idle lines come first, then the character's own.
        std::vector<std::string> idle = characterFile.trophyIdle;
        idle.insert(idle.end(), entry.trophy.idle.begin(), entry.trophy.idle.end());
        EXPECT_EQ(info.mTrophyIdle, idle);
        EXPECT_EQ(info.mTrophyWin, entry.trophy.win);
        EXPECT_EQ(info.mTrophyWinAdventure, entry.trophy.adventure);
        EXPECT_EQ(info.mTrophyWinAllClear, entry.trophy.allClear);
        EXPECT_EQ(info.mTrophyWinChallenge, entry.trophy.challenge);
        EXPECT_EQ(info.mTrophyWinAce, entry.trophy.ace);
        EXPECT_FALSE(entry.trophy.win.empty() || entry.trophy.idle.empty() || entry.trophy.adventure.empty() ||
                     entry.trophy.allClear.empty() || entry.trophy.challenge.empty() || entry.trophy.ace.empty())
            << "every character speaks in the trophy room";
        EXPECT_EQ(info.mPupilImage1 == info.mPupilImage2, entry.secondPupil.empty());
        ASSERT_EQ(info.mFrames.size(), static_cast<std::size_t>(entry.art.frames));
        for (int frame = 0; frame < entry.art.frames; ++frame) {
            int eyes[4];
            CatGen::EyeCentres(entry.art, frame, eyes);
            const CharacterFrame& loaded = info.mFrames[static_cast<std::size_t>(frame)];
            EXPECT_EQ(loaded.mEye1.x, eyes[0]);
            EXPECT_EQ(loaded.mEye1.y, eyes[1]);
            EXPECT_EQ(loaded.mEye2.x, eyes[2]);
            EXPECT_EQ(loaded.mEye2.y, eyes[3]);
        }
    }

    // The adventure's stages, then the pack's.
    std::vector<const CatGen::StageEntry*> tableStages;
    for (const CatGen::StageFile* file : {&CatGen::AdventureStages(), &CatGen::PackStages()})
        for (const CatGen::StageEntry& stage : file->stages)
            tableStages.push_back(&stage);
    ASSERT_EQ(stages.CountStages(false), static_cast<int>(tableStages.size()));
    for (std::size_t s = 0; s < tableStages.size(); ++s) {
        const CatGen::StageEntry& entry = *tableStages[s];
        const StageInfo& stage = *stages.GetStage(static_cast<int>(s));
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(stage.mName, entry.name);
        EXPECT_EQ(stage.mDesc, entry.desc);
        ASSERT_EQ(stage.GetLevelCount(), static_cast<int>(entry.levels.size()));
        for (std::size_t i = 0; i < entry.levels.size(); ++i) {
            const CatGen::LevelEntry& level = entry.levels[i];
            const LevelInfo& loaded = *stage.GetLevel(static_cast<int>(i));
            SCOPED_TRACE(level.file);
            EXPECT_EQ(loaded.mFile, level.file);
            EXPECT_EQ(loaded.mDisplayName, level.displayName.empty() ? level.file : level.displayName);
            EXPECT_EQ(loaded.mRefScore, level.refScore.value_or(999999));
            EXPECT_EQ(loaded.mPackValue, level.packValue.value_or(-1));
            EXPECT_EQ(loaded.mDialogText, level.dialog);
            EXPECT_EQ(loaded.mDialogText2, level.dialogTitle);
            EXPECT_EQ(loaded.mDialogIndex, level.dialogNumber - 1);
            EXPECT_EQ(loaded.mExcluded, level.excludedFromRandom);
        }
        std::array<StageText, StageInfo::TextCount> texts;
        std::array<bool, StageInfo::TextCount> given{};
        for (const CatGen::StageText& text : entry.texts) {
            const auto n = static_cast<std::size_t>(text.number - 1);
            texts[n].mText += text.text;
            given[n] = true;
            if (text.value)
                texts[n].mValue = *text.value;
        }
        for (std::size_t n = 0; n < texts.size(); ++n) {
            ASSERT_EQ(stage.mStageTexts[n].size(), given[n] ? 1u : 0u) << "text " << n + 1;
            if (given[n]) {
                EXPECT_EQ(stage.mStageTexts[n][0].mText, texts[n].mText);
                EXPECT_EQ(stage.mStageTexts[n][0].mValue, texts[n].mValue);
            }
        }
        ASSERT_EQ(stage.mDecals.size(), entry.decals.size());
        for (std::size_t d = 0; d < entry.decals.size(); ++d) {
            const CatGen::DecalEntry& decal = entry.decals[d];
            const StageDecal& loaded = stage.mDecals[d];
            const CatGen::HoverBox box = decal.hover.value_or(CatGen::HoverBox{});
            EXPECT_EQ(loaded.mImage, decal.image);
            EXPECT_EQ((std::array<int, 8>{loaded.mLayer, loaded.mX, loaded.mY, loaded.mHoverX, loaded.mHoverY,
                                          loaded.mHoverW, loaded.mHoverH, 0}),
                      (std::array<int, 8>{decal.layer, decal.x, decal.y, box.x, box.y, box.width, box.height, 0}));
            EXPECT_EQ(loaded.mEmitRateMod, decal.emitRate);
            for (std::size_t t = 0; t < loaded.mDecalTexts.size(); ++t)
                EXPECT_EQ(loaded.mDecalTexts[t], t < decal.texts.size() ? decal.texts[t] : "");
        }
    }

    // The challenges' pages, then the pack's.
    std::vector<const CatGen::TrophyPage*> tablePages;
    for (const CatGen::StageFile* file : {&CatGen::Challenges(), &CatGen::PackStages()})
        for (const CatGen::TrophyPage& page : file->pages)
            tablePages.push_back(&page);
    ASSERT_EQ(trophies.GetPageCount(), static_cast<int>(tablePages.size()));
    for (std::size_t p = 0; p < tablePages.size(); ++p) {
        const CatGen::TrophyPage& page = *tablePages[p];
        const TrophyPage& loadedPage = *trophies.GetPage(static_cast<int>(p));
        EXPECT_EQ(loadedPage.mName, page.name);
        EXPECT_EQ(loadedPage.mDesc, page.desc);
        EXPECT_EQ(loadedPage.mSmallDesc, page.smallDesc);
        ASSERT_EQ(loadedPage.mTrophies.size(), page.trophies.size());
        for (std::size_t t = 0; t < page.trophies.size(); ++t) {
            const CatGen::TrophyEntry& entry = page.trophies[t];
            const TrophyInfo& trophy = *loadedPage.mTrophies[t];
            SCOPED_TRACE(entry.name);
            EXPECT_EQ(trophy.mId, entry.id);
            EXPECT_EQ(trophy.mName, entry.name);
            EXPECT_EQ(trophy.mDesc, entry.desc);
            EXPECT_EQ(trophy.mInGameDesc, entry.inGameDesc);
            EXPECT_EQ(trophy.mSmallDesc, entry.smallDesc.empty() ? page.smallDesc : entry.smallDesc);
            EXPECT_EQ(trophy.mThumbnailOverride, entry.thumbnailOverride);
            EXPECT_EQ(trophy.mBackgroundOverride, entry.backgroundOverride);
            EXPECT_EQ(trophy.mLevels, entry.levels);
            EXPECT_EQ(trophy.mBalls, entry.balls.value_or(0));
            EXPECT_EQ(trophy.mNumOrange, entry.numOrange.value_or(0));
            EXPECT_EQ(trophy.mLives, entry.lives.value_or(0));
            EXPECT_EQ(trophy.mScoreReq, entry.scoreReq.value_or(0));
            EXPECT_EQ(trophy.mScoreCeil, entry.scoreCeil.value_or(0));
            EXPECT_EQ(trophy.mScoreReset,
                      entry.scoreReset.value_or(entry.scoreReq.value_or(0) <= 0 && entry.scoreCeil.value_or(0) <= 0));
            EXPECT_EQ(trophy.mClearLevel, entry.clearLevel.value_or(false));
            EXPECT_EQ(trophy.mNoGreens, entry.noGreens.value_or(false));
            EXPECT_EQ(trophy.mNoFreeballs, entry.noFreeballs.value_or(false));
            EXPECT_EQ(trophy.mFreeballCovered, entry.freeballCovered.value_or(false));
            EXPECT_EQ(trophy.mNoForceWin, entry.noForceWin.value_or(false));
            EXPECT_EQ(trophy.mNoEndOnWin, entry.noEndOnWin.value_or(false));
            EXPECT_EQ(trophy.mScorePenaltyForNoOrange, entry.scorePenaltyForNoOrange.value_or(0));
            EXPECT_EQ(trophy.mStyleScoreReq, entry.styleScoreReq.value_or(0));
            EXPECT_EQ(trophy.mUniqueStyleShotsReq, entry.uniqueStyleShotsReq.value_or(0));
            EXPECT_EQ(trophy.mGravityMod, entry.gravityMod.value_or(1.0f));
            EXPECT_EQ(trophy.mProjSpeedMod, entry.projSpeedMod.value_or(1.0f));
            EXPECT_EQ(trophy.mFromLevelPack, &page == &CatGen::PackStages().pages.front());

            std::array<int, StyleShotCount> styleShots{};
            for (const std::string& name : entry.styleShots)
                ++styleShots[static_cast<std::size_t>(FindStyleShotKeyword(name))];
            EXPECT_EQ(trophy.mStyleShots, styleShots);
            std::array<int, PowerTypeCount> powers{};
            int magicHat = 0;
            int tripleScore = 0;
            for (const CatGen::PowerGrant& grant : entry.powerups) {
                if (grant.name == "MagicHat")
                    magicHat = grant.count;
                else if (grant.name == "TripleScore")
                    tripleScore = grant.count;
                else
                    powers[static_cast<std::size_t>(FindPowerKeyword(grant.name))] += grant.count + 1;
            }
            EXPECT_EQ(trophy.mPowerups, powers);
            EXPECT_EQ(trophy.mMagicHat, magicHat);
            EXPECT_EQ(trophy.mTripleScore, tripleScore);
            ASSERT_EQ(trophy.mOpponents.size(), entry.opponents.size());
            for (std::size_t o = 0; o < entry.opponents.size(); ++o)
                EXPECT_EQ(trophy.mOpponents[o].mDifficulty, entry.opponents[o].difficulty);
            EXPECT_EQ(trophy.mCharacters.size(), entry.characters.size());
        }
    }
}

// Texts that need escapes come back as written; values the parser could not
// read back are refused instead of written.
TEST(CatalogueText, WritesWhatTheReadersReadBackAndRefusesTheRest)
{
    CatGen::StageFile file;
    file.stages.push_back({.name = "Back\\slash", .desc = "Two\nlines\tand a tab; // not a comment"});
    file.stages[0].levels.push_back({.file = "a_1", .packValue = 4});
    file.stages[0].texts.push_back({2, "  spaced  ", {}});
    Kova::Test::CatalogueFolder folder;
    Kova::Test::FakeCatalogueHost host;
    TrophyMgr trophies{&host};
    host.trophies = &trophies;
    StageMgr stages{&host};
    folder.Write("levels/stages.cfg", CatGen::StageFileText(file));
    ASSERT_TRUE(stages.Load()) << CatGen::StageFileText(file);
    const StageInfo& stage = *stages.GetStage(0);
    EXPECT_EQ(stage.mName, "Back\\slash");
    EXPECT_EQ(stage.mDesc, "Two\nlines\tand a tab; // not a comment");
    EXPECT_EQ(stage.mStageTexts[1].at(0).mText, "  spaced  ");
    EXPECT_EQ(stage.GetLevel(0)->mDisplayName, "a_1");
    EXPECT_EQ(stage.GetLevel(0)->mRefScore, 999999) << "the default score, written for the pack value after it";

    const auto refused = [](auto change) {
        CatGen::StageFile bad;
        bad.stages.push_back({.name = "Stage"});
        bad.stages[0].levels.push_back({.file = "level"});
        bad.pages.push_back({.name = "Page"});
        bad.pages[0].trophies.push_back({.name = "Trophy", .id = 1});
        change(bad);
        EXPECT_THROW(CatGen::StageFileText(bad), std::invalid_argument);
    };
    refused([](CatGen::StageFile& f) { f.stages[0].desc = "a \"quoted\" word"; });
    refused([](CatGen::StageFile& f) { f.stages[0].levels[0].file = "two words"; });
    refused([](CatGen::StageFile& f) { f.stages[0].levels[0].file = "a,b"; });
    refused([](CatGen::StageFile& f) { f.stages[0].levels[0].file = ""; });
    refused([](CatGen::StageFile& f) { f.stages[0].texts.push_back({6, "sixth", {}}); });
    refused([](CatGen::StageFile& f) { f.pages[0].trophies[0].id = 0; });
    refused([](CatGen::StageFile& f) { f.pages[0].trophies[0].powerups = {{"Guide", -1}}; });
    refused([](CatGen::StageFile& f) { f.pages[0].trophies[0].levels = {"first_light;"}; });
    refused([](CatGen::StageFile& f) { f.creditPages = {{"newPage"}}; });
}

TEST_F(CatalogueContentTest, TheChallengesUseEveryKey)
{
    std::ifstream file("levels/trophy.cfg");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const char* key :
         {"Levels", "StyleShots", "Powerups", "Characters", "Opponents", "OpponentDifficulty", "Id", "Balls",
          "NumOrange", "Lives", "ScoreReset", "ClearLevel", "NoGreens", "FreeballCovered", "NoFreeballs", "NoForceWin",
          "NoEndOnWin", "ScorePenaltyForNoOrange", "StyleScoreReq", "UniqueStyleShotsReq", "ScoreReq", "ScoreCeil",
          "GravityMod", "ProjSpeedMod", "ThumbnailOverride", "BackgroundOverride", "Desc", "InGameDesc", "SmallDesc"})
        EXPECT_NE(text.find(std::string("\n    ") + key + ":"), std::string::npos) << key;
}

TEST_F(CatalogueContentTest, TheApplicationHostUsesTheFrameworksServices)
{
    // The file test takes '\' and any letter case.
    EXPECT_TRUE(host.FileExists("levels\\First_Light.DAT"));
    EXPECT_TRUE(host.FileExists("Characters\\Characters.cfg"));
    EXPECT_FALSE(host.FileExists("levels\\no_such_level.dat"));

    host.ShowError("Stage error: test");
    EXPECT_EQ(app.popups, std::vector<std::string>{"Stage error: test"});
    host.ShowMessageDialog(MessageDialogId, "Error", "text", "Ok", 3);
    ASSERT_EQ(app.dialogs.size(), 1u);
    EXPECT_EQ(app.dialogs[0], (std::array<int, 3>{42, 1, 3})) << "modal, one button";
    EXPECT_EQ(app.dialogTexts[0], "Error|text|Ok");
    app.makeSkinned = true;
    host.ShowMessageDialog(MessageDialogId, "Error", "text", "Ok", 3);
    ASSERT_NE(app.skinned, nullptr);
    EXPECT_TRUE(app.skinned->mChainsShown);
    EXPECT_TRUE(app.skinned->IsSliding());
    EXPECT_EQ(app.skinned->mY, -200) << "it falls in from above";

    const std::unique_ptr<MemoryImage> image = host.LoadImage("characters/tavi");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 91);
    EXPECT_EQ(host.LoadImage("characters/nobody"), nullptr);
    EXPECT_EQ(host.GetProgramFolder(), (RepoRoot / "data").string());
}

} // namespace
} // namespace Kova
