#include "game/screens/MainMenuShell.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/ButtonWidget.h"
#include "game/app/OrbwrightApp.h"
#include "game/content/ResourceIds.h"
#include "game/players/GameMode.h"
#include "game/screens/InstituteLounge.h"

#include <algorithm>

namespace Kova {

namespace {

// The first level of the first stage.
constexpr int QuickPlayStage = 0;
constexpr int QuickPlayLevel = 0;

Image* ModeImage(int id)
{
    switch (id) {
    case MainMenuShell::AdventureId:
        return Res::IMAGE_MM_ADVENTURE;
    case MainMenuShell::QuickPlayId:
        return Res::IMAGE_MM_SOLO;
    case MainMenuShell::DuelId:
        return Res::IMAGE_MM_DUEL;
    case MainMenuShell::ChallengeId:
        return Res::IMAGE_MM_CHALLENGE;
    default:
        return nullptr;
    }
}

} // namespace

Rect MainMenuShell::ButtonRect(int id)
{
    switch (id) {
    case AdventureId:
        return Rect(200, 150, 180, 60);
    case QuickPlayId:
        return Rect(420, 150, 180, 60);
    case DuelId:
        return Rect(200, 280, 180, 60);
    case ChallengeId:
        return Rect(420, 280, 180, 60);
    default:
        return Rect(340, 460, 120, 40);
    }
}

MainMenuShell::MainMenuShell(OrbwrightApp& app) : mApp(app), mLounge(std::make_unique<InstituteLounge>(app))
{
    AddChild(mLounge.get());
    mLounge->RebuildMembers(true);
    static constexpr const char* Labels[ButtonCount] = {"Adventure", "Quick Play", "Duel", "Challenge", "Quit"};
    for (int id = 0; id < ButtonCount; ++id) {
        auto button = std::make_unique<ButtonWidget>(id, this);
        if (Image* image = ModeImage(id)) {
            // The mode's picture: its upper cel, and the lower one when hovered.
            const int half = image->GetHeight() / 2;
            button->mNormalImage = image;
            button->mOverImage = image;
            button->mDownImage = image;
            button->mNormalRect = Rect(0, 0, image->GetWidth(), half);
            button->mOverRect = Rect(0, half, image->GetWidth(), half);
            button->mDownRect = button->mOverRect;
        } else {
            // The picture holds its words; a button without one says them itself.
            button->mLabel = Labels[id];
            button->SetFont(Res::FONT_OVERLOAD16OUTLINE);
        }
        button->ResizeRect(ButtonRect(id));
        AddChild(button.get());
        mButtons[static_cast<std::size_t>(id)] = std::move(button);
    }
}

MainMenuShell::~MainMenuShell()
{
    for (const std::unique_ptr<ButtonWidget>& button : mButtons)
        RemoveChild(button.get());
    RemoveChild(mLounge.get());
}

void MainMenuShell::Update()
{
    MainMenuView::Update();
    // todo: the buttons' own topics; until then the host talks about the room and greets.
    const bool overButton = std::any_of(mButtons.begin(), mButtons.end(),
                                        [](const std::unique_ptr<ButtonWidget>& button) { return button->mIsOver; });
    if (!overButton)
        mLounge->ShowHoveredMemberTopic();
}

void MainMenuShell::Draw(Graphics& /*g*/)
{
    // The lounge behind the buttons draws the whole room.
}

void MainMenuShell::ButtonPressedWithClicks(int /*id*/, int /*clickCount*/)
{
    mApp.PlaySound(Res::SOUND_BUTTON1);
}

void MainMenuShell::StartCurrentMode()
{
    switch (mApp.GetGameMode()) {
    case GameModeAdventure:
        ButtonClicked(AdventureId);
        break;
    case GameModeDuel:
        ButtonClicked(DuelId);
        break;
    case GameModeChallenge:
        ButtonClicked(ChallengeId);
        break;
    default:
        ButtonClicked(QuickPlayId);
        break;
    }
}

void MainMenuShell::RefreshForProfile()
{
    mLounge->RebuildMembers(true);
    // The greeting names the profile now chosen.
    mLounge->ShowTopic(InstituteLounge::TopicGreeting, {}, 0, true);
    MarkDirty();
}

void MainMenuShell::NewLevelsAcknowledged()
{
    // The shell shows no new-levels sign.
    MarkDirty();
}

void MainMenuShell::ButtonClicked(int id)
{
    switch (id) {
    case AdventureId:
        mApp.StartAdventure();
        break;
    case QuickPlayId:
        mApp.StartLevelInMode(GameModeQuickPlay, QuickPlayStage, QuickPlayLevel);
        break;
    case DuelId:
        mApp.StartLevelInMode(GameModeDuel, QuickPlayStage, QuickPlayLevel);
        break;
    case ChallengeId:
        mApp.StartFirstChallenge();
        break;
    case QuitId:
        mApp.Shutdown();
        break;
    default:
        break;
    }
}

} // namespace Kova
