#include "framework/app/CrashReport.h"

#include "framework/app/CrashHandler.h"
#include "platform/TextEntryDialog.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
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

// Answers the dialogs from a script and remembers what it was shown.
class ScriptedUi : public CrashDialogUi {
public:
    bool send = true;
    bool describe = true;
    std::vector<bool> retries;
    bool serverConfigured = false;
    bool sendEnabled = false;
    int retryPrompts = 0;
    std::string retryCaption;
    std::vector<std::string> progress;

    bool AskSendReport(const std::string&, const std::string&, bool configured, bool enabled) override
    {
        serverConfigured = configured;
        sendEnabled = enabled;
        return send && configured && enabled;
    }
    bool AskDescription(const std::string&, bool, std::string& userText) override
    {
        userText = std::string(9000, 'u');
        return describe;
    }
    void ShowProgress(const std::string& text) override { progress.push_back(text); }
    bool AbortRequested() override { return false; }
    bool AskRetry(const std::string&, const std::string& caption) override
    {
        retryCaption = caption;
        const bool again = retryPrompts < static_cast<int>(retries.size()) && retries[retryPrompts];
        ++retryPrompts;
        return again;
    }
};

TEST(CrashReportTest, UploadsAndRetriesOnANewConnection)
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

    ScriptedUi ui;
    ui.retries = {true};
    HTTPTransfer transfer;
    ShowCrashDialog(report, ui, transfer);

    EXPECT_EQ(ui.retryPrompts, 1);
    EXPECT_EQ(ui.retryCaption, "Connection Failed");
    ASSERT_FALSE(ui.progress.empty());
    EXPECT_EQ(ui.progress.front(), "Please Wait");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], requests[1]);
    // The user's words are cut to 8191 characters; the demo travels unchanged.
    report.userText = std::string(MaxUserText, 'u');
    const std::string body = BuildCrashReportBody(report, std::string("DEMO\0BYTES", 10), B);
    report.serverHost = "127.0.0.1:" + std::to_string(server.Port());
    EXPECT_EQ(requests[0], BuildCrashReportRequest(report, body, B));
}

TEST(CrashReportTest, ARefusedConnectionOffersRetryAndCancelEnds)
{
    CrashReport report = SampleReport();
    report.serverHost = "127.0.0.1:" + std::to_string(Kova::Test::UnusedLoopbackPort());
    ScriptedUi ui;
    HTTPTransfer transfer;
    ShowCrashDialog(report, ui, transfer);
    EXPECT_EQ(ui.retryPrompts, 1);
    EXPECT_EQ(transfer.GetResultState(), HTTPTransfer::ResultIdle);
}

TEST(CrashReportTest, NothingIsSentWithoutAServerOrAnApplication)
{
    LoopbackServer server;
    CrashReport report = SampleReport();
    report.serverHost.clear();
    ScriptedUi ui;
    HTTPTransfer transfer;
    ShowCrashDialog(report, ui, transfer);
    EXPECT_FALSE(ui.serverConfigured);

    report.serverHost = "127.0.0.1:" + std::to_string(server.Port());
    report.hasApplication = false;
    ShowCrashDialog(report, ui, transfer);
    EXPECT_TRUE(ui.serverConfigured);
    EXPECT_FALSE(ui.sendEnabled);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(transfer.GetResultState(), HTTPTransfer::ResultIdle);
}

} // namespace
} // namespace Kova

namespace Kova {
namespace {

// The description step of the dialogs the reporter shows: the user's words
// (cut to the form's limit) with Continue, nothing with Abort, and the report
// without words when no dialog can be shown.
TEST(CrashReportTest, TheDescriptionBoxGivesTheUsersWords)
{
    struct Case {
        std::optional<std::string> typed;
        bool useResponder;
        bool continues;
        std::string words;
    };
    const std::string tooLong(MaxUserText + 10, 'w');
    const Case cases[] = {
        {"It froze in the menu.", true, true, "It froze in the menu."},
        {tooLong, true, true, tooLong.substr(0, MaxUserText)},
        {std::nullopt, true, false, ""},
        // The tests' offscreen driver shows no dialog.
        {std::nullopt, false, true, ""},
    };
    for (const Case& c : cases) {
        std::vector<Platform::TextEntryRequest> asked;
        if (c.useResponder)
            Platform::SetTextEntryResponder([&](const Platform::TextEntryRequest& request) {
                asked.push_back(request);
                return c.typed;
            });
        MessageBoxCrashUi ui;
        std::string words = "left over";
        EXPECT_EQ(ui.AskDescription("Tell us more.", true, words), c.continues);
        EXPECT_EQ(words, c.words);
        if (c.useResponder) {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].title, "Error Details");
            EXPECT_EQ(asked[0].prompt, "Tell us more.");
            EXPECT_EQ(asked[0].okLabel, "Continue");
            EXPECT_EQ(asked[0].cancelLabel, "Abort");
        }
        Platform::SetTextEntryResponder({});
    }
    // Without an application there is nothing to continue with.
    MessageBoxCrashUi ui;
    std::string words;
    EXPECT_FALSE(ui.AskDescription("Tell us more.", false, words));
}

} // namespace
} // namespace Kova
