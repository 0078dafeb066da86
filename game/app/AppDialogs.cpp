#include "game/app/AppDialogs.h"

#include "game/app/OrbwrightApp.h"
#include "game/content/ModVal.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraFactories.h"

namespace Kova {

namespace {

constexpr int BonusTopRow = M(180);
constexpr int BonusBottomRow = M(220);
constexpr int BonusLeftColumn = M(40);
constexpr int BonusRightColumn = M(230);
constexpr int BonusCancelWidth = M(360);

const char* const BonusLevelsLines =
    "Would you like to play previously downloaded levels or check our download site for ^00FF00^FREE^oldclr^ "
    "additional Brisko Velmar levels?\n\n(This requires an active internet connection)\n\n\n";

} // namespace

DownloadOrPlayDialog::DownloadOrPlayDialog(OrbwrightApp& app)
    : GlimoraDialog(DownloadOrPlayDialogId, true, "BONUS LEVELS", BonusLevelsLines, "", DialogButtonsNone),
      mApp(app)
{
    mChainsShown = true;
    mButtons[SiteId] = CreateGlimoraButton(nullptr, SiteId, this, "GO TO SITE");
    mButtons[PlayId] = CreateGlimoraButton(nullptr, PlayId, this, "PLAY");
    mButtons[CancelId] = CreateGlimoraButton(nullptr, CancelId, this, "CANCEL");
    GlimoraButton& cancel = *mButtons[CancelId];
    mButtons[SiteId]->Move(BonusLeftColumn, BonusTopRow);
    mButtons[PlayId]->Move(BonusRightColumn, BonusTopRow);
    cancel.Resize(BonusLeftColumn, BonusBottomRow, BonusCancelWidth, cancel.mHeight);
    for (const std::unique_ptr<GlimoraButton>& button : mButtons)
        AddChild(button.get());
}

DownloadOrPlayDialog::~DownloadOrPlayDialog()
{
    for (const std::unique_ptr<GlimoraButton>& button : mButtons)
        RemoveChild(button.get());
}

int DownloadOrPlayDialog::GetPreferredHeight(int /*width*/) { return PreferredHeight; }

void DownloadOrPlayDialog::ButtonClicked(int id)
{
    mApp.DownloadOrPlayChosen(id == SiteId, id == PlayId);
}

} // namespace Kova
