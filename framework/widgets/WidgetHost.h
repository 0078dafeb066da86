#pragma once

namespace Kova {

// What the widget toolkit asks of the application object that owns the
// widget manager. The application implements it; tests use a small fake.
class WidgetHost {
public:
    // Cursor ids: 0 arrow, 1 hand, 2 drag, 3 text.
    static constexpr int CursorArrow = 0;
    static constexpr int CursorHand = 1;

    virtual ~WidgetHost() = default;

    // Stores the cursor id and shows that cursor at once.
    virtual void SetCursor(int cursorId) = 0;
    // The display draws through the 3D renderer.
    virtual bool Is3DAccelerated() = 0;
};

} // namespace Kova
