// Characters: the file's keys and template, portrait frames cut by their masks
// and packed into one image, eye points against a strip of turn frames, the
// errors that leave one default character, selection and look-ups.

#include "game/rules/CharacterMgr.h"

#include "framework/resources/ConfigParser.h"
#include "tests/support/CatalogueFakes.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace Kova {
namespace {

using Picture = Kova::Test::FakeCatalogueHost::Picture;

// A frame picture: colour by position, eye area (alpha 90) in the middle.
Picture Portrait(int width, int height)
{
    return Kova::Test::DrawPicture(width, height, [](int x, int y) {
        const std::uint32_t alpha = (x >= 8 && x < 12) ? 90 : 255;
        return (alpha << 24) | (static_cast<std::uint32_t>(x) << 16) | (static_cast<std::uint32_t>(y) << 8) | 0x40;
    });
}

// A mask opaque inside the rectangle of each frame (given in frame coordinates).
Picture Mask(int width, int frameHeight, const std::vector<Rect>& boxes)
{
    return Kova::Test::DrawPicture(width, frameHeight * static_cast<int>(boxes.size()), [&](int x, int y) {
        const Rect& box = boxes[static_cast<std::size_t>(y / frameHeight)];
        return box.Contains(x, y % frameHeight) ? 0xFFFFFFFFu : 0x00000000u;
    });
}

class CharacterMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.pictures["characters/one"] = Portrait(20, 16);
        host.pictures["characters/onemask"] = Mask(20, 16, {Rect(5, 4, 10, 8)});
        host.pictures["characters/turn"] = Portrait(20, 48);
        host.pictures["characters/turnmask"] = Mask(20, 16, {Rect(0, 0, 6, 5), Rect(2, 2, 18, 14), Rect(3, 3, 4, 4)});
        host.pictures["characters/turnmask2"] = Mask(20, 16, {Rect(8, 2, 4, 3), Rect(0, 0, 0, 0), Rect(8, 2, 4, 3)});
        host.pictures["characters/pupil"] = Kova::Test::DrawPicture(3, 3, [](int, int) { return 0xFF000000u; });
        host.pictures["characters/pupil2"] = Kova::Test::DrawPicture(5, 5, [](int, int) { return 0xFF000000u; });
    }

    bool Read(const std::string& text)
    {
        folder.Write("characters/characters.cfg", text);
        return characters.ReadFile("characters/characters.cfg");
    }

    Kova::Test::CatalogueFolder folder;
    Kova::Test::FakeCatalogueHost host;
    CharacterMgr characters{&host};
};

TEST_F(CharacterMgrTest, TemplateKeysGoToEveryCharacterAndPositionsAddTheOrigin)
{
    ASSERT_TRUE(Read("tweenspeed: 9\nTip: \"shared tip\"\npos: 5, 5\n"
                     "Character \"Ada\" {\n  pos: 0, 0\n  Powerup: luckyspin\n  desc: A  calm   one.\n"
                     "  tip: \"first\"\n  tip: second tip\n  TrophyWin: win\n  TrophyIdle: idle1\n"
                     "  TrophyIdle: idle2\n  TrophyWinChallenge: chal\n  turnline: 30\n}\n"
                     "Character \"Bo\" {\n  Powerup: Teleport\n  tweenspeed: 2\n}\n"
                     "Character \"Cy\" {\n  pos: -48, 12\n}\n"))
        << host.errors.back();
    ASSERT_EQ(characters.GetCharacterCount(), 3);
    const CharacterInfo& ada = *characters.GetCharacter(0);
    EXPECT_EQ(ada.mName, "Ada");
    EXPECT_EQ(ada.mPosX, 400.0f);
    EXPECT_EQ(ada.mPosY, 70.0f);
    EXPECT_EQ(ada.mPowerType, PowerLuckySpin);
    EXPECT_EQ(ada.mDesc, "A calm one.");
    EXPECT_EQ(ada.mTips, (std::vector<std::string>{"shared tip", "first", "second tip"}));
    EXPECT_EQ(ada.mTrophyWin, "win");
    EXPECT_EQ(ada.mTrophyWinChallenge, "chal");
    EXPECT_EQ(ada.mTrophyIdle, (std::vector<std::string>{"idle1", "idle2"}));
    EXPECT_EQ(ada.mTweenSpeed, 9);
    EXPECT_EQ(ada.mTurnLine, 30);
    EXPECT_EQ(ada.mPupilImage1, characters.GetBlankImage());

    const CharacterInfo& bo = *characters.GetCharacter(1);
    EXPECT_EQ(bo.mPowerType, PowerNone) << "an unknown power is a warning and gives none";
    EXPECT_EQ(bo.mTweenSpeed, 2);
    EXPECT_EQ(bo.mTurnLine, 50);
    // The template's position is relative to the origin like any other.
    EXPECT_EQ(bo.mPosX, 405.0f);
    EXPECT_EQ(bo.mPosY, 75.0f);
    EXPECT_EQ(bo.mTips, std::vector<std::string>{"shared tip"});
    EXPECT_EQ(characters.GetCharacter(2)->mPosX, 352.0f);
    EXPECT_EQ(characters.GetCharacter(2)->mPosY, 82.0f);
    EXPECT_EQ(characters.GetCharacter(2)->mPowerType, PowerGuide) << "the default power";

    EXPECT_EQ(characters.FindCharacter("cy"), 2);
    EXPECT_EQ(characters.FindCharacter("C"), -1);
    EXPECT_EQ(characters.GetCharacterName(1), "Bo");
    EXPECT_EQ(characters.GetCharacterName(3), "");
    EXPECT_EQ(characters.GetCharacterDesc(-1), "");
    EXPECT_EQ(characters.GetCharacter(3), nullptr);
    EXPECT_EQ(characters.GetCharacterWrapped(-1), characters.GetCharacter(2));
    EXPECT_EQ(characters.GetQuote(0, 4), "first");
    EXPECT_EQ(characters.GetQuote(0, -1), "second tip");
    EXPECT_EQ(characters.GetQuote(5, 0), "");
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(CharacterMgrTest, AOneFramePortraitIsCutByItsGrownMaskBox)
{
    ASSERT_TRUE(Read("Character \"Ada\" {\n  image: one\n  eyes: 9, 7, 12, 7\n  charoff: 3, -2\n"
                     "  eyeimage: pupil, pupil2\n}\n"))
        << host.errors.back();
    const CharacterInfo& ada = *characters.GetCharacter(0);
    ASSERT_EQ(ada.mFrames.size(), 1u);
    const CharacterFrame& frame = ada.mFrames[0];
    EXPECT_EQ(frame.mMaskBox, Rect(4, 3, 12, 10)) << "one pixel more on each side";
    EXPECT_EQ(frame.mRect, Rect(0, 0, 12, 10));
    EXPECT_EQ(frame.mEye1, (Point{9, 7})) << "one frame: no correction";
    EXPECT_EQ(frame.mEye2, (Point{12, 7}));
    EXPECT_EQ(frame.mCharOffX, 3);
    EXPECT_EQ(frame.mCharOffY, -2);
    Image* packed = characters.FindImage("prog_char_Ada");
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(frame.mImage, packed);
    EXPECT_EQ(frame.mOverlayImage, packed) << "no second mask: the frame itself";
    EXPECT_EQ(frame.mOverlayRect, frame.mRect);
    EXPECT_EQ(packed->GetWidth(), 12);
    EXPECT_EQ(packed->GetHeight(), 10);
    const std::uint32_t* bits = static_cast<MemoryImage*>(packed)->GetBits();
    // (1, 1) of the box is the picture's (5, 4), inside the mask; (0, 0) is the grown border.
    EXPECT_EQ(bits[1 * 12 + 1], 0xFF050440u);
    EXPECT_EQ(bits[0], 0u);
    EXPECT_EQ(bits[1 * 12 + 5] >> 24, 89u) << "the eye area stays below 100: 90 x 255 / 256";
    EXPECT_EQ(ada.mPupilImage1->GetWidth(), 3);
    EXPECT_EQ(ada.mPupilImage2->GetWidth(), 5);
}

TEST_F(CharacterMgrTest, TurnFramesPackIntoRowsAndStripEyesLandInTheirFrames)
{
    ASSERT_TRUE(Read("Character \"Turner\" {\n  image: turn, 3\n  eyes: 4, 5, 9, 6\n  eyes: 4, 21, 9, 22\n"
                     "  eyes: 4, 37, 9, 38\n  charoff: 7, 8\n}\n"))
        << host.errors.back();
    const CharacterInfo& turner = *characters.GetCharacter(0);
    ASSERT_EQ(turner.mFrames.size(), 3u);
    for (const CharacterFrame& frame : turner.mFrames) {
        EXPECT_EQ(frame.mEye1, (Point{4, 5})) << "lines against the whole strip land in their own frame";
        EXPECT_EQ(frame.mEye2, (Point{9, 6}));
    }
    EXPECT_EQ(turner.mFrames[2].mCharOffX, 7);
    // Boxes grow only as far as the frame allows.
    EXPECT_EQ(turner.mFrames[0].mMaskBox, Rect(0, 0, 7, 6));
    EXPECT_EQ(turner.mFrames[1].mMaskBox, Rect(1, 1, 19, 15));
    EXPECT_EQ(turner.mFrames[2].mMaskBox, Rect(2, 2, 6, 6));
    const Image* packed = characters.FindImage("prog_char_Turner");
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->GetWidth(), 19);
    EXPECT_EQ(packed->GetHeight(), 3 * 15);
    EXPECT_EQ(turner.mFrames[2].mRect, Rect(0, 30, 6, 6));
    // The second mask cuts an overlay where it has pixels.
    const CharacterFrame& first = turner.mFrames[0];
    ASSERT_NE(first.mOverlayImage, nullptr);
    EXPECT_NE(first.mOverlayImage, packed);
    EXPECT_EQ(first.mOverlayBox, Rect(7, 1, 6, 5));
    EXPECT_EQ(first.mOverlayRect, Rect(0, 0, 6, 5));
    EXPECT_EQ(first.mOverlayOffsetX, 7);
    EXPECT_EQ(first.mOverlayOffsetY, 1);
    EXPECT_EQ(turner.mFrames[1].mOverlayImage, nullptr) << "an empty second mask: no overlay";

    // A line past the strip goes to the last frame as written.
    ASSERT_TRUE(Read("Character \"Turner\" {\n  image: turn, 3\n  eyes: 4, 5, 9, 6\n  eyes: 4, 21, 9, 22\n"
                     "  eyes: 4, 37, 9, 38\n  eyes: 1, 2, 3, 4\n}\n"));
    EXPECT_EQ(characters.GetCharacter(0)->mFrames[1].mEye1, (Point{4, 5}));
    EXPECT_EQ(characters.GetCharacter(0)->mFrames[2].mEye1, (Point{1, 2}));

    // deleteframe removes one frame; a frame number out of range does nothing.
    ASSERT_TRUE(Read("Character \"Turner\" {\n  image: turn, 3\n  deleteframe: 1\n  deleteframe: 7\n}\n"));
    ASSERT_EQ(characters.GetCharacter(0)->mFrames.size(), 2u);
    EXPECT_EQ(characters.GetCharacter(0)->mFrames[1].mMaskBox, Rect(2, 2, 6, 6));
}

TEST_F(CharacterMgrTest, EveryErrorLeavesOneDefaultCharacter)
{
    host.pictures["characters/big"] = Portrait(20, 17);
    host.pictures["characters/bigmask"] = Mask(20, 17, {Rect(1, 1, 2, 2)});
    host.pictures["characters/odd"] = Portrait(20, 16);
    host.pictures["characters/oddmask"] = Mask(20, 8, {Rect(1, 1, 2, 2)});
    host.pictures["characters/odd2"] = Portrait(20, 16);
    host.pictures["characters/odd2mask"] = Mask(20, 16, {Rect(1, 1, 2, 2)});
    host.pictures["characters/odd2mask2"] = Mask(21, 16, {Rect(1, 1, 2, 2)});
    host.pictures["characters/empty"] = Portrait(20, 16);
    host.pictures["characters/emptymask"] = Mask(20, 16, {Rect()});
    host.pictures["characters/nomask"] = Portrait(20, 16);
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"Character \"A\" {\n  image: none\n}\n", "Image not found: characters/none (characters.cfg:1)"},
        {"Character \"A\" {\n  image: nomask\n}\n", "Image not found: characters/nomaskmask (characters.cfg:1)"},
        {"Character \"A\" {\n  image: odd\n}\n", "Mask size must be the same as image size (characters.cfg:1)"},
        {"Character \"A\" {\n  image: odd2\n}\n", "Mask2 size must be the same as image size (characters.cfg:1)"},
        {"Character \"A\" {\n  image: one, 0\n}\n", "Invalid number of frames (characters.cfg:1)"},
        {"Character \"A\" {\n  image: big, 2\n}\n",
         "Image height not divisble by number of frames (characters.cfg:1)"},
        {"Character \"A\" {\n  image: empty\n}\n", "characters/emptymask messed. (characters.cfg:1)"},
        {"Character \"A\" {\n  eyes: 1, 2, 3, 4\n}\n", "You need to specify an image first. (characters.cfg:1)"},
        {"Character \"A\" {\n  image: one\n}\nCharacter \"B\" {\n  charoff: 1, 2\n}\n",
         "You need to specify an image first. (characters.cfg:4)"},
        {"Character \"A\" {\n  eyeimage: pupil, nopupil\n}\n",
         "Image not found: characters/nopupil (characters.cfg:1)"},
        {"Character \"A\" {\n  colour: red\n}\n", "Unexpected Key - colour (characters.cfg:1)"},
        {"Character {\n}\n", "Need name for character (characters.cfg:0)"},
        {"Hero \"A\" {\n}\n", "Unexpected Group - Hero (characters.cfg:0)"},
        {"Character \"A\" {\n  Character \"B\" {\n  }\n}\n", "Unexpected Group - Character (characters.cfg:1)"},
        {"Character \"A\" {\n  pos: 1 2\n}\n", "Expecting , (characters.cfg:1)"},
        {"Character \"A\" {\n  tweenspeed: fast\n}\n", "Expecting Integer (characters.cfg:1)"},
        // Coordinates so far out that the origin, an offset or a frame's lift would overflow them.
        {"Character \"T\" {\n  pos: 0, 3333333333\n}\n",
         "Coordinate out of range: 2147483647 (characters.cfg:1)"},
        {"Character \"A\" {\n  image: one\n  charoff: -2147483648, 0\n}\n",
         "Coordinate out of range: -2147483648 (characters.cfg:2)"},
        {"Character \"A\" {\n  image: one\n  eyes: 2147483648, 6, 0, 0\n}\n",
         "Coordinate out of range: 2147483647 (characters.cfg:2)"},
        {"Character \"A\" {\n  image: turn, 3\n  eyes: 4, 5, 9, 6\n  eyes: 4, -2147483648, 9, 22\n}\n",
         "Coordinate out of range: -2147483648 (characters.cfg:3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(Read("Character \"Good\" {\n  image: one\n}\nCharacter \"Two\" {\n}\n"));
        characters.SelectCharacter(1, 0);
        host.errors.clear();
        EXPECT_FALSE(Read(c.text));
        ASSERT_EQ(host.errors.size(), 1u);
        EXPECT_EQ(host.errors[0], std::string("Character error: ") + c.error);
        ASSERT_EQ(characters.GetCharacterCount(), 1);
        const CharacterInfo& fallback = *characters.GetCharacter(0);
        EXPECT_EQ(fallback.mPosX, 320.0f);
        EXPECT_EQ(fallback.mPosY, 40.0f);
        EXPECT_TRUE(fallback.mFrames.empty());
        EXPECT_EQ(characters.GetSelected(), 0);
        EXPECT_EQ(characters.FindImage("prog_char_Good"), nullptr) << "the images are freed";
    }
}

TEST_F(CharacterMgrTest, SelectionWrapsEveryIndexIntoRange)
{
    characters.SelectCharacter(3, 0);
    EXPECT_EQ(characters.GetSelected(), 0) << "nothing without characters";
    ASSERT_TRUE(Read("Character \"A\" {\n}\nCharacter \"B\" {\n}\nCharacter \"C\" {\n}\n"));
    const std::pair<int, int> cases[] = {{-1, 2}, {3, 0}, {-3, 0}, {-4, 2}, {5, 2}, {1, 1}, {INT_MIN, 1}, {INT_MAX, 1}};
    for (const auto& [index, selected] : cases) {
        characters.mTicks = 12;
        characters.SelectCharacter(index, 0);
        EXPECT_EQ(characters.GetSelected(), selected) << index;
        EXPECT_EQ(characters.mTicks, 0);
    }
    // A file with fewer characters lowers the selection.
    characters.SelectCharacter(2, 0);
    ASSERT_TRUE(Read("Character \"A\" {\n}\n"));
    EXPECT_EQ(characters.GetSelected(), 0);
}

TEST_F(CharacterMgrTest, ResetStateClearsBlinksAndAFullResetFreesTheImages)
{
    ASSERT_TRUE(Read("Character \"Ada\" {\n  image: one\n}\n"));
    characters.FlashPowerCounter(3);
    EXPECT_EQ(characters.mFlashTicks, 119);
    characters.SetGlow(true);
    characters.mCounterHideTicks = 239;
    characters.mShownCounter = {4, 5};
    characters.mPoseHold = 6;
    characters.ResetState(false);
    EXPECT_EQ(characters.mFlashTicks, 0);
    EXPECT_EQ(characters.mCounterHideTicks, 0);
    EXPECT_FALSE(characters.mGlow);
    EXPECT_EQ(characters.mShownCounter, (std::array<int, 2>{-2, -2}));
    EXPECT_EQ(characters.mPoseHold, 0);
    EXPECT_NE(characters.FindImage("prog_char_Ada"), nullptr);
    EXPECT_EQ(characters.GetCharacter(0)->mFrames.size(), 1u);

    characters.ResetState(true);
    EXPECT_EQ(characters.FindImage("prog_char_Ada"), nullptr);
    EXPECT_TRUE(characters.GetCharacter(0)->mFrames.empty());
}

TEST(ParsePowerTypeTest, NamesInAnyCase)
{
    ConfigParser parser(true);
    EXPECT_EQ(ParsePowerType("SpookyBall", parser), PowerSpookyBall);
    EXPECT_EQ(ParsePowerType("chainlightning", parser), PowerChainLightning);
    EXPECT_EQ(ParsePowerType("None", parser), PowerNone);
    EXPECT_EQ(ParsePowerType("MagicHat", parser), PowerNone);
    EXPECT_FALSE(parser.HasError()) << "a warning, not the parser's error";
}

} // namespace
} // namespace Kova
