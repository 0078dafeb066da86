#include "tests/framework/graphics/DisplayTestSupport.h"
#include "tests/framework/graphics/GraphicsTestSupport.h"

#include "framework/core/Matrix3.h"
#include "framework/swtri/TriangleFillerTable.h"

#include <gtest/gtest.h>

#include <functional>

namespace Kova::Test {
namespace {

using enum DrawMode;

DisplaySettings SmallWindow()
{
    DisplaySettings settings;
    settings.width = 64;
    settings.height = 48;
    return settings;
}

// A windowed display over a desktop of the given format.
struct Display {
    explicit Display(const Platform::DirectDrawScreen& desktop, std::function<HRESULT(const std::string&)> fail = {})
        : f(desktop, SmallWindow(), std::move(fail))
    {
        EXPECT_EQ(f.Init(), DDInterface::RESULT_OK) << f.display->lastError;
    }
    DDInterface* operator->() const { return f.display.get(); }
    DDInterface* get() const { return f.display.get(); }

    DisplayFixture f;
};

std::vector<std::uint32_t> OnSurface(DDImage& image)
{
    return SurfacePixels(image.surface.Get());
}

DDCOLORKEY KeyOf(DDImage& image)
{
    DDCOLORKEY key{0xDEAD, 0xBEEF};
    EXPECT_EQ(image.surface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    return key;
}

TEST(DDImageTest, SurfacesAreColourKeyedWithAColourNoOpaquePixelUses)
{
    struct Case {
        Platform::DirectDrawScreen desktop;
        std::vector<std::uint32_t> pixels;
        std::vector<std::uint32_t> surface;
        std::uint32_t key;
    };
    const Case cases[] = {
        // Opaque black and transparent black both convert to 0: the key moves to 1.
        {Desktop565(), {0xFF000000, 0x00000000}, {0x0000, 0x0001}, 0x0001},
        {Desktop565(), {0xFFFF0000, 0x00123456}, {0xF800, 0x11AA}, 0x11AA},
        {Desktop555(), {0xFF000000, 0x00000000}, {0x0000, 0x0001}, 0x0001},
        {Desktop555(), {0xFFFFFFFF, 0x00000000}, {0x7FFF, 0x0000}, 0x0000},
        {Desktop8888(), {0xFF000000, 0x00000000}, {0x000000, 0x000001}, 0x000001},
        // On 32 bits the key keeps the transparent pixel's alpha byte.
        {Desktop8888(), {0xFF112233, 0x10445566}, {0x112233, 0x10445566}, 0x10445566},
    };
    for (const Case& c : cases) {
        Display display(c.desktop);
        auto image = ImageOf(display.get(), c.pixels, 2, 1);
        if (c.pixels[1] >> 24 != 0)
            image->ForceTransAlpha(true, false);
        ASSERT_TRUE(image->EnsureKeyedSurface());
        EXPECT_TRUE(image->surfaceWanted);
        EXPECT_EQ(OnSurface(*image), c.surface);
        const DDCOLORKEY key = KeyOf(*image);
        EXPECT_EQ(key.dwColorSpaceLowValue, c.key);
        EXPECT_EQ(key.dwColorSpaceHighValue, c.key);
        EXPECT_NE(image->bits, nullptr);  // building keeps the pixels
    }
}

TEST(DDImageTest, OpaqueImagesGetNoColourKey)
{
    Display display(Desktop565());
    auto image = FlatImage(display.get(), 2, 2, 0xFF00FF00);
    ASSERT_TRUE(image->EnsureKeyedSurface());
    DDCOLORKEY key;
    EXPECT_EQ(image->surface->GetColorKey(DDCKEY_SRCBLT, &key), DDERR_NOCOLORKEY);
    EXPECT_EQ(OnSurface(*image), std::vector<std::uint32_t>(4, 0x07E0));
}

TEST(DDImageTest, ImagesWithPartialAlphaStayInSoftware)
{
    Display display(Desktop565());
    auto image = ImageOf(display.get(), {0x80FF0000, 0xFF000000}, 2, 1);
    EXPECT_FALSE(image->EnsureKeyedSurface());
    EXPECT_EQ(image->surface.Get(), nullptr);
    image->FillRect(Rect(1, 0, 1, 1), Color(255, 0, 0, 255), Normal);
    EXPECT_EQ(image->surface.Get(), nullptr);
    EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{0x80FF0000, 0xFFFF0000}));
}

TEST(DDImageTest, DrawnSurfacesReadBackOpaque)
{
    Display display(Desktop565());
    auto image = FlatImage(display.get(), 2, 1, 0xFF000000);
    image->FillRect(Rect(0, 0, 1, 1), Color::White, Normal);
    EXPECT_EQ(image->bits, nullptr);  // the surface alone holds the picture now
    EXPECT_EQ(OnSurface(*image), (std::vector<std::uint32_t>{0xFFFF, 0x0000}));
    EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{0xFFF8FCF8, 0xFF000000}));
}

TEST(DDImageTest, LocksNest)
{
    Display display(Desktop565());
    auto image = FlatImage(display.get(), 2, 2, 0xFF000000);
    DDSURFACEDESC desc;
    desc.dwSize = sizeof(desc);
    ASSERT_TRUE(image->LockSurface());
    ASSERT_TRUE(image->LockSurface());
    EXPECT_EQ(image->lockDesc.dwSize, sizeof(DDSURFACEDESC));
    EXPECT_NE(image->lockDesc.lpSurface, nullptr);
    EXPECT_TRUE(image->UnlockSurface());
    EXPECT_EQ(image->surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_TRUE(image->UnlockSurface());
    EXPECT_EQ(image->surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    image->surface->Unlock(nullptr);
    EXPECT_FALSE(image->UnlockSurface());
    EXPECT_EQ(image->lockCount, 0);
}

TEST(DDImageTest, HorizontalAndVerticalLinesAreFills)
{
    Display display(Desktop565());
    auto image = FlatImage(display.get(), 12, 12, 0xFF000000);
    image->DrawLine(5.9, 10.7, 2.2, 10.7, Color::White, Normal);
    const auto row = OnSurface(*image);
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(row[10 * 12 + x], x >= 2 && x <= 5 ? 0xFFFFu : 0u) << x;
    image->DrawLine(7.5, 1.2, 7.1, 3.9, Color::White, Normal);  // not vertical: a walked line
    image->DrawLine(9.5, 3.9, 9.5, 1.2, Color::White, Normal);
    const auto after = OnSurface(*image);
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ(after[y * 12 + 9], y >= 1 && y <= 3 ? 0xFFFFu : 0u) << y;
}

TEST(DDImageTest, AdditiveSmoothLinesDrawNothing)
{
    Display display(Desktop565());
    auto image = FlatImage(display.get(), 8, 8, 0xFF102030);
    ASSERT_TRUE(image->EnsureKeyedSurface());
    const auto before = OnSurface(*image);
    image->DrawSmoothLine(0, 0, 7, 5, Color::White, Additive);
    EXPECT_EQ(OnSurface(*image), before);
    EXPECT_NE(image->bits, nullptr);
}

TEST(DDImageTest, MirroredDrawsUseTheSurfaceEvenOnTransparentDestinations)
{
    Display display(Desktop565());
    auto dest = ImageOf(display.get(), {0x00000000, 0xFF0000FF, 0xFF0000FF}, 3, 1);
    auto source = ImageOf(display.get(), {0xFFFF0000, 0xFF00FF00}, 2, 1);
    ASSERT_TRUE(dest->hasTrans);
    dest->BlitMirrored(source.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, Normal);
    EXPECT_EQ(dest->bits, nullptr);
    EXPECT_EQ(OnSurface(*dest)[0], 0x07E0u);
    EXPECT_EQ(OnSurface(*dest)[1], 0xF800u);
}

TEST(DDImageTest, CursorAreaImagesTakeSurfaceBlitsAlsoInThreeD)
{
    Display display(Desktop565());
    display->is3D = true;
    auto source = FlatImage(display.get(), 2, 2, 0xFFFF0000);
    DDImage* area = display->oldCursorImage.get();
    area->BlitAt(source.get(), 1, 1, Rect(0, 0, 2, 2), Color::White, Normal);
    EXPECT_EQ(SurfacePixel(area->surface.Get(), 1, 1), 0xF800u);
    display->is3D = false;
}

TEST(DDImageTest, TheScreenIsThreeDOnlyOnAThreeDDisplay)
{
    Display display(Desktop565());
    DDImage* screen = display->GetScreenImage();
    EXPECT_FALSE(screen->Uses3D());
    display->is3D = true;
    EXPECT_TRUE(screen->Uses3D());
    EXPECT_TRUE(DDImage::ImageUses3D(screen));
    EXPECT_FALSE(screen->LockSurface());
    EXPECT_FALSE(display->backBufferImage && DDImage::ImageUses3D(display->backBufferImage.get()));
    MemoryImage plain;
    EXPECT_FALSE(DDImage::ImageUses3D(&plain));
    display->is3D = false;
}

TEST(DDImageTest, VideoMemoryChoiceRebuildsTheSurface)
{
    Display display(Desktop565());
    auto image = FlatImage(display.get(), 4, 4, 0xFF00FF00);
    ASSERT_TRUE(image->EnsureKeyedSurface());
    IDirectDrawSurface* first = image->surface.Get();
    image->SetVideoMemory(false);
    EXPECT_EQ(image->surface.Get(), first);
    display.f.log->Clear();
    image->SetVideoMemory(true);
    EXPECT_EQ(image->surface.Get(), nullptr);
    EXPECT_EQ(Pixels(*image), std::vector<std::uint32_t>(16, 0xFF00FF00));
    ASSERT_TRUE(image->EnsureKeyedSurface());
    EXPECT_EQ(display.f.Calls("CreateSurface").size(), 1u);
    EXPECT_NE(display.f.Calls("CreateSurface")[0].find("caps=0x4000 4x4"), std::string::npos);
}

TEST(DDImageTest, StorageOperationsKeepThePicture)
{
    Display display(Desktop565());
    auto image = FlatImage(display.get(), 2, 2, 0xFF0000FF);
    image->FillRect(Rect(0, 0, 1, 1), Color(255, 0, 0), Normal);
    ASSERT_EQ(image->bits, nullptr);
    // Releasing the only holder reads it back first.
    image->FreeNativeAlpha();
    EXPECT_EQ(image->surface.Get(), nullptr);
    EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{0xFFF80000, 0xFF0000F8, 0xFF0000F8, 0xFF0000F8}));

    // A 2D discard keeps the picture on the surface the image had.
    image->DiscardBits();
    EXPECT_TRUE(image->wantDiscardBits);
    EXPECT_EQ(image->bits, nullptr);
    ASSERT_NE(image->surface.Get(), nullptr);
    EXPECT_EQ(Pixels(*image)[0], 0xFFF80000u);

    // Palettizing reads the surface, releases it, and keeps the colours.
    EXPECT_TRUE(image->Palletize());
    EXPECT_EQ(image->surface.Get(), nullptr);
    EXPECT_NE(image->palette, nullptr);
    EXPECT_EQ(Pixels(*image)[1], 0xFF0000F8u);

    // An outside surface stays whatever the storage operations do.
    DDImage* screen = display->GetScreenImage();
    IDirectDrawSurface* drawSurface = screen->surface.Get();
    screen->FreeAllCaches();
    screen->DiscardBits();
    EXPECT_EQ(screen->surface.Get(), drawSurface);
}

TEST(DDImageTest, ReapplyingStorageOptionsRebuildsAWantedSurface)
{
    Display display(Desktop565());
    auto image = FlatImage(display.get(), 2, 2, 0xFF00FF00);
    ASSERT_TRUE(image->EnsureKeyedSurface());
    image->FillRect(Rect(0, 0, 1, 1), Color(255, 0, 0), Normal);
    image->FreeAllCaches();
    ASSERT_EQ(image->surface.Get(), nullptr);
    image->ReapplyStorageOptions();
    ASSERT_NE(image->surface.Get(), nullptr);
    EXPECT_EQ(OnSurface(*image)[0], 0xF800u);
}

// ---- The choice of path --------------------------------------------------

using Draw = std::function<void(DDImage&, MemoryImage&)>;

struct PathCase {
    const char* name;
    Draw draw;
    bool flatOnSurface;
    bool transparentOnSurface;
};

TEST(DDImageTest, EachOperationTakesThePathOfItsRow)
{
    RegisterAllTriangleFillers();
    const Matrix3 identity;
    static const TriVertex triangle[1][3] = {{{0, 0, 0, 0, 0}, {3, 0, 1, 0, 0}, {0, 3, 0, 1, 0}}};
    static const std::uint8_t coverage[8] = {255, 255, 255, 255, 255, 255, 255, 255};
    const Span span{1, 0, 4};
    const PathCase cases[] = {
        {"FillRect", [](DDImage& d, MemoryImage&) { d.FillRect(Rect(0, 0, 2, 2), Color::White, Normal); }, true, false},
        {"FillRect additive",
         [](DDImage& d, MemoryImage&) { d.FillRect(Rect(0, 0, 2, 2), Color::White, Additive); }, true, false},
        {"DrawLine", [](DDImage& d, MemoryImage&) { d.DrawLine(0, 0, 3, 2, Color::White, Normal); }, true, false},
        {"DrawSmoothLine", [](DDImage& d, MemoryImage&) { d.DrawSmoothLine(0, 0, 3, 2, Color::White, Normal); }, true,
         false},
        {"BlitAt", [](DDImage& d, MemoryImage& s) { d.BlitAt(&s, 0, 0, Rect(0, 0, 2, 2), Color::White, Normal); }, true,
         false},
        {"BlitAtF",
         [](DDImage& d, MemoryImage& s) {
             d.BlitAtF(&s, 0.5f, 0, Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), Color::White, Normal);
         },
         true, false},
        {"BlitRotated",
         [](DDImage& d, MemoryImage& s) {
             d.BlitRotated(&s, 0, 0, Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), Color::White, Normal, 0.5, 1, 1);
         },
         true, false},
        {"BlitStretched fast",
         [](DDImage& d, MemoryImage& s) {
             d.BlitStretched(&s, Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), Color::White, Normal, true);
         },
         true, true},
        {"BlitStretched smooth",
         [](DDImage& d, MemoryImage& s) {
             d.BlitStretched(&s, Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), Color::White, Normal, false);
         },
         true, false},
        {"BlitStretchedMirrored",
         [](DDImage& d, MemoryImage& s) {
             d.BlitStretchedMirrored(&s, Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), Color::White, Normal,
                                     false);
         },
         true, true},
        {"BlitMirrored",
         [](DDImage& d, MemoryImage& s) { d.BlitMirrored(&s, 0, 0, Rect(0, 0, 2, 2), Color::White, Normal); }, true,
         true},
        {"BlitMatrix",
         [identity](DDImage& d, MemoryImage& s) {
             d.BlitMatrix(&s, 2, 2, identity, Rect(0, 0, 4, 4), Color::White, Normal, Rect(0, 0, 2, 2), false);
         },
         true, true},
        {"BlitTriangles",
         [](DDImage& d, MemoryImage& s) {
             d.BlitTriangles(&s, triangle, 1, Rect(0, 0, 4, 4), Color::White, Normal, 0, 0, false);
         },
         true, true},
        {"FillSpansWithCoverage",
         [span](DDImage& d, MemoryImage&) {
             d.FillSpansWithCoverage(&span, 1, Color::White, Normal, coverage, 0, 0, 8, 1);
         },
         true, true},
    };
    Display display(Desktop565());
    for (const PathCase& c : cases) {
        MemoryImage source;
        source.CopyBitsFrom(std::vector<std::uint32_t>(4, 0xFFFF0000).data(), 2, 2, true);
        for (const bool transparent : {false, true}) {
            std::vector<std::uint32_t> pixels(16, 0xFF0000FF);
            if (transparent)
                pixels[15] = 0;
            auto dest = ImageOf(display.get(), pixels, 4, 4);
            ASSERT_TRUE(dest->EnsureKeyedSurface());
            c.draw(*dest, source);
            const bool onSurface = transparent ? c.transparentOnSurface : c.flatOnSurface;
            // The surface path leaves the surface as the only holder; software keeps the pixels.
            EXPECT_EQ(dest->bits == nullptr, onSurface) << c.name << (transparent ? " (transparent)" : " (flat)");
            if (onSurface) {
                EXPECT_NE(dest->surface.Get(), nullptr) << c.name;
            }
        }
    }
}

TEST(DDImageTest, OtherDrawModesDrawNothingOnTheSurface)
{
    Display display(Desktop565());
    auto dest = FlatImage(display.get(), 4, 4, 0xFF0000FF);
    auto source = FlatImage(display.get(), 2, 2, 0xFFFF0000);
    dest->FillRect(Rect(0, 0, 4, 4), Color::White, static_cast<DrawMode>(2));
    dest->BlitAt(source.get(), 0, 0, Rect(0, 0, 2, 2), Color::White, static_cast<DrawMode>(2));
    dest->BlitMirrored(source.get(), 0, 0, Rect(0, 0, 2, 2), Color::White, static_cast<DrawMode>(2));
    EXPECT_EQ(Pixels(*dest), std::vector<std::uint32_t>(16, 0xFF0000FF));
}

// ---- Faults mended -------------------------------------------------------

TEST(DDImageTest, AFailedSurfaceBuildKeepsThePicture)
{
    // Images' own surfaces are the system-memory ones of their size.
    Display display(Desktop565(), [](const std::string& call) {
        return call.find("caps=0x800 8x8") != std::string::npos ? DDERR_OUTOFMEMORY : DD_OK;
    });
    auto image = FlatImage(display.get(), 8, 8, 0xFF123456);
    image->FillRect(Rect(0, 0, 8, 8), Color::White, Normal);
    image->BlitMirrored(image.get(), 0, 0, Rect(0, 0, 2, 2), Color::White, Normal);
    EXPECT_EQ(image->surface.Get(), nullptr);
    EXPECT_EQ(Pixels(*image), std::vector<std::uint32_t>(64, 0xFF123456));
}

TEST(DDImageTest, AFailedLockKeepsThePicture)
{
    bool failLocks = false;
    Display display(Desktop565(), [&failLocks](const std::string& call) {
        return failLocks && call.rfind("Lock", 0) == 0 ? DDERR_SURFACELOST : DD_OK;
    });
    auto image = FlatImage(display.get(), 4, 4, 0xFF123456);
    ASSERT_TRUE(image->EnsureKeyedSurface());
    failLocks = true;
    image->FillRect(Rect(0, 0, 4, 4), Color::White, Normal);
    image->DrawLine(0, 0, 3, 2, Color::White, Normal);
    EXPECT_NE(image->bits, nullptr);
    failLocks = false;
    EXPECT_EQ(Pixels(*image), std::vector<std::uint32_t>(16, 0xFF123456));

    // A surface that is the only holder and cannot be read is kept rather than dropped.
    image->FillRect(Rect(0, 0, 1, 1), Color::White, Normal);
    ASSERT_EQ(image->bits, nullptr);
    failLocks = true;
    image->FreeNativeAlpha();
    EXPECT_NE(image->surface.Get(), nullptr);
    failLocks = false;
    EXPECT_EQ(Pixels(*image)[0], 0xFFF8FCF8u);
}

TEST(DDImageTest, CreateBlankDropsThePalette)
{
    Display display(Desktop565());
    auto image = FlatImage(display.get(), 2, 2, 0xFF00FF00);
    ASSERT_TRUE(image->Palletize());
    image->CreateBlank(3, 1);
    EXPECT_EQ(image->palette, nullptr);
    EXPECT_EQ(image->colorIndices, nullptr);
    EXPECT_EQ(Pixels(*image), std::vector<std::uint32_t>(3, 0u));
}

TEST(DDImageTest, CoverageSpansOfTheCallerAreNotMoved)
{
    Display display(Desktop565());
    display->is3D = true;
    const Span spans[2] = {{5, 10, 3}, {6, 11, 2}};
    const std::uint8_t coverage[16] = {};
    display->GetScreenImage()->FillSpansWithCoverage(spans, 2, Color::White, Normal, coverage, 10, 5, 8, 2);
    EXPECT_EQ(spans[0].y, 5);
    EXPECT_EQ(spans[0].x, 10);
    EXPECT_EQ(spans[1].x, 11);
    display->is3D = false;
}

TEST(DDImageTest, OtherSixteenBitLayoutsDrawNothingWhereNoBlendFits)
{
    RegisterAllTriangleFillers();
    Display display(Platform::FakeScreen(1024, 768, 16, 0xF00, 0xF0, 0xF));
    auto image = FlatImage(display.get(), 8, 8, 0xFF000000);
    ASSERT_TRUE(image->EnsureKeyedSurface());
    image->DrawSmoothLine(0.5, 0.5, 6.5, 3.5, Color::White, Normal);
    MemoryImage source;
    source.CopyBitsFrom(std::vector<std::uint32_t>(16, 0xFFFFFFFF).data(), 4, 4, true);
    image->BlitMatrix(&source, 4, 4, Matrix3(), Rect(0, 0, 8, 8), Color::White, Normal, Rect(0, 0, 4, 4), false);
    EXPECT_EQ(OnSurface(*image), std::vector<std::uint32_t>(64, 0u));
    // Plain fills know every layout.
    image->FillRect(Rect(0, 0, 1, 1), Color::White, Normal);
    EXPECT_EQ(OnSurface(*image)[0], 0xFFFu);
}

} // namespace
} // namespace Kova::Test
