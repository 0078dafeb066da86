#pragma once
// The screens the application shows, made by the layer above it: the
// application decides when a screen comes and goes, the screens' own layer
// decides what each one is.

#include <memory>

namespace Kova {

class OrbwrightApp;
class Widget;

class GameScreens {
public:
    GameScreens() = default;
    GameScreens(const GameScreens&) = delete;
    GameScreens& operator=(const GameScreens&) = delete;
    virtual ~GameScreens() = default;

    virtual std::unique_ptr<Widget> CreateLoadingScreen(OrbwrightApp& app) = 0;
    virtual std::unique_ptr<Widget> CreateMainMenu(OrbwrightApp& app) = 0;
};

} // namespace Kova
