#include "framework/widgets/WidgetManager.h"

#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetHost.h"
#include "platform/Messages.h"

#include <algorithm>
#include <cstdint>

namespace Kova {

namespace {

int ButtonBitOf(int clickCount)
{
    if (clickCount == 3)
        return WidgetManager::MiddleButtonBit;
    return clickCount < 0 ? WidgetManager::RightButtonBit : WidgetManager::LeftButtonBit;
}

bool InSubtree(const WidgetContainer& node, const WidgetContainer* target)
{
    for (const Widget* child : node.mChildren) {
        if (static_cast<const WidgetContainer*>(child) == target || InSubtree(*child, target))
            return true;
    }
    return false;
}

void ClearManagerLinks(WidgetContainer& node)
{
    for (Widget* child : node.mChildren) {
        child->mWidgetManager = nullptr;
        ClearManagerLinks(*child);
    }
}

// Sets the current paint context and holds the screen surface lock for one paint.
class PaintScope {
public:
    PaintScope(WidgetManager& manager, Graphics& g, Image* screen) : mManager(manager)
    {
        manager.mPaintContext = &g;
        mSurface = dynamic_cast<DDImage*>(screen);
        if (mSurface && !mSurface->LockSurface())
            mSurface = nullptr;
    }
    ~PaintScope()
    {
        if (mSurface)
            mSurface->UnlockSurface();
        mManager.mPaintContext = nullptr;
    }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

private:
    WidgetManager& mManager;
    DDImage* mSurface = nullptr;
};

} // namespace

WidgetManager::WidgetManager(WidgetHost* app) : mApp(app)
{
    mWidgetManager = this;
}

WidgetManager::~WidgetManager()
{
    ClearManagerLinks(*this);
}

void WidgetManager::SetCoordinateMapping(const Rect& logical, const Rect& window)
{
    mLogicalArea = logical;
    mWindowArea = window;
    mWidth = logical.width + 2 * logical.x;
    mHeight = logical.height + 2 * logical.y;
}

void WidgetManager::WindowToLogical(int& x, int& y) const
{
    if (mWindowArea.width == 0 || mWindowArea.height == 0)
        return;
    // 64-bit products: a far-off pointer must not overflow.
    x = static_cast<int>(static_cast<std::int64_t>(x - mWindowArea.x) * mLogicalArea.width / mWindowArea.width) +
        mLogicalArea.x;
    y = static_cast<int>(static_cast<std::int64_t>(y - mWindowArea.y) * mLogicalArea.height /
                         mWindowArea.height) +
        mLogicalArea.y;
}

Widget* WidgetManager::GetWidgetAt(int x, int y, int* localX, int* localY) const
{
    Widget* const widget = GetWidgetAtRaw(x, y, localX, localY);
    return widget && !widget->mDisabled ? widget : nullptr;
}

Widget* WidgetManager::GetWidgetAtRaw(int x, int y, int* localX, int* localY) const
{
    return FindWidgetAt(x, y, GetWidgetFlags(), localX, localY);
}

WidgetFlagState WidgetManager::InitFlagState() const
{
    WidgetFlagState state;
    state.aboveModalFlags = GetWidgetFlags();
    state.belowModalFlags = mBelowModalModifier.Apply(state.aboveModalFlags);
    state.passedModal = mBaseModalWidget == nullptr;
    return state;
}

bool WidgetManager::IsInTree(const WidgetContainer* node) const { return node && InSubtree(*this, node); }

bool WidgetManager::StillInTree(const WidgetContainer* node, unsigned stamp) const
{
    return stamp == mForgetCount || IsInTree(node);
}

void WidgetManager::SetFocus(Widget* widget)
{
    if (widget == mFocusWidget)
        return;
    if (Widget* const old = mFocusWidget) {
        mFocusWidget = nullptr;
        old->LostFocus();
        // The old widget's handler chose a focus of its own.
        if (mFocusWidget)
            return;
    }
    if (!widget || !IsInTree(widget))
        return;
    mFocusWidget = widget;
    if (mAppHasFocus)
        widget->GotFocus();
}

void WidgetManager::ForgetWidget(Widget* widget)
{
    if (!widget)
        return;
    ++mForgetCount;
    const unsigned stamp = mForgetCount;
    // Cleared first: the handlers below may remove or delete the widget.
    if (widget == mBaseModalWidget)
        mBaseModalWidget = nullptr;
    if (widget == mHoverWidget) {
        mHoverWidget = nullptr;
        LeaveWidget(widget);
        if (!StillInTree(widget, stamp))
            return;
    }
    if (widget == mCaptureWidget) {
        const int buttons = mCapturedButtons;
        mCaptureWidget = nullptr;
        mCapturedButtons = 0;
        SendButtonUps(buttons, widget);
        if (!StillInTree(widget, stamp))
            return;
    }
    if (widget == mFocusWidget) {
        mFocusWidget = nullptr;
        widget->LostFocus();
    }
}

void WidgetManager::EnterWidget(Widget* widget)
{
    const unsigned stamp = mForgetCount;
    widget->mIsOver = true;
    widget->MouseEnter();
    if (StillInTree(widget, stamp) && widget->mWantsHandCursor)
        widget->ShowHandCursor(true);
}

void WidgetManager::LeaveWidget(Widget* widget)
{
    const unsigned stamp = mForgetCount;
    widget->mIsOver = false;
    widget->MouseLeave();
    if (StillInTree(widget, stamp) && widget->mWantsHandCursor)
        widget->ShowHandCursor(false);
}

void WidgetManager::SendButtonUps(int buttons, Widget* widget)
{
    static constexpr int order[][2] = {{LeftButtonBit, 1}, {RightButtonBit, -1}, {MiddleButtonBit, 3}};
    const unsigned stamp = mForgetCount;
    for (const auto& [bit, clicks] : order) {
        if (!(buttons & bit))
            continue;
        if (!StillInTree(widget, stamp))
            return;
        // In the widget's own coordinates, also when it is nested.
        const Point origin = widget->GetAbsolutePosition();
        widget->mIsDown = false;
        widget->MouseUp(mLastMouseX - origin.x, mLastMouseY - origin.y, clicks);
    }
}

void WidgetManager::ReleaseMouseCapture()
{
    Widget* const widget = mCaptureWidget;
    const int buttons = mCapturedButtons;
    // Presses that hit nothing are captured too; they must not outlive the capture.
    mCaptureWidget = nullptr;
    mCapturedButtons = 0;
    if (widget && buttons)
        SendButtonUps(buttons, widget);
}

void WidgetManager::RecheckMouseOver()
{
    if (!mCaptureWidget) {
        if (mMouseInWindow)
            HandleMouseMove(mLastMouseX, mLastMouseY);
        return;
    }
    if (mHoverWidget && GetWidgetAt(mLastMouseX, mLastMouseY) != mCaptureWidget)
        DropHover();
}

void WidgetManager::DropHover()
{
    if (Widget* const hovered = mHoverWidget) {
        mHoverWidget = nullptr;
        LeaveWidget(hovered);
    }
}

void WidgetManager::DropCapture()
{
    if (Widget* const captured = mCaptureWidget) {
        const int buttons = mCapturedButtons;
        mCaptureWidget = nullptr;
        mCapturedButtons = 0;
        SendButtonUps(buttons, captured);
    }
}

void WidgetManager::PushModalWidget(Widget* widget, const FlagModifier& belowModalModifier)
{
    mModalStack.push_back(ModalStateEntry{widget, mBaseModalWidget, mFocusWidget, mBelowModalModifier});
    SetBaseModal(widget, belowModalModifier);
}

void WidgetManager::PushModalWidgetDefault(Widget* widget) { PushModalWidget(widget, mDefaultBelowModalModifier); }

void WidgetManager::SetBaseModal(Widget* widget, const FlagModifier& belowModalModifier)
{
    mBaseModalWidget = widget;
    mBelowModalModifier = belowModalModifier;
    if (!widget)
        return;
    if (belowModalModifier.removeFlags & MouseFlag) {
        if (mHoverWidget && IsBelow(mHoverWidget, widget))
            DropHover();
        if (mCaptureWidget && IsBelow(mCaptureWidget, widget))
            DropCapture();
    }
    if ((belowModalModifier.removeFlags & FocusFlag) && mFocusWidget && IsBelow(mFocusWidget, widget)) {
        Widget* const focus = mFocusWidget;
        mFocusWidget = nullptr;
        focus->LostFocus();
    }
}

void WidgetManager::PopModalWidget(Widget* widget)
{
    if (mModalStack.empty() || mModalStack.back().widget != widget)
        return;
    for (bool more = true; more && !mModalStack.empty();) {
        const ModalStateEntry entry = mModalStack.back();
        mModalStack.pop_back();
        more = entry.previousBaseModal == nullptr && !mModalStack.empty();
        SetBaseModal(entry.previousBaseModal, entry.previousBelowModalModifier);
        // SetFocus checks that the widget is still in the tree.
        if (!mFocusWidget && entry.previousFocus)
            SetFocus(entry.previousFocus);
    }
}

void WidgetManager::ShowPopup(Widget* widget)
{
    mPopupWidget = widget;
    AddChild(widget);
}

void WidgetManager::ClosePopup()
{
    Widget* const popup = mPopupWidget;
    if (!popup)
        return;
    mPopupWidget = nullptr;
    ForgetWidget(popup);
    RemoveChild(popup);
}

bool WidgetManager::HandleMouseDrag(int x, int y)
{
    if (mCapturedButtons)
        return HandleMouseDragCaptured(x, y);
    mMouseInWindow = true;
    return HandleMouseMove(x, y);
}

bool WidgetManager::HandleMouseMove(int x, int y)
{
    const bool moved = x != mLastMouseX || y != mLastMouseY;
    mLastMouseX = x;
    mLastMouseY = y;
    int localX = 0;
    int localY = 0;
    Widget* widget = GetWidgetAt(x, y, &localX, &localY);
    if (widget == mHoverWidget) {
        if (widget && moved)
            widget->MouseMove(localX, localY);
        return true;
    }
    if (mHoverWidget) {
        const unsigned stamp = mForgetCount;
        DropHover();
        // A nested move already settled the hover.
        if (mHoverWidget)
            return true;
        // The handler took widgets away: the one found may be gone.
        if (stamp != mForgetCount)
            widget = GetWidgetAt(x, y, &localX, &localY);
    }
    mHoverWidget = widget;
    if (widget) {
        EnterWidget(widget);
        if (mHoverWidget == widget)
            widget->MouseMove(localX, localY);
    }
    return true;
}

bool WidgetManager::HandleMouseDragCaptured(int x, int y)
{
    mMouseInWindow = true;
    // A button event where the mouse already is drags nothing: a demo
    // carries moves and buttons only, so a drag must come from a move.
    const bool moved = x != mLastMouseX || y != mLastMouseY;
    mLastMouseX = x;
    mLastMouseY = y;
    if (mHoverWidget && mHoverWidget != mCaptureWidget)
        DropHover();
    if (Widget* const captured = mCaptureWidget; captured && moved) {
        const Point origin = captured->GetAbsolutePosition();
        captured->MouseDrag(x - origin.x, y - origin.y);
    }
    if (mCaptureWidget && GetWidgetAt(x, y) == mCaptureWidget) {
        if (!mHoverWidget) {
            mHoverWidget = mCaptureWidget;
            EnterWidget(mHoverWidget);
        }
    } else {
        DropHover();
    }
    return true;
}

bool WidgetManager::HandleMouseDown(int x, int y, int clickCount)
{
    const int bit = ButtonBitOf(clickCount);
    mHeldButtons |= bit;
    HandleMouseMove(x, y);
    if (mPopupWidget && !mPopupWidget->Contains(x, y))
        ClosePopup();

    int localX = 0;
    int localY = 0;
    Widget* widget = GetWidgetAt(x, y, &localX, &localY);
    if (mCaptureWidget) {
        // The press goes to the capture holder, in its own coordinates.
        widget = mCaptureWidget;
        const Point origin = widget->GetAbsolutePosition();
        localX = x - origin.x;
        localY = y - origin.y;
    }
    mCapturedButtons |= bit;
    mCaptureWidget = widget;
    if (!widget)
        return true;
    if (widget->AcceptsFocus()) {
        SetFocus(widget);
        // Focus handlers may have taken the widget away.
        if (mCaptureWidget != widget)
            return true;
    }
    widget->mIsDown = true;
    widget->MouseDown(localX, localY, clickCount);
    return true;
}

bool WidgetManager::HandleMouseUp(int x, int y, int clickCount)
{
    const int bit = ButtonBitOf(clickCount);
    mHeldButtons &= ~bit;
    Widget* const captured = mCaptureWidget;
    if (captured && (mCapturedButtons & bit)) {
        mCapturedButtons &= ~bit;
        if (!mCapturedButtons)
            mCaptureWidget = nullptr;
        // In the widget's own coordinates, also when it is nested.
        const Point origin = captured->GetAbsolutePosition();
        captured->mIsDown = false;
        captured->MouseUp(x - origin.x, y - origin.y, clickCount);
    } else {
        mCapturedButtons &= ~bit;
    }
    return HandleMouseMove(x, y);
}

bool WidgetManager::HandleMouseExit()
{
    mMouseInWindow = false;
    DropHover();
    return true;
}

bool WidgetManager::HandleMouseWheel(int delta)
{
    if (mFocusWidget)
        mFocusWidget->MouseWheel(delta);
    return true;
}

bool WidgetManager::HandleKeyDown(int key)
{
    if (key >= 0 && key < KeyCount)
        mKeyDown[static_cast<std::size_t>(key)] = true;
    if (mFocusWidget)
        mFocusWidget->KeyDown(key);
    return true;
}

bool WidgetManager::HandleKeyUp(int key)
{
    if (key >= 0 && key < KeyCount)
        mKeyDown[static_cast<std::size_t>(key)] = false;
    if (key == VK_TAB && mKeyDown[VK_CONTROL])
        return true;
    if (mFocusWidget)
        mFocusWidget->KeyUp(key);
    return true;
}

bool WidgetManager::HandleKeyChar(char ch)
{
    if (ch == '\t' && mKeyDown[VK_CONTROL])
        return true;
    if (mFocusWidget)
        mFocusWidget->KeyChar(ch);
    return true;
}

void WidgetManager::WindowActivated()
{
    if (mAppHasFocus)
        return;
    mAppHasFocus = true;
    if (mFocusWidget)
        mFocusWidget->GotFocus();
}

void WidgetManager::WindowDeactivated()
{
    if (!mAppHasFocus)
        return;
    mHeldButtons = 0;
    for (int key = 0; key < KeyCount; ++key) {
        if (mKeyDown[static_cast<std::size_t>(key)])
            HandleKeyUp(key);
    }
    mAppHasFocus = false;
    if (mFocusWidget)
        mFocusWidget->LostFocus();
}

bool WidgetManager::UpdateFrame()
{
    WidgetFlagState state = InitFlagState();
    ++mUpdateCount;
    mLastUpdateFrame = mUpdateCount;
    UpdateTree(state);
    return mDirty;
}

bool WidgetManager::UpdateFrameFraction(float fraction)
{
    WidgetFlagState state = InitFlagState();
    UpdateTreeFraction(state, fraction);
    return mDirty;
}

bool WidgetManager::DrawScreen()
{
    WidgetFlagState state = InitFlagState();
    const bool anyDirty =
        std::any_of(mChildren.begin(), mChildren.end(), [](const Widget* w) { return w->mDirty; });

    mOverlayQueue.clear();
    mLowestOverlayPriority = INT_MAX;

    Graphics screen(mScreenImage);
    bool painted = false;
    {
        PaintScope scope(*this, screen, mScreenImage);
        if (anyDirty) {
            Graphics logical(screen);
            logical.Translate(-mLogicalArea.x, -mLogicalArea.y);
            const bool is3D = mApp && mApp->Is3DAccelerated();
            for (Widget* child : mChildren) {
                if (child == mBaseModalWidget)
                    state.passedModal = true;
                if (!child->mDirty)
                    continue;
                if (!child->mVisible) {
                    // Nothing to paint; a stale mark would keep a later MarkDirty from spreading.
                    child->mDirty = false;
                    continue;
                }
                Graphics childContext(logical);
                childContext.SetFastStretch(!is3D);
                childContext.SetLinearBlend(is3D);
                childContext.Translate(child->mX, child->mY);
                child->DrawTree(state, childContext);
                child->mDirty = false;
                painted = true;
            }
        }
        DrawQueuedOverlays(INT_MAX);
    }
    mDirty = std::any_of(mChildren.begin(), mChildren.end(), [](const Widget* w) { return w->mDirty; });
    return painted;
}

void WidgetManager::DrawToImage(Graphics& g)
{
    Graphics* const previous = mPaintContext;
    mPaintContext = &g;
    WidgetFlagState state = InitFlagState();
    for (Widget* child : mChildren) {
        if (child == mBaseModalWidget)
            state.passedModal = true;
        if (!child->mVisible)
            continue;
        Graphics childContext(g);
        childContext.SetFastStretch(true);
        childContext.Translate(child->mX, child->mY);
        child->DrawTree(state, childContext);
    }
    mPaintContext = previous;
}

void WidgetManager::QueueOverlay(Widget* widget, int priority)
{
    mOverlayQueue.push_back(DeferredOverlay{widget, priority});
    mLowestOverlayPriority = std::min(mLowestOverlayPriority, priority);
}

void WidgetManager::DrawQueuedOverlays(int limit)
{
    for (;;) {
        const int current = mLowestOverlayPriority;
        bool anyLeft = false;
        int nextLowest = INT_MAX;
        // Indexes: an overlay may queue another while it draws.
        for (std::size_t i = 0; i < mOverlayQueue.size(); ++i) {
            Widget* const widget = mOverlayQueue[i].widget;
            if (!widget)
                continue;
            const int priority = mOverlayQueue[i].priority;
            if (priority != current) {
                anyLeft = true;
                nextLowest = std::min(nextLowest, priority);
                continue;
            }
            mOverlayQueue[i].widget = nullptr;
            if (!mPaintContext)
                continue;
            Graphics context(*mPaintContext);
            context.Translate(-mLogicalArea.x, -mLogicalArea.y);
            // Where the widget's own drawing goes, also when it is nested.
            const Point origin = widget->GetAbsolutePosition();
            context.Translate(origin.x, origin.y);
            context.SetFastStretch(!context.is3D);
            context.SetLinearBlend(context.is3D);
            widget->DrawOverlayPriority(context, priority);
        }
        if (!anyLeft) {
            mOverlayQueue.clear();
            mLowestOverlayPriority = INT_MAX;
            return;
        }
        mLowestOverlayPriority = nextLowest;
        if (nextLowest >= limit)
            return;
    }
}

} // namespace Kova
