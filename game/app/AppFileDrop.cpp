// Replay files dropped on the window play at once.

#include "game/app/AppFileDrop.h"

#include "game/app/OrbwrightApp.h"
#include "platform/DragDrop.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Kova {

namespace {

bool NamesReplay(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.find(".vodr") != std::string::npos;
}

} // namespace

AppFileDrop::AppFileDrop(OrbwrightApp& app) : mApp(app)
{
    AddAcceptedFormat(Platform::FileDropFormat, DropMediumMemory);
}

void AppFileDrop::DeliverDrop(const std::vector<std::uint8_t>& block)
{
    DropData data;
    data.offers.push_back({Platform::FileDropFormat, DropMediumMemory, block});
    POINT point{0, 0};
    if (block.size() >= 12) {
        point.x = static_cast<LONG>(block[4] | block[5] << 8 | block[6] << 16 | block[7] << 24);
        point.y = static_cast<LONG>(block[8] | block[9] << 8 | block[10] << 16 | block[11] << 24);
    }
    DropTargetImpl& target = GetDropTarget();
    int effect = DropEffectCopy;
    if (target.DragEnter(data, 0, point, effect) != S_OK)
        return;
    target.Drop(data, 0, point, effect);
}

HWND AppFileDrop::GetDropWindow()
{
    return mApp.GetMainWindow();
}

HRESULT AppFileDrop::DragEnter(const DropData&, int, POINT, int& effect, int format)
{
    if (format == Platform::FileDropFormat)
        effect = DropEffectCopy;
    return S_OK;
}

HRESULT AppFileDrop::DragOver(int, POINT, int& effect)
{
    effect = DropEffectCopy;
    return S_OK;
}

HRESULT AppFileDrop::Drop(const DropData& data, int, POINT, int& effect, int format)
{
    effect = DropEffectCopy;
    if (format != Platform::FileDropFormat) {
        effect = DropEffectNone;
        return S_OK;
    }
    const DropData::Offer* offer = data.Find(format, DropMediumMemory);
    if (offer == nullptr)
        return S_OK;
    std::vector<std::string> names;
    ReadDroppedFileNames(offer->bytes.size(), names, offer->bytes.data());
    // Only the first file counts, and the extension in any letter case.
    if (names.empty() || !NamesReplay(names.front()))
        return S_OK;
    // The system's own spelling: narrowed, a name outside Windows-1252 would not open.
    mApp.SetPendingReplayPath(names.front());
    mApp.PlayReplay(true, nullptr);
    return S_OK;
}

} // namespace Kova
