#pragma once
// What the skinned controls ask of the game's application that lives above
// them: whether a screen is sliding (no hover sounds then) and whether the
// main menu is up (dialogs stand beside it). Without a host there is no
// application: no hover sounds, and dialogs are placed as if no menu showed.

namespace Kova {

class ControlsHost {
public:
    ControlsHost() = default;
    ControlsHost(const ControlsHost&) = delete;
    ControlsHost& operator=(const ControlsHost&) = delete;
    virtual ~ControlsHost() = default;

    virtual bool IsScreenSliding() const = 0;
    virtual bool IsMainMenuShown() const = 0;

    // The process-wide host; null clears it.
    static void Set(ControlsHost* host);
    static ControlsHost* Get();
};

} // namespace Kova
