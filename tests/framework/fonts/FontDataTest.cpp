#include "framework/fonts/FontData.h"

#include "tests/framework/fonts/FontTestSupport.h"

#include "framework/core/PathUtils.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kova::Test {
namespace {

class FontDataTest : public ::testing::Test {
protected:
    FontDataTest()
    {
        sheet = host.AddImage("glyphs.png", SolidPicture(16, 10, 0xFFFFFFFF));
    }

    // Loads the text as a description file into `data`; answers the loaded flag.
    bool Load(const std::string& text)
    {
        path = WriteTextFile(folder, "font.txt", text);
        EXPECT_TRUE(data.Load(path, &host));
        return data.loaded;
    }

    FontLayer& Layer(const std::string& name)
    {
        EXPECT_EQ(data.layerMap.count(name), 1u) << name;
        return *data.layerMap.at(name);
    }

    TempFolder folder{"kova-fontdata"};
    FakeFontHost host;
    MemoryImage* sheet = nullptr;
    MessageBoxCapture boxes;
    FontData data;
    std::string path;
};

TEST_F(FontDataTest, EveryCommandSetsWhatItNames)
{
    ASSERT_TRUE(Load("# every command once\n"
                     "SetDefaultPointSize 12;\n"
                     "Define Widths (4 6);\n"
                     "CreateHorzSpanRectList Rects (0 0 99 10) Widths;\n"
                     "createlayer Main;\n"
                     "LayerSetImage Main 'glyphs.png';\n"
                     "LayerSetImageMap Main ('A' 'B') Rects;\n"
                     "LayerSetCharWidths Main ('A' 'B') (5 7);\n"
                     "LayerSetCharOffsets Main ('A' 'B') ((1 2) (-1 -3));\n"
                     "LayerSetKerningPairs main ('AB' 'AB' 'BA') (-2 9 3);\n"
                     "LayerSetCharOrders Main ('B') (4);\n"
                     "LayerSetSpacing Main 1; LayerSetAscent Main 8; LayerSetAscentPadding Main 2;\n"
                     "LayerSetLineSpacingOffset Main -1; LayerSetHeight Main 11; LayerSetPointSize Main 0x0C;\n"
                     "LayerPointRange Main 8 20; LayerSetOffset Main (3 -4); LayerSetBaseOrder Main 2;\n"
                     "LayerSetDrawMode Main 1;\n"
                     "LayerSetColorMult Main (1.0 0.5 0.0 1.0);\n"
                     "LayerSetColorAdd Main 0x10203040;\n"
                     "LayerRequireTags Main ('bold');\n"
                     "LayerExcludeTags Main ('Thin' 'wide');\n"
                     "LayerSetExInfo Main ('key' 'key') ('first' 'second');\n"
                     "Define Off 0;\n"
                     "LayerSetAlphaCorrection Main Off;\n"
                     "SetCharMap ('a' 'b' 'a') ('A' 'B' 'x');\n"
                     "CreateLayerFrom Shadow Main;\n"))
        << ::testing::PrintToString(boxes.Messages());
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(data.defaultPointSize, 12);

    const FontLayer& main = Layer("MAIN");
    EXPECT_EQ(main.name, "MAIN");
    EXPECT_EQ(main.image.GetImage(), sheet);
    EXPECT_EQ(ExtractFileName(main.imagePath), "glyphs.png");
    const FontCharInfo& a = main.characters.at('A');
    const FontCharInfo& b = main.characters.at('B');
    EXPECT_EQ(a.imageRect, Rect(0, 0, 4, 10));
    EXPECT_EQ(b.imageRect, Rect(4, 0, 6, 10));
    EXPECT_EQ(a.width, 5);
    EXPECT_EQ(b.width, 7);
    EXPECT_EQ(a.offsetX, 1);
    EXPECT_EQ(a.offsetY, 2);
    EXPECT_EQ(b.offsetY, -3);
    // A pair given twice keeps its first offset.
    EXPECT_EQ(a.kerning, (CharMap<int>{{'B', -2}}));
    EXPECT_EQ(b.kerning, (CharMap<int>{{'A', 3}}));
    EXPECT_EQ(b.order, 4);
    EXPECT_EQ(main.spacing, 1);
    EXPECT_EQ(main.ascent, 8);
    EXPECT_EQ(main.ascentPadding, 2);
    EXPECT_EQ(main.lineSpacingOffset, -1);
    EXPECT_EQ(main.height, 11);
    // The tallest rectangle plus its offset, taken when the map was set (offsets came later).
    EXPECT_EQ(main.defaultHeight, 10);
    EXPECT_EQ(main.pointSize, 12);
    EXPECT_EQ(main.minPointSize, 8);
    EXPECT_EQ(main.maxPointSize, 20);
    EXPECT_EQ(main.offsetX, 3);
    EXPECT_EQ(main.offsetY, -4);
    EXPECT_EQ(main.baseOrder, 2);
    EXPECT_EQ(main.drawMode, LayerDrawMode::Additive);
    EXPECT_EQ(main.colorMult, Color(255, 127, 0, 255));
    EXPECT_EQ(main.colorAdd, Color(0x20, 0x30, 0x40, 0x10));
    EXPECT_EQ(main.requiredTags, (std::vector<std::string>{"BOLD"}));
    EXPECT_EQ(main.excludedTags, (std::vector<std::string>{"THIN", "WIDE"}));
    EXPECT_EQ(main.extraInfo, (std::map<std::string, std::string>{{"key", "first"}}));
    EXPECT_FALSE(main.alphaCorrection);
    // A character keeps its first mapping.
    EXPECT_EQ(data.charMap, (CharMap<char>{{'a', 'A'}, {'b', 'B'}}));

    const FontLayer& shadow = Layer("SHADOW");
    EXPECT_EQ(shadow.image.GetImage(), sheet);
    EXPECT_EQ(shadow.imagePath, main.imagePath);
    EXPECT_EQ(shadow.characters.at('B').imageRect, Rect(4, 0, 6, 10));
    EXPECT_EQ(shadow.colorMult, main.colorMult);
    EXPECT_EQ(shadow.requiredTags, main.requiredTags);
    EXPECT_EQ(shadow.baseOrder, 2);
    EXPECT_FALSE(shadow.alphaCorrection);
    EXPECT_TRUE(shadow.extraInfo.empty());
    ASSERT_EQ(data.layers.size(), 2u);
    EXPECT_EQ(&data.layers.back(), &shadow);
}

TEST_F(FontDataTest, ImagesLoadWithTheDataCacheOffAndArePalettized)
{
    ASSERT_TRUE(Load("CreateLayer Main; LayerSetImage Main 'glyphs.png';"));
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_FALSE(host.requests[0].cacheSwitch);
    EXPECT_TRUE(host.dataCacheSwitch);
    EXPECT_EQ(host.requests[0].path, ResolvePath("glyphs.png", ExtractDirectory(path)));
    EXPECT_NE(sheet->palette, nullptr);
}

// The look over a description's lines names the pictures its load asks for, in the same order.
struct LayerImageCase {
    const char* name;
    std::string text;
    std::vector<std::string> files;
};

class FontDataLayerImageTest : public FontDataTest, public ::testing::WithParamInterface<LayerImageCase> {};

TEST_P(FontDataLayerImageTest, NamesThePicturesTheLoadAsksFor)
{
    Load(GetParam().text);
    const std::vector<std::string> found = FontData::LayerImagePaths(path);
    std::vector<std::string> expected;
    for (const std::string& file : GetParam().files)
        expected.push_back(ResolvePath(file, ExtractDirectory(path)));
    EXPECT_EQ(found, expected);
    std::vector<std::string> asked;
    for (const FakeFontHost::Request& request : host.requests)
        asked.push_back(request.path);
    EXPECT_EQ(found, asked);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, FontDataLayerImageTest,
    ::testing::Values(
        LayerImageCase{"OneLine", "CreateLayer Main; LayerSetImage Main 'glyphs.png';", {"glyphs.png"}},
        LayerImageCase{"LinesAndCase",
                       "# made by hand\nCreateLayer Main;\n  layersetimage Main \"glyphs.png\";\n"
                       "CreateLayer Glow;\r\nLayerSetImage Glow 'sub/glow.png';\r\n",
                       {"glyphs.png", "sub/glow.png"}},
        LayerImageCase{"CommentedOut", "CreateLayer Main;\n# LayerSetImage Main 'glyphs.png';\n", {}},
        LayerImageCase{"SemicolonInQuotes", "CreateLayer Main; LayerSetImage Main 'a;b.png';", {"a;b.png"}},
        LayerImageCase{"OtherCommandsOnly", "SetDefaultPointSize 12; CreateLayer Main; LayerSetAscent Main 9;", {}}),
    [](const ::testing::TestParamInfo<LayerImageCase>& info) { return std::string(info.param.name); });

TEST_F(FontDataTest, AnUnreadableDescriptionNamesNoPictures)
{
    EXPECT_TRUE(FontData::LayerImagePaths(folder / "missing.txt").empty());
}

struct BadCommand {
    const char* name;
    std::string text;
    std::vector<std::string> messages;
};

class FontDataErrorTest : public FontDataTest, public ::testing::WithParamInterface<BadCommand> {};

TEST_P(FontDataErrorTest, StopsTheLoadWithTheMessage)
{
    const std::string preamble = "CreateLayer Main;\nLayerSetImage Main 'glyphs.png';\nDefine Three 3;\n";
    EXPECT_FALSE(Load(preamble + GetParam().text));
    EXPECT_EQ(boxes.Messages(), GetParam().messages);
}

std::string Nested(int depth)
{
    return std::string(static_cast<std::size_t>(depth), '(') + "1" + std::string(static_cast<std::size_t>(depth), ')');
}

std::string GrowingDefine(int steps)
{
    std::string text = "Define Deep 1;\n";
    for (int i = 0; i < steps; ++i)
        text += "Define Deep (Deep);\n";
    return text;
}

const std::string Invalid = "Invalid Paramater Type";

INSTANTIATE_TEST_SUITE_P(
    Commands, FontDataErrorTest,
    ::testing::Values(
        BadCommand{"UnknownWord", "Frobnicate Main;", {"Unknown Command"}},
        BadCommand{"TooFew", "LayerSetAscent Main;", {"Invalid Number of Parameters"}},
        BadCommand{"TooMany", "CreateLayer A B;", {"Invalid Number of Parameters"}},
        BadCommand{"ListAsName", "CreateLayer (A B);", {Invalid}},
        BadCommand{"UndefinedLayer", "LayerSetAscent Nope 3;", {"Undefined Layer", Invalid}},
        BadCommand{"ListAsLayer", "LayerSetAscent (Main) 3;", {Invalid}},
        BadCommand{"IntIsNotSubstituted", "LayerSetAscent Main Three;", {Invalid}},
        BadCommand{"NotAnInt", "SetDefaultPointSize 12px;", {Invalid}},
        BadCommand{"DrawModeTwo", "LayerSetDrawMode Main 2;", {Invalid}},
        BadCommand{"DrawModeMinusOne", "LayerSetDrawMode Main -1;", {Invalid}},
        BadCommand{"ThreeRealColour", "LayerSetColorMult Main (1.0 0.5 0.25);", {Invalid}},
        BadCommand{"WordColour", "LayerSetColorAdd Main red;", {Invalid}},
        BadCommand{"OffsetOfThree", "LayerSetOffset Main (1 2 3);", {Invalid}},
        BadCommand{"DefineDigit", "Define 1st 5;", {Invalid}},
        BadCommand{"DefineMinus", "Define -x 5;", {Invalid}},
        BadCommand{"DefinePlus", "Define +x 5;", {Invalid}},
        BadCommand{"DefineQuote", "Define 'x' 5;", {Invalid}},
        BadCommand{"ListSizes", "LayerSetCharWidths Main ('A' 'B') (1);", {"List Size Mismatch"}},
        BadCommand{"MapListSizes", "LayerSetImageMap Main ('A') ((0 0 1 1) (1 0 1 1));", {"List Size Mismatch"}},
        BadCommand{"CharMapItem", "SetCharMap ('a' 'b') ('x' 'yy');", {Invalid}},
        BadCommand{"KerningItem", "LayerSetKerningPairs Main ('AB' 'ABC') (1 2);", {Invalid}},
        BadCommand{"RectOfThree", "LayerSetImageMap Main ('A' 'B') ((0 0 1 1) (0 0 1));", {Invalid}},
        BadCommand{"MissingImage", "CreateLayer Bare; LayerSetImageMap Bare ('A') ((0 0 1 1));",
                   {"Layer image not set"}},
        BadCommand{"PastRightEdge", "LayerSetImageMap Main ('A') ((12 0 5 10));", {"Image rectangle out of bounds"}},
        BadCommand{"PastBottom", "LayerSetImageMap Main ('A') ((0 1 4 10));", {"Image rectangle out of bounds"}},
        BadCommand{"NegativeCorner", "LayerSetImageMap Main ('A') ((-1 0 4 4));", {"Image rectangle out of bounds"}},
        BadCommand{"NegativeWidth", "LayerSetImageMap Main ('A') ((8 0 -6 4));", {"Image rectangle out of bounds"}},
        BadCommand{"NegativeHeight", "LayerSetImageMap Main ('A') ((0 8 4 -6));", {"Image rectangle out of bounds"}},
        BadCommand{"HugeWidth", "LayerSetImageMap Main ('A') ((1 0 2147483647 4));", {"Image rectangle out of bounds"}},
        BadCommand{"UnloadableImage", "LayerSetImage Main 'missing.png';", {"Failed to Load Image"}},
        BadCommand{"UndefinedName", "LayerRequireTags Main (bold);", {"Unable to Dereference \"bold\"", Invalid}},
        BadCommand{"MissingCommand", "(a b) c;", {"Missing Command"}},
        BadCommand{"OpenQuote", "CreateLayer 'Other;", {"Unterminated Single Quotes"}},
        BadCommand{"DeepList", "LayerSetOffset Main " + Nested(80) + ";", {"List Nesting Too Deep"}},
        BadCommand{"DeepDefine", GrowingDefine(80), {"List Nesting Too Deep"}}),
    [](const ::testing::TestParamInfo<BadCommand>& info) { return std::string(info.param.name); });

TEST_F(FontDataTest, ErrorBoxNamesFileLineAndCommand)
{
    EXPECT_FALSE(Load("CreateLayer Main;\n# a comment\n\nLayerSetAscent   Main\n   x;\nCreateLayer Never;\n"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const MessageBoxCapture::Box& box = boxes.boxes[0];
    EXPECT_EQ(box.text, "Font Descriptor Error in " + path + "\r\nInvalid Paramater Type on Line 4:\r\n\r\n"
                        "LayerSetAscent   Main\nx");
    EXPECT_EQ(box.caption, "ERROR");
    EXPECT_EQ(box.type, MB_OK);
    EXPECT_FALSE(box.hasOwner);
    // The load stopped at the failing command.
    EXPECT_EQ(data.layerMap.count("NEVER"), 0u);
    EXPECT_EQ(data.GetErrorText(), "Invalid Paramater Type");
}

TEST_F(FontDataTest, ALayerNameTakenTwiceIsReportedOnceAndLoadingGoesOn)
{
    EXPECT_TRUE(Load("CreateLayer Main; CreateLayer main; LayerSetAscent Main 7;"));
    EXPECT_EQ(boxes.Messages(), std::vector<std::string>{"Layer Already Exists"});
    ASSERT_EQ(data.layers.size(), 2u);
    // The name stays with the first layer; the second is unnamed in the map.
    EXPECT_EQ(data.layerMap.at("MAIN"), &data.layers.front());
    EXPECT_EQ(data.layers.front().ascent, 7);
    EXPECT_EQ(data.layers.back().ascent, 0);
}

TEST_F(FontDataTest, PartlyBadListsApplyTheirGoodItems)
{
    EXPECT_FALSE(Load("SetCharMap ('a' 'b') ('x' 'yy');"));
    EXPECT_EQ(data.charMap, (CharMap<char>{{'a', 'x'}}));

    FontData widths;
    const std::string other = WriteTextFile(folder, "other.txt",
                                            "CreateLayer Main; LayerSetCharWidths Main ('A' 'BC' 'D') (1 2 3);");
    widths.Load(other, &host);
    EXPECT_FALSE(widths.loaded);
    const FontLayer& layer = widths.layers.front();
    EXPECT_EQ(layer.characters.at('A').width, 1);
    EXPECT_EQ(layer.characters.at('D').width, 3);
    EXPECT_EQ(layer.characters.count('B'), 0u);
}

TEST_F(FontDataTest, AlphaCorrectionSubstitutesNamedValues)
{
    ASSERT_TRUE(Load("CreateLayer Main; Define On 1; LayerSetAlphaCorrection Main On; CreateLayer Off;"
                     "LayerSetAlphaCorrection Off 0;"));
    EXPECT_TRUE(Layer("MAIN").alphaCorrection);
    EXPECT_FALSE(Layer("OFF").alphaCorrection);
}

TEST_F(FontDataTest, ColoursComeFromRealsOrOnePackedValue)
{
    ASSERT_TRUE(Load("CreateLayer Main; LayerSetColorMult Main (0.25 1.0 0 0.5); LayerSetColorAdd Main 0x00FF8000;"
                     "CreateLayer Other; LayerSetColorMult Other 16777215; LayerSetColorAdd Other 0x80000001;"));
    EXPECT_EQ(Layer("MAIN").colorMult, Color(63, 255, 0, 127));
    // A zero alpha byte means opaque.
    EXPECT_EQ(Layer("MAIN").colorAdd, Color(255, 128, 0, 255));
    EXPECT_EQ(Layer("OTHER").colorMult, Color(255, 255, 255, 255));
    EXPECT_EQ(Layer("OTHER").colorAdd, Color(0, 0, 1, 128));
}

TEST_F(FontDataTest, LoadsOnce)
{
    ASSERT_TRUE(Load("CreateLayer Main;"));
    EXPECT_FALSE(data.Load(path, &host));
    EXPECT_EQ(data.layers.size(), 1u);
}

TEST_F(FontDataTest, AMissingFileIsReported)
{
    EXPECT_TRUE(data.Load(folder / "absent.txt", &host));
    EXPECT_FALSE(data.loaded);
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0], "Unable to open file: " + (folder / "absent.txt"));
}

class StripTest : public FontDataTest {};

TEST_F(StripTest, WidthsFileLaysGlyphsAlongTheStrip)
{
    auto strip = SolidPicture(10, 12, 0xFFFFFFFF);
    const std::string widths = WriteTextFile(folder, "widths.txt", "5 10\na 4\nb 6\n");
    ASSERT_TRUE(data.LoadFromStrip(strip.get(), widths));
    EXPECT_TRUE(data.loaded);
    EXPECT_EQ(data.sourcePath, widths);
    const FontLayer& main = Layer("MAIN");
    EXPECT_EQ(main.image.GetImage(), strip.get());
    EXPECT_FALSE(main.image.ownsUnshared);
    EXPECT_EQ(main.characters.at('a').imageRect, Rect(0, 0, 4, 12));
    EXPECT_EQ(main.characters.at('b').imageRect, Rect(4, 0, 6, 12));
    EXPECT_EQ(main.characters.at('a').width, 4);
    EXPECT_EQ(main.characters.at(' ').width, 5);
    EXPECT_EQ(main.characters.at(' ').imageRect, Rect());
    EXPECT_EQ(main.ascent, 10);
    EXPECT_EQ(main.defaultHeight, 12);
    EXPECT_EQ(data.charMap, (CharMap<char>{{'A', 'a'}, {'B', 'b'}}));
}

TEST_F(StripTest, MissingAscentKeepsTheStripHeight)
{
    auto strip = SolidPicture(4, 9, 0xFFFFFFFF);
    ASSERT_TRUE(data.LoadFromStrip(strip.get(), WriteTextFile(folder, "widths.txt", "3")));
    EXPECT_EQ(Layer("MAIN").ascent, 9);
}

TEST_F(StripTest, CapitalsMapToLowerCaseAndBack)
{
    auto strip = SolidPicture(20, 5, 0xFFFFFFFF);
    ASSERT_TRUE(data.LoadFromStrip(strip.get(), WriteTextFile(folder, "widths.txt", "2 4 Q 3 x 5")));
    EXPECT_EQ(data.charMap, (CharMap<char>{{'X', 'x'}, {'q', 'Q'}}));
}

TEST_F(StripTest, GlyphsPastTheStripAreRefused)
{
    auto strip = SolidPicture(8, 5, 0xFFFFFFFF);
    EXPECT_FALSE(data.LoadFromStrip(strip.get(), WriteTextFile(folder, "widths.txt", "2 4 a 5 b 4")));
    EXPECT_FALSE(data.loaded);
    EXPECT_EQ(boxes.Messages(), std::vector<std::string>{"Image rectangle out of bounds"});

    FontData negative;
    EXPECT_FALSE(negative.LoadFromStrip(strip.get(), WriteTextFile(folder, "negative.txt", "2 4 a -3")));
    EXPECT_FALSE(negative.loaded);
}

TEST_F(StripTest, AMissingWidthsFileFails)
{
    auto strip = SolidPicture(8, 5, 0xFFFFFFFF);
    EXPECT_FALSE(data.LoadFromStrip(strip.get(), folder / "none.txt"));
    EXPECT_FALSE(data.loaded);
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace
} // namespace Kova::Test
