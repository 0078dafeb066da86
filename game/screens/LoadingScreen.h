#pragma once
// The first screen of every run, shown while the loading thread loads the
// resource groups: the maker's (and a partner's) logo, then the night scene
// with the dropping game logo, the bouncing ball, stars and faeries; drawn
// live on a 3D display and from two composed images in software. A row of 25
// lights follows the loading progress, and "Play Now" shows once everything
// is in. It also starts the thread that reads the level music into memory.

#include "game/app/GameScreens.h"
#include "framework/widgets/WidgetListeners.h"
#include "game/content/CurveValue.h"
#include "game/screens/LoadingProgress.h"
#include "game/screens/LoadingScene.h"

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace Kova {

class GlimoraButton;
class Image;
class MemoryImage;
class OrbwrightApp;

class LoadingScreen : public LoadingScreenView, public ButtonListener, private LoadingSceneHost {
public:
    static constexpr int PlayNowId = 0;
    static constexpr int PlayNowX = 288;
    static constexpr int PlayNowY = 504;
    // The plate under the lights and the play button.
    static constexpr int OverlayX = 272;
    static constexpr int OverlayY = 493;
    // The second word and the trademark sign, from the logo's place.
    static constexpr int WordOffsetX = 119;
    static constexpr int WordOffsetY = 189;
    static constexpr int TrademarkOffsetX = 498;
    static constexpr int TrademarkOffsetY = 222;
    static constexpr int LightsX = 287;
    static constexpr int LightsY = 506;
    static constexpr int LightSpacing = 9;
    static constexpr int StatusY = 583;
    // The opening track starts at this update.
    static constexpr int OpeningUpdate = LoadingScene::OpeningUpdate;
    static constexpr int ImageWidth = 800;
    static constexpr int ImageHeight = 600;

    // The drawing path follows the display unless told (the benchmark draws
    // the live scene in software beside the composed images).
    explicit LoadingScreen(OrbwrightApp& app, std::optional<bool> liveScene = std::nullopt);
    // Waits for the music thread; the start-up groups' resources go with the screen.
    ~LoadingScreen() override;

    void Update() override;
    void Draw(Graphics& g) override;
    void DrawOverlay(Graphics& g) override;
    void MouseDown(int x, int y, int clickCount) override;
    void ButtonPressedWithClicks(int id, int clickCount) override;
    void ButtonClicked(int id) override;

    double GetShownProgress() const override { return mScene.GetProgress().GetDisplayed(); }
    void SetStartCountdown(int updates) override { mScene.SetStartCountdown(updates); }
    const LoadingScene& GetScene() const { return mScene; }
    bool IsMusicThreadRunning() const { return mMusicThreadRunning.load(std::memory_order_acquire); }

    // The cel of IMAGE_LOAD_LIGHTS that light i (0-24) shows.
    static int LightCel(int light);

private:
    // LoadingSceneHost
    bool Is3DAccelerated() const override;
    double LoadedShare() const override;
    bool LoadingHandled() const override;
    bool LoadingThreadDone() const override;
    bool MusicPreloadPending() const override;
    bool MusicThreadRunning() const override { return IsMusicThreadRunning(); }
    void StartMusicPreloadThread() override;
    void PlaySound(LoadingSound sound) override;
    void SetLoadingYield(bool on) override;
    void ResetFrameTimer() override;
    void ComposeSceneImages() override;
    bool ProgressFull() override;
    void StartCountdownEnded() override;
    void PlayOpeningSong() override;
    void FaerieCaught() override;
    int MouseX() const override;
    int MouseY() const override;

    void StopMusicPreloadThread();
    void DrawLiveScene(Graphics& g);
    void DrawComposedScene(Graphics& g);
    void DrawLightsAndStatus(Graphics& g);
    void DrawTwinkles(Graphics& g, int shiftX);
    void DrawSparks(Graphics& g);
    void DrawMoon(Graphics& g);
    // The logo stretched by its zoom and centred on its place.
    void DrawZoomedLogo(Graphics& g, double scale, int y);
    void DrawWord(Graphics& g, int y);
    void DrawGlow(Graphics& g, int y);
    // The logo's y with its drop.
    int DroppedLogoY();

    OrbwrightApp& mApp;
    const std::optional<bool> mLiveScene;
    LoadingScene mScene;
    std::unique_ptr<GlimoraButton> mPlayNow;
    std::unique_ptr<MemoryImage> mDayImage;
    std::unique_ptr<MemoryImage> mNightImage;
    CurveValue mLogoDrop;
    CurveValue mLogoZoom;
    CurveValue mWordFade;
    CurveValue mGlowFade;
    double mStarFade = 0;
    std::thread mMusicThread;
    std::atomic<bool> mMusicThreadRunning{false};
    std::atomic<bool> mStopMusicThread{false};
};

} // namespace Kova
