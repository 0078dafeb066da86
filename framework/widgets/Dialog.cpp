#include "framework/widgets/Dialog.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetFont.h"
#include "framework/widgets/WidgetHost.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/Gdi.h"

#include <algorithm>

namespace Kova {

namespace {

// How far a dragged dialog may leave the root, and how far inside it the
// grab point stays.
constexpr int DragSlack = 8;

// v held to lo..hi; lo wins when the range is empty.
int HoldWithin(int v, int lo, int hi)
{
    return std::max(lo, std::min(v, hi));
}

std::string Label(WidgetHost* host, const char* id, const char* fallback)
{
    return host ? host->GetStringPropertyOrDefault(id, fallback) : std::string(fallback);
}

} // namespace

Dialog::Dialog(Image* componentImage, Image* buttonImage, int id, bool modal, const std::string& header,
               const std::string& lines, const std::string& footer, int buttonMode)
    : mComponentImage(componentImage), mDialogHeader(header), mDialogFooter(footer), mDialogLines(lines), mId(id),
      mIsModal(modal)
{
    WidgetHost* const host = GetWidgetHost();
    if (host)
        mDialogListener = host->GetDefaultDialogListener();
    if (buttonMode >= DialogButtonsYesNo && buttonMode <= DialogButtonsFooter)
        mButtonMode = static_cast<DialogButtonMode>(buttonMode);
    mButtonHeight = buttonImage ? buttonImage->GetHeight() : 24;

    switch (mButtonMode) {
    case DialogButtonsYesNo:
    case DialogButtonsOkCancel: {
        const bool yesNo = mButtonMode == DialogButtonsYesNo;
        mYesButton = std::make_unique<DialogButton>(buttonImage, YesButtonId, this);
        mNoButton = std::make_unique<DialogButton>(buttonImage, NoButtonId, this);
        mYesButton->mLabel = yesNo ? Label(host, "DIALOG_BUTTON_YES", "YES") : Label(host, "DIALOG_BUTTON_OK", "OK");
        mNoButton->mLabel =
            yesNo ? Label(host, "DIALOG_BUTTON_NO", "NO") : Label(host, "DIALOG_BUTTON_CANCEL", "CANCEL");
        break;
    }
    case DialogButtonsFooter:
        mYesButton = std::make_unique<DialogButton>(buttonImage, YesButtonId, this);
        mYesButton->mLabel = footer;
        break;
    case DialogButtonsNone: break;
    }

    // Without a button image the buttons are grey bevelled boxes: black labels.
    const Color buttonText = buttonImage ? Color::White : Color::Black;
    const Color colors[] = {
        {255, 255, 255}, {255, 255, 0}, {255, 255, 255}, buttonText, buttonText, {80, 80, 80}, {255, 255, 255},
    };
    SetColorsRGBA(colors, static_cast<int>(std::size(colors)));

    mPriority = 1;
    mHasAlpha = true;
    mHasTransparencies = true;
}

// The buttons leave the root as they go.
Dialog::~Dialog() = default;

void Dialog::SetColor(int index, const Color& color)
{
    Widget::SetColor(index, color);
    const int buttonIndex = index == ColorButtonText ? ButtonWidget::ColorLabel
                            : index == ColorButtonTextHilite ? ButtonWidget::ColorLabelHilite
                                                              : -1;
    if (buttonIndex < 0)
        return;
    for (DialogButton* button : {mYesButton.get(), mNoButton.get()}) {
        if (button)
            button->SetColor(buttonIndex, color);
    }
}

void Dialog::SetButtonFont(const Font* font)
{
    for (DialogButton* button : {mYesButton.get(), mNoButton.get()}) {
        if (button)
            button->SetFont(font);
    }
}

void Dialog::SetHeaderFont(const Font* font)
{
    mHeaderFont = font ? font->Duplicate() : nullptr;
}

void Dialog::SetLinesFont(const Font* font)
{
    mLinesFont = font ? font->Duplicate() : nullptr;
}

void Dialog::EnsureFonts()
{
    if (!mHeaderFont)
        mHeaderFont = MakeDefaultWidgetFont(14, ANSI_CHARSET);
    if (!mLinesFont)
        mLinesFont = MakeDefaultWidgetFont(12, ANSI_CHARSET);
}

bool Dialog::IsModal() const { return mIsModal; }

void Dialog::OnAddedToManager(WidgetManager* manager)
{
    Widget::OnAddedToManager(manager);
    for (DialogButton* button : {mYesButton.get(), mNoButton.get()}) {
        if (button)
            manager->AddChild(button);
    }
}

void Dialog::OnRemovedFromManager(WidgetManager* manager)
{
    Widget::OnRemovedFromManager(manager);
    for (DialogButton* button : {mYesButton.get(), mNoButton.get()}) {
        if (button)
            manager->RemoveChild(button);
    }
}

void Dialog::ZOrderChanged()
{
    if (!mWidgetManager)
        return;
    for (DialogButton* button : {mYesButton.get(), mNoButton.get()}) {
        if (button)
            mWidgetManager->PlaceChildInFront(button, this);
    }
}

void Dialog::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    const Margins& back = mBackgroundInsets;
    const Margins& content = mContentInsets;
    const int buttonY = y + height - content.bottom - back.bottom - mButtonHeight;
    if (mYesButton && mNoButton) {
        const int buttonWidth = (width - 2 * mButtonSidePadding - content.left - content.right - back.left -
                                 back.right - mButtonHorzSpacing) /
                                2;
        const int firstX = x + back.left + content.left + mButtonSidePadding;
        mYesButton->Resize(firstX, buttonY, buttonWidth, mButtonHeight);
        mNoButton->Resize(firstX + buttonWidth + mButtonHorzSpacing, buttonY, buttonWidth, mButtonHeight);
    } else if (mYesButton) {
        mYesButton->Resize(x + back.left + content.left, buttonY,
                           width - content.left - content.right - back.left - back.right, mButtonHeight);
    }
}

void Dialog::Draw(Graphics& g)
{
    EnsureFonts();
    const Margins& back = mBackgroundInsets;
    const Margins& content = mContentInsets;
    const Rect box(back.left, back.top, mWidth - back.left - back.right, mHeight - back.top - back.bottom);
    if (mComponentImage) {
        g.DrawNineGrid(mComponentImage, box);
    } else {
        g.SetColor(GetColor(ColorPanelOutline));
        g.DrawRect(12, 12, mWidth - 25, mHeight - 25);
        g.SetColor(GetColor(ColorPanelFill));
        g.FillRect(13, 13, mWidth - 26, mHeight - 26);
        g.SetColor(Color(0, 0, 0, 128));
        g.FillRect(mWidth - 12, 24, 12, mHeight - 36);
        g.FillRect(24, mHeight - 12, mWidth - 24, 12);
    }

    int y = content.top + back.top;
    if (!mDialogHeader.empty()) {
        g.SetFont(mHeaderFont.get());
        g.SetColor(GetColor(ColorHeader));
        const int baseline = y - mHeaderFont->GetAscentPadding() + mHeaderFont->GetAscent();
        DrawCenteredLine(g, baseline, mDialogHeader);
        y = baseline - mHeaderFont->GetAscent() + mHeaderFont->GetHeight() + mSpaceAfterHeader;
    }

    g.SetFont(mLinesFont.get());
    g.SetColor(GetColor(ColorLines));
    const Rect linesRect(back.left + content.left + 2, y,
                         mWidth - back.left - back.right - content.left - content.right - 4, 0);
    y += DrawWrappedText(g, linesRect, mDialogLines, mLinesFont->GetLineSpacing() + mLineSpacingOffset, mTextAlign);

    if (!mDialogFooter.empty() && mButtonMode != DialogButtonsFooter) {
        g.SetFont(mHeaderFont.get());
        g.SetColor(GetColor(ColorFooter));
        DrawCenteredLine(g, y + mHeaderFont->GetLineSpacing() + 8, mDialogFooter);
    }
}

int Dialog::GetPreferredHeight(int width)
{
    EnsureFonts();
    const Margins& back = mBackgroundInsets;
    const Margins& content = mContentInsets;
    int height = content.top + content.bottom + back.top + back.bottom;
    bool counted = false;
    if (!mDialogHeader.empty()) {
        height += mHeaderFont->GetHeight() - mHeaderFont->GetAscentPadding();
        counted = true;
    }
    if (!mDialogLines.empty()) {
        if (counted)
            height += mSpaceAfterHeader;
        Graphics measure;
        measure.SetFont(mLinesFont.get());
        height += MeasureWrappedText(measure, width - content.left - content.right - back.left - back.right - 4,
                                     mDialogLines, mLinesFont->GetLineSpacing() + mLineSpacingOffset);
        counted = true;
    }
    if (!mDialogFooter.empty() && mButtonMode != DialogButtonsFooter) {
        if (counted)
            height += 8;
        height += mHeaderFont->GetLineSpacing();
        counted = true;
    }
    if (mYesButton || mNoButton) {
        if (counted)
            height += 8;
        height += mButtonHeight + 8;
    }
    return height;
}

int Dialog::WaitForResult(bool closeWhenDone)
{
    WidgetHost* const host = mWidgetManager && mWidgetManager->mApp ? mWidgetManager->mApp : GetWidgetHost();
    if (!host)
        return mResult;
    while (host->LoopStep() && mWidgetManager && mResult == NoResult) {
    }
    const int result = mResult;
    if (closeWhenDone)
        host->CloseDialogById(mId);
    return result;
}

void Dialog::ShowCursor(int cursorId)
{
    if (mWidgetManager && mWidgetManager->mApp)
        mWidgetManager->mApp->SetCursor(cursorId);
}

void Dialog::MouseButtonDown(int x, int y, int, int clickCount)
{
    if (clickCount != 1)
        return;
    mDragging = true;
    mDragMouseX = x;
    mDragMouseY = y;
    ShowCursor(WidgetHost::CursorDrag);
}

void Dialog::MouseDrag(int x, int y)
{
    if (!mDragging)
        return;
    const int rootWidth = mWidgetManager ? mWidgetManager->mWidth : 0;
    const int rootHeight = mWidgetManager ? mWidgetManager->mHeight : 0;
    const int newX = HoldWithin(x + mX - mDragMouseX, -DragSlack, rootWidth + DragSlack - mWidth);
    const int newY = HoldWithin(y + mY - mDragMouseY, -DragSlack, rootHeight + DragSlack - mHeight);
    mDragMouseX = HoldWithin(x + mX - newX, DragSlack, mWidth - DragSlack - 1);
    mDragMouseY = HoldWithin(y + mY - newY, DragSlack, mHeight - DragSlack - 1);
    Move(newX, newY);
}

void Dialog::MouseButtonUp(int, int, int, int)
{
    mDragging = false;
    ShowCursor(WidgetHost::CursorArrow);
}

void Dialog::ButtonPressed(int id)
{
    if ((id == YesButtonId || id == NoButtonId) && mDialogListener)
        mDialogListener->DialogButtonPressed(mId, id);
}

void Dialog::ButtonClicked(int id)
{
    if (id != YesButtonId && id != NoButtonId)
        return;
    mResult = id;
    if (mDialogListener)
        mDialogListener->DialogButtonClicked(mId, id);
}

} // namespace Kova
