#pragma once
// The instant-replay panel at the board's right edge: "Replay" plays the
// chosen shot again (a right click switches browsing through the stored
// shots on or off), "Next" and "Prev" choose the shot, "Save" opens the
// replay saver and "Done" ends the replay, or with replays from a file goes
// back to the replay browser. Holding the left button slows a running replay
// down; the board fast-forwards it while the right button is held. The board
// keeps one for its whole life and shows it while replays play.

#include "game/board/BoardPartViews.h"
#include "game/controls/GlimoraDialog.h"

#include <array>
#include <memory>

namespace Kova {

class GlimoraButton;

class ReplayDialog : public GlimoraDialog {
public:
    enum ButtonId : int { ReplayId = 0, NextId = 1, PrevId = 2, SaveId = 3, DoneId = 4 };
    static constexpr int ButtonCount = 5;
    static constexpr int SlowSpeed = 250;
    // Periods "Done" blinks once a replay has finished.
    static constexpr int DoneBlinkPeriods = 10;

    explicit ReplayDialog(ReplayDialogBoard& board);
    ~ReplayDialog() override;

    // Browse mode stays on only with at least two stored shots; file mode:
    // the board shows replays from a file. `reset` (or a selection outside the
    // store) selects none, which plays the newest; browsing picks the newest then.
    void UpdateButtons(bool browse, bool fileMode, bool reset);
    // The form of replay browsing: from a file, one shot at a time.
    void EnterBrowsingForm() { UpdateButtons(false, true, true); }
    // A replay starts: the finished state ends.
    void PrepareControls();
    // The replay has ended: "Done" blinks beside "Replay".
    void ShowFinished();
    void BlinkDone();
    void StopBlinkDone();
    void SetButtonsMouseVisible(bool on);
    // While a replay runs and the right button is held the board runs it faster.

    // Rises from below from this y; the board starts it where the top strip just shows.
    void SlideInFrom(int startY);
    // Sinks down to this y (where only the top strip shows), then leaves the manager.
    void SlideOutTo(int endY);

    int GetSelection() const { return mSelection; }
    void SetSelection(int shot) { mSelection = shot; }
    bool IsBrowsing() const { return mBrowse; }
    bool IsFileMode() const { return mFileMode; }
    bool IsSlowMotionHeld() const { return mSlowMotionHeld; }
    bool IsFinished() const { return mFinished; }
    GlimoraButton& GetButton(int id) const { return *mButtons.at(static_cast<std::size_t>(id)); }
    bool IsButtonShown(int id) const;

    void Resize(int x, int y, int width, int height) override;
    int GetPreferredHeight(int width) override;
    void Draw(Graphics& g) override;
    void DrawOverlay(Graphics& g) override;
    void Update() override;
    void MouseDown(int x, int y, int clickCount) override;
    void ButtonPressed(int id) override;
    void ButtonClicked(int id) override;

private:
    int CountShots() const;
    // The player who made the shot shown is the computer.
    bool IsShotByComputer() const;
    void SetButtonShown(int id, bool shown);
    void SetSlowMotionHeld(bool held);

    ReplayDialogBoard& mBoard;
    std::array<std::unique_ptr<GlimoraButton>, ButtonCount> mButtons;
    int mSelection = -1;
    bool mSlowMotionHeld = false;
    bool mBrowse = false;
    bool mFileMode = false;
    bool mFinished = false;
};

} // namespace Kova
