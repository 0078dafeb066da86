#pragma once
// Files dropped on the application's window, answered for the application
// that owns it: a dropped replay plays at once.

#include "game/app/DropTarget.h"

#include <cstdint>
#include <vector>

namespace Kova {

class OrbwrightApp;

class AppFileDrop final : public DragDropListener {
public:
    // Takes the window's file lists.
    explicit AppFileDrop(OrbwrightApp& app);

    // A file list from the window, through the drop target.
    void DeliverDrop(const std::vector<std::uint8_t>& block);

    HWND GetDropWindow() override;
    HRESULT DragEnter(const DropData& data, int keyState, POINT point, int& effect, int format) override;
    HRESULT DragOver(int keyState, POINT point, int& effect) override;
    // The first dropped file plays when it is a replay.
    HRESULT Drop(const DropData& data, int keyState, POINT point, int& effect, int format) override;

private:
    OrbwrightApp& mApp;
};

} // namespace Kova
