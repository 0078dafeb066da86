// The level editor's settings file ("globals.dat") read from arbitrary bytes:
// damaged data ends in DataReaderException; what reads is held to the
// settings' ranges, and written back reads again to the same bytes.

#include "framework/resources/DataSync.h"
#include "game/editor/EditorSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Kova;

namespace {

std::vector<std::uint8_t> Written(EditorSettings settings)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(32);
    settings.Sync(sync);
    writer.FlushBits();
    return {writer.GetData(), writer.GetData() + writer.GetDataLength()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EditorSettings settings;
    try {
        DataSync sync;
        sync.OpenReadMemory(data, size, false);
        if (!settings.Sync(sync))
            return 0;
    } catch (const DataReaderException&) {
        return 0;
    }
    settings.Clamp();
    const EditorGrid& grid = settings.grid;
    if (grid.width < EditorSettings::GridMin || grid.width > EditorSettings::GridMax ||
        grid.height < EditorSettings::GridMin || grid.height > EditorSettings::GridMax)
        std::abort();
    if (settings.view.viewLayer < 0 || settings.view.viewLayer >= EditorSettings::ViewLayers ||
        settings.drawStyle < 0 || settings.drawStyle >= EditorSettings::DrawStyles ||
        (settings.view.handleDisplay != 0 && settings.view.handleDisplay != 1) ||
        settings.panelCount < 0 || settings.panelCount > EditorSettings::PanelCountMax)
        std::abort();

    const std::vector<std::uint8_t> bytes = Written(settings);
    EditorSettings again;
    DataSync sync;
    sync.OpenReadMemory(bytes.data(), bytes.size(), false);
    if (!again.Sync(sync) || Written(again) != bytes)
        std::abort();
    return 0;
}
