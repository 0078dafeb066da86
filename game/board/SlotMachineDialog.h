#pragma once
// The "Lucky Spin!" wheel's dialog: it draws the match's wheel, stops it on a
// click (or only ends the pause), and slides in from above and away below as
// the wheel asks. Its slide and place follow the wheel in the state stream.

#include "game/board/BoardPartViews.h"
#include "game/controls/GlimoraDialog.h"

namespace Kova {

class DataSync;

class SlotMachineDialog : public GlimoraDialog {
public:
    static constexpr int ShownY = 140;

    explicit SlotMachineDialog(SlotMachineBoard& board);
    ~SlotMachineDialog() override;

    // Sized to the spinner, centred above the window and sliding in to its place.
    void StartShowing();
    // One pass of the wheel's update: the slide steps on and the dialog draws again.
    void StepSlide();
    // Down and off the bottom; the board takes it away afterwards.
    void StartSlideAway();
    // The dialog's slide and place in the state stream, after the wheel's state.
    void SyncPlace(DataSync& sync);

    // The match turns the wheel and the dialog's slide (StepSlide), not the widget manager.
    void Update() override;
    void Draw(Graphics& g) override;
    void MouseDown(int x, int y, int clickCount) override;
    int GetPreferredHeight(int width) override;

private:
    void FitToSpinner();

    SlotMachineBoard& mBoard;
};

} // namespace Kova
