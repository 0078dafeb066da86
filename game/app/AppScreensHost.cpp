// The screens, dialogs and window as the board asks for them, answered
// through the application's screen switching and its dialogs by id.

#include "game/app/AppScreensHost.h"

#include "game/app/OrbwrightApp.h"
#include "game/controls/EditDialog.h"

#include <memory>

namespace Kova {

AppScreensHost::AppScreensHost(OrbwrightApp& app) : mApp(app) {}

void AppScreensHost::ShowOptionsDialog()
{
    mApp.ShowOptionsDialog();
}

void AppScreensHost::ShowCreditsScreen(int flag, int unlockedFeatures)
{
    mApp.ShowCreditsScreen(flag, unlockedFeatures, false);
}

void AppScreensHost::ShowMessageDialog(int id, const std::string& header, const std::string& text,
                                       const std::string& footer, int buttonMode)
{
    mApp.DoGlimoraMessageDialog(buttonMode, footer, text, id, header);
}

void AppScreensHost::SetWindowTitle(const std::string& suffix)
{
    mApp.SetWindowTitle(suffix);
}

void AppScreensHost::ShowRoute(BoardRoute route, int mode)
{
    switch (route) {
    case BoardRoute::MainMenu:
        mApp.ShowMainMenu();
        break;
    case BoardRoute::LevelScreen:
        mApp.ShowLevelScreen();
        break;
    case BoardRoute::TrophyScreen:
        mApp.ShowTrophyScreen();
        break;
    case BoardRoute::StoryScreen:
        mApp.ShowStoryScreen();
        break;
    case BoardRoute::ProgressScreen:
        mApp.ShowProgressScreen(mode);
        break;
    }
}

void AppScreensHost::ConfirmRestart(int y)
{
    mApp.ConfirmRestart(y);
}

void AppScreensHost::OpenNameDialog(int id, const std::string& name, int x, int y, int width,
                                    DialogListener* listener)
{
    auto made = std::make_unique<EditDialog>(id, "Enter Name", EntryRule::Name);
    made->SetText(name);
    if (listener != nullptr)
        made->mDialogListener = listener;
    const int height = made->GetPreferredHeight(width);
    made->Resize(x, y < 0 ? 300 - height / 2 : y, width, height);
    made->mChainsShown = true;
    GlimoraDialog* dialog = made.release();
    mApp.AddDialogById(id, dialog);
    dialog->StartSlideIn(GlimoraDialog::FromAbove);
}

std::string AppScreensHost::GetNameDialogText(int id) const
{
    const auto* dialog = dynamic_cast<const EditDialog*>(mApp.GetDialog(id));
    return dialog != nullptr ? dialog->GetText() : std::string();
}

void AppScreensHost::DismissDialog(int id)
{
    mApp.DismissDialog(id);
}

bool AppScreensHost::IsFolderChanged() const
{
    return mApp.mFolderChanged;
}

void AppScreensHost::ClearFolderChanged()
{
    mApp.mFolderChanged = false;
}

void AppScreensHost::BringBoardForward()
{
    mApp.BringBoardForward();
}

WidgetMover* AppScreensHost::GetWidgetMover()
{
    return mApp.GetWidgetMover();
}

} // namespace Kova
