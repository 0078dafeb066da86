// The first start's move of the player files from the working folder into
// the user's own data folder: made owner-only, nothing moved over files that
// are there, and a copy between file systems that removes the source only
// once every file has arrived.

#include "game/app/UserDataMigration.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace Kova {
namespace {

namespace fs = std::filesystem;

class UserDataMigrationTest : public ::testing::Test {
protected:
    UserDataMigrationTest() { fs::current_path(work); }
    ~UserDataMigrationTest() override { fs::current_path(mPrevious); }

    static void Write(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream file(path);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

    Kova::Test::TempFolder root{"kova-userdata"};
    const std::string work = root.Folder("work");
    const std::string data = root / "share/Quorin Games/BriskoVelmar/";

private:
    fs::path mPrevious = fs::current_path();
};

TEST_F(UserDataMigrationTest, TheFolderMovesIntoAnOwnerOnlyDataFolder)
{
    Write("userdata/users.dat", "list");
    Write("userdata/replays/shot.vodr", "replay");
    EXPECT_TRUE(MigrateUserData(data));
    EXPECT_FALSE(fs::exists("userdata"));
    EXPECT_EQ(Read(data + "userdata/users.dat"), "list");
    EXPECT_EQ(Read(data + "userdata/replays/shot.vodr"), "replay");
    struct stat info {};
    ASSERT_EQ(::stat(data.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "the data folder is the user's own";
}

TEST_F(UserDataMigrationTest, PlayerFilesInTheDataFolderStayAndNothingMoves)
{
    Write("userdata/users.dat", "old");
    Write(data + "userdata/users.dat", "new");
    EXPECT_TRUE(MigrateUserData(data));
    EXPECT_EQ(Read("userdata/users.dat"), "old");
    EXPECT_EQ(Read(data + "userdata/users.dat"), "new");
    EXPECT_TRUE(MigrateUserData(root / "nowhere/")) << "nothing to move";
}

TEST_F(UserDataMigrationTest, AFailedCopyBetweenFileSystemsLeavesTheSourceWhole)
{
    // /dev/shm is another file system than the temporary folder's on most
    // machines; where it is not, the rename does the move instead.
    const fs::path shm = fs::path("/dev/shm") / ("kova-move-" + std::to_string(::getpid()));
    if (!fs::is_directory("/dev/shm"))
        GTEST_SKIP() << "no second file system";
    fs::remove_all(shm);
    Write(shm / "from/a.dat", "a");
    Write(shm / "from/b/c.dat", "c");
    EXPECT_TRUE(MoveFolderTree((shm / "from").string(), root / "to"));
    EXPECT_FALSE(fs::exists(shm / "from"));
    EXPECT_EQ(Read(root / "to/b/c.dat"), "c");

    // An entry that cannot be copied (a socket): nothing arrives and the source stays whole.
    Write(shm / "again/a.dat", "a");
    Write(shm / "again/z/z.dat", "z");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (shm / "again/socket").string();
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_FALSE(MoveFolderTree((shm / "again").string(), root / "again"));
    ::close(listener);
    EXPECT_EQ(Read(shm / "again/a.dat"), "a");
    EXPECT_EQ(Read(shm / "again/z/z.dat"), "z");
    EXPECT_FALSE(fs::exists(root / "again")) << "what was copied is taken back";
    fs::remove_all(shm);
}

} // namespace
} // namespace Kova
