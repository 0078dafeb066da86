#include "game/controls/GlimoraDialog.h"

#include "framework/app/KovaAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/content/ModVal.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraFactories.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Kova {

namespace {

constexpr int HeaderSpacing = M(32);
constexpr int MinSlideStep = M(10);
constexpr int MaxSlideStep = M(40);
constexpr int SlideDivisor = M(5);
constexpr int BelowWindowY = M(600);
constexpr int OffTopTarget = M(100);
// The connector's bottom lies this far below the box's top; the first segment this far above it.
constexpr int ConnectorOverlap = M(6);
constexpr int FirstSegmentGap = M(30);
const Color HeaderColor(M(99), M(247), M(255));

// Leaving dialogs to be deleted when out, oldest first.
std::vector<GlimoraDialog*>& LeavingDialogs()
{
    static std::vector<GlimoraDialog*> leaving;
    return leaving;
}

void ForgetLeaving(GlimoraDialog* dialog)
{
    std::vector<GlimoraDialog*>& leaving = LeavingDialogs();
    leaving.erase(std::remove(leaving.begin(), leaving.end(), dialog), leaving.end());
}

std::unique_ptr<DialogButton> Skinned(std::unique_ptr<DialogButton> old)
{
    std::unique_ptr<GlimoraButton> made = ReplaceWithGlimoraButton(std::move(old));
    if (made)
        InitGlimoraButtonLook(*made);
    return made;
}

} // namespace

GlimoraDialog::GlimoraDialog(int id, bool modal, const std::string& header, const std::string& lines,
                             const std::string& footer, int buttonMode)
    : Dialog(Res::IMAGE_DLG_DIALOGBOX, Res::IMAGE_DLG_BUTTON3, id, modal, header, lines, footer, buttonMode)
{
    mContentInsets = Margins{M(35), M(20), M(35), M(26)};
    if (Res::FONT_OVERLOAD24GRAD1 != nullptr)
        SetHeaderFont(Res::FONT_OVERLOAD24GRAD1);
    if (Res::FONT_PLAINOUTLINE != nullptr)
        SetLinesFont(Res::FONT_PLAINOUTLINE);
    mSpaceAfterHeader = HeaderSpacing;
    if (Res::IMAGE_DLG_BUTTON3 != nullptr)
        mButtonHeight = Res::IMAGE_DLG_BUTTON3->GetHeight() / 3;
    SetColor(ColorHeader, HeaderColor);
    SetColor(ColorLines, Color::White);
    mYesButton = Skinned(std::move(mYesButton));
    mNoButton = Skinned(std::move(mNoButton));
    SetColor(ColorButtonText, Color::White);
    SetColor(ColorButtonTextHilite, Color::White);
    // The chains hang above the box.
    mClip = false;
}

GlimoraDialog::~GlimoraDialog() { ForgetLeaving(this); }

void GlimoraDialog::DeleteLeavingDialogs()
{
    std::vector<GlimoraDialog*>& leaving = LeavingDialogs();
    while (!leaving.empty()) {
        GlimoraDialog* dialog = leaving.back();
        leaving.pop_back();
        if (dialog->mWidgetManager != nullptr)
            dialog->mWidgetManager->RemoveChild(dialog);
        delete dialog;
    }
}

void GlimoraDialog::SetControlTakesInput(Widget* control, bool on)
{
    if (control == nullptr)
        return;
    control->mFlagModifier = on ? FlagModifier{} : FlagModifier{0, MouseFlag | FocusFlag};
    control->mMouseVisible = on;
}

void GlimoraDialog::SetTakesInput(bool on)
{
    SetControlTakesInput(this, on);
    // The buttons stand beside the dialog in the root: a leaving dialog's
    // buttons must not answer a second time.
    SetControlTakesInput(mYesButton.get(), on);
    SetControlTakesInput(mNoButton.get(), on);
}

void GlimoraDialog::AddRootControls(WidgetManager* manager, std::span<Widget* const> controls)
{
    for (Widget* control : controls)
        manager->AddChild(control);
    // The dialog's own order first (its buttons), then the controls' (the owner's override stacks them).
    ZOrderChanged();
}

void GlimoraDialog::RemoveRootControls(WidgetManager* manager, std::span<Widget* const> controls)
{
    for (Widget* control : controls)
        manager->RemoveChild(control);
}

void GlimoraDialog::StackRootControls(std::span<Widget* const> controls)
{
    if (mWidgetManager == nullptr)
        return;
    const Widget* behind = this;
    for (Widget* control : controls) {
        if (!mWidgetManager->HasChild(control))
            continue;
        mWidgetManager->PlaceChildInFront(control, behind);
        behind = control;
    }
}

void GlimoraDialog::StartSlideIn(int direction)
{
    if (AppInstance != nullptr)
        AppInstance->PlaySound(Res::SOUND_DIALOG_MOVE);
    mSlideTargetY = mY < 0 ? OffTopTarget : mY;
    const int startY = direction > 0 ? -mHeight : BelowWindowY;
    mSlideDirection = direction;
    mClosing = false;
    mDeleteWhenOut = false;
    ForgetLeaving(this);
    Resize(mX, startY, mWidth, mHeight);
    SetTakesInput(true);
}

void GlimoraDialog::StartSlideOut(bool deleteWhenOut)
{
    if (AppInstance != nullptr)
        AppInstance->PlaySound(Res::SOUND_DIALOG_MOVE);
    mSlideTargetY = -mHeight;
    mSlideDirection = -1;
    mClosing = true;
    mDeleteWhenOut = deleteWhenOut;
    if (deleteWhenOut && std::find(LeavingDialogs().begin(), LeavingDialogs().end(), this) == LeavingDialogs().end())
        LeavingDialogs().push_back(this);
    if (AppInstance != nullptr)
        AppInstance->CloseDialogEx(mId, false, false);
    SetTakesInput(false);
}

void GlimoraDialog::ShowInPlace()
{
    SetTakesInput(true);
    mSlideDirection = -1;
    mSlideTargetY = NotSliding;
}

void GlimoraDialog::SnapToTarget()
{
    if (IsSliding())
        Resize(mX, mSlideTargetY, mWidth, mHeight);
}

int GlimoraDialog::GetContentLeft() const { return mX + mBackgroundInsets.left + mContentInsets.left; }

int GlimoraDialog::GetContentRight() const
{
    return mX + mWidth - mBackgroundInsets.right - mContentInsets.right;
}

int GlimoraDialog::GetContentWidth() const
{
    return mWidth - mContentInsets.right - mContentInsets.left - mBackgroundInsets.right - mBackgroundInsets.left;
}

int GlimoraDialog::GetContentTop() const
{
    const int headerHeight = mHeaderFont ? mHeaderFont->GetHeight() : 0;
    return mY + mBackgroundInsets.top + mContentInsets.top + headerHeight + mSpaceAfterHeader - 12;
}

void GlimoraDialog::Update()
{
    Dialog::Update();
    if (!IsSliding())
        return;
    int step = std::clamp(std::abs(mY - mSlideTargetY) / SlideDivisor, MinSlideStep, MaxSlideStep);
    if (mClosing && mFastClose)
        step = MaxSlideStep;
    int y = mY;
    bool ended = false;
    if (mSlideDirection == -1) {
        y -= step;
        if (y <= mSlideTargetY) {
            y = mSlideTargetY;
            ended = true;
        }
    } else {
        y += step;
        if (y >= mSlideTargetY) {
            y = mSlideTargetY;
            ended = true;
        }
    }
    Resize(mX, y, mWidth, mHeight);
    if (!ended)
        return;
    mSlideTargetY = NotSliding;
    if (!mClosing)
        return;
    mClosing = false;
    if (mWidgetManager != nullptr)
        mWidgetManager->RemoveChild(this);
    if (mDeleteWhenOut && AppInstance != nullptr) {
        ForgetLeaving(this);
        AppInstance->DeleteWidgetLater(this);
    }
}

int GlimoraDialog::CountChainSegments() const
{
    const Image* segment = Res::IMAGE_DLG_SEGMENT;
    const Image* connector = Res::IMAGE_DLG_CONNECTOR;
    if (segment == nullptr || connector == nullptr)
        return 0;
    int count = 0;
    for (int sy = ConnectorOverlap - connector->GetHeight() - FirstSegmentGap; mY + sy + segment->GetHeight() >= 0;
         sy -= ChainSpacing)
        ++count;
    return count;
}

void GlimoraDialog::Draw(Graphics& g)
{
    Dialog::Draw(g);
    Image* segment = Res::IMAGE_DLG_SEGMENT;
    Image* connector = Res::IMAGE_DLG_CONNECTOR;
    if (!mChainsShown || segment == nullptr || connector == nullptr)
        return;
    const int connectorY = ConnectorOverlap - connector->GetHeight();
    const int count = CountChainSegments();
    for (int i = 0; i < count; ++i)
        g.DrawImage(segment, (mWidth - segment->GetWidth()) / 2, connectorY - FirstSegmentGap - i * ChainSpacing);
    g.DrawImage(connector, (mWidth - connector->GetWidth()) / 2, connectorY);
}

void GlimoraDialog::MouseDown(int x, int y, int clickCount)
{
    if (IsSliding())
        return;
    Dialog::MouseDown(x, y, clickCount);
}

void GlimoraDialog::ButtonPressed(int) {}

} // namespace Kova
