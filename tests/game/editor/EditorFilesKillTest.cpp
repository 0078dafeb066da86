// The level editor's files survive a kill at any moment: a child process has
// an editor over a board save a level, autosave it (rotating the autosaves),
// store it in a numbered buffer and save its settings, one generation after
// another, and is killed (SIGKILL) at a random moment, 100 times. After every
// kill each of the editor's files loads as the editor loads it and holds one
// whole generation, never an older one than before the run; at most 25
// autosaves are kept.

#include "framework/resources/DataSync.h"
#include "game/editor/EditorSettings.h"
#include "game/editor/LevelEditor.h"
#include "game/physics/LevelFile.h"
#include "tests/game/editor/EditorFilesKill.h"
#include "tests/support/SavingChild.h"
#include "tests/support/ScopedDataFolder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace Kova::Test {
namespace {

using EditorKillTest::GenerationOf;

constexpr int Kills = 100;
constexpr int Missing = -1;

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The generation of a level file; fails the test when it does not hold a whole one.
int LevelGeneration(const std::filesystem::path& path)
{
    if (!std::filesystem::exists(path))
        return Missing;
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    try {
        const std::optional<int> generation = GenerationOf(ReadLevelBytes(bytes.data(), bytes.size(), false));
        EXPECT_TRUE(generation.has_value()) << path;
        return generation.value_or(Missing);
    } catch (const DataReaderException& error) {
        ADD_FAILURE() << path << ": " << error.what();
        return Missing;
    }
}

int BufferGeneration(const std::filesystem::path& path)
{
    if (!std::filesystem::exists(path))
        return Missing;
    try {
        std::vector<RefPtr<Mover>> movers;
        const std::optional<int> generation =
            GenerationOf(LevelEditor::ReadBufferObjects(ReadBytes(path), nullptr, 0, movers));
        EXPECT_TRUE(generation.has_value()) << path;
        return generation.value_or(Missing);
    } catch (const DataReaderException& error) {
        ADD_FAILURE() << path << ": " << error.what();
        return Missing;
    }
}

int SettingsGeneration(const std::filesystem::path& path)
{
    if (!std::filesystem::exists(path))
        return Missing;
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    EditorSettings settings;
    try {
        DataSync sync;
        sync.OpenReadMemory(bytes.data(), bytes.size(), false);
        EXPECT_TRUE(settings.Sync(sync)) << path;
        EXPECT_FALSE(sync.GetReader()->HasBytesLeft(1)) << path;
    } catch (const DataReaderException& error) {
        ADD_FAILURE() << path << ": " << error.what();
        return Missing;
    }
    return settings.grid.originX;
}

TEST(EditorFilesKill, EveryFileLoadsWholeAfterEveryKill)
{
    const std::filesystem::path program =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "editor_files_child";
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    TempFolder data("kova-editor-kill");
    const std::string dataFolder = data.Path().string() + "/";
    const ScopedDataFolder scoped(dataFolder);
    const std::filesystem::path editor = LevelEditor::GetEditorFolder();
    SavingChild child(program, dataFolder);
    ASSERT_TRUE(child.Started());
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    int start = 1;
    int interrupted = 0;
    int lastSaved = Missing;
    int lastSettings = Missing;
    for (int kill = 0; kill < Kills && !HasFailure(); ++kill) {
        const pid_t worker = child.Start(start);
        ASSERT_GT(worker, 0) << "kill " << kill;
        ASSERT_EQ(StateOf(worker).parent, child.GetPid()) << "only the child's own worker is killed";
        // A generation writes four files, each synced to disk: the kills fall within a few of them.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60000)(random)));
        ASSERT_EQ(::kill(worker, SIGKILL), 0);
        while (StateOf(worker).state != 'Z')
            std::this_thread::sleep_for(std::chrono::microseconds(100));

        int newest = Missing;
        int autosaves = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(editor, error)) {
            const std::string name = entry.path().filename().string();
            // What an interrupted write left: hidden, and never read.
            if (name.starts_with("."))
                continue;
            if (name.starts_with("autosave")) {
                ++autosaves;
                newest = std::max(newest, LevelGeneration(entry.path()));
            }
        }
        EXPECT_LE(autosaves, LevelEditor::AutosavesKept) << "kill " << kill;
        EXPECT_EQ(static_cast<int>(LevelEditor::ListAutosaves().size()), autosaves) << "kill " << kill;

        const int saved = LevelGeneration(editor / "saved.dat");
        const int buffer = BufferGeneration(editor / "buffer1.dat");
        const int settings = SettingsGeneration(editor / "globals.dat");
        EXPECT_GE(saved, lastSaved) << "kill " << kill;
        EXPECT_GE(settings, lastSettings) << "kill " << kill;
        // Written in this order each generation: level, autosave, buffer, settings.
        if (settings != Missing) {
            EXPECT_GE(buffer, settings) << "kill " << kill;
        }
        if (buffer != Missing) {
            EXPECT_GE(newest, buffer) << "kill " << kill;
        }
        if (newest != Missing) {
            EXPECT_GE(saved, newest) << "kill " << kill;
        }
        lastSaved = saved;
        lastSettings = settings;
        start = std::max({start, saved + 1, newest + 1});
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(editor, error))
        interrupted += entry.path().filename().string().find(".tmp-") != std::string::npos;
    std::cout << Kills << " kills, the last level saved of generation " << lastSaved << "; " << interrupted
              << " writes left unfinished\n";
}

} // namespace
} // namespace Kova::Test
