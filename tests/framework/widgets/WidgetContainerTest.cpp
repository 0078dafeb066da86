#include "framework/widgets/WidgetContainer.h"

#include "tests/framework/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>

using namespace Kova;
using namespace Kova::Test;

namespace {

using Names = std::vector<std::string>;

// A widget whose left half lets the mouse through.
class HalfTransparentWidget : public RecordingWidget {
public:
    using RecordingWidget::RecordingWidget;
    bool IsPointVisible(int x, int) const override { return x >= mWidth / 2; }
};

// ---- z-order -------------------------------------------------------------

struct ZOrderCase {
    const char* label;
    std::vector<std::pair<std::string, int>> children;  // added in this order: name, z-order
    std::function<void(WidgetContainer&, std::map<std::string, Widget*>&)> change;
    Names expected;
};

void PrintTo(const ZOrderCase& c, std::ostream* os) { *os << c.label; }

class ZOrderTest : public ::testing::TestWithParam<ZOrderCase> {};

TEST_P(ZOrderTest, KeepsChildrenSortedAndPlacesEqualsByStartPosition)
{
    const ZOrderCase& c = GetParam();
    EventLog log;
    WidgetContainer parent;
    std::vector<std::unique_ptr<RecordingWidget>> owned;
    std::map<std::string, Widget*> byName;
    for (const auto& [name, z] : c.children) {
        owned.push_back(std::make_unique<RecordingWidget>(name, &log));
        owned.back()->mZOrder = z;
        byName[name] = owned.back().get();
        parent.AddChild(owned.back().get());
    }
    if (c.change)
        c.change(parent, byName);
    EXPECT_EQ(ChildNames(parent), c.expected) << c.label;
    parent.RemoveAllChildren(false, false);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZOrderTest,
    ::testing::Values(
        ZOrderCase{"equal z-orders keep the order of adding", {{"A", 0}, {"B", 0}, {"D", 0}}, nullptr, {"A", "B", "D"}},
        ZOrderCase{"send to back",
                   {{"A", 0}, {"B", 0}, {"D", 0}},
                   [](WidgetContainer& p, auto& w) { p.SendChildToBack(w["D"]); },
                   {"D", "A", "B"}},
        ZOrderCase{"a higher z-order stays in front of a child brought to front",
                   {{"A", 0}, {"B", 0}, {"E", 1}, {"D", 0}},
                   [](WidgetContainer& p, auto& w) { p.BringChildToFront(w["A"]); },
                   {"B", "D", "A", "E"}},
        ZOrderCase{"lower z-order added last goes behind",
                   {{"A", 1}, {"B", 1}, {"C", 0}},
                   nullptr,
                   {"C", "A", "B"}},
        ZOrderCase{"place behind an equal child",
                   {{"A", 0}, {"B", 0}, {"D", 0}},
                   [](WidgetContainer& p, auto& w) { p.PlaceChildBehind(w["D"], w["B"]); },
                   {"A", "D", "B"}},
        ZOrderCase{"place in front of an equal child",
                   {{"A", 0}, {"B", 0}, {"D", 0}},
                   [](WidgetContainer& p, auto& w) { p.PlaceChildInFront(w["A"], w["B"]); },
                   {"B", "A", "D"}},
        ZOrderCase{"place behind a higher child stops after the last one not higher",
                   {{"A", 0}, {"B", 0}, {"H1", 2}, {"H2", 2}, {"W", 0}},
                   [](WidgetContainer& p, auto& w) {
                       p.SendChildToBack(w["W"]);
                       p.PlaceChildBehind(w["W"], w["H2"]);
                   },
                   {"A", "B", "W", "H1", "H2"}},
        ZOrderCase{"place in front of a lower child moves to its own z-order",
                   {{"L", 0}, {"A", 1}, {"B", 1}},
                   [](WidgetContainer& p, auto& w) { p.PlaceChildInFront(w["B"], w["L"]); },
                   {"L", "B", "A"}},
        ZOrderCase{"an other that is no child means the front",
                   {{"A", 0}, {"B", 0}, {"D", 0}},
                   [](WidgetContainer& p, auto& w) { p.PlaceChildBehind(w["A"], nullptr); },
                   {"B", "D", "A"}},
        ZOrderCase{"reordering a widget that is no child does nothing",
                   {{"A", 0}, {"B", 0}},
                   [](WidgetContainer& p, auto&) {
                       RecordingWidget stranger("X", nullptr);
                       p.BringChildToFront(&stranger);
                       p.RemoveChild(&stranger);
                   },
                   {"A", "B"}}));

TEST(WidgetContainer, ReorderTellsTheWidgetAndAddingTwiceIsIgnored)
{
    WidgetFixture f;
    auto a = f.Make("A", Rect(0, 0, 10, 10));
    auto b = f.Make("B", Rect(0, 0, 10, 10));
    f.manager.AddChild(a.get());
    f.manager.AddChild(b.get());
    f.manager.AddChild(a.get());
    EXPECT_EQ(ChildNames(f.manager), (Names{"A", "B"}));
    f.Take();
    f.manager.BringChildToFront(a.get());
    EXPECT_EQ(f.Take(), (EventLog{"A:ZOrderChanged"}));
    f.manager.RemoveAllChildren(false, false);
}

TEST(WidgetContainer, IsBelowFollowsDrawingOrder)
{
    EventLog log;
    WidgetContainer root;
    RecordingWidget p("P", &log), c1("C1", &log), c2("C2", &log), q("Q", &log), stranger("S", &log);
    p.AddChild(&c1);
    p.AddChild(&c2);
    root.AddChild(&p);
    root.AddChild(&q);

    EXPECT_TRUE(root.IsBelow(&c1, &c2));
    EXPECT_TRUE(root.IsBelow(&p, &c1));  // a widget is drawn before its children
    EXPECT_TRUE(root.IsBelow(&c2, &q));
    EXPECT_FALSE(root.IsBelow(&q, &c1));
    EXPECT_TRUE(root.IsBelow(&c1, &stranger));
    EXPECT_FALSE(root.IsBelow(&stranger, &c1));
    EXPECT_FALSE(root.IsBelow(&stranger, nullptr));
    root.RemoveAllChildren(false, true);
}

TEST(WidgetContainer, GeometryHelpers)
{
    EventLog log;
    WidgetContainer root;
    RecordingWidget p("P", &log, Rect(100, 50, 200, 200)), c("C", &log, Rect(10, 20, 30, 30));
    p.AddChild(&c);
    root.AddChild(&p);
    EXPECT_EQ(c.GetAbsolutePosition(), (Point{110, 70}));
    EXPECT_EQ(p.GetRect(), Rect(100, 50, 200, 200));

    // Half-open: touching rectangles do not intersect.
    RecordingWidget right("R", &log, Rect(300, 50, 10, 10)), overlapping("O", &log, Rect(299, 249, 10, 10));
    EXPECT_FALSE(p.Intersects(right));
    EXPECT_TRUE(p.Intersects(overlapping));
    root.RemoveAllChildren(false, true);
}

// ---- dirty marking ---------------------------------------------------------

TEST(WidgetContainer, DirtyTopLevelWidgetMarksTheChainOfOverlappingWidgetsInFront)
{
    WidgetFixture f;
    auto behind = f.Make("Behind", Rect(0, 0, 800, 600));
    auto a = f.Make("A", Rect(0, 0, 100, 100));
    auto b = f.Make("B", Rect(50, 50, 100, 100));
    auto c = f.Make("C", Rect(120, 120, 100, 100));
    auto hidden = f.Make("Hidden", Rect(0, 0, 800, 600));
    auto apart = f.Make("Apart", Rect(500, 500, 10, 10));
    for (auto* w : {behind.get(), a.get(), b.get(), c.get(), hidden.get(), apart.get()})
        f.manager.AddChild(w);
    hidden->mVisible = false;
    ClearDirty(f.manager);

    a->MarkDirty();
    EXPECT_EQ(DirtyNames(f.manager), (Names{"A", "B", "C"}));
    EXPECT_TRUE(f.manager.mDirty);
    f.manager.RemoveAllChildren(false, false);
}

TEST(WidgetContainer, NestedWidgetMarksItsAncestorsButNotItsSiblings)
{
    WidgetFixture f;
    auto top = f.Make("Top", Rect(0, 0, 200, 200));
    auto a1 = f.Make("A1", Rect(0, 0, 50, 50));
    auto a2 = f.Make("A2", Rect(10, 10, 50, 50));
    auto a11 = f.Make("A11", Rect(0, 0, 5, 5));
    auto front = f.Make("Front", Rect(150, 150, 100, 100));
    a1->AddChild(a11.get());
    top->AddChild(a1.get());
    top->AddChild(a2.get());
    f.manager.AddChild(top.get());
    f.manager.AddChild(front.get());
    ClearDirty(f.manager);

    a11->MarkDirty();
    EXPECT_TRUE(a11->mDirty);
    EXPECT_TRUE(a1->mDirty);
    EXPECT_FALSE(a2->mDirty);
    // Among top-level widgets the usual rule holds.
    EXPECT_EQ(DirtyNames(f.manager), (Names{"Top", "Front"}));
    f.manager.RemoveAllChildren(false, true);
}

struct FullMarkCase {
    const char* label;
    bool coverHasAlpha;
    bool coverHasTransparencies;
    bool backVisible;
    Names expected;
};

void PrintTo(const FullMarkCase& c, std::ostream* os) { *os << c.label; }

class MarkDirtyFullTest : public ::testing::TestWithParam<FullMarkCase> {};

TEST_P(MarkDirtyFullTest, StopsAtTheFirstOpaqueWidgetCoveringTheArea)
{
    const FullMarkCase& c = GetParam();
    WidgetFixture f;
    auto back = f.Make("Back", Rect(0, 0, 800, 600));
    auto cover = f.Make("Cover", Rect(0, 0, 800, 600));
    auto w = f.Make("W", Rect(100, 100, 50, 50));
    auto front = f.Make("Front", Rect(120, 120, 50, 50));
    for (auto* x : {back.get(), cover.get(), w.get(), front.get()})
        f.manager.AddChild(x);
    cover->mHasAlpha = c.coverHasAlpha;
    cover->mHasTransparencies = c.coverHasTransparencies;
    back->mVisible = c.backVisible;
    ClearDirty(f.manager);

    w->MarkDirtyFull();
    EXPECT_EQ(DirtyNames(f.manager), c.expected) << c.label;
    f.manager.RemoveAllChildren(false, false);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkDirtyFullTest,
    ::testing::Values(FullMarkCase{"opaque cover", false, false, true, {"Cover", "W", "Front"}},
                      FullMarkCase{"cover with alpha", true, false, true, {"Back", "Cover", "W", "Front"}},
                      FullMarkCase{"cover with transparencies", false, true, true, {"Back", "Cover", "W", "Front"}},
                      FullMarkCase{"hidden widgets are skipped", true, false, false, {"Cover", "W", "Front"}}));

TEST(WidgetContainer, HasAlphaWidgetRepaintsWhatLiesBehindIt)
{
    WidgetFixture f;
    auto back = f.Make("Back", Rect(0, 0, 800, 600));
    auto glass = f.Make("Glass", Rect(100, 100, 50, 50));
    f.manager.AddChild(back.get());
    f.manager.AddChild(glass.get());
    glass->mHasAlpha = true;
    ClearDirty(f.manager);

    glass->MarkDirty();
    EXPECT_EQ(DirtyNames(f.manager), (Names{"Back", "Glass"}));
    f.manager.RemoveAllChildren(false, false);
}

TEST(WidgetContainer, MarkAllDirtyReachesEveryWidget)
{
    WidgetFixture f;
    auto a = f.Make("A", Rect(0, 0, 10, 10));
    auto a1 = f.Make("A1", Rect(0, 0, 5, 5));
    auto b = f.Make("B", Rect(400, 400, 10, 10));
    a->AddChild(a1.get());
    f.manager.AddChild(a.get());
    f.manager.AddChild(b.get());
    ClearDirty(f.manager);

    f.manager.MarkAllDirty();
    EXPECT_TRUE(f.manager.mDirty);
    EXPECT_EQ(DirtyNames(f.manager), (Names{"A", "B"}));
    EXPECT_TRUE(a1->mDirty);
    f.manager.RemoveAllChildren(false, true);
}

// ---- update walk -----------------------------------------------------------

TEST(WidgetContainer, WidgetRemovingItselfDuringUpdateDoesNotStopTheWalk)
{
    WidgetFixture f;
    auto a = f.Make("A", Rect());
    auto b = f.Make("B", Rect());
    auto c = f.Make("C", Rect());
    for (auto* w : {a.get(), b.get(), c.get()})
        f.manager.AddChild(w);
    b->hook = [&](RecordingWidget& self, const std::string& e) {
        if (e == "Update")
            f.manager.RemoveChild(&self);
    };
    f.Take();

    f.manager.UpdateFrame();
    EXPECT_EQ(f.Take(), (EventLog{"A:Update", "B:Update", "B:Removed", "C:Update"}));
    f.manager.UpdateFrame();
    EXPECT_EQ(f.Take(), (EventLog{"A:Update", "C:Update"}));
    f.manager.RemoveAllChildren(false, false);
}

TEST(WidgetContainer, WidgetDeletingItselfDuringUpdateDoesNotStopTheWalk)
{
    WidgetFixture f;
    auto a = f.Make("A", Rect());
    auto* b = new RecordingWidget("B", &f.log);
    auto c = f.Make("C", Rect());
    f.manager.AddChild(a.get());
    f.manager.AddChild(b);
    f.manager.AddChild(c.get());
    b->hook = [](RecordingWidget& self, const std::string& e) {
        if (e == "Update")
            delete &self;
    };
    f.Take();

    f.manager.UpdateFrame();
    EXPECT_EQ(f.Take(), (EventLog{"A:Update", "B:Update", "C:Update"}));
    EXPECT_EQ(ChildNames(f.manager), (Names{"A", "C"}));
    f.manager.RemoveAllChildren(false, false);
}

TEST(WidgetContainer, ChangesToSiblingsDuringTheWalk)
{
    WidgetFixture f;
    auto a = f.Make("A", Rect());
    auto b = f.Make("B", Rect());
    auto c = f.Make("C", Rect());
    auto late = f.Make("Late", Rect());
    auto early = f.Make("Early", Rect());
    early->mZOrder = -1;
    for (auto* w : {a.get(), b.get(), c.get()})
        f.manager.AddChild(w);
    a->hook = [&](RecordingWidget&, const std::string& e) {
        if (e != "Update")
            return;
        f.manager.RemoveChild(b.get());     // in front, not reached yet: skipped
        f.manager.AddChild(late.get());     // in front: reached this frame
        f.manager.AddChild(early.get());    // behind the position: waits for the next frame
    };
    f.Take();

    f.manager.UpdateFrame();
    EXPECT_EQ(f.Take(), (EventLog{"A:Update", "B:Removed", "Late:Added", "Early:Added", "C:Update", "Late:Update"}));
    f.manager.RemoveAllChildren(false, false);
}

TEST(WidgetContainer, WidgetReachedTwiceInOneFrameIsUpdatedOnce)
{
    WidgetFixture f;
    auto a = f.Make("A", Rect());
    auto b = f.Make("B", Rect());
    f.manager.AddChild(a.get());
    f.manager.AddChild(b.get());
    a->hook = [&](RecordingWidget& self, const std::string& e) {
        if (e == "Update")
            f.manager.BringChildToFront(&self);
    };
    f.Take();

    f.manager.UpdateFrame();
    EXPECT_EQ(f.Take(), (EventLog{"A:Update", "A:ZOrderChanged", "B:Update"}));
    EXPECT_EQ(a->mUpdateCount, 1);
    f.manager.RemoveAllChildren(false, false);
}

TEST(WidgetContainer, NestedFrameInsideAnUpdateEndsTheInterruptedWalk)
{
    WidgetFixture f;
    auto a = f.Make("A", Rect());
    auto b = f.Make("B", Rect());
    auto c = f.Make("C", Rect());
    for (auto* w : {a.get(), b.get(), c.get()})
        f.manager.AddChild(w);
    bool waiting = false;
    b->hook = [&](RecordingWidget&, const std::string& e) {
        // A modal wait runs whole frames from inside an update.
        if (e == "Update" && !waiting) {
            waiting = true;
            f.manager.UpdateFrame();
        }
    };
    f.Take();

    f.manager.UpdateFrame();
    EXPECT_EQ(f.Take(), (EventLog{"A:Update", "B:Update", "A:Update", "B:Update", "C:Update"}));
    EXPECT_EQ(f.manager.mUpdateCount, 2);
    f.manager.RemoveAllChildren(false, false);
}

TEST(WidgetContainer, FlagModifiersSteerTheUpdateWalk)
{
    WidgetFixture f;
    auto frozen = f.Make("Frozen", Rect());
    auto frozenChild = f.Make("FrozenChild", Rect());
    auto blinking = f.Make("Blinking", Rect(0, 0, 10, 10));
    frozen->AddChild(frozenChild.get());
    frozen->mFlagModifier = FlagModifier{0, UpdateFlag};
    blinking->mFlagModifier = FlagModifier{DirtyEachUpdateFlag, 0};
    f.manager.AddChild(frozen.get());
    f.manager.AddChild(blinking.get());
    ClearDirty(f.manager);
    f.Take();

    EXPECT_TRUE(f.manager.UpdateFrame());
    EXPECT_EQ(f.Take(), (EventLog{"Blinking:Update"}));
    EXPECT_TRUE(blinking->mDirty);

    // A node without manager updates nothing below it.
    EventLog detachedLog;
    RecordingWidget detached("D", &detachedLog), detachedChild("DC", &detachedLog);
    detached.AddChild(&detachedChild);
    WidgetFlagState state;
    detached.UpdateTree(state);
    EXPECT_TRUE(detachedLog.empty());
    detached.RemoveAllChildren(false, false);
    f.manager.RemoveAllChildren(false, true);
}

TEST(WidgetContainer, FractionalUpdateReachesEveryUpdatingWidget)
{
    WidgetFixture f;
    auto a = f.Make("A", Rect());
    auto a1 = f.Make("A1", Rect());
    a->AddChild(a1.get());
    f.manager.AddChild(a.get());
    f.Take();

    f.manager.UpdateFrameFraction(0.5f);
    f.manager.UpdateFrameFraction(0.5f);
    EXPECT_EQ(f.Take(), (EventLog{"A:UpdateFraction(0.500000)", "A1:UpdateFraction(0.500000)",
                                  "A:UpdateFraction(0.500000)", "A1:UpdateFraction(0.500000)"}));
    EXPECT_EQ(f.manager.mUpdateCount, 0);
    f.manager.RemoveAllChildren(false, true);
}

// ---- hit testing -----------------------------------------------------------

TEST(WidgetContainer, HitTestFindsTheFrontmostWidgetTakingTheMouse)
{
    WidgetFixture f;
    auto back = f.Make("Back", Rect(0, 0, 800, 600));
    auto glass = std::make_unique<HalfTransparentWidget>("Glass", &f.log, Rect(100, 100, 100, 100));
    auto parent = f.Make("Parent", Rect(300, 0, 100, 100));
    auto sticking = f.Make("Sticking", Rect(90, 10, 40, 10));
    auto margined = f.Make("Margined", Rect(500, 0, 100, 100));
    auto ghost = f.Make("Ghost", Rect(600, 0, 100, 100));
    auto ghostChild = f.Make("GhostChild", Rect(10, 10, 10, 10));
    auto disabled = f.Make("Disabled", Rect(0, 300, 50, 50));
    parent->AddChild(sticking.get());
    ghost->AddChild(ghostChild.get());
    margined->mMargins = Margins{10, 10, 10, 10};
    ghost->mMouseVisible = false;
    for (RecordingWidget* w : {back.get(), static_cast<RecordingWidget*>(glass.get()), parent.get(), margined.get(),
                               ghost.get(), disabled.get()})
        f.manager.AddChild(w);
    disabled->mDisabled = true;

    struct Probe {
        int x, y;
        const char* expected;  // nullptr: nothing
        int localX, localY;
    };
    const Probe probes[] = {
        {160, 110, "Glass", 60, 10},
        {110, 110, "Back", 110, 110},          // transparent half lets the click through
        {415, 15, "Sticking", 25, 5},          // outside its parent's rectangle
        {505, 5, "Back", 505, 5},              // inside the margins
        {510, 10, "Margined", 10, 10},
        {615, 15, "GhostChild", 5, 5},
        {650, 50, "Back", 650, 50},            // a mouse-invisible widget is never the hit
        {10, 310, nullptr, 0, 0},              // a disabled hit answers nothing
    };
    for (const Probe& p : probes) {
        int lx = -1, ly = -1;
        Widget* hit = f.manager.GetWidgetAt(p.x, p.y, &lx, &ly);
        if (!p.expected) {
            EXPECT_EQ(hit, nullptr) << p.x << "," << p.y;
            continue;
        }
        ASSERT_NE(hit, nullptr) << p.x << "," << p.y;
        EXPECT_EQ(static_cast<RecordingWidget*>(hit)->name, p.expected) << p.x << "," << p.y;
        EXPECT_EQ(lx, p.localX) << p.x << "," << p.y;
        EXPECT_EQ(ly, p.localY) << p.x << "," << p.y;
    }
    EXPECT_EQ(f.manager.GetWidgetAtRaw(10, 310), disabled.get());

    // A hidden parent, or one without the mouse flag, hides its whole subtree.
    parent->mVisible = false;
    EXPECT_EQ(f.manager.GetWidgetAt(415, 15), back.get());
    parent->mVisible = true;
    parent->mFlagModifier = FlagModifier{0, MouseFlag};
    EXPECT_EQ(f.manager.GetWidgetAt(415, 15), back.get());
    f.manager.RemoveAllChildren(false, true);
}

// ---- attaching and detaching ----------------------------------------------

TEST(WidgetContainer, SubtreeIsToldOnceWhenAttachedAndOnceWhenDetached)
{
    WidgetFixture f;
    auto p = f.Make("P", Rect(0, 0, 100, 100));
    auto c = f.Make("C", Rect(0, 0, 50, 50));
    auto g = f.Make("G", Rect(0, 0, 5, 5));
    c->AddChild(g.get());
    p->AddChild(c.get());  // filled while detached
    EXPECT_EQ(c->mWidgetManager, nullptr);
    f.Take();

    f.manager.AddChild(p.get());
    EXPECT_EQ(f.Take(), (EventLog{"G:Added", "C:Added", "P:Added"}));
    EXPECT_EQ(g->mWidgetManager, &f.manager);

    f.manager.RemoveChild(p.get());
    EXPECT_EQ(f.Take(), (EventLog{"G:Removed", "C:Removed", "P:Removed"}));
    EXPECT_EQ(g->mWidgetManager, nullptr);
    EXPECT_EQ(p->mParent, nullptr);
    EXPECT_EQ(c->mParent, p.get());  // the subtree stays together
    p->RemoveAllChildren(false, true);
}

TEST(WidgetContainer, RemoveAllChildrenCanDeleteRecursively)
{
    WidgetFixture f;
    auto* p = new RecordingWidget("P", &f.log);
    auto* c = new RecordingWidget("C", &f.log);
    p->AddChild(c);
    f.manager.AddChild(p);
    f.manager.RemoveAllChildren(true, true);
    EXPECT_TRUE(f.manager.mChildren.empty());
}

TEST(WidgetContainer, DestroyedParentLeavesItsChildrenWithoutParent)
{
    EventLog log;
    RecordingWidget child("C", &log);
    {
        RecordingWidget parent("P", &log);
        parent.AddChild(&child);
    }
    EXPECT_EQ(child.mParent, nullptr);
    child.MarkDirty();
    EXPECT_TRUE(child.mDirty);
}

} // namespace
