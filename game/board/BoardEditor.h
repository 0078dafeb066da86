#pragma once
// The level editor as the board sees it: a widget the board shows over its
// play field for a developer and takes down again. The application makes it
// (the editor's layer sits above the board), as it makes the rules.

#include <functional>
#include <memory>

namespace Kova {

class Board;
class Widget;

class BoardEditor {
public:
    virtual ~BoardEditor() = default;

    // The widget the board adds to and removes from the widget manager.
    virtual Widget& GetWidget() = 0;
    // Lays the editor over the board, focused, with the level back at its start.
    virtual void ShowEditor() = 0;
    // Takes it down; the board plays what was edited.
    virtual void HideEditor() = 0;
    // Before the board loads another level: an autosave of unsaved edits.
    virtual void SaveAutosave() = 0;
    // The Alt+character keys the editor takes before the window menu.
    virtual bool WantsKey(char key) const = 0;
};

using EditorFactory = std::function<std::unique_ptr<BoardEditor>(Board&)>;

} // namespace Kova
