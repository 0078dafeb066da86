#pragma once
// A framed box of word-wrapped text with a pointer at a spot on the screen.
// Frame, pointer and text are rendered once into a cached image, which then
// fades, scales and slides in and out along six curves.

#include "framework/core/Color.h"
#include "framework/core/Rect.h"
#include "game/content/CurveValue.h"

#include <array>
#include <memory>
#include <string>

namespace Kova {

class Font;
class Graphics;
class Image;
class MemoryImage;

// Where the pointer sits; the side pointers come high or low, the top and
// bottom ones towards the left or the right.
enum class BubblePointer : int {
    None = 0,
    LeftHigh = 1,
    LeftLow = 2,
    RightHigh = 3,
    RightLow = 4,
    TopLeft = 5,
    TopRight = 6,
    BottomLeft = 7,
    BottomRight = 8,
    Keep = 9, // to PointAt with no offset: the current pointer stays
};

enum class BubbleState : int { Hidden = 0, Appearing = 1, Shown = 2, Disappearing = 3 };

class SpeechBubble {
public:
    // The frame images, in the order of `frameImages`.
    enum Piece : int {
        BottomRightCorner,
        BottomLeftCorner,
        BottomEdge,
        TopLeftCorner,
        TopEdge,
        TopRightCorner,
        LeftEdge,
        RightEdge,
        Centre,
        BottomPointer,
        LeftPointer,
        RightPointer,
        TopPointer,
        PieceCount
    };

    CurveValue appearAlpha;
    CurveValue appearScale;
    CurveValue appearOffset;
    CurveValue disappearAlpha;
    CurveValue disappearScale;
    CurveValue disappearOffset;
    std::array<Image*, PieceCount> frameImages{}; // not owned; null when not loaded
    float anchorX = 0; // the pointer's tip from the frame's top-left corner
    float anchorY = 0;
    BubblePointer pointerKind = BubblePointer::None;
    int sound = -1; // a sound id played when the bubble starts to appear; -1 none
    std::unique_ptr<MemoryImage> image;
    int delay = 0;  // updates left before the pending state starts
    int displayTime = -1; // updates shown before it hides by itself; -1 (or 0) forever
    BubbleState pendingState = BubbleState::Hidden;
    int innerWidth = 0;
    int innerHeight = 0;
    int minInnerWidth = 0;
    int minInnerHeight = 0;
    int width = 200; // the wanted inner width
    int pointerOffsetX = 0;
    int pointerOffsetY = 0;
    int justification = -1;
    int x = 0; // the frame's top-left corner on the screen
    int y = 0;
    BubbleState state = BubbleState::Hidden;
    std::string text; // may hold colour codes
    int lineSpacing = 25;
    Font* font = nullptr; // not owned
    Color textColor;
    bool dirty = true;
    bool keepImage = false; // once an image exists it is not rebuilt
    int textInsetX = -5;
    int textInsetY = -5;

    SpeechBubble();
    SpeechBubble(const SpeechBubble&) = delete;
    SpeechBubble& operator=(const SpeechBubble&) = delete;
    ~SpeechBubble();

    void SetText(const std::string& newText, const Color& color, Font* newFont);
    void SetWidth(int newWidth);
    // The vertical inset becomes -20.
    void SetTextInset(int insetX);
    void Layout();
    void SetPointer(BubblePointer kind, int offsetX);
    // Places the bubble so that the pointer's tip lands on (targetX, targetY).
    void PointAt(BubblePointer kind, int offsetX, float targetX, float targetY);
    Rect GetRect() const;

    // False unless hidden; starts appearing after `delayUpdates`.
    bool Show(int delayUpdates);
    // False unless shown; starts disappearing at once.
    bool Hide();
    MemoryImage* GetImage();
    double GetAlpha();

    void Update();
    void Draw(Graphics& g);

    // Draws frame, pointer and text into a new cached image.
    void RenderImage();

private:
    void SetState(BubbleState newState, int delayUpdates);
    void ComputeAnchor();
    int PieceWidth(Piece piece) const;
    int PieceHeight(Piece piece) const;
    bool HasLeftPointer() const;
    bool HasRightPointer() const;
    bool HasTopPointer() const;
    bool HasBottomPointer() const;
    // The margins of the cached image around the frame, for the pointer.
    int LeftMargin() const;
    int TopMargin() const;
};

} // namespace Kova
