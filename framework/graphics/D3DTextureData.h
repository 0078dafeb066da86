#pragma once
// The texture record of one image: its picture cut into power-of-two texture
// pieces within the device's limits, in a format chosen for its content.

#include "framework/core/Matrix3.h"
#include "framework/core/Rect.h"
#include "framework/core/Vector.h"
#include "platform/Direct3D.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Kova {

class D3DInterface;
class MemoryImage;

struct TexturePiece {
    Platform::DDRef<IDirectDrawSurface7> texture;
    int width = 0;
    int height = 0;
};

struct TextureData {
    // The renderer that made the record and frees it.
    D3DInterface* owner = nullptr;
    std::vector<TexturePiece> pieces;
    Platform::DDRef<IDirectDrawPalette> palette;
    int builtWidth = 0;
    int builtHeight = 0;
    int columns = 0;
    int rows = 0;
    int pieceWidth = 64;
    int pieceHeight = 64;
    int builtBitsChanged = 0;
    int textureBytes = 0;
    // The image's extent measured in pieces.
    float maxU = 0;
    float maxV = 0;
    // 0: no usable texture; rebuilt on the next use.
    int format = 0;
    std::uint32_t builtTextureFlags = 0;

    explicit TextureData(D3DInterface* renderer) : owner(renderer) {}

    // Rebuilds when the format is invalid or the image's size, bits or texture flags changed.
    void CheckValid(MemoryImage* image, IDirectDraw7* directDraw, IDirect3DDevice7* device);
    void CreateForImage(MemoryImage* image, IDirectDraw7* directDraw, IDirect3DDevice7* device);
    // The piece grid for the image's size.
    void CreateTextures(const MemoryImage* image);
    void ReleaseTextures();

    // The piece holding texel (x, y) of the image.
    TexturePiece& GetPiece(int x, int y)
    {
        return pieces[static_cast<std::size_t>((y / pieceHeight) * columns + x / pieceWidth)];
    }

    void DrawPieces(D3DInterface& renderer, const Rect& sourceRect, std::uint32_t colour, float x, float y);
    void DrawTransformed(D3DInterface& renderer, const Matrix3& matrix, const Rect& sourceRect, const Rect* clipRect,
                         std::uint32_t colour, float x, float y, bool centred);
    void DrawTriangles(D3DInterface& renderer, const TriVertex (*triangles)[3], int count, std::uint32_t colour,
                       float offsetX, float offsetY, const Rect* clipRect);
};

// The piece size for an image (or a remainder) of w by h; single piece asks
// for one piece covering all of it.
std::pair<int, int> ChooseTextureSize(int w, int h, bool singlePiece, std::uint32_t textureFlags);

// Copies the image's texels at (x, y) into a texture of width by height in
// the format, repeating the last column and row once past the image's edges.
// Failed calls go to the renderer's error record.
void CopyImageRectToTexture(D3DInterface& renderer, IDirectDrawSurface7* texture, MemoryImage* image, int x, int y,
                            int width, int height, int format);

}  // namespace Kova
