#pragma once
// Path, folder and file helpers, and the Windows version tests. Paths are
// narrow text; '\' and '/' both separate unless a function says otherwise.
// Nothing here throws.

#include <set>
#include <string>

namespace Kova {

// The part after the last separator; without the extension when asked (the
// last '.' after that separator and what follows it).
std::string ExtractFileName(const std::string& path, bool withoutExtension = false);
// The part before the last separator (with it when asked); empty without one.
std::string ExtractDirectory(const std::string& path, bool withSeparator = false);
std::string RemoveTrailingSlash(const std::string& path);
// Appends '\' unless the path is empty or already ends in a separator.
std::string AddTrailingSlash(const std::string& path);

// The path made absolute against the base folder. Resolution stops at the
// first ordinary component; ".." never climbs above the base's root.
std::string ResolvePath(const std::string& path, const std::string& base);
std::string GetCurrentFolder();
std::string GetFullPath(const std::string& path);
// Removes "folder/../" steps ('/' only). False, with the path as far as it
// got, when a step has no folder before it to remove.
bool CollapseParentRefs(std::string& path);

// Whether a path read from data stays below the folder it is taken from:
// not empty, no root, no drive letter and no ".." step.
bool IsContainedRelativePath(const std::string& path);

// Creates every folder along the path; existing ones are fine.
void MakeDirectoryPath(const std::string& path);
// Deletes the folder and everything in it. Symbolic links are removed as
// entries; what they point to is left alone.
bool DeleteFolderTree(const std::string& folder);
// Opening a folder to every account has no counterpart here (the data folder
// is the user's own); nothing changes and the result is true.
bool AllowEveryoneFullAccess(const std::string& path);

// The numbers n of the files named <file name of base>n<suffix> (any letter
// case) in the base's folder; true when there is at least one.
bool FindNumberedFiles(const std::string& basePath, const std::string& suffix, std::set<int>* numbers = nullptr);
// The highest such number (0 when none); with deleteOldest, removes the
// lowest-numbered file once at least keepCount exist.
int GetHighestNumberedFile(const std::string& basePath, const std::string& suffix, int keepCount, bool deleteOldest);

// Empty until set; ends with a separator when set.
std::string GetAppDataFolder();
void SetAppDataFolder(const std::string& folder);

bool IsWindows9x();
bool IsWindowsVistaOrLater();

} // namespace Kova
