#include "game/app/AppDialogs.h"

namespace Kova {

DownloadOrPlayDialog::DownloadOrPlayDialog()
    : GlimoraDialog(DownloadOrPlayDialogId, true, "Bonus Levels", "", "", ButtonsYesNo)
{
}

} // namespace Kova
