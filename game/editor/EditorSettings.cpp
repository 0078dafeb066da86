#include "game/editor/EditorSettings.h"

#include "framework/resources/DataSync.h"

#include <algorithm>

namespace Kova {

bool EditorSettings::Sync(DataSync& sync)
{
    int version = Version;
    sync.SyncInt32(version);
    if (version > Version)
        return false;
    for (int& group : panelGroups)
        sync.SyncInt32(group);
    sync.SyncInt32(panelCount);
    sync.SyncBoolByte(grid.on);
    sync.SyncBoolByte(view.drawSelection);
    sync.SyncBoolByte(singleSelect);
    sync.SyncBoolByte(multiPlace);
    sync.SyncInt32(view.handleDisplay);
    sync.SyncInt32(grid.originX);
    sync.SyncInt32(grid.originY);
    sync.SyncInt32(grid.width);
    sync.SyncInt32(grid.height);
    sync.SyncFloat(brick.radius);
    sync.SyncFloat(brick.angle);
    sync.SyncFloat(brick.leftAngle);
    sync.SyncFloat(brick.rightAngle);
    sync.SyncFloat(brick.thickness);
    sync.SyncFloat(brick.rotation);
    sync.SyncInt32(brick.subdivisions);
    sync.SyncInt32(brick.type);
    sync.SyncInt32(drawStyle);
    int display = static_cast<int>(view.displayMask);
    int select = static_cast<int>(view.selectMask);
    sync.SyncInt32(display);
    view.displayMask = static_cast<std::uint32_t>(display);
    sync.SyncInt32(select);
    view.selectMask = static_cast<std::uint32_t>(select);
    // Version 1 has no view layer.
    if (version > 1)
        sync.SyncInt32(view.viewLayer);
    return true;
}

void EditorSettings::Clamp()
{
    panelCount = std::clamp(panelCount, 0, PanelCountMax);
    view.handleDisplay = view.handleDisplay != 0 ? 1 : 0;
    grid.width = std::clamp(grid.width, GridMin, GridMax);
    grid.height = std::clamp(grid.height, GridMin, GridMax);
    view.zoom = std::clamp(view.zoom, ZoomMin, ZoomMax);
    view.viewLayer = ((view.viewLayer % ViewLayers) + ViewLayers) % ViewLayers;
    drawStyle = std::clamp(drawStyle, 0, DrawStyles - 1);
}

} // namespace Kova
