#pragma once
// The welcome of a player who starts the adventure for the first time: the
// lounge seen through a framed window while its host says two lines, then the
// story. The first click calls in "Continue", which slides up from the lower
// left and pulses; it skips the first line, then leaves for the story.

#include "framework/core/Vector.h"
#include "game/screens/InstituteLounge.h"

#include <memory>

namespace Kova {

class GlimoraButton;
class MemoryImage;

class IntroScreen : public InstituteLounge {
public:
    static constexpr int ContinueId = 0;
    static constexpr int FirstStageUpdates = 400;
    static constexpr int SecondStageUpdates = 500;
    static constexpr int SlideStepX = 30;
    static constexpr int SlideStepY = -15;
    static constexpr int ContinueY = 538;
    // Where the lounge shows through the window, and its offset there.
    static constexpr int ViewX = 120;
    static constexpr int ViewWidth = 560;
    static constexpr int LoungeOffsetX = 120;
    static constexpr int LoungeOffsetY = 30;
    // The frame's top row sits this much higher.
    static constexpr int FrameShift = -5;
    static constexpr const char* Title = "Welcome to the Institute";
    static constexpr const char* FirstLine =
        "Hi! Welcome to the Brisko Institute!\nWe don't often get visitors at this hour.";
    static constexpr const char* SecondLine =
        "The Brisko Masters are all asleep.\nIt's the perfect time to catch them dreaming!";

    explicit IntroScreen(OrbwrightApp& app);
    ~IntroScreen() override;

    void SetStage(int stage);

    void Update() override;
    void Draw(Graphics& g) override;
    void MouseDown(int x, int y, int clickCount) override;
    void ButtonClicked(int id) override;

    int GetStage() const { return mStage; }
    int GetStageCounter() const { return mStageCounter; }
    const GlimoraButton& GetContinueButton() const { return *mContinue; }
    const MemoryImage& GetFrameImage() const { return *mFrame; }
    // The lounge's window on the screen, from the dialog box's cell height.
    static Rect ViewRect(int boxCellHeight);
    // Where "Continue" rests, for a button of the width.
    static Point ContinueRest(int buttonWidth);
    // Where "Continue" waits off the screen, on the line it slides in along.
    static Point ContinueStart(int buttonWidth);
    // The alpha of the black fade at the lounge's update count.
    static int FadeAlpha(int updateCount);

private:
    void ComposeFrame();
    void SlideContinue();

    OrbwrightApp& mApp;
    std::unique_ptr<GlimoraButton> mContinue;
    std::unique_ptr<MemoryImage> mFrame;
    int mStage = 0;
    int mStageCounter = 0;
};

} // namespace Kova
