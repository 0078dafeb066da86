#pragma once

#include "framework/core/Color.h"
#include "framework/core/Matrix3.h"
#include "framework/core/Rect.h"
#include "framework/core/Vector.h"
#include "framework/graphics/DrawMode.h"
#include "platform/Direct3D.h"

#include <atomic>
#include <list>
#include <set>
#include <string>

namespace Kova {

class DDInterface;
class MemoryImage;
class VertexList;
struct TextureData;

// The Direct3D renderer of a display in 3D mode: a hardware device whose
// render target is the display's draw surface. Images are uploaded as
// textures when first drawn (cut into power-of-two pieces within the
// device's limits) and drawn as pre-transformed, pre-lit quads and triangles,
// blended over what is there; a transform stack places whole scenes.
// Failed calls are kept as the last 3D error and in the settings store, and
// the display leaves 3D mode at its next present.
class D3DInterface {
public:
    // Texture formats, as bits of one set.
    enum TextureFormat {
        A8R8G8B8 = 1,
        A4R4G4B4 = 2,
        R5G6B5 = 4,
        Palette8 = 8,
    };
    // Texture flags of an image (MemoryImage::textureFlags).
    static constexpr std::uint32_t TextureMinSubdivide = 1;
    static constexpr std::uint32_t TexturePrefer4444 = 4;
    static constexpr std::uint32_t TextureNo565 = 8;

    // Limits of the device last made (64 and aspect 1 until then), shared by every image.
    static inline int minTextureWidth = 64;
    static inline int minTextureHeight = 64;
    static inline int maxTextureWidth = 64;
    static inline int maxTextureHeight = 64;
    static inline int maxTextureAspect = 1;
    static inline int supportedTextureFormats = 0;
    static inline bool linearFilterOn = false;
    // The draw surface could not be made the render target; the application reads it when it closes.
    static inline std::atomic<bool> renderTargetLost{false};
    // "Call: ERROR_NAME" of the last failed call since the scene began.
    static inline std::string last3DError;

    int width = 640;
    int height = 480;
    DDInterface* display = nullptr;
    Platform::DDRef<IDirectDraw7> directDraw7;
    Platform::DDRef<IDirectDrawSurface7> drawSurface;
    Platform::DDRef<IDirect3D7> direct3D;
    Platform::DDRef<IDirect3DDevice7> device;
    D3DVIEWPORT7 viewport;
    bool sceneOpen = false;
    // Every image holding a TextureData; changed under the display lock.
    std::set<MemoryImage*> textureImages;
    // Composed matrices, the top at the front.
    std::list<Matrix3> transformStack;

    D3DInterface();
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;
    virtual ~D3DInterface();

    bool Init(DDInterface* owner);
    bool InitDevice();
    void SetupViewport();
    bool BeginDrawing();
    void EndDrawing();
    void SetBlendMode(DrawMode drawMode);
    void SetLinearFilter(bool on);
    bool PrepareImageTexture(MemoryImage* image);
    void RemoveImageTexture(MemoryImage* image);
    void Cleanup();
    // False for success; a failure is kept as "call: ERROR_NAME" and written to the settings store.
    bool CheckDXError(const std::string& callName, HRESULT result);

    static void MakeTexturePixelFormat(DDPIXELFORMAT& format, int code);
    static int GetTextureFormatCode(const DDPIXELFORMAT& format);
    // A managed texture surface of the size and format; null when it cannot be made.
    static Platform::DDRef<IDirectDrawSurface7> CreateTextureSurface(IDirectDraw7* directDraw, IDirect3DDevice7* device,
                                                                     int textureWidth, int textureHeight, int format);

    // ---- Drawing: each opens the frame's scene, and draws nothing when it cannot.
    void DrawImage(MemoryImage* image, float x, float y, const Rect& sourceRect, const Color& color, DrawMode drawMode,
                   bool linearFilter);
    void DrawImageMirrored(MemoryImage* image, float x, float y, const Rect& sourceRect, const Color& color,
                           DrawMode drawMode);
    void DrawImageClipped(MemoryImage* image, float x, float y, const Rect& sourceRect, const Rect* clipRect,
                          const Color& color, DrawMode drawMode);
    void DrawImageStretched(MemoryImage* image, const Rect& destRect, const Rect& sourceRect, const Rect& clipRect,
                            const Color& color, DrawMode drawMode, bool fastStretch, bool mirror);
    void DrawImageRotated(MemoryImage* image, float x, float y, const Rect& sourceRect, const Rect& clipRect,
                          const Color& color, DrawMode drawMode, float centreX, float centreY, double angle);
    void DrawImageMatrix(MemoryImage* image, const Matrix3& matrix, const Rect& sourceRect, const Rect* clipRect,
                         const Color& color, DrawMode drawMode, bool linearFilter, float x, float y, bool centred);
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, DrawMode drawMode);
    void FillRect(const Rect& rect, const Color& color, DrawMode drawMode);
    void FillPolygon(const Point* points, int count, const Rect* clipRect, const Color& color, DrawMode drawMode,
                     int offsetX, int offsetY);
    void DrawTriangles(MemoryImage* image, const TriVertex (*triangles)[3], int count, const Color& color,
                       DrawMode drawMode, float offsetX, float offsetY, bool linearFilter, const Rect* clipRect);
    void PushTransform(const Matrix3& matrix);
    void PopTransform();

    // The polygon clipped to the rectangle, drawn as a fan.
    void DrawClippedPolygon(const Rect& clipRect, const VertexList& polygon);

private:
    // BeginDrawing, then the image's texture: false when either is not to be had.
    bool BeginImageDraw(MemoryImage* image);
};

// Rebuilds the image's (allocated) bits from its texture pieces; false when
// it has none or its bits changed since the upload.
bool RecoverBitsFromTexture(MemoryImage* image);

}  // namespace Kova
