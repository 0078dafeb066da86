#include "platform/Gdi.h"
#include "tests/support/DirectDrawFake.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <thread>
#include <vector>

namespace {

TEST(GdiTest, MulDivRoundsHalfAwayFromZero)
{
    struct Case {
        int a, b, c, expected;
    };
    const std::vector<Case> cases = {
        {10, 96, 72, 13}, {12, 96, 72, 16}, {9, 96, 72, 12}, {1, 3, 2, 2}, {-1, 3, 2, -2},
        {1, -3, 2, -2},   {5, 5, 0, -1},    {INT_MAX, 2, 1, -1}, {INT_MAX, 2, 2, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

class GdiDibTest : public ::testing::Test {
protected:
    GdiDibTest()
    {
        font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                           ANTIALIASED_QUALITY, 0, "Arial");
        dc = CreateCompatibleDC(nullptr);
        previousFont = SelectObject(dc, font);
    }
    ~GdiDibTest() override
    {
        SelectObject(dc, previousFont);
        DeleteDC(dc);
        DeleteObject(font);
        DeleteObject(dib);
    }

    // A white width x height DIB selected into the context; rows top-down unless `bottomUp`.
    std::uint32_t* MakeDib(int width, int height, bool bottomUp = false)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = bottomUp ? height : -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        EXPECT_NE(dib, nullptr);
        SelectObject(dc, dib);
        const RECT all{0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return static_cast<std::uint32_t*>(bits);
    }

    // The rows (top-down) that hold a pixel other than white.
    static std::pair<int, int> InkRows(const std::uint32_t* bits, int width, int height)
    {
        int first = -1, last = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if ((bits[y * width + x] & 0xFFFFFF) != 0xFFFFFF) {
                    if (first < 0)
                        first = y;
                    last = y;
                }
        return {first, last};
    }

    HFONT font = nullptr;
    HDC dc = nullptr;
    HGDIOBJ previousFont = nullptr;
    HBITMAP dib = nullptr;
};

TEST_F(GdiDibTest, TextHangsFromItsCellTopAndTheBaselineIsAtTheAscent)
{
    TEXTMETRICA metrics;
    ASSERT_TRUE(GetTextMetricsA(dc, &metrics));
    EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent);
    EXPECT_EQ(metrics.tmInternalLeading, metrics.tmHeight - 16);

    std::uint32_t* bits = MakeDib(64, 32);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    ASSERT_TRUE(TextOutA(dc, 2, 4, "HH", 2));
    const auto [first, last] = InkRows(bits, 64, 32);
    // Capitals stand on the baseline and reach most of the way up the ascent.
    EXPECT_EQ(last, 4 + metrics.tmAscent - 1);
    EXPECT_GE(first, 4);
    EXPECT_LE(first, 4 + metrics.tmInternalLeading + 1);
    // The top byte of 32-bit pixels is left as it was.
    for (int i = 0; i < 64 * 32; ++i)
        ASSERT_EQ(bits[i] >> 24, 0u);
    EXPECT_FALSE(DeleteObject(dib)); // still selected
    EXPECT_NE(InkRows(bits, 64, 32).first, -1);
}

TEST_F(GdiDibTest, BottomUpSectionsStoreTheLastRowFirst)
{
    SetBkMode(dc, TRANSPARENT);
    std::uint32_t* topDown = MakeDib(32, 24);
    TextOutA(dc, 1, 1, "Tg", 2);
    const HBITMAP first = dib;
    std::uint32_t* bottomUp = MakeDib(32, 24, true);
    TextOutA(dc, 1, 1, "Tg", 2);
    ASSERT_NE(InkRows(topDown, 32, 24).first, -1);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(bottomUp[(23 - y) * 32 + x], topDown[y * 32 + x]) << x << "," << y;
    EXPECT_TRUE(DeleteObject(first)); // no longer selected
}

TEST_F(GdiDibTest, OpaqueBackgroundFillsTheCell)
{
    std::uint32_t* bits = MakeDib(64, 32);
    SetBkColor(dc, RGB(0, 0, 255));
    TextOutA(dc, 0, 0, "i", 1);
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    EXPECT_EQ(bits[0] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(bits[(metrics.tmHeight - 1) * 64] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(bits[metrics.tmHeight * 64] & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(GdiDibTest, DrawTextMeasuresLinesAndWidths)
{
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    char one[] = "Wave";
    RECT rect{5, 7, 5, 7};
    EXPECT_EQ(DrawTextExA(dc, one, -1, &rect, DT_CALCRECT | DT_NOPREFIX, nullptr), metrics.tmHeight);
    const int width = rect.right - rect.left;
    EXPECT_GT(width, 20);
    EXPECT_EQ(rect.bottom, 7 + metrics.tmHeight);

    char two[] = "Wave\r\nWave Wave";
    RECT both{};
    EXPECT_EQ(DrawTextExA(dc, two, -1, &both, DT_CALCRECT, nullptr), 2 * metrics.tmHeight);
    RECT single{};
    DrawTextExA(dc, two, -1, &single, DT_CALCRECT | DT_SINGLELINE, nullptr);
    EXPECT_EQ(single.bottom, metrics.tmHeight);
    EXPECT_GT(single.right, both.right);
}

TEST_F(GdiDibTest, ClipRectanglesAndTheBitmapBoundDrawing)
{
    std::uint32_t* bits = MakeDib(40, 24);
    SetBkMode(dc, TRANSPARENT);
    EXPECT_EQ(IntersectClipRect(dc, 0, 0, 10, 24), SIMPLEREGION);
    TextOutA(dc, -5, 0, "MMMMMMMM", 8);
    for (int y = 0; y < 24; ++y)
        for (int x = 10; x < 40; ++x)
            ASSERT_EQ(bits[y * 40 + x] & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
    EXPECT_EQ(IntersectClipRect(dc, 20, 0, 30, 24), NULLREGION);
}

TEST(GdiTest, SurfaceContextsDrawInTheSurfaceFormat)
{
    auto log = std::make_shared<Platform::FakeDirectDrawLog>();
    Platform::FakeDirectDrawSetup setup;
    setup.screen = Platform::FakeScreen(320, 240, 16, 0xF800, 0x7E0, 0x1F);
    Platform::DDRef<IDirectDraw7> directDraw(Platform::CreateFakeDirectDraw(setup, log));
    DDSURFACEDESC2 desc;
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = 48;
    desc.dwHeight = 20;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    Platform::DDRef<IDirectDrawSurface7> surface;
    ASSERT_EQ(directDraw->CreateSurface(&desc, surface.Receive(), nullptr), DD_OK);

    HDC dc = nullptr;
    ASSERT_EQ(Platform::GetSurfaceDC(surface.Get(), &dc), DD_OK);
    // The surface stays locked while its context lives.
    DDSURFACEDESC2 locked;
    locked.dwSize = sizeof(locked);
    EXPECT_NE(surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
    const RECT all{0, 0, 48, 20};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HFONT font = CreateFontA(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                             ANTIALIASED_QUALITY, 0, "Arial");
    const HGDIOBJ previous = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 0, 0));
    EXPECT_TRUE(TextOutA(dc, 1, 1, "IIII", 4));
    SelectObject(dc, previous);
    EXPECT_EQ(Platform::ReleaseSurfaceDC(surface.Get(), dc), DD_OK);
    EXPECT_TRUE(DeleteObject(font));

    ASSERT_EQ(surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
    int solidRed = 0, other = 0;
    for (DWORD y = 0; y < locked.dwHeight; ++y)
        for (DWORD x = 0; x < locked.dwWidth; ++x) {
            std::uint16_t p;
            std::memcpy(&p, static_cast<std::uint8_t*>(locked.lpSurface) + y * locked.lPitch + x * 2, 2);
            if (p == 0xF800)
                ++solidRed;
            else if (p != 0xFFFF)
                ++other;
        }
    surface->Unlock(nullptr);
    EXPECT_GT(solidRed, 10);
    EXPECT_GE(other, 0);
}

// The loading thread makes and measures fonts while the main thread draws
// with fonts of the same face and size, which share their glyphs.
TEST(GdiTest, FontsOfOneSizeAreUsedFromTwoThreads)
{
    const auto work = [](int rounds, bool draw) {
        long long total = 0;
        for (int i = 0; i < rounds; ++i) {
            HFONT font = CreateFontA(-15 - (i % 2), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS,
                                     CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0, "Arial");
            HDC dc = draw ? CreateCompatibleDC(nullptr) : GetDC(nullptr);
            const HGDIOBJ previous = SelectObject(dc, font);
            char text[] = "Threads \xC0\xE9\xF1 share glyphs";
            RECT rect{};
            DrawTextExA(dc, text, -1, &rect, DT_CALCRECT, nullptr);
            total += rect.right;
            HBITMAP dib = nullptr;
            if (draw) {
                BITMAPINFO info{};
                info.bmiHeader = {sizeof(BITMAPINFOHEADER), 200, -20, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
                void* bits = nullptr;
                dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
                SelectObject(dc, dib);
                TextOutA(dc, 0, 0, text, static_cast<int>(sizeof(text) - 1));
            }
            SelectObject(dc, previous);
            if (draw)
                DeleteDC(dc);
            else
                ReleaseDC(nullptr, dc);
            DeleteObject(dib);
            DeleteObject(font);
        }
        return total;
    };
    long long fromLoading = 0;
    std::thread loading([&] { fromLoading = work(60, false); });
    const long long fromMain = work(60, true);
    loading.join();
    EXPECT_EQ(fromLoading, fromMain);
    EXPECT_GT(fromMain, 0);
}

TEST(GdiTest, HandlesAreCheckedAndStockObjectsStay)
{
    EXPECT_FALSE(DeleteObject(nullptr));
    int notAnObject = 0;
    EXPECT_FALSE(DeleteObject(&notAnObject));
    EXPECT_EQ(SelectObject(nullptr, GetStockObject(SYSTEM_FONT)), nullptr);
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);
    EXPECT_EQ(GetStockObject(BLACK_BRUSH), GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
    HDC window = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(window, LOGPIXELSY), 96);
    EXPECT_FALSE(DeleteDC(window)); // window contexts go back with ReleaseDC
    EXPECT_EQ(ReleaseDC(nullptr, window), 1);
}

} // namespace
