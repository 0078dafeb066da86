#include "framework/widgets/Widget.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetHost.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/Messages.h"

#include <algorithm>
#include <cstdlib>

namespace Kova {

namespace {

// Keeps a context's colour-code switch on for one call and restores it.
class ScopedColorCodes {
public:
    explicit ScopedColorCodes(Graphics& g) : mGraphics(g), mSaved(g.writeColoredString)
    {
        g.writeColoredString = true;
    }
    ~ScopedColorCodes() { mGraphics.writeColoredString = mSaved; }
    ScopedColorCodes(const ScopedColorCodes&) = delete;
    ScopedColorCodes& operator=(const ScopedColorCodes&) = delete;

private:
    Graphics& mGraphics;
    bool mSaved;
};

// Signed click count -> button and positive count.
void SplitClickCount(int clickCount, int& button, int& count)
{
    if (clickCount == 3) {
        button = Widget::MiddleButton;
        count = 1;
    } else if (clickCount < 0) {
        button = Widget::RightButton;
        count = -clickCount;
    } else {
        button = Widget::LeftButton;
        count = clickCount;
    }
}

} // namespace

int SignedClickCount(int button, int clickCount)
{
    if (button == Widget::MiddleButton)
        return 3;
    return button == Widget::RightButton ? -clickCount : clickCount;
}

Widget::Widget() = default;

Widget::~Widget()
{
    if (mParent)
        mParent->RemoveChild(this);
}

void Widget::ZOrderChanged() {}

void Widget::SetVisible(bool visible)
{
    if (mVisible == visible)
        return;
    mVisible = visible;
    if (visible)
        MarkDirty();
    else
        MarkDirtyFull();
    if (mWidgetManager)
        mWidgetManager->RecheckMouseOver();
}

void Widget::SetColorsRGBA(const Color* colors, int count)
{
    mColors.clear();
    for (int i = 0; i < count; ++i)
        SetColor(i, colors[i]);
    MarkDirty();
}

void Widget::SetColorsRGB(const ColorTriple* colors, int count)
{
    mColors.clear();
    for (int i = 0; i < count; ++i)
        SetColor(i, Color::FromRgbTriple(colors[i]));
    MarkDirty();
}

void Widget::SetColor(int index, const Color& color)
{
    if (index < 0)
        return;
    if (static_cast<std::size_t>(index) >= mColors.size())
        mColors.resize(static_cast<std::size_t>(index) + 1, Color::Black);
    mColors[static_cast<std::size_t>(index)] = color;
    MarkDirty();
}

Color Widget::GetColorOr(int index, const Color& fallback) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= mColors.size())
        return fallback;
    return mColors[static_cast<std::size_t>(index)];
}

const Color& Widget::GetColor(int index) const
{
    static const Color black = Color::Black;
    if (index < 0 || static_cast<std::size_t>(index) >= mColors.size())
        return black;
    return mColors[static_cast<std::size_t>(index)];
}

void Widget::SetDisabled(bool disabled)
{
    if (mDisabled == disabled)
        return;
    mDisabled = disabled;
    if (disabled && mWidgetManager)
        mWidgetManager->ForgetWidget(this);
    MarkDirty();
    WidgetManager* const root = mWidgetManager;
    if (!disabled && root) {
        // Contains takes the parent's coordinates; the mouse position is the root's.
        const Point origin = mParent ? mParent->GetAbsolutePosition() : Point{};
        if (Contains(root->mLastMouseX - origin.x, root->mLastMouseY - origin.y) && root->mCapturedButtons == 0)
            root->HandleMouseMove(root->mLastMouseX, root->mLastMouseY);
    }
}

void Widget::ShowHandCursor(bool show)
{
    if (mWidgetManager && mWidgetManager->mApp)
        mWidgetManager->mApp->SetCursor(show ? WidgetHost::CursorHand : WidgetHost::CursorArrow);
}

void Widget::ResizeRect(const Rect& rect) { Resize(rect.x, rect.y, rect.width, rect.height); }

void Widget::Resize(int x, int y, int width, int height)
{
    if (mX == x && mY == y && mWidth == width && mHeight == height)
        return;
    MarkDirtyFull();
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    // The old area left this widget marked; without clearing the mark the new
    // area would not reach the widgets now in front of it.
    mDirty = false;
    MarkDirty();
    if (mWidgetManager)
        mWidgetManager->RecheckMouseOver();
}

void Widget::Move(int x, int y) { Resize(x, y, mWidth, mHeight); }

bool Widget::AcceptsFocus() const { return mWantsFocus; }

void Widget::DrawOverlayPriority(Graphics& g, int) { DrawOverlay(g); }

void Widget::DrawOverlay(Graphics&) {}

void Widget::GotFocus() { mHasFocus = true; }

void Widget::LostFocus() { mHasFocus = false; }

void Widget::KeyChar(char) {}

void Widget::KeyDown(int key)
{
    if (key != VK_TAB || !mWidgetManager)
        return;
    Widget* const target = mWidgetManager->mKeyDown[VK_SHIFT] ? mTabPrev : mTabNext;
    if (target)
        mWidgetManager->SetFocus(target);
}

void Widget::KeyUp(int) {}

void Widget::MouseEnter() {}

void Widget::MouseLeave() {}

void Widget::MouseMove(int, int) {}

void Widget::MouseButtonDown(int, int, int, int) {}

void Widget::MouseDown(int x, int y, int clickCount)
{
    int button = 0;
    int count = 0;
    SplitClickCount(clickCount, button, count);
    MouseButtonDown(x, y, button, count);
}

void Widget::MouseButtonUp(int, int, int, int) {}

void Widget::MouseUp(int x, int y, int clickCount)
{
    MouseRelease(x, y);
    int button = 0;
    int count = 0;
    SplitClickCount(clickCount, button, count);
    MouseButtonUp(x, y, button, count);
}

void Widget::MouseRelease(int, int) {}

void Widget::MouseDrag(int, int) {}

void Widget::MouseWheel(int) {}

bool Widget::IsPointVisible(int, int) const { return true; }

Rect Widget::DrawCenteredLineShadowed(Graphics& g, int y, const std::string& text, const Color& color,
                                      const Color& shadowColor, const Point& shadowOffset)
{
    Font* const font = g.GetFont();
    if (!font)
        return Rect();
    const int width = font->StringWidth(text);
    const int x = (mWidth - width) / 2;
    g.SetColor(shadowColor);
    g.DrawString(text, x + shadowOffset.x, y + shadowOffset.y);
    g.SetColor(color);
    g.DrawString(text, x, y);
    return Rect(x + std::min(shadowOffset.x, 0), y - font->GetAscent() + std::min(shadowOffset.y, 0),
                width + std::abs(shadowOffset.x), font->GetHeight() + std::abs(shadowOffset.y));
}

Rect Widget::DrawCenteredLine(Graphics& g, int y, const std::string& text)
{
    Font* const font = g.GetFont();
    if (!font)
        return Rect();
    const int width = font->StringWidth(text);
    const int x = (mWidth - width) / 2;
    g.DrawString(text, x, y);
    return Rect(x, y - font->GetAscent(), width, font->GetHeight());
}

int Widget::DrawColoredString(Graphics& g, const std::string& text, int x, int y, int width, int justification,
                              bool draw, int first, int count)
{
    ScopedColorCodes codes(g);
    return g.DrawColoredString(text, x, y, width, justification, draw, first, count, -1);
}

int Widget::DrawWrappedText(Graphics& g, const Rect& rect, const std::string& text, int lineSpacing,
                            int justification)
{
    ScopedColorCodes codes(g);
    return g.DrawWrappedText(text, rect, lineSpacing, justification);
}

int Widget::MeasureWrappedText(const Graphics& g, int width, const std::string& text, int lineSpacing) const
{
    return Graphics::MeasureWrappedText(g, width, text, lineSpacing);
}

int Widget::CountDigits(int number) const
{
    long long n = number < 0 ? -static_cast<long long>(number) : number;
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

void Widget::DrawNumberStrip(Graphics& g, int number, int x, int y, Image* strip, int spacing)
{
    if (!strip || number < 0)
        return;
    const int cell = strip->GetWidth() / 10;
    const std::string digits = std::to_string(number);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const int digit = digits[i] - '0';
        const int cellX = x + static_cast<int>(i) * (cell + spacing);
        Graphics cellContext(g);
        cellContext.ClipRect(cellX, y, cell, strip->GetHeight());
        cellContext.DrawImage(strip, cellX - digit * cell, y);
    }
}

bool Widget::Contains(int x, int y) const { return x >= mX && x < mX + mWidth && y >= mY && y < mY + mHeight; }

Rect Widget::GetInsetRect() const
{
    return Rect(mX + mMargins.left, mY + mMargins.top, mWidth - mMargins.left - mMargins.right,
                mHeight - mMargins.top - mMargins.bottom);
}

void Widget::QueueOverlay(int priority)
{
    if (mWidgetManager)
        mWidgetManager->QueueOverlay(this, priority);
}

void DetachWidgetFromManager(Widget* widget)
{
    WidgetManager* const manager = widget->mWidgetManager;
    if (!manager)
        return;
    // Children first, deepest first. A child's detach may change the list.
    for (bool again = true; again;) {
        again = false;
        for (Widget* child : widget->mChildren) {
            if (child->mWidgetManager) {
                DetachWidgetFromManager(child);
                again = true;
                break;
            }
        }
    }
    manager->ForgetWidget(widget);
    for (ModalStateEntry& entry : manager->mModalStack) {
        if (entry.previousBaseModal == widget)
            entry.previousBaseModal = nullptr;
        if (entry.previousFocus == widget)
            entry.previousFocus = nullptr;
    }
    widget->OnRemovedFromManager(manager);
    // Nothing in the root may point at a widget that has left it.
    if (manager->mPopupWidget == widget)
        manager->mPopupWidget = nullptr;
    for (DeferredOverlay& overlay : manager->mOverlayQueue) {
        if (overlay.widget == widget)
            overlay.widget = nullptr;
    }
    widget->MarkChildDirtyFull(widget);
    widget->mWidgetManager = nullptr;
}

void LayoutWidget(int flags, const WidgetContainer* reference, Widget* widget, int offsetX, int offsetY,
                  int offsetWidth, int offsetHeight)
{
    if (!reference || !widget)
        return;
    const bool isParent = widget->mParent == reference;
    const int ax = isParent ? 0 : reference->mX;
    const int ay = isParent ? 0 : reference->mY;
    const int aw = reference->mWidth;
    const int ah = reference->mHeight;
    int x = widget->mX;
    int y = widget->mY;
    int w = widget->mWidth;
    int h = widget->mHeight;

    for (int bit = 1; bit <= LayoutCentreY; bit <<= 1) {
        if (!(flags & bit))
            continue;
        switch (bit) {
        case LayoutWidthOfRef: w = aw + offsetWidth; break;
        case LayoutHeightOfRef: h = ah + offsetHeight; break;
        case LayoutX: x = offsetX; break;
        case LayoutY: y = offsetY; break;
        case LayoutWidth: w = offsetWidth; break;
        case LayoutHeight: h = offsetHeight; break;
        case LayoutAboveRef: y = ay - h + offsetY; break;
        case LayoutBelowRef: y = ay + ah + offsetY; break;
        case LayoutRightOfRef: x = ax + aw + offsetX; break;
        case LayoutLeftOfRef: x = ax - w + offsetX; break;
        case LayoutLeftEdges: x = ax + offsetX; break;
        case LayoutRightEdges: x = ax + aw - w + offsetX; break;
        case LayoutTopEdges: y = ay + offsetY; break;
        case LayoutBottomEdges: y = ay + ah - h + offsetY; break;
        case LayoutStretchToRefRight: w = ax + aw - x + offsetWidth; break;
        case LayoutStretchToRefLeft: w = ax - x + offsetWidth; break;
        case LayoutStretchToRefTop: h = ay - y + offsetHeight; break;
        case LayoutStretchToRefBottom: h = ay + ah - y + offsetHeight; break;
        case LayoutCentreX: x = ax + (aw - w) / 2 + offsetX; break;
        case LayoutCentreY: y = ay + (ah - h) / 2 + offsetY; break;
        default: break;
        }
    }
    widget->Resize(x, y, w, h);
}

} // namespace Kova
