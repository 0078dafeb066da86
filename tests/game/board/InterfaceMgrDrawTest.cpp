// The in-game interface's panels and drawing: the skin and its fade, the composed panels, the top score, and the
// frame's blits and texts against stored logs (KOVA_UPDATE_GOLDENS=1 rewrites them).

#include "game/board/InterfaceMgr.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/ButtonWidget.h"
#include "game/board/Board.h"
#include "game/rules/CharacterMgr.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/DrawHelpers.h"
#include "game/rules/BoardRules.h"
#include "game/rules/CharacterMgr.h"
#include "tests/framework/graphics/TestFont.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/support/CatalogueFakes.h"
#include "tests/support/Goldens.h"
#include "tests/support/PictureGolden.h"
#include "tests/support/RecordingScreen.h"
#include "tests/support/RulesTestSeam.h"
#include "tests/support/BoardTestSeam.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Kova {
namespace {

using Kova::Test::BoardFixture;

std::string GoldenPath(const std::string& name)
{
    return std::string(KOVA_TEST_SOURCE_DIR) + "/game/board/golden/" + name;
}

// A stand-in for one of the interface's images: its size and cels, each cel one colour (its index).
struct FakeImage {
    Image** reference;
    const char* name;
    int width;
    int height;
    int columns = 1;
    int rows = 1;
};

const FakeImage InterfaceImages[] = {
    {&Res::IMAGE_INT_BALL, "ball", 20, 20},
    {&Res::IMAGE_INT_BALLBACK, "ballback", 40, 330},
    {&Res::IMAGE_INT_PLUNGER, "plunger", 30, 60},
    {&Res::IMAGE_INT_BALLGLASS, "ballglass", 40, 330},
    {&Res::IMAGE_INT_BUTTONCOVER, "cover", 60, 40},
    {&Res::IMAGE_INT_FEVERMETER, "fevermeter", 30, 14},
    {&Res::IMAGE_INT_FEVERMETERTOP, "fevertop", 30, 14},
    {&Res::IMAGE_INT_FEVERMETERBOTTOM, "feverbottom", 30, 14},
    {&Res::IMAGE_INT_FEVERBARS, "feverbars", 176, 24, 4, 1},
    {&Res::IMAGE_INT_FEVERBARLITES, "feverlites", 60, 100, 2, 5},
    {&Res::IMAGE_INT_FREEBALLMETER, "meter", 90, 200, 3, 1},
    {&Res::IMAGE_INT_FREEBALLMETERTOP, "metertop", 90, 10, 3, 1},
    {&Res::IMAGE_INT_FEVERGLOW, "feverglow", 60, 60},
    {&Res::IMAGE_INT_FEVERGLOW1, "feverglow1", 60, 60},
    {&Res::IMAGE_INT_FEVERGLOW2, "feverglow2", 60, 60},
    {&Res::IMAGE_INT_FEVERGLOW3, "feverglow3", 60, 60},
    {&Res::IMAGE_INT_SCOREHILIGHT, "highlight", 200, 40},
    {&Res::IMAGE_INT_BALLOMASKBL, "maskbl", 40, 40},
    {&Res::IMAGE_INT_BALLOMASKBR, "maskbr", 40, 40},
    {&Res::IMAGE_INT_BALLOMASKTL, "masktl", 40, 40},
    {&Res::IMAGE_INT_BALLOMASKTR, "masktr", 40, 40},
    {&Res::IMAGE_INT_FBGLOW, "fbglow", 90, 90},
    {&Res::IMAGE_INT_FBFREEBALL, "fbfreeball", 140, 120, 2, 4},
    {&Res::IMAGE_INT_FBLIGHTUP, "fblightup", 70, 120, 1, 4},
    {&Res::IMAGE_INT_FBPOINTS, "fbpoints", 140, 120, 2, 4},
    {&Res::IMAGE_IP_TLC, "ip_tlc", 80, 880, 1, 11},
    {&Res::IMAGE_IP_B, "ip_b", 800, 440, 1, 11},
    {&Res::IMAGE_IP_BALLOTRON, "ip_ballotron", 60, 330},
};

std::vector<std::uint32_t> Pixels(MemoryImage& image)
{
    const std::uint32_t* bits = image.GetBits();
    return {bits, bits + image.GetPixelCount()};
}

std::uint32_t CelColour(int cel)
{
    return 0xFF000000u | static_cast<std::uint32_t>(cel * 20 + 10) << 16 | 0x4080u;
}

// A character's pictures and lines, enough for the catalogue to read it.
void AddCharacterPictures(Kova::Test::FakeCatalogueHost& catalogue)
{
    catalogue.pictures["characters/strip"] = Kova::Test::DrawPicture(40, 30, [](int, int) { return 0xFF808080u; });
    catalogue.pictures["characters/stripmask"] = Kova::Test::DrawPicture(40, 30, [](int, int) { return 0xFFFFFFFFu; });
    catalogue.pictures["characters/pupil"] = Kova::Test::DrawPicture(4, 4, [](int, int) { return 0xFF000000u; });
}

constexpr const char* CharacterBody = "  image: strip, 1\n  eyes: 15, 15, 25, 15\n  eyeimage: pupil\n";

// The red channel names the cel a panel pixel came from.
int CelOf(std::uint32_t pixel)
{
    return static_cast<int>(pixel >> 16 & 0xFF) / 20;
}

class InterfaceDrawTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        for (const FakeImage& fake : InterfaceImages) {
            auto image = std::make_unique<MemoryImage>();
            image->CreateBlank(fake.width, fake.height);
            image->celColumns = fake.columns;
            image->celRows = fake.rows;
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(fake.width * fake.height));
            const int celW = fake.width / fake.columns;
            const int celH = fake.height / fake.rows;
            for (int y = 0; y < fake.height; ++y)
                for (int x = 0; x < fake.width; ++x)
                    pixels[static_cast<std::size_t>(y * fake.width + x)] =
                        CelColour(y / celH * fake.columns + x / celW);
            image->CopyBitsFrom(pixels.data(), fake.width, fake.height, true);
            saved.emplace_back(fake.reference, *fake.reference);
            names[image.get()] = fake.name;
            *fake.reference = image.get();
            images.push_back(std::move(image));
        }
        for (auto& [reference, font] : {std::pair{&Res::FONT_SCORE_DISP, &scoreFont},
                                        std::pair{&Res::FONT_SMALL_DISP, &smallFont},
                                        std::pair{&Res::FONT_BALLSLEFT, &ballsFont}}) {
            savedFonts.emplace_back(reference, *reference);
            *reference = font;
        }
    }

    void TearDown() override
    {
        for (auto& [reference, image] : saved)
            *reference = image;
        for (auto& [reference, font] : savedFonts)
            *reference = font;
        BoardFixture::TearDown();
    }

    InterfaceMgr& ui() const { return *board->mInterfaceMgr; }
    MatchInterface& state() const { return board->mMatch.GetInterface(); }
    // One sub-step of the interface: its state, then the board's part.
    void Step() const
    {
        state().Update();
        ui().Update();
    }

    std::string NameOf(const Image* image) const
    {
        const auto found = names.find(image);
        if (found != names.end())
            return found->second;
        for (int panel = 0; panel < InterfaceMgr::PanelCount; ++panel)
            if (image == ui().GetPanelImage(static_cast<InterfaceMgr::PanelId>(panel)))
                return "panel" + std::to_string(panel);
        for (int corner = 0; corner < 4; ++corner)
            if (image == ui().GetCornerMask(corner))
                return "corner" + std::to_string(corner);
        return "other";
    }

    // Every blit and text of one frame of the interface, one line each.
    std::string DrawLog(bool in3D)
    {
        for (Kova::Test::TestFont* font : {&scoreFont, &smallFont, &ballsFont})
            font->draws.clear();
        Kova::Test::RecordingScreen screen(in3D);
        ui().Draw(screen.g);
        ui().DrawShotMeter(screen.g);
        std::ostringstream log;
        for (const Kova::Test::DrawCall& call : screen.image.calls) {
            if (!call.IsBlit())
                continue;
            log << NameOf(call.source) << " " << static_cast<int>(call.kind) << " @" << call.x << "," << call.y
                << " src " << call.sourceRect.x << "," << call.sourceRect.y << "," << call.sourceRect.width << ","
                << call.sourceRect.height << " rgba " << call.color.red << "," << call.color.green << ","
                << call.color.blue << "," << call.color.alpha << " mode " << static_cast<int>(call.drawMode) << "\n";
        }
        for (const auto& [label, font] : {std::pair{"score", &scoreFont}, std::pair{"small", &smallFont},
                                          std::pair{"balls", &ballsFont}})
            for (const Kova::Test::TestFont::DrawCall& draw : font->draws)
                log << label << " \"" << draw.text << "\" @" << draw.x << "," << draw.y << "\n";
        return log.str();
    }

    // One frame of the interface in software over black, as an opaque picture.
    MemoryImage DrawPicture()
    {
        const ScopedDrawing3D software(false);
        MemoryImage frame;
        frame.CreateBlank(800, 600);
        Graphics g(&frame);
        g.SetColor({0, 0, 0, 255});
        g.FillRect(0, 0, 800, 600);
        ui().Draw(g);
        ui().DrawShotMeter(g);
        for (int i = 0; i < frame.width * frame.height; ++i)
            frame.bits[static_cast<std::size_t>(i)] |= 0xFF000000u;
        return frame;
    }

    std::vector<const Kova::Test::DrawCall*> BlitsOf(const Kova::Test::RecordingImage& image, const std::string& name) const
    {
        std::vector<const Kova::Test::DrawCall*> found;
        for (const Kova::Test::DrawCall& call : image.calls)
            if (call.IsBlit() && NameOf(call.source) == name)
                found.push_back(&call);
        return found;
    }

    Kova::Test::TestFont scoreFont;
    Kova::Test::TestFont smallFont;
    Kova::Test::TestFont ballsFont;
    std::vector<std::unique_ptr<MemoryImage>> images;
    std::map<const Image*, std::string> names;
    std::vector<std::pair<Image**, Image*>> saved;
    std::vector<std::pair<Font**, Font*>> savedFonts;
};

// ---- Skin
// --------------------------------------------------------------------------------

TEST(InterfacePanelSkin, ALevelEntryIsKeptInTheElevenSkins)
{
    const std::pair<int, int> cases[] = {{11, 0}, {12, 10}, {-3, 0}, {0, 0}, {5, 5}, {10, 10}};
    for (const auto& [entry, skin] : cases)
        EXPECT_EQ(InterfaceMgr::PanelSkinOfLevelEntry(entry), skin) << entry;
}

TEST_F(InterfaceDrawTest, PanelsAreComposedFromThePiecesInTheSkinsCel)
{
    ScopedDrawing3D software(false);
    ui().UpdatePanelSkin();
    EXPECT_EQ(ui().GetPanelSkin(), 0) << "no character and no catalogue level";
    const std::vector<std::uint32_t> left = Pixels(*ui().GetPanelImage(InterfaceMgr::PanelLeft));
    EXPECT_EQ(left[0] >> 24, 255u) << "the corner piece at (0, 0)";
    EXPECT_EQ(CelOf(left[0]), 0);
    EXPECT_EQ(left[static_cast<std::size_t>(100 * 88 + 10)] >> 24, 255u) << "the ball tube at (0, 62)";
    // The bottom piece at (99, 591) falls into the bottom panel's window at (88, 586).
    const std::vector<std::uint32_t> bottom = Pixels(*ui().GetPanelImage(InterfaceMgr::PanelBottom));
    EXPECT_EQ(bottom[static_cast<std::size_t>(5 * 624 + 11)] >> 24, 255u);
    EXPECT_EQ(bottom[static_cast<std::size_t>(5 * 624 + 10)] >> 24, 0u) << "left of the piece stays clear";
    EXPECT_EQ(ui().GetCornerMask(0)->GetWidth(), 40) << "the corner masks take their mask's size";
    EXPECT_TRUE(ui().GetFadingPanels().empty()) << "software replaces the panels at once";
}

TEST_F(InterfaceDrawTest, ACharactersSkinComesThroughTheSlotTable)
{
    Kova::Test::CatalogueFolder folder;
    Kova::Test::FakeCatalogueHost catalogue;
    AddCharacterPictures(catalogue);
    std::string file;
    for (int i = 0; i < 6; ++i)
        file += "Character \"C" + std::to_string(i) + "\" {\n" + CharacterBody + "}\n";
    folder.Write("characters/characters.cfg", file);
    CharacterMgr characters{&catalogue};
    ASSERT_TRUE(characters.ReadFile("characters/characters.cfg"));
    board->mMatch.SetCharacters(&characters);

    ScopedDrawing3D software(false);
    // Character 5 sits in slot 2, character 2 in slot 3.
    for (const auto& [character, skin] : {std::pair{5, 2}, std::pair{2, 3}, std::pair{0, 0}}) {
        characters.SelectCharacter(character, 0);
        ui().UpdatePanelSkin();
        EXPECT_EQ(ui().GetPanelSkin(), skin) << character;
        EXPECT_EQ(board->mMatch.GetCharacterScene().panelSkin, skin) << "the character's scene reads the interface's skin";
        EXPECT_EQ(CelOf(Pixels(*ui().GetPanelImage(InterfaceMgr::PanelLeft))[0]), skin);
    }
    EXPECT_NE(characters.GetPanelImage(), nullptr) << "the character's panel is rendered in the skin";
    board->mMatch.SetCharacters(nullptr);
}

TEST_F(InterfaceDrawTest, In3DTheOldPanelsFadeOutAndAreFreedOnReadingASavedGame)
{
    ScopedDrawing3D accelerated(true);
    ui().UpdatePanelSkin();
    ASSERT_EQ(ui().GetFadingPanels().size(), 1u);
    EXPECT_FLOAT_EQ(ui().GetFadingPanels()[0].alpha, 1.0f);
    ui().UpdatePanelSkin();
    EXPECT_EQ(ui().GetFadingPanels().size(), 1u) << "an unchanged skin does nothing";
    ui().Update();
    EXPECT_FLOAT_EQ(ui().GetFadingPanels()[0].alpha, 0.96f);
    const std::string log = DrawLog(true);
    EXPECT_NE(log.find("rgba 255,255,255,244"), std::string::npos) << "the fading copy in white with its alpha";
    for (int i = 0; i < 24; ++i)
        ui().Update();
    EXPECT_TRUE(ui().GetFadingPanels().empty()) << "freed at 0";

    // A read game starts with no panels of the game before fading.
    Kova::Test::FakeBoardHost otherHost;
    Board other(otherHost, Kova::Test::MakeScriptedRules(nullptr));
    other.mInterfaceMgr->UpdatePanelSkin();
    ASSERT_FALSE(other.mInterfaceMgr->GetFadingPanels().empty());
    ASSERT_TRUE(other.mMatch.RestoreSnapshot(*board->mMatch.CaptureSnapshot(), false));
    EXPECT_TRUE(other.mInterfaceMgr->GetFadingPanels().empty());
}

// ---- Top score
// ---------------------------------------------------------------------------

TEST_F(InterfaceDrawTest, TheTopScoreComesFromTheLevelsHighScoreTable)
{
    board->mMatch.level.mLevelPath = "levels/meadow.dat";
    host.topScores["meadow"] = {123456, "Ada"};
    state().RefreshLevelInfo();
    EXPECT_EQ(state().GetTopScore(), 123456);
    EXPECT_EQ(state().GetTopScoreName(), "Ada");
    board->mMatch.level.mLevelPath = "levels/other.dat";
    state().UpdateTopScore();
    EXPECT_EQ(state().GetTopScore(), 0) << "a level without a table has none";
    EXPECT_EQ(state().GetTopScoreName(), "");
}

// ---- Drawing
// -----------------------------------------------------------------------------

TEST_F(InterfaceDrawTest, AStagePanelWithBallsMidDropAChaseAndAMeterAt80000MatchesItsLog)
{
    board->mMatch.level.mGameMode = GameModeAdventure;
    host.profile = true;
    host.adventureScore = 2500000;
    ui().UpdatePanelSkin(true);
    state().RefreshLevelInfo();
    state().SetBallCount(12);
    rules->orangePegsLeft = 25;
    RulesTestSeam::FlowOf(*rules).mState = RulesBallInPlay;
    state().ResetFeverMeter();
    rules->orangePegsLeft = 10;
    rules->shotScore = 80000;
    rules->mPlayers.mScores[0] = 81230;
    rules->mPlayers.mBallsLeft[0] = 12;
    state().StartShotMeter(80000);
    for (int i = 0; i < 30; ++i)
        Step();
    state().DropNextBall();
    for (int i = 0; i < 12; ++i)
        Step();
    ASSERT_TRUE(state().IsBallDropping());
    ASSERT_EQ(state().GetShownShotScore(), 80000);
    ASSERT_GE(state().GetChaseRow(), 0);
    Kova::Test::CheckTextGolden(GoldenPath("interface_stage.txt"), DrawLog(false));
    Kova::Test::CheckTextGolden(GoldenPath("interface_stage_3d.txt"), DrawLog(true));
    Kova::Test::CheckPictureGolden(GoldenPath("interface_stage.png"), DrawPicture());
}

TEST_F(InterfaceDrawTest, ADuelPanelNamesTheOpponentsCharacterUntilItHasShot)
{
    Kova::Test::CatalogueFolder folder;
    Kova::Test::FakeCatalogueHost catalogue;
    AddCharacterPictures(catalogue);
    folder.Write("characters/characters.cfg", std::string("Character \"Quill\" {\n") + CharacterBody +
                                                  "}\nCharacter \"Marrow\" {\n" + CharacterBody + "}\n");
    CharacterMgr characters{&catalogue};
    ASSERT_TRUE(characters.ReadFile("characters/characters.cfg"));
    board->mMatch.SetCharacters(&characters);

    board->mMatch.level.mGameMode = GameModeDuel;
    rules->mPlayers.mDuel = true;
    rules->mPlayers.mPlayerNames = {"Ada", "Bo"};
    rules->mPlayers.mCharacters = {0, 1};
    rules->mPlayers.mBallsLeft = {1, 10};
    RulesTestSeam::FlowOf(*rules).mState = RulesAiming;
    RulesTestSeam::FlowOf(*rules).mStateSteps = 100;
    rules->mPlayers.mScores = {1500, 98765};
    state().FinishScoreRollup();
    const std::string log = DrawLog(false);
    EXPECT_NE(log.find("small \"Last Ball\""), std::string::npos);
    EXPECT_NE(log.find("small \"Marrow\""), std::string::npos);
    Kova::Test::CheckTextGolden(GoldenPath("interface_duel.txt"), log);
    Kova::Test::CheckPictureGolden(GoldenPath("interface_duel.png"), DrawPicture());

    rules->levelStats[1].mShots = 1;
    EXPECT_NE(DrawLog(false).find("small \"Balls 10\""), std::string::npos) << "once the opponent has shot";
    board->mMatch.SetCharacters(nullptr);
}

TEST_F(InterfaceDrawTest, PanelTextsFollowTheModeAndNumbersAreGroupedAndRightAligned)
{
    struct Case {
        int mode;
        const char* upperLeft;
    };
    for (const Case& c : {Case{GameModeQuickPlay, "Quick"}, Case{GameModeNone, "Dev"},
                          Case{GameModeDemonstration, "Demo"}}) {
        board->mMatch.level.mGameMode = c.mode;
        const std::string log = DrawLog(false);
        EXPECT_NE(log.find(std::string("small \"") + c.upperLeft + "\" @128,20"), std::string::npos) << log;
        EXPECT_NE(log.find("small \"Top Score\" @508,20"), std::string::npos);
    }
    rules->mPlayers.mScores[0] = 1234567;
    state().FinishScoreRollup();
    // 9 characters of 6 pixels: 54 wide, under 101, so five further left.
    EXPECT_NE(DrawLog(false).find("score \"1,234,567\" @241,28"), std::string::npos);
    scoreFont.advance = 12;
    EXPECT_NE(DrawLog(false).find("score \"1,234,567\" @192,28"), std::string::npos) << "108 wide: at the edge";
}

TEST_F(InterfaceDrawTest, ChallengeProgressTexts)
{
    board->mMatch.level.mGameMode = GameModeChallenge;
    RefPtr<TrophyInfo> challenge(new TrophyInfo);
    challenge->mLevels = {"a", "b", "c"};
    challenge->mSmallDesc = "Short";
    board->mMatch.level.mTrophy = challenge;
    board->mMatch.level.mChallengeLevel = 1;
    EXPECT_NE(DrawLog(false).find("small \"Chal. 2/3\""), std::string::npos);
    challenge->mStyleScoreReq = 25500;
    EXPECT_NE(DrawLog(false).find("small \"Chal. 0K/25K\""), std::string::npos);
    challenge->mStyleShots[3] = 2;
    rules->mSetup.mStyleShotsLeft[3] = 1;
    EXPECT_NE(DrawLog(false).find("small \"Chal. 1/2\""), std::string::npos);
    challenge->mLives = 3;
    board->mMatch.level.mLivesLeft = 1;
    EXPECT_NE(DrawLog(false).find("small \"Last Life\""), std::string::npos);
    board->mMatch.level.mLivesLeft = 2;
    EXPECT_NE(DrawLog(false).find("small \"Lives: 2\""), std::string::npos);
    challenge->mLevels = {"a"};
    challenge->mStyleShots = {};
    challenge->mStyleScoreReq = 0;
    EXPECT_NE(DrawLog(false).find("small \"Challenge\""), std::string::npos);
}

TEST_F(InterfaceDrawTest, TheShotLabelFadesAndTakesItsRowAndTintFromTheBestShot)
{
    struct Case {
        int best;
        int row;
        const char* tint;
    };
    for (const Case& c : {Case{74999, 0, "136,255,136"}, Case{75000, 1, "255,68,255"}, Case{125000, 2, "255,255,68"}}) {
        RulesTestSeam::FlowOf(*rules).mState = RulesBallInPlay;
        rules->shotScore = c.best;
        state().StartShotMeter(c.best);
        Step();
        Kova::Test::RecordingScreen screen(false);
        ui().DrawShotMeter(screen.g);
        const auto lightUps = BlitsOf(screen.image, "fblightup");
        ASSERT_EQ(lightUps.size(), 1u) << c.best;
        EXPECT_EQ(lightUps[0]->sourceRect.y, c.row * 30) << c.best;
        const auto glows = BlitsOf(screen.image, "fbglow");
        ASSERT_EQ(glows.size(), 1u);
        const Color& tint = glows[0]->color;
        EXPECT_EQ(std::to_string(tint.red) + "," + std::to_string(tint.green) + "," + std::to_string(tint.blue),
                  c.tint);
        state().Reset();
    }

    RulesTestSeam::FlowOf(*rules).mState = RulesAiming;
    state().StartShotMeter(0);
    const auto labelAlpha = [&](int t) {
        while (state().GetShotMeterTimer() < t && state().GetShotMeterTimer() != 0)
            Step();
        Kova::Test::RecordingScreen screen(false);
        ui().DrawShotMeter(screen.g);
        const auto labels = BlitsOf(screen.image, "fbfreeball");
        return labels.empty() ? -1 : labels[0]->color.alpha;
    };
    EXPECT_EQ(labelAlpha(5), 5 * 255 / 10);
    EXPECT_EQ(labelAlpha(360), 255);
    EXPECT_EQ(labelAlpha(361), 242);
    EXPECT_EQ(labelAlpha(380), 0);
    EXPECT_EQ(labelAlpha(381), -1) << "gone";
}

TEST_F(InterfaceDrawTest, FeverRowsRiseBy14AndTheLampsLightAtTheirCounts)
{
    for (const auto& [hit, lamps] : {std::pair{9, 0}, std::pair{10, 1}, std::pair{15, 2}, std::pair{19, 3},
                                     std::pair{22, 4}}) {
        rules->orangePegsLeft = 25 - hit;
        Kova::Test::RecordingScreen screen(false);
        ui().Draw(screen.g);
        EXPECT_EQ(BlitsOf(screen.image, "feverlites").size(), static_cast<std::size_t>(lamps)) << hit;
        const auto rows = BlitsOf(screen.image, "fevermeter");
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(hit - 1)) << "row 0 is the bottom piece";
        EXPECT_EQ(rows[0]->y, 509 - 14);
    }
}

TEST_F(InterfaceDrawTest, TheReplayCoverOpensFromTheMiddle)
{
    for (int i = 0; i < 10; ++i) {
        board->mReplayButton->SetDisabled(false);
        Kova::Test::RecordingScreen screen(false);
        ui().Draw(screen.g);
        const auto halves = BlitsOf(screen.image, "cover");
        const int cover = ui().GetReplayCover();
        if (cover == 10)
            ASSERT_EQ(halves.size(), 1u);
        else if (cover == 0)
            EXPECT_TRUE(halves.empty());
        else {
            ASSERT_EQ(halves.size(), 2u) << cover;
            EXPECT_EQ(halves[0]->sourceRect.width, 30 * cover / 10);
            EXPECT_EQ(halves[1]->x + halves[1]->sourceRect.width, 735 + 60) << "ends at the right edge";
        }
        ui().Update();
    }
    EXPECT_EQ(ui().GetReplayCover(), 0);
}

} // namespace
} // namespace Kova
