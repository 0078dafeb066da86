#pragma once
// Points the user's data folder somewhere else for a scope and puts the old
// one back when the scope ends:
//
//   Kova::Test::ScopedDataFolder data(folder.Folder("data") + "/");

#include "framework/core/PathUtils.h"

#include <string>

namespace Kova::Test {

class ScopedDataFolder {
public:
    explicit ScopedDataFolder(const std::string& folder) : mOld(GetAppDataFolder()) { SetAppDataFolder(folder); }
    ~ScopedDataFolder() { SetAppDataFolder(mOld); }
    ScopedDataFolder(const ScopedDataFolder&) = delete;
    ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

private:
    std::string mOld;
};

} // namespace Kova::Test
