#pragma once
// The board's questions about the screens, the application's dialogs and
// the window, answered for the application that owns them.

#include "game/match/BoardHost.h"

#include <string>

namespace Kova {

class OrbwrightApp;

class AppScreensHost final : public BoardScreensHost {
public:
    explicit AppScreensHost(OrbwrightApp& app);

    void ShowOptionsDialog() override;
    void ShowCreditsScreen(int flag, int unlockedFeatures) override;
    void ShowMessageDialog(int id, const std::string& header, const std::string& text, const std::string& footer,
                           int buttonMode) override;
    void SetWindowTitle(const std::string& suffix) override;
    void ShowRoute(BoardRoute route, int mode) override;
    void ConfirmRestart(int y) override;
    void OpenNameDialog(int id, const std::string& name, int x, int y, int width, DialogListener* listener) override;
    std::string GetNameDialogText(int id) const override;
    void DismissDialog(int id) override;
    bool IsFolderChanged() const override;
    void ClearFolderChanged() override;
    void BringBoardForward() override;
    WidgetMover* GetWidgetMover() override;

private:
    OrbwrightApp& mApp;
};

} // namespace Kova
