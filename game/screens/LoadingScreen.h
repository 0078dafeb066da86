#pragma once
// The first screen of every run, shown while the loading thread loads the
// resource groups: a quiet night scene, a row of 25 lights that follows the
// loading progress, and "Play Now" once everything is in. It also starts the
// thread that reads the level music into memory.
// todo: the animated scene (the logos, the dusk and moon, the bouncing ball,
// stars and faeries) with its state sequence, the skinned button and the
// new-player way out

#include "game/app/GameScreens.h"
#include "framework/widgets/WidgetListeners.h"
#include "game/screens/LoadingProgress.h"

#include <atomic>
#include <memory>
#include <thread>

namespace Kova {

class ButtonWidget;
class OrbwrightApp;

class LoadingScreen : public LoadingScreenView, public ButtonListener {
public:
    static constexpr int PlayNowId = 0;
    static constexpr int PlayNowX = 288;
    static constexpr int PlayNowY = 504;
    static constexpr int LightsX = 287;
    static constexpr int LightsY = 506;
    static constexpr int LightSpacing = 9;
    static constexpr int StatusY = 583;
    // The opening track starts at this update.
    static constexpr int OpeningUpdate = 1500;

    explicit LoadingScreen(OrbwrightApp& app);
    // Waits for the music thread; the start-up groups' resources go with the screen.
    ~LoadingScreen() override;

    void Update() override;
    void Draw(Graphics& g) override;
    void ButtonPressedWithClicks(int id, int clickCount) override;
    void ButtonClicked(int id) override;

    const LoadingProgress& GetProgress() const { return mProgress; }
    double GetShownProgress() const override { return mProgress.GetDisplayed(); }
    bool IsMusicThreadRunning() const { return mMusicThreadRunning.load(std::memory_order_acquire); }

    // The cel of IMAGE_LOAD_LIGHTS that light i (0-24) shows.
    static int LightCel(int light);

private:
    void StartMusicPreloadThread();
    void StopMusicPreloadThread();
    // The loaded count's share of the loading time.
    double LoadedShare() const;

    OrbwrightApp& mApp;
    std::unique_ptr<ButtonWidget> mPlayNow;
    LoadingProgress mProgress;
    int mReadyCounter = 0;
    std::thread mMusicThread;
    std::atomic<bool> mMusicThreadRunning{false};
    std::atomic<bool> mStopMusicThread{false};
};

} // namespace Kova
