#pragma once
// The game's dialog: the toolkit dialog in the game's skin with skinned
// buttons, optional hanging chains above the box, a slide in from above (or
// below) and a slide out upward after which it takes itself away.

#include "framework/widgets/Dialog.h"

#include <span>

namespace Kova {

class GlimoraDialog : public Dialog {
public:
    static constexpr int NotSliding = -100000;
    static constexpr int ChainSpacing = 35;
    // Slide-in directions.
    static constexpr int FromAbove = 1;
    static constexpr int FromBelow = -1;

    int mSlideTargetY = NotSliding;
    int mSlideDirection = -1;  // -1 up, anything else down
    bool mClosing = false;
    bool mDeleteWhenOut = false;
    bool mFastClose = true;
    bool mChainsShown = false;

    GlimoraDialog(int id, bool modal, const std::string& header, const std::string& lines,
                  const std::string& footer, int buttonMode);
    ~GlimoraDialog() override;

    // Dialogs sliding out to be deleted belong to nobody until they are out:
    // the application deletes those still leaving when it ends.
    static void DeleteLeavingDialogs();

    // Direction above 0 falls in from above the window, else it rises from below.
    void StartSlideIn(int direction);
    // Out of the application's dialog table at once; off the screen upward,
    // then out of the manager (and deleted later when asked).
    void StartSlideOut(bool deleteWhenOut);
    void ShowInPlace();
    bool IsSliding() const { return mSlideTargetY != NotSliding; }
    void SnapToTarget();
    // The segments of chain drawn above the box at its current place.
    int CountChainSegments() const;

    int GetContentLeft() const;
    int GetContentRight() const;
    int GetContentWidth() const;
    int GetContentTop() const;

    void Update() override;
    void Draw(Graphics& g) override;
    void MouseDown(int x, int y, int clickCount) override;
    // The dialog's listener hears of clicks only.
    void ButtonPressed(int id) override;

protected:
    // A dialog sliding out takes no clicks or keys; dialogs with controls of
    // their own beside them in the root pass them on too.
    virtual void SetTakesInput(bool on);
    static void SetControlTakesInput(Widget* control, bool on);
    // Controls beside the dialog in the root (they may stand out of its box):
    // they come and go with it and stay in front of it, the first lowest
    // (an owner's ZOrderChanged stacks them).
    void AddRootControls(WidgetManager* manager, std::span<Widget* const> controls);
    static void RemoveRootControls(WidgetManager* manager, std::span<Widget* const> controls);
    void StackRootControls(std::span<Widget* const> controls);
};

} // namespace Kova
