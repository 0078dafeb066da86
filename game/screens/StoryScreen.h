#pragma once
// The story at the start of an adventure stage, and after the last one the
// ending: the stage's title, then its two texts typed out beside the speaker's
// portrait and the portrait of the character the stage brings, who fades in
// with a wavy dream and sparkles. "Continue" starts the stage's first level;
// on an accelerated display the screen's last picture then melts away over
// the new board.

#include "framework/core/Color.h"
#include "framework/widgets/WidgetListeners.h"
#include "game/app/GameScreens.h"
#include "game/content/CurveValue.h"

#include <memory>
#include <string>

namespace Kova {

class DDImage;
class GlimoraButton;
class HyperlinkWidget;
class OrbwrightApp;
class SparkleField;
class StageInfo;
struct StageText;

class StoryScreen : public StoryScreenView, public ButtonListener {
public:
    static constexpr int Width = 800;
    static constexpr int Height = 600;
    static constexpr int EndingStage = 12;
    // The stage whose story has no dream.
    static constexpr int DreamlessStage = 10;
    static constexpr int RevealAll = 1000000;
    static constexpr int ButtonTargetY = 542;
    static constexpr int LinkTop = 565;
    static constexpr int PortraitX = 70;
    static constexpr int PortraitY = 120;
    // The typing's pauses, in updates.
    static constexpr int StrongStopDelay = 20;  // "!" and "?"
    static constexpr int WeakStopDelay = 10;    // "," and "."
    static constexpr int LetterDelay = 2;
    static constexpr int LineEndDelay = 20;
    static constexpr int TextEndPause = 50;
    static constexpr int FirstPause = 20;
    static constexpr int BoxFadeSteps = 20;

    explicit StoryScreen(OrbwrightApp& app);
    ~StoryScreen() override;

    void Update() override;
    void Draw(Graphics& g) override;
    void MouseDown(int x, int y, int clickCount) override;
    void KeyChar(char) override {}
    void KeyDown(int) override {}
    void ButtonClicked(int id) override;

    void CaptureForHandOver() override;
    float GetTransition() const override;

    int GetStageIndex() const { return mStageIndex; }
    bool IsEnding() const { return mEnding; }
    const StageInfo* GetStage() const { return mStage; }
    int GetPhase() const { return mPhase; }
    bool IsDone() const { return mDone; }
    int GetRevealed() const { return mRevealed; }
    int GetCharacterDelay() const { return mCharacterDelay; }
    int GetPhaseCountdown() const { return mPhaseCountdown; }
    int GetBoxFade() const { return mBoxFade; }
    bool IsInTransition() const { return mTransition; }
    const DDImage* GetCapturedPicture() const { return mCaptured.get(); }
    const GlimoraButton& GetContinueButton() const { return *mContinue; }
    const HyperlinkWidget& GetEndingLink() const { return *mEndingLink; }
    const SparkleField& GetSparkles() const { return *mSparkles; }
    const CurveValue& GetDreamAlpha() const { return mDreamAlpha; }

    // The pause after typing the character (text colour codes count as characters).
    static int CharacterDelay(char c);
    // "Stage One" to "Stage Twelve" for 0 to 11, else "Stage <index + 1>".
    static std::string StageHeader(int stageIndex);
    // The story's text colour of a character (by its order).
    static Color SpeakerColor(int speaker);

protected:
    // Through the application's sounds: each played once and released.
    virtual void PlayScreenSound(int soundId);

private:
    void SetupStage();
    void UpdateStory();
    void MoveContinueButton();
    void RevealNextCharacter();
    void ShowContinueButton();
    void SetDreamCurvesToEnd();
    bool HasDream() const { return mStageIndex != DreamlessStage; }
    int Speaker(int text) const;
    void DrawHandOver(Graphics& g);
    void DrawFrame(Graphics& g);
    void DrawSection(Graphics& g, int section, int speaker);
    void DrawTexts(Graphics& g, int firstSpeaker, int secondSpeaker);
    void DrawTitle(Graphics& g, int secondSpeaker);

    OrbwrightApp& mApp;
    std::unique_ptr<GlimoraButton> mContinue;
    std::unique_ptr<HyperlinkWidget> mEndingLink;
    int mStageIndex = 0;
    const StageInfo* mStage = nullptr;
    bool mEnding = false;
    int mTargetX = 0;
    int mTargetY = ButtonTargetY;

    bool mDone = false;
    int mRevealed = 0;
    int mCharacterDelay = 0;
    int mPhaseCountdown = 0;
    int mPhase = 0;
    int mBoxFade = 0;

    CurveValue mDreamAlpha;      // the second portrait's alpha; its time drives the wave
    CurveValue mDreamAmplitude;
    CurveValue mDreamPhase;
    CurveValue mHandOverAlpha;
    CurveValue mHandOverAmplitude;
    CurveValue mHandOverPhase;
    std::unique_ptr<SparkleField> mSparkles;

    bool mTransition = false;
    std::unique_ptr<DDImage> mCaptured;
    int mCaptureUpdate = 0;
};

} // namespace Kova
