// What the widget toolkit asks of the application beyond cursors: the
// clipboard, kept equal between demo recording and playback.

#include "framework/app/KovaAppBase.h"

#include "platform/Clipboard.h"

namespace Kova {

void KovaAppBase::CopyToClipboard(const std::string& text)
{
    if (demo.playingDemo)
        return;
    Platform::SetClipboardText(text);
}

std::string KovaAppBase::GetClipboardText()
{
    std::string text;
    if (!demo.playingDemo)
        text = Platform::GetClipboardText();
    DemoSyncString(text);
    return text;
}

} // namespace Kova
