#include "game/screens/LoadingScreen.h"

#include "framework/core/Conversions.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resman/ResourceManager.h"
#include "framework/sound/SoundInstance.h"
#include "framework/sound/SoundManager.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/AppDialogs.h"
#include "game/app/OrbwrightApp.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/players/GameMode.h"
#include "game/presentation/DrawHelpers.h"
#include "game/presentation/DrawRandom.h"
#include "platform/Time.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdlib>

// The measured loading-time table: the load-time profiler writes it, run with
// KOVA_LOAD_TIMING=1 on the game's own content.
#include "game/screens/LoadTime.h"

namespace Kova {

namespace {

constexpr const char* StartGroup = "Load";
constexpr const char* LogoDropCurve = "b+-1,1,0.01,1.25,~###9~###       {J}1V kPZRD";
constexpr const char* LogoZoomCurve = "b+0.75,1,0.01,1.25,####         ~~Tob";
constexpr const char* WordFadeCurve = "b+0,1,0.01,3,####         ~~###";
constexpr const char* GlowFadeCurve =
    "b+0,1,0.01,0.8,####L####>a###Ya###@#### ]####Bn###Yn###6####  U####>R###  aR###";

constexpr int WordUpdate = 900;
constexpr int TrademarkUpdate = 1400;
// Before this logo timer the logo comes down behind the hills, from it on in front.
constexpr int LogoInFront = 118;
constexpr int ReadyGlowUpdates = 50;

struct StarPoint {
    int x;
    int y;
};

constexpr std::array<StarPoint, 28> StarPoints = {{
    {313, 55},  {475, 68},  {758, 129}, {724, 30},  {709, 149}, {678, 193}, {636, 127},
    {624, 23},  {616, 26},  {594, 99},  {583, 65},  {515, 47},  {512, 102}, {509, 82},
    {505, 37},  {505, 125}, {504, 30},  {475, 74},  {443, 58},  {438, 38},  {348, 36},
    {314, 92},  {312, 36},  {270, 126}, {249, 66},  {154, 104}, {0, 0},     {0, 0},
}};
constexpr std::array<int, 3> TwinklePeriods = {91, 173, 137};
constexpr std::array<int, 2> BigTwinkleStarts = {1135, 1220};
constexpr int BigTwinkleUpdates = 70;

bool LoadTimingWanted()
{
    const char* value = std::getenv("KOVA_LOAD_TIMING");
    return value != nullptr && value[0] == '1';
}

// Grey tint with an alpha, for colourised drawing.
void TintLoadingLayer(Graphics& g, int grey, int alpha)
{
    g.SetColorizeImages(true);
    g.SetColor(Color(grey, grey, grey, alpha));
}

void EndLoadingTint(Graphics& g)
{
    g.SetColorizeImages(false);
    g.SetDrawMode(DrawMode::Normal);
    g.SetColor(Color(255, 255, 255));
}

// A triangle from 0 up to 1 and back over the period.
double TwinkleTriangle(int update, int period)
{
    const double v = 2.0 * (update % period) / period;
    return v > 1.0 ? 2.0 - v : v;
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

LoadingScreen::LoadingScreen(OrbwrightApp& app, std::optional<bool> liveScene)
    : mApp(app), mLiveScene(liveScene),
      mScene(*this, app.GetBoolProperty("DisplayPartnerLogo", false), LoadTimingWanted()),
      mDayImage(std::make_unique<MemoryImage>()), mNightImage(std::make_unique<MemoryImage>())
{
    SetCurveFromString(mLogoDrop, LogoDropCurve);
    SetCurveFromString(mLogoZoom, LogoZoomCurve);
    SetCurveFromString(mWordFade, WordFadeCurve);
    SetCurveFromString(mGlowFade, GlowFadeCurve);

    // The words are part of the picture: its upper half, and the lower half when hovered.
    Image* image = Res::IMAGE_LOAD_PLAYNOW;
    mPlayNow = std::make_unique<GlimoraButton>(PlayNowId, image, this);
    if (image != nullptr) {
        const int width = image->GetWidth();
        const int half = image->GetHeight() / 2;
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

// ---- The scene's host ------------------------------------------------------

bool LoadingScreen::Is3DAccelerated() const
{
    return mLiveScene.value_or(mApp.Is3DAccelerated());
}

double LoadingScreen::LoadedShare() const
{
    // The counter is written by the loading thread.
    return GetLoadTime(mApp.loading.loadingDone.load(std::memory_order_acquire));
}

bool LoadingScreen::LoadingHandled() const
{
    return mApp.loading.loadingComplete.load(std::memory_order_acquire);
}

bool LoadingScreen::LoadingThreadDone() const
{
    return mApp.loading.loadingThreadDone.load(std::memory_order_acquire);
}

bool LoadingScreen::MusicPreloadPending() const
{
    return mApp.Music().IsPreloadPending();
}

void LoadingScreen::StartMusicPreloadThread()
{
    if (mMusicThread.joinable())
        return;
    mMusicThreadRunning.store(true, std::memory_order_release);
    mMusicThread = std::thread([this] {
        mApp.Music().PreloadLevelSongs([this] { return mStopMusicThread.load(std::memory_order_acquire); });
        mMusicThreadRunning.store(false, std::memory_order_release);
    });
    // The thread clears the pending flag first thing.
    while (mApp.Music().IsPreloadPending())
        Sleep(10);
}

void LoadingScreen::StopMusicPreloadThread()
{
    mStopMusicThread.store(true, std::memory_order_release);
    if (mMusicThread.joinable())
        mMusicThread.join();
}

void LoadingScreen::PlaySound(LoadingSound sound)
{
    switch (sound) {
    case LoadingSound::Moonlight:
        if (SoundManager* sounds = mApp.GetSoundManager())
            if (SoundInstance* moonlight = sounds->GetSoundInstance(static_cast<unsigned>(Res::SOUND_MOONLIGHT)))
                moonlight->Play(false, true);
        return;
    case LoadingSound::PegHitLow:
        mApp.PlaySound(Res::SOUND_PEGHIT_LOW);
        return;
    case LoadingSound::LogoBuzzOn:
        mApp.PlaySound(Res::SOUND_LOGO_BUZZ_ON);
        return;
    case LoadingSound::FairyPop:
        mApp.PlaySound(Res::SOUND_FAIRY_POP);
        return;
    }
}

void LoadingScreen::SetLoadingYield(bool on)
{
    mApp.loading.yieldToLoading = on;
}

void LoadingScreen::ResetFrameTimer()
{
    mApp.ResetFrameTimer();
}

void LoadingScreen::ComposeSceneImages()
{
    mDayImage->CreateBlank(ImageWidth, ImageHeight);
    {
        Graphics g(mDayImage.get());
        if (Image* image = Res::IMAGE_LOAD_BACKBRIGHT)
            g.DrawImageStretched(image, 0, 0, ImageWidth, ImageHeight);
        if (Image* image = Res::IMAGE_LOAD_BACKTUTE)
            g.DrawImage(image, 0, 200);
        if (Image* image = Res::IMAGE_LOAD_HILL2BRIGHT)
            g.DrawImage(image, 0, 315);
        if (Image* image = Res::IMAGE_LOAD_HILLBRIGHT)
            g.DrawImage(image, 14, -9);
        if (Image* image = Res::IMAGE_LOAD_OVERLAY)
            g.DrawImage(image, OverlayX, OverlayY);
    }

    mNightImage->CreateBlank(ImageWidth, ImageHeight);
    Graphics g(mNightImage.get());
    if (Image* image = Res::IMAGE_LOAD_BACK)
        g.DrawImage(image, 7, -30);
    if (Image* image = Res::IMAGE_LOAD_HILL2)
        g.DrawImage(image, 0, 315);
    if (Image* image = Res::IMAGE_LOAD_HILL)
        g.DrawImage(image, 14, -9);
    const LoadingState state = mScene.GetState();
    if (state == LoadingState::NightGlow || state == LoadingState::NightStill) {
        DrawMoon(g);
        if (Image* logo = Res::IMAGE_LOAD_LOGO)
            g.DrawImage(logo, mScene.GetLogoX(), mScene.GetLogoY());
        const int y = DroppedLogoY();
        DrawWord(g, y);
        if (state == LoadingState::NightStill)
            DrawGlow(g, y);
    }
    if (Image* image = Res::IMAGE_LOAD_OVERLAY)
        g.DrawImage(image, OverlayX, OverlayY);
}

bool LoadingScreen::ProgressFull()
{
    const bool replay = !mApp.GetPendingReplayPath().empty();
    if (replay) {
        if (mApp.GetProfile() != nullptr) {
            mApp.PlayReplay(false, nullptr);
        } else if (mApp.GetDialog(NewUserDialogId) == nullptr) {
            mPlayNow->SetDisabled(true);
            mApp.ShowNewUserDialog();
        }
        return true;
    }
    if (mApp.IsScreenSaverMode()) {
        mApp.SetGameMode(GameModeDemonstration);
        mApp.StartBoard(true);
        return true;
    }
    mPlayNow->SetVisible(mScene.ShowsScene());
    return false;
}

void LoadingScreen::StartCountdownEnded()
{
    if (!mApp.GetPendingReplayPath().empty())
        mApp.PlayReplay(false, nullptr);
    else
        mApp.StartAdventure();
}

void LoadingScreen::PlayOpeningSong()
{
    mApp.Music().PlaySong(true, 3000, 0);
}

void LoadingScreen::FaerieCaught()
{
    mApp.CountCapturedFaerie();
}

int LoadingScreen::MouseX() const
{
    return mWidgetManager != nullptr ? mWidgetManager->mLastMouseX - mX : 0;
}

int LoadingScreen::MouseY() const
{
    return mWidgetManager != nullptr ? mWidgetManager->mLastMouseY - mY : 0;
}

// ---- Updates and input -----------------------------------------------------

void LoadingScreen::Update()
{
    MarkDirty();
    Widget::Update();
    if (LoadingHandled() && mApp.HandsOverAtOnce()) {
        // The start-up measurement goes on to the menu as soon as everything is in.
        mApp.ShowMainMenu();
        return;
    }
    mScene.Update(mUpdateCount);
}

void LoadingScreen::MouseDown(int x, int y, int /*clickCount*/)
{
    mScene.Click(x, y);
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

// ---- Drawing ---------------------------------------------------------------

int LoadingScreen::DroppedLogoY()
{
    return mScene.GetLogoY() +
           static_cast<int>(EvaluateCurve(mLogoDrop, mScene.GetLogoTimer() / 100.0) * 400);
}

void LoadingScreen::DrawMoon(Graphics& g)
{
    if (mScene.GetMoonRise() > 0)
        if (Image* moon = Res::IMAGE_LOAD_MOON)
            g.DrawImage(moon, 256, mScene.MoonY());
}

void LoadingScreen::DrawZoomedLogo(Graphics& g, double scale, int y)
{
    Image* logo = Res::IMAGE_LOAD_LOGO;
    if (logo == nullptr)
        return;
    const int width = static_cast<int>(logo->GetWidth() * scale);
    const int height = static_cast<int>(logo->GetHeight() * scale);
    const int x = mScene.GetLogoX() + (logo->GetWidth() - width) / 2;
    g.DrawImageStretched(logo, x, y + (logo->GetHeight() - height) / 2, width, height);
}

void LoadingScreen::DrawWord(Graphics& g, int y)
{
    Image* word = Res::IMAGE_LOAD_VELMAR;
    const int update = mScene.GetUpdate();
    if (word == nullptr || update <= WordUpdate)
        return;
    const int alpha = ClampToByte(static_cast<int>(EvaluateCurve(mWordFade, (update - WordUpdate) / 100.0) * 255));
    if (alpha <= 0)
        return;
    TintLoadingLayer(g, 255, alpha);
    g.DrawImage(word, mScene.GetLogoX() + WordOffsetX, y + WordOffsetY);
    EndLoadingTint(g);
}

void LoadingScreen::DrawGlow(Graphics& g, int y)
{
    Image* glow = Res::IMAGE_LOAD_GLOW;
    if (glow == nullptr || mScene.GetBounceStamp() <= 0)
        return;
    const double time = (mScene.GetUpdate() - mScene.GetBounceStamp()) / 100.0;
    const int alpha = ClampToByte(static_cast<int>(EvaluateCurve(mGlowFade, time) * 255));
    if (alpha <= 0)
        return;
    TintLoadingLayer(g, 255, alpha);
    g.SetDrawMode(DrawMode::Additive);
    g.DrawImage(glow, mScene.GetLogoX() + 28, y + 34);
    EndLoadingTint(g);
}

void LoadingScreen::Draw(Graphics& g)
{
    switch (mScene.GetState()) {
    case LoadingState::LiveFadeIn:
    case LoadingState::Live:
        DrawLiveScene(g);
        break;
    case LoadingState::DayImage:
    case LoadingState::DayToNight:
    case LoadingState::Night:
    case LoadingState::NightGlow:
    case LoadingState::NightStill:
        DrawComposedScene(g);
        break;
    default:
        g.SetColor(Color(0, 0, 0));
        g.FillRect(0, 0, ImageWidth, ImageHeight);
        break;
    }
    if (mScene.ShowsScene())
        DrawLightsAndStatus(g);

    QueueOverlay(0);
    const int update = mScene.GetUpdate();
    if (update > TrademarkUpdate)
        if (Image* tm = Res::IMAGE_LOAD_TM) {
            const double shown = std::min(1.0, (update - TrademarkUpdate) / 50.0);
            TintLoadingLayer(g, 255, ClampToByte(static_cast<int>(shown * 255)));
            g.DrawImage(tm, mScene.GetLogoX() + TrademarkOffsetX, mScene.GetLogoY() + TrademarkOffsetY);
            EndLoadingTint(g);
        }
}

void LoadingScreen::DrawLiveScene(Graphics& g)
{
    const double f = mScene.GetDuskFade();
    const double h = mScene.GetHillRise();
    const int logoTimer = mScene.GetLogoTimer();
    const double scale = logoTimer == 0 ? 0.5 : EvaluateCurve(mLogoZoom, logoTimer / 100.0);

    g.SetColor(Color(0, 0, 0));
    g.FillRect(0, 0, ImageWidth, ImageHeight);
    if (Image* image = Res::IMAGE_LOAD_BACK)
        g.DrawImage(image, 10, -30);
    const int dayGrey = ClampToByte(static_cast<int>(255 - 255 * f));
    if (Image* image = Res::IMAGE_LOAD_BACKBRIGHT) {
        const int alpha = ClampToByte(static_cast<int>(384 - 512 * f));
        if (alpha > 0) {
            TintLoadingLayer(g, dayGrey, alpha);
            g.DrawImageStretched(image, 0, 0, ImageWidth, ImageHeight);
            EndLoadingTint(g);
        }
    }
    DrawTwinkles(g, 0);

    if (f < 0.6) {
        const int s = mScene.HasPartnerLogo() ? static_cast<int>(1200 * f - 414) : static_cast<int>(1000 * f - 214);
        TintLoadingLayer(g, dayGrey, 255);
        if (Image* image = Res::IMAGE_SUNGLOW)
            g.DrawImage(image, -36, s);
        if (Image* image = Res::IMAGE_LOAD_SUNHEAD)
            g.DrawImage(image, 283, s + 307);
        EndLoadingTint(g);
    } else {
        DrawMoon(g);
    }

    // The bump moves the logo's place itself, so that everything after follows it.
    mScene.BumpLogo();
    const int y = logoTimer > 0 ? DroppedLogoY() : mScene.GetLogoY();
    if (logoTimer >= 1 && logoTimer < LogoInFront)
        DrawZoomedLogo(g, scale, y);

    const int fadeAlpha = ClampToByte(static_cast<int>(255 - 255 * f));
    if (Image* image = Res::IMAGE_LOAD_BACKTUTE; image != nullptr && fadeAlpha > 0) {
        TintLoadingLayer(g, 255, fadeAlpha);
        g.DrawImage(image, 0, 200);
        EndLoadingTint(g);
    }
    const int brightAlpha = ClampToByte(static_cast<int>(255 - 254 * f));
    const int hill2Y = static_cast<int>(250 + 65 * h);
    const int hillY = static_cast<int>(110 * h - 119);
    if (Image* image = Res::IMAGE_LOAD_HILL2)
        g.DrawImage(image, 0, hill2Y);
    if (Image* image = Res::IMAGE_LOAD_HILL2BRIGHT) {
        TintLoadingLayer(g, 255, brightAlpha);
        g.DrawImage(image, 0, hill2Y);
        EndLoadingTint(g);
    }
    if (Image* image = Res::IMAGE_LOAD_HILL)
        g.DrawImage(image, 14, hillY);
    if (Image* image = Res::IMAGE_LOAD_HILLBRIGHT) {
        TintLoadingLayer(g, 255, brightAlpha);
        g.DrawImage(image, 14, hillY);
        EndLoadingTint(g);
    }
    if (Image* image = Res::IMAGE_LOAD_OVERLAY) {
        const int grey = ClampToByte(static_cast<int>(255 - 60 * f));
        TintLoadingLayer(g, grey, 255);
        g.DrawImage(image, OverlayX, OverlayY);
        EndLoadingTint(g);
    }

    if (logoTimer >= LogoInFront) {
        DrawZoomedLogo(g, scale, y);
        const int k = mScene.GetFlashCounter();
        if (Image* logo = Res::IMAGE_LOAD_LOGO; logo != nullptr && k > 0) {
            const double r = k <= 5 ? k / 5.0 : std::max(0.0, (30 - k) / 25.0);
            const int alpha = static_cast<int>(128 * r);
            if (alpha > 0) {
                TintLoadingLayer(g, 255, alpha);
                g.SetDrawMode(DrawMode::Additive);
                g.DrawImage(logo, mScene.GetLogoX(), y);
                EndLoadingTint(g);
            }
        }
        DrawWord(g, y);
    }
    DrawGlow(g, y);
}

void LoadingScreen::DrawComposedScene(Graphics& g)
{
    const LoadingState state = mScene.GetState();
    Image* logo = Res::IMAGE_LOAD_LOGO;
    switch (state) {
    case LoadingState::DayImage:
        g.DrawImage(mDayImage.get(), 0, 0);
        if (logo != nullptr)
            g.DrawImage(logo, mScene.GetLogoX(), mScene.GetLogoY());
        break;
    case LoadingState::DayToNight: {
        SetLoadingYield(true);
        if (Image* image = Res::IMAGE_LOAD_BACK)
            g.DrawImage(image, 7, -30);
        g.DrawImage(mNightImage.get(), 0, 0);
        const int duration = std::max(1, mScene.GetStateDuration());
        const int alpha = 255 - mScene.GetTimeInState() * 255 / duration;
        if (alpha > 0) {
            TintLoadingLayer(g, 255, alpha);
            g.DrawImage(mDayImage.get(), 0, 0);
            EndLoadingTint(g);
        }
        if (logo != nullptr)
            g.DrawImage(logo, mScene.GetLogoX(), mScene.GetLogoY());
        break;
    }
    case LoadingState::Night:
        SetLoadingYield(true);
        if (Image* image = Res::IMAGE_LOAD_BACK)
            g.DrawImage(image, 7, -30);
        g.DrawImage(mNightImage.get(), 0, 0);
        if (Image* moon = Res::IMAGE_LOAD_MOON; moon != nullptr && mScene.GetMoonRise() > 0) {
            g.PushState();
            g.ClipRect(256, 0, moon->GetWidth(), 210);
            g.DrawImage(moon, 256, mScene.MoonY());
            g.PopState();
        }
        if (logo != nullptr)
            g.DrawImage(logo, mScene.GetLogoX(), mScene.GetLogoY());
        DrawTwinkles(g, -2);
        DrawWord(g, DroppedLogoY());
        break;
    case LoadingState::NightGlow:
        g.DrawImage(mNightImage.get(), 0, 0);
        SetLoadingYield(false);
        DrawGlow(g, DroppedLogoY());
        DrawTwinkles(g, -2);
        break;
    case LoadingState::NightStill:
        g.DrawImage(mNightImage.get(), 0, 0);
        DrawTwinkles(g, -2);
        break;
    default:
        assert(false && "not a state of the composed images");
        break;
    }
}

void LoadingScreen::DrawLightsAndStatus(Graphics& g)
{
    const LoadingProgress& progress = mScene.GetProgress();
    if (!progress.IsFull()) {
        if (Image* lights = Res::IMAGE_LOAD_LIGHTS) {
            const int lit = progress.GetLitLights();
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
    else if (!progress.IsFull())
        status = "Loading...";
    if (!status.empty() && Res::FONT_OVERLOAD16OUTLINE != nullptr) {
        g.SetFont(Res::FONT_OVERLOAD16OUTLINE);
        g.SetColor(Color(145, 236, 255));
        g.DrawString(status, (ImageWidth - g.StringWidth(status)) / 2 + 4, StatusY);
    }
}

void LoadingScreen::DrawTwinkles(Graphics& g, int shiftX)
{
    Image* star = Res::IMAGE_LOAD_STAR;
    if (star == nullptr || mScene.GetDuskFade() <= 0.45)
        return;
    mStarFade = std::min(1.0, mStarFade + 0.03);
    const int update = mScene.GetUpdate();
    g.SetColorizeImages(true);
    g.SetDrawMode(DrawMode::Additive);
    for (const int period : TwinklePeriods) {
        const double v = TwinkleTriangle(update, period);
        const StarPoint& point = StarPoints[static_cast<std::size_t>(((update / period) * 1137) % 28)];
        const int alpha = static_cast<int>(150 * v * mStarFade);
        if (alpha <= 0)
            continue;
        g.SetColor(Color(255, 255, 255, alpha));
        g.DrawImage(star, point.x - 5 + shiftX, point.y - 5);
    }
    // Two set pieces: the first two stars flare in turn.
    for (std::size_t i = 0; i < BigTwinkleStarts.size(); ++i) {
        const int time = update - BigTwinkleStarts[i];
        if (time < 0 || time >= BigTwinkleUpdates)
            continue;
        const double v = TwinkleTriangle(time, BigTwinkleUpdates);
        const int alpha = static_cast<int>(150 * v);
        if (alpha <= 0)
            continue;
        const StarPoint& point = StarPoints[i];
        const double scale = 1 + 0.75 * v;
        const int width = static_cast<int>(star->GetWidth() * scale);
        const int height = static_cast<int>(star->GetHeight() * scale);
        g.SetColor(Color(0, 255, 255, alpha));
        for (int twice = 0; twice < 2; ++twice)
            g.DrawImageStretched(star, point.x - width / 2 + shiftX, point.y - 1 - height / 2, width, height);
    }
    EndLoadingTint(g);
}

void LoadingScreen::DrawOverlay(Graphics& g)
{
    const LoadingState state = mScene.GetState();
    const int time = mScene.GetTimeInState();
    const int center = ImageWidth / 2;
    if (state == LoadingState::MakerLogo) {
        if (Image* logo = Res::IMAGE_LOAD_QUORIN) {
            int alpha = 255;
            if (time < 50)
                alpha = time * 255 / 50;
            else if (time > 150)
                alpha = (200 - time) * 255 / 50;
            if (alpha > 0) {
                TintLoadingLayer(g, 255, ClampToByte(alpha));
                g.DrawImage(logo, center - logo->GetWidth() / 2, ImageHeight / 2 - logo->GetHeight() / 2);
                EndLoadingTint(g);
            }
        }
    } else if (state == LoadingState::PartnerLogo) {
        const int duration = mScene.GetStateDuration();
        if (Image* partner = Res::IMAGE_PARTNER) {
            const int alpha = ClampToByte(std::min({255, time * 255 / 35, (duration - time) * 255 / 35}));
            if (alpha > 0) {
                TintLoadingLayer(g, 255, alpha);
                g.DrawImage(partner, center - partner->GetWidth() / 2, ImageHeight / 2 - partner->GetHeight() / 2);
                EndLoadingTint(g);
            }
        }
        if (Image* logo = Res::IMAGE_LOAD_QUORIN; logo != nullptr && time < 35) {
            const int alpha = 255 - time * 255 / 35;
            if (alpha > 0) {
                TintLoadingLayer(g, 255, alpha);
                g.DrawImage(logo, center - logo->GetWidth() / 2, ImageHeight / 2 - logo->GetHeight() / 2);
                EndLoadingTint(g);
            }
        }
    }

    if (mScene.ShowsScene()) {
        const int ready = mScene.GetReadyCounter();
        if (Image* playNow = Res::IMAGE_LOAD_PLAYNOW; playNow != nullptr && ready >= 1 && ready < ReadyGlowUpdates &&
                                                        mPlayNow->mVisible) {
            const int a = ready < 25 ? ready : ReadyGlowUpdates - ready;
            const int grey = static_cast<int>(100 * (a / 25.0));
            if (grey > 0) {
                TintLoadingLayer(g, grey, 255);
                g.SetDrawMode(DrawMode::Additive);
                g.DrawImageSrc(playNow, PlayNowX, PlayNowY, Rect(0, 0, playNow->GetWidth(), playNow->GetHeight() / 2));
                EndLoadingTint(g);
            }
        }
        if (Image* ball = Res::IMAGE_LOAD_BALL; ball != nullptr && mScene.GetBallPhase() != BallPhase::NotStarted)
            g.DrawImage(ball, static_cast<int>(mScene.GetBallX()) - ball->GetWidth() / 2,
                        static_cast<int>(mScene.GetBallY()) - ball->GetHeight() / 2);
    }

    if (state != LoadingState::MakerLogo && state != LoadingState::PartnerLogo) {
        for (const LoadingFaerie& faerie : mScene.GetFaeries()) {
            Image* fly = DrawRand() % 2 == 0 ? Res::IMAGE_LOAD_FLY0 : Res::IMAGE_LOAD_FLY1;
            const int alpha = static_cast<int>(faerie.brightness * 255);
            if (fly == nullptr || alpha <= 0)
                continue;
            TintLoadingLayer(g, 255, alpha);
            g.DrawImage(fly, static_cast<int>(faerie.x) - fly->GetWidth() / 2,
                        static_cast<int>(faerie.y) - fly->GetHeight() / 2);
            EndLoadingTint(g);
        }
        DrawSparks(g);
        DrawScreenFrame(g);
    }

    if (state == LoadingState::LiveFadeIn || state == LoadingState::DayImage) {
        const int duration = std::max(1, mScene.GetStateDuration());
        const int alpha = 255 - time * 255 / duration;
        if (alpha > 0) {
            g.SetColor(Color(0, 0, 0, alpha));
            g.FillRect(0, 0, ImageWidth, ImageHeight);
        }
    }
}

void LoadingScreen::DrawSparks(Graphics& g)
{
    g.SetDrawMode(DrawMode::Additive);
    for (const std::vector<LoadingSpark>* list : {&mScene.GetTrailSparks(), &mScene.GetSparks()})
        for (const LoadingSpark& spark : *list) {
            const int width = 1 + DrawRand() % 2;
            const int height = 1 + DrawRand() % 2;
            g.SetColor(Color(DrawRand() % 128, DrawRand() % 128, DrawRand() % 128, spark.life));
            const int x = static_cast<int>(spark.x);
            const int y = static_cast<int>(spark.y);
            g.FillRect(x - 1, y - 1, width, height);
            if (DrawRand() % 255 < spark.life) {
                g.SetColor(Color(2, 2, 1));
                g.FillRect(x - 4, y - 4, 8, 8);
            }
        }
    g.SetDrawMode(DrawMode::Normal);
}

} // namespace Kova
