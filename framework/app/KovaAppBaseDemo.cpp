// The demo recorder's entry points. Recording keeps nothing and playback
// cannot start, so these do nothing and every demo-synchronised operation
// passes straight through.
// todo: demo files: recording, writing, reading and playing back the command stream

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
    error = "Demo playback is not available in this build: " + demo.demoFileName;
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

// One value of outside origin kept equal in recording and playback (command 18).
// todo: command 18's own stream form (a 32-bit count and the bytes) with the demo command stream
void KovaAppBase::DemoSyncBuffer(Buffer& buffer)
{
    constexpr int DemoSyncBufferCommand = 18;
    if (demo.playingDemo) {
        if (demo.windowClosed)
            return;
        Buffer recorded;
        if (ReplayDemoResult(&recorded)) {
            buffer.Clear();
            if (recorded.GetDataLength() > 0)
                buffer.SetData(recorded.GetData(), recorded.GetDataLength());
        }
        return;
    }
    if (demo.recordingDemo)
        RecordDemoResult(DemoSyncBufferCommand, true, buffer.GetData(), buffer.GetDataLength());
}

void KovaAppBase::DemoSyncString(std::string& value)
{
    if (!demo.playingDemo && !demo.recordingDemo)
        return;
    Buffer buffer;
    buffer.WriteString(value);
    DemoSyncBuffer(buffer);
    buffer.RewindRead();
    value = buffer.ReadString();
}

// A recorded value shorter than its type leaves the value as it was.
void KovaAppBase::DemoSyncInt(int& value)
{
    if (!demo.playingDemo && !demo.recordingDemo)
        return;
    Buffer buffer;
    buffer.WriteInt32(static_cast<std::uint32_t>(value));
    DemoSyncBuffer(buffer);
    buffer.RewindRead();
    if (buffer.GetDataLength() >= 4)
        value = buffer.ReadInt32();
}

void KovaAppBase::DemoSyncBool(bool& value)
{
    if (!demo.playingDemo && !demo.recordingDemo)
        return;
    Buffer buffer;
    buffer.WriteByte(value ? 1 : 0);
    DemoSyncBuffer(buffer);
    buffer.RewindRead();
    if (buffer.GetDataLength() >= 1)
        value = buffer.ReadByte() != 0;
}

} // namespace Kova
