#pragma once
// Stand-ins of the screens not built yet: each draws the menu background and
// its own name, and answers the application what the real screen would.
// todo: the real progress screen

#include "game/app/GameScreens.h"

#include <string>

namespace Kova {

class OrbwrightApp;

// Draws the background and the screen's name.
void DrawScreenShell(Graphics& g, int width, int height, const std::string& name);

template <class Base>
class ScreenShell : public Base {
public:
    explicit ScreenShell(std::string name) : mName(std::move(name)) {}
    void Draw(Graphics& g) override { DrawScreenShell(g, this->mWidth, this->mHeight, mName); }
    const std::string& GetName() const { return mName; }

private:
    std::string mName;
};

class ProgressScreen : public ScreenShell<ProgressScreenView> {
public:
    explicit ProgressScreen(int mode) : ScreenShell("Progress Screen"), mMode(mode) {}
    int GetState() const override { return 0; }
    int GetMode() const { return mMode; }

private:
    int mMode;
};

} // namespace Kova
