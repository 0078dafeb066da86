#include "platform/FileChooser.h"

#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Zenity.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace {

std::mutex gResponderMutex;
Platform::FileChooserResponder gResponder;

// Anything longer than this is no path; the rest of the output is drained unread.
constexpr std::size_t MaxOutput = 64 * 1024;

std::string Slashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Where zenity opens, in UTF-8: the initial file inside the initial folder,
// relative folders taken from the current one; a folder alone ends in '/' so
// that the dialog opens inside it.
std::string StartPath(const Platform::FileChooserRequest& request)
{
    const std::string folder = Platform::NarrowToUtf8(Slashes(request.initialFolder));
    const std::string file = Platform::NarrowToUtf8(Slashes(request.initialFile));
    if (folder.empty() && file.empty())
        return std::string();
    std::filesystem::path path(folder.empty() ? std::string(".") : folder);
    std::error_code error;
    if (path.is_relative()) {
        const std::filesystem::path current = std::filesystem::current_path(error);
        if (!error)
            path = current / path;
    }
    if (file.empty())
        return path.lexically_normal().string() + "/";
    return (path / file).lexically_normal().string();
}

std::string ZenityFilter(const std::string& description, const std::string& pattern)
{
    // '|' separates the name from the patterns; ';' separates Windows patterns.
    std::string name = description;
    std::replace(name.begin(), name.end(), '|', '/');
    std::string patterns = pattern;
    std::replace(patterns.begin(), patterns.end(), ';', ' ');
    return Platform::NarrowToUtf8(name) + " | " + Platform::NarrowToUtf8(patterns);
}

std::vector<std::string> ZenityArguments(const Platform::FileChooserRequest& request)
{
    // Every value rides inside its "--option=" argument, so no text of the
    // caller's can become an option of its own.
    std::vector<std::string> arguments{"zenity", "--file-selection"};
    if (request.save) {
        arguments.emplace_back("--save");
        if (request.flags & OFN_OVERWRITEPROMPT)
            arguments.emplace_back("--confirm-overwrite");
    }
    if (!request.title.empty())
        arguments.push_back("--title=" + Platform::NarrowToUtf8(request.title));
    const std::string start = StartPath(request);
    if (!start.empty())
        arguments.push_back("--filename=" + start);
    for (const auto& [description, pattern] : request.filters)
        arguments.push_back("--file-filter=" + ZenityFilter(description, pattern));
    return arguments;
}

// zenity's answer: the chosen path (UTF-8), or nothing when it was cancelled,
// failed or is not installed.
std::optional<std::string> RunFileZenity(const std::vector<std::string>& arguments)
{
    std::optional<Platform::ZenityAnswer> answer = Platform::RunZenity(arguments, MaxOutput);
    if (!answer || answer->exitStatus != 0)
        return std::nullopt;
    std::string& output = answer->output;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    if (output.empty() || output.size() >= MaxOutput)
        return std::nullopt;
    return output;
}

std::optional<std::string> Choose(const Platform::FileChooserRequest& request)
{
    Platform::FileChooserResponder responder;
    {
        std::lock_guard lock(gResponderMutex);
        responder = gResponder;
    }
    if (responder)
        return responder(request);
    if (!Platform::CanShowNativeDialogs())
        return std::nullopt;
    const std::optional<std::string> chosen = RunFileZenity(ZenityArguments(request));
    if (!chosen)
        return std::nullopt;
    return Platform::Utf8ToNarrow(*chosen);
}

BOOL RunFileDialog(OPENFILENAMEA* record, bool save)
{
    if (record == nullptr || record->lpstrFile == nullptr || record->nMaxFile == 0)
        return FALSE;
    Platform::FileChooserRequest request;
    request.owner = record->hwndOwner;
    request.save = save;
    request.flags = record->Flags;
    if (record->lpstrTitle != nullptr)
        request.title = record->lpstrTitle;
    if (record->lpstrInitialDir != nullptr)
        request.initialFolder = record->lpstrInitialDir;
    request.initialFile.assign(record->lpstrFile, strnlen(record->lpstrFile, record->nMaxFile));
    for (const char* entry = record->lpstrFilter; entry != nullptr && *entry != '\0';) {
        const std::string description = entry;
        entry += description.size() + 1;
        const std::string pattern = entry;
        entry += pattern.size() + 1;
        request.filters.emplace_back(description, pattern);
        if (pattern.empty())
            break;
    }

    const std::optional<std::string> chosen = Choose(request);
    if (!chosen || chosen->empty() || chosen->size() >= record->nMaxFile)
        return FALSE;
    std::memcpy(record->lpstrFile, chosen->data(), chosen->size());
    record->lpstrFile[chosen->size()] = '\0';
    return TRUE;
}

} // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA* request)
{
    return RunFileDialog(request, false);
}

BOOL GetSaveFileNameA(OPENFILENAMEA* request)
{
    return RunFileDialog(request, true);
}

namespace Platform {

void SetFileChooserResponder(FileChooserResponder responder)
{
    std::lock_guard lock(gResponderMutex);
    gResponder = std::move(responder);
}

} // namespace Platform
