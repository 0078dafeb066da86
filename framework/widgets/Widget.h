#pragma once

#include "framework/core/Color.h"
#include "framework/core/Rect.h"
#include "framework/core/Vector.h"
#include "framework/widgets/WidgetContainer.h"

#include <string>
#include <vector>

namespace Kova {

class Image;

// The base of every control, dialog and screen: visibility, enabling, focus,
// hover and press state, a colour table, hit-test margins, tab order, and the
// default input handlers that turn the root's raw events into button events.
class Widget : public WidgetContainer {
public:
    // Mouse buttons of the button-aware handlers.
    static constexpr int LeftButton = 0;
    static constexpr int RightButton = 1;
    static constexpr int MiddleButton = 2;

    bool mVisible = true;
    bool mMouseVisible = true;  // false: never the hit itself; children still can be
    bool mDisabled = false;
    bool mHasFocus = false;
    bool mIsDown = false;  // set and cleared by the root
    bool mIsOver = false;  // set and cleared by the root
    bool mHasTransparencies = false;
    std::vector<Color> mColors;
    Margins mMargins;  // shrink the hit-test rectangle
    bool mWantsHandCursor = false;
    bool mWantsFocus = false;
    Widget* mTabPrev = nullptr;
    Widget* mTabNext = nullptr;

    Widget();
    // Owners remove a widget before destroying it; one still in a container is
    // taken out here, so that no pointer to it stays in the tree.
    ~Widget() override;

    virtual void ZOrderChanged();
    virtual void SetVisible(bool visible);
    virtual void SetColorsRGBA(const Color* colors, int count);
    virtual void SetColorsRGB(const ColorTriple* colors, int count);
    virtual void SetColor(int index, const Color& color);
    virtual Color GetColorOr(int index, const Color& fallback) const;
    // Opaque black for an index beyond the table.
    virtual const Color& GetColor(int index) const;
    virtual void SetDisabled(bool disabled);
    virtual void ShowHandCursor(bool show);
    virtual void ResizeRect(const Rect& rect);
    virtual void Resize(int x, int y, int width, int height);
    virtual void Move(int x, int y);
    virtual bool AcceptsFocus() const;
    virtual void DrawOverlayPriority(Graphics& g, int priority);
    virtual void DrawOverlay(Graphics& g);
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void KeyChar(char ch);
    virtual void KeyDown(int key);
    virtual void KeyUp(int key);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void MouseMove(int x, int y);
    virtual void MouseButtonDown(int x, int y, int button, int clickCount);
    // Signed click counts: 1, 2 left; -1, -2 right; 3 middle.
    virtual void MouseDown(int x, int y, int clickCount);
    virtual void MouseButtonUp(int x, int y, int button, int clickCount);
    virtual void MouseUp(int x, int y, int clickCount);
    virtual void MouseRelease(int x, int y);
    virtual void MouseDrag(int x, int y);
    virtual void MouseWheel(int delta);
    virtual bool IsPointVisible(int x, int y) const;
    virtual Rect DrawCenteredLineShadowed(Graphics& g, int y, const std::string& text, const Color& color,
                                          const Color& shadowColor, const Point& shadowOffset);
    virtual Rect DrawCenteredLine(Graphics& g, int y, const std::string& text);
    // Colour codes are honoured for the call. count < 0: to the end of the text.
    virtual int DrawColoredString(Graphics& g, const std::string& text, int x, int y, int width, int justification,
                                  bool draw = true, int first = 0, int count = -1);
    virtual int DrawWrappedText(Graphics& g, const Rect& rect, const std::string& text, int lineSpacing = -1,
                                int justification = -1);
    virtual int MeasureWrappedText(const Graphics& g, int width, const std::string& text, int lineSpacing = -1) const;
    virtual int CountDigits(int number) const;
    // `strip` holds the digits 0 to 9 side by side.
    virtual void DrawNumberStrip(Graphics& g, int number, int x, int y, Image* strip, int spacing);
    // (x, y) in the parent's coordinates.
    virtual bool Contains(int x, int y) const;
    virtual Rect GetInsetRect() const;

    // Asks the manager to call DrawOverlayPriority later in the same paint.
    void QueueOverlay(int priority);
};

// The signed click count of a button-aware event: the inverse of the split
// MouseDown and MouseUp make (middle 3, right negative, left as it is).
int SignedClickCount(int button, int clickCount);

// Called by RemoveChild before the child is unlinked: the subtree leaves its
// manager, deepest first, and the area it covered is repainted.
void DetachWidgetFromManager(Widget* widget);

// Bits of LayoutWidget, applied from the lowest upward.
enum LayoutFlag : int {
    LayoutWidthOfRef = 0x1,
    LayoutHeightOfRef = 0x2,
    LayoutX = 0x10,
    LayoutY = 0x20,
    LayoutWidth = 0x40,
    LayoutHeight = 0x80,
    LayoutAboveRef = 0x100,
    LayoutBelowRef = 0x200,
    LayoutRightOfRef = 0x400,
    LayoutLeftOfRef = 0x800,
    LayoutLeftEdges = 0x1000,
    LayoutRightEdges = 0x2000,
    LayoutTopEdges = 0x4000,
    LayoutBottomEdges = 0x8000,
    LayoutStretchToRefRight = 0x10000,
    LayoutStretchToRefLeft = 0x20000,
    LayoutStretchToRefTop = 0x40000,
    LayoutStretchToRefBottom = 0x80000,
    LayoutCentreX = 0x100000,
    LayoutCentreY = 0x200000,
};

// Places and sizes `widget` relative to `reference` (whose position counts as
// (0, 0) when it is the widget's parent), then resizes it.
void LayoutWidget(int flags, const WidgetContainer* reference, Widget* widget, int offsetX, int offsetY,
                  int offsetWidth, int offsetHeight);

} // namespace Kova
