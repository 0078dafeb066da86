#pragma once
// What the skinned controls ask of the application, answered for the
// application that owns it: a screen slides while the mover is busy, and the
// main menu is up while the application shows it.

#include "game/controls/ControlsHost.h"

namespace Kova {

class OrbwrightApp;

class AppControlsHost final : public ControlsHost {
public:
    explicit AppControlsHost(const OrbwrightApp& app);

    bool IsScreenSliding() const override;
    bool IsMainMenuShown() const override;

private:
    const OrbwrightApp& mApp;
};

} // namespace Kova
