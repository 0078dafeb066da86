#pragma once
// The application's slide animator of screens and dialogs.

namespace Kova {

class Widget;

class WidgetMover {
public:
    WidgetMover() = default;
    WidgetMover(const WidgetMover&) = delete;
    WidgetMover& operator=(const WidgetMover&) = delete;
    virtual ~WidgetMover() = default;

    // todo: mark the widget ready to move
    void SetReady(Widget* /*widget*/, bool /*ready*/) {}
    // todo: whether the widget is still being moved
    bool Contains(const Widget* /*widget*/) const { return false; }
};

} // namespace Kova
