#pragma once
// The level editor's drop-down list: a small window with a title bar over a
// scrollable list of text lines, each line carrying a hidden value. It opens
// at a point with an anchor, sizes itself to its lines within limits, stays
// on screen and closes on a pick, Esc, a click elsewhere or a loss of focus.
// Picks, hovering and the closing go to its listener; the closing carries
// the highlighted line in place of an id.

#include "framework/core/Color.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetListeners.h"

#include <memory>
#include <string>
#include <vector>

namespace Kova {

class Font;
class ListWidget;
class ScrollbarWidget;

// Bits of the anchor: which corner or middle of the popup lies on the point.
enum PopupAnchor : int { PopupAnchorRight = 1, PopupAnchorBottom = 2, PopupAnchorCentreX = 4, PopupAnchorCentreY = 8 };

class PopupListWidget : public Widget, public ListListener {
public:
    static constexpr int ItemHeight = 12;
    static constexpr int ScreenMargin = 10;
    static constexpr int ScrollbarWidth = 16;

    explicit PopupListWidget(ListListener* listener);
    ~PopupListWidget() override;

    void AddLine(const std::string& value, const std::string& text);
    void Clear();
    // Opens in the manager (the application's when null); nothing when it is already open.
    void ShowAt(int x, int y, int anchor, WidgetManager* manager = nullptr);
    // Without report the listener never hears of this closing.
    void Close(bool report);
    void SetFont(Font* font);
    void SetMaxSize(int width, int height);

    int GetLineCount() const;
    const std::string& GetValue(int line) const;
    std::string GetLineText(int line) const;
    bool IsScrollbarShown() const;
    bool IsOpen() const { return mParent != nullptr; }
    ListWidget& GetList() { return *mList; }

    void OnAddedToManager(WidgetManager* manager) override;
    void OnRemovedFromManager(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics& g) override;
    void Resize(int x, int y, int width, int height) override;
    void LostFocus() override;
    void KeyDown(int key) override;
    void MouseWheel(int delta) override;

    void ListLineClicked(int id, int line, int clickCount) override;
    void ListHighlightChanged(int id, int oldLine, int newLine) override;

    std::string mTitle;
    // Right-aligned in the title bar.
    std::string mValueText;
    Font* mTitleFont = nullptr;
    int mTitleBarHeight = 20;
    Color mTitleTextColor{255, 255, 255};
    Color mTitleBarColor{0x40, 0x40, 0x40};
    bool mDeleteWhenClosed = false;
    int mMinWidth = 100;
    int mMinHeight = 20;
    int mMaxWidth = 200;
    int mMaxHeight = 200;
    // The frame count when it was last closed.
    int mRemovalStamp = 0;

private:
    int ListTop() const { return mTitle.empty() ? 0 : mTitleBarHeight; }

    std::unique_ptr<ListWidget> mList;
    std::unique_ptr<ScrollbarWidget> mScrollbar;
    ListListener* mListener = nullptr;
    std::vector<std::string> mValues;
    bool mReported = false;
    bool mCloseRequested = false;
    bool mScrollbarShown = false;
};

} // namespace Kova
