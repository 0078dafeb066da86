#pragma once
// What the editor's screen tests share: the play field's place on the
// screen, the editor's frame around it, the challenge level the editor is
// shown over and the way there.

#include "game/physics/LevelFile.h"
#include "tests/support/GameOnScreen.h"
#include "tests/support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Kova::Test::EditorScreen {

constexpr int FieldX = 75;
constexpr int FieldY = 40;
constexpr int FieldWidth = 650;
constexpr int FieldHeight = 560;
// The editor's own colour of the play field's frame.
constexpr std::uint32_t FrameColour = 0x00FFFF;
// The software drawing's rounding of the editor's colours.
constexpr int ColourSlack = 4;

inline std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first stage's second level ("lantern_row", the challenge's), every object of it.
inline PhysObjList LevelObjects(const std::string& content)
{
    const std::vector<std::uint8_t> bytes = FileBytes(std::filesystem::path(content) / "levels" / "lantern_row.dat");
    return ReadLevelBytes(bytes.data(), bytes.size());
}

// The editor's frame along the play field's top edge.
inline bool EditorShown(const Screenshot& shot)
{
    int framed = 0;
    for (int x = FieldX + 10; x < FieldX + FieldWidth - 10; ++x)
        framed += ColoursNear(shot.Pixel(x, FieldY), FrameColour, ColourSlack);
    return framed >= (FieldWidth - 20) * 9 / 10;
}

// From the start to the board of the first challenge, then the debug keys (Ctrl+Alt+D) and F5 lay
// the editor over it, its pegs drawn.
inline void ShowEditorOverChallenge(GameSession& session, const ContentImage& strip,
                                    const std::vector<RefPtr<Ball>>& pegs)
{
    ScreenDriver& game = session.Game();
    ASSERT_TRUE(session.OpenChallenges());
    ASSERT_TRUE(session.StartChallenge(0, strip, pegs, "board"));
    ASSERT_TRUE(game.PressKeys({"Control_L", "Alt_L", "d"}));
    ASSERT_TRUE(game.PressKeys({"F5"}));
    ASSERT_TRUE(session.WaitFor([&] { return EditorShown(session.Shot()); }, "editor-shown")) << game.LogText();
    ASSERT_TRUE(session.WaitFor([&] { return PegsDrawn(session.Shot(), strip, pegs) >= 0.9; }, "editor-pegs"));
}

} // namespace Kova::Test::EditorScreen
