#pragma once
// The crash reporter: the program started again in its report mode by the
// crash handler. It takes the crash's records, puts symbol names into the
// crash text, shows the crash dialogs and, when the user asks for it, sends
// the report to the configured server as a multipart form POST, with retry.

#include "framework/app/HTTPTransfer.h"

#include <map>
#include <string>

namespace Kova {

// The transfer the report is sent with.
extern HTTPTransfer CrashReportTransfer;

struct CrashReport {
    bool hasApplication = false;
    // "name[:port]"; empty: reports cannot be sent.
    std::string serverHost;
    // Windows-1252 texts of the dialogs.
    std::string headerText;
    std::string helpText;
    std::string connectFailedText;
    std::string productName;
    std::string productVersion;
    // The application's extra form fields, by name.
    std::map<std::string, std::string> fields;
    std::string errorTitle;
    std::string errorText;
    std::string userText;
    std::string attachmentPath;
    bool attachFile = false;

    // The handler's records; what they lack comes from this process's
    // crash texts and server.
    static CrashReport FromRecords(const std::map<std::string, std::string>& records);
};

constexpr const char* CrashFormBoundary = "---------------------------5h8q9s15qov";
constexpr std::size_t MaxUserText = 8191;
constexpr std::size_t MaxAttachmentSize = 64u << 20;

// The form's boundary: the fixed one, lengthened until it occurs in no
// value and not in the attachment.
std::string ChooseFormBoundary(const CrashReport& report, const std::string& attachment);
// The form's parts in order; the attachment part only with attachFile.
std::string BuildCrashReportBody(const CrashReport& report, const std::string& attachment,
                                 const std::string& boundary);
std::string BuildCrashReportRequest(const CrashReport& report, const std::string& body, const std::string& boundary);
// Reads the attachment (a regular file, empty when it cannot be read),
// builds the request and starts the transfer to the report's server.
void SendCrashReport(const CrashReport& report, HTTPTransfer& transfer);
// "Please Wait" and one " ." per second waited, ten at most.
std::string ProgressText(int seconds);

// What the user sees and answers.
class CrashDialogUi {
public:
    virtual ~CrashDialogUi() = default;
    // True for "Send Report" (offered only with a server; enabled only with
    // an application), false for "Close Now" or a closed window.
    virtual bool AskSendReport(const std::string& header, const std::string& crashText, bool serverConfigured,
                               bool sendEnabled) = 0;
    // True for "Continue" with the user's words, false for "Abort".
    virtual bool AskDescription(const std::string& helpText, bool continueEnabled, std::string& userText) = 0;
    virtual void ShowProgress(const std::string& text) = 0;
    virtual bool AbortRequested() = 0;
    // True for "Retry", false for "Cancel".
    virtual bool AskRetry(const std::string& text, const std::string& caption) = 0;
};

// The dialogs as the system's message boxes.
class MessageBoxCrashUi : public CrashDialogUi {
public:
    bool AskSendReport(const std::string& header, const std::string& crashText, bool serverConfigured,
                       bool sendEnabled) override;
    bool AskDescription(const std::string& helpText, bool continueEnabled, std::string& userText) override;
    void ShowProgress(const std::string&) override {}
    bool AbortRequested() override { return false; }
    bool AskRetry(const std::string& text, const std::string& caption) override;
};

// The crash dialog, the description and the upload: sent or aborted ends
// it, any failure offers a retry on a new connection.
void ShowCrashDialog(CrashReport& report, CrashDialogUi& ui, HTTPTransfer& transfer);

// The reporter's run over the handler's records: symbol names into the text,
// "crash.txt" rewritten with them, the text on the clipboard (with an
// application), then the dialogs. Answers the exit code.
int RunCrashReporter(const std::string& records, CrashDialogUi& ui);
// The same with the records from standard input and message boxes.
int CrashReporterMain();

} // namespace Kova
