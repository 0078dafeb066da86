#include "framework/resources/ResourceManifest.h"

#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kova;
using ImageRes = ResourceManifest::ImageRes;
using AnimationDescription = ResourceManifest::AnimationDescription;

namespace {

// Parses the text as "res.xml" in a temporary current folder.
class ManifestFile {
public:
    explicit ManifestFile(const std::string& text, bool accelerated = false) : mHere(mFolder.Path())
    {
        KovaTest::WriteBytes(mFolder.File("res.xml"), KovaTest::ToBytes(text));
        manifest.SetIs3DAccelerated(accelerated);
        parsed = manifest.ParseManifestFile("res.xml");
    }

    ResourceManifest manifest;
    bool parsed = false;

private:
    KovaTest::TempFolder mFolder;
    KovaTest::CurrentFolder mHere;
};

std::vector<std::string> Ids(const ResourceManifest::ResList* list)
{
    std::vector<std::string> ids;
    if (list != nullptr) {
        for (const ResourceManifest::BaseRes* res : *list)
            ids.push_back(res->mId);
    }
    return ids;
}

const char* const kFullManifest = R"(<?xml version="1.0"?>
<!-- every kind of attribute -->
<ResourceManifest>
  <Resources id="Init">
    <Image id="IMAGE_A" path="images/a.png"/>
    <SetDefaults path="images\" idprefix="IMAGE_/"/>
    <Image path="b.png" nopal a4r4g4b4="" a8r8g8b8="no" minsubdivide="" ddsurface="" nobits=""
           alphaimage="b_alpha.png" alphacolor="ff8000" variant="dark" alphagrid="grid.png" rows="2" cols="4"
           anim="PingPong" framedelay="3" begindelay="10" enddelay="20" perframedelay="1,2,,4," framemap=""/>
    <Image path="c.jpg" nobits3d="" rows="0" cols="-3" anim="loop"/>
    <Image path="d.jpg" nobits2d="" alphacolor="zz"></Image>
    <Image path="!program"/>
    <Sound id="BEEP" path="sounds/beep.ogg" volume="0.5" pan="-200"/>
  </Resources>
  <Resources id="Load">
    <SetDefaults path="fonts/" idprefix="FONT_"/>
    <Font path="main.txt" tags="Big, Bold&#9;Shadow"/>
    <Font id="STRIP" path="widths.txt" image="images/strip.png"/>
    <Font id="SYS" path="!sys:Arial" size="12" bold="" underline=""/>
    <Font id="COPY" path="!ref:FONT_STRIP"/>
  </Resources>
  <Resources id="Init">
    <Sound path="late.wav"/>
  </Resources>
</ResourceManifest>
)";

} // namespace

TEST(ResourceManifest, ReadsEveryAttributeKind)
{
    ManifestFile file(kFullManifest);
    ASSERT_TRUE(file.parsed) << file.manifest.GetErrorText();
    const ResourceManifest& m = file.manifest;
    EXPECT_EQ(m.GetErrorText(), "");
    EXPECT_FALSE(m.HasLoadError());

    EXPECT_EQ(Ids(m.GetGroupList("Init")), (std::vector<std::string>{"IMAGE_A", "IMAGE_b", "IMAGE_c", "IMAGE_d",
                                                                      "IMAGE_!program", "IMAGE_BEEP", "FONT_late"}));
    EXPECT_EQ(Ids(m.GetGroupList("Load")), (std::vector<std::string>{"FONT_main", "FONT_STRIP", "FONT_SYS", "FONT_COPY"}));
    EXPECT_EQ(m.GetGroupList("Other"), nullptr);
    EXPECT_EQ(m.GetImageMap().size(), 5u);
    EXPECT_EQ(m.GetSoundMap().size(), 2u);
    EXPECT_EQ(m.GetFontMap().size(), 4u);
    EXPECT_EQ(m.GetDefaultPath(), "fonts/");
    EXPECT_EQ(m.GetIdPrefix(), "FONT_");

    const ImageRes* a = m.FindImageRes("IMAGE_A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->mType, ResourceManifest::ResType_Image);
    EXPECT_EQ(a->mPath, "images/a.png");
    EXPECT_EQ(a->mResGroup, "Init");
    EXPECT_TRUE(a->mPalletize);
    EXPECT_FALSE(a->mA4R4G4B4 || a->mA8R8G8B8 || a->mMinSubdivide || a->mDDSurface || a->mDiscardBits);
    EXPECT_EQ(a->mAlphaColor, 0xFFFFFFu);
    EXPECT_EQ(a->mRows, 1);
    EXPECT_EQ(a->mCols, 1);
    EXPECT_EQ(a->mAnimInfo.type, AnimationDescription::AnimNone);
    EXPECT_FALSE(a->mFromProgram);

    const ImageRes* b = m.FindImageRes("IMAGE_b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->mPath, "images/b.png");
    EXPECT_FALSE(b->mPalletize);
    EXPECT_TRUE(b->mA4R4G4B4 && b->mA8R8G8B8 && b->mMinSubdivide && b->mDDSurface && b->mDiscardBits);
    EXPECT_EQ(b->mAlphaImage, "images/b_alpha.png");
    EXPECT_EQ(b->mAlphaGridImage, "images/grid.png");
    EXPECT_EQ(b->mAlphaColor, 0xFF8000u);
    EXPECT_EQ(b->mVariant, "dark");
    EXPECT_EQ(b->mRows, 2);
    EXPECT_EQ(b->mCols, 4);
    EXPECT_EQ(b->mAnimInfo.type, AnimationDescription::AnimPingPong);
    EXPECT_EQ(b->mAnimInfo.celCount, 4);
    EXPECT_EQ(b->mAnimInfo.frameDelay, 3);
    EXPECT_EQ(b->mAnimInfo.beginDelay, 10);
    EXPECT_EQ(b->mAnimInfo.endDelay, 20);
    EXPECT_EQ(b->mAnimInfo.perFrameDelays, (std::vector<int>{1, 2, 0, 4, 0}));
    EXPECT_EQ(b->mAnimInfo.frameMap, std::vector<int>{0});
    EXPECT_EQ(b->mXMLAttributes.at("a8r8g8b8"), "no");
    EXPECT_EQ(b->mXMLAttributes.count("nopal"), 1u);

    // Rows and columns below 1 would divide cel sizes by zero later.
    const ImageRes* c = m.FindImageRes("IMAGE_c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->mRows, 1);
    EXPECT_EQ(c->mCols, 1);
    EXPECT_EQ(c->mAnimInfo.type, AnimationDescription::AnimLoop);
    EXPECT_EQ(c->mAnimInfo.celCount, 1);
    EXPECT_FALSE(c->mDiscardBits); // nobits3d, read in 2D mode

    const ImageRes* d = m.FindImageRes("IMAGE_d");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->mDiscardBits);
    EXPECT_EQ(d->mAlphaColor, 0xFFFFFFu); // does not scan: the default stays

    const ImageRes* program = m.FindImageRes("IMAGE_!program");
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->mFromProgram);
    EXPECT_EQ(program->mPath, "!program");

    const auto* beep = m.FindSoundRes("IMAGE_BEEP");
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(beep->mPath, "images/sounds/beep.ogg");
    EXPECT_DOUBLE_EQ(beep->mVolume, 0.5);
    EXPECT_EQ(beep->mPanning, -200);
    EXPECT_EQ(beep->mSoundId, -1);
    const auto* late = m.FindSoundRes("FONT_late");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->mResGroup, "Init");
    EXPECT_DOUBLE_EQ(late->mVolume, -1);
    EXPECT_EQ(late->mPanning, 0);

    const auto* main = m.FindFontRes("FONT_main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->mPath, "fonts/main.txt");
    EXPECT_EQ(main->mTags, "Big, Bold\tShadow");
    EXPECT_FALSE(main->mSysFont);
    const auto* strip = m.FindFontRes("FONT_STRIP");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->mPath, "fonts/widths.txt");
    EXPECT_EQ(strip->mImagePath, "images/strip.png");
    const auto* sys = m.FindFontRes("FONT_SYS");
    ASSERT_NE(sys, nullptr);
    EXPECT_TRUE(sys->mSysFont);
    EXPECT_EQ(sys->mPath, "Arial");
    EXPECT_EQ(sys->mSize, 12);
    EXPECT_TRUE(sys->mBold && sys->mUnderline);
    EXPECT_FALSE(sys->mItalic || sys->mShadow);
    const auto* copy = m.FindFontRes("FONT_COPY");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mPath, "!ref:FONT_STRIP");
    EXPECT_FALSE(copy->mSysFont);
}

TEST(ResourceManifest, DiscardFlagsFollowTheDisplayMode)
{
    ManifestFile file(kFullManifest, true);
    ASSERT_TRUE(file.parsed);
    EXPECT_TRUE(file.manifest.FindImageRes("IMAGE_c")->mDiscardBits);
    EXPECT_FALSE(file.manifest.FindImageRes("IMAGE_d")->mDiscardBits);
    EXPECT_TRUE(file.manifest.FindImageRes("IMAGE_b")->mDiscardBits);
}

namespace {

struct ErrorCase {
    const char* name;
    const char* text;
    const char* error;
};

const ErrorCase kErrorCases[] = {
    {"OnlyDeclaration", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n",
     "Expecting ResourceManifest tag on Line 3 in File 'res.xml'"},
    {"NoId", "<ResourceManifest>\n\n  <Resources>\n", "No id specified. on Line 3 in File 'res.xml'"},
    {"InvalidTopSection", "<ResourceManifest><Music/>", "Invalid Section 'Music' on Line 1 in File 'res.xml'"},
    {"InvalidResource", "<ResourceManifest>\n<Resources id=\"g\">\n<Music path=\"x\"/>",
     "Invalid Section 'Music' on Line 3 in File 'res.xml'"},
    {"TextAtTop", "<ResourceManifest> stray </ResourceManifest>",
     "Element Not Expected 'stray' on Line 1 in File 'res.xml'"},
    {"TextBetweenImages",
     "<ResourceManifest><Resources id=\"g\"><Image path=\"a\"/>  stray   text <Image path=\"b\"/>",
     "Element Not Expected 'stray text' on Line 1 in File 'res.xml'"},
    {"ContentInResource", "<ResourceManifest><Resources id=\"g\"><Image path=\"a\"><Image path=\"b\"/></Image>",
     "Unexpected element found. on Line 1 in File 'res.xml'"},
    {"NoPath", "<ResourceManifest><Resources id=\"g\"><Sound id=\"x\"/>",
     "No path specified. on Line 1 in File 'res.xml'"},
    {"EmptyPath", "<ResourceManifest><Resources id=\"g\"><Font path=\"\"/>",
     "No path specified. on Line 1 in File 'res.xml'"},
    {"SameIdTwice", "<ResourceManifest><Resources id=\"g\">\n<Image path=\"a.png\"/>\n<Image path=\"x/a.jpg\"/>",
     "Resource already defined. on Line 3 in File 'res.xml'"},
    {"BadAnimation", "<ResourceManifest><Resources id=\"g\"><Image path=\"a\" anim=\"bounce\"/>",
     "Invalid animation type. on Line 1 in File 'res.xml'"},
    {"SysFontSizeZero", "<ResourceManifest><Resources id=\"g\"><Font path=\"!sys:Arial\" size=\"0\"/>",
     "SysFont needs point size on Line 1 in File 'res.xml'"},
    {"SysFontNoSize", "<ResourceManifest><Resources id=\"g\"><Font path=\"!sys:Arial\"/>",
     "SysFont needs point size on Line 1 in File 'res.xml'"},
    {"TooManyCels", "<ResourceManifest><Resources id=\"g\"><Image path=\"a\" cols=\"65537\" anim=\"once\"/>",
     "Too many cels. on Line 1 in File 'res.xml'"},
    {"ReaderError", "<ResourceManifest>\n<Resources id=\"g\">\n</Resource>",
     "End 'Resource' Doesn't Match Start 'Resources' on Line 3 in File 'res.xml'"},
    {"EndInsideTag", "<ResourceManifest><Resources id=\"g\"><Image path=\"a",
     "Unexpected End of File on Line 1 in File 'res.xml'"},
};

class ManifestErrors : public ::testing::TestWithParam<ErrorCase> {};

} // namespace

TEST_P(ManifestErrors, RecordsTheFirstErrorWithLineAndFile)
{
    ManifestFile file(GetParam().text);
    EXPECT_FALSE(file.parsed);
    EXPECT_TRUE(file.manifest.HasLoadError());
    EXPECT_EQ(file.manifest.GetErrorText(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Manifest, ManifestErrors, ::testing::ValuesIn(kErrorCases),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(ResourceManifest, MissingFileHasNoSuffix)
{
    KovaTest::TempFolder folder;
    KovaTest::CurrentFolder here(folder.Path());
    ResourceManifest manifest;
    EXPECT_FALSE(manifest.ParseManifestFile("properties\\resources.xml"));
    EXPECT_EQ(manifest.GetErrorText(), "Resource file not found: properties\\resources.xml");
}

TEST(ResourceManifest, WhatWasDeclaredBeforeAnErrorStays)
{
    ManifestFile file("<ResourceManifest><Resources id=\"g\">"
                      "<Image path=\"a.png\"/><Sound path=\"a.wav\"/><Image id=\"a\" path=\"other.png\"/>"
                      "<Image path=\"anim.png\" rows=\"3\" anim=\"spin\"/>");
    EXPECT_FALSE(file.parsed);
    EXPECT_EQ(file.manifest.GetErrorText(), "Resource already defined. on Line 1 in File 'res.xml'");
    ASSERT_NE(file.manifest.FindImageRes("a"), nullptr);
    EXPECT_EQ(file.manifest.FindImageRes("a")->mPath, "a.png"); // the first keeps its path
    EXPECT_NE(file.manifest.FindSoundRes("a"), nullptr);       // another kind may share the id
    EXPECT_EQ(Ids(file.manifest.GetGroupList("g")), (std::vector<std::string>{"a", "a"}));

    // A record whose own attributes fail stays declared with what was read.
    ManifestFile anim("<ResourceManifest><Resources id=\"g\"><Image path=\"anim.png\" rows=\"3\" anim=\"spin\"/>");
    EXPECT_EQ(anim.manifest.GetErrorText(), "Invalid animation type. on Line 1 in File 'res.xml'");
    ASSERT_NE(anim.manifest.FindImageRes("anim"), nullptr);
    EXPECT_EQ(anim.manifest.FindImageRes("anim")->mRows, 3);
}

TEST(ResourceManifest, SectionsAfterAWrongRootAreStillRead)
{
    ManifestFile file("<Root><Resources id=\"g\"><Image path=\"a.png\"/></Resources></Root>");
    EXPECT_FALSE(file.parsed);
    EXPECT_EQ(file.manifest.GetErrorText(), "Expecting ResourceManifest tag on Line 1 in File 'res.xml'");
    EXPECT_NE(file.manifest.FindImageRes("a"), nullptr);
}

TEST(ResourceManifest, InputEndingBetweenElementsIsAccepted)
{
    ManifestFile file("<ResourceManifest>\n<Resources id=\"g\">\n<Image path=\"a.png\"/>\n");
    EXPECT_TRUE(file.parsed) << file.manifest.GetErrorText();
    EXPECT_NE(file.manifest.FindImageRes("a"), nullptr);
}

TEST(ResourceManifest, DefaultsCarryAcrossSectionsAndParses)
{
    ManifestFile file("<ResourceManifest><Resources id=\"g\"><SetDefaults path=\"\" idprefix=\"P\\\"/>"
                      "<Image path=\"x.png\"/><Image path=\"!sys:odd\"/></Resources></ResourceManifest>");
    ASSERT_TRUE(file.parsed) << file.manifest.GetErrorText();
    EXPECT_EQ(file.manifest.GetDefaultPath(), "/");
    EXPECT_EQ(file.manifest.GetIdPrefix(), "P");
    ASSERT_NE(file.manifest.FindImageRes("Px"), nullptr);
    EXPECT_EQ(file.manifest.FindImageRes("Px")->mPath, "/x.png");
    ASSERT_NE(file.manifest.FindImageRes("P!sys:odd"), nullptr); // "!" paths are used as written
}

TEST(ResourceManifest, ParseIntListReadsLikeAtoi)
{
    const struct {
        const char* text;
        std::vector<int> values;
    } cases[] = {
        {"", {0}},
        {"5", {5}},
        {" 1, -2 ,+3", {1, -2, 3}},
        {"1,,2", {1, 0, 2}},
        {"7,", {7, 0}},
        {"x,9y", {0, 9}},
        {"99999999999,-99999999999", {2147483647, -2147483647 - 1}},
    };
    for (const auto& c : cases) {
        std::vector<int> list{42};
        ParseIntList(list, c.text);
        EXPECT_EQ(list, c.values) << c.text;
    }
}

TEST(ResourceManifest, CelGridsLargerThanAnyImageAreOnlyAnErrorWhenAnimated)
{
    ManifestFile file("<ResourceManifest><Resources id=\"g\">"
                      "<Image path=\"still.png\" rows=\"99999999999\"/>"
                      "<Image path=\"most.png\" rows=\"65536\" anim=\"pingpong\"/>"
                      "</Resources></ResourceManifest>");
    ASSERT_TRUE(file.parsed) << file.manifest.GetErrorText();
    EXPECT_EQ(file.manifest.FindImageRes("still")->mRows, 2147483647);
    EXPECT_EQ(file.manifest.FindImageRes("most")->mAnimInfo.celCount, ResourceManifest::kMaxAnimCels);
}

TEST(ResourceManifest, NumbersScanAsTheCRuntimeDoes)
{
    const struct {
        const char* attributes;
        double volume;
        int pan;
    } sounds[] = {
        {"volume=\" 0.25\" pan=\" +12x\"", 0.25, 12},
        {"volume=\"1e-1\" pan=\"-7.9\"", 0.1, -7},
        {"volume=\"+.5\" pan=\"x1\"", 0.5, 0},
        {"volume=\"abc\" pan=\"\"", -1, 0},
        {"volume=\"+-1\" pan=\"99999999999\"", -1, 2147483647},
    };
    const struct {
        const char* value;
        std::uint32_t color;
    } colors[] = {{"ff8000", 0xFF8000}, {"0x00ff00", 0x00FF00}, {" 0XaBc", 0xABC},
                  {"0xg", 0},           {"-1", 0xFFFFFFFF},     {"q", 0xFFFFFF}};

    std::string text = "<ResourceManifest><Resources id=\"g\">";
    for (std::size_t i = 0; i < std::size(sounds); ++i)
        text += "<Sound id=\"s" + std::to_string(i) + "\" path=\"s\" " + sounds[i].attributes + "/>";
    for (std::size_t i = 0; i < std::size(colors); ++i)
        text += "<Image id=\"i" + std::to_string(i) + "\" path=\"i\" alphacolor=\"" + colors[i].value + "\"/>";
    ManifestFile file(text);
    ASSERT_TRUE(file.parsed) << file.manifest.GetErrorText();
    for (std::size_t i = 0; i < std::size(sounds); ++i) {
        const auto* sound = file.manifest.FindSoundRes("s" + std::to_string(i));
        ASSERT_NE(sound, nullptr);
        EXPECT_DOUBLE_EQ(sound->mVolume, sounds[i].volume) << sounds[i].attributes;
        EXPECT_EQ(sound->mPanning, sounds[i].pan) << sounds[i].attributes;
    }
    for (std::size_t i = 0; i < std::size(colors); ++i)
        EXPECT_EQ(file.manifest.FindImageRes("i" + std::to_string(i))->mAlphaColor, colors[i].color) << colors[i].value;
}
