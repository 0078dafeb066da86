#include "tests/game/editor/LevelEditorFixture.h"
#include "tests/support/FuzzSeeds.h"

#include "framework/resources/DataSync.h"
#include "game/board/DebugMgr.h"
#include "game/editor/LevelEditor.h"
#include "game/looks/EditorViewMode.h"
#include "game/physics/Ball.h"
#include "game/physics/Emitter.h"
#include "game/physics/LevelFile.h"
#include "game/rules/CharacterMgr.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "tests/support/RecordingScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>

namespace Kova::Test {
namespace {

std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(LevelEditorTest, ShownOverTheBoardAndHiddenByCtrlE)
{
    EXPECT_TRUE(board->IsEditorOpen());
    EXPECT_EQ(manager().mFocusWidget, editor);
    EXPECT_EQ(board->mMatch.GetWorld().GetGravity(), 0.0f);
    EXPECT_TRUE(board->IsSysCharHandled('z') && board->IsSysCharHandled('Z'));
    EXPECT_FALSE(board->IsSysCharHandled('x'));
    editor->KeyChar(5);
    EXPECT_FALSE(board->IsEditorOpen());
    EXPECT_FALSE(board->IsSysCharHandled('z'));
    EXPECT_GT(board->mMatch.GetWorld().GetGravity(), 0.0f);
    EXPECT_TRUE(std::filesystem::exists(LevelEditor::GetEditorFolder() + "globals.dat"));
}

TEST_F(LevelEditorTest, ZoomPanSnapAndViewMode)
{
    for (float expected : {0.75f, 0.5f, 0.25f, 0.25f}) {
        editor->KeyChar('-');
        EXPECT_FLOAT_EQ(editor->mView.zoom, expected);
    }
    editor->mView.zoom = 1;
    for (float expected : {2.0f, 3.0f, 4.0f}) {
        editor->KeyChar('+');
        EXPECT_FLOAT_EQ(editor->mView.zoom, expected);
    }

    const float panX = editor->mView.panX;
    manager().mKeyDown[VK_SHIFT] = true;
    editor->KeyDown(VK_RIGHT);
    manager().mKeyDown[VK_SHIFT] = false;
    EXPECT_FLOAT_EQ(editor->mView.panX, panX + 0.1f);
    editor->KeyDown(VK_LEFT);
    EXPECT_FLOAT_EQ(editor->mView.panX, panX + 0.1f - 50);

    editor->mGrid.on = true;
    for (auto [in, out] : {std::pair{7.4f, 5.0f}, {7.6f, 10.0f}, {-7.4f, -5.0f}}) {
        float x = in;
        float y = in;
        editor->SnapToGrid(x, y);
        EXPECT_FLOAT_EQ(x, out) << in;
        EXPECT_FLOAT_EQ(y, out) << in;
    }

    for (int expected : {ViewModeImagesAndOutlines, ViewModeOutlines, ViewModeImages}) {
        editor->KeyChar('o');
        EXPECT_EQ(gEditorViewMode, expected);
    }
}

TEST_F(LevelEditorTest, ViewLayerTwoMakesTheBaseBucketSelectable)
{
    RefPtr<PhysObj> bucket = MakeEditorPeg(50, 500);
    bucket->mBaseObj = true;
    bucket->mId = "freeball";
    board->AddPhysObj(bucket.Get());
    editor->SetViewLayer(ViewLayerPlay);
    EXPECT_EQ(editor->HitTestObject(50, 500), nullptr);
    editor->KeyChar('u');
    editor->KeyChar('u');
    EXPECT_EQ(editor->mView.viewLayer, ViewLayerBase);
    EXPECT_EQ(editor->HitTestObject(50, 500), bucket.Get());
    editor->KeyChar('U');
    EXPECT_EQ(editor->HitTestObject(50, 500), nullptr);
}

TEST_F(LevelEditorTest, ClicksAndModifiersChooseTheSelection)
{
    struct Case {
        const char* what;
        std::vector<std::size_t> before;
        std::size_t click;
        bool shift;
        bool ctrl;
        std::vector<std::size_t> after;
        int current;
    };
    const std::vector<Case> cases = {
        {"plain on a member keeps the group", {0, 1}, 1, false, false, {0, 1}, 1},
        {"plain on an outsider selects it alone", {0, 1}, 2, false, false, {2}, 2},
        {"ctrl on a member removes it", {0, 1}, 0, false, true, {1}, 1},
        {"ctrl on the current member leaves none current", {0, 1}, 1, false, true, {0}, -1},
        {"shift adds as current", {0}, 2, true, false, {0, 2}, 2},
        {"plain on nothing clears", {0, 1}, 99, false, false, {}, -1},
    };
    for (const Case& c : cases) {
        editor->ClearSelection();
        for (std::size_t i : c.before)
            editor->AddToSelection(Peg(i), true);
        const float x = c.click == 99 ? 600.0f : 100.0f * static_cast<float>(c.click + 1);
        Click(x, 100, c.shift, c.ctrl);
        std::vector<std::size_t> after;
        for (std::size_t i = 0; i < 3; ++i)
            if (editor->IsSelected(Peg(i)))
                after.push_back(i);
        EXPECT_EQ(after, c.after) << c.what;
        EXPECT_EQ(editor->GetCurrentObject(), c.current < 0 ? nullptr : Peg(static_cast<std::size_t>(c.current)))
            << c.what;
    }
}

TEST_F(LevelEditorTest, RubberBandSelectsOnlyWhenDragged)
{
    Click(150, 50);
    EXPECT_TRUE(editor->GetSelection().empty()) << "a band only clicked";
    Drag(50, 50, 250, 150);
    EXPECT_EQ(editor->GetSelection().size(), 2u);
    EXPECT_EQ(editor->GetCurrentObject(), Peg(0));
}

TEST_F(LevelEditorTest, APressOnTheCurveBannerOnlyDismissesIt)
{
    struct Case {
        const char* clipboard;
        int x;
        int y;
        bool dismissed;
    };
    const Case cases[] = {
        {"b+0,1,0.01,0.3,####", 301, 1, true},   {"b+0,1,0.01,0.3,####", 499, 29, true},
        {"b+0,1,0.01,0.3,####", 300, 15, false}, {"b+0,1,0.01,0.3,####", 400, 30, false},
        {"a+0,1,0.01,0.3,####", 400, 15, false},
    };
    MouseAt(600, 500);
    for (const Case& c : cases) {
        editor->ClearSelection();
        editor->AddToSelection(Peg(0), true);
        editor->TakeUndoSnapshot(false);
        app.CopyToClipboard(c.clipboard);
        editor->MouseDown(c.x, c.y, 1);
        editor->MouseUp(c.x, c.y, 1);
        const std::string what = std::string(c.clipboard) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y);
        EXPECT_EQ(app.GetClipboardText(), c.dismissed ? "" : c.clipboard) << what;
        EXPECT_EQ(editor->GetBuffer(BufferUndo).empty(), !c.dismissed) << what << ": nothing else happens";
        EXPECT_EQ(editor->IsSelected(Peg(0)), c.dismissed) << what;
    }
}

TEST_F(LevelEditorTest, EmittersWhoseRateRanOutStartItAgain)
{
    RefPtr<Emitter> once(new Emitter);
    RefPtr<Emitter> looping(new Emitter);
    for (Emitter* emitter : {once.Get(), looping.Get()}) {
        SetCurveFromString(emitter->mRate, "b+0,1,0.25,1,####");
        SetCurveMode(emitter->mRate, CurveClamp);
        board->AddPhysObj(emitter);
        SetCurveTime(emitter->mRate, 5);
        ASSERT_TRUE(emitter->mRate.done);
    }
    once->mRateLooping = false;
    looping->mRateLooping = true;
    editor->Update();
    EXPECT_FALSE(once->mRate.done);
    EXPECT_LT(once->mRate.time, once->mRate.endTime);
    EXPECT_TRUE(looping->mRate.done) << "a looping rate is the emitter's own to restart";
}

TEST_F(LevelEditorTest, TheFrameViewShowsTheCharactersLauncherAtRest)
{
    CharacterMgr characters{nullptr};
    characters.RenderPanel(0);
    board->mMatch.SetCharacters(&characters);
    editor->mView.frameView = true;
    RecordingScreen screen(false);
    editor->Draw(screen.g);
    board->mMatch.SetCharacters(nullptr);
    // Placed from the frame's corner, which the view's offset moves.
    const auto frame = std::find_if(screen.image.calls.begin(), screen.image.calls.end(), [](const DrawCall& call) {
        return call.kind == DrawCall::Kind::DrawRect && call.destRect.width == 340 && call.destRect.height == 330;
    });
    ASSERT_NE(frame, screen.image.calls.end());
    const std::vector<DrawCall> launcher = screen.image.BlitsOf(characters.GetPanelImage());
    ASSERT_EQ(launcher.size(), 1u);
    EXPECT_EQ(launcher[0].sourceRect, Rect(0, 0, CharacterMgr::PanelWidth, CharacterMgr::PanelRowHeight));
    EXPECT_EQ(launcher[0].x - static_cast<float>(frame->destRect.x), 180 - CharacterMgr::PanelWidth / 2);
    EXPECT_EQ(launcher[0].y - static_cast<float>(frame->destRect.y), 68 - CharacterMgr::PanelRowHeight / 2);
}

TEST_F(LevelEditorTest, OrderModeSendsClickedPegsToTheEndUntilUndo)
{
    RefPtr<PhysObj> first(Peg(0));
    editor->KeyChar('k');
    EXPECT_TRUE(editor->mOrderMode);
    Click(100, 100);
    EXPECT_EQ(Objects().back().Get(), first.Get());
    EXPECT_TRUE(first->mEditFlag);
    EXPECT_EQ(editor->HitTestObject(100, 100), nullptr) << "ordered pegs cannot be clicked again";
    editor->KeyChar(26);
    EXPECT_FALSE(first->mEditFlag);
    EXPECT_EQ(editor->HitTestObject(100, 100), first.Get());
}

TEST_F(LevelEditorTest, DragMovesTheGroupAndUndoPutsItBack)
{
    editor->AddToSelection(Peg(0), false);
    editor->AddToSelection(Peg(1), false);
    Drag(100, 100, 130, 140);
    EXPECT_FLOAT_EQ(Peg(0)->GetCenterX(), 130);
    EXPECT_FLOAT_EQ(Peg(1)->GetCenterY(), 140);
    EXPECT_TRUE(editor->IsModified());
    editor->KeyChar(26);
    ASSERT_EQ(Objects().size(), 3u);
    EXPECT_FLOAT_EQ(Peg(0)->GetCenterX(), 100);
    EXPECT_FLOAT_EQ(Peg(1)->GetCenterX(), 200);
    EXPECT_FLOAT_EQ(Peg(1)->GetCenterY(), 100);
}

TEST_F(LevelEditorTest, CutPasteAndUndoOfADelete)
{
    EXPECT_FALSE(editor->StoreSelectionInBuffer(3)) << "nothing selected";
    EXPECT_TRUE(editor->GetBuffer(3).empty());
    EXPECT_FALSE(std::filesystem::exists(LevelEditor::GetEditorFolder() + "buffer3.dat"));

    RefPtr<PhysObj> middle(Peg(1));
    editor->AddToSelection(Peg(0), false);
    editor->AddToSelection(Peg(1), true);
    editor->KeyChar(24);
    ASSERT_EQ(Objects().size(), 1u);
    editor->KeyChar(26);
    ASSERT_EQ(Objects().size(), 3u);
    EXPECT_FLOAT_EQ(Peg(0)->GetCenterX(), 100);
    EXPECT_FLOAT_EQ(Peg(1)->GetCenterX(), 200) << "back at its list position";
    EXPECT_FLOAT_EQ(Peg(2)->GetCenterX(), 300);

    // The clipboard's object nearest the centres' box middle lands on the snapped mouse.
    editor->mGrid.on = true;
    MouseAt(402, 398);
    editor->KeyChar(22);
    ASSERT_EQ(Objects().size(), 5u);
    EXPECT_EQ(editor->GetSelection().size(), 2u);
    PhysObj* lead = editor->GetCurrentObject();
    ASSERT_NE(lead, nullptr);
    EXPECT_FLOAT_EQ(lead->GetCenterX(), 400);
    EXPECT_FLOAT_EQ(lead->GetCenterY(), 400);
}

TEST_F(LevelEditorTest, DamagedBuffersAddNothing)
{
    editor->AddToSelection(Peg(0), false);
    editor->AddToSelection(Peg(1), false);
    ASSERT_TRUE(editor->StoreSelectionInBuffer(4));
    std::vector<std::uint8_t> bytes = editor->GetBuffer(4);
    SaveFuzzSeed("EditorBuffer", "two_pegs", bytes);
    // The second object cut short: the first one read is let go, none added.
    bytes.resize(bytes.size() - 6);
    const std::string path = LevelEditor::GetEditorFolder() + "buffer4.dat";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    LevelEditor fresh(*board);
    fresh.LoadEditorFiles();
    ASSERT_EQ(fresh.GetBuffer(4), bytes);
    fresh.PasteBuffer(4, false);
    EXPECT_EQ(Objects().size(), 3u);
    EXPECT_TRUE(fresh.GetSelection().empty());
}

TEST_F(LevelEditorTest, UndoPositionsBeyondTheListMoveNothing)
{
    editor->AddToSelection(Peg(1), false);
    editor->AddToSelection(Peg(2), false);
    editor->TakeUndoSnapshot(false);
    SaveFuzzSeed("EditorBuffer", "undo_positions", editor->GetBuffer(BufferUndo));
    // An object goes behind the editor's back: the snapshot's position 3 is past the list.
    board->mMatch.RemoveObject(Peg(0));
    editor->Undo(true);
    ASSERT_EQ(Objects().size(), 2u);
    EXPECT_FLOAT_EQ(Peg(0)->GetCenterX(), 200) << "no object moved, none reordered";
    EXPECT_FLOAT_EQ(Peg(1)->GetCenterX(), 300);
}

TEST_F(LevelEditorTest, SavedLevelReadsBackWithoutFloatingBallsGunsOrBase)
{
    Peg(0)->EnsureMover();
    Peg(0)->SetMoverTime(37);
    RefPtr<PhysObj> base = MakeEditorPeg(10, 10);
    base->mBaseObj = true;
    board->AddPhysObj(base.Get());
    RefPtr<Ball> moving(new Ball(false));
    moving->Teleport(20, 20);
    board->AddPhysObj(moving.Get());
    editor->AddToSelection(Peg(2), false);
    ASSERT_TRUE(editor->StoreSelectionInBuffer(5));
    editor->ClearSelection();
    editor->UseNumberedBuffer(5, false);
    ASSERT_EQ(editor->mPlacing, -5);

    const std::string path = LevelEditor::GetEditorFolder() + "saved.dat";
    ASSERT_TRUE(editor->SaveLevel(path));
    EXPECT_EQ(Peg(0)->mMoverTime, 37) << "the mover time is only zero for the write";
    const std::vector<std::uint8_t> bytes = ReadFile(path);
    SaveFuzzSeed("LevelFile", "editor_saved", bytes);
    const PhysObjList read = ReadLevelBytes(bytes.data(), bytes.size(), false);
    ASSERT_EQ(read.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(read[i]->GetCenterX(), 100.0f * static_cast<float>(i + 1));
    EXPECT_EQ(read[0]->mMoverTime, 0);
    EXPECT_FALSE(editor->IsModified());
}

TEST_F(LevelEditorTest, AutosavesRotateAndStep)
{
    const std::string folder = LevelEditor::GetEditorFolder();
    std::filesystem::create_directories(folder);
    for (int n = 1; n <= 25; ++n)
        std::ofstream(LevelEditor::GetAutosavePath(n)) << "x";
    // Too big for an int: not an autosave.
    std::ofstream(folder + "autosave99999999999.dat") << "x";
    editor->AutoSave(true);
    EXPECT_FALSE(std::filesystem::exists(LevelEditor::GetAutosavePath(1)));
    EXPECT_TRUE(std::filesystem::exists(LevelEditor::GetAutosavePath(26)));
    EXPECT_EQ(editor->GetLastAutosaveName(), LevelEditor::GetAutosavePath(26));

    // An autosave of an autosave writes nothing but clears modified.
    board->mMatch.level.mLevelPath = LevelEditor::GetAutosavePath(26);
    editor->TakeUndoSnapshot(false);
    ASSERT_TRUE(editor->IsModified());
    editor->AutoSave(false);
    EXPECT_FALSE(editor->IsModified());
    EXPECT_EQ(LevelEditor::ListAutosaves().size(), 25u);
}

TEST_F(LevelEditorTest, StepAutoSaveWalksTheNumbers)
{
    for (int n : {3, 5, 8}) {
        board->mMatch.level.mLevelPath.clear();
        board->AddPhysObj(MakeEditorPeg(static_cast<float>(n * 10), 300).Get());
        ASSERT_TRUE(editor->SaveLevel(LevelEditor::GetAutosavePath(n)));
    }
    const auto step = [this](const std::string& from, bool older) {
        board->mMatch.level.mLevelPath = from;
        editor->StepAutoSave(older);
        const std::string& path = board->mMatch.GetLevel().mLevelPath;
        return path.substr(path.find_last_of('/') + 1);
    };
    EXPECT_EQ(step("levels/plain.dat", true), "autosave8.dat");
    EXPECT_EQ(questions, std::vector<std::string>{"Inspect AutoSaves?"});
    EXPECT_EQ(step("levels/plain.dat", false), "autosave3.dat");
    EXPECT_EQ(step(LevelEditor::GetAutosavePath(5), true), "autosave3.dat");
    EXPECT_EQ(step(LevelEditor::GetAutosavePath(5), false), "autosave8.dat");
    EXPECT_EQ(step(LevelEditor::GetAutosavePath(3), true), "autosave8.dat");
    EXPECT_EQ(step(LevelEditor::GetAutosavePath(4), true), "autosave8.dat") << "a deleted 4";
    EXPECT_EQ(step(LevelEditor::GetAutosavePath(4), false), "autosave3.dat");
    EXPECT_EQ(questions.size(), 2u);
}

TEST_F(LevelEditorTest, NextLevelFileGoesInNameOrder)
{
    // Written out of order, with a file that is not a level among them.
    const std::vector<std::string> names = {"levels/zz_b.dat", "levels/zz_d.DAT", "levels/zz_a.dat", "levels/zz_c.dat"};
    for (const std::string& name : names)
        environment.WriteLevel(name, {MakeEditorPeg(50, 50)});
    environment.WriteBytes("levels/zz_bb.txt", {1, 2, 3});
    ASSERT_TRUE(editor->LoadLevelFile("levels/zz_a.dat"));
    std::vector<std::string> visited;
    for (int step = 0; step < 4; ++step) {
        editor->LoadNextLevelFile();
        visited.push_back(board->mMatch.GetLevel().mLevelPath);
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"levels/zz_b.dat", "levels/zz_c.dat", "levels/zz_d.DAT",
                                                 "levels/zz_d.DAT"}))
        << "the last one stays";
    for (const std::string& name : names)
        std::filesystem::remove(name);
    std::filesystem::remove("levels/zz_bb.txt");
}

TEST_F(LevelEditorTest, GlobalsRoundTripAndAreClamped)
{
    editor->mGrid = {true, 3, 4, 10, 15};
    editor->mBrickDefaults.radius = 42;
    editor->mView.viewLayer = ViewLayerBase;
    editor->mMultiPlace = true;
    DataSync writing;
    DataWriter& writer = writing.OpenWriteMemory(32);
    editor->SyncGlobals(writing);
    const std::vector<std::uint8_t> bytes = BytesOf(writer);
    SaveFuzzSeed("EditorSettings", "version2", bytes);

    LevelEditor copy(*board);
    DataSync reading;
    reading.OpenReadMemory(bytes.data(), bytes.size(), false);
    copy.SyncGlobals(reading);
    EXPECT_EQ(copy.mGrid.width, 10);
    EXPECT_EQ(copy.mGrid.height, 15);
    EXPECT_TRUE(copy.mMultiPlace);
    EXPECT_FLOAT_EQ(copy.mBrickDefaults.radius, 42);
    EXPECT_EQ(copy.mView.viewLayer, ViewLayerBase);

    // "grid_size" is only a size for a square grid of fives.
    EditValue value;
    EXPECT_FALSE(EditValObj::GetProperty(RefPtr<GlobalEditVal>(new GlobalEditVal(copy)).Get(), "grid_size", value));

    // Version 1 has no view layer; a grid of 0 and a handle display of 7 are held to their ranges.
    std::vector<std::uint8_t> old = bytes;
    old.resize(old.size() - 4);
    old[0] = 1;
    const std::size_t gridWidth = 4 + 5 * 4 + 4 + 4 + 4 + 8;
    std::fill_n(old.begin() + static_cast<std::ptrdiff_t>(gridWidth), 4, 0);
    old[4 + 5 * 4 + 4 + 4] = 7;
    SaveFuzzSeed("EditorSettings", "version1_out_of_range", old);
    LevelEditor older(*board);
    DataSync reading1;
    reading1.OpenReadMemory(old.data(), old.size(), false);
    older.SyncGlobals(reading1);
    EXPECT_EQ(older.mView.viewLayer, ViewLayerPlay);
    EXPECT_EQ(older.mGrid.width, 5);
    EXPECT_EQ(older.mView.handleDisplay, 1);
}

TEST_F(LevelEditorTest, HidingPlaysTheLastAutosave)
{
    editor->AddToSelection(Peg(1), false);
    editor->DeleteSelection(false, true);
    editor->HideEditor();
    const std::string editLevel = LevelEditor::GetEditorFolder() + "editlevel.dat";
    EXPECT_EQ(board->mMatch.GetLevel().mLevelPath, editLevel);
    const std::vector<std::uint8_t> bytes = ReadFile(editLevel);
    EXPECT_EQ(bytes, ReadFile(LevelEditor::GetAutosavePath(1)));
    EXPECT_EQ(ReadLevelBytes(bytes.data(), bytes.size(), false).size(), 2u);
    EXPECT_EQ(Objects().size(), 2u);
}

TEST_F(LevelEditorTest, BallDragHelper)
{
    editor->HideEditor();
    DebugMgr& helpers = *board->mDebugMgr;
    EXPECT_FALSE(helpers.MouseDown(400, 300, 1)) << "off: the board shoots";
    helpers.mBallDrag = true;
    EXPECT_TRUE(helpers.MouseDown(400, 300, 1)) << "consumed with no ball near";
    EXPECT_EQ(helpers.GetHeldBall(), nullptr);
    EXPECT_FALSE(helpers.mUsed);

    RefPtr<Ball> ball(new Ball(false));
    ball->Teleport(100, 100);
    board->AddPhysObj(ball.Get());
    ASSERT_TRUE(helpers.MouseDown(100 + Board::FieldX + 5, 100 + Board::FieldY, 1));
    EXPECT_EQ(helpers.GetHeldBall(), ball.Get());
    SetMouse(130 + Board::FieldX + 5, 100 + Board::FieldY);
    helpers.Update();
    EXPECT_FLOAT_EQ(ball->mPos.x, 130);
    EXPECT_FLOAT_EQ(ball->mVel.x, 10);
    EXPECT_FLOAT_EQ(ball->mVel.y, 0);
    // Held, the world's step leaves it where the drag put it: no gravity, no motion of its own.
    ball->Update();
    EXPECT_FLOAT_EQ(ball->mVel.y, 0);
    EXPECT_TRUE(ball->mAdvanced);
    EXPECT_TRUE(helpers.MouseUp());
    EXPECT_EQ(helpers.GetHeldBall(), nullptr);
    EXPECT_FALSE(ball->mDragHeld);
    EXPECT_TRUE(helpers.mUsed);
    helpers.Clear();
    EXPECT_FALSE(helpers.mUsed);

    // Ball drag switched off in the middle of a drag lets the ball go: its release would not be taken.
    ASSERT_TRUE(helpers.MouseDown(130 + Board::FieldX, 100 + Board::FieldY, 1));
    ASSERT_EQ(helpers.GetHeldBall(), ball.Get());
    helpers.mBallDrag = false;
    EXPECT_FALSE(helpers.MouseUp());
    helpers.Update();
    EXPECT_EQ(helpers.GetHeldBall(), nullptr);
    EXPECT_FALSE(ball->mDragHeld);
}

TEST_F(LevelEditorTest, FeverSwitchShowsTheFeverObjects)
{
    RefPtr<PhysObj> fever = MakeEditorPeg(50, 50);
    fever->mId = "fever";
    fever->SetCollidableAndVisible(false);
    board->AddPhysObj(fever.Get());
    DebugMgr& helpers = *board->mDebugMgr;
    helpers.ApplyToggles();
    EXPECT_FALSE(helpers.mUsed) << "every switch off";
    EXPECT_FALSE(fever->mVisible);
    helpers.mFeverObjects = true;
    helpers.ApplyToggles();
    EXPECT_TRUE(helpers.mUsed);
    EXPECT_TRUE(fever->mVisible && fever->mCollidable);
    EXPECT_TRUE(board->KeepsBumperHolesOff());
}

} // namespace
} // namespace Kova::Test
