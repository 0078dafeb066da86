#pragma once
// The player files of an older copy of the game kept a "userdata" folder in
// the folder the game runs in; on the first start that finds none in the
// user's data folder, they move there.

#include <string>

namespace Kova {

// Makes every missing folder of the path readable by its owner only; folders
// that exist are left as they are.
bool MakePrivateFolder(const std::string& path);

// Moves the folder `from` to `to`, which must not exist yet: a rename when
// both lie on one file system, otherwise every file is copied first and the
// source removed only once all of them were. False, with the source whole
// and nothing left at `to`, when that fails.
bool MoveFolderTree(const std::string& from, const std::string& to);

// The first start's move of "userdata" from the working folder into the data
// folder (made owner-only), unless the data folder holds player files
// already. True when nothing had to move or the move went through.
bool MigrateUserData(const std::string& dataFolder);

} // namespace Kova
