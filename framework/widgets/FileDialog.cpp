#include "framework/widgets/FileDialog.h"

#include "framework/core/PathUtils.h"
#include "platform/FileChooser.h"
#include "platform/Registry.h"

#include <algorithm>
#include <cstring>

namespace Kova {

namespace {

// The path buffer handed to the dialog, and the longest remembered value read.
constexpr std::size_t PathBufferSize = 8192;
constexpr DWORD RememberedValueSize = 4096;

} // namespace

FileDialog::FileDialog(bool save) : mSave(save), mFileMustExist(!save) {}

FileDialog::~FileDialog() = default;

void FileDialog::SetOverwritePrompt(bool on)
{
    if (mSave)
        mOverwritePrompt = on;
}

void FileDialog::SetRegistryMemory(const std::string& keyPath, const std::string& valuePrefix)
{
    mRegistryKey = keyPath;
    mValuePrefix = valuePrefix;
}

void FileDialog::SetInitialDirectory(const std::string& folder, bool force)
{
    if (!force && !ReadRememberedDirectory().empty())
        return;
    mInitialDir = folder;
}

void FileDialog::AddFilter(const std::string& pattern, const std::string& description)
{
    mFilters.emplace_back(pattern, description);
}

std::string FileDialog::GetFileName() const
{
    return mResults.empty() ? std::string() : mResults.front();
}

// The memory lives in the user's own store: one account's dialogs never
// change another's, and no machine-wide key needs rights to write.
std::string FileDialog::ReadRemembered(const std::string& suffix) const
{
    if (mRegistryKey.empty())
        return std::string();
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, mRegistryKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::string();
    char text[RememberedValueSize] = {};
    DWORD type = REG_NONE;
    DWORD size = RememberedValueSize;
    const LSTATUS status =
        RegQueryValueExA(key, (mValuePrefix + suffix).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return std::string();
    // Stored with or without its terminating zero.
    return std::string(text, strnlen(text, std::min<DWORD>(size, RememberedValueSize)));
}

void FileDialog::WriteRemembered(const std::string& suffix, const std::string& text) const
{
    if (mRegistryKey.empty())
        return;
    HKEY key = nullptr;
    char emptyClass[] = "";
    if (RegCreateKeyExA(HKEY_CURRENT_USER, mRegistryKey.c_str(), 0, emptyClass, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, (mValuePrefix + suffix).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}

std::string FileDialog::ReadRememberedDirectory() const { return ReadRemembered("_dir"); }

std::string FileDialog::ReadRememberedFile() const { return ReadRemembered("_file"); }

void FileDialog::WriteRememberedDirectory(const std::string& folder) const { WriteRemembered("_dir", folder); }

void FileDialog::WriteRememberedFile(const std::string& name) const { WriteRemembered("_file", name); }

bool FileDialog::Show(HWND owner)
{
    if (owner == nullptr)
        owner = GetOwnerWindow();
    mResults.clear();

    std::string filter;
    for (const auto& [pattern, description] : mFilters) {
        filter.append(description).push_back('\0');
        filter.append(pattern).push_back('\0');
    }
    filter.append(2, '\0');

    // Longer names than the buffers hold are cut, never written past them.
    std::vector<char> file(PathBufferSize, '\0');
    const std::string initialFile = mInitialFile.empty() ? ReadRememberedFile() : mInitialFile;
    std::memcpy(file.data(), initialFile.data(), std::min(initialFile.size(), PathBufferSize - 1));
    std::string initialDir = mInitialDir.empty() ? ReadRememberedDirectory() : mInitialDir;
    initialDir = initialDir.substr(0, PathBufferSize - 1);

    OPENFILENAMEA record;
    record.lStructSize = sizeof record;
    record.hwndOwner = owner;
    record.lpstrFilter = filter.c_str();
    record.lpstrFile = file.data();
    record.nMaxFile = static_cast<DWORD>(PathBufferSize - 1);
    record.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    record.lpstrTitle = mTitle.c_str();
    record.Flags = OFN_EXPLORER;
    if (mOverwritePrompt)
        record.Flags |= OFN_OVERWRITEPROMPT;
    if (mFileMustExist)
        record.Flags |= OFN_FILEMUSTEXIST;
    if (mNoChangeDir)
        record.Flags |= OFN_NOCHANGEDIR;

    const BOOL chosen = mSave ? GetSaveFileNameA(&record) : GetOpenFileNameA(&record);
    if (!chosen)
        return false;
    const std::string path(file.data(), strnlen(file.data(), file.size()));
    mResults.push_back(path);
    WriteRememberedFile(ExtractFileName(path));
    WriteRememberedDirectory(ExtractDirectory(path));
    return true;
}

} // namespace Kova
