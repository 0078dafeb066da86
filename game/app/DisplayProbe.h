#pragma once
// What the options dialog asks of the desktop and the 3D adapter before it
// lets a box change: whether a window can be hosted, and what the start-up
// 3D test made of the adapter. Tests put their own answers in.

namespace Kova {

class KovaAppBase;

class DisplayProbe {
public:
    DisplayProbe() = default;
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;
    virtual ~DisplayProbe() = default;

    // Bits per pixel of the desktop.
    virtual int GetDesktopColourDepth() const = 0;
    // The start-up 3D test found the adapter usable.
    virtual bool Is3DSupported() const = 0;
    // Usable and without a warning.
    virtual bool Is3DRecommended() const = 0;

    // Only 16- and 32-bit desktops can host the game's window.
    bool AllowsWindow() const;
};

// The running application's answers.
class AppDisplayProbe : public DisplayProbe {
public:
    explicit AppDisplayProbe(const KovaAppBase& app) : mApp(app) {}

    int GetDesktopColourDepth() const override;
    bool Is3DSupported() const override;
    bool Is3DRecommended() const override;

private:
    const KovaAppBase& mApp;
};

} // namespace Kova
