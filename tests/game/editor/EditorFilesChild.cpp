// The editor files' kill test's child. It starts once and reads a first
// generation per line from its input; for each it forks a worker that prints
// its process id and then, one generation after another, puts the
// generation's pegs on a board and has a level editor over it save the level,
// autosave it, store it in buffer 1 and save its settings (the grid's origin
// x is the generation), until the test kills it (or a minute has passed,
// should nobody). The next line reaps the killed worker first; the end of the
// input ends the child.
//
//   editor_files_child <data folder>

#include "framework/core/PathUtils.h"
#include "game/editor/LevelEditor.h"
#include "tests/game/editor/EditorFilesKill.h"
#include "tests/support/BoardFakes.h"
#include "tests/support/SavingChild.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace Kova;
using namespace Kova::Test;

namespace {

[[noreturn]] void SaveFrom(int first)
{
    BoardTestApp app;
    FakeBoardHost host;
    ScriptedRules* rules = nullptr;
    Board board(host, MakeScriptedRules(&rules));
    LevelEditor editor(board);

    std::printf("%d\n", static_cast<int>(getpid()));
    std::fflush(stdout);
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (int generation = first; std::chrono::steady_clock::now() < end; ++generation) {
        editor.ClearSelection();
        const PhysObjList old = board.mMatch.GetWorld().GetObjects();
        for (const RefPtr<PhysObj>& object : old)
            board.mMatch.RemoveObject(object.Get());
        for (const RefPtr<PhysObj>& peg : EditorKillTest::GenerationPegs(generation)) {
            board.AddPhysObj(peg.Get());
            editor.AddToSelection(peg.Get(), false);
        }
        editor.SaveLevel(LevelEditor::GetEditorFolder() + "saved.dat");
        editor.AutoSave(true);
        editor.StoreSelectionInBuffer(1);
        editor.mGrid.originX = generation;
        editor.SaveGlobals();
    }
    std::_Exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    // The board's headless drivers and working folder, made once: a killed worker leaves nothing of its own.
    BoardTestEnvironment environment;
    SetAppDataFolder(argv[1]);
    return ServeWorkers(SaveFrom);
}
