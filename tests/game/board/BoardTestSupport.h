#pragma once
// One board with scripted rules and a fake host, in private folders, with the
// application's widget manager.

#include "tests/support/FuzzSeeds.h"
#include "tests/support/BoardFakes.h"

#include "framework/resources/DataSync.h"
#include "framework/widgets/WidgetManager.h"
#include "game/board/CurrentBoard.h"
#include "game/catalogue/TrophyMgr.h"
#include "game/match/MatchPresentation.h"
#include "game/match/MatchWheel.h"
#include "game/physics/Ball.h"
#include "game/players/GameMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Kova::Test {

inline std::vector<std::uint8_t> BytesOf(const DataWriter& writer)
{
    return {writer.GetData(), writer.GetData() + writer.GetDataLength()};
}

class BoardFixture : public testing::Test {
public:
    void SetUp() override
    {
        board = std::make_unique<Board>(host, MakeScriptedRules(&rules));
        // As the application shows it: the whole window.
        board->Resize(0, 0, 800, 600);
    }
    void TearDown() override
    {
        if (board && board->mWidgetManager != nullptr)
            manager().RemoveChild(board.get());
        board.reset();
    }

    WidgetManager& manager() { return *app.widgetManager; }

    // Shown in the manager, past the title card's first fifth, updated once.
    void ShowAndStart()
    {
        manager().AddChild(board.get());
        board->mMatch.FinishTitleCurves();
        board->Update();
    }

    // A challenge's name on the title card (the title font set up by the test).
    void RenderChallengeTitleCard(const std::string& name)
    {
        RefPtr<TrophyInfo> challenge(new TrophyInfo);
        challenge->mName = name;
        board->mMatch.level.mTrophy = challenge;
        board->mMatch.level.mGameMode = GameModeChallenge;
        board->RenderTitleCard();
    }

    void SetMouse(int x, int y)
    {
        manager().mLastMouseX = x;
        manager().mLastMouseY = y;
        manager().mMouseInWindow = true;
        board->CaptureInput();
    }

    void HoldRightButton(bool held)
    {
        if (held)
            manager().mHeldButtons |= WidgetManager::RightButtonBit;
        else
            manager().mHeldButtons &= ~WidgetManager::RightButtonBit;
        board->CaptureInput();
    }

    BoardTestEnvironment environment;
    BoardTestApp app;
    FakeBoardHost host;
    ScriptedRules* rules = nullptr;
    std::unique_ptr<Board> board;
};

// The board shown in the manager past its title card's first fifth, with a
// ball and the green peg it hit for the lucky spin's wheel.
class SpinFixture : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        manager().AddChild(board.get());
        board->mMatch.FinishTitleCurves();
        ball = new Ball(false);
        peg = new Ball(true);
        peg->SetHasPegInfo(true);
    }
    void TearDown() override
    {
        board->RemoveChildWidgets();
        BoardFixture::TearDown();
    }

    MatchWheel& Wheel() { return board->mMatch.GetWheel(); }

    int Count(const std::string& call) const
    {
        return static_cast<int>(std::count(rules->calls.begin(), rules->calls.end(), call));
    }

    RefPtr<Ball> ball;
    RefPtr<Ball> peg;
};

// A match with no board under it: every call of the presentation is a
// failure, but for those a test overrides.
class FailingPresentation : public MatchPresentation {
public:
    void AddReadObject(PhysObj&) override { ADD_FAILURE(); }
    void ShowReadLevelResult(EndLevelResult, bool) override { ADD_FAILURE(); }
    void SyncSlotMachinePlace(DataSync&) override { ADD_FAILURE(); }
    void SlotMachineShownByRead() override { ADD_FAILURE(); }
    void CharactersPosed() override { ADD_FAILURE(); }
    void BeforeRulesStep() override { ADD_FAILURE(); }
    void CharacterSelected() override { ADD_FAILURE(); }
    void StartDialogOpened(StartDialog, bool) override { ADD_FAILURE(); }
    void StartDialogAnswered() override { ADD_FAILURE(); }
    void StepInterface() override { ADD_FAILURE(); }
    void SubStepDone(MatchZoom::Change) override { ADD_FAILURE(); }
    void SlotMachineOpened() override { ADD_FAILURE(); }
    void SlotMachineStepped() override { ADD_FAILURE(); }
    void SlotMachineSlidesAway() override { ADD_FAILURE(); }
    void SlotMachinePutAway() override { ADD_FAILURE(); }
    void DescribeForCharacters(CharacterScene&) const override { ADD_FAILURE(); }
    void SetShakeTicks(int) override { ADD_FAILURE(); }
    Image* GetPlayFieldPicture(Vector2&) const override
    {
        ADD_FAILURE();
        return nullptr;
    }
    Vector2 BoardToScreen(Vector2 point) const override
    {
        ADD_FAILURE();
        return point;
    }
    Vector2 GetScreenOffset() const override
    {
        ADD_FAILURE();
        return {};
    }
    void StatePassDone(bool) override { ADD_FAILURE(); }
    void ResetAfterBadRead() override { ADD_FAILURE(); }
};

} // namespace Kova::Test
