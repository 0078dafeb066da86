#include "framework/fonts/SysFont.h"

#include "tests/framework/fonts/FontTestSupport.h"
#include "tests/support/DirectDrawFake.h"

#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Kova::Test {
namespace {

constexpr std::uint32_t White = 0xFFFFFFFF;

class PlainFont : public Font {
public:
    std::unique_ptr<Font> Duplicate() const override { return std::make_unique<PlainFont>(*this); }
};

TEST(FontInterfaceTest, TheBaseMeasuresNothingAndDerivesItsMetrics)
{
    PlainFont font;
    EXPECT_EQ(font.GetAscent(), 0);
    EXPECT_EQ(font.StringWidth("anything"), 0);
    EXPECT_EQ(font.CharWidth('W'), 0);
    EXPECT_EQ(font.CharWidthKern('W', 'A'), 0);
    font.ascent = 9;
    font.height = 12;
    font.lineSpacingOffset = -5;
    font.ascentPadding = 2;
    EXPECT_EQ(font.GetDescent(), 3);
    EXPECT_EQ(font.GetLineSpacing(), 7);
    EXPECT_EQ(font.GetAscentPadding(), 2);
    auto copy = font.Duplicate();
    EXPECT_EQ(copy->GetLineSpacingOffset(), -5);

    auto canvas = SolidPicture(8, 8, White);
    Graphics g(canvas.get());
    font.DrawString(&g, 0, 6, "x", Color::Black, g.clipRect);
    EXPECT_EQ(ChangedArea(*canvas, White), Rect());
}

LOGFONTA Description(const SysFont& font)
{
    LOGFONTA description;
    EXPECT_EQ(GetObjectA(font.gdiFont, static_cast<int>(sizeof(description)), &description),
              static_cast<int>(sizeof(description)));
    return description;
}

std::string FaceOf(const SysFont& font)
{
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font.gdiFont);
    char name[64] = {};
    GetTextFaceA(dc, static_cast<int>(sizeof(name)), name);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return name;
}

TEST(SysFontTest, DesignFacesResolveToInstalledOnes)
{
    const std::vector<std::pair<std::string, std::string>> faces = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const auto& [design, installed] : faces) {
        const auto font = SysFont::SysFontStyled(design, 12, false, false, false);
        ASSERT_NE(font->gdiFont, nullptr) << design;
        EXPECT_EQ(FaceOf(*font), installed) << design;
    }
    // A face nothing stands in for still gets an installed face.
    const auto fallback = SysFont::SysFontStyled("Arial Unicode MS", 10, false, false, false);
    ASSERT_NE(fallback->gdiFont, nullptr);
    EXPECT_FALSE(FaceOf(*fallback).empty());
    EXPECT_GT(fallback->GetHeight(), 0);
}

TEST(SysFontTest, PointSizesBecomeCharacterHeightsAt96Dpi)
{
    const auto font = SysFont::SysFontStyled("Arial", 10, true, true, false);
    const LOGFONTA description = Description(*font);
    EXPECT_EQ(description.lfHeight, -13);
    EXPECT_EQ(description.lfWeight, FW_BOLD);
    EXPECT_EQ(description.lfItalic, 1);
    EXPECT_EQ(description.lfCharSet, ANSI_CHARSET);
    EXPECT_EQ(description.lfOutPrecision, OUT_TT_PRECIS);
    EXPECT_EQ(description.lfQuality, ANTIALIASED_QUALITY);
    EXPECT_STREQ(description.lfFaceName, "Arial");

    FakeFontHost host;
    SysFont deviceFont(&host, "Arial", 10, ANSI_CHARSET);
    EXPECT_EQ(Description(deviceFont).lfHeight, -13);
    EXPECT_EQ(Description(deviceFont).lfWeight, FW_NORMAL);
    EXPECT_EQ(deviceFont.app, &host);
    EXPECT_EQ(Description(*SysFont::SysFontStyled("Arial", 24, false, false, false)).lfHeight, -32);
}

TEST(SysFontTest, MetricsAndWidthsRelateAsGdiDoes)
{
    const auto font = SysFont::SysFontStyled("Arial", 10, false, false, false);
    // The cell holds the em: 13 pixels and some room above and below.
    EXPECT_GE(font->GetAscent(), 11);
    EXPECT_GT(font->GetDescent(), 1);
    EXPECT_GE(font->GetHeight(), 14);
    EXPECT_LE(font->GetHeight(), 17);
    EXPECT_EQ(font->GetAscentPadding(), 0);
    EXPECT_EQ(font->GetLineSpacingOffset(), 0);
    EXPECT_EQ(font->GetLineSpacing(), font->GetHeight());

    // A text is as wide as its characters' advances together: no kerning.
    const std::string text = "AVATAR Wave, to 1252: \x80\xE9!";
    int sum = 0;
    for (const char c : text)
        sum += font->CharWidth(c);
    EXPECT_EQ(font->StringWidth(text), sum);
    EXPECT_EQ(font->CharWidthKern('V', 'A'), font->CharWidth('V'));
    EXPECT_GT(font->StringWidth("WWW"), font->StringWidth("iii"));
    EXPECT_EQ(font->StringWidth(""), 0);
    EXPECT_GT(font->CharWidth('\x80'), 0); // the euro sign has a glyph of its own

    const auto larger = SysFont::SysFontStyled("Arial", 20, false, false, false);
    EXPECT_NEAR(larger->StringWidth(text), 2 * font->StringWidth(text), text.size());
    EXPECT_GT(larger->GetHeight(), font->GetHeight() * 3 / 2);
}

TEST(SysFontTest, DuplicatesStartWithoutShadowOrDoubledStroke)
{
    auto font = SysFont::SysFontStyled("Arial", 12, false, false, true);
    font->shadow = true;
    font->doubledStroke = true;
    const auto copy = font->Duplicate();
    const auto& duplicate = static_cast<const SysFont&>(*copy);
    EXPECT_NE(duplicate.gdiFont, font->gdiFont);
    EXPECT_FALSE(duplicate.shadow);
    EXPECT_FALSE(duplicate.doubledStroke);
    EXPECT_EQ(duplicate.GetHeight(), font->GetHeight());
    EXPECT_EQ(duplicate.GetAscent(), font->GetAscent());
    EXPECT_EQ(Description(duplicate).lfUnderline, 1);
    EXPECT_EQ(Description(duplicate).lfHeight, Description(*font).lfHeight);
}

// ---- Drawing ----------------------------------------------------------------------

class SysFontDrawTest : public ::testing::Test {
protected:
    std::unique_ptr<SysFont> font = SysFont::SysFontStyled("Arial", 12, false, false, false);

    Rect DrawnArea(SysFont& f, const std::string& text, int x, int y, const Color& color = Color::Black)
    {
        auto canvas = SolidPicture(240, 60, White);
        Graphics g(canvas.get());
        f.DrawString(&g, x, y, text, color, g.clipRect);
        return ChangedArea(*canvas, White);
    }
};

TEST_F(SysFontDrawTest, SoftwareTextSitsInsideItsCell)
{
    const int x = 10, y = 30;
    const Rect area = DrawnArea(*font, "Hello, Wave", x, y);
    ASSERT_GT(area.width, 0);
    EXPECT_GE(area.x, x);
    EXPECT_LE(area.x + area.width, x + font->StringWidth("Hello, Wave"));
    // The picture's top is y - ascent; capitals reach close to it and the baseline ends the letters.
    EXPECT_GE(area.y, y - font->GetAscent());
    EXPECT_LE(area.y, y - font->GetAscent() + 4);
    EXPECT_LE(area.y + area.height, y - font->GetAscent() + font->GetHeight());
    EXPECT_GE(area.y + area.height, y + 1); // the comma reaches below the baseline
}

TEST_F(SysFontDrawTest, SoftwareTextHasTheColourAndItsAlpha)
{
    auto canvas = SolidPicture(120, 40, White);
    Graphics g(canvas.get());
    font->DrawString(&g, 4, 25, "HIT", Color(255, 0, 0), g.clipRect);
    int red = 0, partial = 0;
    for (int yy = 0; yy < 40; ++yy)
        for (int xx = 0; xx < 120; ++xx) {
            const std::uint32_t p = PixelAt(*canvas, xx, yy);
            if (p == White)
                continue;
            EXPECT_EQ((p >> 16) & 0xFF, 0xFFu) << xx << "," << yy; // red over white keeps full red
            if (NearRgb(p, 0xFF0000, 2))
                ++red;
            else
                ++partial;
        }
    EXPECT_GT(red, 20);     // solid stems
    EXPECT_GT(partial, 0);  // antialiased edges
}

TEST_F(SysFontDrawTest, TheContextTranslatesAndClipsSoftwareText)
{
    const Rect plain = DrawnArea(*font, "Clip", 20, 30);
    auto canvas = SolidPicture(240, 60, White);
    Graphics g(canvas.get());
    g.Translate(7, 5);
    font->DrawString(&g, 20, 30, "Clip", Color::Black, g.clipRect);
    EXPECT_EQ(ChangedArea(*canvas, White), Rect(plain.x + 7, plain.y + 5, plain.width, plain.height));

    auto clipped = SolidPicture(240, 60, White);
    Graphics h(clipped.get());
    h.SetClipRect(0, 0, plain.x + plain.width / 2, 60);
    font->DrawString(&h, 20, 30, "Clip", Color::Black, h.clipRect);
    const Rect half = ChangedArea(*clipped, White);
    EXPECT_EQ(half.x, plain.x);
    EXPECT_LE(half.x + half.width, plain.x + plain.width / 2);
}

TEST_F(SysFontDrawTest, ShadowAndDoubledStrokeWidenThePicture)
{
    // The trailing blank leaves room in the picture for the extra column.
    const std::string text = "Shadow ";
    const Rect plain = DrawnArea(*font, text, 10, 30);
    font->shadow = true;
    const Rect shadowed = DrawnArea(*font, text, 10, 30, Color(255, 255, 0));
    EXPECT_EQ(shadowed.x, plain.x);
    EXPECT_EQ(shadowed.width, plain.width + 1);
    EXPECT_EQ(shadowed.y, plain.y);
    EXPECT_EQ(shadowed.height, plain.height + 1);
    font->shadow = false;
    font->doubledStroke = true;
    const Rect bold = DrawnArea(*font, text, 10, 30);
    EXPECT_EQ(bold.width, plain.width + 1);
    EXPECT_EQ(bold.height, plain.height);
}

TEST_F(SysFontDrawTest, NothingToDrawDrawsNothing)
{
    EXPECT_EQ(DrawnArea(*font, "", 10, 30), Rect());
    Graphics nowhere;
    font->DrawString(&nowhere, 0, 10, "text", Color::Black, nowhere.clipRect);
    font->DrawString(nullptr, 0, 10, "text", Color::Black, Rect());
}

// The whole line's picture made as the font describes it (the passes on a
// white and a black bitmap, combined) and drawn through the context: what
// every software draw must give, however the font puts it together.
void DrawLineWhole(SysFont& font, Graphics& g, int x, int y, const std::string& text, const Color& color)
{
    const int w = font.StringWidth(text), h = font.GetHeight();
    if (w <= 0)
        return;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previousFont = SelectObject(dc, font.gdiFont);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits[2] = {};
    const HBITMAP bitmaps[2] = {CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits[0], nullptr, 0),
                                CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits[1], nullptr, 0)};
    const RECT all{0, 0, w, h};
    for (int i = 0; i < 2; ++i) {
        SelectObject(dc, bitmaps[i]);
        ::FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(i == 0 ? WHITE_BRUSH : BLACK_BRUSH)));
        SetBkMode(dc, TRANSPARENT);
        const auto pass = [&](int px, int py, COLORREF ink) {
            SetTextColor(dc, ink);
            TextOutA(dc, px, py, text.data(), static_cast<int>(text.size()));
        };
        if (font.shadow) {
            pass(1, 1, RGB(0, 0, 0));
            if (font.doubledStroke)
                pass(2, 1, RGB(0, 0, 0));
        }
        pass(0, 0, RGB(color.red, color.green, color.blue));
        if (font.doubledStroke)
            pass(1, 0, RGB(color.red, color.green, color.blue));
    }
    MemoryImage picture;
    picture.CreateBlank(w, h);
    for (int i = 0; i < w * h; ++i)
        picture.GetBits()[i] = SysFont::CombineWhiteBlack(static_cast<std::uint32_t*>(bits[0])[i],
                                                          static_cast<std::uint32_t*>(bits[1])[i]);
    picture.RecordBitsChange();
    g.DrawImage(&picture, x, y - font.GetAscent());
    SelectObject(dc, previousFont);
    DeleteObject(bitmaps[0]);
    DeleteObject(bitmaps[1]);
    DeleteDC(dc);
}

// Characters drawn from their kept pictures give the whole line's pixels:
// neighbours that share columns (ro, ff, italics), lines that must be drawn
// whole (underlines, line breaks), shadows, doubled strokes, colours,
// tinted and additive drawing, translucent paper, clipped and translated lines.
TEST(SysFontGlyphTest, KeptCharacterPicturesGiveTheWholeLinesPixels)
{
    struct Face {
        const char* name;
        int points;
        bool bold, italic, underline;
    };
    const Face faces[] = {{"Arial", 10, false, false, false}, {"Arial", 16, true, false, false},
                          {"Times New Roman", 14, false, true, false}, {"Courier New", 11, false, false, true},
                          {"Arial", 9, false, true, false}};
    const std::string texts[] = {"The quick brown fox jumps over 13 lazy d", "ff fj rov Wave AVATAR",
                                 "fly, tiff; jiff", "Two\r\nlines", "i", "\x80\xE9\xFF [j] {f} W.V/A", ""};
    struct Style {
        Color color;
        bool shadow, doubled, colorize;
        DrawMode mode;
        std::uint32_t paper;
        Rect clip = Rect(6, 0, 380, 60);
        float translateX = 0, translateY = 0;
    };
    const Style styles[] = {
        {Color(40, 60, 200), false, false, false, DrawMode::Normal, 0xFFF0E8D0},
        {Color(255, 255, 0), true, false, false, DrawMode::Normal, 0xFF204060},
        {Color(10, 10, 10), false, true, false, DrawMode::Normal, 0x80FFFFFF},
        {Color(200, 30, 30), true, true, true, DrawMode::Normal, 0xFFC0C0C0},
        {Color(90, 200, 120), false, false, false, DrawMode::Additive, 0xFF302010},
        {Color(255, 255, 255), true, false, false, DrawMode::Additive, 0x00000000},
        // Rows cut at both ends, the line partly off the image's left edge.
        {Color(40, 60, 200), false, false, false, DrawMode::Normal, 0xFFF0E8D0, Rect(0, 27, 420, 7), -12, 0},
        {Color(0, 0, 0), true, false, false, DrawMode::Normal, 0xFFFFFFFF, Rect(0, 0, 420, 60), 2, -26},
        // A fractional translation: each picture placed by the context.
        {Color(40, 60, 200), false, false, false, DrawMode::Normal, 0xFFF0E8D0, Rect(6, 0, 380, 60), 0.5f, 1.25f},
    };
    for (const Face& face : faces) {
        const auto font = SysFont::SysFontStyled(face.name, face.points, face.bold, face.italic, face.underline);
        const auto whole = SysFont::SysFontStyled(face.name, face.points, face.bold, face.italic, face.underline);
        for (const Style& style : styles) {
            font->shadow = whole->shadow = style.shadow;
            font->doubledStroke = whole->doubledStroke = style.doubled;
            for (const std::string& text : texts) {
                // Twice: the second draw comes from the kept pictures.
                for (int round = 0; round < 2; ++round) {
                    auto drawn = SolidPicture(420, 60, style.paper);
                    auto expected = SolidPicture(420, 60, style.paper);
                    for (MemoryImage* image : {drawn.get(), expected.get()}) {
                        Graphics g(image);
                        g.SetDrawMode(style.mode);
                        g.SetColorizeImages(style.colorize);
                        g.SetColor(Color(255, 255, 255, 170));
                        g.translateX = style.translateX;
                        g.translateY = style.translateY;
                        g.SetClipRect(style.clip.x, style.clip.y, style.clip.width, style.clip.height);
                        if (image == drawn.get())
                            font->DrawString(&g, 3, 35, text, style.color, g.clipRect);
                        else
                            DrawLineWhole(*whole, g, 3, 35, text, style.color);
                    }
                    for (int i = 0; i < 420 * 60; ++i)
                        ASSERT_EQ(drawn->GetBits()[i], expected->GetBits()[i])
                            << face.name << " " << face.points << " \"" << text << "\" pixel " << i % 420 << ","
                            << i / 420 << " style " << (&style - styles);
                }
            }
        }
    }
}

// The combining step: one pixel drawn on white and on black gives its colour and coverage.
TEST(SysFontCombineTest, PixelsOnWhiteAndBlackGiveColourAndAlpha)
{
    struct Case {
        std::uint32_t onWhite, onBlack, expected;
    };
    const std::vector<Case> cases = {
        {0x123456, 0x123456, 0xFF123456}, // covered fully
        {0xFFFFFF, 0x000000, 0x00000000}, // not covered
        {0x7F7F7F, 0x000000, 0x80000000}, // black text at half coverage
        {0xFFFFFF, 0x808080, 0x80FFFFFF}, // white text at half coverage
        {0xFF8080, 0x800000, 0x7FFF0000}, // red text at half coverage
        // A channel lit on white and dark on black, in a pixel of some colour:
        // no coverage to divide by, and no division.
        {0xFF0A0A, 0x000505, 0x00000505},
        // Darker on white than on black: more than full coverage is full.
        {0x000000, 0xFFFFFF, 0xFF7F7F7F},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SysFont::CombineWhiteBlack(c.onWhite | 0xAB000000, c.onBlack), c.expected)
            << std::hex << c.onWhite << " " << c.onBlack;
}

// ---- The surface path -----------------------------------------------------------------

class SysFontSurfaceTest : public ::testing::Test {
protected:
    SysFontSurfaceTest()
    {
        setup.screen = Platform::FakeScreen(640, 480, 32, 0xFF0000, 0xFF00, 0xFF);
        setup.fail = [this](const std::string& call) { return failLock && call.rfind("Lock", 0) == 0 && failNextLock-- > 0 ? DDERR_SURFACEBUSY : DD_OK; };
        directDraw = Platform::DDRef<IDirectDraw7>(Platform::CreateFakeDirectDraw(setup, log));
        DDSURFACEDESC2 desc;
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = 240;
        desc.dwHeight = 60;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        EXPECT_EQ(directDraw->CreateSurface(&desc, surface.Receive(), nullptr), DD_OK);
        Fill(0xFFFFFF);
        image.SetSurface(surface.Get());
        font = std::make_unique<SysFont>(&host, "Arial", 12, ANSI_CHARSET);
    }

    void Fill(std::uint32_t pixel)
    {
        DDSURFACEDESC2 desc;
        desc.dwSize = sizeof(desc);
        ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        for (DWORD y = 0; y < desc.dwHeight; ++y)
            for (DWORD x = 0; x < desc.dwWidth; ++x)
                std::memcpy(static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * 4, &pixel, 4);
        surface->Unlock(nullptr);
    }

    // The surface's pixels as an opaque picture.
    std::unique_ptr<MemoryImage> Read()
    {
        DDSURFACEDESC2 desc;
        desc.dwSize = sizeof(desc);
        EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        auto picture = DrawPicture(static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight), [&desc](int x, int y) {
            std::uint32_t p = 0;
            std::memcpy(&p, static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * 4, 4);
            return p | 0xFF000000u;
        });
        surface->Unlock(nullptr);
        return picture;
    }

    Platform::FakeDirectDrawSetup setup;
    std::shared_ptr<Platform::FakeDirectDrawLog> log = std::make_shared<Platform::FakeDirectDrawLog>();
    Platform::DDRef<IDirectDraw7> directDraw;
    Platform::DDRef<IDirectDrawSurface7> surface;
    bool failLock = false;
    int failNextLock = 0;
    FakeFontHost host;
    DDImage image;
    std::unique_ptr<SysFont> font;
};

TEST_F(SysFontSurfaceTest, TextLandsOnTheSurfaceOnePixelBelowTheSoftwarePath)
{
    Graphics g(&image);
    g.Translate(3, 2);
    font->DrawString(&g, 10, 30, "Surface", Color::Black, g.clipRect);
    EXPECT_EQ(host.scenesEnded, 1);
    EXPECT_EQ(image.bits, nullptr); // the surface alone holds the picture
    const Rect onSurface = ChangedArea(*Read(), White);

    auto canvas = SolidPicture(240, 60, White);
    Graphics soft(canvas.get());
    soft.Translate(3, 2);
    font->DrawString(&soft, 10, 30, "Surface", Color::Black, soft.clipRect);
    const Rect inSoftware = ChangedArea(*canvas, White);

    ASSERT_GT(onSurface.width, 0);
    EXPECT_EQ(onSurface.x, inSoftware.x);
    EXPECT_EQ(onSurface.width, inSoftware.width);
    EXPECT_EQ(onSurface.y, inSoftware.y + 1);
    EXPECT_EQ(onSurface.height, inSoftware.height);
}

TEST_F(SysFontSurfaceTest, TheClipRectangleCutsSurfaceText)
{
    Graphics g(&image);
    g.SetClipRect(0, 0, 30, 60);
    font->DrawString(&g, 10, 30, "Surface text", Color::Black, g.clipRect);
    const Rect area = ChangedArea(*Read(), White);
    EXPECT_GT(area.width, 0);
    EXPECT_LE(area.x + area.width, 30);
}

TEST_F(SysFontSurfaceTest, ALockedImageIsUnlockedForTheTextAndLockedAgain)
{
    ASSERT_TRUE(image.LockSurface());
    log->Clear();
    Graphics g(&image);
    font->DrawString(&g, 10, 30, "Locked", Color::Black, g.clipRect);
    EXPECT_EQ(image.lockCount, 1);
    const auto calls = log->Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().rfind("Unlock", 0), 0u);
    EXPECT_EQ(calls.back().rfind("Lock", 0), 0u);
    ASSERT_TRUE(image.UnlockSurface());
    EXPECT_GT(ChangedArea(*Read(), White).width, 0);
}

TEST_F(SysFontSurfaceTest, ALockIsTakenAgainWhenTheSurfaceContextFails)
{
    ASSERT_TRUE(image.LockSurface());
    failLock = true;
    failNextLock = 1; // the context's lock fails, the one taken again afterwards works
    log->Clear();
    Graphics g(&image);
    font->DrawString(&g, 10, 30, "Locked", Color::Black, g.clipRect);
    EXPECT_EQ(image.lockCount, 1);
    const auto locks = log->CallsStartingWith("Lock");
    EXPECT_EQ(locks.size(), 2u);
    EXPECT_EQ(log->CallsStartingWith("Unlock").size(), 1u);
    failLock = false;
    ASSERT_TRUE(image.UnlockSurface());
    EXPECT_EQ(ChangedArea(*Read(), White), Rect());
}

TEST_F(SysFontSurfaceTest, EmptyTextLeavesTheSurfaceAlone)
{
    Graphics g(&image);
    font->DrawString(&g, 10, 30, "", Color::Black, g.clipRect);
    EXPECT_EQ(ChangedArea(*Read(), White), Rect());
}

} // namespace
} // namespace Kova::Test
