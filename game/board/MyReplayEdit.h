#pragma once
// The name field of the replay and level-pack browsers: it selects its whole
// text when it gets the focus and swallows the click that gave it (with its
// drag and release), so that the selection stays; the wheel over it scrolls
// the browser's list, and every key and character is followed by the
// browser's matching of the text against the list.

#include "framework/widgets/EditWidget.h"

#include <functional>

namespace Kova {

class ListWidget;

class MyReplayEdit : public EditWidget {
public:
    // `typed` runs after every key and character the field takes.
    MyReplayEdit(int id, EditListener* listener, ListWidget& list, std::function<void()> typed);

    void GotFocus() override;
    void Update() override;
    void KeyChar(char ch) override;
    void KeyDown(int key) override;
    void MouseButtonDown(int x, int y, int button, int clickCount) override;
    void MouseButtonUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void MouseWheel(int delta) override;

    bool IsJustFocused() const { return mJustFocused; }

private:
    ListWidget& mList;
    std::function<void()> mTyped;
    // Set on focus until the next update.
    bool mJustFocused = false;
    // The focusing press is being swallowed until its release.
    bool mSwallowing = false;
};

} // namespace Kova
