#include "game/screens/LevelScreen.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/TextUtils.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/OrbwrightApp.h"
#include "game/controls/WidgetMover.h"
#include "game/catalogue/StageMgr.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraFactories.h"
#include "game/players/GameMode.h"
#include "game/players/PlayerInfo.h"
#include "game/presentation/ImageMgr.h"
#include "game/screens/LevelThumbnail.h"
#include "game/screens/StageWords.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <iterator>
#include <set>

namespace Kova {

namespace {

constexpr int ThumbWidth = 200;
constexpr int ThumbHeight = 177;
// The furthest stage of a completed adventure; it unlocks every level.
constexpr int AdventureDoneStage = 12;
constexpr int ScoreRows = 5;
constexpr Rect PanelBox(300, 395, 190, 110);
constexpr Color PanelYellow(255, 255, 0);
constexpr Color LockRed(255, 68, 68);

constexpr int StageWordCount = static_cast<int>(StageWords.size());

std::string FormatInt(const char* format, int value)
{
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string FormatText(const char* format, const char* value)
{
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void DrawRightAligned(Graphics& g, const std::string& text, int right, int y)
{
    g.DrawString(text, right - g.StringWidth(text), y);
}

} // namespace

namespace LevelSlots {

Rect SlotRect(int slot)
{
    static constexpr Point Corners[Count] = {{14, 62}, {276, 62}, {540, 62}, {13, 312}, {539, 312}};
    assert(slot >= 0 && slot < Count);
    const Point& corner = Corners[slot];
    return Rect(corner.x, corner.y, 250, 215);
}

std::unique_ptr<GlimoraButton> MakeSlotButton(int slot, ButtonListener* listener)
{
    auto button = CreateGlimoraButton(nullptr, slot, listener, FormatInt("Level %d", slot + 1));
    // The screen draws the slot and its selector from the highlight.
    button->mShown = false;
    button->mFadeInStep = 0.04;
    button->mFadeOutStep = 0.2;
    button->ResizeRect(SlotRect(slot));
    return button;
}

} // namespace LevelSlots

LevelScreen::LevelScreen(OrbwrightApp& app) : mApp(app), mThumbnails(std::make_unique<ImageMgr>())
{
    if (IsChallenge())
        mChallenge = mApp.GetCurrentChallenge();
    if (IsChallenge()) {
        mBack = CreateGlimoraPurpleButton("Back", BackId, this);
        mBack->Move(6, 541);
    } else {
        mBack = CreateGlimoraImageButton(BackId, this, Res::IMAGE_LS_MAINMENUBUTTON, false);
        mBack->Move(3, 539);
    }
    mNext = CreateGlimoraImageButton(NextId, this, Res::IMAGE_LS_NEXTBUTTON, false);
    mNext->Move(399, 546);
    mPrevious = CreateGlimoraImageButton(PreviousId, this, Res::IMAGE_LS_BACKBUTTON, false);
    mPrevious->Move(284, 546);
    mRandom = CreateGlimoraImageButton(RandomId, this, Res::IMAGE_LS_RANDOMBUTTON, false);
    mRandom->Move(740, 539);
    mRandom->SetVisible(!IsChallenge());
    for (GlimoraButton* button : {mBack.get(), mNext.get(), mPrevious.get(), mRandom.get()})
        AddChild(button);
    for (int i = 0; i < LevelSlots::Count; ++i) {
        LevelSlot& slot = mSlots[static_cast<std::size_t>(i)];
        slot.button = LevelSlots::MakeSlotButton(i, this);
        AddChild(slot.button.get());
    }
    if (const PlayerInfo* profile = mApp.GetProfile())
        mPage = profile->GetLevelScreenPage();
    RefreshPage();
}

LevelScreen::~LevelScreen()
{
    for (GlimoraButton* button : {mBack.get(), mNext.get(), mPrevious.get(), mRandom.get()})
        RemoveChild(button);
    for (LevelSlot& slot : mSlots)
        RemoveChild(slot.button.get());
    // The thumbnails go with the cache, after every slot let go of them.
    mThumbnails.reset();
}

bool LevelScreen::IsDuel() const
{
    return mApp.GetGameMode() == GameModeDuel;
}

bool LevelScreen::IsChallenge() const
{
    return mApp.GetGameMode() == GameModeChallenge;
}

const LevelScreen::LevelSlot& LevelScreen::GetSlot(int slot) const
{
    assert(slot >= 0 && slot < LevelSlots::Count);
    return mSlots[static_cast<std::size_t>(slot)];
}

GlimoraButton* LevelScreen::GetButton(int id) const
{
    switch (id) {
    case BackId:
        return mBack.get();
    case NextId:
        return mNext.get();
    case PreviousId:
        return mPrevious.get();
    case RandomId:
        return mRandom.get();
    default:
        return id >= 0 && id < LevelSlots::Count ? GetSlot(id).button.get() : nullptr;
    }
}

void LevelScreen::RefreshPage()
{
    MarkDirty();
    const StageMgr& stages = *mApp.GetStageMgr();
    // Challenges pick from the game's own stages only.
    const int count = stages.CountStages(IsChallenge());
    if (mPage < 0)
        mPage = count - 1;
    if (mPage >= count || mPage < 0)
        mPage = 0;

    for (LevelSlot& slot : mSlots) {
        slot.button->SetVisible(false);
        slot.thumbnail = nullptr;
        slot.scores = nullptr;
        slot.level = nullptr;
        slot.cleared = false;
        slot.aced = false;
        slot.scoresStale = true;
    }
    mStage = count > 0 ? stages.GetStage(mPage) : nullptr;
    if (mStage == nullptr) {
        SavePageToProfile();
        return;
    }
    const PlayerInfo* profile = mApp.GetProfile();
    for (int i = 0; i < LevelSlots::Count; ++i) {
        LevelSlot& slot = mSlots[static_cast<std::size_t>(i)];
        slot.level = mStage->GetLevel(i);
        if (slot.level == nullptr)
            continue;
        slot.thumbnail = GetLevelThumbnail(*mThumbnails, slot.level->mFile);
        slot.button->SetVisible(true);
        if (profile != nullptr) {
            slot.cleared = profile->mLevelsCleared.count(slot.level->mFile) != 0;
            slot.aced = profile->mLevelsAced.count(slot.level->mFile) != 0;
        }
    }
    SavePageToProfile();
}

void LevelScreen::SavePageToProfile()
{
    if (PlayerInfo* profile = mApp.GetProfile())
        profile->SetLevelScreenPage(mPage);
}

bool LevelScreen::IsSlotUnlocked(int slot) const
{
    if (slot < 0 || slot >= LevelSlots::Count)
        return false;
    const PlayerInfo* profile = mApp.GetProfile();
    if (profile == nullptr)
        return true;
    const LevelInfo* level = GetSlot(slot).level;
    if (level == nullptr)
        return false;
    const int furthestStage = profile->mFurthestStage;
    const int unlockStage = level->mPackValue;
    if (unlockStage != -1) {
        if (unlockStage == AdventureDoneStage)
            return furthestStage >= AdventureDoneStage;
        return furthestStage > unlockStage;
    }
    if (furthestStage >= AdventureDoneStage)
        return true;
    if (mPage != furthestStage)
        return mPage < furthestStage;
    return slot < profile->mFurthestLevel;
}

void LevelScreen::Update()
{
    LevelScreenView::Update();
    if (mLinger > 0 && --mLinger == 0) {
        mHovered = -1;
        MarkDirty();
    }
}

void LevelScreen::ButtonPressedWithClicks(int id, int /*clickCount*/)
{
    if (mApp.GetWidgetMover()->IsBusy() || id < 0 || id >= LevelSlots::Count)
        return;
    if (!IsSlotUnlocked(id))
        return;
    MarkDirty();
    PlayLevel(id);
}

void LevelScreen::ButtonClicked(int id)
{
    if (mApp.GetWidgetMover()->IsBusy())
        return;
    switch (id) {
    case BackId:
        if (IsChallenge())
            mApp.ShowTrophyScreen();
        else
            mApp.ShowMainMenu();
        break;
    case NextId:
        ++mPage;
        RefreshPage();
        break;
    case PreviousId:
        --mPage;
        RefreshPage();
        break;
    case RandomId:
        PlayLevel(-1);
        break;
    default:
        break;
    }
}

void LevelScreen::ButtonHoverBegin(int id)
{
    if (id < 0 || id >= LevelSlots::Count)
        return;
    mHovered = id;
    mLinger = 0;
    MarkDirty();
}

void LevelScreen::ButtonHoverEnd(int id)
{
    if (id < 0 || id >= LevelSlots::Count)
        return;
    mHovered = id;
    mLinger = LevelSlots::HoverLinger;
}

void LevelScreen::PlayLevel(int slot)
{
    StageMgr& stages = *mApp.GetStageMgr();
    int index = slot;
    if (slot < 0 || slot >= LevelSlots::Count) {
        const PlayerInfo* profile = mApp.GetProfile();
        if (profile == nullptr)
            return;
        int stage = -1;
        int level = -1;
        // No recency filter; duels leave out the levels kept from random play.
        stages.PickRandomLevelForProfile(*profile, 0, IsDuel(), stage, level);
        const StageInfo* picked = stages.GetStage(stage);
        if (picked == nullptr || picked->GetLevel(level) == nullptr)
            return;
        mPage = stage;
        SavePageToProfile();
        index = level;
    }
    const StageInfo* stage = stages.GetStage(mPage);
    LevelInfo* level = stage != nullptr ? stage->GetLevel(index) : nullptr;
    if (level == nullptr)
        return;
    mApp.SetAdventurePosition(mPage, index);
    // A challenge whose level is picked plays this one.
    mApp.SetPickedLevelName(level->mFile);
    mApp.StartBoard(true);
    stages.StampPicked(*level);
}

std::string LevelScreen::LockText(int unlockStage)
{
    if (unlockStage == -1)
        return "Complete this level\nin adventure mode to unlock!";
    if (unlockStage == AdventureDoneStage)
        return "Complete adventure mode to unlock!";
    if (unlockStage >= 0 && unlockStage < AdventureDoneStage)
        return FormatText("Complete stage %s\nin adventure mode to unlock!",
                      StringToLower(StageWords[static_cast<std::size_t>(unlockStage)]).c_str());
    return FormatInt("Complete stage %d\nin adventure mode to unlock!", unlockStage);
}

std::string LevelScreen::GetPanelTitle() const
{
    if (mHovered < 0 || mHovered >= LevelSlots::Count) {
        if (mRandom->mIsOver)
            return "Play Random Level";
        if (mStage != nullptr && !mStage->mName.empty())
            return mStage->mName;
        if (mPage >= 0 && mPage < StageWordCount)
            return FormatText("Stage %s", StageWords[static_cast<std::size_t>(mPage)]);
        return FormatInt("Stage %d", mPage + 1);
    }
    const LevelSlot& slot = GetSlot(mHovered);
    if (slot.level == nullptr)
        return {};
    if (!IsSlotUnlocked(mHovered))
        return "Level locked!";
    return slot.level->mDisplayName;
}

void LevelScreen::Draw(Graphics& g)
{
    for (int i = 0; i < LevelSlots::Count; ++i) {
        const LevelSlot& slot = GetSlot(i);
        const Rect r = LevelSlots::SlotRect(i);
        g.SetColor(Color(0, 0, 0));
        g.FillRect(r.x - 10, r.y - 10, r.width + 20, r.height + 20);
        if (slot.thumbnail == nullptr)
            continue;
        g.DrawImageStretched(slot.thumbnail, r.x + (r.width - ThumbWidth) / 2, r.y + (r.height - ThumbHeight) / 2,
                             ThumbWidth, ThumbHeight);
        if (!IsSlotUnlocked(i) && Res::IMAGE_LS_LOCK != nullptr)
            g.DrawImage(Res::IMAGE_LS_LOCK, r.x + (r.width - Res::IMAGE_LS_LOCK->GetWidth()) / 2,
                        r.y + (r.height - Res::IMAGE_LS_LOCK->GetHeight()) / 2);
    }
    if (Res::IMAGE_LS_LEVELSCREEN != nullptr)
        g.DrawImage(Res::IMAGE_LS_LEVELSCREEN, 0, 0);

    const bool tally = !IsDuel() && !IsChallenge();
    for (int i = 0; i < LevelSlots::Count; ++i) {
        const LevelSlot& slot = GetSlot(i);
        const Rect r = LevelSlots::SlotRect(i);
        if (slot.level != nullptr && Res::FONT_OVERLOAD16OUTLINE2 != nullptr) {
            g.SetFont(Res::FONT_OVERLOAD16OUTLINE2);
            g.SetColor(slot.button->mIsOver ? Color(255, 246, 0) : Color(147, 200, 20));
            const std::string& name = slot.level->mDisplayName;
            g.DrawString(name, r.x + (r.width - g.StringWidth(name)) / 2,
                         r.y + Res::FONT_OVERLOAD16OUTLINE2->GetAscent() + 26);
        }
        const double highlight = slot.button->mOverAlpha;
        if (highlight > 0 && Res::IMAGE_LS_LEVELSELECTOR != nullptr) {
            g.SetColorizeImages(true);
            g.SetColor(IsSlotUnlocked(i) ? Color(255, 255, 255, static_cast<int>(highlight * 255))
                                         : Color(102, 102, 102, static_cast<int>(highlight * 250)));
            g.DrawImage(Res::IMAGE_LS_LEVELSELECTOR, r.x + LevelSlots::SelectorOffsetX, r.y);
            g.SetColorizeImages(false);
        }
        if (tally && slot.cleared && Res::IMAGE_LS_TINYBLUERIBBON != nullptr)
            g.DrawImage(Res::IMAGE_LS_TINYBLUERIBBON, r.x + r.width - 60, r.y + 177);
        if (tally && slot.aced && Res::IMAGE_LS_TINYACED != nullptr)
            g.DrawImage(Res::IMAGE_LS_TINYACED, r.x + r.width - 225, r.y + 177);
    }

    if (Res::IMAGE_LS_LEVELSCREENLEFT != nullptr)
        g.DrawImage(Res::IMAGE_LS_LEVELSCREENLEFT, 15, 524);
    if (mRandom->mVisible && Res::IMAGE_LS_LEVELSCREENRIGHT != nullptr)
        g.DrawImage(Res::IMAGE_LS_LEVELSCREENRIGHT, 703, 508);

    if (Res::FONT_OVERLOAD24GRAD1 != nullptr) {
        std::string title = "Quick Play";
        if (IsDuel())
            title = "Two Player Duel";
        else if (IsChallenge())
            title = mChallenge ? mChallenge->mName : "Pick a Level";
        g.SetFont(Res::FONT_OVERLOAD24GRAD1);
        g.SetColor(Color(182, 255, 255));
        DrawCenteredLine(g, 48, title);
    }

    DrawInfoPanel(g);

    const PlayerInfo* profile = mApp.GetProfile();
    if (profile != nullptr && mPage < 12 && tally && Res::FONT_OVERLOAD16OUTLINE2 != nullptr) {
        const StageMgr& stages = *mApp.GetStageMgr();
        auto countMain = [&stages](const std::set<std::string>& names) {
            int count = 0;
            for (const std::string& name : names) {
                const LevelInfo* level = stages.FindLevel(name);
                count += level != nullptr && !level->mFromPack ? 1 : 0;
            }
            return count;
        };
        const int total = stages.CountLevels(true);
        if (Res::IMAGE_LS_TINYACED != nullptr)
            g.DrawImage(Res::IMAGE_LS_TINYACED, 111, 550);
        if (Res::IMAGE_LS_TINYBLUERIBBON != nullptr)
            g.DrawImage(Res::IMAGE_LS_TINYBLUERIBBON, 581, 550);
        g.SetFont(Res::FONT_OVERLOAD16OUTLINE2);
        g.SetColor(Color(255, 255, 255));
        char text[64];
        std::snprintf(text, sizeof text, "%d / %d", countMain(profile->mLevelsAced), total);
        DrawRightAligned(g, text, 210, 583);
        std::snprintf(text, sizeof text, "%d / %d", countMain(profile->mLevelsCleared), total);
        DrawRightAligned(g, text, 680, 583);
    }
}

void LevelScreen::DrawInfoPanel(Graphics& g)
{
    Font* titleFont = Res::FONT_OVERLOAD16OUTLINE;
    Font* textFont = Res::FONT_PLAINOUTLINE;
    if (titleFont == nullptr || textFont == nullptr)
        return;
    std::string modeText;
    if (IsDuel())
        modeText = "Face off against a friend or the computer in this two player game mode!";
    else if (IsChallenge())
        modeText = "Pick a level for the challenge!";

    const std::string title = GetPanelTitle();
    if (mHovered < 0 || mHovered >= LevelSlots::Count) {
        g.SetFont(titleFont);
        g.SetColor(PanelYellow);
        DrawCenteredLine(g, 365, title);
        std::string text = modeText;
        if (mRandom->mIsOver)
            text = "Can't decide on a level?  Select one randomly!";
        else if (text.empty())
            text = mStage != nullptr && !mStage->mDesc.empty() ? mStage->mDesc
                                                               : "Play any level that\nyou have unlocked in Adventure Mode!";
        g.SetFont(textFont);
        g.SetColor(Color(255, 255, 255));
        DrawWrappedText(g, PanelBox, text, -1, Graphics::JustifyCentre);
        return;
    }
    LevelSlot& slot = mSlots[static_cast<std::size_t>(mHovered)];
    if (slot.level == nullptr)
        return;
    if (!IsSlotUnlocked(mHovered)) {
        g.SetFont(titleFont);
        g.SetColor(PanelYellow);
        DrawCenteredLine(g, 365, title);
        g.SetFont(textFont);
        g.SetColor(LockRed);
        const Rect box(303, PanelBox.y, PanelBox.width, PanelBox.height);
        DrawWrappedText(g, box, LockText(slot.level->mPackValue), -1, Graphics::JustifyCentre);
        return;
    }
    if (!modeText.empty()) {
        g.SetFont(textFont);
        g.SetColor(Color(255, 255, 255));
        DrawWrappedText(g, PanelBox, modeText, -1, Graphics::JustifyCentre);
    }
    if (slot.scoresStale) {
        slot.scoresStale = false;
        if (modeText.empty())
            slot.scores = mApp.GetHighScoreMgr()->GetTable(slot.level->mFile, false, slot.level->mRefScore);
    }
    g.SetFont(titleFont);
    g.SetColor(PanelYellow);
    DrawCenteredLine(g, 365, title);
    if (slot.scores != nullptr)
        DrawScores(g, slot);
}

void LevelScreen::DrawScores(Graphics& g, const LevelSlot& slot)
{
    Font* rankFont = Res::FONT_OVERLOAD10OUTLINE;
    Font* scoreFont = Res::FONT_OVERLOADMONO10;
    if (Res::FONT_PLAINOUTLINE == nullptr || Res::FONT_OVERLOAD12OUTLINE == nullptr || rankFont == nullptr ||
        scoreFont == nullptr)
        return;
    g.SetFont(Res::FONT_PLAINOUTLINE);
    g.SetColor(Color(255, 255, 255));
    DrawCenteredLine(g, 388, "Ace Score: " + FormatNumberGrouped(slot.level->mRefScore));
    g.SetFont(Res::FONT_OVERLOAD12OUTLINE);
    DrawCenteredLine(g, 416, "Top Five Scores");
    int y = 436;
    const int rows = std::min(ScoreRows, static_cast<int>(slot.scores->size()));
    for (int n = 1; n <= rows; ++n) {
        const HighScoreEntry& entry = (*slot.scores)[static_cast<std::size_t>(n - 1)];
        g.SetColor(Color::FromArgb(KovaAppBase::HSLToRGB(10 * n, 255, 128)));
        g.SetFont(rankFont);
        g.DrawString(FormatInt("%d.", n), 310, y);
        g.PushState();
        g.ClipRect(330, y - rankFont->GetAscent() - 4, 420 - 330, rankFont->GetHeight() + 8);
        g.DrawString(entry.mName, 330, y);
        g.PopState();
        g.SetFont(scoreFont);
        DrawRightAligned(g, FormatNumberGrouped(entry.mScore), 490, y + 4);
        y += rankFont->GetHeight();
    }
}

} // namespace Kova
