#pragma once

#include "framework/graphics/Graphics.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetHost.h"
#include "framework/widgets/WidgetManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kova::Test {

// The application operations the widgets call, recorded.
class FakeWidgetHost : public WidgetHost {
public:
    std::vector<int> cursors;
    bool is3D = false;
    mutable int is3DQueries = 0;

    void SetCursor(int cursorId) override { cursors.push_back(cursorId); }
    bool Is3DAccelerated() const override
    {
        ++is3DQueries;
        return is3D;
    }
};

using EventLog = std::vector<std::string>;

// A widget that writes every call it receives into a shared log as
// "name:Event(args)", then runs an optional hook (which may change the tree).
class RecordingWidget : public Widget {
public:
    std::string name;
    EventLog* log = nullptr;
    std::function<void(RecordingWidget&, const std::string& event)> hook;
    Color fill{0, 0, 0, 0};  // alpha 0: Draw paints nothing

    RecordingWidget(std::string widgetName, EventLog* eventLog, Rect rect = Rect(0, 0, 10, 10))
        : name(std::move(widgetName)), log(eventLog)
    {
        mX = rect.x;
        mY = rect.y;
        mWidth = rect.width;
        mHeight = rect.height;
    }

    void Update() override
    {
        Widget::Update();
        Note("Update");
    }
    void UpdateFraction(float fraction) override { Note("UpdateFraction(" + std::to_string(fraction) + ")"); }
    void Draw(Graphics& g) override
    {
        g.SetColor(fill);
        g.FillRect(0, 0, mWidth, mHeight);
        Note("Draw");
    }
    void DrawOverlayPriority(Graphics& g, int priority) override
    {
        Widget::DrawOverlayPriority(g, priority);
        Note("Overlay(" + std::to_string(priority) + ")");
    }
    void GotFocus() override
    {
        Widget::GotFocus();
        Note("GotFocus");
    }
    void LostFocus() override
    {
        Widget::LostFocus();
        Note("LostFocus");
    }
    void KeyChar(char ch) override { Note("Char(" + std::to_string(static_cast<unsigned char>(ch)) + ")"); }
    void KeyDown(int key) override
    {
        Widget::KeyDown(key);
        Note("KeyDown(" + std::to_string(key) + ")");
    }
    void KeyUp(int key) override { Note("KeyUp(" + std::to_string(key) + ")"); }
    void MouseEnter() override { Note("Enter"); }
    void MouseLeave() override { Note("Leave"); }
    void MouseMove(int x, int y) override { Note("Move(" + Pair(x, y) + ")"); }
    void MouseButtonDown(int x, int y, int button, int count) override
    {
        Note("Down(" + Pair(x, y) + "," + std::to_string(button) + "," + std::to_string(count) + ")");
    }
    void MouseButtonUp(int x, int y, int button, int count) override
    {
        Note("Up(" + Pair(x, y) + "," + std::to_string(button) + "," + std::to_string(count) + ")");
    }
    void MouseDrag(int x, int y) override { Note("Drag(" + Pair(x, y) + ")"); }
    void MouseWheel(int delta) override { Note("Wheel(" + std::to_string(delta) + ")"); }
    void OnAddedToManager(WidgetManager* manager) override
    {
        Widget::OnAddedToManager(manager);
        Note("Added");
    }
    void OnRemovedFromManager(WidgetManager* manager) override
    {
        Widget::OnRemovedFromManager(manager);
        Note("Removed");
    }
    void ZOrderChanged() override { Note("ZOrderChanged"); }

    void Note(const std::string& event)
    {
        if (log)
            log->push_back(name + ":" + event);
        if (hook) {
            // The hook may delete this widget: nothing of it is used afterwards.
            auto run = hook;
            run(*this, event);
        }
    }

private:
    static std::string Pair(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
};

// A root over an 800 x 600 window, mouse in the window, and a log.
struct WidgetFixture {
    FakeWidgetHost host;
    EventLog log;
    WidgetManager manager{&host};

    WidgetFixture() { manager.SetCoordinateMapping(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600)); }

    std::unique_ptr<RecordingWidget> Make(const std::string& name, Rect rect)
    {
        return std::make_unique<RecordingWidget>(name, &log, rect);
    }

    // The log since the last call.
    EventLog Take()
    {
        EventLog taken;
        taken.swap(log);
        return taken;
    }
};

// The names of the root's top-level widgets that are dirty, back to front.
inline std::vector<std::string> DirtyNames(const WidgetContainer& container)
{
    std::vector<std::string> names;
    for (const Widget* w : container.mChildren) {
        if (w->mDirty)
            names.push_back(static_cast<const RecordingWidget*>(w)->name);
    }
    return names;
}

inline std::vector<std::string> ChildNames(const WidgetContainer& container)
{
    std::vector<std::string> names;
    for (const Widget* w : container.mChildren)
        names.push_back(static_cast<const RecordingWidget*>(w)->name);
    return names;
}

inline void ClearDirty(WidgetContainer& node)
{
    node.mDirty = false;
    for (Widget* w : node.mChildren)
        ClearDirty(*w);
}

} // namespace Kova::Test
