#include "game/editor/MyEdit.h"

#include "framework/widgets/WidgetManager.h"
#include "game/content/ResourceIds.h"
#include "game/editor/EditorWidget.h"
#include "game/editor/LevelEditor.h"
#include "platform/Messages.h"

namespace Kova {

MyEdit::MyEdit(int id, EditorWidget& panel) : EditWidget(id, &panel), mPanel(panel)
{
    if (Res::FONT_SMALL != nullptr)
        SetFont(Res::FONT_SMALL);
}

MyEdit::~MyEdit()
{
    if (mParent != nullptr)
        mParent->RemoveChild(this);
}

bool MyEdit::KeyHeld(int key) const
{
    return mWidgetManager != nullptr && mWidgetManager->mKeyDown[static_cast<std::size_t>(key)];
}

void MyEdit::GotFocus()
{
    EditWidget::GotFocus();
    mFirstKey = false;
    mPanel.FieldFocused(mId);
}

void MyEdit::KeyChar(char ch)
{
    const auto code = static_cast<unsigned char>(ch);
    if (ch == CopyChar && KeyHeld(VK_CONTROL) && KeyHeld(VK_SHIFT)) {
        mPanel.OpenCurveEditor(mId);
    } else if (ch == CopyChar || ch == PasteChar || ch == CutChar || code >= 27) {
        EditWidget::KeyChar(ch);
    } else if (ch == UndoChar) {
        mPanel.UndoInField();
        mUndone = true;
    } else {
        // The editor's commands work while a field has the focus.
        mPanel.GetEditor().KeyChar(ch);
    }
}

void MyEdit::KeyDown(int key)
{
    if (!mFirstKey) {
        mFirstKey = true;
        mPanel.GetEditor().TakeUndoSnapshot(false);
    }
    if (key == VK_ESCAPE) {
        if (mWidgetManager != nullptr)
            mWidgetManager->SetFocus(&mPanel.GetEditor());
    } else if (key == VK_PRIOR || key == VK_NEXT) {
        mPanel.GetEditor().KeyDown(key);
    } else if (key == VK_UP || key == VK_DOWN) {
        mPanel.StepChoice(mId, key == VK_UP);
    } else {
        EditWidget::KeyDown(key);
    }
}

void MyEdit::MouseDown(int x, int y, int clickCount)
{
    mPanel.MarkUsed(mId);
    if (clickCount < 0) {
        if (mPanel.IsCurveField(mId))
            mPanel.OpenCurveEditor(mId);
        else
            mPanel.ShowChoicePopup(mId, KeyHeld(VK_CONTROL) || clickCount == -2, 0, 0, -1);
        return;
    }
    if (mWidgetManager != nullptr)
        mWidgetManager->SetFocus(this);
    if (mPanel.IsCurveField(mId))
        mPanel.TakeCurveFromClipboard(mId);
    EditWidget::MouseDown(x, y, clickCount);
}

void MyEdit::MouseUp(int x, int y, int clickCount)
{
    if (clickCount > 0)
        EditWidget::MouseUp(x, y, clickCount);
}

void MyEdit::MouseDrag(int x, int y)
{
    if (mWidgetManager != nullptr && mWidgetManager->IsLeftButtonDown())
        EditWidget::MouseDrag(x, y);
}

} // namespace Kova
