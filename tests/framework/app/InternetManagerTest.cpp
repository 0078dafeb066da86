#include "framework/app/InternetManager.h"

#include "framework/core/MersenneTwister.h"
#include "platform/DebugOutput.h"
#include "tests/framework/app/AdTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace Kova {
namespace {

using Test::LoopbackServer;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path().empty()
                                            ? std::filesystem::path(".")
                                            : std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs each test inside a folder of its own: the ad list and its files live
// in the current folder.
class InternetManagerTest : public ::testing::Test {
protected:
    InternetManagerTest() : oldFolder(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder.Path());
    }
    ~InternetManagerTest() override { std::filesystem::current_path(oldFolder); }

    Kova::Test::TempFolder folder{"kova-ads"};
    std::filesystem::path oldFolder;
};

using AppTest::RecordingManager;

TEST_F(InternetManagerTest, ParsesEntryLines)
{
    struct Case {
        const char* line;
        bool kept;
        int kind = 0;
        int width = 0;
        int height = 0;
        std::vector<std::string> files = {};
        bool showFirst = false;
        bool selected = false;
        const char* firstWord = "";
        const char* secondWord = "";
    };
    const Case cases[] = {
        {"popup 640 480 | a.jpg b.jpg | 1 0 ", true, AdEntry::Popup, 640, 480, {"a.jpg", "b.jpg"}, true, false, "", ""},
        {"POPUP 10 20 | p.html |", true, AdEntry::Popup, 10, 20, {"p.html"}, true, false, "", ""},
        {"640 480 | p.html | 0 1", true, AdEntry::Popup, 640, 480, {"p.html"}, false, true, "", ""},
        {"  more Alpha Beta | m.png sub/n.png | 0 1 ", true, AdEntry::More, 0, 0, {"m.png", "sub/n.png"}, false, true,
         "Alpha", "Beta"},
        {"popup x y | |", true, AdEntry::Popup, 0, 0, {}, false, false, "", ""},
        {"popup 1 2 | a | 1 1 | ignored | too", true, AdEntry::Popup, 1, 2, {"a"}, true, true, "", ""},
        {"popup", false, 0},
        {"banner 1 2 | a |", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        // Names that would leave the ad folder or its host.
        {"popup 1 2 | ../up.html |", false, 0},
        {"popup 1 2 | /etc/passwd |", false, 0},
        {"popup 1 2 | http://elsewhere/x |", false, 0},
        {"popup 1 2 | a\\b |", false, 0},
        {"popup 1 2 | c:x |", false, 0},
        {"popup 1 2 | a//b |", false, 0},
        {"popup 1 2 | sub/../../x |", false, 0},
        {"popup 1 2 |  a |", false, 0},
    };
    for (const Case& c : cases) {
        InternetManager manager;
        manager.ParseAdLine(c.line, false);
        ASSERT_EQ(manager.GetCurrentEntries().size(), c.kept ? 1u : 0u) << c.line;
        if (!c.kept) {
            EXPECT_TRUE(manager.GetDownloadQueue().empty()) << c.line;
            continue;
        }
        const AdEntry& entry = manager.GetCurrentEntries().front();
        EXPECT_EQ(entry.kind, c.kind) << c.line;
        EXPECT_EQ(entry.width, c.width) << c.line;
        EXPECT_EQ(entry.height, c.height) << c.line;
        EXPECT_EQ(entry.files, c.files) << c.line;
        EXPECT_EQ(entry.showFirst, c.showFirst) << c.line;
        EXPECT_EQ(entry.selected, c.selected) << c.line;
        EXPECT_EQ(entry.firstWord, c.firstWord) << c.line;
        EXPECT_EQ(entry.secondWord, c.secondWord) << c.line;
        EXPECT_FALSE(entry.isNew);
    }
}

TEST_F(InternetManagerTest, FormatsLinesAsTheListStoresThem)
{
    AdEntry popup;
    popup.width = 640;
    popup.height = 480;
    popup.files = {"a.jpg", "b.jpg"};
    popup.showFirst = true;
    EXPECT_EQ(InternetManager::FormatAdLine(popup), "popup 640 480 | a.jpg b.jpg | 1 0 ");
    AdEntry more;
    more.kind = AdEntry::More;
    more.firstWord = "One";
    more.secondWord = "Two";
    more.selected = true;
    EXPECT_EQ(InternetManager::FormatAdLine(more), "more One Two | | 0 1 ");
}

TEST_F(InternetManagerTest, ReadsAndSavesTheListByteExactly)
{
    for (const char* file : {"p.html", "q.html", "m1.png", "m2.png", "m3.png"})
        WriteFile(file, "x");
    // Selected "more" entries come last: the choice moves them there.
    const std::string list = "popup 640 480 | p.html | 0 0 \r\n"
                             "popup 300 200 | q.html missing.png | 1 0 \r\n"
                             "more A B | m1.png | 0 0 \r\n"
                             "more C D | m2.png | 0 1 \r\n"
                             "more E F | m3.png | 0 1 \r\n";
    WriteFile("adlist.txt", list);
    {
        InternetManager manager;
        ASSERT_TRUE(manager.LoadCachedAdList());
        EXPECT_EQ(manager.GetCurrentEntries().size(), 5u);
    }
    EXPECT_EQ(ReadFile("adlist.txt"), list);
}

TEST_F(InternetManagerTest, WithoutAListNothingIsWritten)
{
    {
        InternetManager manager;
        EXPECT_FALSE(manager.LoadCachedAdList());
    }
    EXPECT_FALSE(std::filesystem::exists("adlist.txt"));
}

// "more wN WN | mN.png |" and the flags group.
std::string MoreLine(int i, const std::string& flags)
{
    const std::string n = std::to_string(i);
    return "more w" + n + " W" + n + " | m" + n + ".png |" + flags;
}

TEST_F(InternetManagerTest, KeepsAtMostFourChosenMoreEntries)
{
    for (int i = 0; i < 6; ++i)
        WriteFile("m" + std::to_string(i) + ".png", "x");
    {
        // Fresh entries stay, none chosen.
        InternetManager manager;
        for (int i = 0; i < 6; ++i)
            manager.ParseAdLine(MoreLine(i, ""), true);
        manager.SelectMoreEntries();
        ASSERT_EQ(manager.GetCurrentEntries().size(), 6u);
        for (const AdEntry& entry : manager.GetCurrentEntries())
            EXPECT_FALSE(entry.selected);
    }
    {
        // Six chosen ones with distinct second words: the first four come back.
        InternetManager manager;
        for (int i = 0; i < 6; ++i)
            manager.ParseAdLine(MoreLine(i, " 0 1"), false);
        manager.SelectMoreEntries();
        std::vector<std::string> files;
        for (const AdEntry& entry : manager.GetCurrentEntries()) {
            EXPECT_TRUE(entry.selected);
            files.push_back(entry.files.front());
        }
        EXPECT_EQ(files, (std::vector<std::string>{"m0.png", "m1.png", "m2.png", "m3.png"}));
    }
    {
        // A chosen entry whose second word (any case) is already shown waits
        // behind one with a new word; one without its files is not chosen.
        InternetManager manager;
        manager.ParseAdLine("more a Same | m0.png |", false);
        manager.ParseAdLine("more b SAME | m1.png | 0 1", false);
        manager.ParseAdLine("more c Other | m2.png | 0 1", false);
        manager.ParseAdLine("more d New | gone.png | 0 1", false);
        manager.SelectMoreEntries();
        std::vector<std::string> order;
        for (const AdEntry& entry : manager.GetCurrentEntries())
            order.push_back(entry.firstWord);
        EXPECT_EQ(order, (std::vector<std::string>{"a", "c", "b"}));
    }
}

TEST_F(InternetManagerTest, ExitPopupPrefersShowFirstThenDrawsOne)
{
    WriteFile("p1.html", "x");
    WriteFile("p2.html", "x");
    {
        RecordingManager manager;
        manager.ParseAdLine("popup 1 1 | p1.html | 0 0", false);
        manager.ParseAdLine("popup 1 1 | missing.html | 1 0", false);
        manager.ParseAdLine("popup 1 1 | p2.html | 1 0", false);
        EXPECT_TRUE(manager.HasPriorityPopup());
        manager.ShowExitPopup();
        EXPECT_EQ(manager.opened, std::vector<std::string>{"p2.html"});
        EXPECT_FALSE(manager.HasPriorityPopup());
        EXPECT_TRUE(manager.GetCurrentEntries().back().filesPresent);
        EXPECT_FALSE(manager.GetCurrentEntries().back().showFirst);
    }
    {
        RecordingManager manager;
        manager.ParseAdLine("popup 1 1 | p1.html | 0 0", false);
        manager.ParseAdLine("popup 1 1 | p2.html | 0 0", false);
        SeedRandomNumbers(77);
        MersenneTwister copy(77);
        const int expected = copy.Next() % 2;
        SeedRandomNumbers(77);
        manager.ShowExitPopup();
        EXPECT_EQ(manager.opened, std::vector<std::string>{expected == 0 ? "p1.html" : "p2.html"});
        for (const AdEntry& entry : manager.GetCurrentEntries())
            EXPECT_FALSE(entry.showFirst);
    }
    {
        RecordingManager manager;
        manager.ParseAdLine("popup 1 1 | missing.html | 1 0", false);
        manager.ShowExitPopup();
        EXPECT_TRUE(manager.opened.empty());
    }
}

TEST_F(InternetManagerTest, TakesInADownloadedListAndFetchesItsFiles)
{
    LoopbackServer server;
    server.Push({"HTTP/1.0 200 OK\r\n\r\n1\r\nhttp://more.example/games \n\n"
                 "popup 100 50 | page.html img/a.png |\n"
                 "more X Y | m.png |\n"
                 "popup 1 1 | ../escape.html |\n"});
    for (const auto& [path, body] : {std::pair<const char*, const char*>{"/ads/page.html", "<html>"},
                                     {"/ads/img/a.png", "PNG"},
                                     {"/ads/m.png", "MPNG"}})
        server.Serve(path, {std::string("HTTP/1.0 200 OK\r\n\r\n") + body});

    std::vector<std::string> debugLines;
    Platform::SetDebugOutputSink([&](const std::string& text) { debugLines.push_back(text); });
    {
        InternetManager manager;
        manager.ParseAdLine("popup 100 50 | page.html | 0 0", false);
        manager.GetListTransfer().GetURL(server.Url("/ads/list.txt"));
        while (!manager.ProcessDownloadedAdList())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(manager.GetListFlag());
        EXPECT_EQ(manager.GetMoreGamesURL(), "http://more.example/games");
        ASSERT_EQ(manager.GetCurrentEntries().size(), 2u);
        const AdEntry& popup = manager.GetCurrentEntries().front();
        // Its predecessor said not to show it first; the "more" entry is new.
        EXPECT_FALSE(popup.showFirst);
        EXPECT_FALSE(popup.isNew);
        EXPECT_TRUE(manager.GetCurrentEntries().back().isNew);
        EXPECT_EQ(manager.GetDownloadQueue(), (std::list<std::string>{"page.html", "img/a.png", "m.png"}));

        for (int i = 0; i < 2000 && !(std::filesystem::exists("m.png") && std::filesystem::exists("page.html") &&
                                      std::filesystem::exists("img/a.png"));
             ++i) {
            manager.UpdateDownloads();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    Platform::SetDebugOutputSink({});
    EXPECT_EQ(ReadFile("page.html"), "<html>");
    EXPECT_EQ(ReadFile("img/a.png"), "PNG");
    EXPECT_EQ(ReadFile("m.png"), "MPNG");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].substr(0, 22), "GET /ads/list.txt HTTP");
    for (const std::string& request : requests)
        EXPECT_EQ(request.find("escape"), std::string::npos);
    EXPECT_NE(std::find(debugLines.begin(), debugLines.end(), "AdFile: img/a.png\r\n"), debugLines.end());
    // The new list replaced the cached one in "adlist.txt".
    EXPECT_EQ(ReadFile("adlist.txt"), "popup 100 50 | page.html img/a.png | 0 0 \r\nmore X Y | m.png | 1 0 \r\n");
}

TEST_F(InternetManagerTest, AStalledListEndsAndKeepsTheCachedOne)
{
    WriteFile("adlist.txt", "popup 1 1 | kept.html | 0 0 \r\n");
    LoopbackServer server;
    Kova::Test::ScriptedReply stall;
    stall.bytes = "HTTP/1.0 200 OK\r\n\r\n1\r\nhttp://m";
    stall.hang = true;
    server.Push(stall);
    InternetManager manager;
    ASSERT_TRUE(manager.LoadCachedAdList());
    manager.GetListTransfer().SetTimeouts(2000, 200);
    manager.GetListTransfer().GetURL(server.Url("/list.txt"));
    int state = HTTPTransfer::ResultInProgress;
    for (int i = 0; i < 1000 && state == HTTPTransfer::ResultInProgress; ++i) {
        EXPECT_FALSE(manager.ProcessDownloadedAdList());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        state = manager.GetListTransfer().GetResultState();
    }
    EXPECT_EQ(state, HTTPTransfer::ResultSocketError);
    EXPECT_FALSE(manager.ProcessDownloadedAdList());
    ASSERT_EQ(manager.GetCurrentEntries().size(), 1u);
    EXPECT_TRUE(manager.SaveAdList());
    EXPECT_EQ(ReadFile("adlist.txt"), "popup 1 1 | kept.html | 0 0 \r\n");
}

TEST_F(InternetManagerTest, AFailedFileIsReportedAndNotWritten)
{
    LoopbackServer server;
    server.Push({"HTTP/1.0 200 OK\r\n\r\n0\nhttp://m/\npopup 1 1 | lost.html |\n"});
    server.Push({"HTTP/1.0 404 Not Found\r\n\r\n"});
    std::vector<std::string> debugLines;
    Platform::SetDebugOutputSink([&](const std::string& text) { debugLines.push_back(text); });
    {
        InternetManager manager;
        manager.GetListTransfer().GetURL(server.Url("/list.txt"));
        while (!manager.ProcessDownloadedAdList())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(manager.GetListFlag());
        for (int i = 0; i < 2000 && debugLines.empty(); ++i) {
            manager.UpdateDownloads();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    Platform::SetDebugOutputSink({});
    EXPECT_EQ(debugLines, std::vector<std::string>{"Error on AdFile: lost.html\r\n"});
    EXPECT_FALSE(std::filesystem::exists("lost.html"));
}

} // namespace
} // namespace Kova
