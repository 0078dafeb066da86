#include "game/screens/CreditsScreen.h"

#include "framework/core/Conversions.h"
#include "framework/core/Transform.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/OrbwrightApp.h"
#include "game/catalogue/StageMgr.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraFactories.h"
#include "game/players/PlayerInfo.h"
#include "game/presentation/DrawHelpers.h"
#include "game/presentation/ImageMgr.h"
#include "game/screens/LedPageReader.h"

#include <algorithm>
#include <cmath>

namespace Kova {

namespace {

constexpr const char* CreditsCurtainCurve = "b+0,1,0.01,1.5,#&z(         ~~`m0";
constexpr const char* CreditsLightCurve = "b+0,1,0.01,1.2,####        n#####~###^y###S~###";
constexpr const char* CreditsRoomCurve = "b+0,1,0.01,2,####  .####      _~### 7~###";
constexpr const char* CreditsDriftCurve = "b+-0.05,0.5,0.01,10,+###84eNIL6524?<kHo81}&&L:+<j7C7UX;R3y6<P###4R###>I###FL@:JPT###?P#"
                                   "##NX###MH###YO###kA###]S###WM###DT###]D###7H###9;###?J###S+###";
constexpr double CreditsPi = 3.14159;
constexpr int CreditsTickerCels = 7;
constexpr int CreditsTickerFrameDelay = 5;
// Confetti falls from above the screen to below it over its life.
constexpr double CreditsConfettiFall = 670.0;
constexpr double CreditsConfettiTop = -50.0;
constexpr int CreditsContinueSlideX = 30;
constexpr int CreditsContinueSlideY = 15;

// Grey at this level on every channel.
Color CreditsGrey(int level)
{
    return Color(level, level, level);
}

void GiveCreditsTickerAnimation(Image* image)
{
    if (image == nullptr)
        return;
    if (!image->animInfo)
        image->animInfo = std::make_unique<AnimInfo>();
    AnimInfo& animation = *image->animInfo;
    animation.type = AnimType::AnimPingPong;
    animation.frameDelay = CreditsTickerFrameDelay;
    animation.frameDelays.clear();
    animation.frameMap.clear();
    animation.Compute(CreditsTickerCels, 0, 0);
}

} // namespace

CreditsScreen::CreditsScreen(OrbwrightApp& app, int trophy, int trophyCount)
    : mTrophyCount(trophyCount), mApp(app), mTrophy(trophy)
{
    // Each visit's confetti falls its own way.
    mRandom.Seed(static_cast<std::uint32_t>(DrawRand()));
    for (CurveValue* curve : {&mDrift, &mCurtain, &mLight, &mRoom})
        InitCurveValue(*curve);
    GiveCreditsTickerAnimation(Res::IMAGE_CREDITS_TICKER1);
    GiveCreditsTickerAnimation(Res::IMAGE_CREDITS_TICKER2);
    mContinue = CreateGlimoraPlayButton("Continue", this);
    mContinue->Move(-mContinue->mWidth - 100, ContinueY);
    mContinue->SetVisible(false);
    AddChild(mContinue.get());
    Resize(0, 0, OrbwrightApp::WindowWidth, OrbwrightApp::WindowHeight);
    Restart(true);
}

CreditsScreen::~CreditsScreen()
{
    RemoveChild(mContinue.get());
}

bool CreditsScreen::IsDone(const CurveValue& curve)
{
    CurveValue copy = curve;
    return IsCurveDone(copy);
}

CreditsScreen::Doodle CreditsScreen::GetDoodle(int column, int row) const
{
    if (column < 0 || column >= DoodleColumns || row < 0 || row >= DoodleRows)
        return Doodle::Off;
    return mDoodles[static_cast<std::size_t>(row * DoodleColumns + column)];
}

std::pair<Image*, Point> CreditsScreen::TrophyPicture(int trophy)
{
    switch (trophy) {
    case TrophyAdventure:
        return {Res::IMAGE_CREDITS_TROPHY_ADV, Point{100, 405}};
    case TrophyAllClear:
        return {Res::IMAGE_CREDITS_TROPHY_ALLCLEAR, Point{99, 378}};
    case TrophyChallenge:
        return {Res::IMAGE_CREDITS_TROPHY_CHAL, Point{91, 388}};
    case TrophyAce:
        return {Res::IMAGE_CREDITS_TROPHY_ACE, Point{133, 423}};
    default:
        return {Res::IMAGE_CREDITS_BUST, Point{106, 333}};
    }
}

void CreditsScreen::Restart(bool withIntro)
{
    if (withIntro) {
        SetCurveFromString(mCurtain, CreditsCurtainCurve);
        SetCurveFromString(mLight, CreditsLightCurve);
        SetCurveFromString(mRoom, CreditsRoomCurve);
        mConfettiRate = ConfettiRate;
        mConfettiAccumulator = 0;
        mConfetti.clear();
        mTick = 0;
    }
    SetCurveFromString(mDrift, CreditsDriftCurve);
    BuildPages();
}

void CreditsScreen::BuildPages()
{
    mEngine.Reset();
    mEngine.SetSignArea(Rect(SignX, SignY, SignWidth, SignHeight));
    LedPageContext context;
    context.trophy = mTrophy;
    context.trophyCount = mTrophyCount;
    if (const PlayerInfo* profile = mApp.GetProfile())
        context.userName = profile->GetName();
    context.findImage = [this](const std::string& name) -> Image* {
        ImageMgr* images = mApp.GetImageMgr();
        return images != nullptr ? images->GetImage(name, nullptr, true) : nullptr;
    };
    LedPageReader reader(std::move(context));
    if (const StageMgr* stages = mApp.GetStageMgr())
        reader.ReadPages(stages->GetCreditPages(), mEngine);
}

void CreditsScreen::Update()
{
    Widget::Update();
    if (mWidgetManager != nullptr && mWidgetManager->mFocusWidget != this)
        mWidgetManager->SetFocus(this);
    MarkDirty();

    if (mTick == SongTick)
        mApp.Music().PlaySong(true, SongCode, 0);
    if (mTick == CurtainSoundTick)
        mApp.PlaySound(Res::SOUND_TROPHY_CURTAINS);

    if (mTick >= IntroStartTick) {
        if (!IsCurveDone(mCurtain)) {
            AdvanceCurve(mCurtain);
        } else if (!IsCurveDone(mLight)) {
            AdvanceCurve(mLight);
            if (mTick == SpotlightSoundTick)
                mApp.PlaySound(Res::SOUND_CREDITS_SPOTLIGHT_ON);
        } else if (!IsCurveDone(mRoom)) {
            AdvanceCurve(mRoom);
            mEngine.Update();
            if (mTick == FanfareTick)
                mApp.PlaySound(Res::SOUND_FANFARE);
        } else {
            AdvanceCurve(mDrift);
            mEngine.Update();
            // The credits start over once every page has gone.
            if (mEngine.IsEmpty())
                BuildPages();
            UpdateConfetti();
        }
    }

    if (mContinue->mVisible) {
        const int targetX = 400 - mContinue->mWidth / 2;
        mContinue->Move(std::min(mContinue->mX + CreditsContinueSlideX, targetX),
                        std::max(mContinue->mY - CreditsContinueSlideY, ContinueY));
    }
    ++mTick;
}

void CreditsScreen::AddConfetti()
{
    Confetti piece;
    piece.x = mRandom.Next() % 900 - 100;
    piece.image = mRandom.Next() % 2 == 0 ? Res::IMAGE_CREDITS_TICKER1 : Res::IMAGE_CREDITS_TICKER2;
    piece.life = 500 + mRandom.Next() % 300;
    const double r = static_cast<double>(mRandom.Next()) / DrawRandom::Max;
    piece.scale = 0.4 + 0.3 * r;
    piece.angle = static_cast<double>(mRandom.Next()) / DrawRandom::Max * 2.0 * CreditsPi;
    piece.back = r < 0.5;
    const int kind = mRandom.Next() % 6;
    const int v = 200 + mRandom.Next() % 55;
    const Color colors[] = {Color(v, 0, 0), Color(0, v, 0), Color(0, 0, v),
                            Color(0, v, v), Color(v, v, 0), Color(v, 0, v)};
    piece.color = colors[kind];
    mConfetti.push_back(piece);
}

void CreditsScreen::UpdateConfetti()
{
    mConfettiAccumulator += mConfettiRate;
    while (mConfettiAccumulator >= 1.0) {
        mConfettiAccumulator -= 1.0;
        AddConfetti();
    }
    const double driftTime = GetCurveTime(mDrift);
    for (std::size_t i = 0; i < mConfetti.size();) {
        Confetti& piece = mConfetti[i];
        if (piece.age == piece.life) {
            mConfetti.erase(mConfetti.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        piece.x += EvaluateCurve(mDrift, driftTime + static_cast<double>(piece.age) / piece.life * 3.0);
        ++piece.age;
        ++i;
    }
}

void CreditsScreen::DrawConfetti(Graphics& g, bool back)
{
    for (const Confetti& piece : mConfetti) {
        if (piece.back != back || piece.image == nullptr)
            continue;
        const double y = static_cast<double>(piece.age) / piece.life * CreditsConfettiFall + CreditsConfettiTop;
        Transform transform;
        transform.Scale(static_cast<float>(piece.scale), static_cast<float>(piece.scale));
        transform.Rotate(static_cast<float>(piece.angle));
        g.SetColorizeImages(true);
        g.SetColor(piece.color);
        const int cel = piece.image->GetAnimCel(piece.age);
        g.DrawImageTransformSrcF(piece.image, transform, piece.image->GetCelRect(cel), static_cast<float>(piece.x),
                                 static_cast<float>(y));
    }
    g.SetColorizeImages(false);
}

void CreditsScreen::DrawDoodles(Graphics& g)
{
    for (int row = 0; row < DoodleRows; ++row) {
        for (int column = 0; column < DoodleColumns; ++column) {
            const Doodle doodle = mDoodles[static_cast<std::size_t>(row * DoodleColumns + column)];
            if (doodle == Doodle::Off)
                continue;
            Color color = doodle == Doodle::Lit ? LitDoodle : DimDoodle;
            if (doodle == Doodle::Flickering)
                color.alpha = mRandom.Next() % 255;
            g.SetColor(color);
            g.FillRect(SignX + column * DoodlePitch, SignY + row * DoodlePitch, DoodleSize, DoodleSize);
        }
    }
}

void CreditsScreen::Draw(Graphics& g)
{
    g.PushState();
    const double room = GetCurveValue(mRoom);
    if (room < 1.0) {
        g.SetColorizeImages(true);
        g.SetColor(CreditsGrey(TruncSaturate<int>(room * 205.0 + 50.0, 0, 255)));
    }
    if (Image* picture = Res::IMAGE_CREDITS_ROOM)
        g.DrawImage(picture, 0, 0);
    g.SetColorizeImages(false);

    mEngine.Draw(g);
    if (IsCurveDone(mRoom))
        DrawDoodles(g);

    const double light = GetCurveValue(mLight);
    if (IsCurveDone(mCurtain)) {
        if (Image* picture = Res::IMAGE_CREDITS_LIGHT) {
            g.SetColorizeImages(true);
            g.SetColor(Color(255, 255, 255, TruncSaturate<int>(light * 255.0, 0, 255)));
            g.DrawImage(picture, 5, 0);
        }
    }
    DrawConfetti(g, true);

    g.SetColorizeImages(true);
    g.SetColor(CreditsGrey(TruncSaturate<int>(light * 165.0 + 90.0, 0, 255)));
    if (Image* pedestal = Res::IMAGE_CREDITS_PEDISTAL)
        g.DrawImage(pedestal, 84, 528);
    const auto [trophy, at] = TrophyPicture(mTrophy);
    if (trophy != nullptr)
        g.DrawImage(trophy, at.x, at.y);
    g.SetColorizeImages(false);

    // The side curtains go with the rising one: the sign reaches into the room's right part.
    if (!IsCurveDone(mCurtain)) {
        if (Image* curtain = Res::IMAGE_TROPHY_CURTAIN)
            g.DrawImage(curtain, 0, TruncSaturate<int>(10.0 - 635.0 * GetCurveValue(mCurtain)));
        if (Image* left = Res::IMAGE_TROPHY_CURTAIN_L)
            g.DrawImage(left, 0, 0);
        if (Image* right = Res::IMAGE_TROPHY_CURTAIN_R)
            g.DrawImage(right, mWidth - right->width, 0);
    }

    DrawConfetti(g, false);
    DrawScreenFrame(g);
    if (mContinue->mVisible) {
        if (Image* plate = Res::IMAGE_TROPHY_EXIT_BUTTON)
            g.DrawImage(plate, mContinue->mX - 30, mContinue->mY - 16);
    }
    if (mEngine.IsDebugShown())
        mEngine.DrawDebug(g);
    g.PopState();
}

void CreditsScreen::KeyChar(char ch)
{
    switch (ch) {
    case 'd':
        mEngine.ToggleBounds();
        break;
    case 'i':
        mEngine.ToggleDebug();
        break;
    case 'n':
    case 'r':
        if (StageMgr* stages = mApp.GetStageMgr())
            stages->Load();
        Restart(ch == 'r');
        break;
    default:
        break;
    }
}

void CreditsScreen::PressDoodle(int x, int y, Doodle pressed)
{
    const int dx = x - SignX;
    const int dy = y - SignY;
    if (dx < 0 || dy < 0)
        return;
    const int column = dx / DoodlePitch;
    const int row = dy / DoodlePitch;
    // The gaps between the dots are no cell.
    if (column >= DoodleColumns || row >= DoodleRows || dx % DoodlePitch >= DoodleSize ||
        dy % DoodlePitch >= DoodleSize)
        return;
    Doodle& cell = mDoodles[static_cast<std::size_t>(row * DoodleColumns + column)];
    if (cell == Doodle::Flickering)
        cell = Doodle::Off;
    else
        cell = cell == pressed ? Doodle::Flickering : pressed;
}

void CreditsScreen::MouseDown(int x, int y, int clickCount)
{
    if (clickCount == 1 && mTick > ContinueClickTick)
        mContinue->SetVisible(true);
    if (!IsCurveDone(mRoom))
        return;
    if (clickCount == -1)
        PressDoodle(x, y, Doodle::Lit);
    else if (clickCount == 3)
        PressDoodle(x, y, Doodle::Dim);
}

void CreditsScreen::ButtonClicked(int id)
{
    if (id == ContinueId)
        mApp.CloseCreditsScreen();
}

} // namespace Kova
