#pragma once
// A text on the board: one or more lines in a game font that rise, drift along
// keyframes, scale, spin, fade, blink, follow a physics object or point at
// something.

#include "game/presentation/PhysObjLinks.h"

#include <memory>
#include <string>
#include <vector>

namespace Kova {

class DataSync;
class Font;
class Graphics;
class MemoryImage;

class FloatingText {
public:
    struct ScaleKey {
        float scale = 1;
        int tick = 0;
    };
    struct MoveKey {
        float x = 0;
        float y = 0;
        int tick = 0;
    };

    // Markers.
    static constexpr int NoMarker = 0;
    static constexpr int ArrowAbove = 1;
    static constexpr int ArrowBelow = 2;
    static constexpr int SwingingPointer = 3;

    std::unique_ptr<MemoryImage> cache; // the text drawn once for scaled or rotated drawing; never saved
    std::vector<std::string> lines;
    std::vector<int> lineWidths;
    std::vector<ScaleKey> scaleKeys;
    std::vector<MoveKey> moveKeys;
    int height = 0;
    int width = 0;
    int alignX = 0;     // 0 centred on x, 1 right edge at x, else left edge at x
    int alignY = 0;     // 0 centred on y, else the first line's top at y
    int id = 0;
    int fontId = 0;     // a font's resource id
    int color = 0;      // 0xRRGGBB
    int shadowColor = 0; // 0xRRGGBB of a copy 2 pixels right and down; 0 = none
    int life = 0;       // the last tick; 0 = no end
    int age = 0;        // negative while waiting
    int blink = 0;      // blink countdown; 0 = steady
    int fadeIn = 0;
    int fadeOut = 0;
    int layer = 0;
    float x = 0;
    float y = 0;
    float vx = 0;
    float vy = 0;
    float scale = 1;
    float rotation = 0;
    float spinSpeed = 0;
    bool boxed = false;
    bool colorCodes = false; // the text holds colour codes
    int spinUntil = 0;
    int marker = NoMarker;
    int markerFromX = 0;
    int markerToX = 0;
    int markerY = 0;
    PhysObjLink anchor;
    float anchorX = 0;
    float anchorY = 0;

    FloatingText();
    FloatingText(const FloatingText&) = delete;
    FloatingText& operator=(const FloatingText&) = delete;
    virtual ~FloatingText();

    // Every field back to a new text's.
    void Reset();
    // Splits at line feeds and measures the lines with the font: set fontId first.
    void SetText(const std::string& text);
    void AddScaleKey(int tick, float scale);
    void AddMoveKey(int x, int y, int ticksAfter);
    void AddHoldKey(int ticks);
    void AttachTo(RefCount* object);

    // One tick; false once the text is finished.
    bool Update();
    void Draw(Graphics& g);
    void Sync(DataSync& sync);

private:
    int AlphaNow() const;
    // The left edge of the whole text for the alignment.
    int LeftEdge(int anchorX, int textWidth) const;
    void DrawPlain(Graphics& g, int alpha);
    void BuildCache();
};

// The font of a font resource id; null for an id that names no loaded font.
Font* GetGameFont(int fontId);

} // namespace Kova
