#include "game/screens/MainMenu.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/AppDialogs.h"
#include "game/app/OrbwrightApp.h"
#include "game/board/Board.h"
#include "game/catalogue/StageMgr.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/content/ResourceIds.h"
#include "game/controls/GlimoraButton.h"
#include "game/controls/GlimoraDialog.h"
#include "game/controls/GlimoraFactories.h"
#include "game/players/GameMode.h"
#include "game/players/PlayerInfo.h"
#include "game/presentation/DrawHelpers.h"
#include "game/screens/InstituteLounge.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace Kova {

namespace {

constexpr int QuickPlayTopic = 2;
constexpr int BonusSiteTopic = 50;
constexpr int BonusPlayTopic = 51;
constexpr int HoverTopicDelay = 20;
constexpr int FarewellUpdates = 20;
constexpr int PackCheckPeriod = 100;
// The level screen's first page of level packs.
constexpr int BonusLevelsPage = 12;
// The credits screen shows the bust, not a trophy, when opened from here.
constexpr int CreditsBust = 4;
constexpr int DuelUnlockStage = 1;
constexpr int DemoUnlockStage = 2;
constexpr int ChallengeUnlockStage = 3;
// Where the bonus-levels button comes from before the first update places it.
constexpr Point BonusStart{460, 505};

constexpr const char* TopCurtainCurve = "b+0,1,0.01,1.5,~###        D#>E]##### ]#P##";
constexpr const char* SideCurtainCurve = "b+0,1,0.01,0.4,####         ~~P##";
constexpr const char* NewLevelsCurve = "b+0,1,0.01,3,#### o~### b#### @~### o$### V~### h####";
constexpr const char* UnlockedCurve = "b+0,1,0.008571,3.5,#### S~### G#### ,~### S$### >~### `#### M~###";

constexpr const char* DuelLockedText =
    "^FFFF00^DUEL MODE LOCKED!^oldclr^\nThis mode lets you compete against a friend or the computer.\n\n"
    "^FFFF00^To Unlock:^oldclr^\nFinish Stage 1 of Adventure Mode!";
constexpr const char* DemoLockedText =
    "^FFFF00^DEMO MODE LOCKED!^oldclr^\nThis mode shows how the Masters play.\n\n^FFFF00^To Unlock:^oldclr^\n"
    "Finish Stage 2 of Adventure Mode!";
constexpr const char* ChallengeLockedText =
    "^FFFF00^CHALLENGE MODE LOCKED!^oldclr^\nThis mode presents %d challenges for advanced players.\n\n"
    "^FFFF00^To Unlock:^oldclr^\nFinish Stage 3 of Adventure Mode!";
constexpr const char* BonusSiteLines =
    "Would you like to check our download site for ^00FF00^FREE^oldclr^ additional Brisko Velmar levels?\n\n"
    "(This requires an active internet connection)\n\n\n";
constexpr const char* NewLevelsLines = "New levels installed! Click Quick Play, Duel, or Challenge to play!";

// The first hovered or pressed button in this order gives the bubble its topic.
struct HoverTopic {
    int id;
    int topic;
};
constexpr std::array<HoverTopic, 10> HoverTopics = {{
    {MainMenu::AdventureId, 1},
    {MainMenu::QuickPlayId, QuickPlayTopic},
    {MainMenu::DuelId, 3},
    {MainMenu::ChallengeId, 4},
    {MainMenu::StatsId, 9},
    {MainMenu::ReplaysId, 6},
    {MainMenu::OptionsId, 7},
    {MainMenu::QuitId, InstituteLounge::TopicFarewell},
    {MainMenu::BonusSiteId, BonusSiteTopic},
    {MainMenu::BonusPlayId, BonusPlayTopic},
}};

int FinishedStages(const PlayerInfo* profile)
{
    return profile != nullptr ? profile->mFurthestStage : 0;
}

int ImageWidthOf(const Image* image)
{
    return image != nullptr ? image->GetWidth() : 0;
}

} // namespace

// The frame pieces around the room: above the lounge, below the buttons.
class MainMenu::Frame : public Widget {
public:
    Frame()
    {
        mMouseVisible = false;
        mHasAlpha = true;
    }
    void Draw(Graphics& g) override
    {
        if (Res::IMAGE_MM_LEFT != nullptr)
            g.DrawImage(Res::IMAGE_MM_LEFT, 0, 0);
        if (Res::IMAGE_MM_TOP != nullptr)
            g.DrawImage(Res::IMAGE_MM_TOP, 46, 0);
        if (Res::IMAGE_MM_RIGHT != nullptr)
            g.DrawImage(Res::IMAGE_MM_RIGHT, mWidth - Res::IMAGE_MM_RIGHT->GetWidth(), 0);
        if (Res::IMAGE_MM_BOTTOM != nullptr)
            g.DrawImage(Res::IMAGE_MM_BOTTOM, 64, mHeight - Res::IMAGE_MM_BOTTOM->GetHeight());
    }
};

Point MainMenu::ButtonPosition(int id)
{
    switch (id) {
    case AdventureId:
        return Point{588, 27};
    case QuickPlayId:
        return Point{577, 172};
    case DuelId:
        return Point{577, 314};
    case ChallengeId:
        return Point{588, 456};
    case ReplaysId:
        return Point{417, 554};
    case OptionsId:
        return Point{264, 554};
    case StatsId:
        return Point{108, 554};
    case QuitId:
        return Point{7, 542};
    case BonusPlayId:
    case BonusSiteId:
        return Point{495, 465};
    default:
        assert(false && "no such menu button");
        return Point{0, 0};
    }
}

float MainMenu::HoverPitch(int id)
{
    switch (id) {
    case AdventureId:
        return 0;
    case QuickPlayId:
        return 2;
    case DuelId:
        return 4;
    case ChallengeId:
        return 5;
    case ReplaysId:
        return 7;
    case OptionsId:
        return 9;
    case StatsId:
        return 11;
    case QuitId:
        return 12;
    default:
        return 0;
    }
}

MainMenu::MainMenu(OrbwrightApp& app)
    : mApp(app), mLounge(std::make_unique<InstituteLounge>(app)), mFrame(std::make_unique<Frame>())
{
    Resize(0, 0, InstituteLounge::Width, InstituteLounge::Height);
    // The menu takes the mouse over the room itself: its clicks and moves come here first.
    mLounge->mMouseVisible = false;
    AddChild(mLounge.get());
    mFrame->Resize(0, 0, InstituteLounge::Width, InstituteLounge::Height);
    AddChild(mFrame.get());

    SetCurveFromString(mTopCurtain, TopCurtainCurve);
    SetCurveFromString(mSideCurtains, SideCurtainCurve);
    SetCurveFromString(mNewLevelsCurve, NewLevelsCurve);
    SetCurveFromString(mUnlockedCurve, UnlockedCurve);

    for (std::size_t i = 0; i < ButtonIds.size(); ++i) {
        const int id = ButtonIds[i];
        std::unique_ptr<GlimoraButton> button;
        switch (id) {
        case AdventureId:
            button = CreateGlimoraImageButton(id, this, Res::IMAGE_MM_ADVENTURE, true);
            break;
        case QuickPlayId:
            button = CreateGlimoraImageButton(id, this, Res::IMAGE_MM_SOLO, true);
            break;
        case DuelId:
            button = CreateGlimoraImageButton(id, this, Res::IMAGE_MM_DUEL, true);
            break;
        case ChallengeId:
            button = CreateGlimoraImageButton(id, this, Res::IMAGE_MM_CHALLENGE, true);
            break;
        case ReplaysId:
            button = CreateGlimoraButton(Res::IMAGE_DLG_BROWNBUTTON1, id, this, "Replays");
            break;
        case OptionsId:
            button = CreateGlimoraButton(Res::IMAGE_DLG_BROWNBUTTON1, id, this, "Options");
            break;
        case StatsId:
            button = CreateGlimoraButton(Res::IMAGE_DLG_BROWNBUTTON1, id, this, "Stats");
            break;
        case QuitId:
            button = CreateGlimoraPurpleButton("Quit", id, this);
            break;
        default:
            button = CreateGlimoraButton(Res::IMAGE_DLG_BONUSBUTTON, id, this, "");
            break;
        }
        if (id != BonusPlayId && id != BonusSiteId) {
            button->mHoverSound = Res::SOUND_MOUSEOVER;
            button->mHoverPitch = HoverPitch(id);
        }
        AddChild(button.get());
        mButtons[i] = std::move(button);
    }
    PlaceButtons();
    GetButton(BonusPlayId)->Move(BonusStart.x, BonusStart.y);
    GetButton(BonusSiteId)->Move(BonusStart.x, BonusStart.y);

    RefreshForProfile();
    mLounge->ShowTopic(InstituteLounge::TopicGreeting, {}, 0, false);
}

MainMenu::~MainMenu()
{
    for (const std::unique_ptr<GlimoraButton>& button : mButtons)
        RemoveChild(button.get());
    RemoveChild(mFrame.get());
    RemoveChild(mLounge.get());
}

std::size_t MainMenu::ButtonIndex(int id) const
{
    const auto found = std::find(ButtonIds.begin(), ButtonIds.end(), id);
    return static_cast<std::size_t>(found - ButtonIds.begin());
}

GlimoraButton* MainMenu::GetButton(int id) const
{
    const std::size_t index = ButtonIndex(id);
    return index < mButtons.size() ? mButtons[index].get() : nullptr;
}

void MainMenu::PlaceButtons()
{
    // Again at every update, so that a slide of the screen never leaves a button behind.
    for (std::size_t i = 0; i < ButtonIds.size(); ++i) {
        const Point at = ButtonPosition(ButtonIds[i]);
        mButtons[i]->Move(at.x, at.y);
    }
}

void MainMenu::RefreshForProfile()
{
    const PlayerInfo* profile = mApp.GetProfile();
    mProfileStage = profile != nullptr ? std::max(profile->mAdventureStage, 0) : 0;
    mProfileLevel = profile != nullptr ? std::max(profile->mAdventureLevel, 0) : 0;
    mLounge->RebuildMembers(true);
    if (mLounge->GetCurrentTopic() == InstituteLounge::TopicGreeting)
        mLounge->ShowTopic(InstituteLounge::TopicGreeting, {}, 0, true);
}

void MainMenu::NewLevelsAcknowledged()
{
    mNewLevelsShown = true;
    mLounge->RebuildMembers(true);
}

bool MainMenu::IsChallengeLocked() const
{
    return mApp.GetProfile() != nullptr && FinishedStages(mApp.GetProfile()) < ChallengeUnlockStage;
}

void MainMenu::ShowLockedDialog(const std::string& text)
{
    GlimoraDialog* dialog = mApp.DoGlimoraMessageDialog(ButtonsFooter, "Ok", text, MessageDialogId, "Locked");
    if (dialog != nullptr)
        dialog->mChainsShown = true;
}

bool MainMenu::IsLevelDownloadSet() const
{
    return !mApp.GetStringProperty("LevelDownloadUrl").empty();
}

void MainMenu::ShowBonusSiteQuestion()
{
    GlimoraDialog* dialog =
        mApp.DoGlimoraMessageDialog(ButtonsYesNo, "", BonusSiteLines, LevelSiteDialogId, "BONUS LEVELS");
    if (dialog == nullptr)
        return;
    dialog->mChainsShown = true;
    if (dialog->mYesButton)
        dialog->mYesButton->mLabel = "GO TO SITE";
    if (dialog->mNoButton)
        dialog->mNoButton->mLabel = "CANCEL";
}

void MainMenu::ButtonClicked(int id)
{
    if (mCreditsTransition)
        return;
    mLounge->ButtonClicked(id);
    mRightClickStart = false;
    switch (id) {
    case AdventureId:
        mApp.SetGameMode(GameModeAdventure);
        mApp.SetAdventurePosition(mProfileStage, mProfileLevel);
        break;
    case QuickPlayId:
        mApp.SetGameMode(GameModeQuickPlay);
        mRightClickStart = GetButton(QuickPlayId)->mReleasedWithRightButton;
        break;
    case DuelId:
        mApp.SetGameMode(GameModeDuel);
        mRightClickStart = GetButton(DuelId)->mReleasedWithRightButton;
        break;
    case ChallengeId:
        mApp.SetGameMode(GameModeChallenge);
        break;
    case ReplaysId:
        mApp.StartReplayFileBoard();
        return;
    case LevelFileId:
        mApp.StartLevelFileBoard();
        return;
    case OptionsId:
        mApp.ShowOptionsDialog();
        return;
    case DemoId:
        if (mApp.GetProfile() != nullptr && FinishedStages(mApp.GetProfile()) < DemoUnlockStage) {
            ShowLockedDialog(DemoLockedText);
        } else {
            mApp.SetGameMode(GameModeDemonstration);
            mApp.StartBoard(true);
        }
        return;
    case StatsId:
        mApp.ShowAdventureScreen();
        return;
    case QuitId:
        mApp.ConfirmQuit();
        return;
    case BonusPlayId:
        if (IsLevelDownloadSet())
            mApp.ShowDownloadOrPlayDialog();
        else
            mApp.StartQuickPlayMode(BonusLevelsPage);
        return;
    case BonusSiteId:
        if (IsLevelDownloadSet())
            ShowBonusSiteQuestion();
        return;
    default:
        return;
    }
    // A mode was chosen: its saved game first, when there is one.
    if (!mApp.OfferContinueSavedGame(true))
        StartCurrentMode();
}

void MainMenu::KeyChar(char ch)
{
    // The level-pack browser has no button of its own in the menu.
    if (ch == 'l' || ch == 'L')
        ButtonClicked(LevelFileId);
}

void MainMenu::StartRandomLevel()
{
    PlayerInfo* profile = mApp.GetProfile();
    assert(profile != nullptr);
    int stage = -1;
    int level = -1;
    // No recency filter; a duel skips the levels kept out of random play.
    mApp.GetStageMgr()->PickRandomLevelForProfile(*profile, 0, mApp.GetGameMode() == GameModeDuel, stage, level);
    if (stage < 0 || level < 0) {
        // Nothing in range to pick: the player chooses instead.
        mApp.ShowLevelScreen();
        return;
    }
    mApp.SetAdventurePosition(stage, level);
    mApp.StartBoard(true);
}

void MainMenu::StartCurrentMode()
{
    PlayerInfo* profile = mApp.GetProfile();
    switch (mApp.GetGameMode()) {
    case GameModeAdventure:
        if (profile != nullptr && profile->IsAdventureFinished())
            profile->RestartAdventure();
        mApp.StartAdventure();
        if (Board* board = mApp.GetBoard())
            board->mMatch.SetUpTitleCurves();
        break;
    case GameModeDuel:
        if (profile != nullptr && FinishedStages(profile) < DuelUnlockStage) {
            ShowLockedDialog(DuelLockedText);
            break;
        }
        [[fallthrough]];
    case GameModeQuickPlay:
        if (mRightClickStart && profile != nullptr)
            StartRandomLevel();
        else
            mApp.ShowLevelScreen();
        break;
    case GameModeChallenge:
        if (IsChallengeLocked()) {
            const int challenges = mApp.GetTrophyMgr()->CountTrophies(true);
            char text[512];
            std::snprintf(text, sizeof text, ChallengeLockedText, challenges);
            ShowLockedDialog(text);
        } else {
            mApp.ShowTrophyScreen();
        }
        break;
    default:
        break;
    }
}

void MainMenu::CheckLevelPacks()
{
    StageMgr* stages = mApp.GetStageMgr();
    if (stages == nullptr)
        return;
    const std::size_t before = stages->GetLoadedPacks().size();
    stages->LoadLevelPacks();
    if (stages->GetLoadedPacks().size() <= before)
        return;
    GlimoraDialog* dialog =
        mApp.DoGlimoraMessageDialog(ButtonsFooter, "Ok", NewLevelsLines, NewLevelsDialogId, "New Levels");
    if (dialog != nullptr)
        dialog->mChainsShown = true;
}

void MainMenu::UpdateUnlockedNotice()
{
    PlayerInfo* profile = mApp.GetProfile();
    if (!mUnlockedRunning && profile != nullptr && !profile->mNoticeHandled && !IsChallengeLocked()) {
        profile->mNoticeHandled = true;
        profile->MarkChanged();
        mUnlockedRunning = true;
    }
    if (mUnlockedRunning && !IsCurveDone(mUnlockedCurve)) {
        AdvanceCurve(mUnlockedCurve);
        GetCurveValue(mUnlockedCurve);
    }
}

void MainMenu::Update()
{
    GlimoraButton* bonusPlay = GetButton(BonusPlayId);
    GlimoraButton* bonusSite = GetButton(BonusSiteId);
    const Point bonus = ButtonPosition(BonusPlayId);
    bonusPlay->Move(bonus.x, bonus.y);
    bonusSite->Move(bonusPlay->mX, bonusPlay->mY);

    // The lounge, a child, updates in the same walk right after this.
    MainMenuView::Update();
    MarkDirty();

    const bool download = IsLevelDownloadSet();
    const StageMgr* stages = mApp.GetStageMgr();
    const bool packs = stages != nullptr && !stages->GetLoadedPacks().empty();
    bonusPlay->SetVisible(download && packs);
    bonusSite->SetVisible(download && !bonusPlay->mVisible);

    if (mApp.GetDialog(QuitDialogId) != nullptr)
        mLounge->mFarewellCountdown = FarewellUpdates;

    PlaceButtons();
    UpdateHoverTopic();

    if (mHoverCountdown > 0)
        --mHoverCountdown;
    if (mApp.Is3DAccelerated() && mApp.focus.active) {
        ++m3DFrames;
        MarkDirty();
    }

    if (mLounge->GetUpdateCount() % PackCheckPeriod == 0)
        CheckLevelPacks();

    if (mNewLevelsShown)
        AdvanceCurve(mNewLevelsCurve);
    UpdateUnlockedNotice();

    if (mLounge->GetBubbles().empty())
        mLounge->ShowTopic(InstituteLounge::TopicGreeting, {}, 0, false);

    if (mCreditsTransition) {
        AdvanceCurve(mTopCurtain);
        AdvanceCurve(mSideCurtains);
        if (IsCurveDone(mTopCurtain) && IsCurveDone(mSideCurtains)) {
            mCreditsTransition = false;
            mApp.ShowCreditsScreen(CreditsBust, mApp.Profile().CountUnlockedFeatures(), false);
        }
    }
}

void MainMenu::UpdateHoverTopic()
{
    if (mApp.GetDialogCount() > 0 || !mHoverAllowed)
        return;
    for (const HoverTopic& entry : HoverTopics) {
        const GlimoraButton* button = GetButton(entry.id);
        if (!button->mVisible || (!button->mIsOver && !button->mIsDown))
            continue;
        mLounge->ShowTopic(entry.topic, {}, HoverTopicDelay, false);
        if (entry.id == QuitId)
            mLounge->mFarewellCountdown = FarewellUpdates;
        return;
    }
    mLounge->ShowHoveredMemberTopic();
}

void MainMenu::ButtonHoverBegin(int id)
{
    if (mCreditsTransition || mTunePosition >= TuneLength)
        return;
    if (id == TuneSequence[static_cast<std::size_t>(mTunePosition)])
        ++mTunePosition;
    else if (id >= AdventureId && id <= ReplaysId)
        mTunePosition = 0;
    if (mTunePosition < TuneLength)
        return;
    // Once per menu: the position stays at the end.
    mApp.PlaySound(Res::SOUND_APPLAUSE_LONG);
    mCreditsTransition = true;
}

void MainMenu::Resize(int x, int y, int width, int height)
{
    MainMenuView::Resize(x, y, width, height);
    mHoverCountdown = 10;
    mHoverAllowed = false;
}

void MainMenu::MouseMove(int x, int y)
{
    MainMenuView::MouseMove(x, y);
    if (!mCreditsTransition && mHoverCountdown == 0)
        mHoverAllowed = true;
}

void MainMenu::MouseDown(int x, int y, int clickCount)
{
    if (mCreditsTransition)
        return;
    mLounge->MouseDown(x, y, clickCount);
}

void MainMenu::Draw(Graphics& /*g*/)
{
    // The room is the lounge child's, the frame its own child's; the notices go over everything.
    QueueOverlay(0);
}

void MainMenu::DrawOverlay(Graphics& g)
{
    mLounge->DrawOverlay(g);
    const Point quickPlay = ButtonPosition(QuickPlayId);
    const Point duel = ButtonPosition(DuelId);
    const Point challenge = ButtonPosition(ChallengeId);
    Font* font = Res::FONT_NEWLEVELS;
    const bool unlocked = mUnlockedCurve.lastValue != 0;
    if (font != nullptr && (mNewLevelsShown || unlocked)) {
        g.SetFont(font);
        g.SetColorizeImages(true);
        if (mNewLevelsShown) {
            g.SetColor(Color(255, 255, 255, static_cast<int>(GetCurveValue(mNewLevelsCurve) * 255.0)));
            const int x = quickPlay.x + 61;
            g.DrawString("NEW LEVELS", x, quickPlay.y + 97);
            g.DrawString("NEW LEVELS", x, duel.y + 97);
            g.DrawString("NEW LEVELS", x, challenge.y + 97 - 11 + (unlocked ? font->GetHeight() : 0));
        }
        if (unlocked) {
            g.SetColor(Color(255, 255, 255, static_cast<int>(mUnlockedCurve.lastValue * 255.0)));
            g.DrawString("UNLOCKED", quickPlay.x + 66, challenge.y + 86);
        }
        g.SetColorizeImages(false);
        g.SetColor(Color(255, 255, 255));
    }
    if (!mCreditsTransition)
        return;
    const double t = GetCurveValue(mTopCurtain);
    const double s = GetCurveValue(mSideCurtains);
    if (Image* top = Res::IMAGE_TROPHY_CURTAIN)
        g.DrawImage(top, 0, static_cast<int>(10.0 - 635.0 * t));
    if (Image* left = Res::IMAGE_TROPHY_CURTAIN_L)
        g.DrawImage(left, static_cast<int>(-(1.0 - s) * ImageWidthOf(left)), 0);
    if (Image* right = Res::IMAGE_TROPHY_CURTAIN_R)
        g.DrawImage(right, static_cast<int>(800.0 - s * ImageWidthOf(right)), 0);
    g.SetColorizeImages(true);
    g.SetColor(Color(255, 255, 255, static_cast<int>(s * 255.0)));
    DrawScreenFrame(g);
    g.SetColorizeImages(false);
    g.SetColor(Color(255, 255, 255));
}

} // namespace Kova
