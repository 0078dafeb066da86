#include "framework/graphics/D3DTester.h"

#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/DirectXErrors.h"
#include "framework/graphics/DisplayHost.h"
#include "platform/FileSystem.h"
#include "platform/Library.h"
#include "platform/SystemMetrics.h"

#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace Kova {

namespace {

constexpr int TileSize = 64;
constexpr int MaxDistanceSquared = 768;
constexpr std::size_t MaxLineLength = 4000;
constexpr DWORD MaxStoredText = 4096;

// Colours as (alpha, red, green, blue).
constexpr std::uint32_t OpaqueBlue = 0xFF0000FFu;
constexpr std::uint32_t HalfRed = 0x80FF0000u;
constexpr std::uint32_t OpaqueRed = 0xFFFF0000u;
constexpr std::uint32_t Grey64 = 0xFF404040u;
constexpr std::uint32_t HalfGrey128 = 0x80808080u;
constexpr D3DCOLOR White = 0xFFFFFFFFu;
constexpr D3DCOLOR HalfWhite = 0x80FFFFFFu;

std::array<BYTE, 16> GuidBytes(const GUID& guid)
{
    std::array<BYTE, 16> bytes{};
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<BYTE>(guid.data1 >> (8 * i));
    for (int i = 0; i < 2; ++i) {
        bytes[static_cast<std::size_t>(4 + i)] = static_cast<BYTE>(guid.data2 >> (8 * i));
        bytes[static_cast<std::size_t>(6 + i)] = static_cast<BYTE>(guid.data3 >> (8 * i));
    }
    std::memcpy(bytes.data() + 8, guid.data4, 8);
    return bytes;
}

GUID GuidOf(const std::array<BYTE, 16>& bytes)
{
    GUID guid;
    guid.data1 = 0;
    for (int i = 3; i >= 0; --i)
        guid.data1 = (guid.data1 << 8) | bytes[static_cast<std::size_t>(i)];
    guid.data2 = static_cast<std::uint16_t>(bytes[4] | (bytes[5] << 8));
    guid.data3 = static_cast<std::uint16_t>(bytes[6] | (bytes[7] << 8));
    std::memcpy(guid.data4, bytes.data() + 8, 8);
    return guid;
}

bool ReadDword(HKEY key, const char* name, DWORD& value)
{
    DWORD type = 0;
    BYTE bytes[4] = {};
    DWORD size = sizeof bytes;
    if (!key || RegQueryValueExA(key, name, nullptr, &type, bytes, &size) != ERROR_SUCCESS || type != REG_DWORD ||
        size != 4)
        return false;
    value = DWORD{bytes[0]} | (DWORD{bytes[1]} << 8) | (DWORD{bytes[2]} << 16) | (DWORD{bytes[3]} << 24);
    return true;
}

bool ReadText(HKEY key, const char* name, std::string& text)
{
    std::array<BYTE, MaxStoredText> buffer{};
    DWORD type = 0;
    DWORD size = MaxStoredText;
    if (!key || RegQueryValueExA(key, name, nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS)
        return false;
    text.assign(reinterpret_cast<const char*>(buffer.data()), size);
    // Stored with the terminating zero.
    const std::size_t end = text.find('\0');
    if (end != std::string::npos)
        text.resize(end);
    return true;
}

void WriteDword(HKEY key, const char* name, DWORD value)
{
    const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                           static_cast<BYTE>(value >> 24)};
    RegSetValueExA(key, name, 0, REG_DWORD, bytes, 4);
}

void WriteText(HKEY key, const char* name, const std::string& text)
{
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
}

// Whether a line of the card list occurs in the description (trimmed, any case).
bool ListMatches(const char* fileName, const std::string& description, bool& opened)
{
    FILE* file = Platform::OpenFile(fileName, "r");
    opened = file != nullptr;
    if (!file)
        return false;
    bool found = false;
    std::array<char, MaxLineLength + 1> line{};
    while (!found && std::fgets(line.data(), static_cast<int>(line.size()), file)) {
        const std::string fragment = Trim(line.data());
        found = !fragment.empty() && FindNoCase(description, fragment) >= 0;
    }
    std::fclose(file);
    return found;
}

}  // namespace

// ---- D3DTestImage --------------------------------------------------------------

void D3DTestImage::Create(int w, int h)
{
    pixels.reset();
    width = height = 0;
    if (w <= 0 || h <= 0)
        return;
    pixels = std::make_unique<std::uint32_t[]>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    width = w;
    height = h;
}

void D3DTestImage::FillRect(int rows, int firstColumn, int columnCount, std::uint32_t colour)
{
    for (int y = 0; y < std::min(rows, height); ++y)
        for (int x = std::max(firstColumn, 0); x < std::min(firstColumn + columnCount, width); ++x)
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x] = colour;
}

void D3DTestImage::FillStripes()
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x] =
                x % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu;
}

void D3DTestImage::CopyFromSurface(const DDSURFACEDESC2& locked)
{
    const DDPIXELFORMAT& f = locked.ddpfPixelFormat;
    const int bytes = static_cast<int>(f.dwRGBBitCount / 8);
    const auto channel = [](std::uint32_t p, std::uint32_t mask, int top) {
        const std::uint32_t value = p & mask;
        const int shift = top - HighestSetBit(mask);
        return shift >= 0 ? value << shift : value >> -shift;
    };
    const int w = std::min(width, static_cast<int>(locked.dwWidth));
    const int h = std::min(height, static_cast<int>(locked.dwHeight));
    for (int y = 0; y < h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(locked.lpSurface) + static_cast<std::ptrdiff_t>(y) * locked.lPitch;
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = 0;
            std::memcpy(&p, row + static_cast<std::ptrdiff_t>(x) * bytes, static_cast<std::size_t>(bytes));
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x] =
                0xFF000000u | (channel(p, f.dwRBitMask, 23) & 0xFF0000u) | (channel(p, f.dwGBitMask, 15) & 0xFF00u) |
                (channel(p, f.dwBBitMask, 7) & 0xFFu);
        }
    }
}

int D3DTestImage::CheckUniform(std::uint32_t expectedRgb, bool& uniform) const
{
    int errors = 0;
    uniform = true;
    for (int y = 0; y < std::min(10, height); ++y)
        for (int x = 0; x < std::min(10, width); ++x) {
            if (ColorDistanceSquared(At(x, y), expectedRgb) > MaxDistanceSquared)
                ++errors;
            if (At(x, y) != At(0, 0))
                uniform = false;
        }
    return errors;
}

int D3DTestImage::CountStripeErrors() const
{
    int errors = 0;
    for (int y = 0; y < std::min(62, height); ++y)
        for (int x = 0; x < std::min(62, width); ++x)
            if (ColorDistanceSquared(At(x, y), x % 2 == 1 ? 0xFFFFFFu : 0) > MaxDistanceSquared)
                ++errors;
    return errors;
}

int ColorDistanceSquared(std::uint32_t a, std::uint32_t b)
{
    int sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

int HighestSetBit(std::uint32_t value)
{
    return value == 0 ? 0 : 31 - std::countl_zero(value);
}

void ThrowDXError(const std::string& callName, HRESULT result)
{
    if (FAILED(result))
        throw D3DTester::TestException("DXError - " + callName + ": " + GetDirectXErrorString(result));
}

bool GetAdapterIdentifierD3D8(std::string& driver, std::string& description, GUID& guid)
{
    HMODULE library = LoadLibraryA(Platform::Direct3D8LibraryName);
    if (!library)
        return false;
    bool found = false;
    const auto create = reinterpret_cast<Direct3DCreate8Function>(GetProcAddress(library, "Direct3DCreate8"));
    if (IDirect3D8* direct3D = create ? create(D3D_SDK_VERSION) : nullptr) {
        D3DADAPTER_IDENTIFIER8 identifier;
        if (SUCCEEDED(direct3D->GetAdapterIdentifier(0, D3DENUM_NO_WHQL_LEVEL, &identifier))) {
            driver = identifier.Driver;
            description = identifier.Description;
            guid = identifier.DeviceIdentifier;
            found = true;
        }
        direct3D->Release();
    }
    FreeLibrary(library);
    return found;
}

// ---- D3DTester -------------------------------------------------------------------

D3DTester::~D3DTester()
{
    Release();
}

void D3DTester::SetVidMemoryThresholds(int minimum, int recommended)
{
    minVidMemory = minimum;
    recVidMemory = recommended;
}

bool D3DTester::Fail(const std::string& text)
{
    failureReason = text;
    return false;
}

bool D3DTester::Warn(const std::string& text)
{
    warning = text;
    return true;
}

void D3DTester::Release()
{
    device.Reset();
    direct3D.Reset();
    texture.Reset();
    spareTexture.Reset();
    renderTarget.Reset();
    directDraw7.Reset();
    if (test3DKey) {
        RegCloseKey(test3DKey);
        test3DKey = nullptr;
    }
}

void D3DTester::Run(IDirectDraw7* directDraw, HWND window)
{
    if (!(mApp && mApp->IsPlayingDemo())) {
        resultPending = false;
        const bool settled = !Init(directDraw, window);
        if (!settled)
            RunTests();
        if (settled && !resultPending) {
            DWORD type = 0;
            DWORD size = 0;
            measuredNow = !test3DKey ||
                          RegQueryValueExA(test3DKey, "FailureReason", nullptr, &type, nullptr, &size) != ERROR_SUCCESS;
            resultPending = true;
        }
        if (resultPending)
            WriteResult();
        Release();
    }
    if (mApp) {
        mApp->DemoSyncString(failureReason);
        mApp->DemoSyncString(warning);
        mApp->DemoSyncBool(measuredNow);
    }
}

void D3DTester::OpenKey()
{
    const std::string settingsKey = mApp ? mApp->GetSettingsKey() : std::string();
    // Without a key of its own the application keeps no verdict.
    if (settingsKey.empty())
        return;
    const std::string path = "SOFTWARE\\" + RemoveTrailingSlash(settingsKey) + "\\Test3D";
    char emptyClass[] = "";
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, emptyClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &test3DKey, nullptr) != ERROR_SUCCESS)
        test3DKey = nullptr;
}

bool D3DTester::Init(IDirectDraw7* directDraw, HWND window)
{
    try {
        Release();
        driverYear = 0;
        OpenKey();

        if (directDraw) {
            directDraw->AddRef();
            directDraw7 = Platform::DDRef<IDirectDraw7>(directDraw);
        } else {
            const DirectDrawCreateExFunction createEx = DDInterface::directDrawCreateEx;
            if (!createEx)
                return Fail("No DirectDrawCreateEx");
            void* object = nullptr;
            ThrowDXError("DirectDrawCreateEx", createEx(nullptr, &object, IID_IDirectDraw7, nullptr));
            directDraw7 = Platform::DDRef<IDirectDraw7>(static_cast<IDirectDraw7*>(object));
        }

        // Asking the renderer who it is starts it (and loads an OpenGL driver):
        // a start that keeps its stored verdict needs neither.
        if (!ReadStoredIdentity() && !GetAdapterIdentifierD3D8(driverName, cardDescription, deviceGuid)) {
            DDDEVICEIDENTIFIER2 identifier;
            ThrowDXError("GetDeviceIdentifier", directDraw7->GetDeviceIdentifier(&identifier, 0));
            driverName = identifier.szDriver;
            cardDescription = identifier.szDescription;
            deviceGuid = identifier.guidDeviceIdentifier;
        }

        // The desktop's own picture counts back in: it takes video memory too.
        DDSURFACEDESC2 mode;
        mode.dwSize = sizeof(mode);
        const DWORD bitsPerPixel =
            SUCCEEDED(directDraw7->GetDisplayMode(&mode)) ? mode.ddpfPixelFormat.dwRGBBitCount : 32;
        const auto desktopBytes = static_cast<std::uint64_t>(bitsPerPixel / 8) *
                                  static_cast<std::uint64_t>(std::max(GetSystemMetrics(SM_CXSCREEN), 0)) *
                                  static_cast<std::uint64_t>(std::max(GetSystemMetrics(SM_CYSCREEN), 0));
        DDSCAPS2 caps;
        caps.dwCaps = DDSCAPS_VIDEOMEMORY;
        DWORD total = 0;
        DWORD free = 0;
        std::string memoryWarning;
        if (const HRESULT result = directDraw7->GetAvailableVidMem(&caps, &total, &free); SUCCEEDED(result)) {
            const auto megabytes = static_cast<long long>((desktopBytes + total) >> 20);
            if (megabytes < minVidMemory)
                return Fail("Not enough video memory.");
            if (megabytes < recVidMemory)
                memoryWarning = "Low video memory.";
        } else {
            memoryWarning = "GetAvailableVidMem failed: " + GetDirectXErrorString(result);
        }
        if (!memoryWarning.empty())
            Warn(memoryWarning);

        if (ReadCachedResult())
            return false;
        resultPending = true;
        failureReason.clear();
        warning = memoryWarning;

        ReadDriverYear();
        if (!IsCardSupported(cardDescription))
            Warn("Unsupported video card: " + cardDescription);

        void* object = nullptr;
        ThrowDXError("QueryInterface IID_IDirect3D7", directDraw7->QueryInterface(IID_IDirect3D7, &object));
        direct3D = Platform::DDRef<IDirect3D7>(static_cast<IDirect3D7*>(object));
        ThrowDXError("SetCooperativeLevel", directDraw7->SetCooperativeLevel(window, DDSCL_NORMAL));

        DDSURFACEDESC2 desc;
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
        desc.dwWidth = 100;
        desc.dwHeight = 100;
        desc.ddpfPixelFormat = mode.ddpfPixelFormat;
        ThrowDXError("CreateSurface (Primary)", directDraw7->CreateSurface(&desc, renderTarget.Receive(), nullptr));
        readBack.Create(100, 100);
        ThrowDXError("CreateDevice",
                     direct3D->CreateDevice(IID_IDirect3DHALDevice, renderTarget.Get(), device.Receive()));
        int formats = 0;
        ThrowDXError("EnumTextureFormats", device->EnumTextureFormats(
                                               [](DDPIXELFORMAT* format, void* context) {
                                                   *static_cast<int*>(context) |=
                                                       D3DInterface::GetTextureFormatCode(*format);
                                                   return D3DENUMRET_OK;
                                               },
                                               &formats));

        int format = D3DInterface::A8R8G8B8;
        if (formats & D3DInterface::A8R8G8B8) {
            testUses32Bit = true;
        } else {
            Warn("A8R8G8B8 texture format not supported.");
            if ((formats & D3DInterface::A4R4G4B4) == 0)
                return Fail("A4R4G4B4 and A8R8G8B8 texture formats not supported.");
            testUses32Bit = false;
            format = D3DInterface::A4R4G4B4;
        }

        desc = DDSURFACEDESC2{};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
        desc.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
        desc.dwWidth = TileSize;
        desc.dwHeight = TileSize;
        D3DInterface::MakeTexturePixelFormat(desc.ddpfPixelFormat, format);
        ThrowDXError("CreateSurface (TextureSurface1)", directDraw7->CreateSurface(&desc, texture.Receive(), nullptr));
        ThrowDXError("CreateSurface (TextureSurfacd2)",
                     directDraw7->CreateSurface(&desc, spareTexture.Receive(), nullptr));
        return true;
    } catch (const TestException& e) {
        Fail(e.what());
        return false;
    }
}

void D3DTester::ReadDriverYear()
{
    // The stand-in's drivers name their files with a full path.
    FILE* file = Platform::OpenFile(driverName, "rb");
    if (!file)
        return;
    std::fclose(file);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(driverName.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    FindClose(search);
    const auto seconds = static_cast<std::time_t>(found.lastWriteTime);
    std::tm parts{};
    if (gmtime_r(&seconds, &parts))
        driverYear = parts.tm_year + 1900;
}

bool D3DTester::ReadCachedResult()
{
    measuredNow = true;
    DWORD value = 0;
    if (!ReadDword(test3DKey, "Version", value) || value != ResultVersion)
        return false;
    if (!ReadDword(test3DKey, "MinVidMemory", value) || value != static_cast<DWORD>(minVidMemory))
        return false;
    if (!ReadDword(test3DKey, "RecVidMemory", value) || value != static_cast<DWORD>(recVidMemory))
        return false;
    std::array<BYTE, 16> stored{};
    DWORD type = 0;
    DWORD size = 16;
    if (RegQueryValueExA(test3DKey, "DisplayGUID", nullptr, &type, stored.data(), &size) != ERROR_SUCCESS ||
        size != 16 || stored != GuidBytes(deviceGuid))
        return false;
    if (!ReadText(test3DKey, "FailureReason", failureReason) || !ReadText(test3DKey, "Warning", warning))
        return false;
    measuredNow = false;
    return failureReason.empty();
}

void D3DTester::WriteResult()
{
    if (!test3DKey)
        OpenKey();
    if (!test3DKey)
        return;
    WriteDword(test3DKey, "Version", ResultVersion);
    WriteDword(test3DKey, "MinVidMemory", static_cast<DWORD>(minVidMemory));
    WriteDword(test3DKey, "RecVidMemory", static_cast<DWORD>(recVidMemory));
    const std::array<BYTE, 16> guid = GuidBytes(deviceGuid);
    RegSetValueExA(test3DKey, "DisplayGUID", 0, REG_BINARY, guid.data(), 16);
    WriteText(test3DKey, "FailureReason", failureReason);
    WriteText(test3DKey, "Warning", warning);
    if (!mIdentityKey.empty()) {
        WriteText(test3DKey, "IdentityKey", mIdentityKey);
        WriteText(test3DKey, "DriverName", driverName);
        WriteText(test3DKey, "CardDescription", cardDescription);
    }
}

bool D3DTester::ReadStoredIdentity()
{
    mIdentityKey = Platform::RendererIdentityKey();
    std::string storedKey;
    std::string driver;
    std::string description;
    if (mIdentityKey.empty() || !ReadText(test3DKey, "IdentityKey", storedKey) || storedKey != mIdentityKey ||
        !ReadText(test3DKey, "DriverName", driver) || !ReadText(test3DKey, "CardDescription", description))
        return false;
    std::array<BYTE, 16> bytes{};
    DWORD type = 0;
    DWORD size = 16;
    if (RegQueryValueExA(test3DKey, "DisplayGUID", nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS ||
        type != REG_BINARY || size != 16)
        return false;
    driverName = driver;
    cardDescription = description;
    deviceGuid = GuidOf(bytes);
    return true;
}

bool D3DTester::IsCardSupported(const std::string& description)
{
    bool opened = false;
    if (ListMatches("vhwb.dat", description, opened))
        return false;
    const bool accepted = ListMatches("vhw.dat", description, opened);
    if (opened)
        return accepted;
    return driverYear >= 2002 || FindNoCase(description, "nvidia") >= 0 || FindNoCase(description, "radeon") >= 0 ||
           FindNoCase(description, "ati ") >= 0;
}

// ---- The render tests -------------------------------------------------------------

bool D3DTester::RunTests()
{
    return TestAlphaBlend() && TestAdditiveBlend() && TestAlphaAddBlend() && TestAlphaModulate() && TestClipping();
}

template <class Draw>
bool D3DTester::RenderTest(DWORD sourceBlend, const char* sourceName, DWORD destBlend, const char* destName, Draw draw)
{
    try {
        ThrowDXError("", device->BeginScene());
        try {
            ThrowDXError("Clear", device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0));
            ThrowDXError("D3DRENDERSTATE_ALPHABLENDENABLE, TRUE",
                         device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE));
            ThrowDXError(sourceName, device->SetRenderState(D3DRENDERSTATE_SRCBLEND, sourceBlend));
            ThrowDXError(destName, device->SetRenderState(D3DRENDERSTATE_DESTBLEND, destBlend));
            ThrowDXError("D3DRENDERSTATE_CULLMODE, D3DCULL_NONE",
                         device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE));
            draw();
        } catch (const TestException&) {
            device->EndScene();
            throw;
        }
        ThrowDXError("EndScene", device->EndScene());
        CopyPrimaryToTestImage();
        return true;
    } catch (const TestException& e) {
        return Fail(e.what());
    }
}

bool D3DTester::CheckCorner(std::uint32_t expectedRgb, const char* failure, const char* warningText)
{
    bool uniform = true;
    if (readBack.CheckUniform(expectedRgb, uniform) > 0)
        return Fail(failure);
    if (!uniform)
        Warn(warningText);
    return true;
}

bool D3DTester::TestAlphaBlend()
{
    D3DTestImage tile(TileSize, TileSize);
    const bool drawn = RenderTest(D3DBLEND_SRCALPHA, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA", D3DBLEND_INVSRCALPHA,
                                  "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA", [&] {
                                      tile.FillRect(TileSize, 0, TileSize, OpaqueBlue);
                                      DrawTestImage(tile, 0, 0, White);
                                      tile.FillRect(TileSize, 0, TileSize, HalfRed);
                                      DrawTestImage(tile, 0, 0, White);
                                  });
    return drawn && CheckCorner(0x7F007Fu, "Alpha blend Not Supported", "Alpha blend test not uniform.");
}

bool D3DTester::TestAdditiveBlend()
{
    D3DTestImage tile(TileSize, TileSize);
    const bool drawn = RenderTest(D3DBLEND_ONE, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE", D3DBLEND_ONE,
                                  "D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE", [&] {
                                      tile.FillRect(TileSize, 0, TileSize, Grey64);
                                      DrawTestImage(tile, 0, 0, White);
                                      DrawTestImage(tile, 0, 0, White);
                                  });
    return drawn && CheckCorner(0x808080u, "Additive blend not supported.", "Additive blend test not uniform.");
}

bool D3DTester::TestAlphaAddBlend()
{
    D3DTestImage tile(TileSize, TileSize);
    const bool drawn = RenderTest(D3DBLEND_SRCALPHA, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA", D3DBLEND_ONE,
                                  "D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE", [&] {
                                      tile.FillRect(TileSize, 0, TileSize, Grey64);
                                      DrawTestImage(tile, 0, 0, White);
                                      tile.FillRect(TileSize, 0, TileSize, HalfGrey128);
                                      DrawTestImage(tile, 0, 0, White);
                                  });
    return drawn && CheckCorner(0x808080u, "AlphaAdd blend not supported.", "AlphaAdd blend test not uniform.");
}

bool D3DTester::TestAlphaModulate()
{
    D3DTestImage tile(TileSize, TileSize);
    const bool drawn = RenderTest(D3DBLEND_SRCALPHA, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA", D3DBLEND_INVSRCALPHA,
                                  "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA", [&] {
                                      ThrowDXError("D3DTSS_ALPHAOP, D3DTOP_MODULATE",
                                                   device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE));
                                      tile.FillRect(TileSize, 0, TileSize, OpaqueBlue);
                                      DrawTestImage(tile, 0, 0, White);
                                      tile.FillRect(TileSize, 0, TileSize, OpaqueRed);
                                      DrawTestImage(tile, 0, 0, HalfWhite);
                                  });
    return drawn &&
           CheckCorner(0x7F007Fu, "AlphaModulated blend not supported.", "AlphaModulated blend test not uniform.");
}

bool D3DTester::TestClipping()
{
    D3DTestImage stripes(TileSize, TileSize);
    stripes.FillStripes();
    const bool drawn =
        RenderTest(D3DBLEND_SRCALPHA, "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA", D3DBLEND_INVSRCALPHA,
                   "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA", [&] { DrawTestImage(stripes, -2, -2, White); });
    if (!drawn)
        return false;
    if (readBack.CountStripeErrors() > 0)
        Warn("Clip problem detected.");
    return true;
}

void D3DTester::UploadTile(const D3DTestImage& image, int tileX, int tileY)
{
    DDSURFACEDESC2 desc;
    desc.dwSize = sizeof(desc);
    ThrowDXError("Lock Texture", texture->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr));
    const int w = std::min(TileSize, image.width - tileX), h = std::min(TileSize, image.height - tileY);
    const int bytes = testUses32Bit ? 4 : 2;
    auto* base = static_cast<std::uint8_t*>(desc.lpSurface);
    if (w < TileSize || h < TileSize)
        for (int y = 0; y < TileSize; ++y)
            std::memset(base + static_cast<std::ptrdiff_t>(y) * desc.lPitch, 0,
                        static_cast<std::size_t>(TileSize * bytes));
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = base + static_cast<std::ptrdiff_t>(y) * desc.lPitch;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = image.At(tileX + x, tileY + y);
            if (testUses32Bit) {
                std::memcpy(row + static_cast<std::ptrdiff_t>(x) * 4, &p, 4);
            } else {
                const auto texel = static_cast<std::uint16_t>(((p >> 16) & 0xF000) | ((p >> 12) & 0x0F00) |
                                                              ((p >> 8) & 0x00F0) | ((p >> 4) & 0x000F));
                std::memcpy(row + static_cast<std::ptrdiff_t>(x) * 2, &texel, 2);
            }
        }
    }
    ThrowDXError("Texture Unlock", texture->Unlock(nullptr));
}

void D3DTester::DrawTestImage(const D3DTestImage& image, int x, int y, D3DCOLOR colour)
{
    for (int tileY = 0; tileY < image.height; tileY += TileSize)
        for (int tileX = 0; tileX < image.width; tileX += TileSize) {
            UploadTile(image, tileX, tileY);
            ThrowDXError("SetTexture theTexture", device->SetTexture(0, texture.Get()));
            const float left = static_cast<float>(x + tileX) - 0.5f, top = static_cast<float>(y + tileY) - 0.5f;
            const float right = left + TileSize, bottom = top + TileSize;
            D3DTLVERTEX quad[4];
            const float corners[4][4] = {
                {left, top, 0, 0}, {left, bottom, 0, 1}, {right, top, 1, 0}, {right, bottom, 1, 1}};
            for (int i = 0; i < 4; ++i) {
                quad[i].sx = corners[i][0];
                quad[i].sy = corners[i][1];
                quad[i].color = colour;
                quad[i].tu = corners[i][2];
                quad[i].tv = corners[i][3];
            }
            ThrowDXError("DrawPrimitive", device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, quad, 4, 0));
            ThrowDXError("SetTexture NULL", device->SetTexture(0, nullptr));
        }
}

void D3DTester::CopyPrimaryToTestImage()
{
    DDSURFACEDESC2 desc;
    desc.dwSize = sizeof(desc);
    ThrowDXError("CopyPrimary Lock", renderTarget->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr));
    const DWORD depth = desc.ddpfPixelFormat.dwRGBBitCount;
    if (depth == 32 || depth == 16) {
        readBack.CopyFromSurface(desc);
        renderTarget->Unlock(nullptr);
        return;
    }
    // A surface left locked would fail every later test for the wrong reason.
    renderTarget->Unlock(nullptr);
    throw TestException(depth == 24 ? "Can't test 24-bit mode." : "Invalid Color Depth");
}

}  // namespace Kova
