#pragma once
// The ad list: popups (a page of local files shown when the program ends) and
// "more" entries (pairs of words with their files, for a list of further
// products). The list lives in "adlist.txt" in the current folder, is read at
// start-up and written back when the manager goes; a list downloaded from the
// ad server replaces it, and its files are then downloaded beside it.

#include "framework/app/HTTPTransfer.h"

#include <array>
#include <list>
#include <string>
#include <vector>

namespace Kova {

class Buffer;

struct AdEntry {
    enum Kind { Popup = 1, More = 2 };

    int kind = Popup;
    // The popup window's client size.
    int width = 0;
    int height = 0;
    // Relative to the current folder and to the list's address; the first is
    // the page that is shown.
    std::vector<std::string> files;
    // Computed: there is a file and every file exists.
    bool filesPresent = false;
    bool showFirst = false;
    bool selected = false;
    // From a downloaded list, without a predecessor; not stored.
    bool isNew = false;
    std::string firstWord;
    // Compared without regard to case when entries are chosen.
    std::string secondWord;
};

class InternetManager {
public:
    static constexpr const char* AdListFile = "adlist.txt";
    static constexpr int FileTransferCount = 4;

    InternetManager();
    virtual ~InternetManager();
    InternetManager(const InternetManager&) = delete;
    InternetManager& operator=(const InternetManager&) = delete;

    // Appends the entry one line of a list describes; lines that describe
    // none, or that name a file outside the ad folder, are ignored.
    virtual void ParseAdLine(const std::string& line, bool isNew);

    bool LoadCachedAdList();
    bool ReadAdListFile();
    // The lines of a cached list, then the choice of "more" entries.
    void ParseCachedAdList(Buffer& buffer);
    // Takes in the downloaded list once the list's transfer has finished.
    bool ProcessDownloadedAdList();
    // The first line (a number), the more-games address, then one entry per line.
    void ParseDownloadedAdList(const std::string& body);
    std::string GetMoreGamesURL();
    // Once per frame: moves finished ad files to disk and starts the next ones.
    void UpdateDownloads();
    bool SaveAdList();
    // Keeps at most moreLimit "more" entries chosen for display.
    void SelectMoreEntries();
    static std::string FormatAdLine(const AdEntry& entry);
    // The first entry of the list whose first file is the entry's; none when
    // the entry has no files.
    static const AdEntry* FindEntryWithFirstFile(const std::list<AdEntry>& list, const AdEntry& entry);
    void UpdateFilesPresent(AdEntry& entry);
    void UpdateAllFilesPresent();
    bool HasPriorityPopup();
    void ShowExitPopup();

    // A name an ad list may give a file: a relative path of plain components
    // ('/' between them), no "..", no drive, scheme, query or control character.
    static bool IsPlainAdFileName(const std::string& name);

    // The list's download: the owner starts a GET of the list's address on it
    // (its address is the base of the files' names).
    HTTPTransfer& GetListTransfer() { return listTransfer; }
    const std::list<AdEntry>& GetCurrentEntries() const { return currentEntries; }
    const std::list<AdEntry>& GetPreviousEntries() const { return previousEntries; }
    const std::list<std::string>& GetDownloadQueue() const { return downloadQueue; }
    bool GetListFlag() const { return listFlag; }
    int GetMoreLimit() const { return moreLimit; }

protected:
    // Opens the popup's page (an existing plain file of the ad folder) in the
    // system's browser; the size is the wanted client size.
    virtual bool OpenPopupPage(const std::string& page, int width, int height);

private:
    bool FileExists(const std::string& path);

    int moreLimit = 4;
    HTTPTransfer listTransfer;
    std::array<HTTPTransfer, FileTransferCount> fileTransfers;
    bool listFlag = true;
    bool listProcessed = false;
    std::string moreGamesURL;
    std::list<AdEntry> currentEntries;
    std::list<AdEntry> previousEntries;
    std::list<std::string> downloadQueue;
};

} // namespace Kova
