#pragma once

#include "platform/Direct3D.h"
#include "platform/Registry.h"
#include "platform/Window.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace Kova {

class DisplayHost;

// An ARGB picture of the hardware test: the tiles it draws and what it reads back.
class D3DTestImage {
public:
    std::unique_ptr<std::uint32_t[]> pixels;
    int width = 0;
    int height = 0;

    D3DTestImage() = default;
    D3DTestImage(int w, int h) { Create(w, h); }
    virtual ~D3DTestImage() = default;

    // Nothing for a size of 0 or less.
    void Create(int w, int h);
    void FillRect(int rows, int firstColumn, int columnCount, std::uint32_t colour);
    // Even columns opaque black, odd ones opaque white.
    void FillStripes();
    // The surface's pixels through its channel masks, opaque.
    void CopyFromSurface(const DDSURFACEDESC2& locked);
    // Pixels of the top-left 10 by 10 corner further than the allowed distance
    // from the colour; uniform tells whether all of them equal the first.
    int CheckUniform(std::uint32_t expectedRgb, bool& uniform) const;
    // Pixels of the top-left 62 by 62 that are not the stripes' colour.
    int CountStripeErrors() const;

    std::uint32_t At(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
    }
};

// Sum of the squared differences of red, green and blue.
int ColorDistanceSquared(std::uint32_t a, std::uint32_t b);
// The index of the highest set bit; 0 when none.
int HighestSetBit(std::uint32_t value);

// Asks once per display whether this machine may draw in 3D: the adapter, its
// video memory, the lists of accepted and refused cards ("vhw.dat",
// "vhwb.dat") and the driver's age, then five blend and clip tests rendered
// by a small device of its own and read back. The verdict (a failure reason
// and a warning, empty when none) is kept in the settings under "Test3D" and
// reused while the adapter and the thresholds stay the same.
class D3DTester {
public:
    class TestException : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    static constexpr DWORD ResultVersion = 2;
    // The tests upload their tiles as A8R8G8B8, else as A4R4G4B4.
    static inline bool testUses32Bit = true;

    Platform::DDRef<IDirectDraw7> directDraw7;
    Platform::DDRef<IDirectDrawSurface7> renderTarget;
    Platform::DDRef<IDirectDrawSurface7> texture;
    Platform::DDRef<IDirectDrawSurface7> spareTexture;
    Platform::DDRef<IDirect3D7> direct3D;
    Platform::DDRef<IDirect3DDevice7> device;
    HKEY test3DKey = nullptr;
    GUID deviceGuid;
    std::string driverName;
    std::string cardDescription;
    D3DTestImage readBack;
    std::string failureReason;
    std::string warning;
    int minVidMemory = 0;
    int recVidMemory = 0;
    bool resultPending = false;
    bool measuredNow = false;
    int driverYear = 0;

    explicit D3DTester(DisplayHost* host = nullptr) : mApp(host) {}
    D3DTester(const D3DTester&) = delete;
    D3DTester& operator=(const D3DTester&) = delete;
    virtual ~D3DTester();

    void SetVidMemoryThresholds(int minimum, int recommended);
    void Run(IDirectDraw7* directDraw, HWND window);
    bool Fail(const std::string& text);
    bool Warn(const std::string& text);
    void Release();

    bool Init(IDirectDraw7* directDraw, HWND window);
    bool ReadCachedResult();
    void WriteResult();
    bool IsCardSupported(const std::string& description);
    bool RunTests();

private:
    bool TestAlphaBlend();
    bool TestAdditiveBlend();
    bool TestAlphaAddBlend();
    bool TestAlphaModulate();
    bool TestClipping();
    // One test: the scene, the blend states, the draws, the read-back.
    template <class Draw>
    bool RenderTest(DWORD sourceBlend, const char* sourceName, DWORD destBlend, const char* destName, Draw draw);
    bool CheckCorner(std::uint32_t expectedRgb, const char* failure, const char* warningText);
    void DrawTestImage(const D3DTestImage& image, int x, int y, D3DCOLOR colour);
    void UploadTile(const D3DTestImage& image, int tileX, int tileY);
    void CopyPrimaryToTestImage();
    void OpenKey();
    void ReadDriverYear();
    // The adapter's identity as stored with the verdict, when the renderer
    // that would answer for it is still the one it came from.
    bool ReadStoredIdentity();

    DisplayHost* mApp;
    // Tells whether a stored identity still holds, without starting the renderer.
    std::string mIdentityKey;
};

// "DXError - call: ERROR_NAME" for a failure.
void ThrowDXError(const std::string& callName, HRESULT result);

// The identity of adapter 0 through the Direct3D 8 library; false when any step fails.
bool GetAdapterIdentifierD3D8(std::string& driver, std::string& description, GUID& guid);

}  // namespace Kova
