#include "platform/FileChooser.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Kova::Test::ScopedEnv;
using Kova::Test::TempFolder;

const bool kHeadless = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return true;
}();

// The record a caller fills, with its buffers.
struct Record {
    std::string filter;
    std::vector<char> file;
    OPENFILENAMEA ofn;

    Record(const std::string& filterList, const std::string& initialFile, std::size_t size = 64)
        : filter(filterList), file(size, '\0')
    {
        initialFile.copy(file.data(), file.size() - 1);
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFilter = filter.c_str();
        ofn.lpstrFile = file.data();
        ofn.nMaxFile = static_cast<DWORD>(file.size());
    }
    std::string Chosen() const { return file.data(); }
};

const std::string kFilters = std::string("Levels\0*.dat\0Text | notes\0*.txt;*.cfg\0\0", 40);

TEST(FileChooser, AResponderGetsTheRequestAndChoosesThePath)
{
    std::vector<Platform::FileChooserRequest> seen;
    std::optional<std::string> answer = "levels\\chosen.dat";
    Platform::SetFileChooserResponder([&](const Platform::FileChooserRequest& request) {
        seen.push_back(request);
        return answer;
    });

    Record record(kFilters, "start.dat");
    record.ofn.hwndOwner = reinterpret_cast<HWND>(0x42);
    record.ofn.lpstrTitle = "Load";
    record.ofn.lpstrInitialDir = "levels";
    record.ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST;
    ASSERT_TRUE(GetOpenFileNameA(&record.ofn));
    EXPECT_EQ(record.Chosen(), "levels\\chosen.dat");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].owner, reinterpret_cast<HWND>(0x42));
    EXPECT_FALSE(seen[0].save);
    EXPECT_EQ(seen[0].title, "Load");
    EXPECT_EQ(seen[0].initialFolder, "levels");
    EXPECT_EQ(seen[0].initialFile, "start.dat");
    EXPECT_EQ(seen[0].flags, OFN_EXPLORER | OFN_FILEMUSTEXIST);
    EXPECT_EQ(seen[0].filters, (std::vector<std::pair<std::string, std::string>>{
                                   {"Levels", "*.dat"}, {"Text | notes", "*.txt;*.cfg"}}));

    Record save("", "");
    ASSERT_TRUE(GetSaveFileNameA(&save.ofn));
    EXPECT_TRUE(seen.back().save);
    EXPECT_TRUE(seen.back().filters.empty());

    // Cancelled, or a path longer than the buffer: FALSE.
    answer.reset();
    EXPECT_FALSE(GetOpenFileNameA(&save.ofn));
    answer = std::string(64, 'x');
    Record small("", "keep", 64);
    EXPECT_FALSE(GetOpenFileNameA(&small.ofn));
    EXPECT_EQ(small.Chosen(), "keep");
    Platform::SetFileChooserResponder(nullptr);
}

// A stand-in zenity that logs its arguments, one a line, and answers.
class FakeZenity {
public:
    TempFolder folder{"kova-zenity"};
    std::string log = folder / "arguments.txt";
    ScopedEnv path{"PATH", folder.Path().string() + ":/usr/bin:/bin"};
    ScopedEnv driver{"SDL_VIDEODRIVER", std::nullopt};
    ScopedEnv display{"DISPLAY", ":99"};
    ScopedEnv logEnv{"ZENITY_LOG", log};
    ScopedEnv answer{"ZENITY_ANSWER", std::string()};
    ScopedEnv exitCode{"ZENITY_EXIT", std::string("0")};

    FakeZenity()
    {
        const std::string script = folder / "zenity";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$ZENITY_LOG\"\n"
                                 "printf '%s\\n' \"$ZENITY_ANSWER\"\n"
                                 "exit \"$ZENITY_EXIT\"\n";
        chmod(script.c_str(), 0700);
    }

    std::vector<std::string> Arguments() const
    {
        std::ifstream in(log);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

TEST(FileChooser, RunsZenityWithAnArgumentVector)
{
    FakeZenity zenity;
    zenity.answer.Set("/data/levels/caf\xc3\xa9.dat");
    Record record(kFilters, "a.dat");
    record.ofn.lpstrTitle = "Save Caf\xe9";
    record.ofn.lpstrInitialDir = "/data\\levels";
    record.ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT;
    ASSERT_TRUE(GetSaveFileNameA(&record.ofn));
    EXPECT_EQ(record.Chosen(), "/data/levels/caf\xe9.dat");
    EXPECT_EQ(zenity.Arguments(), (std::vector<std::string>{
                                      "--file-selection", "--save", "--confirm-overwrite", "--title=Save Caf\xc3\xa9",
                                      "--filename=/data/levels/a.dat", "--file-filter=Levels | *.dat",
                                      "--file-filter=Text / notes | *.txt *.cfg"}));

    // A relative folder opens inside the current one; no title, no filters.
    zenity.answer.Set("/x.dat");
    Record open("", "");
    open.ofn.lpstrInitialDir = "levels";
    ASSERT_TRUE(GetOpenFileNameA(&open.ofn));
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(zenity.Arguments(), (std::vector<std::string>{"--file-selection", "--filename=" + here + "/levels/"}));
}

TEST(FileChooser, CancelledWhenZenityCancelsIsMissingOrCannotShow)
{
    FakeZenity zenity;
    zenity.answer.Set("/never.dat");
    zenity.exitCode.Set("1");
    Record record("", "");
    EXPECT_FALSE(GetOpenFileNameA(&record.ofn));
    EXPECT_EQ(record.Chosen(), "");

    zenity.exitCode.Set("0");
    zenity.answer.Set("");
    EXPECT_FALSE(GetOpenFileNameA(&record.ofn)) << "no path is no choice";

    // Headless: the dialog is never started.
    std::filesystem::remove(zenity.log);
    zenity.answer.Set("/never.dat");
    zenity.driver.Set("offscreen");
    EXPECT_FALSE(GetOpenFileNameA(&record.ofn));
    EXPECT_FALSE(std::filesystem::exists(zenity.log));

    zenity.driver.Set(std::nullopt);
    zenity.path.Set(zenity.folder.Folder("empty"));
    EXPECT_FALSE(GetOpenFileNameA(&record.ofn)) << "zenity not installed";
}

} // namespace
