#pragma once

#include "framework/core/CriticalSection.h"
#include "framework/core/Ratio.h"
#include "framework/core/Rect.h"
#include "framework/graphics/NativeDisplay.h"
#include "platform/DirectDraw.h"

#include <array>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kova {

class D3DInterface;
class D3DTester;
class DDImage;
class DisplayHost;
class Image;

// The display: the DirectDraw objects, the visible (primary) surface, the
// back buffer of full-screen flipping, the off-screen draw surface every frame
// is painted on, where that surface lands on the screen, the pixel format
// with its tables, the set of surface-backed images, the screen image that
// drawing goes to, the software mouse cursor drawn over the picture, and in
// 3D mode the Direct3D renderer that draws the frame instead of software.
class DDInterface : public NativeDisplay {
public:
    enum Result {
        RESULT_OK = 0,
        RESULT_FAIL = 1,
        RESULT_DD_CREATE_FAIL = 2,
        RESULT_SURFACE_FAIL = 3,
        RESULT_EXCLUSIVE_FAIL = 4,
        RESULT_DISPCHANGE_FAIL = 5,
        RESULT_INVALID_COLORDEPTH = 6,
        RESULT_UNKNOWN = 7,
    };

    using SurfaceRef = Platform::DDRef<IDirectDrawSurface>;

    // True when the primary surface's masks are ordered blue < green < red;
    // the 16-bit blitters take their fast forms only then.
    static std::atomic<bool> rgbOrderedPrimary;
    // The entry points of the DirectDraw library; either may be null.
    static std::atomic<DirectDrawCreateFunction> directDrawCreate;
    static std::atomic<DirectDrawCreateExFunction> directDrawCreateEx;

    DisplayHost* app;
    std::unique_ptr<D3DInterface> d3dInterface;
    // Made by the first Run3DTest and kept: the hardware test runs once per display.
    std::unique_ptr<D3DTester> d3dTester;
    bool is3D = false;
    CriticalSection displayLock;
    // Read by the cursor thread before it takes the lock.
    std::atomic<bool> inRedraw{false};
    Platform::DDRef<IDirectDraw> directDraw;
    Platform::DDRef<IDirectDraw7> directDraw7;
    SurfaceRef primarySurface;
    SurfaceRef backSurface;
    SurfaceRef drawSurface;
    std::array<SurfaceRef, 4> reductionSurfaces;
    int width = 0;
    int height = 0;
    Ratio aspect;
    int desktopWidth = 0;
    int desktopHeight = 0;
    Ratio desktopAspect;
    bool letterboxed = false;
    int displayWidth = 0;
    int displayHeight = 0;
    Ratio displayAspect;
    Rect presentationRect;
    int requestedBitsPerPixel = 0;
    int refreshRate = 60;
    int refreshPeriod = 16;
    // Entry i is min(i, channel maximum), for sums of two channel values.
    std::vector<int> redClamp;
    std::vector<int> greenClamp;
    std::vector<int> blueClamp;
    // An 8-bit channel value as the channel's bits in place.
    std::array<int, 256> redTable{};
    std::array<int, 256> greenTable{};
    std::array<int, 256> blueTable{};
    bool initialised = false;
    HWND window = nullptr;
    bool windowed = false;
    std::unique_ptr<DDImage> screenImage;
    std::unique_ptr<DDImage> backBufferImage;
    std::set<DDImage*> images;
    bool videoOnly = false;
    int cursorAreaWidth = 64;
    int cursorAreaHeight = 64;
    // The cursor thread stores the position without the lock.
    std::atomic<int> cursorX{0};
    std::atomic<int> cursorY{0};
    std::atomic<int> cursorDrawnX{0};
    std::atomic<int> cursorDrawnY{0};
    Image* cursorImage = nullptr;
    std::atomic<bool> cursorDrawn{false};
    SurfaceRef oldCursorArea;
    SurfaceRef newCursorArea;
    std::unique_ptr<DDImage> oldCursorImage;
    std::unique_ptr<DDImage> newCursorImage;
    std::string lastError;

    explicit DDInterface(DisplayHost* application);
    DDInterface(const DDInterface&) = delete;
    DDInterface& operator=(const DDInterface&) = delete;
    ~DDInterface() override;

    int Init(HWND window, bool windowed);
    bool Run3DTest(HWND window);
    HRESULT CreateSurface(DDSURFACEDESC2& desc, SurfaceRef& out);
    void ResizeDrawSurface(int newWidth, int newHeight);
    void SetVideoOnly(bool on);
    void Cleanup();
    DDImage* GetScreenImage() const { return screenImage.get(); }
    void AddDDImage(DDImage* image);
    void RemoveDDImage(DDImage* image);
    void RemoveImageTexture(Image* image);
    static std::string ResultToString(int code);
    // False for success; a failure sets lastError to "call: ERROR_NAME" and answers true.
    bool CheckDXResult(const std::string& callName, HRESULT result);

    bool Redraw();
    bool SetCursorImage(Image* image);
    void SetCursorPos(int x, int y);
    void DrawCursor(IDirectDrawSurface* surface, bool screenCoordinates);
    void RestoreCursorArea(IDirectDrawSurface* surface);
    void MoveCursor(IDirectDrawSurface* surface, int x, int y);

private:
    bool FilteredStretchTest();
    void BuildPixelTables();
    Rect CursorBounds() const;
    RECT OnScreen(const Rect& rect, bool screenCoordinates) const;
    // A save of the screen under the cursor, retried once cut to the primary surface.
    HRESULT SaveUnderCursor(IDirectDrawSurface* area, IDirectDrawSurface* from, RECT areaRect, RECT screenRect);
    void DrawCursorImage(DDImage* onto, int x, int y);

    bool lastCallFailed = false;
};

bool RatiosDiffer(const Ratio& a, const Ratio& b);

// Locks a surface, zeroes every row and unlocks it.
HRESULT ClearSurface(IDirectDrawSurface* surface);

} // namespace Kova
