// The demo recorder's entry points. Demo files are not written or read yet:
// recording keeps nothing and playback cannot start, so these do nothing and
// every demo-synchronised operation passes straight through.

#include "framework/app/KovaAppBase.h"

namespace Kova {

void KovaAppBase::RecordDemoResult(int, bool, const void*, std::size_t)
{
}

bool KovaAppBase::ReplayDemoResult(Buffer*)
{
    return false;
}

void KovaAppBase::ReplayDueDemoInput()
{
}

void KovaAppBase::RecordQueuedMessage(const MSG&)
{
}

bool KovaAppBase::ReadDemoFile(std::string& error)
{
    error = "Demo playback is not available in this build: " + demoFileName;
    return false;
}

void KovaAppBase::ReadFirstDemoCommand()
{
}

void KovaAppBase::WriteDemoFile()
{
}

void KovaAppBase::HandleDemoPlaybackChar(int)
{
}

} // namespace Kova
