#pragma once
// The way of the on-screen tests that play a challenge: a player through the
// adventure's third stage (the challenges open), written beforehand by the
// game's profile code, the game drawn in software, and the pointer's way from
// the main menu to a challenge of the challenge screen's first page.

#include "tests/support/GameOnScreen.h"

#include <string>

namespace Kova::Test {

// Before the program starts: the profile, the settings, the user's data folder.
void PrepareChallengePlayer(ScreenDriver& game);
// Clicks a slot of the challenge screen shown until the screen gives way (it takes clicks once it has come in).
bool ClickChallengeSlot(GameSession& session, int slot, const std::string& step);
// Starts the program and clicks the challenge's slot once the challenge screen shows, until it gives way.
bool OpenChallenge(GameSession& session, int slot);

} // namespace Kova::Test
