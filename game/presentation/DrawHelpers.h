#pragma once
// Drawing shortcuts the level objects, the board and the screens share.

#include <optional>

namespace Kova {

class Graphics;
class Image;

// Whether the game draws through the accelerated path: the application's mode,
// or the value a test forced.
bool IsDrawing3D();
// Forces IsDrawing3D's answer; std::nullopt goes back to the application's.
void ForceDrawing3D(std::optional<bool> forced);

// Sets the forced 3D answer for its lifetime and restores the previous one.
class ScopedDrawing3D {
public:
    explicit ScopedDrawing3D(bool on);
    ~ScopedDrawing3D();
    ScopedDrawing3D(const ScopedDrawing3D&) = delete;
    ScopedDrawing3D& operator=(const ScopedDrawing3D&) = delete;

private:
    std::optional<bool> previous;
};

// Whether `g` draws through the accelerated path: the forced value when a
// test set one, else the context's or the application's mode.
bool IsDrawing3D(const Graphics& g);

// What the objects' drawing asks of the application and the current board;
// each answers its default (off, tick 0, nothing drawn) while no hook is set.
// The application sets its hooks when its images load, the board its own.
struct GameDrawQueries {
    bool (*colorBlindMode)() = nullptr; // the application's colour-blind setting
    int (*boardTick)() = nullptr;       // the current board's update count
    bool (*inFeverFinale)() = nullptr;  // the last orange peg is gone and the fever runs
    bool (*isDuel)() = nullptr;         // two players take turns
    // The application's pre-blended peg rows (0-7), drawn at a sub-pixel
    // position in software; false when it has none.
    bool (*drawBlendedPeg)(Graphics& g, int row, float x, float y) = nullptr;
    // Likewise the pre-blended shadow of a moving peg.
    bool (*drawBlendedPegShadow)(Graphics& g, float x, float y) = nullptr;
    // The application's brick texture of a variant (0-7 the cels, 8 the
    // glow); null before its bricks are split.
    Image* (*brickImage)(int variant) = nullptr;
    // The application's fever star `source` (0 glow, 1-3 red, green, blue)
    // pre-scaled to size 0, 1 or 2 (20, 30 or 40 pixels); null without it.
    Image* (*scaledStar)(int source, int size) = nullptr;
};
extern GameDrawQueries gGameDrawQueries;
bool IsColorBlindMode();
int GetBoardTick();
// The application's update count; 0 without an application.
int GetAppUpdateCount();
bool BoardInFeverFinale();
bool BoardIsDuel();

// The hue (0-255) at full saturation and half lightness, 0xRRGGBB.
int Hue(int hue);

// Five circles of radius 8 to 12 around (x, y), innermost first, in the current colour.
void DrawTargetRings(Graphics& g, int x, int y);
// Five ellipses around (x, y), radii (rx - 2, ry - 2) to (rx + 2, ry + 2) in step.
void DrawEllipseRings(Graphics& g, int x, int y, float rx, float ry);

// Fills the circle of radius r around (x, y) with the image: placed unscaled
// when it is exactly 2r by 2r (at float coordinates on the accelerated path),
// else stretched into the circle's bounding square.
void DrawImageInCircle(Graphics& g, Image* image, float x, float y, float r);

// The stock circle image stretched over the ellipse's bounding box, tinted by
// the current colour. Leaves nearest-pixel stretching on.
void DrawCircleImage(Graphics& g, float x, float y, float rx, float ry);

// The image scaled about its centre, which lands on (x, y). Drawn through a
// full matrix, so that the current colour tints it on the software path too,
// where a plain stretch leaves it untinted.
void DrawImageScaledTinted(Graphics& g, Image* image, float x, float y, float scaleX, float scaleY);

// The four frame images around the 800 by 600 screen.
void DrawScreenFrame(Graphics& g);

} // namespace Kova
