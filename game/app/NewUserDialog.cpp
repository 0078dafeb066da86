#include "game/app/NewUserDialog.h"

#include "framework/core/TextUtils.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/AppDialogs.h"
#include "game/app/GameScreens.h"
#include "game/app/OrbwrightApp.h"
#include "game/content/ModVal.h"
#include "game/content/ResourceIds.h"
#include "game/controls/EditDialog.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraFactories.h"

#include <cassert>
#include <cmath>

namespace Kova {

namespace {

constexpr const char* NameLines = "Please enter your name.";
constexpr int PlainFieldX = M(48);
constexpr int PlainFieldY = M(105);
constexpr int PlainFieldHeight = M(24);
constexpr int PlainExtraHeight = M(40);
constexpr int CertificateFieldWidth = M(300);
constexpr int CertificateFieldHeight = M(32);
constexpr int CancelX = M(310);
constexpr int CancelY = M(365);
constexpr int CancelWidth = M(150);
constexpr int DateCentreX = M(134);
constexpr int DateY = M(388);
const Color DateColor(0x00, 0x00, 0x80);
const Color FieldTextColor(0x00, 0x00, 0x60);
const Color FieldSelectionColor(0x00, 0x00, 0x80);

std::tm Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm date{};
    localtime_r(&now, &date);
    return date;
}

} // namespace

NewUserDialog::NewUserDialog(OrbwrightApp& app, NameDialogKind kind, bool certificate, bool cancelAllowed)
    : GlimoraDialog(kind == NameDialogKind::Rename ? RenameUserDialogId : NewUserDialogId, true,
                    kind == NameDialogKind::Rename ? "Rename User" : "New User", NameLines, "",
                    DialogButtonsOkCancel),
      mApp(app), mCertificate(certificate && Res::IMAGE_MM_CERTIFICATE != nullptr),
      mEdit(CreateGlimoraEditWidget(this))
{
    if (mCertificate) {
        mDateText = FormatCertificateDate(Today());
        if (Res::FONT_PLAIN2BIG != nullptr)
            mEdit->SetFont(Res::FONT_PLAIN2BIG);
        mEdit->SetColor(EditWidget::ColorText, FieldTextColor);
        mEdit->SetColor(EditWidget::ColorSelection, FieldSelectionColor);
        mEdit->SetColor(EditWidget::ColorSelectedText, Color::White);
        mEdit->Resize(0, 0, CertificateFieldWidth, CertificateFieldHeight);
        // The certificate's own OK in place of the standard one.
        if (Image* ok = Res::IMAGE_MM_CERTIFICATEOK) {
            mOkButton = std::make_unique<GlimoraButton>(YesButtonId, ok, this);
            const int width = ok->GetWidth();
            const int half = ok->GetHeight() / 2;
            mOkButton->mNormalRect = Rect(0, 0, width, half);
            mOkButton->mOverRect = Rect(0, half, width, half);
            mOkButton->mDownRect = Rect(0, half, width, half);
            mOkButton->mClickSound = Res::SOUND_BUTTON1;
            mOkButton->Resize(0, 0, width, half);
        }
        if (mYesButton)
            mYesButton->SetVisible(false);
    } else {
        mEdit->Resize(0, 0, PlainWidth, PlainFieldHeight);
    }
    if (mNoButton && !cancelAllowed)
        mNoButton->SetVisible(false);
    ConfigureNameEdit(*mEdit);
    const int width = GetMadeWidth();
    Resize(mX, mY, width, GetPreferredHeight(width));
}

NewUserDialog::~NewUserDialog()
{
    for (Widget* control : {static_cast<Widget*>(mEdit.get()), static_cast<Widget*>(mOkButton.get())}) {
        if (control != nullptr && control->mWidgetManager != nullptr)
            control->mWidgetManager->RemoveChild(control);
    }
}

std::string NewUserDialog::FormatCertificateDate(const std::tm& date)
{
    return FormatString("%d / %d / %d", date.tm_mon + 1, date.tm_mday, date.tm_year + 1900);
}

double NewUserDialog::StampScale(int counter)
{
    if (counter >= StampLandUpdates)
        return 1.0;
    return (1.0 - counter / static_cast<double>(StampLandUpdates)) * 2.0 + 1.0;
}

int NewUserDialog::GetMadeWidth() const
{
    return mCertificate ? Res::IMAGE_MM_CERTIFICATE->GetWidth() : PlainWidth;
}

bool NewUserDialog::IsCancelShown() const { return mNoButton != nullptr && mNoButton->mVisible; }

void NewUserDialog::SetName(const std::string& name) { mEdit->SetText(name); }

const std::string& NewUserDialog::GetName() const { return mEdit->mText; }

std::string NewUserDialog::GetCleanName() const { return CleanEnteredText(mEdit->mText); }

void NewUserDialog::FocusNameField()
{
    if (mWidgetManager != nullptr)
        mWidgetManager->SetFocus(mEdit.get());
}

void NewUserDialog::StartStamp()
{
    for (DialogButton* button : {static_cast<DialogButton*>(mOkButton.get()), mYesButton.get(), mNoButton.get()}) {
        if (button != nullptr)
            button->SetDisabled(true);
    }
    mStampCounter = 1;
    mApp.PlaySound(Res::SOUND_STAMP);
}

int NewUserDialog::GetPreferredHeight(int width)
{
    if (mCertificate)
        return Res::IMAGE_MM_CERTIFICATE->GetHeight();
    return GlimoraDialog::GetPreferredHeight(width) + PlainExtraHeight;
}

void NewUserDialog::Resize(int x, int y, int width, int height)
{
    GlimoraDialog::Resize(x, y, width, height);
    if (!mCertificate) {
        mEdit->Resize(x + PlainFieldX, y + PlainFieldY, width - 2 * PlainFieldX, PlainFieldHeight);
        return;
    }
    mEdit->Resize(x + FieldX, y + FieldY, CertificateFieldWidth, CertificateFieldHeight);
    if (mOkButton)
        mOkButton->Resize(x + OkX, y + OkY, mOkButton->mWidth, mOkButton->mHeight);
    if (mNoButton)
        mNoButton->Resize(x + CancelX, y + CancelY, CancelWidth, mButtonHeight);
}

void NewUserDialog::Update()
{
    GlimoraDialog::Update();
    if (mStampCounter <= 0)
        return;
    ++mStampCounter;
    MarkDirty();
    if (mStampCounter == StampDoneUpdate)
        StampDried();
}

void NewUserDialog::StampDried()
{
    if (mApp.GetProfile() == nullptr) {
        mStampCounter = 0;
        return;
    }
    mApp.DismissDialog(UserDialogId);
    if (LoadingScreenView* loading = mApp.GetLoadingScreen())
        loading->SetStartCountdown(StartCountdownUpdates);
    mApp.DismissDialog(mId);
    if (MainMenuView* menu = mApp.GetMainMenu(); menu != nullptr && mApp.widgetManager)
        mApp.widgetManager->SetFocus(menu);
}

void NewUserDialog::Draw(Graphics& g)
{
    if (mStampCounter > 0)
        QueueOverlay(0);
    if (!mCertificate) {
        GlimoraDialog::Draw(g);
        DrawTextBoxFrame(g, *mEdit);
        return;
    }
    g.DrawImage(Res::IMAGE_MM_CERTIFICATE, 0, 0);
    if (Font* font = Res::FONT_PLAIN) {
        g.SetFont(font);
        g.SetColor(DateColor);
        g.DrawString(mDateText, DateCentreX - font->StringWidth(mDateText) / 2, DateY);
    }
    if (IsCancelShown()) {
        g.SetColor(CancelPlateRimColor);
        g.FillRectByRect(CancelPlate);
        g.SetColor(CancelBackingColor);
        g.FillRect(CancelPlate.x + CancelPlateRim, CancelPlate.y + CancelPlateRim,
                   CancelPlate.width - 2 * CancelPlateRim, CancelPlate.height - 2 * CancelPlateRim);
        g.FillRectByRect(CancelBacking);
    }
    DrawTextBoxFrame(g, *mEdit);
}

void NewUserDialog::DrawOverlay(Graphics& g)
{
    Image* stamp = Res::IMAGE_MM_APPROVEDSTAMP;
    if (mStampCounter <= 0 || stamp == nullptr)
        return;
    // Scaled about its centre, so that it comes down onto its place.
    const double scale = StampScale(mStampCounter);
    const int width = static_cast<int>(std::lround(stamp->GetWidth() * scale));
    const int height = static_cast<int>(std::lround(stamp->GetHeight() * scale));
    const int x = StampX + (stamp->GetWidth() - width) / 2;
    const int y = StampY + (stamp->GetHeight() - height) / 2;
    g.DrawImageStretched(stamp, x, y, width, height);
}

void NewUserDialog::OnAddedToManager(WidgetManager* manager)
{
    GlimoraDialog::OnAddedToManager(manager);
    manager->AddChild(mEdit.get());
    if (mOkButton)
        manager->AddChild(mOkButton.get());
    ZOrderChanged();
    manager->SetFocus(mEdit.get());
}

void NewUserDialog::OnRemovedFromManager(WidgetManager* manager)
{
    GlimoraDialog::OnRemovedFromManager(manager);
    manager->RemoveChild(mEdit.get());
    if (mOkButton)
        manager->RemoveChild(mOkButton.get());
}

void NewUserDialog::ZOrderChanged()
{
    GlimoraDialog::ZOrderChanged();
    if (mWidgetManager == nullptr)
        return;
    for (Widget* control : {static_cast<Widget*>(mEdit.get()), static_cast<Widget*>(mOkButton.get())}) {
        if (control != nullptr && mWidgetManager->HasChild(control))
            mWidgetManager->PlaceChildInFront(control, this);
    }
}

void NewUserDialog::SetTakesInput(bool on)
{
    GlimoraDialog::SetTakesInput(on);
    SetControlTakesInput(mEdit.get(), on);
    SetControlTakesInput(mOkButton.get(), on);
}

void NewUserDialog::EditTextEntered(int /*id*/, const std::string& /*text*/)
{
    // A name already taken: the stamp is on its way.
    if (mStampCounter > 0)
        return;
    ButtonClicked(YesButtonId);
}

bool NewUserDialog::IsCharAllowed(int /*id*/, char ch)
{
    return IsEntryCharAllowed(EntryRule::Name, ch, WouldStandFirst(*mEdit));
}

} // namespace Kova
