#include "game/screens/TrophyScreen.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/TextUtils.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/Dialog.h"
#include "game/app/OrbwrightApp.h"
#include "game/controls/WidgetMover.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/content/ResourceIds.h"
#include "game/content/DialogIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraDialog.h"
#include "game/controls/GlimoraFactories.h"
#include "game/players/GameMode.h"
#include "game/players/PlayerInfo.h"
#include "game/presentation/ImageMgr.h"
#include "game/screens/LevelScreen.h"
#include "game/screens/LevelThumbnail.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdio>

namespace Kova {

namespace {

constexpr int PictureWidth = 200;
constexpr int PictureHeight = 177;
// Pages past the first need a completed adventure; this many stay free.
constexpr int FreeChallenges = 5;
constexpr int StampUpdates = 50;
constexpr int ShakeRange = 5;

// The three level pictures of a composed challenge picture, entry 2 first.
struct Inset {
    int entry;
    int x;
    int y;
};
constexpr Inset TripleInsets[] = {{2, 100, 98}, {1, -1, 98}, {0, 49, 30}};
constexpr int InsetWidth = 102;
constexpr int InsetHeight = 86;

std::string NumberedName(const char* format, int value)
{
    char text[96];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

bool IsRandomEntry(const std::string& entry)
{
    return StartsWithNoCase("rand", entry) || StringToLower(entry) == "pick";
}

} // namespace

TrophyScreen::TrophyScreen(OrbwrightApp& app) : mApp(app), mPictures(std::make_unique<ImageMgr>())
{
    mMainMenu = CreateGlimoraImageButton(MainMenuId, this, Res::IMAGE_LS_MAINMENUBUTTON, false);
    mMainMenu->Move(3, 539);
    mNext = CreateGlimoraImageButton(NextId, this, Res::IMAGE_LS_NEXTBUTTON, false);
    mNext->Move(399, 546);
    mPrevious = CreateGlimoraImageButton(PreviousId, this, Res::IMAGE_LS_BACKBUTTON, false);
    mPrevious->Move(284, 546);
    for (GlimoraButton* button : {mMainMenu.get(), mNext.get(), mPrevious.get()})
        AddChild(button);
    for (int i = 0; i < LevelSlots::Count; ++i) {
        TrophySlot& slot = mSlots[static_cast<std::size_t>(i)];
        slot.button = LevelSlots::MakeSlotButton(i, this);
        AddChild(slot.button.get());
    }
    // The profile keeps one page for both choosers.
    if (const PlayerInfo* profile = mApp.GetProfile())
        mPage = profile->GetLevelScreenPage();
    RefreshPage();
}

TrophyScreen::~TrophyScreen()
{
    for (GlimoraButton* button : {mMainMenu.get(), mNext.get(), mPrevious.get()})
        RemoveChild(button);
    for (TrophySlot& slot : mSlots)
        RemoveChild(slot.button.get());
    mPictures.reset();
}

const TrophyScreen::TrophySlot& TrophyScreen::GetSlot(int slot) const
{
    assert(slot >= 0 && slot < LevelSlots::Count);
    return mSlots[static_cast<std::size_t>(slot)];
}

GlimoraButton* TrophyScreen::GetButton(int id) const
{
    switch (id) {
    case MainMenuId:
        return mMainMenu.get();
    case NextId:
        return mNext.get();
    case PreviousId:
        return mPrevious.get();
    default:
        return id >= 0 && id < LevelSlots::Count ? GetSlot(id).button.get() : nullptr;
    }
}

int TrophyScreen::RandomPictureCel(int entries)
{
    if (entries >= 1 && entries <= 6)
        return entries - 1;
    return entries == 10 ? 6 : -1;
}

double TrophyScreen::StampScale(int countdown)
{
    const double u = 1.0 - static_cast<double>(countdown) / StampUpdates;
    return 2.0 * (1.0 - u * u) + 0.41;
}

int TrophyScreen::StampAlpha(int countdown)
{
    return countdown > 40 ? (StampUpdates - countdown) * 255 / 10 : 255;
}

void TrophyScreen::RefreshPage()
{
    MarkDirty();
    TrophyMgr& trophies = *mApp.GetTrophyMgr();
    const int count = trophies.GetPageCount();
    if (mPage < 0)
        mPage = count - 1;
    if (mPage >= count || mPage < 0)
        mPage = 0;
    mBadgeCountdown = 0;
    mShakeCountdown = 0;

    mTrophyPage = trophies.GetPage(mPage);
    const PlayerInfo* profile = mApp.GetProfile();
    for (int i = 0; i < LevelSlots::Count; ++i) {
        TrophySlot& slot = mSlots[static_cast<std::size_t>(i)];
        slot.challenge = nullptr;
        if (mTrophyPage != nullptr && i < static_cast<int>(mTrophyPage->mTrophies.size()))
            slot.challenge = mTrophyPage->mTrophies[static_cast<std::size_t>(i)].Get();
        slot.thumbnail = nullptr;
        slot.finished = false;
        slot.newlyFinished = false;
        slot.bestScore = 0;
        slot.button->SetVisible(false);
        if (slot.challenge == nullptr)
            continue;
        // The catalogue's flag is taken once: later showings draw the plain badge.
        TrophyInfo* challenge = slot.challenge;
        slot.newlyFinished = challenge->mJustCompleted;
        if (slot.newlyFinished) {
            mBadgeCountdown = BadgeCountdown;
            challenge->mJustCompleted = false;
        }
        if (profile != nullptr) {
            slot.finished = profile->GetCompletedTrophies().count(challenge->mId) != 0;
            slot.bestScore = profile->GetTrophyBestScore(challenge->mId);
        }
    }
    for (TrophySlot& slot : mSlots) {
        if (slot.challenge != nullptr && !slot.challenge->mLevels.empty())
            slot.thumbnail = MakePicture(*slot.challenge);
        slot.button->SetVisible(slot.challenge != nullptr);
        slot.button->SetDisabled(false);
    }
    SavePageToProfile();
}

Image* TrophyScreen::MakePicture(const TrophyInfo& challenge)
{
    const int entries = static_cast<int>(challenge.mLevels.size());
    if (IsRandomEntry(challenge.mLevels.front())) {
        // One picture for every random challenge of as many levels.
        const std::string name = NumberedName("Rand%d", entries);
        if (mPictures->HasEntry(name))
            return mPictures->GetImage(name, nullptr, false);
        std::unique_ptr<Image> picture;
        const int cel = RandomPictureCel(entries);
        if (cel >= 0 && Res::IMAGE_LS_RANDOMLEVEL != nullptr)
            picture = mApp.CopyImageRect(Res::IMAGE_LS_RANDOMLEVEL, Res::IMAGE_LS_RANDOMLEVEL->GetCelRect(cel));
        Image* kept = picture.get();
        mPictures->SetImage(name, std::move(picture));
        return kept;
    }
    if (entries == 3)
        return ComposeTriplePicture(challenge);
    return GetLevelThumbnail(*mPictures, challenge.mThumbnailOverride.empty() ? challenge.mLevels.front()
                                                                               : challenge.mThumbnailOverride);
}

Image* TrophyScreen::ComposeTriplePicture(const TrophyInfo& challenge)
{
    const std::string name = NumberedName("Trophy%d", challenge.mId);
    if (mPictures->HasEntry(name))
        return mPictures->GetImage(name, nullptr, false);
    auto picture = std::make_unique<DDImage>();
    picture->CreateBlank(PictureWidth, PictureHeight);
    {
        Graphics g(picture.get());
        g.SetFastStretch(false);
        // Blue rows growing brighter; the last ones carry into green.
        for (int y = 0; y < PictureHeight; ++y) {
            g.SetColor(Color::FromArgb(static_cast<std::uint32_t>(0x60 + y)));
            g.FillRect(0, y, PictureWidth, 1);
        }
        for (const Inset& inset : TripleInsets) {
            const std::string& level = challenge.mThumbnailOverride.empty()
                                           ? challenge.mLevels[static_cast<std::size_t>(inset.entry)]
                                           : challenge.mThumbnailOverride;
            g.SetColor(Color(128, 128, 128));
            g.FillRect(inset.x, inset.y, InsetWidth, 1);
            g.FillRect(inset.x, inset.y + InsetHeight - 1, InsetWidth, 1);
            g.FillRect(inset.x, inset.y, 1, InsetHeight);
            g.FillRect(inset.x + InsetWidth - 1, inset.y, 1, InsetHeight);
            if (Image* thumbnail = GetLevelThumbnail(*mPictures, level))
                g.DrawImageStretched(thumbnail, inset.x + 1, inset.y + 1, InsetWidth - 2, InsetHeight - 2);
        }
    }
    Image* kept = picture.get();
    mPictures->SetImage(name, std::move(picture));
    return kept;
}

void TrophyScreen::SavePageToProfile()
{
    if (PlayerInfo* profile = mApp.GetProfile())
        profile->SetLevelScreenPage(mPage);
}

bool TrophyScreen::IsPagingLocked() const
{
    const PlayerInfo* profile = mApp.GetProfile();
    return profile != nullptr && profile->mAdventureCompletions <= 0;
}

void TrophyScreen::ShowLockedNotice()
{
    const int more = std::max(0, mApp.GetTrophyMgr()->CountTrophies(true) - FreeChallenges);
    const std::string text = "^FFFF00^ADVANCED CHALLENGES LOCKED!^oldclr^\n\nThis mode presents " +
                             std::to_string(more) +
                             " more unique challenges for advanced players.\n\n^FFFF00^To Unlock:^oldclr^\n"
                             "Complete Adventure Mode!";
    GlimoraDialog* dialog = mApp.DoGlimoraMessageDialog(DialogButtonsFooter, "Ok", text, MessageDialogId, "Locked");
    if (dialog != nullptr)
        dialog->mChainsShown = true;
}

void TrophyScreen::PlayScreenSound(int soundId)
{
    mApp.PlaySound(soundId);
}

void TrophyScreen::Update()
{
    Widget::Update();
    if (mBadgeCountdown > 0) {
        MarkDirty();
        if (--mBadgeCountdown == 0) {
            mShakeCountdown = ShakeCountdown;
            PlayScreenSound(Res::SOUND_AWARD);
        }
    }
    if (mShakeCountdown > 0) {
        MarkDirty();
        if (--mShakeCountdown == 0)
            PlayScreenSound(Res::SOUND_APPLAUSE);
    }
    if (mLinger > 0 && --mLinger == 0) {
        mHovered = -1;
        MarkDirty();
    }
}

void TrophyScreen::ButtonPressedWithClicks(int id, int /*clickCount*/)
{
    if (mApp.GetWidgetMover()->IsBusy() || id < 0 || id >= LevelSlots::Count)
        return;
    StartChallenge(id);
}

void TrophyScreen::ButtonClicked(int id)
{
    if (mApp.GetWidgetMover()->IsBusy())
        return;
    switch (id) {
    case MainMenuId:
        mApp.ShowMainMenu();
        break;
    case NextId:
    case PreviousId:
        if (IsPagingLocked()) {
            ShowLockedNotice();
            break;
        }
        mPage += id == NextId ? 1 : -1;
        RefreshPage();
        break;
    default:
        break;
    }
}

void TrophyScreen::ButtonHoverBegin(int id)
{
    if (id < 0 || id >= LevelSlots::Count)
        return;
    mHovered = id;
    mLinger = 0;
    MarkDirty();
}

void TrophyScreen::ButtonHoverEnd(int id)
{
    if (id < 0 || id >= LevelSlots::Count)
        return;
    mHovered = id;
    mLinger = LevelSlots::HoverLinger;
}

void TrophyScreen::StartChallenge(int slot)
{
    if (slot < 0 || slot >= LevelSlots::Count)
        return;
    TrophyInfo* challenge = GetSlot(slot).challenge;
    if (challenge == nullptr)
        return;
    mApp.SetGameMode(GameModeChallenge);
    mApp.SetCurrentChallenge(RefPtr<TrophyInfo>(challenge));
    if (challenge->mLevels.size() == 1 && StringToLower(challenge->mLevels.front()) == "pick")
        mApp.ShowLevelScreen();
    else
        mApp.StartBoard(true);
}

void TrophyScreen::DrawBadge(Graphics& g, int slotIndex)
{
    const TrophySlot& slot = GetSlot(slotIndex);
    const Rect r = LevelSlots::SlotRect(slotIndex);
    const int centreX = r.x + r.width / 2;
    const int centreY = r.y + r.height / 2 + 10;
    if (slot.newlyFinished && mBadgeCountdown > 0) {
        if (mBadgeCountdown > StampUpdates || Res::IMAGE_MASTERBADGE == nullptr)
            return;
        Image* stamp = Res::IMAGE_MASTERBADGE;
        const double scale = StampScale(mBadgeCountdown);
        const int w = static_cast<int>(stamp->GetWidth() * scale);
        const int h = static_cast<int>(stamp->GetHeight() * scale);
        g.PushState();
        g.SetFastStretch(false);
        g.SetColorizeImages(true);
        g.SetColor(Color(255, 255, 255, StampAlpha(mBadgeCountdown)));
        g.DrawImageStretched(stamp, centreX - w / 2, centreY - h / 2, w, h);
        g.PopState();
        return;
    }
    if (Image* badge = Res::IMAGE_LS_CHALLENGEBADGE)
        g.DrawImage(badge, centreX - badge->GetWidth() / 2, centreY - badge->GetHeight() / 2);
}

void TrophyScreen::Draw(Graphics& g)
{
    QueueOverlay(0);
    if (mShakeCountdown > 0) {
        mShakeX = mShakeRandom.Next() % (2 * ShakeRange + 1) - ShakeRange;
        mShakeY = mShakeRandom.Next() % (2 * ShakeRange + 1) - ShakeRange;
    } else {
        mShakeX = 0;
        mShakeY = 0;
    }
    g.Translate(mShakeX, mShakeY);
    for (int i = 0; i < LevelSlots::Count; ++i) {
        const TrophySlot& slot = GetSlot(i);
        const Rect r = LevelSlots::SlotRect(i);
        g.SetColor(Color(0, 0, 0));
        g.FillRect(r.x - 10, r.y - 10, r.width + 20, r.height + 20);
        if (slot.thumbnail != nullptr)
            g.DrawImageStretched(slot.thumbnail, r.x + (r.width - PictureWidth) / 2,
                                 r.y + (r.height - PictureHeight) / 2, PictureWidth, PictureHeight);
        if (slot.finished && !slot.newlyFinished)
            DrawBadge(g, i);
    }
    if (Res::IMAGE_LS_LEVELSCREEN != nullptr)
        g.DrawImage(Res::IMAGE_LS_LEVELSCREEN, 0, 0);
    for (int i = 0; i < LevelSlots::Count; ++i) {
        const TrophySlot& slot = GetSlot(i);
        if (slot.challenge == nullptr)
            continue;
        const Rect r = LevelSlots::SlotRect(i);
        if (Font* font = Res::FONT_OVERLOAD16OUTLINE2) {
            g.SetFont(font);
            g.SetColor(slot.button->mIsOver ? Color(255, 246, 0) : Color(147, 200, 20));
            const std::string& name = slot.challenge->mName;
            g.DrawString(name, r.x + (r.width - g.StringWidth(name)) / 2, r.y + font->GetAscent() + 26);
        }
        const double highlight = slot.button->mOverAlpha;
        if (highlight > 0 && Res::IMAGE_LS_LEVELSELECTOR != nullptr) {
            g.SetColorizeImages(true);
            g.SetColor(Color(255, 255, 255, static_cast<int>(highlight * 255)));
            g.DrawImage(Res::IMAGE_LS_LEVELSELECTOR, r.x + LevelSlots::SelectorOffsetX, r.y);
            g.SetColorizeImages(false);
        }
    }
    if (Res::IMAGE_LS_LEVELSCREENLEFT != nullptr)
        g.DrawImage(Res::IMAGE_LS_LEVELSCREENLEFT, 15, 524);
    if (Res::FONT_OVERLOAD24GRAD1 != nullptr) {
        g.SetFont(Res::FONT_OVERLOAD24GRAD1);
        g.SetColor(Color(182, 255, 255));
        DrawCenteredLine(g, 48, mPage == 0 ? "Initiate Challenges" : "Master Challenges");
    }
    DrawInfoPanel(g);

    const PlayerInfo* profile = mApp.GetProfile();
    const bool mainPage = mTrophyPage != nullptr && !mTrophyPage->mTrophies.empty() &&
                          !mTrophyPage->mTrophies.front()->mFromLevelPack;
    if (profile != nullptr && mPage < 14 && mainPage && Res::FONT_OVERLOAD16OUTLINE2 != nullptr) {
        if (Res::IMAGE_LS_TINYCHALLENGE != nullptr)
            g.DrawImage(Res::IMAGE_LS_TINYCHALLENGE, 613, 545);
        char text[64];
        std::snprintf(text, sizeof text, "%d / %d", static_cast<int>(profile->GetMainTrophies().size()),
                      mApp.GetTrophyMgr()->CountTrophies(true));
        g.SetFont(Res::FONT_OVERLOAD16OUTLINE2);
        g.SetColor(Color(255, 255, 255));
        g.DrawString(text, 710 - g.StringWidth(text), 583);
    }
    g.Translate(-mShakeX, -mShakeY);
}

void TrophyScreen::DrawOverlay(Graphics& g)
{
    g.Translate(mShakeX, mShakeY);
    for (int i = 0; i < LevelSlots::Count; ++i) {
        const TrophySlot& slot = GetSlot(i);
        if (slot.finished && slot.newlyFinished)
            DrawBadge(g, i);
    }
    g.Translate(-mShakeX, -mShakeY);
}

void TrophyScreen::DrawInfoPanel(Graphics& g)
{
    Font* pageFont = Res::FONT_OVERLOAD12OUTLINE;
    Font* titleFont = Res::FONT_OVERLOAD16OUTLINE;
    Font* textFont = Res::FONT_PLAINOUTLINE;
    if (mTrophyPage == nullptr || pageFont == nullptr || titleFont == nullptr || textFont == nullptr)
        return;
    std::string title;
    std::string desc;
    int best = 0;
    if (mHovered >= 0 && mHovered < LevelSlots::Count && GetSlot(mHovered).challenge != nullptr) {
        const TrophySlot& slot = GetSlot(mHovered);
        title = slot.challenge->mName;
        desc = slot.challenge->mDesc;
        best = slot.bestScore;
    }
    if (title.empty())
        title = mTrophyPage->mName;
    if (desc.empty())
        desc = mTrophyPage->mDesc;

    g.SetFont(pageFont);
    g.SetColor(Color(255, 255, 0));
    g.DrawString(NumberedName("Page %d", mPage + 1), 440, 505);

    g.SetFont(titleFont);
    const int spacing = titleFont->GetLineSpacing() - 4;
    const int titleHeight = MeasureWrappedText(g, 200, title, spacing);
    int base = 348;
    int boxY = 348;
    if (titleHeight > 20) {
        boxY = 340;
        base = 328;
    }
    DrawWrappedText(g, Rect(300, boxY, 200, titleHeight + 40), title, spacing, Graphics::JustifyCentre);
    const int descTop = base + titleHeight + 15;

    if (best > 0) {
        const std::string line = "Your Best: " + FormatNumberGrouped(best);
        g.SetFont(pageFont);
        g.SetColor(Color(136, 255, 136));
        g.DrawString(line, 400 - g.StringWidth(line) / 2, 485);
    }
    g.SetFont(textFont);
    g.SetColor(Color(255, 255, 255));
    DrawWrappedText(g, Rect(300, descTop, 198, 500 - descTop), desc, -1, Graphics::JustifyCentre);
}

} // namespace Kova
