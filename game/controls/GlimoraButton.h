#pragma once
// The game's three-state button: a strip of state cells with a label in the
// recoloured button font, a click sound and a pitched hover sound, and a
// blink that flashes or pulses its highlight for a number of periods.

#include "framework/widgets/DialogButton.h"
#include "game/controls/ButtonFontColors.h"

namespace Kova {

class GlimoraButton : public DialogButton {
public:
    enum class BlinkStyle { Flash, Pulse };

    int mClickSound = -1;
    int mHoverSound = -1;
    float mHoverPitch = 0.0f;  // semitones
    int mLastHoverSoundUpdate = -1000;
    bool mShown = true;  // hidden: draws nothing but still takes input
    bool mReleasedWithRightButton = false;
    int mBlinkCountdown = 0;
    BlinkStyle mBlinkStyle = BlinkStyle::Flash;
    int mBlinkPeriod = 60;
    bool mStopBlinkingOnHover = false;
    bool mPressedGlow = false;
    int mLabelScheme = NoLabelScheme;
    float mLabelOpacity = 1.0f;

    GlimoraButton(int id, Image* image, ButtonListener* listener);

    // n periods; unless at once, the first lit half period is put off by half a period.
    void StartBlinking(int periods, bool atOnce);
    void StopBlinking() { mBlinkCountdown = 0; }
    bool IsBlinking() const { return mBlinkCountdown > 0; }
    // Whether a draw now shows the lit (hovered) cell of a flash blink.
    bool IsBlinkLit() const;

    void Update() override;
    void Draw(Graphics& g) override;
    void MouseEnter() override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;

private:
    void DrawPulse(Graphics& g);
    void PlayHoverSound();
};

} // namespace Kova
