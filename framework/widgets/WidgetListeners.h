#pragma once
// The callback interfaces through which controls report to their owners. An
// owner implements the ones it needs and overrides only what it uses; every
// call carries the reporting control's id. Controls hold their listener
// without owning it, so none of these is ever deleted through.

#include <string>

namespace Kova {

class ButtonListener {
public:
    // A mouse button (any) went down on the button; the count is signed.
    virtual void ButtonPressedWithClicks(int id, int /*clickCount*/) { ButtonPressed(id); }
    virtual void ButtonPressed(int /*id*/) {}
    // Released over the button while the application has focus.
    virtual void ButtonClicked(int /*id*/) {}
    // Once per update while held with the pointer over the button.
    virtual void ButtonHeldTick(int /*id*/) {}
    virtual void ButtonHoverBegin(int /*id*/) {}
    virtual void ButtonHoverEnd(int /*id*/) {}
    // In the button's coordinates.
    virtual void ButtonHoverMove(int /*id*/, int /*x*/, int /*y*/) {}

protected:
    ~ButtonListener() = default;
};

class CheckboxListener {
public:
    virtual void CheckboxToggled(int /*id*/, bool /*checked*/) {}

protected:
    ~CheckboxListener() = default;
};

class DialogListener {
public:
    // Button ids 1000 and 1001.
    virtual void DialogButtonPressed(int /*dialogId*/, int /*buttonId*/) {}
    // The dialog's result is already the button id.
    virtual void DialogButtonClicked(int /*dialogId*/, int /*buttonId*/) {}

protected:
    ~DialogListener() = default;
};

class EditListener {
public:
    // Enter was pressed in the field.
    virtual void EditTextEntered(int /*id*/, const std::string& /*text*/) {}
    // Answering false drops the key, the character or the edit.
    virtual bool IsKeyAllowed(int /*id*/, int /*key*/) { return true; }
    virtual bool IsCharAllowed(int /*id*/, char /*ch*/) { return true; }
    virtual bool IsTextAllowed(int /*id*/, const std::string& /*newText*/) { return true; }

protected:
    ~EditListener() = default;
};

class ListListener {
public:
    // A mouse button went down while a line was highlighted.
    virtual void ListLineClicked(int /*id*/, int /*line*/, int /*clickCount*/) {}
    // The list has left its manager.
    virtual void ListRemoved(int /*id*/) {}
    // Lines are -1 for none.
    virtual void ListHighlightChanged(int /*id*/, int /*oldLine*/, int /*newLine*/) {}

protected:
    ~ListListener() = default;
};

class ScrollListener {
public:
    virtual void ScrollValueChanged(int /*id*/, double /*value*/) {}

protected:
    ~ScrollListener() = default;
};

class SliderListener {
public:
    // 0 to 1; sent while dragging and once more on release.
    virtual void SliderValueChanged(int /*id*/, double /*value*/) {}

protected:
    ~SliderListener() = default;
};

} // namespace Kova
