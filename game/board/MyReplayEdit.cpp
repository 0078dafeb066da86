#include "game/board/MyReplayEdit.h"

#include "framework/widgets/ListWidget.h"
#include "game/controls/GlimoraFactories.h"

#include <utility>

namespace Kova {

MyReplayEdit::MyReplayEdit(int id, EditListener* listener, ListWidget& list, std::function<void()> typed)
    : EditWidget(id, listener), mList(list), mTyped(std::move(typed))
{
    InitGlimoraEditWidget(*this);
    // A click gives it the focus (the browser may have given it to the list).
    mWantsFocus = true;
}

void MyReplayEdit::GotFocus()
{
    EditWidget::GotFocus();
    mCursor = static_cast<int>(mText.size());
    mAnchor = 0;
    mJustFocused = true;
    MarkDirty();
}

void MyReplayEdit::Update()
{
    EditWidget::Update();
    mJustFocused = false;
}

void MyReplayEdit::KeyChar(char ch)
{
    EditWidget::KeyChar(ch);
    mTyped();
}

void MyReplayEdit::KeyDown(int key)
{
    EditWidget::KeyDown(key);
    mTyped();
}

void MyReplayEdit::MouseButtonDown(int x, int y, int button, int clickCount)
{
    if (mJustFocused) {
        mSwallowing = true;
        return;
    }
    EditWidget::MouseButtonDown(x, y, button, clickCount);
}

void MyReplayEdit::MouseButtonUp(int x, int y, int button, int clickCount)
{
    if (mSwallowing) {
        mSwallowing = false;
        return;
    }
    EditWidget::MouseButtonUp(x, y, button, clickCount);
}

void MyReplayEdit::MouseDrag(int x, int y)
{
    if (!mSwallowing)
        EditWidget::MouseDrag(x, y);
}

void MyReplayEdit::MouseWheel(int delta) { mList.MouseWheel(delta); }

} // namespace Kova
