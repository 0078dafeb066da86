#include "game/screens/LoadingScreen.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/resman/ResourceManager.h"
#include "framework/sound/SoundInstance.h"
#include "framework/sound/SoundManager.h"
#include "framework/widgets/ButtonWidget.h"
#include "game/app/AppDialogs.h"
#include "game/app/OrbwrightApp.h"
#include "game/content/ResourceIds.h"
#include "game/players/GameMode.h"
#include "game/presentation/DrawHelpers.h"
#include "platform/Time.h"

#include <cstdlib>

// The measured loading-time table: the load-time profiler writes it, run with
// KOVA_LOAD_TIMING=1 on the game's own content.
#include "game/screens/LoadTime.h"

namespace Kova {

namespace {

constexpr int StartUpdate = 1;
constexpr int YieldUpdate = 80;
constexpr const char* StartGroup = "Load";

bool LoadTimingWanted()
{
    const char* value = std::getenv("KOVA_LOAD_TIMING");
    return value != nullptr && value[0] == '1';
}

} // namespace

int LoadingScreen::LightCel(int light)
{
    switch (light) {
    case 0:
        return 4;
    case 1:
        return 3;
    case LoadingProgress::LightCount - 2:
        return 1;
    case LoadingProgress::LightCount - 1:
        return 0;
    default:
        return 2;
    }
}

LoadingScreen::LoadingScreen(OrbwrightApp& app) : mApp(app)
{
    mPlayNow = std::make_unique<ButtonWidget>(PlayNowId, this);
    if (Image* image = Res::IMAGE_LOAD_PLAYNOW) {
        // The words are part of the picture: its upper half, and the lower half when hovered.
        const int width = image->GetWidth();
        const int half = image->GetHeight() / 2;
        mPlayNow->mNormalImage = image;
        mPlayNow->mOverImage = image;
        mPlayNow->mDownImage = image;
        mPlayNow->mNormalRect = Rect(0, 0, width, half);
        mPlayNow->mOverRect = Rect(0, half, width, half);
        mPlayNow->mDownRect = Rect(0, half, width, half);
        mPlayNow->Resize(PlayNowX, PlayNowY, width, half);
    }
    mPlayNow->SetVisible(false);
    AddChild(mPlayNow.get());
    mApp.SetLoadTiming(LoadTimingWanted());
}

LoadingScreen::~LoadingScreen()
{
    StopMusicPreloadThread();
    RemoveChild(mPlayNow.get());
    mApp.resourceManager->DeleteResources(StartGroup);
    mApp.loading.yieldToLoading = false;
}

void LoadingScreen::StartMusicPreloadThread()
{
    if (mMusicThread.joinable())
        return;
    mMusicThreadRunning.store(true, std::memory_order_release);
    mMusicThread = std::thread([this] {
        mApp.PreloadLevelSongs([this] { return mStopMusicThread.load(std::memory_order_acquire); });
        mMusicThreadRunning.store(false, std::memory_order_release);
    });
    // The thread clears the pending flag first thing.
    while (mApp.IsMusicPreloadPending())
        Sleep(10);
}

void LoadingScreen::StopMusicPreloadThread()
{
    mStopMusicThread.store(true, std::memory_order_release);
    if (mMusicThread.joinable())
        mMusicThread.join();
}

double LoadingScreen::LoadedShare() const
{
    // The counter is written by the loading thread.
    return GetLoadTime(mApp.loading.loadingDone.load(std::memory_order_acquire));
}

void LoadingScreen::Update()
{
    MarkDirty();
    Widget::Update();
    const int update = mUpdateCount;
    if (mReadyCounter > 0)
        ++mReadyCounter;

    if (update == StartUpdate) {
        mApp.loading.yieldToLoading = false;
        mApp.ResetFrameTimer();
        if (SoundManager* sounds = mApp.GetSoundManager())
            if (SoundInstance* moonlight = sounds->GetSoundInstance(static_cast<unsigned>(Res::SOUND_MOONLIGHT)))
                moonlight->Play(false, true);
    } else if (update == YieldUpdate && !mApp.loading.loadingThreadDone.load(std::memory_order_acquire)) {
        mApp.loading.yieldToLoading = true;
    }

    if (update >= 2 && update <= LoadingProgress::HoldUpdates && mApp.IsMusicPreloadPending())
        StartMusicPreloadThread();

    const bool loadingHandled = mApp.loading.loadingComplete.load(std::memory_order_acquire);
    if (loadingHandled && mApp.HandsOverAtOnce()) {
        // The start-up measurement goes on to the menu as soon as everything is in.
        mApp.ShowMainMenu();
        return;
    }
    mProgress.Update(update, LoadedShare(), loadingHandled, IsMusicThreadRunning());
    if (mProgress.IsFull()) {
        if (mReadyCounter == 0)
            mReadyCounter = 1;
        if (mApp.IsScreenSaverMode() && mApp.GetPendingReplayPath().empty()) {
            mApp.SetGameMode(GameModeDemonstration);
            mApp.StartBoard(true);
            return;
        }
        // The name dialog made a profile: the way on is open again.
        if (mApp.GetProfile() != nullptr)
            mPlayNow->SetDisabled(false);
        if (!mApp.GetPendingReplayPath().empty()) {
            if (mApp.GetProfile() != nullptr) {
                mApp.PlayReplay(false, nullptr);
            } else if (mApp.GetDialog(NewUserDialogId) == nullptr) {
                mPlayNow->SetDisabled(true);
                mApp.ShowNewUserDialog();
            }
            return;
        }
        mPlayNow->SetVisible(mApp.GetPendingReplayPath().empty());
    }
    if (update == OpeningUpdate)
        mApp.PlaySong(true, 3000, 0);
}

void LoadingScreen::Draw(Graphics& g)
{
    g.SetColor(Color(0, 0, 0));
    g.FillRect(0, 0, mWidth, mHeight);
    if (Image* back = Res::IMAGE_LOAD_BACK)
        g.DrawImageStretched(back, 0, 0, mWidth, mHeight);
    if (Image* logo = Res::IMAGE_LOAD_LOGO)
        g.DrawImage(logo, (mWidth - logo->GetWidth()) / 2, 106);

    if (!mProgress.IsFull()) {
        if (Image* lights = Res::IMAGE_LOAD_LIGHTS) {
            const int lit = mProgress.GetLitLights();
            for (int i = 0; i < lit; ++i) {
                Rect cel = lights->GetCelRect(LightCel(i));
                // One pixel short, so that the row below the cel never shows.
                --cel.height;
                g.DrawImageSrc(lights, LightsX + LightSpacing * i, LightsY, cel);
            }
        }
    }

    std::string status;
    if (mApp.IsScreenSaverMode())
        status = "Starting Screensaver";
    else if (!mApp.GetPendingReplayPath().empty())
        status = "Loading Replay...";
    else if (!mProgress.IsFull())
        status = "Loading...";
    if (!status.empty() && Res::FONT_OVERLOAD16OUTLINE != nullptr) {
        g.SetFont(Res::FONT_OVERLOAD16OUTLINE);
        g.SetColor(Color(145, 236, 255));
        g.DrawString(status, (mWidth - g.StringWidth(status)) / 2 + 4, StatusY);
    }
    DrawScreenFrame(g);
}

void LoadingScreen::ButtonPressedWithClicks(int /*id*/, int /*clickCount*/)
{
    mApp.PlaySound(Res::SOUND_BUTTON1);
}

void LoadingScreen::ButtonClicked(int /*id*/)
{
    if (mApp.GetProfile() == nullptr) {
        mPlayNow->SetDisabled(true);
        mApp.ShowNewUserDialog();
        return;
    }
    mApp.ShowMainMenu();
}

} // namespace Kova
