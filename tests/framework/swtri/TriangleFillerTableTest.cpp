#include "SwTriTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace SwTriTest;

namespace {

constexpr unsigned T = FillTextured;
constexpr unsigned A = FillAlpha;
constexpr unsigned V = FillVertexColor;
constexpr unsigned C = FillConstantColor;
constexpr unsigned B = FillBilinear;

} // namespace

TEST(TriangleFillerTable, RowsOfEveryGroup)
{
    RegisterFillersOnce();
    const auto& table = TriangleFillerTable;
    std::set<TriangleFiller> textured[4];
    for (int group = 0; group < 4; ++group) {
        SCOPED_TRACE(group);
        const int base = group * 32;
        for (unsigned f = 0; f < 32; ++f)
            ASSERT_NE(table[base + f], nullptr) << "row " << base + f;
        for (unsigned f : {0u, 1u, 2u, 3u, 8u, 9u, 10u, 11u})
            EXPECT_EQ(table[base + f], &EmptyTriangleFiller) << "row " << base + f;
        // Without a texture the alpha and bilinear flags share the member.
        for (unsigned f : {5u, 12u, 13u})
            EXPECT_EQ(table[base + f], table[base + 4]);
        for (unsigned f : {7u, 14u, 15u})
            EXPECT_EQ(table[base + f], table[base + 6]);
        EXPECT_NE(table[base + 4], table[base + 6]);
        EXPECT_NE(table[base + 4], &EmptyTriangleFiller);
        for (unsigned f = 16; f < 32; ++f)
            textured[group].insert(table[base + f]);
        EXPECT_EQ(textured[group].size(), 16u);
    }

    // The ARGB group's own members, with the XRGB opaque copies at rows 16 and 17.
    const TriangleFiller argb[32] = {
        nullptr, nullptr, nullptr, nullptr, FillArgbGouraud, FillArgbGouraud, FillArgbGouraudColor,
        FillArgbGouraudColor, nullptr, nullptr, nullptr, nullptr, FillArgbGouraud, FillArgbGouraud,
        FillArgbGouraudColor, FillArgbGouraudColor, FillXrgbTex, FillXrgbTexBilinear, FillArgbTexColor,
        FillArgbTexColorBilinear, FillArgbTexGouraud, FillArgbTexGouraudBilinear, FillArgbTexGouraudColor,
        FillArgbTexGouraudColorBilinear, FillArgbTexAlpha, FillArgbTexAlphaBilinear, FillArgbTexAlphaColor,
        FillArgbTexAlphaColorBilinear, FillArgbTexAlphaGouraud, FillArgbTexAlphaGouraudBilinear,
        FillArgbTexAlphaGouraudColor, FillArgbTexAlphaGouraudColorBilinear};
    for (int row = 4; row < 32; ++row) {
        if (argb[row]) {
            EXPECT_EQ(table[row], argb[row]) << "row " << row;
        }
    }
    EXPECT_EQ(table[48], FillXrgbTex);
    EXPECT_EQ(table[49], FillXrgbTexBilinear);

    // Apart from those two, no member serves rows of two groups.
    for (int g = 0; g < 4; ++g)
        for (int h = g + 1; h < 4; ++h)
            for (TriangleFiller f : textured[g]) {
                if (f != FillXrgbTex && f != FillXrgbTexBilinear) {
                    EXPECT_EQ(textured[h].count(f), 0u) << "groups " << g << " and " << h;
                }
            }
}

TEST(TriangleFillerTable, DispatchBuildsTheRowFromFlagsAndFormat)
{
    const struct {
        int format;
        int group;
    } formats[] = {{0x8888, 0}, {0x1555, 0}, {0, 0}, {-1, 0}, {0x888, 1}, {0x565, 2}, {0x555, 3}};
    SpyTable spy;
    const FillerVertex corners[3] = {};
    const FillerTexture texture;
    const FillerColor color;
    for (const auto& f : formats) {
        for (unsigned features = 0; features < 32; ++features) {
            SpyTable::Calls().clear();
            DispatchTriangleFill(features & T, features & A, features & V, features & C, corners, nullptr, 0, &texture,
                                 &color, f.format, features & B);
            ASSERT_EQ(SpyTable::Calls().size(), 1u);
            EXPECT_EQ(SpyTable::Calls()[0].row, f.group * 32 + static_cast<int>(features)) << "format " << f.format;
        }
    }
}

TEST(TriangleFillerTable, AnEmptyRowDrawsNothing)
{
    SpyTable spy;
    TriangleFillerTable[25] = nullptr;
    const FillerVertex corners[3] = {Corner(0, 0), Corner(4, 0), Corner(0, 4)};
    const FillerTexture texture;
    const FillerColor color;
    DispatchTriangleFill(true, true, false, false, corners, nullptr, 16, &texture, &color, 0x8888, true);
    EXPECT_TRUE(SpyTable::Calls().empty());
}

TEST(TriangleFillerTable, RegisterUsesTheDispatchRow)
{
    RegisterFillersOnce();
    const auto saved = TriangleFillerTable;
    TriangleFillerTable.fill(nullptr);
    RegisterTriangleFiller(true, true, false, false, 0x8888, true, FillArgbTexAlphaBilinear);
    for (int row = 0; row < 128; ++row)
        EXPECT_EQ(TriangleFillerTable[row], row == 25 ? FillArgbTexAlphaBilinear : nullptr) << "row " << row;
    RegisterTriangleFiller(false, false, true, true, 0x565, true, FillArgbGouraud);
    EXPECT_EQ(TriangleFillerTable[64 + 7], FillArgbGouraud);
    TriangleFillerTable = saved;
}

TEST(TriangleFillerTable, UntexturedWithoutVertexColoursDrawsNothingAnywhere)
{
    const FillerVertex corners[3] = {Corner(0, 0), Corner(8, 0), Corner(0, 8)};
    const std::vector<std::uint32_t> texels = {~0u};
    const FillerTexture texture = MakeTexture(texels, 1);
    for (int format : {0x8888, 0x888, 0x565, 0x555}) {
        for (unsigned features : {0u, A, B, C, A | B | C}) {
            Canvas canvas(8, 8, BytesPerPixel(format), 0x1234);
            Fill(canvas, format, features, corners, &texture, FillerColor{128, 10, 20, 30});
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    ASSERT_EQ(canvas.At(x, y), 0x1234u) << "format " << format << " features " << features;
        }
    }
}

TEST(TriangleFillerTable, AlphaAndBilinearChangeNothingWithoutTexture)
{
    FillerVertex corners[3] = {Corner(0.3, 0.2), Corner(9.7, 2.5), Corner(2.1, 9.9)};
    const std::int32_t alphas[3] = {Channel(20), Channel(250), Channel(128)};
    for (int i = 0; i < 3; ++i) {
        corners[i].alpha = alphas[i];
        corners[i].red = Channel(40 * i + 10);
        corners[i].green = Channel(200 - 50 * i);
        corners[i].blue = Channel(90);
    }
    for (int format : {0x8888, 0x888, 0x565, 0x555}) {
        for (unsigned color : {0u, C}) {
            Canvas plain(10, 10, BytesPerPixel(format), 0x80706050);
            Fill(plain, format, V | color, corners, nullptr, FillerColor{200, 100, 150, 250});
            for (unsigned extra : {A, B, A | B}) {
                Canvas other(10, 10, BytesPerPixel(format), 0x80706050);
                Fill(other, format, V | color | extra, corners, nullptr, FillerColor{200, 100, 150, 250});
                for (int y = 0; y < 10; ++y)
                    for (int x = 0; x < 10; ++x)
                        ASSERT_EQ(other.At(x, y), plain.At(x, y)) << "format " << format << " extra " << extra;
            }
        }
    }
}

TEST(TriangleFillerTable, OpaqueTextureCopyOnArgbWritesAlpha255)
{
    EXPECT_EQ(DrawOnePixel({.features = T, .dest = 0x00000000, .texels = {0x00123456}}), 0xFF123456u);
    EXPECT_EQ(DrawOnePixel({.features = T | B, .dest = 0x00000000, .texels = {~0u}, .u = Fixed(0.5), .v = Fixed(0.5)}),
              0xFFFDFDFDu);
}
