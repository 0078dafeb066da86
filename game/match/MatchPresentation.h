#pragma once
// What a match reaches of the widget that shows it: the parts only the widget
// owns, called at fixed points of the state stream (so that its bytes and
// their order stay those of a saved game) and of the match's step.

#include "framework/core/Vector.h"
#include "game/match/Match.h"
#include "game/rules/EndLevelResult.h"

namespace Kova {

struct CharacterScene;
class DataSync;
class Image;
class PhysObj;

class MatchPresentation {
public:
    virtual ~MatchPresentation() = default;

    // An object read from a stream joins the board; one flagged as the
    // background gives the board its background image.
    virtual void AddReadObject(PhysObj& object) = 0;

    // A read level-over state: the dialog set up for `kind`, and shown when asked.
    virtual void ShowReadLevelResult(EndLevelResult kind, bool shown) = 0;

    // The lucky spin's dialog: its slide and place, after the wheel's state.
    virtual void SyncSlotMachinePlace(DataSync& sync) = 0;
    // A read stream put the wheel up: its dialog joins the window.
    virtual void SlotMachineShownByRead() = 0;

    // ---- The step (the presentation's effects and sounds draw the game's
    // random numbers, so where they step is part of the game)
    // A sub-step that waits (a pause, the wheel, a replay catching up) moved
    // the characters on to their turn's pose: the view draws again.
    virtual void CharactersPosed() = 0;
    // Before the rules' update: the view's shake counts down and the
    // developer helpers take their step.
    virtual void BeforeRulesStep() = 0;
    // After the interface's state: the interface's own drawing state (its
    // fading panels, the replay button's cover).
    virtual void StepInterface() = 0;
    // The sub-step is over: the view follows the zoom and draws again.
    virtual void SubStepDone(MatchZoom::Change zoomChange) = 0;
    // The wheel went up: its dialog slides in over the board.
    virtual void SlotMachineOpened() = 0;
    // One pass of the wheel's update: its dialog slides on and draws again.
    virtual void SlotMachineStepped() = 0;
    // The wheel stopped a while ago: its dialog slides down and off the window.
    virtual void SlotMachineSlidesAway() = 0;
    // The wheel is put away: its dialog leaves the window and the board takes
    // the pointer back.
    virtual void SlotMachinePutAway() = 0;

    // A dialog before the level was asked for: the widget shows it (a window only).
    virtual void StartDialogOpened(StartDialog dialog, bool slideIn) = 0;
    // It was answered: the board takes the keys back.
    virtual void StartDialogAnswered() = 0;
    // The interface selected a character: the panels take its skin.
    virtual void CharacterSelected() = 0;
    // What only the widget knows of the characters' scene: its update count
    // and the panels' skin.
    virtual void DescribeForCharacters(CharacterScene& scene) const = 0;

    // ---- The view the match's effects reach
    // The screen shakes for that many sub-steps from now (0 stops it).
    virtual void SetShakeTicks(int ticks) = 0;
    // The play-field picture the view last drew and where its corner sits; null without one.
    virtual Image* GetPlayFieldPicture(Vector2& offset) const = 0;
    // Where a point of the field shows on the screen, the view's zoom included where it draws it.
    virtual Vector2 BoardToScreen(Vector2 point) const = 0;
    // The play field's corner on the screen.
    virtual Vector2 GetScreenOffset() const = 0;

    // The end of every pass. After a read the shake, the emitters, the
    // background, the replay dialog's place and the fade curves follow the
    // state; any long pass leaves no frames to catch up.
    virtual void StatePassDone(bool reading) = 0;
    // A stream that failed half-way: the board starts empty again, so that
    // half-read state is never handed back.
    virtual void ResetAfterBadRead() = 0;
};

} // namespace Kova
