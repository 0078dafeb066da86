#include "game/app/AppDialogs.h"

#include "game/players/PlayerInfo.h"
#include "game/players/ProfileMgr.h"

#include <algorithm>

namespace Kova {

std::string CleanProfileName(std::string_view name)
{
    std::string clean;
    for (const char c : name) {
        if (c == ' ' && (clean.empty() || clean.back() == ' '))
            continue;
        clean.push_back(c);
    }
    if (!clean.empty() && clean.back() == ' ')
        clean.pop_back();
    return clean;
}

NewUserDialog::NewUserDialog(int id, bool renameMode, bool cancelAllowed)
    : GlimoraDialog(id, true, renameMode ? "Rename User" : "New User", "Please enter your name:", "",
             cancelAllowed ? ButtonsOkCancel : ButtonsFooter),
      mRenameMode(renameMode), mCancelAllowed(cancelAllowed)
{
    if (!cancelAllowed)
        mDialogFooter = "OK";
}

UserDialog::UserDialog() : GlimoraDialog(UserDialogId, true, "Who Are You?", "", "", ButtonsOkCancel) {}

void UserDialog::RebuildList(const ProfileMgr& profiles, const std::string& select)
{
    mNames.clear();
    for (const auto& [name, profile] : profiles.GetProfiles())
        mNames.push_back(profile->GetName());
    const auto found = std::find(mNames.begin(), mNames.end(), select);
    mSelected = found != mNames.end() ? static_cast<int>(found - mNames.begin()) : (mNames.empty() ? -1 : 0);
}

std::string UserDialog::GetSelectedName() const
{
    return mSelected >= 0 && mSelected < static_cast<int>(mNames.size()) ? mNames[static_cast<std::size_t>(mSelected)]
                                                                        : std::string();
}

void UserDialog::SetSelectedLine(const std::string& name)
{
    if (mSelected >= 0 && mSelected < static_cast<int>(mNames.size()))
        mNames[static_cast<std::size_t>(mSelected)] = name;
}

DownloadOrPlayDialog::DownloadOrPlayDialog()
    : GlimoraDialog(DownloadOrPlayDialogId, true, "Bonus Levels", "", "", ButtonsYesNo)
{
}

EditDialog::EditDialog(int id, const std::string& header)
    : GlimoraDialog(id, true, header, "", "", ButtonsOkCancel)
{
}

} // namespace Kova
