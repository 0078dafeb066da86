#pragma once
// A stand-in of the main menu: one plain button per game mode and one to
// quit, over the lounge.
// todo: the real main menu (skinned buttons, locks, bonus buttons, notices, the buttons' topics and the tune)

#include "game/app/GameScreens.h"
#include "framework/widgets/WidgetListeners.h"

#include <array>
#include <memory>

namespace Kova {

class ButtonWidget;
class InstituteLounge;
class OrbwrightApp;

class MainMenuShell : public MainMenuView, public ButtonListener {
public:
    enum ButtonId { AdventureId = 0, QuickPlayId = 1, DuelId = 2, ChallengeId = 3, QuitId = 4, ButtonCount = 5 };
    // Where each button sits (x, y, width, height).
    static Rect ButtonRect(int id);

    explicit MainMenuShell(OrbwrightApp& app);
    ~MainMenuShell() override;

    void Update() override;
    void Draw(Graphics& g) override;
    void ButtonPressedWithClicks(int id, int clickCount) override;
    void ButtonClicked(int id) override;
    // The mode the application is in, started afresh.
    void StartCurrentMode() override;
    void RefreshForProfile() override;
    void NewLevelsAcknowledged() override;
    InstituteLounge& GetLounge() const { return *mLounge; }

private:
    OrbwrightApp& mApp;
    std::unique_ptr<InstituteLounge> mLounge; // behind the buttons
    std::array<std::unique_ptr<ButtonWidget>, ButtonCount> mButtons;
};

} // namespace Kova
