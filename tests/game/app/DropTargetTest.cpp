// Dropped files: the file-list block's reader, the drop target's formats and
// its listener's answers, and the application playing a dropped replay.

#include "game/app/DropTarget.h"

#include "game/app/OrbwrightApp.h"
#include "platform/DragDrop.h"
#include "tests/game/app/AppScreensSupport.h"
#include "tests/support/FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kova {
namespace {

using namespace std::string_literals;

std::vector<std::uint8_t> WideBlock(const std::u16string& list, std::size_t dropLast = 0)
{
    std::vector<std::uint8_t> block(20, 0);
    block[0] = 20;
    block[16] = 1;
    for (const char16_t unit : list) {
        block.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        block.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    block.resize(block.size() - dropLast);
    return block;
}

std::vector<std::string> Read(const std::vector<std::uint8_t>& block, std::size_t size)
{
    static int seeds = 0;
    SaveFuzzSeed("DroppedFileNames", "block" + std::to_string(++seeds),
                 std::vector<std::uint8_t>(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(size)));
    std::vector<std::string> names;
    ReadDroppedFileNames(size, names, block.data());
    return names;
}

TEST(ReadDroppedFileNames, ReadsNarrowAndWideListsInsideTheBlockOnly)
{
    using Names = std::vector<std::string>;
    const std::vector<std::uint8_t> two = Platform::MakeFileDropBlock({"/tmp/a.vodr", "/tmp/b.vodr"}, 0, 0);
    EXPECT_EQ(Read(two, two.size()), (Names{"/tmp/a.vodr", "/tmp/b.vodr"}));
    EXPECT_EQ(Read(two, 20), Names{}) << "a block of its header alone";
    std::vector<std::uint8_t> outside = two;
    outside[0] = static_cast<std::uint8_t>(two.size());
    EXPECT_EQ(Read(outside, outside.size()), Names{}) << "an offset at the size";
    outside[0] = 0xFF;
    EXPECT_EQ(Read(outside, outside.size()), Names{}) << "an offset past the size";
    EXPECT_EQ(Read(two, 25), Names{}) << "an unfinished name is no name";

    const std::vector<std::uint8_t> utf8 = Platform::MakeFileDropBlock({"/tmp/\xC3\xA9t\xC3\xA9.VODR"}, 0, 0);
    EXPECT_EQ(Read(utf8, utf8.size()), Names{"/tmp/\xC3\xA9t\xC3\xA9.VODR"}) << "kept as it is";

    // Wide: converted, not cut to 8 bits; a surrogate pair is one character.
    const std::vector<std::uint8_t> wide = WideBlock(u"/x/\u0436\U0001F600.vodr\0/y.vodr\0\0"s);
    EXPECT_EQ(Read(wide, wide.size()), (Names{"/x/\xD0\xB6\xF0\x9F\x98\x80.vodr", "/y.vodr"}));
    // A list ending on an odd byte stops at its last whole character.
    const std::vector<std::uint8_t> odd = WideBlock(u"/a\0/bc"s);
    std::vector<std::uint8_t> oddBlock = odd;
    oddBlock.push_back(0);
    EXPECT_EQ(Read(oddBlock, oddBlock.size()), Names{"/a"});
}

class RecordingListener : public DragDropListener {
public:
    std::vector<int> asked;
    int accept = -1;
    int drops = 0;
    HWND GetDropWindow() override { return nullptr; }
    HRESULT DragEnter(const DropData&, int, POINT, int& effect, int format) override
    {
        asked.push_back(format);
        if (format == accept)
            effect = DropEffectCopy;
        else
            effect = DropEffectNone;
        return S_OK;
    }
    HRESULT Drop(const DropData&, int, POINT, int&, int format) override
    {
        drops += format;
        return S_OK;
    }
};

TEST(DropTarget, FormatsAreMergedAndAskedInOrderAndOnlyAnAcceptedDragDrops)
{
    RecordingListener listener;
    DropTargetImpl& target = listener.GetDropTarget();
    listener.AddAcceptedFormat(15, 1);
    listener.AddAcceptedFormat(15, 4);
    listener.AddAcceptedFormat(1, 1);
    ASSERT_NE(target.FindFormat(15), nullptr);
    EXPECT_EQ(target.FindFormat(15)->media, 5u);
    listener.RemoveAcceptedFormat(15, 5);
    EXPECT_EQ(target.FindFormat(15), nullptr);
    listener.AddAcceptedFormat(15, 1);

    DropData data;
    data.offers.push_back({1, 1, {}});
    data.offers.push_back({15, 1, {}});
    int effect = DropEffectCopy;
    listener.accept = 7;
    EXPECT_EQ(target.DragEnter(data, 0, POINT{}, effect), E_FAIL);
    EXPECT_EQ(effect, DropEffectNone);
    EXPECT_EQ(listener.asked, (std::vector<int>{1, 15})) << "the accepted list's order";
    effect = DropEffectCopy;
    EXPECT_EQ(target.DragOver(0, POINT{}, effect), S_OK);
    EXPECT_EQ(effect, DropEffectNone) << "a refused drag shows no effect";

    listener.accept = 15;
    effect = DropEffectCopy;
    EXPECT_EQ(target.DragEnter(data, 0, POINT{}, effect), S_OK);
    EXPECT_TRUE(target.IsDragAccepted());
    EXPECT_EQ(target.Drop(data, 0, POINT{}, effect), S_OK);
    EXPECT_EQ(listener.drops, 1) << "the drop goes with the first listed format the data has";

    DropData text;
    text.offers.push_back({7, 1, {}});
    effect = DropEffectCopy;
    EXPECT_EQ(target.Drop(text, 0, POINT{}, effect), E_FAIL);
    EXPECT_EQ(effect, DropEffectNone);
}

TEST(AppDrop, ADroppedReplayInAnyLetterCaseBecomesThePendingReplayAndOtherFilesDoNothing)
{
    Kova::Test::LoadedApp loaded;
    OrbwrightApp& app = *loaded.app;
    app.ShowMainMenu();
    app.FileDrop().DeliverDrop(Platform::MakeFileDropBlock({"/tmp/notes.txt", "/tmp/shot.vodr"}, 5, 5));
    EXPECT_EQ(app.GetPendingReplayPath(), "") << "only the first file counts";
    app.FileDrop().DeliverDrop(Platform::MakeFileDropBlock({"/tmp/missing/\xC3\xA9.VODR"}, 5, 5));
    EXPECT_EQ(app.GetPendingReplayPath(), "/tmp/missing/\xC3\xA9.VODR") << "the system's spelling, never narrowed";
    EXPECT_NE(app.GetMainMenu(), nullptr) << "a replay that cannot be read goes back to the menu";
    EXPECT_EQ(app.GetBoard(), nullptr);
}

} // namespace
} // namespace Kova
