#pragma once
// Slides widgets in straight lines over 20 updates: from off screen to their
// place, or from their place off screen (then the widget is removed and
// deleted). Direction 5 holds a leaving widget on top, unmoved, for 100
// updates. While any entry is held not ready, nothing moves.

#include <functional>
#include <vector>

namespace Kova {

class Widget;
class WidgetContainer;

class WidgetMover {
public:
    static constexpr int SlideSteps = 20;
    static constexpr int HoldSteps = 100;
    enum Direction : int { InPlace = 0, Left = 1, Right = 2, Down = 3, Up = 4, HeldOnTop = 5 };

    struct Entry {
        Widget* widget = nullptr;
        int stepsLeft = 0;
        bool removeWhenDone = false;
        float startX = 0;
        float startY = 0;
        float endX = 0;
        float endY = 0;
        int direction = 0;
        int stepCount = 0;
        bool ready = true;
    };

    using Deleter = std::function<void(Widget*)>;

    // The manager holds the moving widgets; the deleter frees a widget that
    // has slid out (plain delete when none is given).
    WidgetMover(WidgetContainer* manager, int windowWidth, int windowHeight, Deleter deleter = {});
    WidgetMover(const WidgetMover&) = delete;
    WidgetMover& operator=(const WidgetMover&) = delete;
    virtual ~WidgetMover() = default;

    // Direction 1 from the right, 2 from the left, 3 from the top, 4 from the bottom.
    void SlideIn(Widget* widget, int direction);
    // Direction 1 to the left, 2 to the right, 3 down, 4 up; removed and deleted at the end.
    void SlideOut(Widget* widget, int direction);
    void Update();
    // One step; false when the entry's slide ended.
    bool StepEntry(Entry& entry);
    void SetReady(Widget* widget, bool ready);
    bool IsBusy() const { return !mEntries.empty(); }
    bool Contains(const Widget* widget) const;
    bool IsRemoving(const Widget* widget) const;
    // Drops the entry without touching the widget.
    void Remove(const Widget* widget);
    // Leaving widgets are removed and deleted at once; the others stay where they are.
    void Clear();
    Entry* FindEntry(Widget* widget, bool create);
    const std::vector<Entry>& GetEntries() const { return mEntries; }

private:
    const Entry* FindEntry(const Widget* widget) const;
    void Dispose(Widget* widget);

    WidgetContainer* mManager;
    int mWindowWidth;
    int mWindowHeight;
    Deleter mDeleter;
    std::vector<Entry> mEntries;
};

} // namespace Kova
