#include "framework/app/DemoPlaybackDialog.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace Kova {

namespace {

const Color CaptionColor(10, 36, 106);
const Color FaceColor(212, 208, 200);
const Color FrameColor(64, 64, 64);

// Dialog units to pixels, rounded as the system's MulDiv rounds.
int Scale(int units, int pixelsPer, int unitsPer)
{
    return static_cast<int>((static_cast<std::int64_t>(units) * pixelsPer + unitsPer / 2) / unitsPer);
}

constexpr std::size_t MaxJumpText = 500;

} // namespace

int ParseDemoJumpTime(const std::string& text)
{
    std::int64_t total = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = text.find(':', start);
        const std::string part = text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // Read as a decimal number, as far as its digits go.
        std::size_t i = part.find_first_not_of(" \t");
        bool negative = false;
        if (i != std::string::npos && (part[i] == '-' || part[i] == '+')) {
            negative = part[i] == '-';
            ++i;
        }
        std::int64_t value = 0;
        for (; i != std::string::npos && i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i)
            value = std::min<std::int64_t>(value * 10 + (part[i] - '0'), INT_MAX);
        total = std::clamp<std::int64_t>(total * 60 + (negative ? -value : value), INT_MIN, INT_MAX);
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return static_cast<int>(total);
}

std::string FormatDemoTimeLeft(int updatesLeft, int frameTime)
{
    const std::int64_t seconds =
        std::max<std::int64_t>(static_cast<std::int64_t>(updatesLeft) * frameTime / 1000, 0);
    char text[64];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

// ---- The box -----------------------------------------------------------------------------------

DemoPlaybackDialog::DemoPlaybackDialog(Font* font, const std::string& title, int unitsX, int unitsY,
                                       int unitsWidth, int unitsHeight)
    : mFont(font), mTitle(title)
{
    // The average width of the letters, as the system measures it for dialog units.
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    mUnitWidth = std::max((mFont->StringWidth(letters) / 26 + 1) / 2, 1);
    mUnitHeight = std::max(mFont->GetHeight(), 1);
    mCaptionHeight = mUnitHeight + 6;
    const Rect client = UnitsToPixels(unitsX, unitsY, unitsWidth, unitsHeight);
    Resize(client.x, client.y, client.width + 2, client.height + mCaptionHeight + 2);
}

void DemoPlaybackDialog::Close(int result)
{
    if (mResult == StillOpen)
        mResult = result;
}

Rect DemoPlaybackDialog::UnitsToPixels(int x, int y, int width, int height) const
{
    return Rect(Scale(x, mUnitWidth, 4), Scale(y, mUnitHeight, 8), Scale(width, mUnitWidth, 4),
                Scale(height, mUnitHeight, 8));
}

void DemoPlaybackDialog::PlaceControl(Widget& control, const Rect& clientPixels)
{
    control.Resize(clientPixels.x + 1, clientPixels.y + mCaptionHeight + 1, clientPixels.width,
                   clientPixels.height);
    AddChild(&control);
}

void DemoPlaybackDialog::Draw(Graphics& g)
{
    g.SetColor(FrameColor);
    g.FillRect(0, 0, mWidth, mHeight);
    g.SetColor(CaptionColor);
    g.FillRect(1, 1, mWidth - 2, mCaptionHeight);
    g.SetColor(FaceColor);
    g.FillRect(1, mCaptionHeight + 1, mWidth - 2, mHeight - mCaptionHeight - 2);
    g.SetFont(mFont);
    g.SetColor(Color::White);
    g.DrawString(mTitle, 5, 1 + (mCaptionHeight - mFont->GetHeight()) / 2 + mFont->GetAscent());
}

// ---- Jump To Time ----------------------------------------------------------------------------

DemoJumpToTimeDialog::DemoJumpToTimeDialog(Font* font, const std::string& text)
    : DemoPlaybackDialog(font, "Jump To Time", 10, 10, 200, 50)
{
    mEdit = std::make_unique<EditWidget>(ControlId, this);
    mEdit->SetFont(font);
    mEdit->mMaxChars = static_cast<int>(MaxJumpText);
    PlaceControl(*mEdit, UnitsToPixels(5, 5, 190, 15));
    mEdit->SetText(text.substr(0, MaxJumpText));

    mOkButton = std::make_unique<ButtonWidget>(IDOK, this);
    mOkButton->mLabel = "Ok";
    mOkButton->SetFont(font);
    PlaceControl(*mOkButton, UnitsToPixels(30, 25, 60, 15));

    mCancelButton = std::make_unique<ButtonWidget>(IDCANCEL, this);
    mCancelButton->mLabel = "Cancel";
    mCancelButton->SetFont(font);
    PlaceControl(*mCancelButton, UnitsToPixels(100, 25, 60, 15));
}

DemoJumpToTimeDialog::~DemoJumpToTimeDialog()
{
    RemoveChild(mEdit.get());
    RemoveChild(mOkButton.get());
    RemoveChild(mCancelButton.get());
}

std::string DemoJumpToTimeDialog::GetText() const { return mEdit->mText.substr(0, MaxJumpText); }

void DemoJumpToTimeDialog::ButtonClicked(int id) { Close(id); }

// Enter presses the default button.
void DemoJumpToTimeDialog::EditTextEntered(int, const std::string&) { Close(IDOK); }

// ---- Marker List -----------------------------------------------------------------------------

DemoMarkerListDialog::DemoMarkerListDialog(Font* font, std::vector<Entry> entries)
    : DemoPlaybackDialog(font, "Marker List", 10, 10, 200, 200), mEntries(std::move(entries))
{
    mList = std::make_unique<ListWidget>(font, this);
    mList->mId = ControlId;
    const Color colors[] = {Color::White, FrameColor, Color::Black, Color::Black, CaptionColor, Color::White};
    mList->SetColorsRGBA(colors, 6);
    mList->mDrawHighlightBar = true;
    // The list and its bar fill the client area less 10 pixels on each side.
    constexpr int BarWidth = 16;
    const Rect client = UnitsToPixels(0, 0, 200, 200);
    const Rect area(10, 10, client.width - 20, client.height - 20);
    PlaceControl(*mList, Rect(area.x, area.y, area.width - BarWidth, area.height));
    mScrollbar = std::make_unique<ScrollbarWidget>(mList.get());
    mScrollbar->mId = ControlId;
    mScrollbar->ResizeScrollbar(mList->mX + mList->mWidth, mList->mY, BarWidth, area.height);
    AddChild(mScrollbar.get());
    mList->mScrollbar = mScrollbar.get();
    // Sized again, now that its bar takes the page size.
    mList->Resize(mList->mX, mList->mY, mList->mWidth, mList->mHeight);
    for (const Entry& entry : mEntries)
        mList->AddLine(entry.text, false);
}

DemoMarkerListDialog::~DemoMarkerListDialog()
{
    mList->mScrollbar = nullptr;
    RemoveChild(mScrollbar.get());
    RemoveChild(mList.get());
}

void DemoMarkerListDialog::ListLineClicked(int, int line, int clickCount)
{
    if (clickCount != 2 || line < 0 || line >= static_cast<int>(mEntries.size()))
        return;
    mChosen = mEntries[static_cast<std::size_t>(line)].updateCount;
    Close(IDOK);
}

} // namespace Kova
