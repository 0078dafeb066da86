#include "game/app/ContinueDialog.h"

#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/AppDialogs.h"
#include "game/app/OrbwrightApp.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraFactories.h"
#include "game/players/GameMode.h"
#include "game/players/PlayerInfo.h"

#include <cassert>

namespace Kova {

namespace {

constexpr int ExtraHeight = 60;

} // namespace

ContinueDialog::ContinueDialog(OrbwrightApp& app, const std::string& text)
    : GlimoraDialog(ContinueDialogId, true, "Continue Game?", text, "Cancel", ButtonsFooter), mApp(app)
{
    mChainsShown = true;
    const bool adventure = app.GetGameMode() == GameModeAdventure;
    const PlayerInfo* profile = app.GetProfile();
    mChoices[ContinueId] = CreateGlimoraButton(nullptr, ContinueId, this, "Continue");
    mChoices[RestartId] = CreateGlimoraButton(nullptr, RestartId, this, adventure ? "Restart Level" : "New Game");
    // Starting the whole adventure anew is offered only to those who have finished it.
    if (adventure && profile != nullptr && profile->mAdventureCompletions > 0)
        mChoices[NewGameId] = CreateGlimoraButton(nullptr, NewGameId, this, "New Game");
}

ContinueDialog::~ContinueDialog() = default;

GlimoraButton* ContinueDialog::GetChoice(int id) const
{
    assert(id >= 0 && id < ChoiceCount);
    return mChoices[static_cast<std::size_t>(id)].get();
}

int ContinueDialog::CountChoices() const
{
    int count = 0;
    for (const std::unique_ptr<GlimoraButton>& choice : mChoices)
        count += choice ? 1 : 0;
    return count;
}

int ContinueDialog::GetPreferredHeight(int width)
{
    return GlimoraDialog::GetPreferredHeight(width) + ExtraHeight;
}

void ContinueDialog::Resize(int x, int y, int width, int height)
{
    GlimoraDialog::Resize(x, y, width, height);
    // Two to a row just above the footer button, "Continue" on the left; a
    // third choice takes the row and "Continue" goes up above it.
    const int buttonWidth = (GetContentWidth() - mButtonHorzSpacing) / 2;
    const int left = GetContentLeft();
    const int right = left + buttonWidth + mButtonHorzSpacing;
    const int footerY = mYesButton ? mYesButton->mY : y + height;
    for (const std::unique_ptr<GlimoraButton>& choice : mChoices) {
        if (!choice)
            continue;
        const int buttonHeight = choice->mComponentImage != nullptr ? choice->mComponentImage->GetHeight() / 3 : 0;
        choice->Resize(choice->mX, choice->mY, buttonWidth, buttonHeight);
    }
    const int rowY = footerY - mChoices[ContinueId]->mHeight;
    if (mChoices[NewGameId]) {
        mChoices[ContinueId]->Move(left, rowY - ThirdChoiceRise);
        mChoices[RestartId]->Move(left, rowY);
        mChoices[NewGameId]->Move(right, rowY);
    } else {
        mChoices[ContinueId]->Move(left, rowY);
        mChoices[RestartId]->Move(right, rowY);
    }
}

void ContinueDialog::OnAddedToManager(WidgetManager* manager)
{
    GlimoraDialog::OnAddedToManager(manager);
    for (const std::unique_ptr<GlimoraButton>& choice : mChoices)
        if (choice)
            manager->AddChild(choice.get());
}

void ContinueDialog::OnRemovedFromManager(WidgetManager* manager)
{
    GlimoraDialog::OnRemovedFromManager(manager);
    for (const std::unique_ptr<GlimoraButton>& choice : mChoices)
        if (choice)
            manager->RemoveChild(choice.get());
}

void ContinueDialog::ZOrderChanged()
{
    GlimoraDialog::ZOrderChanged();
    if (mWidgetManager == nullptr)
        return;
    for (const std::unique_ptr<GlimoraButton>& choice : mChoices)
        if (choice)
            mWidgetManager->PlaceChildInFront(choice.get(), this);
}

void ContinueDialog::ButtonClicked(int id)
{
    // A question on its way out has been answered already.
    if (mClosing)
        return;
    // The dialog may be gone once a route runs: the application is kept at hand.
    OrbwrightApp& app = mApp;
    switch (id) {
    case ContinueId:
        app.CloseDialog(this);
        app.LoadSavedGame(true);
        break;
    case RestartId:
        app.CloseDialog(this);
        app.LoadSavedGame(false);
        break;
    case NewGameId:
        app.DismissDialog(ContinueDialogId);
        app.ConfirmRestartAdventure();
        break;
    default:
        // The footer button.
        app.DismissDialog(ContinueDialogId);
        break;
    }
}

} // namespace Kova
