#pragma once

#include "framework/graphics/Font.h"
#include "framework/widgets/Widget.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kova {

class EditListener;

// The single-line text entry field: a Windows-1252 text with a cursor and a
// selection, scrolled sideways to keep the cursor in view, edited from the
// keyboard (arrows by character or, with Ctrl, by word; Shift selects), the
// mouse (double click selects a word) and the clipboard, with one undo step.
// Limits on characters and pixels keep the text short; a password character
// masks it. The listener may veto keys, characters and whole texts.
class EditWidget : public Widget {
public:
    enum EditColor : int {
        ColorBackground = 0,
        ColorBorder = 1,
        ColorText = 2,
        ColorSelection = 3,  // and the cursor
        ColorSelectedText = 4,
    };
    static constexpr int NoLimit = -1;
    static constexpr int NoAnchor = -1;
    // The control characters Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+Z type.
    static constexpr char CopyChar = 3;
    static constexpr char CutChar = 24;
    static constexpr char PasteChar = 22;
    static constexpr char UndoChar = 26;

    int mId = 0;
    std::string mText;
    std::unique_ptr<Font> mFont;  // a duplicate of the owner's, or the default made when first needed
    // Extra fonts the text must also fit, each with its pixel limit (NoLimit:
    // the widget's maximum pixels).
    std::vector<std::pair<std::unique_ptr<Font>, int>> mWidthCheckFonts;
    EditListener* mListener = nullptr;
    bool mBlinkOn = false;
    bool mHighlightUnfocused = false;  // selection and cursor also show without focus
    bool mWordSelection = false;       // a double click's word selection is under way
    int mCursor = 0;
    int mAnchor = NoAnchor;  // the selection's other end
    int mBlinkCounter = 0;
    int mBlinkPeriod = 40;  // updates per phase, less one
    int mFirstVisible = 0;
    int mMaxChars = NoLimit;
    int mMaxPixels = NoLimit;  // not above 0: no limit
    char mPasswordChar = 0;    // 0: none
    std::string mUndoText;
    int mUndoCursor = 0;
    int mUndoAnchor = 0;
    // Groups consecutive typing and deleting into one undo step; -1 after an undo.
    int mLastEditPos = 0;

    EditWidget(int id, EditListener* listener);
    ~EditWidget() override;

    void MarkDirty() override;
    void Update() override;
    void Draw(Graphics& g) override;
    void Resize(int x, int y, int width, int height) override;
    void GotFocus() override;
    void LostFocus() override;
    void KeyChar(char ch) override;
    void KeyDown(int key) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseButtonDown(int x, int y, int button, int clickCount) override;
    void MouseButtonUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

    // A key code (0 for a character) or a character (0 for a key code).
    virtual void ProcessKey(int key, char ch);
    virtual void SelectWord();
    // Keeps duplicates; a width-check font is added with NoLimit.
    virtual void SetFont(const Font* font, const Font* widthCheckFont = nullptr);
    // The whole text ends up selected, the cursor at its end.
    virtual void SetText(const std::string& text, bool scrollToStart = true);
    virtual bool IsPartOfWord(char ch) const;
    // The cursor position under (x, y).
    virtual int GetCharAt(int x, int y);
    virtual void ScrollToCursor(bool fast);

    void AddWidthCheckFont(const Font* font, int pixelLimit = NoLimit);
    void ClearWidthCheckFonts();
    // The text, or its mask in a password field.
    const std::string& GetDisplayString();
    bool HasSelection() const { return mAnchor != NoAnchor && mAnchor != mCursor; }
    void EnforceMaxPixels();
    void UpdateCaretPosition();

private:
    std::string mMaskedText;

    void EnsureFont();
    bool IsCharTypeable(unsigned char ch);
    // The display string's width from the first visible character to `position`.
    int VisibleWidth(int position);
    void DeleteSelection();
    bool ShiftHeld() const;
    bool ControlHeld() const;
};

} // namespace Kova
