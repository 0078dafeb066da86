#include "tests/game/screens/ChallengeRouteSupport.h"

#include "framework/core/PathUtils.h"
#include "game/screens/LevelScreen.h"
#include "game/screens/MainMenu.h"

namespace Kova::Test {

void PrepareChallengePlayer(ScreenDriver& game)
{
    UseSoftwareDrawing();
    SetAppDataFolder(game.UserDataFolder());
    WriteProfile("Alpha", 3, 0);
}

namespace {

const ContentImage& ChallengeFrame()
{
    static const ContentImage frame = ScreenDriver::LoadContentImage("images/levelselect/ls_levelscreen.png");
    return frame;
}

} // namespace

bool ClickChallengeSlot(GameSession& session, int slot, const std::string& step)
{
    return session.WaitFor([&] {
        if (!LevelScreenShown(session.Shot(), ChallengeFrame()))
            return true;
        session.Game().ClickCentre(LevelSlots::SlotRect(slot));
        return false;
    }, step);
}

bool OpenChallenge(GameSession& session, int slot)
{
    if (!ChallengeFrame().Valid() || !session.ReachMainMenu())
        return false;
    session.ClickMode(MainMenu::ChallengeId, "images/mainmenu/mm_challenge.png");
    if (!session.WaitFor([&] { return LevelScreenShown(session.Shot(), ChallengeFrame()); }, "challenges"))
        return false;
    return ClickChallengeSlot(session, slot, "challenge-slot-" + std::to_string(slot));
}

} // namespace Kova::Test
