#include "game/screens/ProgressScreen.h"

#include "framework/core/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/OrbwrightApp.h"
#include "game/catalogue/CharacterCatalogue.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraFactories.h"
#include "game/players/PlayerInfo.h"
#include "game/presentation/DrawHelpers.h"
#include "game/presentation/SpeechBubble.h"
#include "game/rules/CharacterMgr.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Kova {

namespace {

using TrophyRoom::CharacterCount;
using TrophyRoom::NoticeCount;
using TrophyRoom::ScreenWidth;

constexpr int RoomSong = 5000;
constexpr int RevealLength = 200;
constexpr int CelebrationLength = 400;
constexpr int RoomFastSteps = 4;
constexpr int ContinueShownAfter = 20;
constexpr int ClickShowsContinueAfter = 5;
constexpr int ButtonStepX = 30;
constexpr int ButtonStepY = 15;
constexpr int ButtonLeaveX = 900;
constexpr int ChatterLineUpdates = 400;
constexpr int HoveredChatterWait = 10;
constexpr float NoticeGlowStep = 0.02f;
constexpr int TwinkleLife = 60;
constexpr int MaxTwinkles = 10;
constexpr int PraiseStart = 375;
constexpr int PraiseFirstDelay = 100;
constexpr int ApplauseUpdate = 20;
constexpr int CurtainDrop = 635;
constexpr int CurtainTop = 10;
constexpr int BubbleWidth = 250;
constexpr int BubbleInset = -10;
constexpr int BubbleMinInnerHeight = 20;
constexpr Color BubbleTextColor(73, 74, 143);
constexpr Color NoticeGlowColor(255, 204, 85);

constexpr const char* CurtainCurve = "b+0,1,0.01,1.5,~###        D#>E]##### ]#P##";
constexpr const char* TwinkleScaleCurve = "b+0,1,0.01,1,####    iz###     8####";
constexpr const char* TwinkleAlphaCurve = "b+0,1,0.01,1,####y~###        %~### &####";
constexpr const char* RiseCurve = "b+0,1,0.01,1,####   o;]d* tV3HE    <~P##";
constexpr const char* RevealSparkleRate = "b+0,1,0,1,#### %d6)1 @~###   pGmD-   m#M:'";
constexpr const char* AdventureSparkleRate = "b+0,0.5,0,1,#### xSdx9 =~### (~###   -PmD-  Z#M:'";
constexpr const char* NoticeSparkleRate = "b+0,0.5,0,1,#### `Z5GC H~Ws|B~###  5]l#s z1rED  I#GAY";

// In place, with the drawing-only generator.
template <class T>
void ShuffleByDrawRandom(std::vector<T>& items)
{
    for (std::size_t i = items.size(); i > 1; --i)
        std::swap(items[i - 1], items[static_cast<std::size_t>(DrawRand()) % i]);
}

Image* RoomImageById(int id)
{
    return reinterpret_cast<Image*>(GetResourceById(id));
}

} // namespace

ProgressScreen::ProgressScreen(OrbwrightApp& app, int mode) : mApp(app), mMode(mode)
{
    SetCurveFromString(mCurtain, CurtainCurve);
    SetCurveFromString(mTwinkleScale, TwinkleScaleCurve);
    SetCurveFromString(mTwinkleAlpha, TwinkleAlphaCurve);
    SetCurveFromString(mRiseCurve, RiseCurve);
    mChatterTimer = DrawRand() % 1000 + 150;
    mApp.Music().StopAllMusic();

    mContinue = CreateGlimoraPlayButton("Continue", this);
    mButtonTargetX = ScreenWidth / 2 - mContinue->mWidth / 2;
    mContinue->Move(-mContinue->mWidth - 100, TrophyRoom::ButtonY);
    mContinue->SetVisible(false);
    AddChild(mContinue.get());

    mApp.Profile().CheckUnlocks();
    ProgressPhase first = ProgressPhase::Ready;
    if (mApp.GetProfile() != nullptr) {
        if (HasCharactersToReveal())
            first = ProgressPhase::ToCharacter;
        else if (GetPendingNotice() >= 0)
            first = ProgressPhase::ToNotice;
    }
    if (first == ProgressPhase::Ready) {
        SetPhase(first);
    } else {
        mPhase = first;
        mPhaseStarted = false;
        mUpdateCount = -StartDelay;
    }
    if (mMode == ModeAdventureScreen)
        mApp.Music().PlaySong(true, RoomSong, 0);
}

ProgressScreen::~ProgressScreen()
{
    for (std::unique_ptr<SpeechBubble>& bubble : mBubbles)
        bubble.reset();
    mFadingBubbles.clear();
    RemoveChild(mContinue.get());
}

// ---- The profile -----------------------------------------------------------------------

int ProgressScreen::CountUnlockedCharacters() const
{
    // A character joins with each stage passed.
    const PlayerInfo* profile = mApp.GetProfile();
    return profile != nullptr ? std::clamp(profile->mFurthestStage, 0, CharacterCount) : 0;
}

int ProgressScreen::CountShownCharacters() const
{
    const PlayerInfo* profile = mApp.GetProfile();
    return profile != nullptr ? std::clamp(profile->mCharactersShown, 0, CharacterCount) : 0;
}

bool ProgressScreen::IsNoticeShown(int notice) const
{
    const PlayerInfo* profile = mApp.GetProfile();
    return profile != nullptr && profile->IsFeatureUnlocked(notice) && profile->IsUnlockNoticeSeen(notice);
}

int ProgressScreen::GetPendingNotice() const
{
    const PlayerInfo* profile = mApp.GetProfile();
    return profile != nullptr ? profile->GetNextUnlockNotice() : -1;
}

bool ProgressScreen::HasCharactersToReveal() const
{
    const PlayerInfo* profile = mApp.GetProfile();
    return profile != nullptr && profile->mCharactersShown < CountUnlockedCharacters() &&
           profile->mCharactersShown < CharacterCount;
}

const CharacterInfo* ProgressScreen::GetCharacter(int index) const
{
    const CharacterMgr* characters = mApp.GetCharacterMgr();
    return characters != nullptr ? characters->GetCharacter(index) : nullptr;
}

const std::string& ProgressScreen::NoticeLine(const CharacterInfo& character, int notice) const
{
    switch (notice) {
    case PlayerInfo::FeatureAdventure:
        return character.mTrophyWinAdventure;
    case PlayerInfo::FeatureAllLevelsCleared:
        return character.mTrophyWinAllClear;
    case PlayerInfo::FeatureAllChallenges:
        return character.mTrophyWinChallenge;
    default:
        return character.mTrophyWinAce;
    }
}

std::vector<std::pair<int, std::string>> ProgressScreen::NoticeLines(int notice, bool unlockedOnly) const
{
    std::vector<std::pair<int, std::string>> lines;
    const int count = unlockedOnly ? CountUnlockedCharacters() : CharacterCount;
    for (int i = 0; i < count; ++i)
        if (const CharacterInfo* character = GetCharacter(i); character != nullptr)
            if (const std::string& line = NoticeLine(*character, notice); !line.empty())
                lines.emplace_back(i, line);
    return lines;
}

// ---- Phases --------------------------------------------------------------------------------

void ProgressScreen::SetPhase(ProgressPhase phase)
{
    mPhase = phase;
    mPhaseStarted = true;
    mUpdateCount = 0;
    mShaking = false;
    switch (phase) {
    case ProgressPhase::Ready:
        mContinue->Move(mButtonTargetX, mButtonTargetY);
        mContinue->SetVisible(true);
        break;
    case ProgressPhase::ToCharacter:
        mApp.PlaySound(Res::SOUND_DRUMROLL);
        if (HasCharactersToReveal())
            AimSpotlightAtCharacter(CountShownCharacters());
        break;
    case ProgressPhase::Reveal: {
        mApp.PlaySound(Res::SOUND_TROPHY_PHOTO_IN);
        mPhaseLength = RevealLength;
        const TrophyRoom::CharacterPlace& place =
            TrophyRoom::Characters[static_cast<std::size_t>(std::min(CountShownCharacters(), CharacterCount - 1))];
        ResetSparkles(place.sparkleX, place.sparkleY, place.sparkleWidth, place.sparkleHeight, place.ellipse,
                      RevealLength, RevealSparkleRate);
        break;
    }
    case ProgressPhase::ToNotice:
        mMode = ModeFinale;
        mApp.PlaySound(Res::SOUND_DRUMROLL);
        AimSpotlightAtNotice(GetPendingNotice());
        break;
    case ProgressPhase::Celebration: {
        mNotice = GetPendingNotice();
        mPhaseLength = CelebrationLength;
        mMode = ModeFinale;
        if (mNotice >= 0) {
            const TrophyRoom::NoticePlace& place = TrophyRoom::Notices[static_cast<std::size_t>(mNotice)];
            ResetSparkles(place.sparkleX, place.sparkleY, place.sparkleWidth, place.sparkleHeight, false,
                          CelebrationLength,
                          mNotice == PlayerInfo::FeatureAdventure ? AdventureSparkleRate : NoticeSparkleRate);
        }
        break;
    }
    case ProgressPhase::Idle:
    case ProgressPhase::Finale:
        break;
    }
    mVortex.SetOn(phase == ProgressPhase::Celebration && mNotice == PlayerInfo::FeatureAdventure);
    if (phase >= ProgressPhase::ToCharacter && phase <= ProgressPhase::Celebration)
        MarkDirty();
}

void ProgressScreen::AimSpotlightAtCharacter(int character)
{
    const TrophyRoom::CharacterPlace& place = TrophyRoom::Characters[static_cast<std::size_t>(character)];
    AimSpotlight(place.spotX, place.spotY, place.spotlightSize);
}

void ProgressScreen::AimSpotlightAtNotice(int notice)
{
    if (notice < 0 || notice >= NoticeCount)
        return;
    const TrophyRoom::NoticePlace& place = TrophyRoom::Notices[static_cast<std::size_t>(notice)];
    AimSpotlight(place.spotX, place.spotY, place.spotlightSize);
}

void ProgressScreen::AimSpotlight(int x, int y, float size)
{
    // From a place it rests at the light flies on; otherwise it searches first.
    if (mSpotlight.HasArrived())
        mSpotlight.FlyTo(static_cast<float>(x), static_cast<float>(y), size);
    else
        mSpotlight.MoveTo(static_cast<float>(x), static_cast<float>(y), size);
}

void ProgressScreen::ResetSparkles(int centreX, int centreY, int width, int height, bool ellipse, int duration,
                                   const char* rateCurve)
{
    mSparkles.Reset();
    mSparkles.centreX = static_cast<float>(centreX);
    mSparkles.centreY = static_cast<float>(centreY);
    mSparkles.width = width;
    mSparkles.height = height;
    mSparkles.ellipse = ellipse;
    mSparkles.duration = duration;
    mSparkles.additive = true;
    mSparkles.alphaFactor = 1.0f;
    SetCurveFromString(mSparkles.rateCurve, rateCurve);
    for (int id = IMAGE_TROPHY_PARTICLE1; id <= IMAGE_TROPHY_PARTICLE6; ++id)
        mSparkles.imageIds.push_back(id);
}

// ---- Updates ---------------------------------------------------------------------------------

void ProgressScreen::Update()
{
    // Sliding out, the room leaves the focus to the screen that follows.
    if (mApp.GetStoryScreen() == nullptr && mApp.GetProgressScreen() == this && mWidgetManager != nullptr &&
        mWidgetManager->mFocusWidget != this)
        mWidgetManager->SetFocus(this);
    const bool fast = mPhase >= ProgressPhase::ToCharacter && mApp.widgetManager != nullptr &&
                      mApp.widgetManager->IsRightButtonDown();
    for (int step = 0; step < (fast ? RoomFastSteps : 1) && !mLeft; ++step)
        Step();
}

void ProgressScreen::Step()
{
    mSpotlight.Update();
    Widget::Update();
    if (!mPhaseStarted && mUpdateCount >= 0)
        SetPhase(mPhase);
    mSparkles.Update();

    if (mContinue->mVisible) {
        int x = mContinue->mX;
        int y = mContinue->mY;
        if (mPhase == ProgressPhase::Finale) {
            x = std::min(x + ButtonStepX, ButtonLeaveX);
        } else {
            x = x < mButtonTargetX ? std::min(x + ButtonStepX, mButtonTargetX) : x;
            y = y > mButtonTargetY ? std::max(y - ButtonStepY, mButtonTargetY) : y;
        }
        if (x != mContinue->mX || y != mContinue->mY)
            mContinue->Move(x, y);
    }

    for (Twinkle& twinkle : mTwinkles)
        ++twinkle.age;
    std::erase_if(mTwinkles, [](const Twinkle& twinkle) { return twinkle.age >= TwinkleLife; });

    if (mPhaseStarted)
        StepPhase();
    if (mLeft)
        return;
    UpdateBubbles();
    mVortex.Update();
    // Something in the room moves on every update.
    MarkDirty();
}

void ProgressScreen::StepPhase()
{
    switch (mPhase) {
    case ProgressPhase::Idle:
        if (mUpdateCount > ContinueShownAfter)
            mContinue->SetVisible(true);
        [[fallthrough]];
    case ProgressPhase::Ready:
        if (mApp.GetAdventureScreen() == nullptr) {
            UpdateChatter();
            AddTwinkle();
            UpdateNoticeGlows();
        }
        break;
    case ProgressPhase::ToCharacter:
        if (mSpotlight.GetFlightProgress() > 0.7)
            SetPhase(ProgressPhase::Reveal);
        break;
    case ProgressPhase::Reveal:
        if (mSpotlight.HasArrived() && mUpdateCount > mPhaseLength)
            FinishReveal();
        break;
    case ProgressPhase::ToNotice:
        if (mSpotlight.GetFlightProgress() > 0.8)
            SetPhase(ProgressPhase::Celebration);
        break;
    case ProgressPhase::Celebration: {
        const bool adventure = mNotice == PlayerInfo::FeatureAdventure;
        if (mUpdateCount == 2)
            mApp.PlaySound(Res::SOUND_TROPHY_WIN_INTRO);
        if (mUpdateCount == (adventure ? 270 : 200))
            mApp.PlaySound(Res::SOUND_AWARD);
        if (mUpdateCount == (adventure ? 305 : 230))
            mApp.PlaySound(Res::SOUND_APPLAUSE);
        if (adventure)
            mShaking = mUpdateCount >= 60 && mUpdateCount < mPhaseLength - 70;
        if (mUpdateCount == PraiseStart)
            StartPraise();
        if (mSpotlight.HasArrived() && mUpdateCount > mPhaseLength)
            FinishCelebration();
        break;
    }
    case ProgressPhase::Finale:
        if (mUpdateCount == 1)
            mApp.Music().StopAllMusic();
        if (mUpdateCount == ApplauseUpdate)
            mApp.PlaySound(Res::SOUND_APPLAUSE_LONG);
        AdvanceCurve(mCurtain);
        if (IsCurvePastEnd(mCurtain))
            Leave();
        break;
    }
}

void ProgressScreen::FinishReveal()
{
    PlayerInfo* profile = mApp.GetProfile();
    if (profile != nullptr && HasCharactersToReveal()) {
        const int character = CountShownCharacters();
        if (const CharacterInfo* info = GetCharacter(character); info != nullptr && !info->mTrophyWin.empty())
            ShowCharacterBubble(character, info->mTrophyWin, -1, 0, true);
        profile->mCharactersShown = character + 1;
        profile->MarkChanged();
        profile->Save();
    }
    if (HasCharactersToReveal()) {
        SetPhase(ProgressPhase::ToCharacter);
    } else if (GetPendingNotice() >= 0) {
        SetPhase(ProgressPhase::ToNotice);
    } else {
        mSpotlight.FadeOut();
        mApp.Music().PlaySong(true, RoomSong, 0);
        SetPhase(ProgressPhase::Idle);
    }
}

void ProgressScreen::FinishCelebration()
{
    if (PlayerInfo* profile = mApp.GetProfile(); profile != nullptr && mNotice >= 0) {
        profile->MarkUnlockNoticeSeen(mNotice);
        profile->Save();
    }
    if (GetPendingNotice() >= 0) {
        SetPhase(ProgressPhase::ToNotice);
    } else {
        mSpotlight.FadeOut();
        SetPhase(ProgressPhase::Idle);
    }
}

void ProgressScreen::StartPraise()
{
    // The adventure's trophy speaks for itself.
    if (mNotice < 0 || mNotice == PlayerInfo::FeatureAdventure)
        return;
    std::vector<std::pair<int, std::string>> lines = NoticeLines(mNotice, false);
    ShuffleByDrawRandom(lines);
    std::vector<Rect> kept;
    int delay = PraiseFirstDelay;
    for (auto& [character, line] : lines) {
        std::unique_ptr<SpeechBubble> bubble = MakeBubble(character, line, true);
        const Rect place = bubble->GetRect();
        const bool overlaps = std::any_of(kept.begin(), kept.end(), [&](const Rect& other) {
            const Rect common = place.Intersection(other);
            return common.width > 0 && common.height > 0;
        });
        if (overlaps)
            continue;
        kept.push_back(place);
        ShowBubble(character, std::move(bubble), -1, delay);
        delay += 20 + DrawRand() % 15;
    }
}

void ProgressScreen::UpdateNoticeGlows()
{
    int mouseX = 0;
    int mouseY = 0;
    if (mApp.widgetManager != nullptr) {
        const Point origin = GetAbsolutePosition();
        mouseX = mApp.widgetManager->mLastMouseX - origin.x;
        mouseY = mApp.widgetManager->mLastMouseY - origin.y;
    }
    for (int notice = 0; notice < NoticeCount; ++notice) {
        float& glow = mNoticeGlows[static_cast<std::size_t>(notice)];
        const Rect& spot = TrophyRoom::Notices[static_cast<std::size_t>(notice)].hover;
        const bool hovered = IsNoticeShown(notice) && spot.Contains(mouseX, mouseY);
        glow = hovered ? std::min(glow + NoticeGlowStep, 1.0f) : std::max(glow - NoticeGlowStep, 0.0f);
    }
}

void ProgressScreen::UpdateChatter()
{
    int full = -1;
    for (int notice = 0; notice < NoticeCount && full < 0; ++notice)
        if (mNoticeGlows[static_cast<std::size_t>(notice)] >= 1.0f)
            full = notice;
    if (full != mHoveredNotice) {
        mHoveredNotice = full;
        if (full >= 0) {
            mNoticeLines = NoticeLines(full, true);
            ShuffleByDrawRandom(mNoticeLines);
            mNextNoticeLine = 0;
            mChatterTimer = std::min(mChatterTimer, HoveredChatterWait);
        }
    }
    if (std::any_of(mBubbles.begin(), mBubbles.end(), [](const auto& bubble) { return bubble != nullptr; }))
        return;
    if (--mChatterTimer > 0)
        return;
    if (mHoveredNotice < 0) {
        if (mChatterBag.empty()) {
            mChatterBag.resize(CharacterCount);
            std::iota(mChatterBag.begin(), mChatterBag.end(), 0);
            ShuffleByDrawRandom(mChatterBag);
        }
        const int character = mChatterBag.back();
        mChatterBag.pop_back();
        const CharacterInfo* info = GetCharacter(character);
        if (character < CountUnlockedCharacters() && info != nullptr && !info->mTrophyIdle.empty()) {
            std::vector<int>& bag = mIdleBags[static_cast<std::size_t>(character)];
            if (bag.empty()) {
                bag.resize(info->mTrophyIdle.size());
                std::iota(bag.begin(), bag.end(), 0);
                ShuffleByDrawRandom(bag);
            }
            const int line = bag.back();
            bag.pop_back();
            ShowCharacterBubble(character, info->mTrophyIdle[static_cast<std::size_t>(line)], ChatterLineUpdates, 0,
                                true);
        }
    } else if (!mNoticeLines.empty()) {
        const auto& [character, line] = mNoticeLines[mNextNoticeLine++ % mNoticeLines.size()];
        ShowCharacterBubble(character, line, ChatterLineUpdates, 0, true);
    }
    mChatterTimer = DrawRand() % 800 + 750;
}

void ProgressScreen::AddTwinkle()
{
    const PlayerInfo* profile = mApp.GetProfile();
    const int features = profile != nullptr ? profile->CountUnlockedFeatures() : 0;
    if (mTwinkles.size() >= MaxTwinkles || DrawRand() % 150 >= features)
        return;
    const int start = DrawRand() % NoticeCount;
    for (int k = 0; k < NoticeCount; ++k) {
        const int notice = (start + k) % NoticeCount;
        if (!profile->IsFeatureUnlocked(notice))
            continue;
        const TrophyRoom::NoticePlace& place = TrophyRoom::Notices[static_cast<std::size_t>(notice)];
        const int first = DrawRand() % TrophyRoom::TwinklePointCount;
        for (int j = 0; j < TrophyRoom::TwinklePointCount; ++j) {
            const auto& point = place.twinkles[static_cast<std::size_t>((first + j) % TrophyRoom::TwinklePointCount)];
            const auto x = static_cast<float>(place.trophyX + point[0]);
            const auto y = static_cast<float>(place.trophyY + point[1]);
            const bool taken = std::any_of(mTwinkles.begin(), mTwinkles.end(),
                                           [&](const Twinkle& twinkle) { return twinkle.x == x && twinkle.y == y; });
            if (!taken) {
                mTwinkles.push_back({x, y, 0});
                return;
            }
        }
        return;
    }
}

void ProgressScreen::UpdateBubbles()
{
    for (std::unique_ptr<SpeechBubble>& bubble : mBubbles) {
        if (!bubble)
            continue;
        bubble->Update();
        if (bubble->state == BubbleState::Hidden && bubble->delay <= 0)
            bubble.reset();
    }
    for (auto it = mFadingBubbles.begin(); it != mFadingBubbles.end();) {
        SpeechBubble& bubble = **it;
        bubble.Update();
        if (bubble.state == BubbleState::Hidden) {
            it = mFadingBubbles.erase(it);
            continue;
        }
        bubble.Hide();
        ++it;
    }
}

// ---- Bubbles ---------------------------------------------------------------------------------

std::unique_ptr<SpeechBubble> ProgressScreen::MakeBubble(int character, const std::string& text,
                                                         bool withSound) const
{
    const TrophyRoom::CharacterPlace& place = TrophyRoom::Characters[static_cast<std::size_t>(character)];
    auto bubble = std::make_unique<SpeechBubble>();
    bubble->sound = withSound ? Res::SOUND_SPEECH_BUBBLE_POPUP : -1;
    bubble->minInnerHeight = BubbleMinInnerHeight;
    bubble->justification = 0;
    bubble->SetTextInset(BubbleInset);
    bubble->SetWidth(BubbleWidth);
    bubble->SetText(text, BubbleTextColor, Res::FONT_STAGE);
    bubble->PointAt(place.pointer, 0, static_cast<float>(place.spotX + place.bubbleDx),
                    static_cast<float>(place.spotY + place.bubbleDy));
    return bubble;
}

SpeechBubble* ProgressScreen::ShowBubble(int character, std::unique_ptr<SpeechBubble> bubble, int displayTime,
                                         int delay)
{
    std::unique_ptr<SpeechBubble>& held = mBubbles[static_cast<std::size_t>(character)];
    if (held) {
        if (!held->Hide())
            return nullptr;
        mFadingBubbles.push_back(std::move(held));
    }
    bubble->displayTime = displayTime;
    bubble->Show(delay);
    held = std::move(bubble);
    return held.get();
}

SpeechBubble* ProgressScreen::ShowCharacterBubble(int character, const std::string& text, int displayTime, int delay,
                                                  bool withSound)
{
    return ShowBubble(character, MakeBubble(character, text, withSound), displayTime, delay);
}

SpeechBubble* ProgressScreen::GetBubble(int character) const
{
    return character >= 0 && character < CharacterCount ? mBubbles[static_cast<std::size_t>(character)].get()
                                                         : nullptr;
}

// ---- Input -------------------------------------------------------------------------------------

void ProgressScreen::MouseDown(int x, int y, int clickCount)
{
    Widget::MouseDown(x, y, clickCount);
    if (mUpdateCount > ClickShowsContinueAfter)
        mContinue->SetVisible(true);
    // The last bubble drawn lies on top.
    for (int character = CharacterCount - 1; character >= 0; --character) {
        SpeechBubble* bubble = GetBubble(character);
        if (bubble != nullptr && bubble->state != BubbleState::Hidden && bubble->GetRect().Contains(x, y)) {
            bubble->Hide();
            break;
        }
    }
}

void ProgressScreen::MarkEverythingShown()
{
    PlayerInfo* profile = mApp.GetProfile();
    if (profile == nullptr)
        return;
    profile->mCharactersShown = std::max(profile->mCharactersShown, CountUnlockedCharacters());
    for (int notice = 0; notice < NoticeCount; ++notice)
        if (profile->IsFeatureUnlocked(notice))
            profile->MarkUnlockNoticeSeen(notice);
    profile->MarkChanged();
    profile->Save();
}

void ProgressScreen::ButtonClicked(int id)
{
    if (mApp.GetAdventureScreen() != nullptr || id != ContinueId || mPhase == ProgressPhase::Finale || mLeft)
        return;
    MarkEverythingShown();
    for (std::unique_ptr<SpeechBubble>& bubble : mBubbles)
        if (bubble)
            bubble->Hide();
    switch (mMode) {
    case ModeAdventureScreen:
        mApp.ShowAdventureScreen();
        break;
    case ModeMainMenu:
    case ModeMainMenuToo:
        mApp.ShowMainMenu();
        break;
    case ModeFinale:
        SetPhase(ProgressPhase::Finale);
        break;
    default:
        mApp.ShowStoryScreen();
        break;
    }
}

void ProgressScreen::Leave()
{
    mLeft = true;
    const PlayerInfo* profile = mApp.GetProfile();
    mApp.ShowCreditsScreen(mNotice, profile != nullptr ? profile->CountUnlockedFeatures() : 0, true);
}

// ---- Drawing -------------------------------------------------------------------------------------

void ProgressScreen::Draw(Graphics& g)
{
    g.PushState();
    if (mShaking)
        g.Translate(mShakeRandom.Next() % 5 - 2, mShakeRandom.Next() % 5 - 2);
    g.SetColor(Color(0, 0, 0));
    g.FillRect(0, 0, mWidth, mHeight);
    if (mApp.GetProfile() != nullptr)
        DrawPortraits(g);
    if (Res::IMAGE_TROPHY_TROPHYROOM_SCREEN != nullptr)
        g.DrawImage(Res::IMAGE_TROPHY_TROPHYROOM_SCREEN, 0, 0);
    DrawScreenFrame(g);
    mVortex.Draw(g, false);
    DrawShelfTrophies(g);
    mVortex.Draw(g, true);
    mSpotlight.Draw(g);
    if (IsDrawing3D(g)) {
        mSparkles.ClampPendingCount();
        mSparkles.Draw(g);
    }
    DrawTwinkles(g);
    for (const std::unique_ptr<SpeechBubble>& bubble : mFadingBubbles)
        bubble->Draw(g);
    for (const std::unique_ptr<SpeechBubble>& bubble : mBubbles)
        if (bubble)
            bubble->Draw(g);
    g.PopState();

    QueueOverlay(0);
    if (mContinue->mVisible && Res::IMAGE_TROPHY_EXIT_BUTTON != nullptr)
        g.DrawImage(Res::IMAGE_TROPHY_EXIT_BUTTON, mContinue->mX + TrophyRoom::ButtonFrameDx,
                    mContinue->mY + TrophyRoom::ButtonFrameDy);
}

void ProgressScreen::DrawPortraits(Graphics& g)
{
    for (int i = 0; i < CharacterCount; ++i) {
        Image* frame = RoomImageById(IMAGE_TROPHY_PORTRAIT_HIDDEN_1 + i);
        if (frame == nullptr)
            continue;
        const TrophyRoom::CharacterPlace& place = TrophyRoom::Characters[static_cast<std::size_t>(i)];
        g.DrawImage(frame, place.spotX - frame->GetWidth() / 2, place.spotY - frame->GetHeight() / 2);
    }
    const int shown = CountShownCharacters();
    for (int i = 0; i < shown; ++i) {
        const TrophyRoom::CharacterPlace& place = TrophyRoom::Characters[static_cast<std::size_t>(i)];
        if (Image* portrait = RoomImageById(IMAGE_TROPHY_PORTRAIT_1 + i))
            g.DrawImage(portrait, place.portraitX, place.portraitY);
    }
    if (mPhase == ProgressPhase::Reveal && mPhaseStarted && shown < CharacterCount) {
        const TrophyRoom::CharacterPlace& place = TrophyRoom::Characters[static_cast<std::size_t>(shown)];
        if (Image* portrait = RoomImageById(IMAGE_TROPHY_PORTRAIT_1 + shown)) {
            const int alpha = std::clamp(mUpdateCount * 255 / mPhaseLength, 0, 255);
            g.PushState();
            g.SetColorizeImages(true);
            g.SetColor(Color(255, 255, 255, alpha));
            g.DrawImage(portrait, place.portraitX, place.portraitY);
            g.PopState();
        }
    }
}

void ProgressScreen::DrawShelfTrophies(Graphics& g)
{
    for (int notice = 0; notice < NoticeCount; ++notice) {
        Image* trophy = GetTrophyIconImage(notice, true);
        if (trophy == nullptr)
            continue;
        const TrophyRoom::NoticePlace& place = TrophyRoom::Notices[static_cast<std::size_t>(notice)];
        if (IsNoticeShown(notice)) {
            g.DrawImage(trophy, place.trophyX, place.trophyY);
            const float glow = mNoticeGlows[static_cast<std::size_t>(notice)];
            if (glow > 0) {
                g.PushState();
                g.SetDrawMode(DrawMode::Additive);
                g.SetColorizeImages(true);
                Color tint = NoticeGlowColor;
                tint.alpha = static_cast<int>(glow * 100.0f);
                g.SetColor(tint);
                g.DrawImage(trophy, place.trophyX, place.trophyY);
                g.PopState();
            }
        } else if (mPhase == ProgressPhase::Celebration && notice == mNotice) {
            if (notice == PlayerInfo::FeatureAdventure) {
                DrawRisingTrophy(g, trophy);
            } else {
                g.PushState();
                g.SetColorizeImages(true);
                g.SetColor(Color(255, 255, 255, std::clamp(mUpdateCount * 255 / mPhaseLength, 0, 255)));
                g.DrawImage(trophy, place.trophyX, place.trophyY);
                g.PopState();
            }
        }
    }
}

void ProgressScreen::DrawRisingTrophy(Graphics& g, Image* trophy)
{
    const int counter = mUpdateCount;
    double s = 1.0;
    if (counter < 20)
        s = counter / 20.0;
    else if (counter > mPhaseLength - 20)
        s = (mPhaseLength - counter) / 20.0;
    s = std::clamp(s, 0.0, 1.0);
    const auto lineY = static_cast<float>(TrophyRoom::TableLineY);

    if (Image* hole = Res::IMAGE_TROPHY_HOLE; hole != nullptr && s > 0)
        DrawImageScaledTinted(g, hole, static_cast<float>(TrophyRoom::HoleX), lineY, static_cast<float>(s),
                              static_cast<float>(s));
    if (Image* glow = Res::IMAGE_CATCHERGLOW) {
        const int width = static_cast<int>(static_cast<int>(s * glow->GetWidth()) * 1.32);
        const int height = static_cast<int>(static_cast<int>(s * s * glow->GetHeight()) * 1.5);
        g.PushState();
        g.SetDrawMode(DrawMode::Additive);
        g.SetColorizeImages(true);
        g.SetColor(Color(255, 255, 0));
        DrawImageScaledTinted(g, glow, static_cast<float>(TrophyRoom::GlowX),
                              static_cast<float>(TrophyRoom::TableLineY) - height * 0.4f,
                              static_cast<float>(width) / static_cast<float>(glow->GetWidth()),
                              static_cast<float>(height) / static_cast<float>(glow->GetHeight()));
        g.PopState();
    }

    const TrophyRoom::NoticePlace& place = TrophyRoom::Notices[PlayerInfo::FeatureAdventure];
    const double time = std::clamp(static_cast<double>(counter - 120) / (mPhaseLength - 130), 0.0, 1.0);
    const double rise = EvaluateCurve(mRiseCurve, time);
    const int y = static_cast<int>(TrophyRoom::TableLineY + (place.trophyY - TrophyRoom::TableLineY) * rise);
    g.PushState();
    g.ClipRect(0, 0, ScreenWidth, TrophyRoom::TableLineY);
    g.DrawImage(trophy, place.trophyX, y);
    g.PopState();
    if (Res::IMAGE_TROPHY_TABLE_BOTTOM != nullptr)
        g.DrawImage(Res::IMAGE_TROPHY_TABLE_BOTTOM, TrophyRoom::TableFrontX, TrophyRoom::TableLineY);
}

void ProgressScreen::DrawTwinkles(Graphics& g)
{
    Image* sparkle = Res::IMAGE_TROPHY_SPARKLE;
    if (sparkle == nullptr || mTwinkles.empty())
        return;
    g.PushState();
    g.SetColorizeImages(true);
    for (const Twinkle& twinkle : mTwinkles) {
        const double time = static_cast<double>(twinkle.age) / TwinkleLife;
        const double alpha = EvaluateCurve(mTwinkleAlpha, time) * 255.0;
        g.SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(alpha), 0, 255)));
        const auto scale = static_cast<float>(EvaluateCurve(mTwinkleScale, time));
        DrawImageScaledTinted(g, sparkle, twinkle.x, twinkle.y, scale, scale);
    }
    g.PopState();
}

void ProgressScreen::DrawOverlay(Graphics& g)
{
    if (mPhase != ProgressPhase::Finale)
        return;
    if (Image* curtain = Res::IMAGE_TROPHY_CURTAIN)
        g.DrawImage(curtain, 0, CurtainTop - static_cast<int>(CurtainDrop * GetCurveValue(mCurtain)));
    if (Res::IMAGE_TROPHY_CURTAIN_L != nullptr)
        g.DrawImage(Res::IMAGE_TROPHY_CURTAIN_L, 0, 0);
    if (Image* right = Res::IMAGE_TROPHY_CURTAIN_R)
        g.DrawImage(right, ScreenWidth - right->GetWidth(), 0);
    for (std::unique_ptr<SpeechBubble>& bubble : mBubbles)
        if (bubble)
            bubble->Hide();
    DrawScreenFrame(g);
}

} // namespace Kova
