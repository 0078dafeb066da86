#pragma once

#include "framework/core/Color.h"
#include "framework/core/Rect.h"
#include "framework/core/Vector.h"
#include "framework/graphics/DrawMode.h"

#include <memory>
#include <string>
#include <vector>

namespace Kova {

class Font;
class Image;
class Matrix3;
class Transform;

// What the state stack saves and restores.
struct GraphicsState {
    Image* destImage = nullptr;  // never null: a context made without an image draws into an empty one
    float translateX = 0.0f;
    float translateY = 0.0f;
    Rect clipRect;               // destination pixels, already translated
    Color color{0, 0, 0, 255};
    Font* font = nullptr;        // not owned
    DrawMode drawMode = DrawMode::Normal;
    bool colorizeImages = false; // image draws are tinted by `color`
    bool fastStretch = false;    // nearest-pixel stretching
    bool writeColoredString = true;
    bool linearBlend = false;    // bilinear matrix and triangle draws
    bool is3D = false;           // the destination is drawn through Direct3D; set at construction
};

// The drawing context: translates and clips each request and hands it to one
// drawing operation of the destination image, with the current colour and
// draw mode. Copies share the destination and the font but not the stack.
class Graphics : public GraphicsState {
public:
    static constexpr int JustifyCentre = 0;
    static constexpr int JustifyRight = 1;
    static constexpr int JustifyLeft = -1;

    explicit Graphics(Image* destination = nullptr);
    // The other context's state with an empty stack.
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics();

    // A heap copy owned by the caller.
    std::unique_ptr<Graphics> Create() const;

    // The image that contexts made without a destination draw into (0 by 0).
    static Image* GetEmptyImage();

    void PushState();
    void PopState();

    void SetFont(Font* newFont) { font = newFont; }
    Font* GetFont() const { return font; }
    void SetColor(const Color& newColor) { color = newColor; }
    const Color& GetColor() const { return color; }
    void SetDrawMode(DrawMode mode) { drawMode = mode; }
    DrawMode GetDrawMode() const { return drawMode; }
    void SetColorizeImages(bool on) { colorizeImages = on; }
    bool GetColorizeImages() const { return colorizeImages; }
    void SetFastStretch(bool on) { fastStretch = on; }
    void SetLinearBlend(bool on) { linearBlend = on; }
    void Translate(int dx, int dy);

    // Rectangles here are untranslated.
    void ClearClipRect();
    void SetClipRect(int x, int y, int width, int height);
    void ClipRect(int x, int y, int width, int height);
    void SetClipRectByRect(const Rect& r);
    void ClipRectByRect(const Rect& r);

    void FillRect(int x, int y, int width, int height);
    void FillRectByRect(const Rect& r);
    // The outline of a box (width + 1) by (height + 1) pixels from (x, y).
    void DrawRect(int x, int y, int width, int height);
    void DrawRectByRect(const Rect& r);
    void DrawLine(int x1, int y1, int x2, int y2);
    // Clips a segment in destination pixels to the clip rectangle; false when nothing is left.
    bool ClipLine(double& x1, double& y1, double& x2, double& y2) const;
    // Fills the pixels whose centres lie inside the polygon.
    void PolyFill(const Point* vertices, int count, bool convex);
    // (x, y) is the start of the text's baseline.
    void DrawString(const std::string& text, int x, int y);
    int StringWidth(const std::string& text) const;

    // Image draws. Source rectangles lie inside the source image; one that does not draws nothing.
    void DrawImage(Image* image, int x, int y);
    void DrawImageSrc(Image* image, int x, int y, const Rect& sourceRect);
    void DrawImageMirror(Image* image, int x, int y, bool mirror);
    void DrawImageMirrorSrc(Image* image, int x, int y, const Rect& sourceRect, bool mirror);
    void DrawImageStretched(Image* image, int x, int y, int width, int height);
    void DrawImageStretchedSrc(Image* image, const Rect& destRect, const Rect& sourceRect);
    void DrawImageMirrorStretched(Image* image, const Rect& destRect, const Rect& sourceRect, bool mirror);
    void DrawImageF(Image* image, float x, float y);
    void DrawImageFSrc(Image* image, float x, float y, const Rect& sourceRect);
    // The centre is relative to the top left corner of the drawn source rectangle.
    void DrawImageRotatedAroundF(Image* image, float x, float y, float centreX, float centreY, double angle);
    void DrawImageRotatedAroundF(Image* image, float x, float y, float centreX, float centreY, double angle,
                                 const Rect& sourceRect);
    void DrawImageRotatedAround(Image* image, int x, int y, int centreX, int centreY, double angle);
    void DrawImageRotatedAround(Image* image, int x, int y, int centreX, int centreY, double angle,
                                const Rect& sourceRect);
    void DrawImageRotatedF(Image* image, float x, float y, double angle);
    void DrawImageRotatedF(Image* image, float x, float y, double angle, const Rect& sourceRect);
    void DrawImageRotated(Image* image, int x, int y, double angle);
    void DrawImageRotated(Image* image, int x, int y, double angle, const Rect& sourceRect);
    // The source rectangle is centred on the matrix origin, placed at (x, y).
    void DrawImageMatrix(Image* image, const Matrix3& matrix, float x, float y);
    void DrawImageMatrixSrc(Image* image, const Matrix3& matrix, float x, float y, const Rect& sourceRect);
    // Vertices are untranslated; the destination adds the translation.
    void DrawTriangleTex(Image* image, const TriVertex& v1, const TriVertex& v2, const TriVertex& v3);
    void DrawTrianglesTex(Image* image, const TriVertex (*triangles)[3], int triangleCount);
    // The transform's origin is the centre of the source rectangle, placed at (x, y).
    void DrawImageTransform(Image* image, const Transform& transform, float x, float y);
    void DrawImageTransformF(Image* image, const Transform& transform, float x, float y);
    void DrawImageTransformSrc(Image* image, const Transform& transform, const Rect& sourceRect, float x, float y);
    void DrawImageTransformSrcF(Image* image, const Transform& transform, const Rect& sourceRect, float x,
                                float y);
    void DrawImageCel(Image* image, int x, int y, int cel);
    void DrawImageCelColRow(Image* image, int x, int y, int column, int row);
    void DrawImageCelInRect(Image* image, const Rect& destRect, int cel);
    void DrawImageCelInRect(Image* image, const Rect& destRect, int column, int row);
    // Corners unscaled, edges and centre tiled.
    void DrawNineGrid(Image* image, const Rect& destRect);
    void DrawNineGridSrc(Image* image, const Rect& destRect, const Rect& sourceRect);

    // Text with colour codes: "^RRGGBB^" switches the colour, "^oldclr^" returns
    // to `oldColor` (-1: the current colour), "^^" is one "^".
    // Justification: JustifyCentre, JustifyRight, anything else left.
    // Returns the width drawn or measured, without codes and justification.
    int DrawColoredString(const std::string& text, int x, int y, int width, int justification, bool draw,
                          int start, int length, int oldColor);
    int DrawColoredStringAt(const std::string& text, int x, int y, int oldColor = -1);
    // -1 when the limit leaves nothing of the line.
    int DrawWrappedLine(const std::string& text, int x, int y, int width, int justification, int oldColor,
                        int start, int length, int limit);
    // Word-wrapped into `rect`; returns the height used from its top. lineSpacing -1
    // takes the font's; limit (negative: no limit) draws only the first characters
    // while the layout stays that of the whole text.
    int DrawWrappedText(const std::string& text, const Rect& rect, int lineSpacing = -1,
                        int justification = JustifyLeft, int limit = -1);
    // The height DrawWrappedText would use, measured with `g`'s font.
    static int MeasureWrappedText(const Graphics& g, int width, const std::string& text, int lineSpacing = -1);

private:
    std::vector<GraphicsState> stateStack;

    int TranslatedX(int x) const;
    int TranslatedY(int y) const;
    const Color& Tint() const;
    void DrawImageTransformCommon(Image* image, const Transform& transform, const Rect& sourceRect, float x,
                                  float y, bool floatPlacement);
    int FontStringWidth(const std::string& text) const;
};

// The text in the context's colour over a copy in `shadow` (0xAARRGGBB, a zero
// alpha byte meaning opaque) moved right and down by `offset`; the context's
// colour is left as it was.
void DrawStringWithShadow(Graphics& g, const std::string& text, int x, int y, int shadow, int offset);

} // namespace Kova
