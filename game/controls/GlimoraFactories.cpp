#include "game/controls/GlimoraFactories.h"

#include "framework/app/KovaAppBase.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/ListWidget.h"
#include "game/content/ModVal.h"
#include "game/content/ResourceIds.h"
#include "game/controls/ControlsHost.h"
#include "game/content/DialogIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraCheckbox.h"
#include "game/controls/SimpleButton.h"

#include <algorithm>
#include <cassert>

namespace Kova {

namespace {

constexpr int StandardScheme = M(0);
constexpr int PurpleScheme = M(16);
constexpr int ButtonLabelOffsetY = M(5);
constexpr int TickBoxLabelX = M(40);
constexpr int CheckboxLabelY = M(2);
constexpr int TickBoxLabelRoom = M(60);
constexpr int ToggleLabelRoom = M(30);
constexpr int TextBoxMargin = M(8);
constexpr int NameMaxChars = M(12);
constexpr int NameMaxPixels = M(190);

// Dialog placement on the 800 by 600 window.
constexpr int DefaultDialogTop = M(150);
constexpr int DialogBottomLimit = M(580);
constexpr int DialogTopLimit = M(10);
constexpr int HeaderRoom = M(20);
constexpr int BesideMenuRight = M(550);
constexpr int BesideMenuTop = M(50);
constexpr int TallBesideMenu = M(300);
constexpr int LeftOfMenuCentre = M(290);
constexpr int WindowCentreX = M(400);
constexpr int UnderCertificate = M(140);

int ImageWidth(const Image* image) { return image != nullptr ? image->GetWidth() : 0; }
int ImageHeight(const Image* image) { return image != nullptr ? image->GetHeight() : 0; }

// The open dialog other than this one with the lowest id.
Dialog* OtherOpenDialog(const Dialog* dialog)
{
    if (AppInstance == nullptr)
        return nullptr;
    for (const auto& [id, open] : AppInstance->dialogs.dialogMap) {
        if (open != dialog)
            return open;
    }
    return nullptr;
}

bool IsCertificate(const Dialog& dialog)
{
    return dialog.mId == NewUserDialogId && Res::IMAGE_MM_CERTIFICATE != nullptr &&
           dialog.mWidth == Res::IMAGE_MM_CERTIFICATE->GetWidth();
}

} // namespace

std::unique_ptr<GlimoraButton> CreateGlimoraButton(Image* image, int id, ButtonListener* listener,
                                                   const std::string& label)
{
    if (image == nullptr)
        image = Res::IMAGE_DLG_BUTTON3;
    auto button = std::make_unique<GlimoraButton>(id, image, listener);
    button->mLabel = label;
    button->Resize(0, 0, ImageWidth(image), ImageHeight(image) / 3);
    button->mLabelScheme = StandardScheme;
    button->mClickSound = Res::SOUND_BUTTON1;
    InitGlimoraButtonLook(*button);
    return button;
}

void InitGlimoraButtonLook(GlimoraButton& button)
{
    const int w = ImageWidth(button.mComponentImage);
    const int third = ImageHeight(button.mComponentImage) / 3;
    button.mNormalRect = Rect(0, 0, w, third);
    button.mOverRect = Rect(0, third, w, third);
    button.mDownRect = Rect(0, 2 * third, w, third);
    if (Res::FONT_BUTTON != nullptr)
        button.SetFont(Res::FONT_BUTTON);
    button.mLabelOffsetY = ButtonLabelOffsetY;
    button.SetColor(ButtonWidget::ColorLabel, Color::White);
    button.SetColor(ButtonWidget::ColorLabelHilite, Color::White);
}

std::unique_ptr<GlimoraButton> CreateGlimoraPurpleButton(const std::string& label, int id, ButtonListener* listener)
{
    auto button = CreateGlimoraButton(Res::IMAGE_DLG_PURPLEBUTTON, id, listener, label);
    button->mLabelScheme = PurpleScheme;
    button->mLabelOffsetX = 0;
    button->mLabelOffsetY = ButtonLabelOffsetY;
    return button;
}

std::unique_ptr<GlimoraButton> CreateGlimoraPlayButton(const std::string& label, ButtonListener* listener)
{
    auto button = CreateGlimoraButton(nullptr, 0, listener, label);
    Image* image = Res::IMAGE_DLG_PLAYBUTTON1;
    const int w = ImageWidth(image);
    const int half = ImageHeight(image) / 2;
    button->mComponentImage = image;
    button->Resize(0, 0, w, half);
    button->mNormalRect = Rect(0, 0, 1, 0);
    button->mOverRect = Rect(0, 0, w, half);
    button->mDownRect = Rect(0, half, w, half);
    return button;
}

std::unique_ptr<GlimoraButton> CreateGlimoraImageButton(int id, ButtonListener* listener, Image* image, bool whole)
{
    assert(image != nullptr);
    int cellWidth = image->GetWidth();
    int cellHeight = image->GetHeight() / 2;
    if (image->celColumns > 1) {
        cellWidth = image->GetWidth() / 2;
        cellHeight = image->GetHeight();
    } else if (whole && image->celRows == 1) {
        cellHeight = image->GetHeight();
    }
    auto button = std::make_unique<GlimoraButton>(id, image, listener);
    button->Resize(0, 0, cellWidth, cellHeight);
    button->mLabelScheme = NoLabelScheme;
    button->mClickSound = Res::SOUND_BUTTON1;
    // The normal state draws nothing: the background shows the object.
    button->mNormalRect = Rect(0, 0, 1, 0);
    button->mOverRect = Rect(0, 0, cellWidth, cellHeight);
    button->mDownRect = cellHeight == image->GetHeight() ? Rect(cellWidth, 0, cellWidth, cellHeight)
                                                         : Rect(0, cellHeight, cellWidth, cellHeight);
    if (whole) {
        button->mDownRect = button->mOverRect;
        button->mPressedGlow = true;
    }
    return button;
}

std::unique_ptr<SimpleButton> CreateSimpleButton(int id, ButtonListener* listener, Image* image, int extraWidth,
                                                 int extraHeight)
{
    auto button = std::make_unique<SimpleButton>(id, listener, image);
    // Sized to one cel: a strip of state cels draws one of them at a time.
    const int celWidth = image != nullptr ? image->GetCelWidth() : 0;
    const int celHeight = image != nullptr ? image->GetCelHeight() : 0;
    button->Resize(0, 0, celWidth + extraWidth, celHeight + extraHeight);
    return button;
}

std::unique_ptr<GlimoraCheckbox> MakeGlimoraCheckbox(int id, CheckboxListener* listener, int style)
{
    if (style != 0 && style != 1)
        return nullptr;
    const bool tick = style == 0;
    Image* image = tick ? Res::IMAGE_DLG_BUTTON1 : Res::IMAGE_DLG_BUTTON2;
    auto box = std::make_unique<GlimoraCheckbox>(image, id, listener,
                                                 tick ? GlimoraCheckbox::Style::TickBox : GlimoraCheckbox::Style::Toggle);
    const int w = ImageWidth(image);
    const int cell = ImageHeight(image) / (tick ? 4 : 3);
    box->mUncheckedRect = Rect(0, 0, w, cell);
    box->mUncheckedHoverRect = Rect(0, cell, w, cell);
    box->mCheckedRect = Rect(0, 2 * cell, w, cell);
    box->mCheckedHoverRect = tick ? Rect(0, 3 * cell, w, cell) : Rect();
    box->mLabelOffsetX = tick ? TickBoxLabelX : 0;
    box->mLabelOffsetY = CheckboxLabelY;
    box->mLabelFont = Res::FONT_BUTTON;
    box->Resize(0, 0, w, cell);
    box->mHasAlpha = true;
    box->mHasTransparencies = true;
    box->mClickSound = Res::SOUND_BUTTON2;
    return box;
}

std::unique_ptr<GlimoraCheckbox> CreateGlimoraCheckbox(int id, CheckboxListener* listener, int style,
                                                       const std::string& label)
{
    auto box = MakeGlimoraCheckbox(id, listener, style);
    if (!box)
        return box;
    box->mLabel = label;
    const int labelWidth = Res::FONT_BUTTON != nullptr ? Res::FONT_BUTTON->StringWidth(label) : 0;
    box->Resize(box->mX, box->mY, labelWidth + (style == 0 ? TickBoxLabelRoom : ToggleLabelRoom), box->mHeight);
    return box;
}

std::unique_ptr<GlimoraCheckbox> CreateGlimoraRadioCheckbox(int id, CheckboxListener* listener, int style,
                                                            const std::string& label)
{
    auto box = CreateGlimoraCheckbox(id, listener, style, label);
    if (box)
        box->mStaysChecked = true;
    return box;
}

std::unique_ptr<ListWidget> CreateGlimoraListWidget(ListListener* listener)
{
    auto list = std::make_unique<ListWidget>(Res::FONT_PLAIN, listener);
    // A dark teal bar: the green line and the white pointed-at line stay readable on it.
    const Color colors[] = {{0, 0, 80}, {128, 0, 0}, {80, 255, 80}, Color::White, {25, 100, 100}};
    list->SetColorsRGBA(colors, static_cast<int>(std::size(colors)));
    list->mDrawOutline = false;
    list->mItemHeight = 16;
    return list;
}

std::unique_ptr<EditWidget> CreateGlimoraEditWidget(EditListener* listener)
{
    auto edit = std::make_unique<EditWidget>(0, listener);
    InitGlimoraEditWidget(*edit);
    return edit;
}

void InitGlimoraEditWidget(EditWidget& edit)
{
    if (Res::FONT_PLAIN != nullptr)
        edit.SetFont(Res::FONT_PLAIN, nullptr);
    const Color colors[] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0}, {0, 0, 128}, Color::White};
    edit.SetColorsRGBA(colors, static_cast<int>(std::size(colors)));
    edit.Resize(edit.mX, edit.mY, edit.mWidth, 24);
}

void ConfigureNameEdit(EditWidget& edit)
{
    edit.mMaxChars = NameMaxChars;
    if (Res::FONT_OVERLOAD24 != nullptr)
        edit.mWidthCheckFonts.emplace_back(Res::FONT_OVERLOAD24->Duplicate(), NameMaxPixels);
}

void DrawTextBoxFrame(Graphics& g, const Widget& widget)
{
    if (Res::IMAGE_DLG_TEXTBOX == nullptr)
        return;
    const int x = static_cast<int>(static_cast<float>(widget.mX) - g.translateX - TextBoxMargin);
    const int y = static_cast<int>(static_cast<float>(widget.mY) - g.translateY - TextBoxMargin);
    g.DrawNineGrid(Res::IMAGE_DLG_TEXTBOX,
                   Rect(x, y, widget.mWidth + 2 * TextBoxMargin, widget.mHeight + 2 * TextBoxMargin));
}

void PositionDialog(Dialog* dialog, int width, bool keepCentred, int y)
{
    assert(dialog != nullptr);
    // Measuring makes the fonts the header needs.
    dialog->GetPreferredHeight(width);
    const Margins& back = dialog->mBackgroundInsets;
    const Margins& content = dialog->mContentInsets;
    const int headerWidth = dialog->mHeaderFont ? dialog->mHeaderFont->StringWidth(dialog->mDialogHeader) : 0;
    width = std::max(width, headerWidth + content.left + content.right + back.left + back.right + HeaderRoom);

    const Dialog* other = OtherOpenDialog(dialog);
    const int height = dialog->GetPreferredHeight(width);
    if (y < 0)
        y = DefaultDialogTop - back.top;
    if (y + height > DialogBottomLimit)
        y = std::max(DialogBottomLimit - height, DialogTopLimit);

    int x = WindowCentreX - width / 2;
    const ControlsHost* host = ControlsHost::Get();
    if (other != nullptr) {
        x = other->mX + (other->mWidth - width) / 2;
        y = IsCertificate(*other) ? other->mY + UnderCertificate : other->mY;
    } else if (host != nullptr && host->IsMainMenuShown() && !keepCentred) {
        if (height >= TallBesideMenu) {
            x = BesideMenuRight - width;
            y = BesideMenuTop;
        } else {
            x = LeftOfMenuCentre - width / 2;
        }
    }
    dialog->Resize(x, y, width, height);
}

std::unique_ptr<GlimoraButton> ReplaceWithGlimoraButton(std::unique_ptr<DialogButton> old)
{
    if (!old)
        return nullptr;
    auto button = CreateGlimoraButton(nullptr, old->mId, old->mListener, old->mLabel);
    button->Resize(old->mX, old->mY, old->mWidth, old->mHeight);
    return button;
}

} // namespace Kova
