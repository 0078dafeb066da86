// The profile list: its file byte for byte, names without regard to ASCII
// letter case, ids and stamps, the 200-profile limit, deletion and renaming,
// and damaged or lost lists.

#include "game/players/ProfileMgr.h"

#include "game/players/GameMode.h"
#include "tests/game/players/PlayersTestSupport.h"
#include "tests/support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Kova {
namespace {

using Test::Bytes;
using Test::Hex;

class ProfileMgrTest : public Kova::Test::PlayerDataFolder {
protected:
    Bytes ListBytes() { return Kova::Test::StreamBytes(profiles); }

    ProfileMgr profiles;
};

TEST_F(ProfileMgrTest, ListFileByteForByte)
{
    // Ids and stamps come from the file's largest ones.
    Kova::Test::WriteFileBytes(DataPath("userdata/users.dat"), Hex("02000000 0100 0300 416E6E 04000000 00000000"));
    profiles.Load();
    PlayerInfo* ann = profiles.FindByName("ann");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->GetName(), "Ann");
    EXPECT_EQ(ann->GetStamp(), 5);
    EXPECT_EQ(profiles.GetNextStamp(), 6);

    const Bytes file = Hex("02000000 0100 0300 416E6E 05000000 01000000");
    ProfileMgr one;
    one.AddProfile("Ann");
    for (int i = 0; i < 4; ++i)
        one.FindByName("Ann");
    EXPECT_EQ(Kova::Test::StreamBytes(one), file);
    EXPECT_EQ(file.size(), 19u);
    ASSERT_TRUE(one.Save());
    EXPECT_EQ(Kova::Test::FileBytes(DataPath("userdata/users.dat")), file);
    SaveFuzzSeed("ProfileList", "one", file);

    // In name order, whatever the letter case.
    ProfileMgr three;
    for (const char* name : {"carl", "Bo", "ann"})
        three.AddProfile(name);
    const Bytes sorted = Kova::Test::StreamBytes(three);
    EXPECT_EQ(sorted, Hex("02000000 0300 0300 616E6E 03000000 03000000 0200 426F 02000000 02000000"
                          "0400 6361726C 01000000 01000000"));
    SaveFuzzSeed("ProfileList", "three", sorted);
    SaveFuzzSeed("ProfileList", "version1", Hex("01000000 0100 0300 416E6E 05000000 01000000"));
    SaveFuzzSeed("ProfileList", "huge", Hex("02000000 FFFF 0300 416E6E 05000000 01000000"));
}

TEST_F(ProfileMgrTest, NamesDifferOnlyBeyondAsciiLetterCase)
{
    PlayerInfo* ann = profiles.AddProfile("Ann");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(profiles.AddProfile("ann"), nullptr);
    EXPECT_EQ(profiles.AddProfile("ANN"), nullptr);
    // Letters outside ASCII fold nowhere, whatever the locale: É and é are two names.
    EXPECT_NE(profiles.AddProfile("\xC9ve"), nullptr);
    EXPECT_NE(profiles.AddProfile("\xE9ve"), nullptr);
    EXPECT_EQ(profiles.GetProfiles().size(), 3u);

    // Renaming to another letter case keeps the record and the id.
    ann->mFaeries = 9;
    EXPECT_TRUE(profiles.RenameProfile("ann", "ANN"));
    ASSERT_EQ(profiles.GetProfiles().size(), 3u);
    PlayerInfo* renamed = profiles.GetProfiles().find("Ann")->second.get();
    EXPECT_EQ(renamed, ann);
    EXPECT_EQ(renamed->GetName(), "ANN");
    EXPECT_EQ(renamed->GetId(), 1);
    EXPECT_EQ(profiles.GetProfiles().begin()->first, "ANN");

    // To another name: the whole record goes along; a taken name or a missing profile fails.
    EXPECT_FALSE(profiles.RenameProfile("ANN", "\xE9VE"));
    EXPECT_FALSE(profiles.RenameProfile("Zed", "Bo"));
    EXPECT_TRUE(profiles.RenameProfile("ANN", "Bo"));
    const auto& list = profiles.GetProfiles();
    EXPECT_FALSE(list.contains("Ann"));
    ASSERT_TRUE(list.contains("bo"));
    EXPECT_EQ(list.find("bo")->second->GetName(), "Bo");
    EXPECT_EQ(list.find("bo")->second->GetId(), 1);
    EXPECT_EQ(list.find("bo")->second->mFaeries, 9);
}

TEST_F(ProfileMgrTest, IdsAndStampsFollowTheList)
{
    Kova::Test::WriteFileBytes(DataPath("userdata/users.dat"),
                         Hex("02000000 0200 0100 41 09000000 03000000 0100 42 02000000 07000000"));
    profiles.Load();
    EXPECT_EQ(profiles.GetNextId(), 8);
    EXPECT_EQ(profiles.GetNextStamp(), 10);
    EXPECT_EQ(profiles.AddProfile("C")->GetId(), 8);

    // Selection reads the profile's file and stamps it most recent.
    PlayerInfo* a = profiles.GetProfiles().find("A")->second.get();
    a->mFaeries = 5;
    ASSERT_TRUE(a->Save());
    a->mFaeries = 0;
    EXPECT_EQ(profiles.GetFirst(), a);
    EXPECT_EQ(a->mFaeries, 5);
    EXPECT_EQ(a->GetStamp(), 11);
    EXPECT_EQ(profiles.FindByName("nobody"), nullptr);

    ProfileMgr empty;
    EXPECT_EQ(empty.GetFirst(), nullptr);
    EXPECT_EQ(empty.GetNextId(), 1);
}

TEST_F(ProfileMgrTest, DamagedOrLostListsNeverHandOutAnOldId)
{
    // A list that another version wrote, or a damaged one, reads as empty.
    for (const Bytes& file : {Hex("03000000 0100 0100 41 01000000 01000000"), Hex("02000000 0200 0100 41 0100")}) {
        Kova::Test::WriteFileBytes(DataPath("userdata/users.dat"), file);
        profiles.Load();
        EXPECT_TRUE(profiles.GetProfiles().empty());
    }
    SaveFuzzSeed("ProfileList", "short", Hex("02000000 0200 0100 41 0100"));

    // The profiles and saved games of the lost list stay on disk; new ids pass above them.
    Kova::Test::WriteFileBytes(DataPath("userdata/user4.dat"), Bytes{1});
    Kova::Test::WriteFileBytes(DataPath("userdata/duel9.sav"), Bytes{1});
    Kova::Test::WriteFileBytes(DataPath("userdata/users.dat"), Hex("02000000 0100 0100 41 01000000 02000000"));
    profiles.Load();
    EXPECT_EQ(profiles.GetNextId(), 3);
    EXPECT_EQ(profiles.AddProfile("New")->GetId(), 10);
    EXPECT_EQ(profiles.AddProfile("Next")->GetId(), 11);
    std::filesystem::remove(DataPath("userdata/users.dat"));
    profiles.Load();
    EXPECT_EQ(profiles.AddProfile("Again")->GetId(), 10);
}

TEST_F(ProfileMgrTest, TheOldestOfTwoHundredAndOneGoesWithItsFiles)
{
    for (int i = 0; i < ProfileMgr::MaxProfiles; ++i)
        profiles.AddProfile("P" + std::to_string(i));
    // Every profile used since but P57 and P58; P57 was used least recently.
    for (int i = 0; i < ProfileMgr::MaxProfiles; ++i)
        if (i != 57 && i != 58)
            profiles.FindByName("P" + std::to_string(i));
    Kova::Test::WriteFileBytes(DataPath("userdata/user58.dat"), Bytes{1}); // P57's id is 58
    Kova::Test::WriteFileBytes(DataPath("userdata/arcade58.sav"), Bytes{1});
    Kova::Test::WriteFileBytes(DataPath("userdata/user59.dat"), Bytes{1});
    ASSERT_EQ(profiles.GetProfiles().find("P57")->second->GetId(), 58);

    ASSERT_NE(profiles.AddProfile("Newest"), nullptr);
    EXPECT_EQ(profiles.GetProfiles().size(), 200u);
    EXPECT_FALSE(profiles.GetProfiles().contains("P57"));
    EXPECT_TRUE(profiles.GetProfiles().contains("P58"));
    EXPECT_FALSE(Exists("userdata/user58.dat"));
    EXPECT_FALSE(Exists("userdata/arcade58.sav"));
    EXPECT_TRUE(Exists("userdata/user59.dat"));
    // The list on disk already lacks it.
    ProfileMgr reloaded;
    reloaded.Load();
    EXPECT_EQ(reloaded.GetProfiles().size(), 200u);
    EXPECT_FALSE(reloaded.GetProfiles().contains("P57"));
}

TEST_F(ProfileMgrTest, AmongEqualStampsTheFirstInNameOrderGoes)
{
    Kova::Test::WriteFileBytes(DataPath("userdata/users.dat"), Hex("02000000 0300 0100 42 01000000 01000000"
                                                             "0100 61 01000000 02000000 0100 43 02000000 03000000"));
    profiles.Load();
    profiles.DropLeastRecent();
    EXPECT_FALSE(profiles.GetProfiles().contains("a"));
    EXPECT_EQ(profiles.GetProfiles().size(), 2u);
}

TEST_F(ProfileMgrTest, DeletionSavesTheListBeforeTheFilesGo)
{
    PlayerInfo* ann = profiles.AddProfile("Ann");
    profiles.AddProfile("Bo");
    ASSERT_TRUE(ann->Save());
    Kova::Test::WriteFileBytes(DataPath("userdata/stage1.sav"), Bytes{1});
    ASSERT_TRUE(profiles.Save());

    EXPECT_FALSE(profiles.DeleteProfile("Cy"));
    EXPECT_TRUE(profiles.DeleteProfile("ANN"));
    EXPECT_FALSE(Exists("userdata/user1.dat"));
    EXPECT_FALSE(Exists("userdata/stage1.sav"));
    ProfileMgr reloaded;
    reloaded.Load();
    EXPECT_EQ(reloaded.GetProfiles().size(), 1u);

    // When the list cannot be written the files stay: the list on disk still names them.
    PlayerInfo* bo = profiles.GetProfiles().find("Bo")->second.get();
    ASSERT_TRUE(bo->Save());
    std::filesystem::remove(DataPath("userdata/users.dat"));
    std::filesystem::create_directory(DataPath("userdata/users.dat"));
    EXPECT_TRUE(profiles.DeleteProfile("Bo"));
    EXPECT_TRUE(Exists("userdata/user2.dat"));
}

TEST_F(ProfileMgrTest, LoadRemovesWhatAnInterruptedSaveLeft)
{
    profiles.AddProfile("Ann");
    ASSERT_TRUE(profiles.Save());
    Kova::Test::WriteFileBytes(DataPath("userdata/.users.dat.tmp-Zz09aB"), Bytes{2});
    Kova::Test::WriteFileBytes(DataPath("userdata/.highscores.dat.tmp-Zz09aB"), Bytes{2});
    profiles.Load();
    EXPECT_FALSE(Exists("userdata/.users.dat.tmp-Zz09aB"));
    EXPECT_TRUE(Exists("userdata/.highscores.dat.tmp-Zz09aB")) << "another file's is left to its own store";
    EXPECT_EQ(profiles.GetProfiles().size(), 1u);
}

} // namespace
} // namespace Kova
