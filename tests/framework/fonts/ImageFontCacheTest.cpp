#include "framework/fonts/ImageFont.h"

#include "tests/framework/fonts/FontTestSupport.h"

#include "framework/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Kova::Test {
namespace {

constexpr std::uint32_t Black = 0xFF000000;
const std::string Type = "ImageFontAscii:ResMan";

// Two layers (one copied from the other), a character map, tags, kerning and
// a glyph of its own rows, so that rescaling repacks the first layer.
const std::string Description = "SetDefaultPointSize 10;\n"
                                "SetCharMap ('a' 'b') ('A' 'B');\n"
                                "CreateLayer Main;\n"
                                "LayerSetImage Main 'sheet.png';\n"
                                "LayerSetImageMap Main ('A' 'B') ((0 0 4 10) (4 2 6 6));\n"
                                "LayerSetCharOffsets Main ('B') ((0 2));\n"
                                "LayerSetCharWidths Main ('A' 'B') (4 6);\n"
                                "LayerSetKerningPairs Main ('AB' 'BA') (-1 2);\n"
                                "LayerSetCharOrders Main ('B') (3);\n"
                                "LayerSetAscent Main 8; LayerSetSpacing Main 1; LayerSetPointSize Main 10;\n"
                                "LayerSetColorMult Main (1 0 0 1); LayerSetColorAdd Main 0x01020304;\n"
                                "LayerPointRange Main 5 40; LayerSetOffset Main (1 -1); LayerSetBaseOrder Main -2;\n"
                                "LayerRequireTags Main ('main'); LayerExcludeTags Main ('none' 'never');\n"
                                "CreateLayerFrom Glow Main; LayerSetColorMult Glow 0x00FF00; LayerSetDrawMode Glow 1;\n"
                                "LayerSetHeight Glow 12; LayerSetLineSpacingOffset Glow -2; LayerSetAscentPadding Glow 1;\n";

class ImageFontCacheTest : public ::testing::Test {
protected:
    ImageFontCacheTest()
    {
        host.AddImage("sheet.png", DrawPicture(10, 10, [](int x, int y) {
                          return 0xFF000000u | static_cast<std::uint32_t>(x * 20) << 16 |
                                 static_cast<std::uint32_t>(y * 20) << 8 | 0x80u;
                      }));
        path = WriteTextFile(folder, "font.txt", Description);
    }

    std::unique_ptr<ImageFont> MakeFont()
    {
        auto font = std::make_unique<ImageFont>(&host, path);
        font->AddTag("main");
        return font;
    }

    const std::vector<std::uint8_t>& Record() { return cache.entries.at({path, Type}); }

    static std::unique_ptr<MemoryImage> Drawn(ImageFont& font, const std::string& text)
    {
        auto canvas = SolidPicture(64, 32, Black);
        Graphics g(canvas.get());
        font.DrawString(&g, 2, 20, text, Color(200, 180, 160), g.clipRect);
        return canvas;
    }

    static void ExpectSamePixels(MemoryImage& a, MemoryImage& b)
    {
        ASSERT_EQ(a.GetPixelCount(), b.GetPixelCount());
        EXPECT_EQ(std::memcmp(a.GetBits(), b.GetBits(), a.GetPixelCount() * 4), 0);
    }

    TempFolder folder{"kova-fontcache"};
    FakeFontHost host;
    ScopedFontHost scopedHost{&host};
    FakeDataCache cache;
    ScopedDataCache scopedCache{&cache};
    MessageBoxCapture boxes;
    std::string path;
};

TEST_F(ImageFontCacheTest, ARecordReadBackWritesTheSameBytes)
{
    auto font = MakeFont();
    ASSERT_TRUE(font->fontData->loaded);
    font->WriteToCache(path, "ResMan");
    ASSERT_EQ(cache.entries.size(), 1u);
    const std::vector<std::uint8_t> written = Record();
    EXPECT_EQ(cache.dependencies, std::vector<std::string>{path + "|" + path + "|" + Type});

    auto restored = ImageFont::ReadFromCache(path, "ResMan");
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(cache.released, 1);
    EXPECT_FALSE(restored->activeLayersValid);
    EXPECT_EQ(restored->fontData->refCount.load(), 1);
    cache.entries.clear();
    restored->WriteToCache(path, "ResMan");
    EXPECT_EQ(Record(), written);
}

TEST_F(ImageFontCacheTest, TheRecordStartsWithTheFontsMetricsAndFlags)
{
    auto font = MakeFont();
    font->WriteToCache(path, "ResMan");
    const std::vector<std::uint8_t>& r = Record();
    const auto word = [&r](std::size_t at) {
        return static_cast<std::int32_t>(r[at] | r[at + 1] << 8 | r[at + 2] << 16 | static_cast<std::uint32_t>(r[at + 3]) << 24);
    };
    ASSERT_GT(r.size(), 30u);
    EXPECT_EQ(word(0), font->GetAscent());
    EXPECT_EQ(word(4), font->GetAscentPadding());
    EXPECT_EQ(word(8), font->GetHeight());
    EXPECT_EQ(word(12), font->GetLineSpacingOffset());
    EXPECT_EQ(r[16], 1);          // loaded
    EXPECT_EQ(word(17), 10);      // default point size
    EXPECT_EQ(word(21), 2);       // two mapped characters
    EXPECT_EQ(r[25], 'a');
    EXPECT_EQ(r[26], 'A');
    EXPECT_EQ(word(29), 2);       // two layers
    EXPECT_EQ(word(33), 4);       // "MAIN"
    EXPECT_EQ(std::string(r.begin() + 37, r.begin() + 41), "MAIN");
    // The tail: use all layers, force white, the scale as a double before them.
    EXPECT_EQ(r[r.size() - 1], 0);
    EXPECT_EQ(r[r.size() - 2], 0);
    double scale = 0;
    std::memcpy(&scale, r.data() + r.size() - 10, 8);
    EXPECT_EQ(scale, 1.0);
}

TEST_F(ImageFontCacheTest, ARestoredFontMeasuresAndDrawsLikeTheOriginal)
{
    auto font = MakeFont();
    const auto expected = Drawn(*font, "ABab");
    font->WriteToCache(path, "ResMan");
    auto restored = ImageFont::ReadFromCache(path, "ResMan");
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->StringWidth("ABab"), font->StringWidth("ABab"));
    EXPECT_EQ(restored->GetAscent(), font->GetAscent());
    EXPECT_EQ(restored->GetHeight(), font->GetHeight());
    ExpectSamePixels(*Drawn(*restored, "ABab"), *expected);
    // Both layers fetched their image through the application, the copied one included.
    EXPECT_EQ(restored->fontData->layerMap.at("GLOW")->image.GetImage(),
              font->fontData->layerMap.at("GLOW")->image.GetImage());
}

TEST_F(ImageFontCacheTest, ARepackedFontIsStoredAsItsDescriptionGaveIt)
{
    auto font = MakeFont();
    font->SetPointSize(15);
    const auto expected = Drawn(*font, "AB");
    ASSERT_TRUE(font->fontData->layers.front().repacked);
    font->WriteToCache(path, "ResMan");
    auto restored = ImageFont::ReadFromCache(path, "ResMan");
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetPointSize(), 15);
    // The record names the original sheet, so it holds the original rectangles.
    EXPECT_EQ(restored->fontData->layers.front().characters.at('B').imageRect, Rect(4, 2, 6, 6));
    ExpectSamePixels(*Drawn(*restored, "AB"), *expected);
}

TEST_F(ImageFontCacheTest, SettingsOfTheFontTravelWithIt)
{
    auto font = MakeFont();
    font->AddTag("extra");
    font->SetScale(1.25);
    font->SetForceWhite(true);
    font->SetUseAllLayers(true);
    font->WriteToCache(path, "ResMan");
    auto restored = ImageFont::ReadFromCache(path, "ResMan");
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->tags, (std::vector<std::string>{"MAIN", "EXTRA"}));
    EXPECT_EQ(restored->scale, 1.25);
    EXPECT_TRUE(restored->forceWhite);
    EXPECT_TRUE(restored->useAllLayers);
    EXPECT_EQ(restored->fontData->sourcePath, path);
    EXPECT_EQ(restored->fontData->errorPrefix, "Font Descriptor Error in " + path + "\r\n");
    const FontLayer& glow = *restored->fontData->layerMap.at("GLOW");
    EXPECT_EQ(glow.drawMode, LayerDrawMode::Additive);
    EXPECT_EQ(glow.height, 12);
    EXPECT_EQ(glow.colorAdd, Color(2, 3, 4, 1));
    EXPECT_EQ(glow.excludedTags, (std::vector<std::string>{"NONE", "NEVER"}));
    EXPECT_EQ(glow.characters.at('A').kerning.at('B'), -1);
}

TEST_F(ImageFontCacheTest, ShortAndLongRecordsAreRejected)
{
    MakeFont()->WriteToCache(path, "ResMan");
    const std::vector<std::uint8_t> whole = Record();
    for (std::size_t size = 0; size < whole.size(); ++size) {
        cache.entries[{path, Type}].assign(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(ImageFont::ReadFromCache(path, "ResMan"), nullptr) << size;
    }
    for (const std::size_t extra : {1u, 4u}) {
        auto longer = whole;
        longer.resize(whole.size() + extra, 0);
        cache.entries[{path, Type}] = longer;
        EXPECT_EQ(ImageFont::ReadFromCache(path, "ResMan"), nullptr) << extra;
    }
    // Every refusal gave the cache's bytes back.
    EXPECT_EQ(cache.released, static_cast<int>(whole.size()) + 2);
}

TEST_F(ImageFontCacheTest, ImpossibleCountsAndSizesAreRejected)
{
    MakeFont()->WriteToCache(path, "ResMan");
    const std::vector<std::uint8_t> whole = Record();
    auto damaged = whole;
    damaged[29 + 3] = 0x7F; // the layer count
    cache.entries[{path, Type}] = damaged;
    EXPECT_EQ(ImageFont::ReadFromCache(path, "ResMan"), nullptr);

    damaged = whole;
    // The first glyph rectangle's width: after the name, two tag lists and the character count.
    const std::size_t firstWidth = 33 + 8 + 4 + (4 + 4) + (4 + 4 + 4 + 4 + 5) + 4 + 1 + 8;
    ASSERT_EQ(damaged[firstWidth], 4);
    damaged[firstWidth + 3] = 0xFF;
    cache.entries[{path, Type}] = damaged;
    EXPECT_EQ(ImageFont::ReadFromCache(path, "ResMan"), nullptr);
}

TEST_F(ImageFontCacheTest, AFailedDescriptionIsStoredAsFailed)
{
    const std::string bad = WriteTextFile(folder, "bad.txt", "CreateLayer Main; Nonsense;");
    ImageFont font(&host, bad);
    font.WriteToCache(bad, "ResMan");
    auto restored = ImageFont::ReadFromCache(bad, "ResMan");
    ASSERT_NE(restored, nullptr);
    EXPECT_FALSE(restored->fontData->loaded);
    EXPECT_EQ(restored->StringWidth("AB"), 0);
    auto canvas = SolidPicture(8, 8, Black);
    Graphics g(canvas.get());
    restored->DrawString(&g, 0, 6, "AB", Color::White, g.clipRect);
    EXPECT_EQ(ChangedArea(*canvas, Black), Rect());
}

TEST_F(ImageFontCacheTest, WithoutTheCacheNothingIsStoredOrFound)
{
    cache.available = false;
    MakeFont()->WriteToCache(path, "ResMan");
    EXPECT_TRUE(cache.entries.empty());
    EXPECT_EQ(ImageFont::ReadFromCache(path, "ResMan"), nullptr);

    ScopedDataCache none(nullptr);
    MakeFont()->WriteToCache(path, "ResMan");
    EXPECT_EQ(ImageFont::ReadFromCache(path, "ResMan"), nullptr);
    EXPECT_TRUE(cache.entries.empty());
}

} // namespace
} // namespace Kova::Test
