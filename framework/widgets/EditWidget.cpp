#include "framework/widgets/EditWidget.h"

#include "framework/graphics/Graphics.h"
#include "framework/widgets/WidgetFont.h"
#include "framework/widgets/WidgetHost.h"
#include "framework/widgets/WidgetListeners.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/Caret.h"
#include "platform/Gdi.h"
#include "platform/Messages.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace Kova {

namespace {

// Left and right of the text inside the border.
constexpr int TextInset = 4;

const ColorTriple kEditColors[] = {
    {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255},
};

// The application: the tree's, or the process-wide one outside a tree.
WidgetHost* HostOf(const WidgetManager* manager)
{
    return manager && manager->mApp ? manager->mApp : GetWidgetHost();
}

} // namespace

EditWidget::EditWidget(int id, EditListener* listener) : mId(id), mListener(listener)
{
    SetColorsRGB(kEditColors, static_cast<int>(std::size(kEditColors)));
}

EditWidget::~EditWidget() = default;

void EditWidget::EnsureFont()
{
    if (!mFont)
        mFont = MakeDefaultWidgetFont(10, ANSI_CHARSET);
}

bool EditWidget::ShiftHeld() const { return mWidgetManager && mWidgetManager->mKeyDown[VK_SHIFT]; }

bool EditWidget::ControlHeld() const { return mWidgetManager && mWidgetManager->mKeyDown[VK_CONTROL]; }

void EditWidget::MarkDirty()
{
    if (GetColor(ColorBackground).alpha == 255)
        WidgetContainer::MarkDirty();
    else
        WidgetContainer::MarkDirtyFull();
}

void EditWidget::SetFont(const Font* font, const Font* widthCheckFont)
{
    mFont = font ? font->Duplicate() : nullptr;
    ClearWidthCheckFonts();
    if (widthCheckFont)
        AddWidthCheckFont(widthCheckFont, NoLimit);
}

void EditWidget::AddWidthCheckFont(const Font* font, int pixelLimit)
{
    if (font)
        mWidthCheckFonts.emplace_back(font->Duplicate(), pixelLimit);
}

void EditWidget::ClearWidthCheckFonts() { mWidthCheckFonts.clear(); }

void EditWidget::SetText(const std::string& text, bool scrollToStart)
{
    mText = text;
    mCursor = static_cast<int>(mText.size());
    mAnchor = 0;
    if (scrollToStart)
        mFirstVisible = 0;
    else
        ScrollToCursor(true);
    MarkDirty();
}

// The mask follows the password character too, not only the text's length.
const std::string& EditWidget::GetDisplayString()
{
    if (mPasswordChar == 0)
        return mText;
    if (mMaskedText.size() != mText.size() || (!mMaskedText.empty() && mMaskedText.front() != mPasswordChar))
        mMaskedText.assign(mText.size(), mPasswordChar);
    return mMaskedText;
}

bool EditWidget::IsPartOfWord(char ch) const
{
    const auto c = static_cast<unsigned char>(ch);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c >= 192;
}

// One check for typed and pasted characters alike.
bool EditWidget::IsCharTypeable(unsigned char ch)
{
    WidgetHost* const host = HostOf(mWidgetManager);
    const int highest = !host || host->AllowsExtendedCharacters() ? 255 : 127;
    if (ch < 32 || ch > highest)
        return false;
    if (mFont->CharWidth(static_cast<char>(ch)) <= 0)
        return false;
    return !mListener || mListener->IsCharAllowed(mId, static_cast<char>(ch));
}

int EditWidget::VisibleWidth(int position)
{
    if (!mFont)
        return 0;
    const std::string& shown = GetDisplayString();
    const auto length = static_cast<int>(shown.size());
    const int end = std::clamp(position, 0, length);
    const int first = std::clamp(mFirstVisible, 0, length);
    return mFont->StringWidth(shown.substr(0, static_cast<std::size_t>(end))) -
           mFont->StringWidth(shown.substr(0, static_cast<std::size_t>(first)));
}

void EditWidget::DeleteSelection()
{
    const int start = std::min(mCursor, mAnchor);
    const int end = std::max(mCursor, mAnchor);
    mText.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    mCursor = start;
    mAnchor = NoAnchor;
}

void EditWidget::KeyDown(int key)
{
    // Letters A to Y come as characters; Z is offered here as well.
    if ((key < 'A' || key >= 'Z') && (!mListener || mListener->IsKeyAllowed(mId, key)))
        ProcessKey(key, 0);
    Widget::KeyDown(key);
}

void EditWidget::KeyChar(char ch) { ProcessKey(0, ch); }

void EditWidget::ProcessKey(int key, char ch)
{
    if (key == VK_SHIFT || key == VK_CONTROL)
        return;
    // Typing measures characters in the font: a key before the first draw
    // makes the default font rather than refusing everything.
    EnsureFont();

    const bool shift = ShiftHeld();
    bool dropSelection = !shift;
    bool saveUndo = false;
    if (shift && mAnchor == NoAnchor)
        mAnchor = mCursor;
    const std::string oldText = mText;
    const int oldCursor = mCursor;
    const int oldAnchor = mAnchor;
    const auto length = [this] { return static_cast<int>(mText.size()); };

    if (ch == CopyChar || ch == CutChar) {
        if (HasSelection()) {
            const int start = std::min(mCursor, mAnchor);
            const int end = std::max(mCursor, mAnchor);
            if (WidgetHost* const host = HostOf(mWidgetManager))
                host->CopyToClipboard(
                    GetDisplayString().substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
            if (ch == CutChar) {
                DeleteSelection();
                saveUndo = true;
            } else {
                dropSelection = false;
            }
        }
    } else if (ch == PasteChar) {
        WidgetHost* const host = HostOf(mWidgetManager);
        const std::string clipboard = host ? host->GetClipboardText() : std::string();
        if (!clipboard.empty()) {
            std::string pasted;
            for (const char c : clipboard.substr(0, clipboard.find_first_of("\r\n"))) {
                if (IsCharTypeable(static_cast<unsigned char>(c)))
                    pasted += c;
            }
            if (HasSelection())
                DeleteSelection();
            mText.insert(static_cast<std::size_t>(std::clamp(mCursor, 0, length())), pasted);
            mCursor += static_cast<int>(pasted.size());
            mAnchor = NoAnchor;
            saveUndo = true;
        }
    } else if (ch == UndoChar) {
        std::swap(mText, mUndoText);
        std::swap(mCursor, mUndoCursor);
        std::swap(mAnchor, mUndoAnchor);
        mLastEditPos = -1;
        dropSelection = false;
    } else {
        switch (key) {
        case VK_BACK:
            if (mText.empty())
                break;
            if (HasSelection()) {
                DeleteSelection();
                saveUndo = true;
            } else {
                if (mCursor > 0 && mCursor <= length())
                    mText.erase(static_cast<std::size_t>(mCursor - 1), 1);
                --mCursor;
                mAnchor = NoAnchor;
                saveUndo = oldCursor != mLastEditPos + 1;
                mLastEditPos = oldCursor - 2;
            }
            break;
        case VK_DELETE:
            if (mText.empty())
                break;
            if (HasSelection()) {
                DeleteSelection();
                saveUndo = true;
            } else {
                if (mCursor >= 0 && mCursor < length())
                    mText.erase(static_cast<std::size_t>(mCursor), 1);
                saveUndo = mCursor != mLastEditPos;
                mLastEditPos = mCursor;
            }
            break;
        case VK_RETURN:
            if (mListener)
                mListener->EditTextEntered(mId, mText);
            break;
        case VK_HOME: mCursor = 0; break;
        case VK_END: mCursor = length(); break;
        case VK_LEFT:
            if (ControlHeld()) {
                while (mCursor > 0 && !IsPartOfWord(mText[static_cast<std::size_t>(mCursor - 1)]))
                    --mCursor;
                while (mCursor > 0 && IsPartOfWord(mText[static_cast<std::size_t>(mCursor - 1)]))
                    --mCursor;
            } else if (shift || mAnchor == NoAnchor) {
                --mCursor;
            } else {
                mCursor = std::min(mCursor, mAnchor);
            }
            break;
        case VK_RIGHT:
            if (ControlHeld()) {
                const int last = length() - 1;
                while (mCursor < last && IsPartOfWord(mText[static_cast<std::size_t>(mCursor + 1)]))
                    ++mCursor;
                while (mCursor < last && !IsPartOfWord(mText[static_cast<std::size_t>(mCursor + 1)]))
                    ++mCursor;
            }
            if (shift || mAnchor == NoAnchor)
                ++mCursor;
            else
                mCursor = std::max(mCursor, mAnchor);
            break;
        default: {
            const auto typed = static_cast<unsigned char>(ch);
            if (!IsCharTypeable(typed)) {
                dropSelection = false;
                break;
            }
            if (HasSelection()) {
                DeleteSelection();
                saveUndo = true;
            } else {
                saveUndo = mCursor != mLastEditPos + 1;
                mLastEditPos = mCursor;
            }
            mCursor = std::clamp(mCursor, 0, length());
            mText.insert(static_cast<std::size_t>(mCursor), 1, ch);
            ++mCursor;
            mAnchor = NoAnchor;
            ScrollToCursor(false);
            break;
        }
        }
    }

    if (mMaxChars != NoLimit && mMaxChars >= 0 && length() > mMaxChars)
        mText.resize(static_cast<std::size_t>(mMaxChars));
    EnforceMaxPixels();
    mCursor = std::clamp(mCursor, 0, length());
    if (mAnchor != NoAnchor)
        mAnchor = std::clamp(mAnchor, 0, length());
    if (mCursor != oldCursor) {
        mBlinkCounter = 0;
        mBlinkOn = true;
    }
    ScrollToCursor(true);
    if (dropSelection || mAnchor == mCursor)
        mAnchor = NoAnchor;

    if (mListener && !mListener->IsTextAllowed(mId, mText)) {
        mText = oldText;
        mCursor = oldCursor;
        mAnchor = oldAnchor;
    } else if (saveUndo) {
        mUndoText = oldText;
        mUndoCursor = oldCursor;
        mUndoAnchor = oldAnchor;
    }
    MarkDirty();
}

void EditWidget::EnforceMaxPixels()
{
    if (!mFont)
        return;
    if (mWidthCheckFonts.empty()) {
        if (mMaxPixels > 0) {
            while (!mText.empty() && mFont->StringWidth(mText) > mMaxPixels)
                mText.pop_back();
        }
        return;
    }
    for (const auto& [font, ownLimit] : mWidthCheckFonts) {
        const int limit = ownLimit > 0 ? ownLimit : mMaxPixels;
        if (limit <= 0)
            continue;
        while (!mText.empty() && font->StringWidth(mText) > limit)
            mText.pop_back();
    }
}

void EditWidget::ScrollToCursor(bool fast)
{
    const int step = fast ? 10 : 1;
    while (mCursor < mFirstVisible) {
        mFirstVisible = std::max(mFirstVisible - step, 0);
        MarkDirty();
    }
    if (!mFont)
        return;
    const int last = static_cast<int>(GetDisplayString().size()) - 1;
    while (mWidth >= 9 && VisibleWidth(mCursor) >= mWidth - 8) {
        // In a field narrower than one character the cursor may stay outside
        // it: stop once the first visible character can go no further.
        const int next = std::min(mFirstVisible + step, last);
        if (next <= mFirstVisible)
            break;
        mFirstVisible = next;
        MarkDirty();
    }
}

int EditWidget::GetCharAt(int x, int)
{
    EnsureFont();
    const std::string& shown = GetDisplayString();
    const auto length = static_cast<int>(shown.size());
    int position = 0;
    for (int i = mFirstVisible; i < length; ++i) {
        const int before = VisibleWidth(i);
        const int after = VisibleWidth(i + 1);
        if (x >= (before + after) / 2 + 5)
            position = i + 1;
    }
    return position;
}

void EditWidget::SelectWord()
{
    const std::string& shown = GetDisplayString();
    const auto length = static_cast<int>(shown.size());
    if (mCursor < 0 || mCursor >= length)
        return;
    mAnchor = mCursor;
    while (mAnchor > 0 && IsPartOfWord(shown[static_cast<std::size_t>(mAnchor - 1)]))
        --mAnchor;
    while (mCursor < length - 1 && IsPartOfWord(shown[static_cast<std::size_t>(mCursor + 1)]))
        ++mCursor;
    ++mCursor;
}

void EditWidget::MouseButtonDown(int x, int y, int, int clickCount)
{
    mAnchor = NoAnchor;
    mCursor = GetCharAt(x, y);
    if (clickCount > 1) {
        mWordSelection = true;
        SelectWord();
    }
    MarkDirty();
    ScrollToCursor(false);
}

void EditWidget::MouseDrag(int x, int y)
{
    if (mAnchor == NoAnchor)
        mAnchor = mCursor;
    mCursor = GetCharAt(x, y);
    MarkDirty();
    ScrollToCursor(false);
}

void EditWidget::MouseButtonUp(int x, int y, int, int)
{
    if (mAnchor == mCursor)
        mAnchor = NoAnchor;
    if (mWordSelection) {
        mAnchor = NoAnchor;
        mCursor = GetCharAt(x, y);
        mWordSelection = false;
        SelectWord();
    }
    MarkDirty();
}

void EditWidget::MouseEnter()
{
    if (mWidgetManager && mWidgetManager->mApp)
        mWidgetManager->mApp->SetCursor(WidgetHost::CursorText);
}

void EditWidget::MouseLeave()
{
    if (mWidgetManager && mWidgetManager->mApp)
        mWidgetManager->mApp->SetCursor(WidgetHost::CursorArrow);
}

void EditWidget::Draw(Graphics& g)
{
    EnsureFont();
    const std::string& shown = GetDisplayString();
    const std::string visible = shown.substr(static_cast<std::size_t>(std::clamp(
        mFirstVisible, 0, static_cast<int>(shown.size()))));
    const int textTop = (mHeight - mFont->GetHeight()) / 2;
    const int baseline = textTop + mFont->GetAscent();

    g.SetColor(GetColor(ColorBackground));
    g.FillRect(0, 0, mWidth, mHeight);
    g.SetFont(mFont.get());

    {
        Graphics text(g);
        text.ClipRect(TextInset, 0, mWidth - 2 * TextInset, mHeight);
        text.SetColor(GetColor(ColorText));
        text.DrawString(visible, TextInset, baseline);
    }

    const int limit = mWidth - 2 * TextInset;
    const int cursorX = VisibleWidth(mCursor);
    const int cursorEnd = std::clamp(cursorX + (mBlinkOn ? 0 : 2), 0, std::max(limit, 0));
    const int otherEnd =
        std::clamp(HasSelection() ? VisibleWidth(mAnchor) : cursorX + 2, 0, std::max(limit, 0));
    {
        Graphics highlight(g);
        highlight.ClipRect(std::min(cursorEnd, otherEnd) + TextInset, textTop, std::abs(cursorEnd - otherEnd),
                           mFont->GetHeight());
        if (mHasFocus || mHighlightUnfocused) {
            highlight.SetColor(GetColor(ColorSelection));
            highlight.FillRect(0, 0, mWidth, mHeight);
            highlight.SetColor(GetColor(ColorSelectedText));
        } else {
            highlight.SetColor(GetColor(ColorText));
        }
        highlight.DrawString(visible, TextInset, baseline);
    }

    g.SetColor(GetColor(ColorBorder));
    g.DrawRect(0, 0, mWidth - 1, mHeight - 1);
}

void EditWidget::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    ScrollToCursor(false);
}

void EditWidget::UpdateCaretPosition()
{
    if (!mWidgetManager)
        return;
    const Point at = GetAbsolutePosition();
    SetCaretPos(std::max(10, std::min(at.x, mWidgetManager->mWidth - 10)),
                std::max(10, std::min(at.y, mWidgetManager->mHeight - 10)));
}

void EditWidget::GotFocus()
{
    Widget::GotFocus();
    WidgetHost* const host = HostOf(mWidgetManager);
    if (host && host->UsesSystemCaret()) {
        CreateCaret(host->GetMainWindow(), nullptr, 0, 0);
        UpdateCaretPosition();
        ShowCaret(host->GetMainWindow());
    }
    mBlinkOn = true;
    mBlinkCounter = 0;
    MarkDirty();
}

void EditWidget::LostFocus()
{
    Widget::LostFocus();
    WidgetHost* const host = HostOf(mWidgetManager);
    if (host && host->UsesSystemCaret()) {
        HideCaret(host->GetMainWindow());
        DestroyCaret();
    }
    mBlinkOn = false;
    MarkDirty();
}

void EditWidget::Update()
{
    Widget::Update();
    if (!mHasFocus)
        return;
    WidgetHost* const host = HostOf(mWidgetManager);
    if (host && host->UsesSystemCaret())
        UpdateCaretPosition();
    if (++mBlinkCounter > mBlinkPeriod) {
        MarkDirty();
        mBlinkCounter = 0;
        mBlinkOn = !mBlinkOn;
    }
}

} // namespace Kova
