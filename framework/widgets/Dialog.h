#pragma once

#include "framework/core/Rect.h"
#include "framework/graphics/Font.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetListeners.h"

#include <climits>
#include <memory>
#include <string>

namespace Kova {

class Image;

// Which buttons a dialog has along its bottom.
enum DialogButtonMode : int {
    DialogButtonsNone = 0,
    DialogButtonsYesNo = 1,
    DialogButtonsOkCancel = 2,
    DialogButtonsFooter = 3,  // one button labelled with the footer text
};

// The toolkit's message box: a framed panel with a header line, a wrapped
// body, a footer line and up to two buttons, which can be dragged by the
// mouse. The buttons sit in the root beside it (always in front of it) and
// report to the dialog, which reports to its dialog listener. A click sets
// the result but does not close the dialog: its owner does.
class Dialog : public Widget, public ButtonListener {
public:
    static constexpr int YesButtonId = 1000;  // yes, ok, or the footer button
    static constexpr int NoButtonId = 1001;   // no or cancel
    static constexpr int NoResult = INT_MAX;

    enum DialogColor : int {
        ColorHeader = 0,
        ColorLines = 1,
        ColorFooter = 2,
        ColorButtonText = 3,
        ColorButtonTextHilite = 4,
        ColorPanelFill = 5,
        ColorPanelOutline = 6,
    };

    DialogListener* mDialogListener = nullptr;
    Image* mComponentImage = nullptr;  // not owned; a nine-part box behind the content
    std::unique_ptr<DialogButton> mYesButton;
    std::unique_ptr<DialogButton> mNoButton;
    std::string mDialogHeader;
    std::string mDialogFooter;
    std::string mDialogLines;
    DialogButtonMode mButtonMode = DialogButtonsNone;
    std::unique_ptr<Font> mHeaderFont;  // defaults made on first use
    std::unique_ptr<Font> mLinesFont;
    int mTextAlign = 0;  // of the wrapped lines
    int mLineSpacingOffset = 0;
    int mButtonHeight = 24;
    Margins mBackgroundInsets;  // shrink the nine-part box
    Margins mContentInsets{24, 24, 24, 24};
    int mSpaceAfterHeader = 10;
    bool mDragging = false;
    int mDragMouseX = 0;
    int mDragMouseY = 0;
    int mId = 0;
    bool mIsModal = false;
    int mResult = NoResult;
    int mButtonHorzSpacing = 8;
    int mButtonSidePadding = 0;  // extra space at each end of a two-button row

    // Button modes other than 1 to 3 give no buttons. Modes 1 and 2 take
    // their labels from the application's texts.
    Dialog(Image* componentImage, Image* buttonImage, int id, bool modal, const std::string& header,
           const std::string& lines, const std::string& footer, int buttonMode);
    ~Dialog() override;

    virtual void SetButtonFont(const Font* font);
    virtual void SetHeaderFont(const Font* font);
    virtual void SetLinesFont(const Font* font);
    // The height that shows everything at that width.
    virtual int GetPreferredHeight(int width);
    virtual bool IsModal() const;
    // Runs the application's loop until a button is clicked, the dialog leaves
    // the tree or the application shuts down; NoResult for the last two.
    virtual int WaitForResult(bool closeWhenDone);

    void OnAddedToManager(WidgetManager* manager) override;
    void OnRemovedFromManager(WidgetManager* manager) override;
    void Draw(Graphics& g) override;
    void ZOrderChanged() override;
    void SetColor(int index, const Color& color) override;
    void Resize(int x, int y, int width, int height) override;
    void MouseButtonDown(int x, int y, int button, int clickCount) override;
    void MouseButtonUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

    void ButtonPressed(int id) override;
    void ButtonClicked(int id) override;

private:
    void EnsureFonts();
    void ShowCursor(int cursorId);
};

} // namespace Kova
