// HTTP transfers in demos: a recorded run's transfer outcomes (in progress,
// a body, a 404) come back in playback at the same updates and in the same
// order, beside other recorded commands, without any connection, also when a
// reply comes late enough that the recording has fillers before it; a command
// due for one transfer stays pending for it while another one polls.

#include "framework/app/HTTPTransfer.h"
#include "framework/app/KovaAppBase.h"
#include "tests/framework/app/AppTestSupport.h"
#include "tests/support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace Kova {
namespace {

constexpr int TransferCommand = 17;

class TransferApp : public KovaAppBase {
public:
    using KovaAppBase::ReplayDueDemoInput;

    TransferApp()
    {
        product.productVersion = "1.0";
        product.registryKey = "TestMaker\\TransferDemo";
    }
};

// One run: the list is fetched first, the missing page once the list is in;
// the missing page's transfer is polled first, so that while the list's
// outcomes are due it meets commands that are not its own. What every update
// saw is the run's trace.
// `server` is the address the loopback server answers at ("http://127.0.0.1:port");
// `reached`, where given, is told each update as it begins.
std::string RunTransfers(TransferApp& app, const std::string& server, bool live,
                         std::atomic<int>* reached = nullptr)
{
    HTTPTransfer list;
    HTTPTransfer missing;
    list.GetURL(server + "/list.txt");
    std::ostringstream trace;
    int lastList = -1;
    int lastMissing = -1;
    bool missingStarted = false;
    const auto start = std::chrono::steady_clock::now();
    for (int update = 1;; ++update) {
        // A live run waits for the server as long as it takes (within
        // reason); playback ends with the recording.
        if (live ? std::chrono::steady_clock::now() - start > std::chrono::seconds(60)
                 : update > app.demo.demoLength + 10)
            break;
        // As the application's loop does before every update: the input
        // due by now is replayed, fillers of long gaps among it.
        app.ReplayDueDemoInput();
        app.timing.updateCount = update;
        if (reached != nullptr)
            *reached = update;
        const int missingState = missing.GetResultState();
        const int listState = list.GetResultState();
        if (listState != lastList || missingState != lastMissing)
            trace << update << ": " << listState << " " << missingState << "\n";
        lastList = listState;
        lastMissing = missingState;
        if (update == 2) {
            int kept = 5;
            app.DemoSyncInt(kept);
            trace << "kept " << kept << "\n";
        }
        if (!missingStarted && listState != HTTPTransfer::ResultInProgress) {
            missing.GetURL(server + "/missing.txt");
            missingStarted = true;
        } else if (missingStarted && missingState != HTTPTransfer::ResultInProgress &&
                   missingState != HTTPTransfer::ResultIdle) {
            break;
        }
        if (live)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    trace << "list: " << list.GetContent() << "\nmissing: " << missing.GetContent() << "\n";
    return trace.str();
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Records a run, replays it in a child and compares the traces. The list's
// reply is held back until the recording has begun update `holdListUntil`.
void RecordAndReplay(int holdListUntil)
{
    AppTest::UserFolders folders;
    const std::string demoFile = folders.root / "transfers.dmo";
    const std::string replayedFile = folders.root / "replayed.txt";

    // Recording and playback must create and start their transfers from the
    // same id, as two runs of the program do: playback runs in a child forked
    // before any transfer or the server's thread exists (a fork beside a
    // running thread can leave the child a lock held forever), which waits for
    // the recording and is told the server's address. (Playback starts no
    // thread, as a forked child must not under the thread checker.)
    int recorded[2] = {-1, -1};
    ASSERT_EQ(pipe(recorded), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(recorded[1]);
        std::string address;
        char c = 0;
        while (read(recorded[0], &c, 1) == 1)
            address += c;
        if (address.empty())
            _exit(2);
        TransferApp app;
        app.demo.playingDemo = true;
        app.demo.demoFileName = demoFile;
        std::string error;
        if (!app.ReadDemoFile(error))
            _exit(3);
        std::ofstream out(replayedFile, std::ios::binary);
        out << RunTransfers(app, address, false);
        out << "bits left: " << app.demo.demoBuffer.GetBitsLeft() << "\n";
        out.close();
        _exit(0);
    }
    ASSERT_GT(child, 0);
    close(recorded[0]);
    std::atomic<int> reached{0};
    Kova::Test::LoopbackServer server;
    Kova::Test::ScriptedReply list;
    list.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\npopup 1 1 |";
    list.beforeSending = [&reached, holdListUntil] {
        const auto start = std::chrono::steady_clock::now();
        while (reached < holdListUntil && std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    server.Serve("/list.txt", list);
    server.Serve("/missing.txt", {"HTTP/1.1 404 Not Found\r\n\r\n"});
    const std::string address = server.Url("");
    std::string trace;
    {
        TransferApp app;
        app.demo.recordingDemo = true;
        app.demo.demoFileName = demoFile;
        trace = RunTransfers(app, address, true, &reached);
        app.WriteDemoFile();
    }
    ASSERT_EQ(write(recorded[1], address.data(), address.size()), static_cast<ssize_t>(address.size()));
    close(recorded[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    ASSERT_NE(trace.find("list: popup 1 1 |\nmissing: \n"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" 0 3\n"), std::string::npos) << trace;
    const std::string replayed = ReadFile(replayedFile);
    EXPECT_EQ(replayed.substr(0, trace.size()), trace);
    // Every command was taken: what is left is the last byte's padding.
    ASSERT_EQ(replayed.compare(trace.size(), 11, "bits left: "), 0) << replayed;
    EXPECT_LT(std::atoi(replayed.c_str() + trace.size() + 11), 10) << replayed;
    EXPECT_EQ(server.Requests().size(), 2u) << "playback connects nowhere";
}

TEST(TransferDemoTest, ARecordedRunsTransfersReplayWithoutConnecting)
{
    RecordAndReplay(0);
}

// Updates without a command for longer than a header's delta reaches are
// bridged by fillers in the recording; playback passes over them.
TEST(TransferDemoTest, AReplyAfterAGapOfFillersReplaysToo)
{
    RecordAndReplay(40);
}

// Turns what the app recorded into the stream it now plays back.
void PlayBackWhatWasRecorded(TransferApp& app)
{
    app.demo.recordingDemo = false;
    const Buffer recorded = app.demo.demoBuffer;
    app.demo.demoBuffer.Clear();
    app.demo.demoBuffer.SetData(recorded.GetData(), recorded.GetDataLength());
    app.demo.demoBuffer.RewindRead();
    app.demo.demoCommandTime = 0;
    app.demo.demoHeaderConsumed = true;
    app.demo.playingDemo = true;
}

TEST(TransferDemoTest, OnlyTheTransferWhoseIdIsDueTakesTheCommand)
{
    AppTest::UserFolders folders;
    TransferApp app;
    app.demo.recordingDemo = true;
    app.timing.updateCount = 4;
    app.RecordTransferResult(21, HTTPTransfer::ResultInProgress, "ignored while in progress");
    app.RecordTransferResult(22, HTTPTransfer::ResultFinished, "body");
    app.timing.updateCount = 9;
    app.RecordTransferResult(21, HTTPTransfer::ResultNotFound, "");
    PlayBackWhatWasRecorded(app);

    int result = -1;
    std::string content;
    app.timing.updateCount = 3;
    EXPECT_FALSE(app.ReplayTransferResult(21, result, content)) << "not due yet";
    app.timing.updateCount = 4;
    EXPECT_FALSE(app.ReplayTransferResult(22, result, content)) << "due, but another transfer's";
    EXPECT_EQ(app.demo.demoCommandId, TransferCommand);
    ASSERT_TRUE(app.ReplayTransferResult(21, result, content));
    EXPECT_EQ(result, HTTPTransfer::ResultInProgress);
    EXPECT_EQ(content, "") << "no content is recorded while in progress";
    ASSERT_TRUE(app.ReplayTransferResult(22, result, content));
    EXPECT_EQ(result, HTTPTransfer::ResultFinished);
    EXPECT_EQ(content, "body");
    EXPECT_FALSE(app.ReplayTransferResult(21, result, content));
    app.timing.updateCount = 9;
    ASSERT_TRUE(app.ReplayTransferResult(21, result, content));
    EXPECT_EQ(result, HTTPTransfer::ResultNotFound);
    // The stream's end answers nothing.
    app.timing.updateCount = 10;
    EXPECT_FALSE(app.ReplayTransferResult(21, result, content));
}

// A replay that has gone its own way can meet a transfer's outcome among the
// update's input; its payload is passed over so what follows still reads.
TEST(TransferDemoTest, AnOutcomeMetAmongTheInputIsPassedOver)
{
    AppTest::UserFolders folders;
    TransferApp app;
    app.demo.recordingDemo = true;
    app.timing.updateCount = 4;
    app.RecordTransferResult(21, HTTPTransfer::ResultFinished, "a body nobody asks for");
    app.timing.updateCount = 5;
    int kept = 7;
    app.DemoSyncInt(kept);
    PlayBackWhatWasRecorded(app);

    for (int update = 0; update <= 4; ++update) {
        app.timing.updateCount = update;
        app.ReplayDueDemoInput();
    }
    app.timing.updateCount = 5;
    int replayed = 0;
    app.DemoSyncInt(replayed);
    EXPECT_EQ(replayed, 7);
}

} // namespace
} // namespace Kova
