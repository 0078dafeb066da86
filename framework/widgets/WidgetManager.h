#pragma once

#include "framework/core/Rect.h"
#include "framework/widgets/WidgetContainer.h"

#include <array>
#include <climits>
#include <vector>

namespace Kova {

class Graphics;
class Image;
class WidgetHost;

// An overlay draw waiting for its turn in the current paint.
struct DeferredOverlay {
    Widget* widget = nullptr;  // cleared once drawn
    int priority = 0;
};

// What PopModalWidget restores.
struct ModalStateEntry {
    Widget* widget = nullptr;
    Widget* previousBaseModal = nullptr;
    Widget* previousFocus = nullptr;
    FlagModifier previousBelowModalModifier;
};

// The root of the widget tree and its input dispatcher. The application feeds
// it input in queue order (positions already in logical coordinates), runs
// UpdateFrame once per logic frame and DrawScreen when it paints.
class WidgetManager : public WidgetContainer {
public:
    static constexpr int LeftButtonBit = 1;
    static constexpr int RightButtonBit = 2;
    static constexpr int MiddleButtonBit = 4;
    static constexpr int KeyCount = 255;

    Graphics* mPaintContext = nullptr;  // set only while painting
    WidgetHost* mApp = nullptr;
    Image* mScreenImage = nullptr;
    Widget* mPopupWidget = nullptr;
    std::vector<DeferredOverlay> mOverlayQueue;
    int mLowestOverlayPriority = INT_MAX;
    bool mAppHasFocus = true;
    Widget* mFocusWidget = nullptr;
    Widget* mCaptureWidget = nullptr;
    Widget* mHoverWidget = nullptr;
    Widget* mBaseModalWidget = nullptr;
    FlagModifier mBelowModalModifier;
    FlagModifier mDefaultBelowModalModifier{0, MouseFlag | FocusFlag};
    std::vector<ModalStateEntry> mModalStack;  // top is last
    Rect mLogicalArea;  // x, y: offset of the visible area inside the root
    Rect mWindowArea;   // the window's client area in window pixels
    bool mMouseInWindow = false;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    int mCapturedButtons = 0;  // buttons whose press went to the capture widget
    int mHeldButtons = 0;
    std::array<bool, KeyCount> mKeyDown{};
    int mDefaultFlags = DefaultWidgetFlags;
    // Counts ForgetWidget calls, so that dispatch notices when a handler took
    // widgets out of the tree.
    unsigned mForgetCount = 0;

    explicit WidgetManager(WidgetHost* app);
    // Widgets still in the tree are left detached.
    ~WidgetManager() override;

    // The root's size becomes the logical area plus its offset on both sides.
    void SetCoordinateMapping(const Rect& logical, const Rect& window);
    void WindowToLogical(int& x, int& y) const;

    int GetWidgetFlags() const { return mDefaultFlags; }
    // Null when the widget found is disabled.
    Widget* GetWidgetAt(int x, int y, int* localX = nullptr, int* localY = nullptr) const;
    Widget* GetWidgetAtRaw(int x, int y, int* localX = nullptr, int* localY = nullptr) const;
    bool IsLeftButtonDown() const { return (mHeldButtons & LeftButtonBit) != 0; }
    bool IsRightButtonDown() const { return (mHeldButtons & RightButtonBit) != 0; }
    WidgetFlagState InitFlagState() const;
    // The widget is in this root's tree; compares pointers only.
    bool IsInTree(const WidgetContainer* node) const;

    void SetFocus(Widget* widget) override;
    void ForgetWidget(Widget* widget) override;
    void EnterWidget(Widget* widget);
    void LeaveWidget(Widget* widget);
    void SendButtonUps(int buttons, Widget* widget);
    void ReleaseMouseCapture();
    void RecheckMouseOver();

    void PushModalWidget(Widget* widget, const FlagModifier& belowModalModifier);
    void PushModalWidgetDefault(Widget* widget);
    void SetBaseModal(Widget* widget, const FlagModifier& belowModalModifier);
    void PopModalWidget(Widget* widget);
    void ShowPopup(Widget* widget);
    void ClosePopup();

    // Input, in queue order; positions are logical. Each handler answers true.
    bool HandleMouseDrag(int x, int y);
    bool HandleMouseMove(int x, int y);
    bool HandleMouseDragCaptured(int x, int y);
    bool HandleMouseDown(int x, int y, int clickCount);
    bool HandleMouseUp(int x, int y, int clickCount);
    bool HandleMouseExit();
    bool HandleMouseWheel(int delta);
    bool HandleKeyDown(int key);
    bool HandleKeyUp(int key);
    bool HandleKeyChar(char ch);
    void WindowActivated();
    void WindowDeactivated();

    // Both answer the root's dirty flag.
    bool UpdateFrame();
    bool UpdateFrameFraction(float fraction);

    // Paints the dirty top-level widgets; answers whether any was painted.
    bool DrawScreen();
    // The whole tree into `g`, dirty flags of the top-level widgets untouched.
    void DrawToImage(Graphics& g);
    void QueueOverlay(Widget* widget, int priority);
    // Draws queued overlays, lowest priority first, while it is below `limit`.
    void DrawQueuedOverlays(int limit);

private:
    // A widget that was alive and attached when `stamp` was read is still in
    // the tree (and so still alive).
    bool StillInTree(const WidgetContainer* node, unsigned stamp) const;
    void DropHover();
    void DropCapture();
};

} // namespace Kova
