#include "tests/framework/graphics/DisplayTestSupport.h"

#include "framework/graphics/D3DTester.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace Kova::Test {
namespace {

constexpr const char* SettingsKey = "Kova\\TesterTest";
constexpr const char* Test3DKey = "SOFTWARE\\Kova\\TesterTest\\Test3D";

DisplaySettings Prefer3D(bool prefer = true, bool saved = false)
{
    DisplaySettings settings;
    settings.width = 64;
    settings.height = 48;
    settings.colourDepth = 32;
    settings.prefer3D = prefer;
    settings.saved3DChoice = saved;
    return settings;
}

// The recording DirectDraw on a 1024 by 768 desktop of 32 bits, with the
// settings store of the fixture and a display whose 3D test can run.
struct TesterFixture {
    explicit TesterFixture(DWORD videoMemory = 0, const DisplaySettings& settings = Prefer3D())
        : fixture(Desktop8888(1024, 768), settings)
    {
        fixture.host.settingsKey = SettingsKey;
        Platform::FakeDirectDrawSetup setup;
        setup.screen = Desktop8888(1024, 768);
        setup.videoMemoryBytes = videoMemory;
        // The display's own entry points make objects of this setup too.
        Platform::InstallFakeDirectDrawLibrary(setup, fixture.log);
        directDraw = Platform::DDRef<IDirectDraw7>(Platform::CreateFakeDirectDraw(setup, fixture.log));
    }

    std::unique_ptr<D3DTester> Run()
    {
        auto tester = std::make_unique<D3DTester>(&fixture.host);
        tester->SetVidMemoryThresholds(6, 14);
        tester->Run(directDraw.Get(), fixture.window);
        return tester;
    }

    bool RenderTestsRan() const { return !fixture.Calls("QueryInterface IID_IDirect3D7").empty(); }

    DisplayFixture fixture;
    Platform::DDRef<IDirectDraw7> directDraw;
};

HKEY OpenTest3DKey()
{
    HKEY key = nullptr;
    char emptyClass[] = "";
    RegCreateKeyExA(HKEY_CURRENT_USER, Test3DKey, 0, emptyClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    return key;
}

std::string StoredText(const char* name)
{
    HKEY key = OpenTest3DKey();
    char text[1024] = {};
    DWORD size = sizeof text - 1;
    DWORD type = 0;
    const bool read =
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return read ? std::string(text) : "<missing>";
}

void StoreText(const char* name, const std::string& text)
{
    HKEY key = OpenTest3DKey();
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}

void StoreDword(const char* name, DWORD value)
{
    HKEY key = OpenTest3DKey();
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    RegCloseKey(key);
}

// A stored verdict for this machine's renderer and the thresholds 6 and 14.
void StoreVerdict(const std::string& failure, const std::string& warning)
{
    StoreDword("Version", 2);
    StoreDword("MinVidMemory", 6);
    StoreDword("RecVidMemory", 14);
    const GUID guid = Platform::GetRendererIdentity().deviceGuid;
    std::array<BYTE, 16> bytes{};
    std::memcpy(bytes.data(), &guid.data1, 4);
    std::memcpy(bytes.data() + 4, &guid.data2, 2);
    std::memcpy(bytes.data() + 6, &guid.data3, 2);
    std::memcpy(bytes.data() + 8, guid.data4, 8);
    HKEY key = OpenTest3DKey();
    RegSetValueExA(key, "DisplayGUID", 0, REG_BINARY, bytes.data(), 16);
    RegCloseKey(key);
    StoreText("FailureReason", failure);
    StoreText("Warning", warning);
}

TEST(D3DTesterTest, TheRenderTestsRunOnTheRendererAndTheVerdictIsReused)
{
    TesterFixture f;
    const auto first = f.Run();
    EXPECT_EQ(first->failureReason, "");
    EXPECT_TRUE(first->measuredNow);
    EXPECT_TRUE(f.RenderTestsRan());
    EXPECT_FALSE(first->cardDescription.empty());
    EXPECT_EQ(StoredText("FailureReason"), "");
    EXPECT_EQ(StoredText("Warning"), first->warning);

    // Same adapter and thresholds: the stored verdict stands, nothing is drawn.
    f.fixture.log->Clear();
    const auto second = f.Run();
    EXPECT_FALSE(second->measuredNow);
    EXPECT_FALSE(f.RenderTestsRan());
    EXPECT_EQ(second->failureReason, "");
    EXPECT_EQ(second->warning, first->warning);
}

TEST(D3DTesterTest, AStoredVerdictIsReusedOnlyWhenItStillApplies)
{
    struct Case {
        const char* name;
        std::function<void()> change;
        bool measuredNow;
        bool rendered;
    };
    const Case cases[] = {
        {"stored warning", [] { StoreVerdict("", "Stored reservation."); }, false, false},
        {"stored failure", [] { StoreVerdict("Alpha blend Not Supported", ""); }, false, true},
        {"other thresholds",
         [] {
             StoreVerdict("", "");
             StoreDword("RecVidMemory", 20);
         },
         true, true},
        {"other adapter",
         [] {
             StoreVerdict("", "");
             StoreText("DisplayGUID", "another card....");
         },
         true, true},
        {"other version",
         [] {
             StoreVerdict("", "");
             StoreDword("Version", 1);
         },
         true, true},
    };
    for (const Case& c : cases) {
        TesterFixture f;
        c.change();
        const auto tester = f.Run();
        EXPECT_EQ(tester->measuredNow, c.measuredNow) << c.name;
        EXPECT_EQ(f.RenderTestsRan(), c.rendered) << c.name;
        EXPECT_EQ(tester->failureReason, "") << c.name;
        if (!c.rendered) {
            EXPECT_EQ(tester->warning, "Stored reservation.") << c.name;
        }
    }
}

// A start that keeps its verdict takes the adapter's identity from the store
// (asking the renderer would start it); only the same renderer key allows that.
TEST(D3DTesterTest, TheAdaptersIdentityIsKeptWithTheVerdict)
{
    const std::string realCard = Platform::GetRendererIdentity().description;
    struct Case {
        const char* name;
        const char* storedKey;  // null: the key the first run stored
        std::string card;
    };
    const Case cases[] = {
        {"same renderer", nullptr, "Stored card"},
        {"other renderer", "another renderer", realCard},
    };
    for (const Case& c : cases) {
        TesterFixture f;
        const auto first = f.Run();
        ASSERT_TRUE(first->measuredNow) << c.name;
        EXPECT_EQ(StoredText("CardDescription"), realCard) << c.name;
        EXPECT_EQ(StoredText("IdentityKey"), Platform::RendererIdentityKey()) << c.name;
        StoreText("CardDescription", "Stored card");
        if (c.storedKey)
            StoreText("IdentityKey", c.storedKey);
        f.fixture.log->Clear();
        const auto second = f.Run();
        EXPECT_EQ(second->cardDescription, c.card) << c.name;
        EXPECT_FALSE(second->measuredNow) << c.name;
        EXPECT_FALSE(f.RenderTestsRan()) << c.name;
        EXPECT_EQ(second->warning, first->warning) << c.name;
    }
}

TEST(D3DTesterTest, VideoMemoryIsWeighedWithTheDesktopsPicture)
{
    struct Case {
        DWORD megabytes;
        const char* failure;
        const char* warning;
    };
    // A 1024 by 768 desktop of 32 bits adds 3 MB.
    const Case cases[] = {{32, "", nullptr}, {8, "", "Low video memory."}, {2, "Not enough video memory.", nullptr}};
    for (const Case& c : cases) {
        TesterFixture f(c.megabytes << 20);
        const auto tester = f.Run();
        EXPECT_EQ(tester->failureReason, c.failure) << c.megabytes;
        if (c.warning) {
            EXPECT_EQ(tester->warning, c.warning) << c.megabytes;
        } else {
            EXPECT_NE(tester->warning, "Low video memory.") << c.megabytes;
        }
        EXPECT_TRUE(tester->measuredNow);
        EXPECT_EQ(StoredText("FailureReason"), c.failure);
    }
    // A failure is not reused: the next start measures again.
    TesterFixture again(2u << 20);
    again.Run();
    TesterFixture enough(32u << 20);
    const auto retried = enough.Run();
    EXPECT_TRUE(enough.RenderTestsRan());
    EXPECT_EQ(retried->failureReason, "");
}

TEST(D3DTesterTest, TheCardListsAcceptAndRefuse)
{
    TempFolder folder("kova-cards");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    Platform::FlushPathCache();

    D3DTester tester;
    // Without lists: known makers, or a driver from 2002 on.
    EXPECT_TRUE(tester.IsCardSupported("RADEON 9600"));
    EXPECT_TRUE(tester.IsCardSupported("ATI Rage"));
    EXPECT_FALSE(tester.IsCardSupported("Matrox G400"));
    tester.driverYear = 2002;
    EXPECT_TRUE(tester.IsCardSupported("Matrox G400"));

    std::ofstream(folder.File("vhwb.dat")) << "\n   \n  geforce2 mx \n";
    EXPECT_FALSE(tester.IsCardSupported("NVIDIA GeForce2 MX/MX 400"));
    EXPECT_TRUE(tester.IsCardSupported("NVIDIA GeForce4 Ti"));
    std::ofstream(folder.File("vhw.dat")) << "radeon\n";
    EXPECT_FALSE(tester.IsCardSupported("NVIDIA GeForce4 Ti"));
    EXPECT_TRUE(tester.IsCardSupported("Mobility Radeon 9000"));

    std::filesystem::current_path(previous);
    Platform::FlushPathCache();
}

TEST(D3DTesterTest, TheShippedCardListsRefuseSoftwareOpenGl)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(KOVA_TEST_SOURCE_DIR) / ".." / "data");
    Platform::FlushPathCache();
    D3DTester tester;
    EXPECT_TRUE(tester.IsCardSupported("software"));
    EXPECT_TRUE(tester.IsCardSupported("opengl: AMD Radeon RX 6600"));
    EXPECT_FALSE(tester.IsCardSupported("opengl: Mesa/X.org llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_FALSE(tester.IsCardSupported("Unknown adapter"));
    std::filesystem::current_path(previous);
    Platform::FlushPathCache();
}

TEST(D3DTesterTest, TheDisplayDecidesItsModeFromTheVerdict)
{
    struct Case {
        const char* name;
        bool prefer, saved, savedValue;
        DWORD videoMemory;
        std::function<void()> stored;
        bool is3D;
        int fresh;
    };
    const Case cases[] = {
        {"clean, wanted", true, false, false, 0, [] { StoreVerdict("", ""); }, true, 0},
        {"clean, fresh", true, false, false, 0, [] {}, true, 1},
        {"stored reservation, saved choice", false, true, true, 0, [] { StoreVerdict("", "W"); }, true, 0},
        {"stored reservation, only wanted", true, false, false, 0, [] { StoreVerdict("", "W"); }, false, 0},
        {"fresh reservation, saved choice", false, true, true, 8u << 20, [] {}, false, 1},
        {"failure, saved choice", false, true, true, 2u << 20, [] {}, false, 1},
    };
    for (const Case& c : cases) {
        TesterFixture f(c.videoMemory, Prefer3D(c.prefer, c.saved));
        c.stored();
        f.fixture.display->is3D = c.savedValue;
        const int result = f.fixture.Init();
        EXPECT_EQ(f.fixture.display->is3D, c.is3D) << c.name;
        EXPECT_EQ(f.fixture.host.freshResults, c.fresh) << c.name;
        EXPECT_EQ(result, DDInterface::RESULT_OK) << c.name << ": " << f.fixture.display->lastError;
        // The test runs once per display.
        EXPECT_FALSE(f.fixture.display->Run3DTest(f.fixture.window));
    }
}

TEST(D3DTesterTest, ReadBacksAreComparedByDistance)
{
    EXPECT_EQ(ColorDistanceSquared(0x80007F, 0x7F007F), 1);
    EXPECT_EQ(ColorDistanceSquared(0xFF000000, 0), 0);
    EXPECT_EQ(HighestSetBit(0), 0);
    EXPECT_EQ(HighestSetBit(0xF800), 15);

    // A 5-6-5 surface reads back with each channel's top bit in place.
    std::uint16_t surface[2] = {0xF800, 0x07E0};
    DDSURFACEDESC2 locked;
    locked.dwWidth = 2;
    locked.dwHeight = 1;
    locked.lPitch = 4;
    locked.lpSurface = surface;
    locked.ddpfPixelFormat = Platform::RgbPixelFormat(16, 0xF800, 0x07E0, 0x001F);
    D3DTestImage image(2, 1);
    image.CopyFromSurface(locked);
    EXPECT_EQ(image.At(0, 0), 0xFFF80000u);
    EXPECT_EQ(image.At(1, 0), 0xFF00FC00u);

    D3DTestImage corner(64, 64);
    corner.FillRect(64, 0, 64, 0xFF80007F);
    bool uniform = false;
    EXPECT_EQ(corner.CheckUniform(0x7F007F, uniform), 0);
    EXPECT_TRUE(uniform);
    corner.FillRect(1, 3, 1, 0xFF000000);
    EXPECT_EQ(corner.CheckUniform(0x7F007F, uniform), 1);
    EXPECT_FALSE(uniform);

    D3DTestImage stripes(64, 64);
    stripes.FillStripes();
    EXPECT_EQ(stripes.CountStripeErrors(), 0);
    stripes.FillRect(1, 0, 1, 0xFFFFFFFF);
    EXPECT_EQ(stripes.CountStripeErrors(), 1);
}

}  // namespace
}  // namespace Kova::Test
