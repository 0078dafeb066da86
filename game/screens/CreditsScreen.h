#pragma once
// The credits: a curtain rises on a room with a large LED sign, a light
// comes on and the room brightens with a fanfare; then the catalogue's credit
// pages slide over the sign, again and again, while confetti falls. In front
// stands the trophy that led here, or a bust when the menu's tune did.
// "Continue" (shown after a click) goes back to the main menu.

#include "framework/core/Color.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetListeners.h"
#include "game/content/CurveValue.h"
#include "game/presentation/DrawRandom.h"
#include "game/screens/LedPageEngine.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Kova {

class GlimoraButton;
class Image;
class OrbwrightApp;

class CreditsScreen : public Widget, public ButtonListener {
public:
    // The trophies the screen can show; any other number shows the bust.
    enum Trophy { TrophyAdventure = 0, TrophyAllClear = 1, TrophyChallenge = 2, TrophyAce = 3 };
    enum class Doodle : std::uint8_t { Off, Dim, Lit, Flickering };

    static constexpr int ContinueId = 0;
    static constexpr int SignX = 228;
    static constexpr int SignY = 51;
    static constexpr int SignWidth = 250 * LedPageEngine::DefaultScale;
    static constexpr int SignHeight = 258 * LedPageEngine::DefaultScale;
    static constexpr int DoodleColumns = 125;
    static constexpr int DoodleRows = 129;
    static constexpr int DoodlePitch = 2 * LedPageEngine::DefaultScale;
    static constexpr int DoodleSize = LedPageEngine::DefaultScale;
    static constexpr int ContinueY = 533;
    // The timeline, in updates since the screen came.
    static constexpr int CurtainSoundTick = 80;
    static constexpr int IntroStartTick = 101;
    static constexpr int SpotlightSoundTick = 332;
    static constexpr int FanfareTick = 410;
    static constexpr int SongTick = 700;
    static constexpr int SongCode = 2000;
    // Continue comes with a click after this many updates.
    static constexpr int ContinueClickTick = 75;
    static constexpr double ConfettiRate = 0.08;
    static constexpr Color LitDoodle{255, 98, 33};
    static constexpr Color DimDoodle{33, 0, 0};

    struct Confetti {
        int age = 0;
        double x = 0;
        int life = 0;
        double scale = 1;
        double angle = 0;
        Image* image = nullptr;
        Color color;
        bool back = false;
    };

    CreditsScreen(OrbwrightApp& app, int trophy, int trophyCount);
    ~CreditsScreen() override;

    // With the intro: curtain, light and room start over, the confetti goes.
    void Restart(bool withIntro);
    // The engine emptied and every page of the catalogue read into it.
    void BuildPages();

    void Update() override;
    void Draw(Graphics& g) override;
    void KeyChar(char ch) override;
    void MouseDown(int x, int y, int clickCount) override;
    void ButtonClicked(int id) override;

    int GetTick() const { return mTick; }
    int GetTrophy() const { return mTrophy; }
    int GetTrophyCount() const { return mTrophyCount; }
    const LedPageEngine& GetEngine() const { return mEngine; }
    LedPageEngine& GetEngine() { return mEngine; }
    const std::vector<Confetti>& GetConfetti() const { return mConfetti; }
    Doodle GetDoodle(int column, int row) const;
    GlimoraButton* GetContinueButton() const { return mContinue.get(); }
    bool IsCurtainUp() const { return IsDone(mCurtain); }
    bool IsRoomBright() const { return IsDone(mRoom); }
    // The screen's own random numbers (confetti, flicker), seeded for a repeatable run.
    void SeedRandom(std::uint32_t seed) { mRandom.Seed(seed); }
    // The trophy's picture and place ({nullptr, ...} before the images are loaded).
    static std::pair<Image*, Point> TrophyPicture(int trophy);

private:
    static bool IsDone(const CurveValue& curve);
    void AddConfetti();
    void UpdateConfetti();
    void DrawConfetti(Graphics& g, bool back);
    void DrawDoodles(Graphics& g);
    void PressDoodle(int x, int y, Doodle pressed);

    std::array<Doodle, DoodleColumns * DoodleRows> mDoodles{};
    std::vector<Confetti> mConfetti;
    int mTrophyCount;
    LedPageEngine mEngine;
    CurveValue mDrift;
    double mConfettiRate = ConfettiRate;
    double mConfettiAccumulator = 0;
    std::unique_ptr<GlimoraButton> mContinue;
    OrbwrightApp& mApp;
    CurveValue mCurtain;
    CurveValue mLight;
    CurveValue mRoom;
    int mTrophy;
    int mTick = 0;
    DrawRandom mRandom;
};

} // namespace Kova
