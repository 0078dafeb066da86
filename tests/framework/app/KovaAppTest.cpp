// The product layer: the signature test of properties files (with the tests'
// small key pair and signer), what "properties\partner.xml" changes,
// "-version", the distribution settings, the update-check arithmetic, the
// crash text's build lines and the command line a second start forwards.

#include "framework/app/KovaApp.h"

#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/SingleInstance.h"
#include "tests/framework/app/AppTestSupport.h"
#include "tests/support/TestSigningKey.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Kova {
namespace {

using Test::SignWithTestKey;
using Test::TestBuildValue;
using Test::TestExponent;
using Test::TestModulus;

class ProductApp : public KovaApp {
public:
    ProductApp()
    {
        product.productName = "Puzzler";
        product.windowTitle = "Puzzler Window";
        product.productVersion = "1.0";
        product.registryKey = "TestMaker\\Puzzler";
        signatureKey = {TestModulus, TestExponent, TestBuildValue};
    }

    std::int64_t now = 1700000000;
    std::vector<std::wstring> forwarded;

    void HandleForwardedCommandLine(const std::wstring& text) override { forwarded.push_back(text); }

protected:
    std::int64_t CurrentTime() const override { return now; }
};

class KovaAppTest : public ::testing::Test {
protected:
    KovaAppTest()
    {
        Platform::SetMessageBoxResponder([this](const Platform::MessageBoxRequest& request) {
            boxes.push_back(request);
            return IDOK;
        });
        Platform::SetCommandLineForTesting(&commandLine);
        // The product's properties file is found from the working folder.
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(folders.root.Path());
        Platform::FlushPathCache();
    }
    ~KovaAppTest() override
    {
        std::filesystem::current_path(previousFolder);
        Platform::FlushPathCache();
        Platform::SetCommandLineForTesting(nullptr);
        Platform::SetMessageBoxResponder({});
    }

    void WritePartnerFile(const std::string& text, const std::string& signature)
    {
        std::filesystem::create_directories(folders.root.Path() / "properties");
        std::ofstream(folders.root.Path() / "properties" / "partner.xml", std::ios::binary) << text;
        if (!signature.empty())
            std::ofstream(folders.root.Path() / "properties" / "partner.xml.sig", std::ios::binary) << signature;
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = folders.root / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    AppTest::UserFolders folders;
    std::filesystem::path previousFolder;
    std::string commandLine = "product-test";
    std::vector<Platform::MessageBoxRequest> boxes;
};

TEST_F(KovaAppTest, TheMakerAndTheBuildComeFromTheProductLayer)
{
    const KovaApp app;
    EXPECT_EQ(app.product.makerName, "Quorin");
    EXPECT_EQ(app.product.makerFullName, "Quorin Games");
    EXPECT_EQ(app.demo.demoBaseName, "quorin");
    EXPECT_EQ(app.demo.demoFileName, "quorin.dmo");
    EXPECT_EQ(app.buildNumber, 0) << "the build-information block carries no build number";
    EXPECT_EQ(app.buildDate, "");
    // The key is the build's setting; its build value ends the information block.
    EXPECT_EQ(app.signatureKey.modulusHex.size(), 24u);
    EXPECT_FALSE(app.signatureKey.exponentHex.empty());
    EXPECT_GE(app.signatureKey.buildValue, 0u);
}

TEST_F(KovaAppTest, ASignatureOfTheFilesNonBlankBytesIsAcceptedAndAnyOtherChangeRefused)
{
    ProductApp app;
    const std::string text = "<Properties>\n  <String id=\"T\">Signed text</String>\n</Properties>\n";
    const std::string signature = SignWithTestKey(text);
    Buffer bytes;
    const auto verify = [&](const std::string& fileText, const std::string& signatureText) {
        const std::string path = Write("p.xml", fileText);
        Write("p.xml.sig", signatureText);
        bytes.Clear();
        bytes.SetData(reinterpret_cast<const std::uint8_t*>(fileText.data()), fileText.size());
        return app.VerifyFileSignature(bytes, path);
    };

    struct Case {
        const char* what;
        std::string fileText;
        std::string signatureText;
        bool accepted;
    };
    const std::string padded = std::string(24 - signature.size(), '0') + signature;
    std::string nonHex = padded;
    nonHex[nonHex.find_last_not_of('0')] = 'G';
    std::string lowerCase = signature;
    for (char& c : lowerCase)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const Case cases[] = {
        {"as signed", text, signature, true},
        {"zero-padded to 24 digits", text, padded, true},
        {"lower-case digits", text, lowerCase, true},
        {"digits after the 24th are not read", text, padded + "FFFF", true},
        {"blanks moved", "<Properties>\r\n\t<String  id=\"T\">Signed\ttext</String></Properties>", signature, true},
        {"one byte changed", "<Properties>\n  <String id=\"T\">Signed texT</String>\n</Properties>\n", signature,
         false},
        {"one byte more", text + "x", signature, false},
        {"a non-hex digit", text, nonHex, false},
        {"an empty signature file", text, "", false},
        {"signed for another build", text, SignWithTestKey(text, TestBuildValue + 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(verify(c.fileText, c.signatureText), c.accepted);
    }

    // No signature file at all.
    const std::string unsigned_ = Write("unsigned.xml", text);
    EXPECT_FALSE(app.VerifyFileSignature(bytes, unsigned_));
    // A key that cannot work proves nothing.
    app.signatureKey.modulusHex = "0";
    EXPECT_FALSE(verify(text, signature));
}

TEST_F(KovaAppTest, ASignatureShorterThan24DigitsIsTheShorterNumberItHolds)
{
    ProductApp app;
    // Find a file whose signature has fewer than 24 digits.
    std::string text;
    std::string signature;
    for (int i = 0; i < 1000 && (signature.empty() || signature.size() >= 24); ++i) {
        text = "<Properties><String id=\"N\">" + std::to_string(i) + "</String></Properties>";
        signature = SignWithTestKey(text);
    }
    ASSERT_LT(signature.size(), 24u);
    const std::string path = Write("short.xml", text);
    Write("short.xml.sig", signature);
    Buffer bytes;
    bytes.SetData(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    EXPECT_TRUE(app.VerifyFileSignature(bytes, path));
}

TEST_F(KovaAppTest, ASignedPartnerFileNamesTheProductItsTitleAndItsScreenMode)
{
    const std::string text = "<Properties>\n"
                             "  <String id=\"ProdName\">Puzzle Deluxe</String>\n"
                             "  <String id=\"Title\">Puzzle</String>\n"
                             "  <Boolean id=\"DefaultWindowed\">no</Boolean>\n"
                             "</Properties>\n";
    WritePartnerFile(text, SignWithTestKey(text));
    ProductApp app;
    app.LoadProperties();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(app.product.productName, "Puzzle Deluxe");
    EXPECT_EQ(app.product.windowTitle, "Puzzle 1.0");
    EXPECT_FALSE(app.screen.windowed);
}

TEST_F(KovaAppTest, WithoutAPartnerFileOrWithAnUnsignedOneTheGamesDefaultsStay)
{
    {
        ProductApp app;
        app.LoadProperties();
        EXPECT_TRUE(boxes.empty()) << "a missing file is no error";
        EXPECT_EQ(app.product.productName, "Puzzler");
        EXPECT_EQ(app.product.windowTitle, "Puzzler Window");
        EXPECT_TRUE(app.screen.windowed);
    }

    WritePartnerFile("<Properties><String id=\"ProdName\">Forged</String>"
                     "<String id=\"Title\"></String></Properties>",
                     "");
    {
        ProductApp app;
        app.LoadProperties();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Signature check failed on properties\\partner.xml'");
        EXPECT_EQ(app.product.productName, "Puzzler");
    }

    // In screensaver mode the file is taken without the test; an empty title changes nothing.
    boxes.clear();
    {
        ProductApp app;
        app.screenSaver.screenSaverMode = true;
        app.LoadProperties();
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(app.product.productName, "Forged");
        EXPECT_EQ(app.product.windowTitle, "Puzzler Window");
    }
}

TEST_F(KovaAppTest, AnUpdateCheckIsDueAfterMoreThanAWeek)
{
    ProductApp app;
    struct Case {
        std::int64_t now;
        int last;
        bool dontUpdate;
        bool endedCleanly;
        bool due;
    };
    const std::int64_t week = KovaApp::UpdateCheckInterval;
    const Case cases[] = {
        {1700000000, 1700000000 - static_cast<int>(week), false, true, false},
        {1700000000, 1700000000 - static_cast<int>(week) - 1, false, true, true},
        {1700000000, 1700000000, false, true, false},
        {1700000000, 0, false, true, true},
        {1700000000, 1700000000, false, false, true},
        {1700000000, 0, true, false, false},
        // Past 2038 the difference still counts in 64 bits.
        {std::int64_t{INT_MAX} + 1000, INT_MAX - static_cast<int>(week) + 1000, false, true, false},
        {std::int64_t{INT_MAX} + 1000, INT_MAX - static_cast<int>(week) + 999, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "now " << c.now << " last " << c.last);
        app.now = c.now;
        app.lastUpdateCheckTime = c.last;
        app.dontUpdate = c.dontUpdate;
        app.run.lastRunEndedCleanly = c.endedCleanly;
        EXPECT_EQ(app.IsUpdateCheckDue(), c.due);
    }
    app.now = 1234567;
    app.StoreUpdateCheckTime();
    EXPECT_EQ(app.lastUpdateCheckTime, 1234567);
}

TEST_F(KovaAppTest, DistributionValuesComeFromTheMachineKeyThenTheProperties)
{
    {
        ProductApp app;
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\TestMaker\\Puzzler", 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::string refer = "REF42";
        const std::string partner = "Partner Co";
        const BYTE one[4] = {1, 0, 0, 0};
        const BYTE then[4] = {0x10, 0x27, 0, 0};
        RegSetValueExA(key, "ReferId", 0, REG_SZ, reinterpret_cast<const BYTE*>(refer.data()),
                       static_cast<DWORD>(refer.size()));
        RegSetValueExA(key, "PartnerName", 0, REG_SZ, reinterpret_cast<const BYTE*>(partner.data()),
                       static_cast<DWORD>(partner.size()));
        RegSetValueExA(key, "DontUpdate", 0, REG_DWORD, one, 4);
        RegSetValueExA(key, "LastVerCheckQueryTime", 0, REG_DWORD, then, 4);
        RegCloseKey(key);

        app.LoadSettings();
        EXPECT_EQ(app.referId, "REF42");
        EXPECT_EQ(app.product.makerFullName, "Partner Co");
        EXPECT_TRUE(app.dontUpdate);
        EXPECT_EQ(app.lastUpdateCheckTime, 10000) << "the user's own value is missing: the machine's";
        EXPECT_EQ(app.GetCrashInfoText().substr(app.KovaAppBase::GetCrashInfoText().size()),
                  "Build Num: 0\r\nBuild Date: \r\nReferId: REF42\r\n");

        // The properties have the last word; the user's own time is written back.
        app.SetStringProperty("ReferId", L"PROP7");
        app.SetStringProperty("PartnerName", L"Property Partner");
        app.SetBoolProperty("DontUpdate", false);
        app.lastUpdateCheckTime = 0;
        app.SaveSettings();
        app.LoadSettings();
        EXPECT_EQ(app.referId, "PROP7");
        EXPECT_EQ(app.product.makerFullName, "Property Partner");
        EXPECT_FALSE(app.dontUpdate);
        EXPECT_EQ(app.lastUpdateCheckTime, 0);
    }

    // Nothing stored anywhere: the check counts from now, and no ReferId line.
    ProductApp fresh;
    fresh.product.registryKey = "TestMaker\\Other";
    fresh.LoadSettings();
    EXPECT_EQ(fresh.lastUpdateCheckTime, 1700000000);
    EXPECT_EQ(fresh.referId, "");
    EXPECT_EQ(fresh.GetCrashInfoText().substr(fresh.KovaAppBase::GetCrashInfoText().size()),
              "Build Num: 0\r\nBuild Date: \r\n");
}

TEST_F(KovaAppTest, ABrowserThatTookOverAndEndsTheRunSkipsTheExitPopup)
{
    ProductApp app;
    app.urlHandOver.shutdownAfterUrl = false;
    app.OnUrlOpenSucceeded("https://example.com/");
    EXPECT_FALSE(app.skipExitPopup);
    app.urlHandOver.shutdownAfterUrl = true;
    app.OnUrlOpenSucceeded("https://example.com/");
    EXPECT_TRUE(app.skipExitPopup);
    EXPECT_TRUE(app.run.shutdownRequested);
}

TEST_F(KovaAppTest, ACommandLineForwardedBySecondStartReachesTheGame)
{
    ProductApp app;
    app.Init();
    ASSERT_NE(app.mainWindow.load(), nullptr);
    const std::u16string text = u"-replay \"my replay.rpl\"";
    const std::vector<std::uint8_t> bytes = [&] {
        std::vector<std::uint8_t> out;
        for (const char16_t c : text) {
            out.push_back(static_cast<std::uint8_t>(c));
            out.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        return out;
    }();
    // The channel a second start uses, checked for the same user on the way.
    HANDLE secondStart = CreateMutexA(nullptr, TRUE, "PuzzlerMutex");
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(Platform::SendCopyDataToRunningInstance(app.mainWindow, app.instance.notifyMessage, bytes.data(),
                                                      static_cast<DWORD>(bytes.size())),
              1);
    CloseHandle(secondStart);
    ASSERT_EQ(app.forwarded.size(), 1u);
    EXPECT_EQ(app.forwarded[0], L"-replay \"my replay.rpl\"");

    // Another code is answered as handled, and nothing is passed on.
    COPYDATASTRUCT other{};
    other.dwData = app.instance.notifyMessage + 1;
    other.cbData = static_cast<DWORD>(bytes.size());
    other.lpData = const_cast<std::uint8_t*>(bytes.data());
    LRESULT result = 0;
    EXPECT_TRUE(app.WindowProcHook(app.mainWindow, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&other), &result));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(app.forwarded.size(), 1u);
    EXPECT_FALSE(app.WindowProcHook(app.mainWindow, WM_USER, 0, 0, &result));
    app.Shutdown();
}

TEST_F(KovaAppTest, VersionShowsItsBoxAndEndsBeforeAnyWindowOpens)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    commandLine = "product-test -version";
    Platform::SetCommandLineForTesting(&commandLine);
    EXPECT_EXIT(
        {
            ProductApp app;
            app.product.productVersion = "2.5";
            Platform::SetMessageBoxResponder([&app](const Platform::MessageBoxRequest& request) {
                std::fprintf(stderr, "[%s|%s|%s|%u]", request.caption.c_str(), request.text.c_str(),
                             app.mainWindow.load() == nullptr && request.owner == nullptr ? "no window" : "window",
                             request.type);
                return IDOK;
            });
            app.Init();
            std::fprintf(stderr, "went on");
            std::_Exit(3);
        },
        testing::ExitedWithCode(0),
        "\\[Version Info\\|Product: Puzzler\r\nVersion: 2\\.5\r\nBuild Num: 0\r\nBuild Date: \\|no window\\|64\\]");
}

TEST_F(KovaAppTest, InScreensaverModeThereIsNeverAnExitPopup)
{
    commandLine = "product-test -screensaver";
    Platform::SetCommandLineForTesting(&commandLine);
    ProductApp app;
    app.Init();
    EXPECT_TRUE(app.IsScreenSaverMode());
    EXPECT_TRUE(app.skipExitPopup);
    app.Shutdown();
}

} // namespace
} // namespace Kova
