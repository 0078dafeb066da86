#pragma once
// The screens the game's application shows.

#include "game/app/GameScreens.h"

namespace Kova {

class GameScreenSet : public GameScreens {
public:
    std::unique_ptr<Widget> CreateLoadingScreen(OrbwrightApp& app) override;
    std::unique_ptr<Widget> CreateMainMenu(OrbwrightApp& app) override;
};

} // namespace Kova
