#pragma once
// A board with the game's own rules, headless, over the fake application host.

#include "game/board/Board.h"
#include "game/rules/LogicMgr.h"
#include "tests/support/BoardFakes.h"

#include <gtest/gtest.h>

#include <memory>

namespace Kova::Test {

class RealRulesBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        board = std::make_unique<Board>(host, [this](Board& owner) {
            auto made = std::make_unique<LogicMgr>(owner.GetRulesRoles());
            logic = made.get();
            return made;
        });
        ASSERT_NE(logic, nullptr);
    }
    void TearDown() override { board.reset(); }

    BoardTestEnvironment environment;
    BoardTestApp app;
    FakeBoardHost host;
    LogicMgr* logic = nullptr;
    std::unique_ptr<Board> board;
};

} // namespace Kova::Test
