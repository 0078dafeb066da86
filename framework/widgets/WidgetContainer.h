#pragma once

#include "framework/core/Rect.h"
#include "framework/core/Vector.h"
#include "framework/widgets/WidgetFlags.h"

#include <list>

namespace Kova {

class Graphics;
class Widget;
class WidgetManager;

// A node of the widget tree: the base of every widget and of the root. It
// keeps its children in z-order (first = backmost) without owning them and
// runs the tree-wide walks: update, draw, hit test and dirty marking.
class WidgetContainer {
public:
    using ChildList = std::list<Widget*>;

    ChildList mChildren;
    WidgetManager* mWidgetManager = nullptr;  // the root points to itself
    WidgetContainer* mParent = nullptr;
    // Removal-safe cursor of the update walks: a child removed under it moves
    // it to the next child and sets the flag.
    bool mWalkPositionMoved = false;
    ChildList::iterator mWalkPosition;
    int mLastUpdateFrame = 0;
    int mUpdateCount = 0;  // the root's is the frame count
    bool mDirty = false;
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    bool mHasAlpha = false;  // the drawing does not cover the rectangle opaquely
    bool mClip = true;
    FlagModifier mFlagModifier;
    int mPriority = 0;  // overlay priority
    int mZOrder = 0;

    WidgetContainer();
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;
    // Frees the list only. Children that are left lose their parent link.
    virtual ~WidgetContainer();

    virtual Rect GetRect() const;
    // Half-open overlap of the two rectangles, each taken as it is.
    virtual bool Intersects(const WidgetContainer& other) const;
    virtual void AddChild(Widget* widget);
    virtual void RemoveChild(Widget* widget);
    virtual bool HasChild(const Widget* widget) const;
    virtual void ForgetWidget(Widget* widget);
    virtual void RemoveAllChildren(bool deleteChildren, bool recursive);
    virtual void SetFocus(Widget* widget);
    // a comes before b in drawing order within this subtree.
    virtual bool IsBelow(const Widget* a, const Widget* b) const;
    virtual void MarkAllDirty();
    virtual void BringChildToFront(Widget* widget);
    virtual void SendChildToBack(Widget* widget);
    virtual void PlaceChildBehind(Widget* widget, const Widget* other);
    virtual void PlaceChildInFront(Widget* widget, const Widget* other);
    virtual Point GetAbsolutePosition() const;
    virtual void MarkChildDirty(WidgetContainer* child);
    virtual void MarkDirty();
    // For areas whose old or new content may show what lies behind.
    virtual void MarkChildDirtyFull(WidgetContainer* child);
    virtual void MarkDirtyFull();
    virtual void OnAddedToManager(WidgetManager* manager);
    virtual void OnRemovedFromManager(WidgetManager* manager);
    virtual void Update();
    virtual void UpdateTree(WidgetFlagState& state);
    virtual void UpdateFraction(float fraction);
    virtual void UpdateTreeFraction(WidgetFlagState& state, float fraction);
    virtual void Draw(Graphics& g);
    virtual void DrawTree(WidgetFlagState& state, Graphics& g);
    virtual void OnSystemColorsChangedTree();
    virtual void OnSystemColorsChanged();

    // The frontmost widget of this subtree that takes the mouse at (x, y),
    // given in this node's coordinates, with the point in its own coordinates.
    Widget* FindWidgetAt(int x, int y, int flags, int* localX = nullptr, int* localY = nullptr) const;

protected:
    void InsertChildByZOrder(Widget* widget, ChildList::iterator start);
    // Unlinks a child, keeping the walk position valid.
    void UnlinkChild(ChildList::iterator position);

private:
    ChildList::iterator FindChild(const WidgetContainer* child);
};

} // namespace Kova
