#include "game/app/UserDialog.h"

#include "framework/widgets/DialogButton.h"
#include "framework/widgets/ListWidget.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/AppDialogs.h"
#include "game/app/OrbwrightApp.h"
#include "game/content/ModVal.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraFactories.h"
#include "game/controls/GlimoraFrame.h"
#include "game/players/PlayerInfo.h"
#include "game/players/ProfileMgr.h"

#include <algorithm>
#include <cassert>

namespace Kova {

namespace {

constexpr int ListInsetX = M(10);
constexpr int ScrollbarWidth = M(16);
constexpr int ScrollbarRoom = M(36);
constexpr int FrameMargin = M(8);
constexpr int ButtonGap = M(5);

} // namespace

UserDialog::UserDialog(OrbwrightApp& app)
    : GlimoraDialog(UserDialogId, true, "WHO ARE YOU?", "", "", DialogButtonsOkCancel), mApp(app),
      mFrame(std::make_unique<GlimoraFrame>()), mList(CreateGlimoraListWidget(this)),
      mScrollbar(std::make_unique<ScrollbarWidget>(mList.get())),
      mRename(CreateGlimoraButton(nullptr, RenameId, this, "Rename")),
      mDelete(CreateGlimoraButton(nullptr, DeleteId, this, "Delete")),
      mCreate(CreateGlimoraButton(nullptr, CreateId, this, "Create New User"))
{
    mChainsShown = true;
    mList->mScrollbar = mScrollbar.get();
    mScrollbar->SetHideWhenUnneeded(true);
    RebuildList();
}

UserDialog::~UserDialog()
{
    for (Widget* control : Controls()) {
        if (control->mWidgetManager != nullptr)
            control->mWidgetManager->RemoveChild(control);
    }
}

std::array<Widget*, 6> UserDialog::Controls() const
{
    return {mFrame.get(), mList.get(), mScrollbar.get(), mRename.get(), mDelete.get(), mCreate.get()};
}

void UserDialog::RebuildList()
{
    mList->RemoveAll();
    const PlayerInfo* current = mApp.GetProfile();
    if (current != nullptr)
        mList->AddLine(current->GetName(), false);
    if (const ProfileMgr* profiles = mApp.GetProfileMgr()) {
        for (const auto& [key, profile] : profiles->GetProfiles()) {
            if (profile.get() != current)
                mList->AddLine(profile->GetName(), false);
        }
    }
    mList->SetSelect(mList->GetLineCount() > 0 ? 0 : -1);
    if (ScrollbarNeeded() != mLaidOutWithScrollbar)
        Layout();
}

std::string UserDialog::GetSelectedName() const { return mList->GetLineText(mList->mSelectLine); }

void UserDialog::SetSelectedName(const std::string& name)
{
    if (mList->mSelectLine >= 0)
        mList->SetLineText(mList->mSelectLine, name);
}

void UserDialog::RemoveSelected()
{
    const int selected = mList->mSelectLine;
    if (selected < 0)
        return;
    mList->RemoveLine(selected);
    const int count = mList->GetLineCount();
    mList->SetSelect(count == 0 ? -1 : std::clamp(selected - 1, 0, count - 1));
    if (ScrollbarNeeded() != mLaidOutWithScrollbar)
        Layout();
}

bool UserDialog::ScrollbarNeeded() const
{
    const int itemHeight = std::max(mList->GetItemHeight(), 1);
    return mList->GetLineCount() * itemHeight > ListHeight - 2 * ListWidget::Padding;
}

bool UserDialog::IsScrollbarShown() const { return mScrollbar->mVisible; }

int UserDialog::GetPreferredHeight(int width) { return GlimoraDialog::GetPreferredHeight(width) + ExtraHeight; }

void UserDialog::Resize(int x, int y, int width, int height)
{
    GlimoraDialog::Resize(x, y, width, height);
    Layout();
}

void UserDialog::Layout()
{
    mLaidOutWithScrollbar = ScrollbarNeeded();
    const int listX = GetContentLeft() + ListInsetX;
    const int listY = GetContentTop();
    const int listWidth = GetContentWidth() - 2 * ListInsetX - (mLaidOutWithScrollbar ? ScrollbarRoom : 0);
    mList->Resize(listX, listY, listWidth, ListHeight);
    mScrollbar->ResizeScrollbar(listX + listWidth, listY, ScrollbarWidth, ListHeight);
    mScrollbar->SetMaxValue(mList->GetLineCount());
    const int right = mLaidOutWithScrollbar ? listX + listWidth + ScrollbarWidth : listX + listWidth;
    mFrame->Resize(listX - FrameMargin, listY - FrameMargin, right + FrameMargin - (listX - FrameMargin),
                   ListHeight + 2 * FrameMargin);

    // Rename above OK, Delete above cancel, Create New User above both.
    if (mYesButton && mNoButton) {
        const DialogButton& yes = *mYesButton;
        const DialogButton& no = *mNoButton;
        mRename->Resize(yes.mX, yes.mY - yes.mHeight - ButtonGap, yes.mWidth, yes.mHeight);
        mDelete->Resize(no.mX, no.mY - no.mHeight - ButtonGap, no.mWidth, no.mHeight);
        mCreate->Resize(mRename->mX, mRename->mY - mRename->mHeight - ButtonGap,
                        mDelete->mX + mDelete->mWidth - mRename->mX, mRename->mHeight);
    }
}

void UserDialog::OnAddedToManager(WidgetManager* manager)
{
    GlimoraDialog::OnAddedToManager(manager);
    AddRootControls(manager, Controls());
    manager->SetFocus(mList.get());
}

void UserDialog::OnRemovedFromManager(WidgetManager* manager)
{
    GlimoraDialog::OnRemovedFromManager(manager);
    RemoveRootControls(manager, Controls());
}

void UserDialog::ZOrderChanged()
{
    GlimoraDialog::ZOrderChanged();
    // In front of the dialog, the frame behind the list it surrounds.
    StackRootControls(Controls());
}

void UserDialog::SetTakesInput(bool on)
{
    GlimoraDialog::SetTakesInput(on);
    for (Widget* control : Controls())
        SetControlTakesInput(control, on);
    // The frame only decorates: clicks always pass through it.
    mFrame->mMouseVisible = false;
}

void UserDialog::ButtonClicked(int id)
{
    const std::string selected = GetSelectedName();
    switch (id) {
    case RenameId:
        if (!selected.empty()) {
            const ProfileMgr::ProfileMap& profiles = mApp.GetProfileMgr()->GetProfiles();
            if (const auto found = profiles.find(selected); found != profiles.end())
                mApp.ShowRenameUserDialog(found->second.get());
        }
        break;
    case DeleteId:
        if (!selected.empty())
            mApp.ConfirmDeleteUser(selected);
        break;
    case CreateId:
        mApp.ShowNewUserDialog();
        break;
    default:
        GlimoraDialog::ButtonClicked(id);
        break;
    }
}

void UserDialog::ListLineClicked(int /*id*/, int line, int clickCount)
{
    mList->SetSelect(line);
    if (clickCount == 2)
        mApp.UserDialogClosed(true);
}

} // namespace Kova
