#include "framework/widgets/WidgetContainer.h"

#include "framework/graphics/Graphics.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"

#include <algorithm>

namespace Kova {

namespace {

// Applies a node's modifier to both words of a walk's state and puts the
// words back when the node is done, also when an exception passes.
class ScopedFlagModifier {
public:
    ScopedFlagModifier(WidgetFlagState& state, const FlagModifier& modifier)
        : mState(state), mAbove(state.aboveModalFlags), mBelow(state.belowModalFlags)
    {
        state.aboveModalFlags = modifier.Apply(state.aboveModalFlags);
        state.belowModalFlags = modifier.Apply(state.belowModalFlags);
    }
    ~ScopedFlagModifier()
    {
        mState.aboveModalFlags = mAbove;
        mState.belowModalFlags = mBelow;
    }
    ScopedFlagModifier(const ScopedFlagModifier&) = delete;
    ScopedFlagModifier& operator=(const ScopedFlagModifier&) = delete;

private:
    WidgetFlagState& mState;
    int mAbove;
    int mBelow;
};

// An undrawn subtree keeps no dirty marks: a stale mark would stop a later
// MarkDirty from reaching the ancestors, and the widget would never repaint.
void ClearDirtyTree(WidgetContainer& node)
{
    node.mDirty = false;
    for (Widget* child : node.mChildren)
        ClearDirtyTree(*child);
}

// Drawing-order search: 1 when a is met first, 2 when b is, 0 when neither.
int FindFirstOf(const WidgetContainer& node, const Widget* a, const Widget* b)
{
    for (const Widget* child : node.mChildren) {
        if (child == a)
            return 1;
        if (child == b)
            return 2;
        if (const int found = FindFirstOf(*child, a, b))
            return found;
    }
    return 0;
}

} // namespace

WidgetContainer::WidgetContainer() : mWalkPosition(mChildren.end()) {}

WidgetContainer::~WidgetContainer()
{
    for (Widget* child : mChildren)
        child->mParent = nullptr;
}

Rect WidgetContainer::GetRect() const { return Rect(mX, mY, mWidth, mHeight); }

bool WidgetContainer::Intersects(const WidgetContainer& other) const
{
    return other.mX < mX + mWidth && mX < other.mX + other.mWidth && other.mY < mY + mHeight &&
           mY < other.mY + other.mHeight;
}

WidgetContainer::ChildList::iterator WidgetContainer::FindChild(const WidgetContainer* child)
{
    return std::find_if(mChildren.begin(), mChildren.end(),
                        [child](const Widget* w) { return static_cast<const WidgetContainer*>(w) == child; });
}

void WidgetContainer::InsertChildByZOrder(Widget* widget, ChildList::iterator start)
{
    const int z = widget->mZOrder;
    auto it = start;
    while (it != mChildren.end() && (*it)->mZOrder < z)
        ++it;
    if (it != mChildren.end() && (it == mChildren.begin() || (*it)->mZOrder == z)) {
        mChildren.insert(it, widget);
        return;
    }
    while (it != mChildren.begin() && (*std::prev(it))->mZOrder > z)
        --it;
    mChildren.insert(it, widget);
}

void WidgetContainer::UnlinkChild(ChildList::iterator position)
{
    if (mWalkPosition == position) {
        ++mWalkPosition;
        mWalkPositionMoved = true;
    }
    mChildren.erase(position);
}

void WidgetContainer::AddChild(Widget* widget)
{
    if (!widget || HasChild(widget))
        return;
    InsertChildByZOrder(widget, mChildren.end());
    widget->mWidgetManager = mWidgetManager;
    widget->mParent = this;
    if (mWidgetManager) {
        widget->OnAddedToManager(mWidgetManager);
        widget->MarkDirtyFull();
        mWidgetManager->RecheckMouseOver();
    }
    MarkDirty();
}

void WidgetContainer::RemoveChild(Widget* widget)
{
    if (!widget || !HasChild(widget))
        return;
    DetachWidgetFromManager(widget);
    // Detaching calls out to widgets; look the child up again afterwards.
    const auto position = FindChild(widget);
    if (position == mChildren.end())
        return;
    widget->mParent = nullptr;
    UnlinkChild(position);
}

bool WidgetContainer::HasChild(const Widget* widget) const
{
    return std::find(mChildren.begin(), mChildren.end(), widget) != mChildren.end();
}

void WidgetContainer::ForgetWidget(Widget*) {}

void WidgetContainer::RemoveAllChildren(bool deleteChildren, bool recursive)
{
    while (!mChildren.empty()) {
        Widget* child = mChildren.front();
        RemoveChild(child);
        if (recursive)
            child->RemoveAllChildren(deleteChildren, recursive);
        if (deleteChildren)
            delete child;
    }
}

void WidgetContainer::SetFocus(Widget*) {}

bool WidgetContainer::IsBelow(const Widget* a, const Widget* b) const { return FindFirstOf(*this, a, b) == 1; }

void WidgetContainer::MarkAllDirty()
{
    MarkDirty();
    for (Widget* child : mChildren) {
        child->mDirty = true;
        child->MarkAllDirty();
    }
}

void WidgetContainer::BringChildToFront(Widget* widget)
{
    const auto position = FindChild(widget);
    if (position == mChildren.end())
        return;
    UnlinkChild(position);
    InsertChildByZOrder(widget, mChildren.end());
    widget->ZOrderChanged();
}

void WidgetContainer::SendChildToBack(Widget* widget)
{
    const auto position = FindChild(widget);
    if (position == mChildren.end())
        return;
    UnlinkChild(position);
    InsertChildByZOrder(widget, mChildren.begin());
    widget->ZOrderChanged();
}

void WidgetContainer::PlaceChildBehind(Widget* widget, const Widget* other)
{
    const auto position = FindChild(widget);
    if (position == mChildren.end())
        return;
    UnlinkChild(position);
    InsertChildByZOrder(widget, FindChild(other));
    widget->ZOrderChanged();
}

void WidgetContainer::PlaceChildInFront(Widget* widget, const Widget* other)
{
    const auto position = FindChild(widget);
    if (position == mChildren.end())
        return;
    UnlinkChild(position);
    auto start = FindChild(other);
    if (start != mChildren.end())
        ++start;
    InsertChildByZOrder(widget, start);
    widget->ZOrderChanged();
}

Point WidgetContainer::GetAbsolutePosition() const
{
    if (!mParent)
        return Point{mX, mY};
    const Point p = mParent->GetAbsolutePosition();
    return Point{mX + p.x, mY + p.y};
}

void WidgetContainer::MarkChildDirty(WidgetContainer* child)
{
    if (child->mDirty)
        return;
    MarkDirty();
    child->mDirty = true;
    // Siblings affect each other only among the root's top-level widgets.
    if (mParent)
        return;
    if (child->mHasAlpha) {
        MarkChildDirtyFull(child);
        return;
    }
    auto it = FindChild(child);
    if (it == mChildren.end())
        return;
    for (++it; it != mChildren.end(); ++it) {
        Widget* k = *it;
        if (k->mVisible && k->Intersects(*child))
            MarkChildDirty(k);
    }
}

void WidgetContainer::MarkDirty()
{
    if (mParent)
        mParent->MarkChildDirty(this);
    else
        mDirty = true;
}

void WidgetContainer::MarkChildDirtyFull(WidgetContainer* child)
{
    MarkDirtyFull();
    child->mDirty = true;
    if (mParent)
        return;
    const auto position = FindChild(child);
    if (position == mChildren.end())
        return;

    const Rect area = child->GetRect().Intersection(Rect(0, 0, mWidth, mHeight));
    for (auto it = position; it != mChildren.begin();) {
        Widget* k = *--it;
        if (!k->mVisible)
            continue;
        if (!k->mHasTransparencies && !k->mHasAlpha && k->Contains(area.x, area.y) &&
            k->Contains(area.x + area.width - 1, area.y + area.height - 1)) {
            // k hides everything further back.
            k->MarkDirty();
            break;
        }
        if (k->Intersects(*child))
            MarkChildDirty(k);
    }

    for (auto it = position; it != mChildren.end(); ++it) {
        Widget* k = *it;
        if (k->mVisible && k->Intersects(*child))
            MarkChildDirty(k);
    }
}

void WidgetContainer::MarkDirtyFull()
{
    if (mParent)
        mParent->MarkChildDirtyFull(this);
    else
        mDirty = true;
}

void WidgetContainer::OnAddedToManager(WidgetManager* manager)
{
    for (Widget* child : mChildren) {
        child->mWidgetManager = manager;
        child->OnAddedToManager(manager);
        MarkDirty();
    }
}

void WidgetContainer::OnRemovedFromManager(WidgetManager* manager)
{
    for (Widget* child : mChildren) {
        // Children detached on their own way down have been told already.
        if (!child->mWidgetManager)
            continue;
        manager->ForgetWidget(child);
        child->OnRemovedFromManager(manager);
        child->mWidgetManager = nullptr;
    }
    if (manager->mPopupWidget == this)
        manager->mPopupWidget = nullptr;
}

void WidgetContainer::Update() { ++mUpdateCount; }

void WidgetContainer::UpdateTree(WidgetFlagState& state)
{
    ScopedFlagModifier scope(state, mFlagModifier);
    const int flags = state.Flags();
    if (flags & DirtyEachUpdateFlag)
        MarkDirty();
    WidgetManager* const root = mWidgetManager;
    if (!root)
        return;
    if ((flags & UpdateFlag) && mLastUpdateFrame != root->mUpdateCount) {
        mLastUpdateFrame = root->mUpdateCount;
        const unsigned stamp = root->mForgetCount;
        Update();
        // A widget that removed or deleted itself is not touched again.
        if (stamp != root->mForgetCount && this != root && !root->IsInTree(this))
            return;
    }
    mWalkPosition = mChildren.begin();
    while (mWalkPosition != mChildren.end()) {
        mWalkPositionMoved = false;
        Widget* child = *mWalkPosition;
        if (child == root->mBaseModalWidget)
            state.passedModal = true;
        child->UpdateTree(state);
        if (!mWalkPositionMoved)
            ++mWalkPosition;
    }
    // An outer walk of this node, interrupted by a nested one, ends here too.
    mWalkPositionMoved = true;
}

void WidgetContainer::UpdateFraction(float) {}

void WidgetContainer::UpdateTreeFraction(WidgetFlagState& state, float fraction)
{
    ScopedFlagModifier scope(state, mFlagModifier);
    if (state.Flags() & UpdateFlag)
        UpdateFraction(fraction);
    mWalkPosition = mChildren.begin();
    while (mWalkPosition != mChildren.end()) {
        mWalkPositionMoved = false;
        Widget* child = *mWalkPosition;
        if (mWidgetManager && child == mWidgetManager->mBaseModalWidget)
            state.passedModal = true;
        child->UpdateTreeFraction(state, fraction);
        if (!mWalkPositionMoved)
            ++mWalkPosition;
    }
    mWalkPositionMoved = true;
}

void WidgetContainer::Draw(Graphics&) {}

void WidgetContainer::DrawTree(WidgetFlagState& state, Graphics& g)
{
    WidgetManager* const root = mWidgetManager;
    if (root && mPriority > root->mLowestOverlayPriority)
        root->DrawQueuedOverlays(mPriority);

    ScopedFlagModifier scope(state, mFlagModifier);
    const int flags = state.Flags();
    if (mClip && (flags & ClipFlag))
        g.ClipRect(0, 0, mWidth, mHeight);

    if (mChildren.empty()) {
        if (flags & DrawFlag)
            Draw(g);
        return;
    }
    if (flags & DrawFlag) {
        g.PushState();
        Draw(g);
        g.PopState();
    }
    for (Widget* child : mChildren) {
        if (!child->mVisible) {
            ClearDirtyTree(*child);
            continue;
        }
        if (root && child == root->mBaseModalWidget)
            state.passedModal = true;
        Graphics childContext(g);
        childContext.Translate(child->mX, child->mY);
        child->DrawTree(state, childContext);
        child->mDirty = false;
    }
}

void WidgetContainer::OnSystemColorsChangedTree()
{
    OnSystemColorsChanged();
    for (Widget* child : mChildren)
        child->OnSystemColorsChangedTree();
}

void WidgetContainer::OnSystemColorsChanged() {}

Widget* WidgetContainer::FindWidgetAt(int x, int y, int flags, int* localX, int* localY) const
{
    flags = mFlagModifier.Apply(flags);
    WidgetManager* const root = mWidgetManager;
    bool belowModal = false;
    for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it) {
        Widget* child = *it;
        int childFlags = child->mFlagModifier.Apply(flags);
        if (belowModal && root)
            childFlags = root->mBelowModalModifier.Apply(childFlags);
        if ((childFlags & MouseFlag) && child->mVisible) {
            const int cx = x - child->mX;
            const int cy = y - child->mY;
            if (Widget* hit = child->FindWidgetAt(cx, cy, childFlags, localX, localY))
                return hit;
            if (child->mMouseVisible && child->GetInsetRect().Contains(x, y) && child->IsPointVisible(cx, cy)) {
                if (localX)
                    *localX = cx;
                if (localY)
                    *localY = cy;
                return child;
            }
        }
        if (root && child == root->mBaseModalWidget)
            belowModal = true;
    }
    return nullptr;
}

} // namespace Kova
