#include "framework/app/InternetManager.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/MersenneTwister.h"
#include "framework/core/PathUtils.h"
#include "framework/core/TextUtils.h"
#include "framework/resources/Buffer.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "platform/Url.h"

#include <cstdlib>
#include <cstring>
#include <set>

namespace Kova {

namespace {

std::vector<std::string> SplitAtBlanks(const std::string& text)
{
    std::vector<std::string> tokens;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = text.find(' ', start);
        tokens.push_back(text.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos)
            return tokens;
        start = blank + 1;
    }
}

// Reads a downloaded list's lines: LF ends a line, CRs and blanks before it go.
std::vector<std::string> SplitDownloadedLines(const std::string& body)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find('\n', start);
        if (end == std::string::npos)
            end = body.size();
        std::string line = body.substr(start, end - start);
        TrimRightCharacters(line, "\r ");
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

} // namespace

InternetManager::InternetManager() = default;

InternetManager::~InternetManager()
{
    SaveAdList();
}

bool InternetManager::IsPlainAdFileName(const std::string& name)
{
    if (name.empty() || name.size() > 255 || name.front() == '/')
        return false;
    std::size_t componentStart = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/') {
            const std::string component = name.substr(componentStart, i - componentStart);
            if (component.empty() || component == "." || component == "..")
                return false;
            componentStart = i + 1;
            continue;
        }
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte <= 0x20 || byte >= 0x7F || std::strchr("\\:*?\"<>|%#", name[i]) != nullptr)
            return false;
    }
    return true;
}

bool InternetManager::FileExists(const std::string& path)
{
    if (AppInstance != nullptr)
        return AppInstance->FileExists(path);
    FILE* file = Platform::OpenFile(path, "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

const AdEntry* InternetManager::FindEntryWithFirstFile(const std::list<AdEntry>& list, const AdEntry& entry)
{
    if (entry.files.empty())
        return nullptr;
    for (const AdEntry& candidate : list) {
        if (!candidate.files.empty() && candidate.files.front() == entry.files.front())
            return &candidate;
    }
    return nullptr;
}

void InternetManager::ParseAdLine(const std::string& line, bool isNew)
{
    if (line.empty())
        return;
    const std::size_t a = line.find_first_not_of(' ');
    if (a == std::string::npos)
        return;
    const std::size_t b = line.find(' ', a);
    if (b == std::string::npos)
        return;

    AdEntry entry;
    const std::string word = StringToLower(line.substr(a, b - a));
    std::string rest;
    if (word == "popup") {
        entry.kind = AdEntry::Popup;
        rest = line.substr(b + 1);
    } else if (word[0] >= '0' && word[0] <= '9') {
        // "popup" may be left out: the line starts with the width.
        entry.kind = AdEntry::Popup;
        rest = line.substr(a);
    } else if (word == "more") {
        entry.kind = AdEntry::More;
        rest = line.substr(b + 1);
    } else {
        return;
    }

    int group = 0;
    int index = 0;
    for (const std::string& token : SplitAtBlanks(rest)) {
        if (token == "|") {
            ++group;
            index = 0;
            continue;
        }
        if (group == 0) {
            if (entry.kind == AdEntry::Popup) {
                if (index == 0)
                    entry.width = std::atoi(token.c_str());
                else if (index == 1)
                    entry.height = std::atoi(token.c_str());
            } else if (index == 0) {
                entry.firstWord = token;
            } else if (index == 1) {
                entry.secondWord = token;
            }
        } else if (group == 1) {
            // A name that could leave the ad folder (or another host) makes
            // the whole line unusable.
            if (!IsPlainAdFileName(token))
                return;
            entry.files.push_back(token);
            if (entry.files.size() == 1) {
                entry.showFirst = true;
                if (const AdEntry* predecessor = FindEntryWithFirstFile(previousEntries, entry)) {
                    entry.showFirst = predecessor->showFirst;
                    entry.selected = predecessor->selected;
                    entry.isNew = predecessor->isNew;
                } else {
                    entry.isNew = isNew;
                }
            }
        } else if (group == 2) {
            if (index == 0)
                entry.showFirst = std::atoi(token.c_str()) != 0;
            else if (index == 1)
                entry.selected = std::atoi(token.c_str()) != 0;
        }
        ++index;
    }
    for (const std::string& file : entry.files) {
        bool queued = false;
        for (const std::string& name : downloadQueue)
            queued = queued || name == file;
        if (!queued)
            downloadQueue.push_back(file);
    }
    currentEntries.push_back(std::move(entry));
}

bool InternetManager::LoadCachedAdList()
{
    return ReadAdListFile();
}

bool InternetManager::ReadAdListFile()
{
    Buffer buffer;
    bool read = false;
    if (AppInstance != nullptr) {
        read = AppInstance->ReadBufferFromFile(AdListFile, buffer);
    } else if (FILE* file = Platform::OpenFile(AdListFile, "rb")) {
        char bytes[4096];
        std::size_t got = 0;
        while ((got = std::fread(bytes, 1, sizeof bytes, file)) > 0)
            buffer.WriteBytes(bytes, got);
        std::fclose(file);
        read = true;
    }
    if (!read)
        return false;
    ParseCachedAdList(buffer);
    return true;
}

void InternetManager::ParseCachedAdList(Buffer& buffer)
{
    buffer.RewindRead();
    while (!buffer.AtEnd())
        ParseAdLine(buffer.ReadLine(), false);
    SelectMoreEntries();
}

bool InternetManager::ProcessDownloadedAdList()
{
    if (listTransfer.GetResultState() != HTTPTransfer::ResultFinished)
        return false;
    listProcessed = true;
    previousEntries = currentEntries;
    currentEntries.clear();
    downloadQueue.clear();
    ParseDownloadedAdList(listTransfer.GetContent());
    SelectMoreEntries();
    return true;
}

void InternetManager::ParseDownloadedAdList(const std::string& body)
{
    int lineNumber = 0;
    for (const std::string& line : SplitDownloadedLines(body)) {
        if (line.empty())
            continue;
        if (lineNumber == 0)
            listFlag = std::atoi(line.c_str()) != 0;
        else if (lineNumber == 1)
            moreGamesURL = line;
        else
            ParseAdLine(line, true);
        ++lineNumber;
    }
}

std::string InternetManager::GetMoreGamesURL()
{
    return ProcessDownloadedAdList() ? moreGamesURL : std::string();
}

void InternetManager::UpdateDownloads()
{
    if (!listProcessed)
        return;
    for (HTTPTransfer& transfer : fileTransfers) {
        const int state = transfer.GetResultState();
        if (state == HTTPTransfer::ResultInProgress)
            continue;
        if (state == HTTPTransfer::ResultFinished) {
            const std::string& target = transfer.GetTargetName();
            // Only names that passed IsPlainAdFileName are ever queued.
            for (std::size_t slash = target.find('/'); slash != std::string::npos; slash = target.find('/', slash + 1))
                MakeDirectoryPath(target.substr(0, slash));
            OutputDebugStringA(("AdFile: " + target + "\r\n").c_str());
            const std::string body = transfer.GetContent();
            Platform::WriteFileAtomically(target, body.data(), body.size());
            Platform::FlushPathCache();
            transfer.Reset();
        } else if (state != HTTPTransfer::ResultIdle) {
            OutputDebugStringA(("Error on AdFile: " + transfer.GetTargetName() + "\r\n").c_str());
            transfer.Reset();
        }
        if (!downloadQueue.empty()) {
            const std::string name = downloadQueue.front();
            downloadQueue.pop_front();
            transfer.GetRelative(name, listTransfer.GetURL());
        }
    }
}

std::string InternetManager::FormatAdLine(const AdEntry& entry)
{
    std::string line = entry.kind == AdEntry::More
                           ? "more " + entry.firstWord + " " + entry.secondWord + " |"
                           : "popup " + std::to_string(entry.width) + " " + std::to_string(entry.height) + " |";
    for (const std::string& file : entry.files)
        line += " " + file;
    line += " | ";
    line += entry.showFirst ? "1 " : "0 ";
    line += entry.selected ? "1 " : "0 ";
    return line;
}

bool InternetManager::SaveAdList()
{
    if (currentEntries.empty())
        return true;
    SelectMoreEntries();
    Buffer buffer;
    for (const AdEntry& entry : currentEntries)
        buffer.WriteLine(FormatAdLine(entry));
    if (AppInstance != nullptr)
        return WriteBufferToFile(AdListFile, buffer);
    return Platform::WriteFileAtomically(AdListFile, buffer.GetData(), buffer.GetDataLength());
}

void InternetManager::UpdateFilesPresent(AdEntry& entry)
{
    bool present = !entry.files.empty();
    for (const std::string& file : entry.files) {
        if (!FileExists(file))
            present = false;
    }
    entry.filesPresent = present;
}

void InternetManager::UpdateAllFilesPresent()
{
    for (AdEntry& entry : currentEntries)
        UpdateFilesPresent(entry);
}

void InternetManager::SelectMoreEntries()
{
    std::list<AdEntry> candidates;
    std::set<std::string, StringLessNoCaseCompare> seen;
    int count = 0;

    for (AdEntry& entry : previousEntries) {
        if (entry.kind != AdEntry::More || FindEntryWithFirstFile(currentEntries, entry) != nullptr)
            continue;
        UpdateFilesPresent(entry);
        if (entry.filesPresent)
            candidates.push_back(entry);
    }
    for (AdEntry& entry : currentEntries) {
        if (entry.kind != AdEntry::More)
            continue;
        UpdateFilesPresent(entry);
        if (!entry.filesPresent)
            continue;
        if (entry.selected) {
            candidates.push_back(entry);
        } else if (!entry.isNew) {
            seen.insert(entry.secondWord);
            ++count;
        }
    }
    currentEntries.remove_if([](const AdEntry& entry) { return entry.selected; });

    for (auto it = candidates.begin(); it != candidates.end() && count < moreLimit;) {
        if (seen.insert(it->secondWord).second) {
            it->selected = true;
            currentEntries.push_back(*it);
            ++count;
            it = candidates.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = candidates.begin(); it != candidates.end() && count < moreLimit; ++it) {
        it->selected = true;
        currentEntries.push_back(*it);
        ++count;
    }
}

bool InternetManager::HasPriorityPopup()
{
    UpdateAllFilesPresent();
    for (const AdEntry& entry : currentEntries) {
        if (entry.kind == AdEntry::Popup && entry.filesPresent && entry.showFirst)
            return true;
    }
    return false;
}

void InternetManager::ShowExitPopup()
{
    UpdateAllFilesPresent();
    std::vector<AdEntry*> present;
    AdEntry* chosen = nullptr;
    for (AdEntry& entry : currentEntries) {
        if (entry.kind != AdEntry::Popup || !entry.filesPresent)
            continue;
        present.push_back(&entry);
        if (chosen == nullptr && entry.showFirst)
            chosen = &entry;
    }
    if (chosen == nullptr) {
        if (present.empty())
            return;
        const auto r = static_cast<std::size_t>(static_cast<unsigned>(RandomNumber()) % present.size());
        chosen = present[r];
    }
    if (AppInstance != nullptr && AppInstance->IsPlayingDemo())
        return;
    OpenPopupPage(chosen->files.front(), chosen->width, chosen->height);
    // The next exit prefers another one.
    chosen->showFirst = false;
}

bool InternetManager::OpenPopupPage(const std::string& page, int, int)
{
    // The browser takes no window size; the page is only ever a checked plain
    // file of the ad folder.
    return IsPlainAdFileName(page) && Platform::OpenLocalFile(page);
}

} // namespace Kova
