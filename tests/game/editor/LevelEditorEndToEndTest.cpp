// A level built in the editor from nothing with its tools, saved through the
// save dialog, then loaded on a fresh board with the game's own rules and
// played by scripted shots until the level is over.

#include "tests/support/BoardFakes.h"
#include "tests/support/RulesHarness.h"
#include "tests/support/ScriptedPlay.h"

#include "framework/widgets/WidgetManager.h"
#include "game/board/Board.h"
#include "game/editor/LevelEditor.h"
#include "game/physics/LevelFile.h"
#include "game/rules/LogicMgr.h"
#include "platform/FileChooser.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

namespace Kova::Test {
namespace {

// The editor shown over a board of its own, driven as the widget manager would: board coordinates in.
class EditorSession {
public:
    EditorSession()
    {
        board = std::make_unique<Board>(host, MakeScriptedRules(&rules), [](Board& b) -> std::unique_ptr<BoardEditor> {
            return std::make_unique<LevelEditor>(b);
        });
        board->Resize(0, 0, 800, 600);
        Manager().AddChild(board.get());
        board->ShowEditor();
        editor = static_cast<LevelEditor*>(&board->mLevelEditor->GetWidget());
        Platform::SetMessageBoxResponder([](const Platform::MessageBoxRequest&) { return IDYES; });
    }
    ~EditorSession()
    {
        Platform::SetMessageBoxResponder({});
        Platform::SetFileChooserResponder({});
        Manager().RemoveChild(board.get());
    }
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    WidgetManager& Manager() { return *app.widgetManager; }
    void MoveTo(float x, float y)
    {
        Manager().mLastMouseX = static_cast<int>(x - editor->mView.panX);
        Manager().mLastMouseY = static_cast<int>(y - editor->mView.panY);
        Manager().mMouseInWindow = true;
        editor->mIsOver = true;
        editor->Update();
    }
    void Click(float x, float y)
    {
        MoveTo(x, y);
        editor->MouseDown(0, 0, 1);
        editor->MouseUp(0, 0, 1);
    }

    BoardTestEnvironment environment;
    BoardTestApp app;
    FakeBoardHost host;
    ScriptedRules* rules = nullptr;
    std::unique_ptr<Board> board;
    LevelEditor* editor = nullptr;
};

std::vector<std::uint8_t> BuildLevelWithTheTools(const std::vector<std::pair<float, float>>& pegs)
{
    EditorSession session;
    LevelEditor& editor = *session.editor;
    editor.KeyChar(14); // Ctrl+N: a clear level
    EXPECT_TRUE(session.board->mMatch.GetWorld().GetObjects().empty());

    // Pegs: one floats under the mouse, and with multi place every click drops one and takes the next.
    session.MoveTo(pegs.front().first, pegs.front().second);
    editor.KeyDown(VK_NEXT);
    editor.KeyChar(';');
    for (const auto& [x, y] : pegs)
        session.Click(x, y);
    editor.KeyDown(VK_ESCAPE);
    editor.KeyChar(';');

    // A still ring of bricks around the middle.
    session.MoveTo(325, 330);
    editor.KeyChar('Q');

    // A wall down the left side, its end dragged into place.
    session.MoveTo(30, 150);
    editor.KeyChar('l');
    session.MoveTo(30, 450);
    session.Click(30, 450);

    // A triangle, point by point, closed by the click.
    session.MoveTo(520, 430);
    editor.KeyChar('p');
    session.MoveTo(600, 430);
    editor.KeyChar('p');
    session.MoveTo(560, 390);
    session.Click(560, 390);

    // A hole: the floating kind stepped on to it.
    session.MoveTo(150, 420);
    editor.KeyDown(VK_NEXT);
    for (int i = 0; i < 4; ++i)
        editor.KeyDown(VK_PRIOR);
    session.Click(150, 420);

    // An emitter up in a corner.
    session.MoveTo(600, 80);
    editor.KeyChar('w');
    session.Click(600, 80);

    const std::string path = std::filesystem::absolute("built.dat").string();
    Platform::SetFileChooserResponder([&](const Platform::FileChooserRequest&) { return path; });
    editor.KeyChar(19); // Ctrl+S
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LevelEditorEndToEnd, ALevelBuiltWithTheToolsIsPlayedToItsEnd)
{
    const std::vector<std::pair<float, float>> pegs{{150, 200}, {200, 200}, {250, 200}, {300, 200},
                                                    {350, 200}, {400, 200}, {450, 200}, {500, 200}};
    const std::vector<std::uint8_t> bytes = BuildLevelWithTheTools(pegs);
    ASSERT_FALSE(bytes.empty());

    std::map<int, int> types;
    for (const RefPtr<PhysObj>& object : ReadLevelBytes(bytes.data(), bytes.size()))
        ++types[object->GetType()];
    const std::map<int, int> expected{{PhysObjTypeStaticBall, 8}, {PhysObjTypeBrick, 12}, {PhysObjTypeLine, 1},
                                      {PhysObjTypePoly, 1},       {PhysObjTypeHole, 1},   {PhysObjTypeEmitter, 1}};
    EXPECT_EQ(types, expected);

    RulesHarness harness;
    ASSERT_TRUE(harness.LoadLevelBytes(bytes));
    harness.Logic().SkipIntro();
    ScriptedPlay play(harness);
    // Shots at the pegs in turn, the pointer in window coordinates (the play field starts at 75, 40).
    InputScript script;
    constexpr int Round = 300;
    constexpr int Rounds = 80;
    for (int round = 0; round < Rounds; ++round) {
        const auto& [x, y] = pegs[static_cast<std::size_t>(round) % pegs.size()];
        const int wx = static_cast<int>(x) + 75;
        const int wy = static_cast<int>(y) + 40;
        script.push_back({round * Round, InputKind::Move, wx, wy});
        script.push_back({round * Round + 4, InputKind::LeftDown, wx, wy});
        script.push_back({round * Round + 8, InputKind::LeftUp, wx, wy});
    }
    const PlayOutcome outcome = play.Play(script, Round * Rounds);
    ASSERT_GE(outcome.levelOverSubStep, 0) << outcome.ToText();
    EXPECT_GE(outcome.resultKind, 0);
    EXPECT_FALSE(outcome.shots.empty());
    EXPECT_GT(outcome.scores[0], 0) << "pegs of the built level were hit";
}

} // namespace
} // namespace Kova::Test
