#pragma once
// An edit field of a property panel: keys that are not text go on to the
// level editor (so its commands work while a field has the focus), Up and
// Down step the field's choice list, a right click opens the list or, for a
// curve, the curve program.

#include "framework/widgets/EditWidget.h"

namespace Kova {

class EditorWidget;

class MyEdit : public EditWidget {
public:
    MyEdit(int id, EditorWidget& panel);
    ~MyEdit() override;

    void GotFocus() override;
    void KeyChar(char ch) override;
    void KeyDown(int key) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    void MouseDrag(int x, int y) override;

    // The choice last put into the field; -1 for none.
    int mChoiceIndex = -1;
    bool mFirstKey = false;
    bool mUndone = false;

private:
    bool KeyHeld(int key) const;

    EditorWidget& mPanel;
};

} // namespace Kova
