#pragma once
// The crash reporter: the program started again in its report mode by the
// crash handler. It takes the crash's records, puts symbol names into the
// crash text, shows the crash windows (CrashWindows.h) and, when the user asks
// for it, sends the report to the configured server as a multipart form POST.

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

// The reporter's work on the handler's records: symbol names into the text,
// "crash.txt" rewritten with them, the text on the clipboard (with an
// application). False when the records carry no crash text.
bool PrepareCrashReport(const std::string& records, CrashReport& report);
// The reporter's run: the records from standard input, then the crash
// windows; where no window can be shown (no display, or the offscreen and
// dummy drivers) the crash text goes to standard error instead. Answers the
// exit code.
int CrashReporterMain();

} // namespace Kova
