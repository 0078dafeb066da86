// The product layer: the maker's names, the build's identity, the product's
// properties file with its signature test, "-version", the distribution
// values in the registry, the update-check arithmetic and the ad list.

#include "framework/app/KovaApp.h"

#include "framework/core/BigInt.h"
#include "framework/core/Debug.h"
#include "framework/core/Md5.h"
#include "framework/core/MersenneTwister.h"
#include "framework/core/TextUtils.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#if !defined(KOVA_SIGNATURE_MODULUS) || !defined(KOVA_SIGNATURE_EXPONENT) || !defined(KOVA_SIGNATURE_BUILD_VALUE)
#error "the signature key comes from the build's settings (CMakeLists.txt)"
#endif

namespace Kova {

namespace {

constexpr int BuildNumberDigits = 8;
constexpr int BuildValueDigits = 8;
// The build number, the build date and a marker, then the build value.
constexpr char BuildInformation[] = "00000000"
                                    "KOVA-BUILD-INFO"
                                    KOVA_SIGNATURE_BUILD_VALUE;
static_assert(sizeof BuildInformation > BuildNumberDigits + BuildValueDigits, "the build value has eight digits");

// Where the maker answers crash questions, and where the reports go.
constexpr const char* SupportAddress = "support@quorin-games.example";
constexpr const char* CrashReportServer = "crashreports.quorin-games.example";

// The signature is at most 24 hex digits (96 bits).
constexpr std::size_t SignatureDigits = 24;

int DecimalField(const char* text, int digits)
{
    return std::atoi(std::string(text, static_cast<std::size_t>(digits)).c_str());
}

bool IsBlank(std::uint8_t byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r';
}

} // namespace

KovaApp::KovaApp()
{
    product.makerName = "Quorin";
    product.makerFullName = "Quorin Games";
    demo.demoBaseName = "quorin";
    demo.demoFileName = demo.demoBaseName + ".dmo";

    buildNumber = DecimalField(BuildInformation, BuildNumberDigits);
    if (buildNumber != 0)
        buildDate = BuildInformation + BuildNumberDigits;
    signatureKey.modulusHex = KOVA_SIGNATURE_MODULUS;
    signatureKey.exponentHex = KOVA_SIGNATURE_EXPONENT;
    signatureKey.buildValue = static_cast<std::uint32_t>(
        std::strtoul(BuildInformation + sizeof BuildInformation - 1 - BuildValueDigits, nullptr, 10));
    internetManager = std::make_unique<InternetManager>();
}

KovaApp::~KovaApp()
{
    // First, while the application it saves the list through is whole.
    internetManager.reset();
}

void KovaApp::Init()
{
    CrashHeaderText = NarrowToWide(GetStringPropertyOrDefault(
        "UNEXPECTED_ERROR",
        std::string("An unexpected error has occured!  Pressing 'Send Report' will send us helpful debugging "
                    "information that may help us resolve this issue in the future.\r\n\r\nYou can also reach us "
                    "at ") +
            SupportAddress + "."));
    CrashHelpText = NarrowToWide(GetStringPropertyOrDefault(
        "PLEASE_HELP",
        "Please help us out by providing as much information as you can about this crash. Is this the first time "
        "it happened? Have you used other Quorin Premor games successfully before? Have you upgraded your drivers "
        "or any software recently that may be interfering with this program?"));
    CrashConnectFailedText = NarrowToWide(GetStringPropertyOrDefault(
        "FAILED_CONNECT_QUORIN",
        "Failed to connect to Quorin servers.  Please check your Internet connection.\nIf you are on a dial-up "
        "connection, you may have to manually connect to your ISP."));
    CrashServerHost = CrashReportServer;

    DebugPrint("Product: %s\r\n", product.productName.c_str());
    DebugPrint("BuildNum: %d\r\n", buildNumber);
    DebugPrint("BuildDate: %s\r\n", buildDate.c_str());

    KovaAppBase::Init();
    if (screenSaver.screenSaverMode)
        skipExitPopup = true;
}

void KovaApp::LoadProperties()
{
    LoadPropertiesFile("properties\\partner.xml", !screenSaver.screenSaverMode);
    product.productName = GetStringPropertyOrDefault("ProdName", product.productName);
    screen.windowed = GetBoolProperty("DefaultWindowed", screen.windowed);
    const std::string title = GetStringProperty("Title");
    if (!title.empty())
        product.windowTitle = title + " " + product.productVersion;
    internetManager->LoadCachedAdList();
}

void KovaApp::LoadSettings()
{
    KovaAppBase::LoadSettings();

    const auto readMachineString = [this](const char* name, std::string& value) {
        char text[1024] = {};
        DWORD type = REG_NONE;
        DWORD count = sizeof text - 1;
        if (!ReadSetting(HKEY_LOCAL_MACHINE, name, &type, reinterpret_cast<BYTE*>(text), &count) ||
            type != REG_SZ)
            return false;
        value.assign(text, strnlen(text, std::min<std::size_t>(count, sizeof text - 1)));
        return true;
    };
    const auto readMachineInt = [this](const char* name, int& value) {
        BYTE bytes[4] = {};
        DWORD type = REG_NONE;
        DWORD count = sizeof bytes;
        if (!ReadSetting(HKEY_LOCAL_MACHINE, name, &type, bytes, &count) || type != REG_DWORD)
            return false;
        value = static_cast<int>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                 static_cast<std::uint32_t>(bytes[2]) << 16 |
                                 static_cast<std::uint32_t>(bytes[3]) << 24);
        return true;
    };

    readMachineString("ReferId", referId);
    referId = GetStringPropertyOrDefault("ReferId", referId);
    readMachineString("PartnerName", product.makerFullName);
    int value = 0;
    if (readMachineInt("DontUpdate", value))
        dontUpdate = value != 0;
    if (!ReadSettingInt("LastVerCheckQueryTime", lastUpdateCheckTime) &&
        !readMachineInt("LastVerCheckQueryTime", lastUpdateCheckTime))
        lastUpdateCheckTime = static_cast<int>(CurrentTime());
    dontUpdate = GetBoolProperty("DontUpdate", dontUpdate);
    product.makerFullName = GetStringPropertyOrDefault("PartnerName", product.makerFullName);
}

void KovaApp::SaveSettings()
{
    KovaAppBase::SaveSettings();
    WriteSettingInt("LastVerCheckQueryTime", lastUpdateCheckTime);
}

void KovaApp::HandleCommandSwitch(const std::string& name, const std::string& value)
{
    if (name != "-version") {
        KovaAppBase::HandleCommandSwitch(name, value);
        return;
    }
    const std::string text = "Product: " + product.productName + "\r\n" + "Version: " + product.productVersion +
                             "\r\n" + "Build Num: " + std::to_string(buildNumber) + "\r\n" + "Build Date: " +
                             buildDate;
    MessageBoxA(nullptr, text.c_str(), "Version Info", MB_ICONINFORMATION);
    ExitProgram(ExitSuccess);
}

void KovaApp::OnUrlOpenSucceeded(const std::string& url)
{
    KovaAppBase::OnUrlOpenSucceeded(url);
    // The run ends in the browser: no exit popup on top of it.
    if (urlHandOver.shutdownAfterUrl)
        skipExitPopup = true;
}

std::string KovaApp::GetCrashInfoText() const
{
    std::string text = KovaAppBase::GetCrashInfoText() + "Build Num: " + std::to_string(buildNumber) + "\r\n" +
                       "Build Date: " + buildDate + "\r\n";
    if (!referId.empty())
        text += "ReferId: " + referId + "\r\n";
    return text;
}

void KovaApp::AddCrashReportFields(std::map<std::string, std::string>& fields) const
{
    fields["buildnum"] = std::to_string(buildNumber);
    fields["builddate"] = buildDate;
    fields["referid"] = referId;
}

void KovaApp::RunFrameUpdate()
{
    KovaAppBase::RunFrameUpdate();
    internetManager->UpdateDownloads();
}

void KovaApp::AfterMainLoop()
{
    if (skipExitPopup || !internetManager->HasPriorityPopup())
        return;
    if (RandomNumber() % 2 == 0)
        internetManager->ShowExitPopup();
}

void KovaApp::OpenMoreGamesAndQuit()
{
    OpenURL(internetManager->GetMoreGamesURL(), true);
    Shutdown();
}

bool KovaApp::VerifyFileSignature(const Buffer& bytes, const std::string& path)
{
    FILE* file = Platform::OpenFile(path + ".sig", "rb");
    if (file == nullptr)
        return false;
    char digits[SignatureDigits] = {};
    const std::size_t got = std::fread(digits, 1, sizeof digits, file);
    std::fclose(file);

    std::vector<std::uint8_t> message;
    message.reserve(4 + bytes.GetDataLength());
    for (int shift = 0; shift < 32; shift += 8)
        message.push_back(static_cast<std::uint8_t>(signatureKey.buildValue >> shift));
    const std::uint8_t* data = bytes.GetData();
    for (std::size_t i = 0; i < bytes.GetDataLength(); ++i)
        if (!IsBlank(data[i]))
            message.push_back(data[i]);

    const BigInt digest = DigestToBigInt(message.data(), message.size());
    const BigInt signature = BigInt::FromHexString(std::string_view(digits, got));
    try {
        const BigInt recovered = BigInt::ModPow(signature, BigInt::FromHexString(signatureKey.exponentHex),
                                                BigInt::FromHexString(signatureKey.modulusHex));
        return BigInt::Equals(recovered, digest);
    } catch (const BigIntDomainError&) {
        // A key without a usable modulus proves nothing.
        return false;
    }
}

bool KovaApp::WindowProcHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_COPYDATA)
        return KovaAppBase::WindowProcHook(window, message, wParam, lParam, result);
    // Only a second instance of this program's user reaches the window
    // through the instance channel, which checks the peer.
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (copy != nullptr && instance.notifyMessage != 0 && copy->dwData == instance.notifyMessage) {
        // 16-bit characters, least significant byte first.
        std::wstring commandLine;
        const auto* data = static_cast<const std::uint8_t*>(copy->lpData);
        for (DWORD i = 0; data != nullptr && i + 1 < copy->cbData; i += 2)
            commandLine += static_cast<wchar_t>(data[i] | data[i + 1] << 8);
        HandleForwardedCommandLine(commandLine);
    }
    if (result != nullptr)
        *result = 1;
    return true;
}

bool KovaApp::IsUpdateCheckDue() const
{
    if (dontUpdate)
        return false;
    if (lastUpdateCheckTime == 0 || !run.lastRunEndedCleanly)
        return true;
    return CurrentTime() - static_cast<std::int64_t>(lastUpdateCheckTime) > UpdateCheckInterval;
}

void KovaApp::StoreUpdateCheckTime()
{
    lastUpdateCheckTime = static_cast<int>(CurrentTime());
}

std::int64_t KovaApp::CurrentTime() const
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

} // namespace Kova
