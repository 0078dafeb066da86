#include "framework/app/CrashReport.h"

#include "framework/app/CrashHandler.h"
#include "platform/MessageBox.h"
#include "tests/framework/app/CrashDialogTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace Kova {
namespace {

using Test::LoopbackServer;

const std::string B = CrashFormBoundary;

std::string Part(const std::string& name, const std::string& value)
{
    return "--" + B + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

CrashReport SampleReport()
{
    CrashReport report;
    report.hasApplication = true;
    report.serverHost = "reports.example:8080";
    report.productName = "Brisk";
    report.productVersion = "1.0";
    report.userText = "it fell";
    report.errorTitle = "Exception at 0001:00001234";
    report.errorText = "Exception: Access Violation\r\nline two\r\n";
    return report;
}

TEST(CrashReportTest, BuildsTheFormByteExactly)
{
    CrashReport report = SampleReport();
    EXPECT_EQ(BuildCrashReportBody(report, "", B), Part("prod", "Brisk") + Part("version", "1.0") +
                                                       Part("usertext", "it fell") +
                                                       Part("errortitle", "Exception at 0001:00001234") +
                                                       Part("errortext", report.errorText) + "--" + B + "--\r\n");

    report.fields = {{"referid", ""}, {"buildnum", "0"}, {"builddate", ""}};
    report.attachFile = true;
    const std::string demo("\x78\xEF\xBE\x42\0\r\n--", 9);
    const std::string body = BuildCrashReportBody(report, demo, B);
    EXPECT_EQ(body, Part("builddate", "") + Part("buildnum", "0") + Part("referid", "") + Part("prod", "Brisk") +
                        Part("version", "1.0") + Part("usertext", "it fell") +
                        Part("errortitle", "Exception at 0001:00001234") + Part("errortext", report.errorText) +
                        "--" + B +
                        "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"quorin.dmo\"\r\n"
                        "Content-Type: application/octet-stream\r\n\r\n" +
                        demo + "\r\n--" + B + "--\r\n");

    EXPECT_EQ(BuildCrashReportRequest(report, body, B),
              "POST /premor_error.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + B +
                  "\r\nUser-Agent: Mozilla/4.0 (compatible; quorin)\r\nHost: reports.example:8080\r\nContent-Length: " +
                  std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

TEST(CrashReportTest, TheBoundaryOccursInNoValue)
{
    CrashReport report = SampleReport();
    EXPECT_EQ(ChooseFormBoundary(report, ""), B);
    report.userText = "pasted --" + B + "-- here";
    const std::string boundary = ChooseFormBoundary(report, "");
    EXPECT_NE(boundary, B);
    EXPECT_EQ(report.userText.find(boundary), std::string::npos);

    report.userText.clear();
    report.attachFile = true;
    const std::string attachment = B + "0" + B;
    const std::string other = ChooseFormBoundary(report, attachment);
    EXPECT_EQ(attachment.find(other), std::string::npos);
    EXPECT_EQ(other.rfind(B, 0), 0u);
}

TEST(CrashReportTest, ProgressCountsSecondsInTens)
{
    EXPECT_EQ(ProgressText(0), "Please Wait");
    EXPECT_EQ(ProgressText(13), "Please Wait . . .");
    EXPECT_EQ(ProgressText(19), "Please Wait . . . . . . . . .");
    EXPECT_EQ(ProgressText(20), "Please Wait");
}

TEST(CrashReportTest, RecordsGiveTheAttachment)
{
    std::map<std::string, std::string> records = {{"app", "1"}, {"demo", "quorin.dmo"}, {"demoattached", "0"}};
    CrashReport report = CrashReport::FromRecords(records);
    EXPECT_TRUE(report.hasApplication);
    EXPECT_FALSE(report.attachFile);
    EXPECT_EQ(report.attachmentPath, "quorin.dmo");
    records["demoattached"] = "1";
    EXPECT_TRUE(CrashReport::FromRecords(records).attachFile);
    records["attachment"] = "other.bin";
    report = CrashReport::FromRecords(records);
    EXPECT_TRUE(report.attachFile);
    EXPECT_EQ(report.attachmentPath, "other.bin");
    records.erase("app");
    EXPECT_FALSE(CrashReport::FromRecords(records).hasApplication);
}

// The message boxes the windows show, answered in turn.
class BoxAnswers {
public:
    explicit BoxAnswers(std::vector<int> script) : answers(std::move(script))
    {
        Platform::SetMessageBoxResponder([this](const Platform::MessageBoxRequest& request) {
            asked.push_back(request);
            const std::size_t n = asked.size() - 1;
            return n < answers.size() ? answers[n] : IDCANCEL;
        });
    }
    ~BoxAnswers() { Platform::SetMessageBoxResponder({}); }

    std::vector<int> answers;
    std::vector<Platform::MessageBoxRequest> asked;
};

TEST(CrashReportTest, UploadsTheWordsTypedAndRetriesOnANewConnection)
{
    Kova::Test::TempFolder folder("kova-report");
    const std::string demoPath = folder.File("quorin.dmo");
    std::ofstream(demoPath, std::ios::binary) << std::string("DEMO\0BYTES", 10);

    LoopbackServer server;
    server.Push({"HTTP/1.1 500 Internal Server Error\r\n\r\n"});
    server.Push({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"});
    CrashReport report = SampleReport();
    report.serverHost = "127.0.0.1:" + std::to_string(server.Port());
    report.attachFile = true;
    report.attachmentPath = demoPath;

    BoxAnswers boxes({IDRETRY});
    std::thread user([] { EXPECT_TRUE(AppTest::SendReportWithWords("It froze.\rTwice.")); });
    HTTPTransfer transfer;
    ShowCrashDialog(report, transfer);
    user.join();

    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].caption, "Connection Failed");
    EXPECT_EQ(boxes.asked[0].type, MB_RETRYCANCEL | MB_ICONERROR);
    EXPECT_EQ(boxes.asked[0].text, report.connectFailedText);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], requests[1]);
    // Enter types CR LF; the demo travels unchanged.
    EXPECT_EQ(report.userText, "It froze.\r\nTwice.");
    const std::string body = BuildCrashReportBody(report, std::string("DEMO\0BYTES", 10), B);
    EXPECT_EQ(requests[0], BuildCrashReportRequest(report, body, B));
    // Every window went with the dialog.
    EXPECT_EQ(FindWindowA("SEHWindow", nullptr), nullptr);
    EXPECT_EQ(FindWindowA("SEHProgressWindow", nullptr), nullptr);
}

TEST(CrashReportTest, ARefusedConnectionOffersRetryAndCancelEnds)
{
    CrashReport report = SampleReport();
    report.serverHost = "127.0.0.1:" + std::to_string(Kova::Test::UnusedLoopbackPort());
    BoxAnswers boxes({IDCANCEL});
    std::thread user([] { EXPECT_TRUE(AppTest::SendReportWithWords("")); });
    HTTPTransfer transfer;
    ShowCrashDialog(report, transfer);
    user.join();
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_NE(boxes.asked[0].owner, nullptr);
    EXPECT_EQ(transfer.GetResultState(), HTTPTransfer::ResultIdle);
}

TEST(CrashReportTest, AbortInTheProgressWindowStopsAStalledUpload)
{
    LoopbackServer server;
    Kova::Test::ScriptedReply stall;
    stall.hang = true;
    server.Push(stall);
    CrashReport report = SampleReport();
    report.serverHost = "127.0.0.1:" + std::to_string(server.Port());
    BoxAnswers boxes({});
    std::string shown;
    std::chrono::steady_clock::time_point aborted;
    std::thread user([&] {
        ASSERT_TRUE(AppTest::SendReportWithWords("stuck"));
        HWND progress = AppTest::WaitForCrashWindow("SEHProgressWindow");
        ASSERT_NE(progress, nullptr);
        ASSERT_TRUE(server.WaitForRequests(1));
        // The seconds go by while nothing comes back.
        for (int i = 0; i < 400 && shown.size() <= 11; ++i) {
            shown = AppTest::ControlText(progress, CrashProgressEditId);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        aborted = std::chrono::steady_clock::now();
        AppTest::ClickControl(progress, CrashProgressAbortButtonId);
    });
    HTTPTransfer transfer;
    ShowCrashDialog(report, transfer);
    const auto ended = std::chrono::steady_clock::now();
    user.join();
    EXPECT_EQ(shown, "Please Wait .");
    EXPECT_LT(ended - aborted, std::chrono::seconds(1));
    EXPECT_EQ(transfer.GetResultState(), HTTPTransfer::ResultAborted);
    EXPECT_TRUE(boxes.asked.empty());
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_NE(server.Requests()[0].find("\r\n\r\nstuck\r\n"), std::string::npos);
}

TEST(CrashReportTest, TheButtonsFollowTheServerAndTheApplication)
{
    struct Case {
        bool server;
        bool application;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        LoopbackServer server;
        CrashReport report = SampleReport();
        report.hasApplication = c.application;
        report.serverHost = c.server ? "127.0.0.1:" + std::to_string(server.Port()) : "";
        bool hasSend = false;
        bool sendEnabled = false;
        RECT closeRect{};
        std::thread user([&] {
            HWND crash = AppTest::WaitForCrashWindow("SEHWindow");
            ASSERT_NE(crash, nullptr);
            HWND send = GetDlgItem(crash, CrashSendButtonId);
            hasSend = send != nullptr;
            sendEnabled = send != nullptr && IsWindowEnabled(send);
            GetWindowRect(GetDlgItem(crash, CrashCloseButtonId), &closeRect);
            // A disabled button takes no click.
            AppTest::ClickControl(crash, CrashSendButtonId);
            AppTest::ClickControl(crash, CrashCloseButtonId);
        });
        HTTPTransfer transfer;
        ShowCrashDialog(report, transfer);
        user.join();
        EXPECT_EQ(hasSend, c.server);
        EXPECT_FALSE(sendEnabled);
        EXPECT_EQ(closeRect.right - closeRect.left, c.server ? 188 : 384);
        EXPECT_EQ(FindWindowA("SubmitInfoWindow", nullptr), nullptr);
        EXPECT_TRUE(server.Requests().empty());
        EXPECT_EQ(transfer.GetResultState(), HTTPTransfer::ResultIdle);
    }
}

} // namespace
} // namespace Kova
