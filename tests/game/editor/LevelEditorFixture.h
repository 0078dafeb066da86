#pragma once
// A board with three pegs at (100, 100), (200, 100) and (300, 100) and its
// level editor shown, with the mouse, clicks and drags in board coordinates;
// every question the editor asks is answered Yes and recorded.

#include "tests/game/board/BoardTestSupport.h"

#include "game/editor/LevelEditor.h"
#include "game/looks/EditorViewMode.h"
#include "game/physics/Ball.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"

#include <memory>
#include <string>
#include <vector>

namespace Kova::Test {

inline RefPtr<PhysObj> MakeEditorPeg(float x, float y)
{
    RefPtr<Ball> peg(new Ball(true));
    peg->SetRadius(10);
    peg->Teleport(x, y);
    peg->SetHasPegInfo(true);
    return RefPtr<PhysObj>(peg.Get());
}

class LevelEditorTest : public BoardFixture {
protected:
    void SetUp() override
    {
        board = std::make_unique<Board>(host, MakeScriptedRules(&rules), [](Board& b) -> std::unique_ptr<BoardEditor> {
            return std::make_unique<LevelEditor>(b);
        });
        board->Resize(0, 0, 800, 600);
        manager().AddChild(board.get());
        for (float x : {100.0f, 200.0f, 300.0f})
            board->AddPhysObj(MakeEditorPeg(x, 100).Get());
        ASSERT_TRUE(board->ShowEditor());
        editor = static_cast<LevelEditor*>(&board->mLevelEditor->GetWidget());
        Platform::SetMessageBoxResponder([this](const Platform::MessageBoxRequest& request) {
            questions.push_back(request.caption);
            return IDYES;
        });
    }
    void TearDown() override
    {
        Platform::SetMessageBoxResponder({});
        gEditorViewMode = ViewModeImages;
        BoardFixture::TearDown();
    }

    const PhysObjList& Objects() const { return board->mMatch.GetWorld().GetObjects(); }
    PhysObj* Peg(std::size_t i) const { return Objects().at(i).Get(); }

    // The mouse at a board point (the editor starts panned to the play field's corner).
    void MouseAt(float x, float y)
    {
        manager().mLastMouseX = static_cast<int>(x - editor->mView.panX);
        manager().mLastMouseY = static_cast<int>(y - editor->mView.panY);
        manager().mMouseInWindow = true;
    }
    void Click(float x, float y, bool shift = false, bool ctrl = false)
    {
        manager().mKeyDown[VK_SHIFT] = shift;
        manager().mKeyDown[VK_CONTROL] = ctrl;
        MouseAt(x, y);
        editor->MouseDown(0, 0, 1);
        editor->MouseUp(0, 0, 1);
        manager().mKeyDown[VK_SHIFT] = manager().mKeyDown[VK_CONTROL] = false;
    }
    // A press at one point, a drag to another, with the left button held in between.
    void Drag(float fromX, float fromY, float toX, float toY)
    {
        MouseAt(fromX, fromY);
        editor->MouseDown(0, 0, 1);
        manager().mHeldButtons |= WidgetManager::LeftButtonBit;
        MouseAt(toX, toY);
        editor->MouseDrag(0, 0);
        editor->mIsOver = true;
        editor->Update();
        manager().mHeldButtons &= ~WidgetManager::LeftButtonBit;
        editor->MouseUp(0, 0, 1);
    }

    LevelEditor* editor = nullptr;
    std::vector<std::string> questions;
};

} // namespace Kova::Test
