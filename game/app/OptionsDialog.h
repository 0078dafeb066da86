#pragma once
// The options dialog in two forms: from the menus ("OPTIONS", closed with
// "Done") and as the in-game menu over a board ("MENU", closed with "Back To
// Game"), which adds the leave, restart and new-challenge buttons. Volumes
// change as the sliders move; the application reads the boxes when it closes.

#include "framework/widgets/WidgetListeners.h"
#include "game/controls/GlimoraDialog.h"

#include <array>
#include <memory>

namespace Kova {

class GlimoraButton;
class GlimoraCheckbox;
class GlimoraSlider;
class OrbwrightApp;

class OptionsDialog : public GlimoraDialog, public SliderListener, public CheckboxListener {
public:
    enum Control : int {
        MusicSlider = 0,
        SoundSlider = 1,
        FeverSlider = 2,
        FullscreenBox = 3,
        CustomCursorsBox = 4,
        AccelerationBox = 5,
        ColorBlindBox = 6,
        HelpButton = 7,
        DemoButton = 8,
        MainMenuButton = 9,
        RestartButton = 10,
        NewChallengeButton = 11,
    };
    static constexpr int ControlCount = 12;

    OptionsDialog(OrbwrightApp& app, bool inGame);
    ~OptionsDialog() override;

    bool IsInGame() const { return mInGame; }
    // Whether the control is part of this dialog's form (and so on screen with it).
    bool IsShown(Control control) const;
    const Widget* GetControl(Control control) const;
    // A check box's state, which the application applies when the dialog closes.
    bool IsTicked(Control box) const;
    // The screen mode changed elsewhere (Alt+Enter) while the dialog is up.
    void ShowFullscreen(bool fullscreen);

    void SliderValueChanged(int id, double value) override;
    void CheckboxToggled(int id, bool checked) override;
    void ButtonClicked(int id) override;

    void Resize(int x, int y, int width, int height) override;
    int GetPreferredHeight(int width) override;
    void Draw(Graphics& g) override;
    void OnAddedToManager(WidgetManager* manager) override;
    void OnRemovedFromManager(WidgetManager* manager) override;
    void ZOrderChanged() override;

private:
    Widget* ControlAt(Control control) const;
    GlimoraCheckbox* Box(Control box) const;
    // The board's level is over and won, or its results show: the restart button has nothing to restart.
    bool IsRestartIdle() const;
    bool IsChallenge() const;
    void CloseAsDone();
    void StartDemo();

    OrbwrightApp& mApp;
    bool mInGame;
    std::unique_ptr<GlimoraSlider> mMusicSlider;
    std::unique_ptr<GlimoraSlider> mSoundSlider;
    std::unique_ptr<GlimoraSlider> mFeverSlider;
    std::unique_ptr<GlimoraCheckbox> mFullscreenBox;
    std::unique_ptr<GlimoraCheckbox> mCustomCursorsBox;
    std::unique_ptr<GlimoraCheckbox> mAccelerationBox;
    std::unique_ptr<GlimoraCheckbox> mColorBlindBox;
    std::unique_ptr<GlimoraButton> mHelpButton;
    std::unique_ptr<GlimoraButton> mDemoButton;
    std::unique_ptr<GlimoraButton> mMainMenuButton;
    std::unique_ptr<GlimoraButton> mRestartButton;
    std::unique_ptr<GlimoraButton> mNewChallengeButton;
    std::array<bool, ControlCount> mShown{};
};

} // namespace Kova
