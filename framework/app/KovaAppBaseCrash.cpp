// What the application hands the crash handler ahead of a fault (its state,
// and how to close a demo being recorded), and the HTTP transfers' outcomes
// in the demo stream.

#include "framework/app/KovaAppBase.h"

#include "framework/app/CrashHandler.h"
#include "platform/FileSystem.h"
#include "platform/Time.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace Kova {

namespace {

constexpr int DemoTransferResult = 17;
constexpr DWORD PublishInterval = 1000;
// Every command takes at least 10 bits; fewer left are the zero bits that
// fill the last byte.
constexpr std::size_t ShortestCommandBits = 10;

// The bytes of the demo file before its length, and the file's path on disk,
// made ahead of time: the closer runs in a signal handler and may not
// allocate. Two slots, so that a new head never rewrites the one a handler
// may be reading.
struct CrashDemoHead {
    std::vector<std::uint8_t> bytes;
    std::string path;
};
std::array<CrashDemoHead, 2> gDemoHeads;
std::atomic<int> gDemoHeadSlot{-1};
DWORD gLastPublish = 0;

void UpdateCrashDemoHead(const KovaAppBase& app)
{
    DemoFileContents contents;
    contents.randomSeed = app.run.randomSeed;
    contents.productVersion = app.product.productVersion;
    contents.markers = app.demo.demoMarkers;
    std::vector<std::uint8_t> bytes = SerializeDemoFile(contents);
    // Without the length field, which the closer writes.
    bytes.resize(bytes.size() - 4);
    std::string path = Platform::ResolvePath(app.demo.demoFileName);

    const int current = gDemoHeadSlot.load();
    if (current >= 0 && gDemoHeads[current].bytes == bytes && gDemoHeads[current].path == path)
        return;
    const int next = current == 0 ? 1 : 0;
    gDemoHeads[next].bytes = std::move(bytes);
    gDemoHeads[next].path = std::move(path);
    gDemoHeadSlot = next;
}

// Signal-safe: reads the recording as it stands and writes the file through
// fixed storage.
bool CloseDemoForCrash(void* context, char* fileName, std::size_t fileNameSize)
{
    const auto* app = static_cast<const KovaAppBase*>(context);
    const int slot = gDemoHeadSlot.load();
    if (app == nullptr || !app->demo.recordingDemo || slot < 0 || fileNameSize == 0)
        return false;
    const CrashDemoHead& head = gDemoHeads[slot];
    if (head.path.size() >= fileNameSize)
        return false;
    std::memcpy(fileName, head.path.c_str(), head.path.size() + 1);

    const Buffer& stream = app->demo.demoBuffer;
    CrashDemoImage image;
    image.head = head.bytes.data();
    image.headSize = head.bytes.size();
    image.updateCount = app->timing.updateCount;
    image.stream = stream.GetData();
    image.streamBits = stream.GetData() != nullptr ? stream.GetDataBitLength() : 0;
    image.lastCommandTime = app->demo.demoCommandTime;
    // Only a file that was written goes with the report.
    return WriteCrashDemoFile(fileName, image);
}

} // namespace

void KovaAppBase::AttachToCrashHandler()
{
    CrashHandlerApp = this;
    SetCrashDemoCloser(&CloseDemoForCrash, this);
    SetTransferDemoLog(this);
    PublishCrashState();
}

void KovaAppBase::DetachFromCrashHandler()
{
    if (CrashHandlerApp != this)
        return;
    CrashHandlerApp = nullptr;
    ClearCrashApplicationState();
    SetCrashDemoCloser(nullptr, nullptr);
    SetTransferDemoLog(nullptr);
}

void KovaAppBase::PublishCrashState()
{
    if (CrashHandlerApp != this)
        return;
    CrashApplicationState state;
    state.infoText = GetCrashInfoText();
    state.productName = product.productName;
    state.productVersion = product.productVersion;
    AddCrashReportFields(state.reportFields);
    state.attachmentPath = GetCrashReportAttachment();
    UpdateCrashApplicationState(state);
    if (demo.recordingDemo)
        UpdateCrashDemoHead(*this);
    gLastPublish = GetTickCount();
}

void KovaAppBase::PublishCrashStateIfDue()
{
    if (GetTickCount() - gLastPublish >= PublishInterval)
        PublishCrashState();
}

void KovaAppBase::RecordTransferResult(int id, int result, const std::string& content)
{
    if (!demo.recordingDemo)
        return;
    Buffer& stream = demo.demoBuffer;
    WriteDemoCommandHeader(false, DemoTransferResult);
    stream.WriteInt32(static_cast<std::uint32_t>(id));
    stream.WriteByte(static_cast<std::uint8_t>(result));
    stream.WriteString(result == HTTPTransfer::ResultInProgress ? std::string() : content);
}

bool KovaAppBase::ReplayTransferResult(int id, int& result, std::string& content)
{
    if (!demo.playingDemo || demo.windowClosed)
        return false;
    Buffer& stream = demo.demoBuffer;
    if (demo.demoHeaderConsumed && stream.GetBitsLeft() < ShortestCommandBits)
        return false;
    // Only a transfer result due now, and only the one with this id: any
    // other stays pending for its own transfer.
    if (!ReadDemoCommandHeader() || demo.demoCommandIsMouse || demo.demoCommandId != DemoTransferResult)
        return false;
    const std::size_t beforeId = stream.GetReadBitPos();
    if (stream.GetBitsLeft() < 32 || stream.ReadInt32() != id) {
        stream.SetReadBitPos(beforeId);
        return false;
    }
    result = stream.ReadByte();
    content = stream.ReadString();
    demo.demoHeaderConsumed = true;
    return true;
}

} // namespace Kova
