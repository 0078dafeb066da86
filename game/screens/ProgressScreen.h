#pragma once
// The trophy room: a dark room of eleven portrait frames and four shelf
// trophies. Characters the adventure has unlocked since the last visit are
// found one by one by a spotlight and step into their frames; unlocked
// features are celebrated with their trophy the same way, the adventure's
// rising out of the table in a swirl. In between the characters chat. Its
// "Continue" leads back where the room was opened from, or after the
// adventure's finale behind a falling curtain to the credits.

#include "framework/widgets/WidgetListeners.h"
#include "game/app/GameScreens.h"
#include "game/content/CurveValue.h"
#include "game/presentation/DrawRandom.h"
#include "game/presentation/SparkleField.h"
#include "game/screens/ProgressSpotlight.h"
#include "game/screens/TrophyRoomLayout.h"
#include "game/screens/TrophyVortex.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kova {

class GlimoraButton;
class Image;
class SpeechBubble;
struct CharacterInfo;

enum class ProgressPhase : int {
    Idle = 1,        // nothing left to show; Continue comes by itself
    Ready = 2,       // Continue is in place; the characters chat
    ToCharacter = 3, // the spotlight looks for the next new character
    Reveal = 4,      // the character steps into its frame
    ToNotice = 5,    // the spotlight looks for the next unlock notice
    Celebration = 6, // the notice's trophy arrives
    Finale = 7,      // the curtain falls before the credits
};

class ProgressScreen : public ProgressScreenView, public ButtonListener {
public:
    static constexpr int ContinueId = 0;
    // Where Continue leads: the adventure's statistics, the main menu, the
    // finale; any other mode to the next story.
    static constexpr int ModeAdventureScreen = 0;
    static constexpr int ModeMainMenu = 2;
    static constexpr int ModeMainMenuToo = 3;
    static constexpr int ModeFinale = 4;
    // Updates before the first reveal starts.
    static constexpr int StartDelay = 150;

    ProgressScreen(OrbwrightApp& app, int mode);
    ~ProgressScreen() override;

    // The phase, for the application (no replay starts during a reveal).
    int GetState() const override { return static_cast<int>(mPhase); }
    void Update() override;
    void Draw(Graphics& g) override;
    void DrawOverlay(Graphics& g) override;
    void MouseDown(int x, int y, int clickCount) override;
    void ButtonClicked(int id) override;

    ProgressPhase GetPhase() const { return mPhase; }
    int GetMode() const { return mMode; }
    // Updates since the phase began; negative while its start is delayed.
    int GetPhaseCounter() const { return mUpdateCount; }
    int GetNotice() const { return mNotice; }
    GlimoraButton* GetContinueButton() const { return mContinue.get(); }
    SpeechBubble* GetBubble(int character) const;
    const std::vector<std::unique_ptr<SpeechBubble>>& GetFadingBubbles() const { return mFadingBubbles; }
    const ProgressSpotlight& GetSpotlight() const { return mSpotlight; }

private:
    struct Twinkle {
        float x = 0;
        float y = 0;
        int age = 0;
    };

    void SetPhase(ProgressPhase phase);
    void Step();
    void StepPhase();
    void FinishReveal();
    void FinishCelebration();
    void StartPraise();
    void UpdateChatter();
    void UpdateNoticeGlows();
    void AddTwinkle();
    void UpdateBubbles();
    void AimSpotlightAtCharacter(int character);
    void AimSpotlightAtNotice(int notice);
    void AimSpotlight(int x, int y, float size);
    void ResetSparkles(int centreX, int centreY, int width, int height, bool ellipse, int duration,
                       const char* rateCurve);
    // A bubble of the line pointing at the character's frame, not shown yet.
    std::unique_ptr<SpeechBubble> MakeBubble(int character, const std::string& text, bool withSound) const;
    // Shows it after the delay; an older bubble of the character that will
    // not hide yet keeps its place, and the new one is dropped (null).
    SpeechBubble* ShowBubble(int character, std::unique_ptr<SpeechBubble> bubble, int displayTime, int delay);
    SpeechBubble* ShowCharacterBubble(int character, const std::string& text, int displayTime, int delay,
                                      bool withSound);
    void MarkEverythingShown();
    void Leave();

    int CountUnlockedCharacters() const;
    int CountShownCharacters() const;
    bool IsNoticeShown(int notice) const;
    int GetPendingNotice() const;
    bool HasCharactersToReveal() const;
    const CharacterInfo* GetCharacter(int index) const;
    const std::string& NoticeLine(const CharacterInfo& character, int notice) const;
    std::vector<std::pair<int, std::string>> NoticeLines(int notice, bool unlockedOnly) const;

    void DrawPortraits(Graphics& g);
    void DrawShelfTrophies(Graphics& g);
    void DrawRisingTrophy(Graphics& g, Image* trophy);
    void DrawTwinkles(Graphics& g);

    OrbwrightApp& mApp;
    std::unique_ptr<GlimoraButton> mContinue;
    bool mShaking = false;
    std::vector<int> mChatterBag;
    std::array<std::vector<int>, TrophyRoom::CharacterCount> mIdleBags;
    std::vector<std::pair<int, std::string>> mNoticeLines;
    std::size_t mNextNoticeLine = 0;
    int mHoveredNotice = -1;
    TrophyVortex mVortex;
    int mNotice = -1;
    int mButtonTargetX = 0;
    int mButtonTargetY = TrophyRoom::ButtonY;
    int mPhaseLength = 100;
    CurveValue mCurtain;
    int mChatterTimer = 0;
    std::vector<Twinkle> mTwinkles;
    CurveValue mTwinkleScale;
    CurveValue mTwinkleAlpha;
    ProgressPhase mPhase = ProgressPhase::Ready;
    // The first phase waits out the start delay before it begins.
    bool mPhaseStarted = true;
    int mMode = 0;
    CurveValue mRiseCurve;
    std::array<float, TrophyRoom::NoticeCount> mNoticeGlows{};
    SparkleField mSparkles;
    ProgressSpotlight mSpotlight;
    std::array<std::unique_ptr<SpeechBubble>, TrophyRoom::CharacterCount> mBubbles;
    std::vector<std::unique_ptr<SpeechBubble>> mFadingBubbles;
    DrawRandom mShakeRandom;
    bool mLeft = false;
};

} // namespace Kova
