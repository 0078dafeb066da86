#include "framework/app/CrashReport.h"

#include "framework/app/CrashHandler.h"
#include "framework/app/CrashWindows.h"
#include "framework/core/Debug.h"
#include "framework/core/TextUtils.h"
#include "platform/Clipboard.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Time.h"

#include <sys/stat.h>

#include <cstdio>
#include <iostream>
#include <iterator>

namespace Kova {

HTTPTransfer CrashReportTransfer;

namespace {

std::string Record(const std::map<std::string, std::string>& records, const std::string& name,
                   const std::string& fallback = std::string())
{
    const auto found = records.find(name);
    return found == records.end() ? fallback : found->second;
}

std::string FormPart(const std::string& boundary, const std::string& name, const std::string& value)
{
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

bool ReadAttachment(const std::string& path, std::string& bytes)
{
    struct stat status {};
    const std::string resolved = Platform::ResolvePath(path);
    if (path.empty() || stat(resolved.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::size_t>(status.st_size) > MaxAttachmentSize)
        return false;
    FILE* file = Platform::OpenFile(path, "rb");
    if (file == nullptr)
        return false;
    char chunk[16384];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && bytes.size() <= MaxAttachmentSize)
        bytes.append(chunk, got);
    std::fclose(file);
    return true;
}

} // namespace

CrashReport CrashReport::FromRecords(const std::map<std::string, std::string>& records)
{
    CrashReport report;
    report.hasApplication = Record(records, "app") == "1";
    report.serverHost = Record(records, "host", CrashServerHost);
    report.headerText = Record(records, "header", WideToNarrow(CrashHeaderText));
    report.helpText = Record(records, "help", WideToNarrow(CrashHelpText));
    report.connectFailedText = Record(records, "connectfailed", WideToNarrow(CrashConnectFailedText));
    report.productName = Record(records, "prod");
    report.productVersion = Record(records, "version");
    for (const auto& [name, value] : records) {
        if (name.rfind("field.", 0) == 0)
            report.fields[name.substr(6)] = value;
    }
    report.errorTitle = Record(records, "errortitle");
    report.errorText = Record(records, "errortext");
    report.attachFile = Record(records, "demoattached") == "1";
    report.attachmentPath = Record(records, "demo");
    const std::string attachment = Record(records, "attachment");
    if (!attachment.empty()) {
        report.attachmentPath = attachment;
        report.attachFile = true;
    }
    return report;
}

std::string ChooseFormBoundary(const CrashReport& report, const std::string& attachment)
{
    std::string boundary = CrashFormBoundary;
    const auto occurs = [&](const std::string& b) {
        const auto in = [&](const std::string& text) { return text.find(b) != std::string::npos; };
        if (in(report.productName) || in(report.productVersion) || in(report.userText) || in(report.errorTitle) ||
            in(report.errorText) || (report.attachFile && in(attachment)))
            return true;
        for (const auto& [name, value] : report.fields) {
            if (in(name) || in(value))
                return true;
        }
        return false;
    };
    // Characters are added until no value holds the boundary.
    static constexpr char Extra[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::size_t round = 0;
    while (occurs(boundary))
        boundary += Extra[round++ % (sizeof Extra - 1)];
    return boundary;
}

std::string BuildCrashReportBody(const CrashReport& report, const std::string& attachment,
                                 const std::string& boundary)
{
    std::string body;
    for (const auto& [name, value] : report.fields)
        body += FormPart(boundary, name, value);
    body += FormPart(boundary, "prod", report.productName);
    body += FormPart(boundary, "version", report.productVersion);
    body += FormPart(boundary, "usertext", report.userText);
    body += FormPart(boundary, "errortitle", report.errorTitle);
    body += FormPart(boundary, "errortext", report.errorText);
    if (report.attachFile) {
        body += "--" + boundary +
                "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"quorin.dmo\"\r\n"
                "Content-Type: application/octet-stream\r\n\r\n";
        body += attachment;
        body += "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return body;
}

std::string BuildCrashReportRequest(const CrashReport& report, const std::string& body, const std::string& boundary)
{
    return "POST /premor_error.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + boundary +
           "\r\nUser-Agent: Mozilla/4.0 (compatible; quorin)\r\nHost: " + report.serverHost +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

void SendCrashReport(const CrashReport& report, HTTPTransfer& transfer)
{
    std::string attachment;
    if (report.attachFile && !ReadAttachment(report.attachmentPath, attachment))
        attachment.clear();
    const std::string boundary = ChooseFormBoundary(report, attachment);
    const std::string body = BuildCrashReportBody(report, attachment, boundary);
    transfer.SendRequest(report.serverHost, BuildCrashReportRequest(report, body, boundary));
}

std::string ProgressText(int seconds)
{
    std::string text = "Please Wait";
    for (int i = 0; i < seconds % 10; ++i)
        text += " .";
    return text;
}

bool PrepareCrashReport(const std::string& records, CrashReport& report)
{
    std::map<std::string, std::string> parsed;
    ParseCrashRecords(records, parsed);
    report = CrashReport::FromRecords(parsed);
    if (report.errorText.empty())
        return false;
    ResolveModuleSymbols(report.errorText);
    ResolveMapFileSymbols(report.errorText);
    const std::string file = report.errorText + "\r\n";
    Platform::WriteFileAtomically("crash.txt", file.data(), file.size());
    if (report.hasApplication)
        Platform::SetClipboardText(report.errorText);
    return true;
}

int CrashReporterMain()
{
    std::string records;
    char chunk[16384];
    while (std::cin.read(chunk, sizeof chunk) || std::cin.gcount() > 0) {
        records.append(chunk, static_cast<std::size_t>(std::cin.gcount()));
        if (records.size() > MaxAttachmentSize)
            return 1;
    }
    CrashReport report;
    if (!PrepareCrashReport(records, report))
        return 1;
    if (!Platform::CanShowNativeDialogs()) {
        // Nobody could answer a window here; the text is kept in "crash.txt".
        std::fprintf(stderr, "Fatal Error!\n%s\n\n%s\n", report.headerText.c_str(), report.errorText.c_str());
        return 0;
    }
    ShowCrashDialog(report, CrashReportTransfer);
    return 0;
}

} // namespace Kova
