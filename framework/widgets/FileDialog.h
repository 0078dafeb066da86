#pragma once

#include "platform/Messages.h"

#include <string>
#include <utility>
#include <vector>

namespace Kova {

// The system's open or save dialog: a title, filters, an initial folder and
// file, and the chosen path. With a settings key it remembers the last folder
// and file name in the user's settings store ("<prefix>_dir",
// "<prefix>_file"), so that the next dialog of the same kind opens there.
// Made on the caller's stack, configured, shown once.
class FileDialog {
public:
    explicit FileDialog(bool save);
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;
    virtual ~FileDialog();

    // Runs the dialog on the calling thread. False when it was cancelled or
    // failed: the results are then empty and nothing is remembered.
    virtual bool Show(HWND owner = nullptr);
    // The owner used when Show gets none.
    virtual HWND GetOwnerWindow() const { return nullptr; }

    void SetTitle(const std::string& title) { mTitle = title; }
    void SetInitialFile(const std::string& name) { mInitialFile = name; }
    // A save dialog only; an open dialog ignores it.
    void SetOverwritePrompt(bool on);
    void SetNoChangeDir(bool on) { mNoChangeDir = on; }
    // keyPath below the user's settings root ("SOFTWARE\Maker\Product"); an
    // empty key path remembers nothing.
    void SetRegistryMemory(const std::string& keyPath, const std::string& valuePrefix);
    // Unless forced, a remembered folder wins over the given one.
    void SetInitialDirectory(const std::string& folder, bool force);
    // A pattern such as "*.dat" (several joined by ';') and its description.
    void AddFilter(const std::string& pattern, const std::string& description);

    // The first result, or empty.
    std::string GetFileName() const;
    const std::vector<std::string>& GetResults() const { return mResults; }

    std::string ReadRememberedDirectory() const;
    std::string ReadRememberedFile() const;
    void WriteRememberedDirectory(const std::string& folder) const;
    void WriteRememberedFile(const std::string& name) const;

    bool IsSave() const { return mSave; }
    bool GetOverwritePrompt() const { return mOverwritePrompt; }
    bool GetFileMustExist() const { return mFileMustExist; }

protected:
    bool mSave = false;
    bool mOverwritePrompt = false;
    bool mFileMustExist = true;
    bool mNoChangeDir = false;
    std::vector<std::pair<std::string, std::string>> mFilters;  // pattern, description
    std::vector<std::string> mResults;
    std::string mTitle;
    std::string mInitialFile;
    std::string mInitialDir;
    std::string mRegistryKey;
    std::string mValuePrefix;

private:
    std::string ReadRemembered(const std::string& suffix) const;
    void WriteRemembered(const std::string& suffix, const std::string& text) const;
};

} // namespace Kova
