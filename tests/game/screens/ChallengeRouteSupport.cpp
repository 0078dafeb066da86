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

bool OpenChallenge(GameSession& session, int slot)
{
    static const ContentImage frame = ScreenDriver::LoadContentImage("images/levelselect/ls_levelscreen.png");
    if (!frame.Valid() || !session.ReachMainMenu())
        return false;
    session.ClickMode(MainMenu::ChallengeId, "images/mainmenu/mm_challenge.png");
    if (!session.WaitFor([&] { return LevelScreenShown(session.Shot(), frame); }, "challenges"))
        return false;
    // The slot takes clicks once the screen has come in.
    return session.WaitFor([&] {
        if (!LevelScreenShown(session.Shot(), frame))
            return true;
        session.Game().ClickCentre(LevelSlots::SlotRect(slot));
        return false;
    }, "challenge-slot-" + std::to_string(slot));
}

} // namespace Kova::Test
