#pragma once
// A private folder for one test under the system's temporary folder, removed
// with everything in it when the object goes:
//
//   Kova::Test::TempFolder folder("kova-pak");
//   WriteBytes(folder.File("data/main.pak"), bytes);  // data/ is made
//   ScopedEnv config("XDG_CONFIG_HOME", folder.Folder("config"));

#include <filesystem>
#include <string>

namespace Kova::Test {

class TempFolder {
public:
    // Makes <temp>/<prefix>-XXXXXX (mode 0700); throws std::runtime_error when it cannot.
    explicit TempFolder(const std::string& prefix = "kova-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    // A path inside the folder; nothing is made.
    std::string operator/(const std::string& relative) const;
    // A file path inside the folder ('/' separated); its parent folders are made.
    std::string File(const std::string& relative) const;
    // A folder inside the folder, made and private to the user.
    std::string Folder(const std::string& relative) const;

private:
    std::filesystem::path mPath;
};

// Removes a folder and its contents and answers whether it is gone. Files that
// another process removes meanwhile (a server cleaning up after itself) are no
// error: it tries again for a moment. Never throws.
bool RemoveTree(const std::filesystem::path& folder);

} // namespace Kova::Test
