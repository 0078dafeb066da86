#pragma once
// The developer dialogs of demo playback, Jump To Time and Marker List. Each
// is a small captioned box whose controls sit where a dialog template in
// dialog units of its font puts them. The application shows one modally in a
// widget tree of its own over the game's picture, so that neither the game's
// widgets nor the demo see the dialog's input.

#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetListeners.h"
#include "platform/MessageBox.h"

#include <memory>
#include <string>
#include <vector>

namespace Kova {

class Font;

// Seconds of a time written as numbers separated by ':' (hours, minutes,
// seconds from the right; "1:30" and "90" are both 90). A part that is no
// number counts as 0; the total stops at INT_MAX.
int ParseDemoJumpTime(const std::string& text);
// The time that many updates take, as "hh:mm:ss" (none below 0).
std::string FormatDemoTimeLeft(int updatesLeft, int frameTime);

class DemoPlaybackDialog : public Widget {
public:
    static constexpr int StillOpen = -1;
    // The controls' id in both dialogs.
    static constexpr int ControlId = 100;

    // The font is not owned; it stays while the dialog does. Position and
    // size are dialog units of the font.
    DemoPlaybackDialog(Font* font, const std::string& title, int unitsX, int unitsY, int unitsWidth,
                       int unitsHeight);

    bool IsClosed() const { return mResult != StillOpen; }
    int GetResult() const { return mResult; }
    // Closes with the result (the first close counts).
    void Close(int result);
    // The window's close box: both dialogs close on it.
    virtual void CloseBox() { Close(IDCANCEL); }
    virtual void Escape() { CloseBox(); }

    void Draw(Graphics& g) override;

    // Where a rectangle of dialog units lands in the client area, in pixels.
    Rect UnitsToPixels(int x, int y, int width, int height) const;
    int GetCaptionHeight() const { return mCaptionHeight; }

protected:
    // Controls go into the client area below the caption.
    void PlaceControl(Widget& control, const Rect& clientPixels);

    Font* mFont;
    std::string mTitle;
    int mUnitWidth = 0;   // the font's average character width
    int mUnitHeight = 0;  // the font's height
    int mCaptionHeight = 0;
    int mResult = StillOpen;
};

// An edit box with the time and "Ok" / "Cancel".
class DemoJumpToTimeDialog : public DemoPlaybackDialog, public ButtonListener, public EditListener {
public:
    DemoJumpToTimeDialog(Font* font, const std::string& text);
    ~DemoJumpToTimeDialog() override;

    // The edit box's text, at most 500 characters.
    std::string GetText() const;

    void ButtonClicked(int id) override;
    void EditTextEntered(int id, const std::string& text) override;

    std::unique_ptr<EditWidget> mEdit;
    std::unique_ptr<ButtonWidget> mOkButton;
    std::unique_ptr<ButtonWidget> mCancelButton;
};

// The markers still ahead; a double click on one chooses it.
class DemoMarkerListDialog : public DemoPlaybackDialog, public ListListener {
public:
    struct Entry {
        std::string text;
        int updateCount = 0;
    };

    DemoMarkerListDialog(Font* font, std::vector<Entry> entries);
    ~DemoMarkerListDialog() override;

    // The chosen marker's update count once closed with IDOK.
    int GetChosenUpdateCount() const { return mChosen; }

    void ListLineClicked(int id, int line, int clickCount) override;

    std::unique_ptr<ListWidget> mList;
    std::unique_ptr<ScrollbarWidget> mScrollbar;
    std::vector<Entry> mEntries;

private:
    int mChosen = 0;
};

} // namespace Kova
