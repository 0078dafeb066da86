#pragma once
// The bonus-levels choice, whose own buttons give the application its answer.

#include "game/content/DialogIds.h"
#include "game/controls/GlimoraDialog.h"

#include <array>
#include <memory>
#include <string>

namespace Kova {

// The framework's button modes.
enum AppButtonMode : int { ButtonsYesNo = 1, ButtonsOkCancel = 2, ButtonsFooter = 3 };

class GlimoraButton;
class OrbwrightApp;

// "BONUS LEVELS": play the levels downloaded before, or visit the download site.
class DownloadOrPlayDialog : public GlimoraDialog {
public:
    enum ButtonId : int { SiteId = 0, PlayId = 1, CancelId = 2 };
    static constexpr int PreferredHeight = 290;

    explicit DownloadOrPlayDialog(OrbwrightApp& app);
    ~DownloadOrPlayDialog() override;

    GlimoraButton& GetButton(int id) const { return *mButtons.at(static_cast<std::size_t>(id)); }

    int GetPreferredHeight(int width) override;
    void ButtonClicked(int id) override;

private:
    OrbwrightApp& mApp;
    std::array<std::unique_ptr<GlimoraButton>, 3> mButtons;
};

} // namespace Kova
