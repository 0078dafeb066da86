#include "framework/fonts/ImageFont.h"

#include "tests/framework/fonts/FontTestSupport.h"

#include "framework/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace Kova::Test {
namespace {

constexpr std::uint32_t Black = 0xFF000000;

// Glyph sheet: A (0,0,4,10), B (4,0,6,10) and V (10,0,5,10) in opaque white,
// W (15,0,7,10) and a half-transparent red block (22,0,4,10).
std::unique_ptr<MemoryImage> Sheet()
{
    return DrawPicture(26, 10, [](int x, int) { return x < 22 ? 0xFFFFFFFFu : 0x80FF0000u; });
}

const std::string MainLayer = "SetDefaultPointSize 10;\n"
                              "CreateLayer Main;\n"
                              "LayerSetImage Main 'sheet.png';\n"
                              "LayerSetImageMap Main ('A' 'B' 'V' 'W') ((0 0 4 10) (4 0 6 10) (10 0 5 10) (15 0 7 10));\n"
                              "LayerSetCharWidths Main ('A' 'B' 'V' 'W') (4 6 5 7);\n"
                              "LayerSetAscent Main 8;\n"
                              "LayerSetSpacing Main 1;\n"
                              "LayerSetKerningPairs Main ('AV') (-2);\n"
                              "LayerSetPointSize Main 10;\n";

class ImageFontTest : public ::testing::Test {
protected:
    ImageFontTest() { host.AddImage("sheet.png", Sheet()); }

    std::unique_ptr<ImageFont> Font(const std::string& text)
    {
        const std::string path = WriteTextFile(folder, "font" + std::to_string(++files) + ".txt", text);
        auto font = std::make_unique<ImageFont>(&host, path);
        EXPECT_TRUE(font->fontData->loaded) << ::testing::PrintToString(boxes.Messages());
        return font;
    }

    static std::vector<std::string> ActiveNames(const ImageFont& font)
    {
        std::vector<std::string> names;
        for (const ActiveFontLayer& active : font.activeLayers)
            names.push_back(active.baseLayer->name);
        return names;
    }

    // The font's text on a black canvas.
    static std::unique_ptr<MemoryImage> Drawn(ImageFont& font, const std::string& text, int x, int y,
                                              const Color& color, int width = 48, int height = 24)
    {
        auto canvas = SolidPicture(width, height, Black);
        Graphics g(canvas.get());
        font.DrawString(&g, x, y, text, color, g.clipRect);
        return canvas;
    }

    TempFolder folder{"kova-imagefont"};
    FakeFontHost host;
    MessageBoxCapture boxes;
    int files = 0;
};

TEST_F(ImageFontTest, LayersApplyByPointRangeAndTags)
{
    auto font = Font("CreateLayer Big; LayerPointRange Big 10 -1;\n"
                     "CreateLayer Small; LayerPointRange Small 0 9;\n"
                     "CreateLayer Bold; LayerRequireTags Bold ('bold');\n"
                     "CreateLayer Plain; LayerExcludeTags Plain ('bold');\n");
    const auto at = [&font](int size) {
        font->SetPointSize(size);
        font->EnsureActiveLayers();
        return ActiveNames(*font);
    };
    EXPECT_EQ(at(10), (std::vector<std::string>{"BIG", "PLAIN"}));
    EXPECT_EQ(at(200), (std::vector<std::string>{"BIG", "PLAIN"}));
    EXPECT_EQ(at(9), (std::vector<std::string>{"SMALL", "PLAIN"}));

    EXPECT_TRUE(font->AddTag("bold"));
    EXPECT_TRUE(font->HasTag("bold"));
    EXPECT_FALSE(font->AddTag("Bold"));
    EXPECT_EQ(font->tags, std::vector<std::string>{"BOLD"});
    EXPECT_EQ(at(10), (std::vector<std::string>{"BIG", "BOLD"}));

    font->SetUseAllLayers(true);
    EXPECT_EQ(at(10), (std::vector<std::string>{"BIG", "BOLD", "PLAIN"}));
    font->SetUseAllLayers(false);

    EXPECT_TRUE(font->RemoveTag("BOLD"));
    EXPECT_FALSE(font->RemoveTag("bold"));
    EXPECT_EQ(at(10), (std::vector<std::string>{"BIG", "PLAIN"}));
}

TEST_F(ImageFontTest, MeasuresWithSpacingKerningAndRounding)
{
    auto font = Font(MainLayer);
    EXPECT_EQ(font->GetPointSize(), 10);
    EXPECT_EQ(font->CharWidth('A'), 4);
    // The first character gets no spacing; kerning replaces it with kerning + spacing.
    EXPECT_EQ(font->StringWidth("AB"), 4 + 6 + 1);
    EXPECT_EQ(font->StringWidth("AV"), 4 + 5 - 2 + 1);
    EXPECT_EQ(font->CharWidthKern('V', 'A'), 4);
    EXPECT_EQ(font->StringWidth("?"), 0);

    font->SetPointSize(15);
    EXPECT_EQ(font->CharWidth('W'), 11);                // rnd(7 * 15 / 10) = rnd(10.5)
    EXPECT_EQ(font->CharWidth('V'), 8);                 // rnd(7.5)
    EXPECT_EQ(font->CharWidthKern('V', 'A'), 8 - 2);    // trunc(-2 * 1.5 + 1)
    EXPECT_EQ(font->CharWidthKern('B', 'A'), 9 + 1);    // no pair: the spacing alone

    auto scaled = Font("CreateLayer Main; LayerSetCharWidths Main ('a' 'n') (1 -5);");
    scaled->SetScale(2.4995);
    EXPECT_EQ(scaled->CharWidth('a'), 3);
    scaled->SetScale(0.5);
    // rnd(-2.5) is -3, and a negative width measures 0.
    EXPECT_EQ(scaled->CharWidth('n'), 0);
}

TEST_F(ImageFontTest, MetricsCombineTheActiveLayers)
{
    auto font = Font("CreateLayer One; LayerSetAscent One 8; LayerSetHeight One 11; LayerSetAscentPadding One 2;"
                     "LayerSetLineSpacingOffset One -1;\n"
                     "CreateLayer Two; LayerSetImage Two 'sheet.png'; LayerSetImageMap Two ('x') ((0 0 2 10));"
                     "LayerSetCharOffsets Two ('x') ((0 2)); LayerSetImageMap Two ('y') ((0 0 2 10));"
                     "LayerSetAscent Two 10; LayerSetAscentPadding Two 1; LayerSetLineSpacingOffset Two 3;\n");
    EXPECT_EQ(font->GetAscent(), 10);
    EXPECT_EQ(font->GetHeight(), 12); // the second layer's default height: 10 + offset 2
    EXPECT_EQ(font->GetAscentPadding(), 1);
    EXPECT_EQ(font->GetLineSpacingOffset(), 3);
    EXPECT_EQ(font->GetDescent(), 2);
    EXPECT_EQ(font->GetLineSpacing(), 15);

    font->SetScale(1.5);
    font->EnsureActiveLayers();
    EXPECT_EQ(font->GetAscent(), 15);
    EXPECT_EQ(font->GetHeight(), 18);
    EXPECT_EQ(font->GetAscentPadding(), 2); // rnd(1.5)
    EXPECT_EQ(font->GetLineSpacingOffset(), 5);
}

TEST_F(ImageFontTest, DrawsTintedGlyphsAtTheirPlaces)
{
    auto font = Font(MainLayer + "LayerSetColorMult Main (1.0 0.5 0.0 1.0);\n");
    std::vector<Rect> rects;
    int width = 0;
    auto canvas = SolidPicture(48, 24, Black);
    Graphics g(canvas.get());
    g.SetColor(Color(1, 2, 3));
    font->DrawStringEx(&g, 2, 12, "AB", Color(200, 200, 200), g.clipRect, &rects, &width);

    // Baseline 12, ascent 8: glyph tops at 4; B after A's 4 and the spacing.
    EXPECT_EQ(rects, (std::vector<Rect>{Rect(2, 4, 4, 10), Rect(7, 4, 6, 10)}));
    EXPECT_EQ(width, 11);
    EXPECT_TRUE(NearRgb(PixelAt(*canvas, 3, 5), 0xC86400)) << std::hex << PixelAt(*canvas, 3, 5);
    EXPECT_TRUE(NearRgb(PixelAt(*canvas, 12, 13), 0xC86400));
    EXPECT_EQ(ChangedArea(*canvas, Black), Rect(2, 4, 11, 10));
    EXPECT_EQ(PixelAt(*canvas, 6, 8), Black);
    // The context's colour and flags are given back.
    EXPECT_EQ(g.GetColor(), Color(1, 2, 3));
    EXPECT_FALSE(g.GetColorizeImages());
}

TEST_F(ImageFontTest, KerningMovesTheNextGlyphAsMeasuringDoes)
{
    auto font = Font(MainLayer);
    std::vector<Rect> rects;
    int width = 0;
    auto canvas = SolidPicture(48, 24, Black);
    Graphics g(canvas.get());
    font->DrawStringEx(&g, 5, 10, "AVA", Color::White, g.clipRect, &rects, &width);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[1].x - rects[0].x, font->StringWidth("AV") - font->CharWidth('V'));
    // The last character adds neither spacing nor kerning.
    EXPECT_EQ(width, font->StringWidth("AVA"));
    EXPECT_EQ(rects[2].x + 4, 5 + width);
}

TEST_F(ImageFontTest, OrdersDecideWhichLayerIsOnTop)
{
    const std::string layers = MainLayer + "LayerSetColorMult Main 0xFF0000;\n"
                                           "CreateLayerFrom Front Main; LayerSetColorMult Front 0x00FF00;\n";
    auto inListOrder = Font(layers);
    EXPECT_TRUE(NearRgb(PixelAt(*Drawn(*inListOrder, "A", 0, 8, Color::White), 1, 1), 0x00FF00));

    auto baseOrders = Font(layers + "LayerSetBaseOrder Main 1;\n");
    EXPECT_TRUE(NearRgb(PixelAt(*Drawn(*baseOrders, "A", 0, 8, Color::White), 1, 1), 0xFF0000));

    // -200 is drawn as -128: still before -127, whatever the layer order.
    auto clamped = Font(layers + "LayerSetCharOrders Main ('A') (-127); LayerSetCharOrders Front ('A') (-200);\n");
    EXPECT_TRUE(NearRgb(PixelAt(*Drawn(*clamped, "A", 0, 8, Color::White), 1, 1), 0xFF0000));

    // Within one order: character by character, and layer by layer within a
    // character. The first A's front layer lands where the second A's main layer does.
    auto perCharacter = Font(layers + "LayerSetOffset Front (5 0);\n");
    EXPECT_TRUE(NearRgb(PixelAt(*Drawn(*perCharacter, "AA", 0, 8, Color::White), 6, 1), 0xFF0000));
}

TEST_F(ImageFontTest, AdditiveLayersAddToWhatIsBelow)
{
    auto font = Font(MainLayer + "LayerSetColorMult Main 0xFF0000;\n"
                                 "CreateLayerFrom Glow Main; LayerSetColorMult Glow 0x00FF00; LayerSetDrawMode Glow 1;\n");
    auto canvas = SolidPicture(48, 24, Black);
    Graphics g(canvas.get());
    font->DrawString(&g, 0, 8, "A", Color::White, g.clipRect);
    EXPECT_TRUE(NearRgb(PixelAt(*canvas, 1, 1), 0xFFFF00));
    EXPECT_EQ(g.GetDrawMode(), DrawMode::Normal);
}

TEST_F(ImageFontTest, ColourAddSaturates)
{
    auto font = Font(MainLayer + "LayerSetColorAdd Main (0.5 0 0 0);\n");
    EXPECT_TRUE(NearRgb(PixelAt(*Drawn(*font, "A", 0, 8, Color(200, 10, 10)), 1, 1), 0xFF0A0A));

    // Factors at the ends of int: each channel still lands in 0..255.
    const struct {
        const char* command;
        std::uint32_t rgb;
    } extremes[] = {
        {"LayerSetColorAdd Main (99999999 0 0 0);", 0xFF0A0A},
        {"LayerSetColorAdd Main (-99999999 0 0 0);", 0x000A0A},
        {"LayerSetColorMult Main (99999999 1 1 1);", 0xFF0A0A},
        {"LayerSetColorMult Main (-99999999 1 1 1);", 0x000A0A},
    };
    for (const auto& extreme : extremes) {
        auto extremeFont = Font(MainLayer + extreme.command + "\n");
        EXPECT_TRUE(NearRgb(PixelAt(*Drawn(*extremeFont, "A", 0, 8, Color(200, 10, 10)), 1, 1), extreme.rgb))
            << extreme.command;
    }
}

TEST_F(ImageFontTest, RescalesGlyphsIntoCellsOfTheirOwn)
{
    auto font = Font(MainLayer);
    font->SetPointSize(20);
    font->EnsureActiveLayers();
    ASSERT_EQ(font->activeLayers.size(), 1u);
    const ActiveFontLayer& active = font->activeLayers[0];
    ASSERT_NE(active.ownedImage, nullptr);
    EXPECT_EQ(active.image, active.ownedImage.get());
    EXPECT_EQ(active.glyphRects.at('A'), Rect(0, 0, 8, 20));
    EXPECT_EQ(active.glyphRects.at('B'), Rect(8, 0, 12, 20));
    EXPECT_EQ(active.image->GetWidth(), 8 + 12 + 10 + 14);
    EXPECT_EQ(active.image->GetHeight(), 20);
    EXPECT_FALSE(active.baseLayer->repacked); // every glyph fills the same rows
    EXPECT_EQ(font->GetAscent(), 16);

    const auto canvas = Drawn(*font, "A", 1, 17, Color(0, 0, 255), 48, 24);
    EXPECT_TRUE(NearRgb(PixelAt(*canvas, 4, 10), 0x0000FF));
    const Rect area = ChangedArea(*canvas, Black);
    EXPECT_NEAR(area.x, 1, 1);
    EXPECT_NEAR(area.y, 1, 1);
    EXPECT_NEAR(area.width, 8, 1);
    EXPECT_NEAR(area.height, 20, 1);
}

TEST_F(ImageFontTest, UnevenLayersAreRepackedOnceForEveryFontSharingThem)
{
    // B sits two rows lower and is shorter: the layer is repacked into one strip.
    auto font = Font(MainLayer + "LayerSetImageMap Main ('B') ((4 0 6 6)); LayerSetCharOffsets Main ('B') ((0 2));\n");
    const auto before = Drawn(*font, "AB", 1, 9, Color::White);
    FontLayer& layer = font->fontData->layers.front();
    const MemoryImage* sheet = layer.image.GetImage();

    auto larger = font->Duplicate();
    auto& scaled = static_cast<ImageFont&>(*larger);
    scaled.SetPointSize(20);
    scaled.EnsureActiveLayers();
    EXPECT_TRUE(layer.repacked);
    EXPECT_NE(layer.image.GetImage(), sheet);
    EXPECT_TRUE(layer.image.ownsUnshared);
    EXPECT_EQ(layer.image.GetImage()->GetWidth(), 4 + 6 + 5 + 7);
    EXPECT_EQ(layer.image.GetImage()->GetHeight(), 10);
    EXPECT_EQ(layer.characters.at('B').imageRect, Rect(4, 0, 6, 10));
    EXPECT_EQ(layer.characters.at('B').offsetY, 0);
    EXPECT_EQ(layer.SourceCharacters().at('B').imageRect, Rect(4, 0, 6, 6));
    EXPECT_EQ(layer.SourceCharacters().at('B').offsetY, 2);

    // The first font drew from the old rectangles; it rebuilds and draws the same picture.
    const auto after = Drawn(*font, "AB", 1, 9, Color::White);
    EXPECT_EQ(ChangedArea(*after, Black), ChangedArea(*before, Black));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 48; ++x)
            ASSERT_EQ(PixelAt(*after, x, y), PixelAt(*before, x, y)) << x << "," << y;
}

TEST_F(ImageFontTest, ForceWhiteKeepsOnlyTheAlpha)
{
    auto font = Font("CreateLayer Main; LayerSetImage Main 'sheet.png'; LayerSetImageMap Main ('r') ((22 0 4 10));"
                     "LayerSetPointSize Main 10; SetDefaultPointSize 20;");
    font->SetForceWhite(true);
    font->EnsureActiveLayers();
    MemoryImage* image = font->activeLayers.at(0).image;
    ASSERT_NE(image, nullptr);
    const std::uint32_t* bits = image->GetBits();
    bool sawAlpha = false;
    for (std::size_t i = 0; i < image->GetPixelCount(); ++i) {
        if (bits[i] >> 24 == 0)
            continue;
        EXPECT_EQ(bits[i] & 0xFFFFFF, 0xFFFFFFu);
        sawAlpha = true;
    }
    EXPECT_TRUE(sawAlpha);
}

TEST_F(ImageFontTest, GlyphImagesTooLargeToMakeAreNotMade)
{
    // A hundred thousand times the design size: the layer measures, but makes no image and draws nothing.
    auto font = Font(MainLayer + "SetDefaultPointSize 1000000;\n");
    ASSERT_EQ(font->activeLayers.size(), 1u);
    EXPECT_EQ(font->activeLayers[0].image, nullptr);
    EXPECT_EQ(font->CharWidth('A'), 400000);
    EXPECT_EQ(ChangedArea(*Drawn(*font, "AB", 0, 8, Color::White), Black), Rect());

    // Offsets far apart would make a repacked strip of billions of rows: the layer stays as it was.
    auto uneven = Font(MainLayer + "LayerSetCharOffsets Main ('A' 'B') ((0 -2000000000) (0 2000000000));\n");
    uneven->SetPointSize(20);
    uneven->EnsureActiveLayers();
    EXPECT_FALSE(uneven->fontData->layers.front().repacked);
    // Each glyph still gets a cell of its own size.
    ASSERT_NE(uneven->activeLayers[0].image, nullptr);
    EXPECT_EQ(uneven->activeLayers[0].image->GetHeight(), 20);
    EXPECT_GT(uneven->StringWidth("AB"), 0);
}

TEST_F(ImageFontTest, TheQueueHoldsAtMost4096Glyphs)
{
    auto font = Font(MainLayer);
    const std::string text(5000, 'A');
    std::vector<Rect> rects;
    int width = 0;
    auto canvas = SolidPicture(8, 8, Black);
    Graphics g(canvas.get());
    font->DrawStringEx(&g, 0, 8, text, Color::White, g.clipRect, &rects, &width);
    EXPECT_EQ(rects.size(), 4096u);
    EXPECT_EQ(width, 4096 * (4 + 1));
}

TEST_F(ImageFontTest, AFailedDescriptionMeasuresAndDrawsNothing)
{
    const std::string path = WriteTextFile(folder, "bad.txt", MainLayer + "Bogus;\n");
    ImageFont font(&host, path);
    EXPECT_FALSE(font.fontData->loaded);
    EXPECT_EQ(font.StringWidth("AB"), 0);
    std::vector<Rect> rects{Rect(1, 1, 1, 1)};
    int width = -1;
    auto canvas = SolidPicture(16, 16, Black);
    Graphics g(canvas.get());
    font.DrawStringEx(&g, 0, 8, "AB", Color::White, g.clipRect, &rects, &width);
    EXPECT_EQ(width, 0);
    EXPECT_TRUE(rects.empty());
    EXPECT_EQ(ChangedArea(*canvas, Black), Rect());
}

TEST_F(ImageFontTest, DuplicatesShareTheDescription)
{
    auto font = Font(MainLayer + "Define Greeting 'hi there'; Define Pair (1 'x');\n");
    FontData* data = font->fontData;
    auto copy = font->Duplicate();
    auto& duplicate = static_cast<ImageFont&>(*copy);
    EXPECT_EQ(duplicate.fontData, data);
    EXPECT_EQ(data->refCount.load(), 2);
    EXPECT_TRUE(duplicate.activeLayersValid);
    duplicate.SetPointSize(20);
    EXPECT_EQ(font->StringWidth("AB"), 11);
    font.reset();
    EXPECT_EQ(data->refCount.load(), 1);
    EXPECT_EQ(duplicate.StringWidth("AB"), 8 + 12 + 1); // the spacing does not scale when measuring
    EXPECT_EQ(duplicate.GetDefine("greeting"), "'hi there'");
    EXPECT_EQ(duplicate.GetDefine("PAIR"), "(1, x)");
    EXPECT_EQ(duplicate.GetDefine("none"), "");
}

TEST_F(ImageFontTest, CharacterMapAppliesBeforeMeasuringAndDrawing)
{
    auto font = Font(MainLayer + "SetCharMap ('a' 'v') ('A' 'V');\n");
    EXPECT_EQ(font->MapChar('a'), 'A');
    EXPECT_EQ(font->MapChar('z'), 'z');
    EXPECT_EQ(font->StringWidth("av"), font->StringWidth("AV"));
}

TEST_F(ImageFontTest, StripFontsMeasureAndDraw)
{
    auto strip = DrawPicture(10, 8, [](int x, int) { return x < 4 ? 0xFFFF0000u : 0xFF00FF00u; });
    auto font = ImageFont::ImageFontFromStrip(strip.get(), WriteTextFile(folder, "widths.txt", "3 7 a 4 b 6"));
    EXPECT_EQ(font->StringWidth("ab b"), 4 + 6 + 3 + 6);
    EXPECT_EQ(font->StringWidth("AB"), 10);
    EXPECT_EQ(font->GetAscent(), 7);
    EXPECT_EQ(font->GetHeight(), 8);
    const auto canvas = Drawn(*font, "AB", 0, 7, Color::White);
    EXPECT_TRUE(NearRgb(PixelAt(*canvas, 1, 2), 0xFF0000));
    EXPECT_TRUE(NearRgb(PixelAt(*canvas, 6, 2), 0x00FF00));
}

// Fonts made on the loading thread are drawn on the main thread while the
// loading thread still measures and re-tags fonts sharing their description.
TEST_F(ImageFontTest, FontsSharingADescriptionAreSafeAcrossThreads)
{
    auto font = Font(MainLayer + "CreateLayerFrom Bold Main; LayerRequireTags Bold ('bold');\n");
    auto copy = font->Duplicate();
    auto& drawn = static_cast<ImageFont&>(*copy);
    constexpr int Rounds = 150;

    std::thread loading([&font] {
        for (int i = 0; i < Rounds; ++i) {
            font->AddTag("bold");
            font->SetPointSize(i % 3 == 0 ? 20 : 10);
            font->StringWidth("AVB?");
            font->RemoveTag("bold");
            font->StringWidth(std::string(1, static_cast<char>('a' + i % 26)));
        }
    });
    auto canvas = SolidPicture(64, 32, Black);
    Graphics g(canvas.get());
    for (int i = 0; i < Rounds; ++i) {
        drawn.SetPointSize(i % 2 == 0 ? 15 : 10);
        drawn.DrawString(&g, 0, 20, "AVBW", Color::White, g.clipRect);
        drawn.StringWidth("AB");
    }
    loading.join();

    font->SetPointSize(10);
    drawn.SetPointSize(10);
    EXPECT_EQ(font->StringWidth("AV"), 8);
    EXPECT_EQ(drawn.StringWidth("AV"), 8);
}

} // namespace
} // namespace Kova::Test
