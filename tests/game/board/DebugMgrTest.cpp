// The developer helpers over a board with the real rules: thinning the target
// pegs and the lasting flipper power change the rules' own lists and powers.

#include "game/board/DebugMgr.h"

#include "game/content/PowerType.h"
#include "game/physics/Ball.h"
#include "game/physics/PegInfo.h"
#include "game/rules/LogicMgr.h"
#include "tests/support/BoardFakes.h"
#include "tests/support/RealRulesBoard.h"
#include "tests/support/RulesTestSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Kova {
namespace {

class DebugMgrTest : public Kova::Test::RealRulesBoardTest {
protected:
    // Target pegs of the types, on the board and in the rules' orange or other list, in that order.
    std::vector<RefPtr<PhysObj>> AddTargets(const std::vector<int>& types, bool orange)
    {
        std::vector<RefPtr<PhysObj>> pegs;
        for (int type : types) {
            RefPtr<Ball> peg(new Ball(true));
            peg->SetRadius(10);
            peg->Teleport(static_cast<float>(30 * ++made), 300);
            peg->SetHasPegInfo(true);
            peg->mPegInfo->mPegType = type;
            peg->mSerial = made;
            board->AddPhysObj(peg.Get());
            LogicMgr::Level& level = RulesTestSeam::LevelOf(*logic);
            (orange ? level.mOrangePegs : level.mOtherPegs).insert(RefPtr<PhysObj>(peg.Get()));
            pegs.emplace_back(peg.Get());
        }
        return pegs;
    }

    static std::vector<bool> Shown(const std::vector<RefPtr<PhysObj>>& pegs)
    {
        std::vector<bool> shown;
        for (const RefPtr<PhysObj>& peg : pegs)
            shown.push_back(peg->mVisible && peg->mCollidable);
        return shown;
    }

    int made = 0;
};

constexpr int B = PegTypeBlue;
constexpr int G = PegTypeGreen;

TEST_F(DebugMgrTest, OtherPegsKeptOverTheCallCountersParity)
{
    struct Case {
        const char* what;
        int kept;
        bool oddCall;
        std::vector<int> types;
        std::vector<bool> shown;
    };
    const std::vector<Case> cases = {
        {"two kept: every green stays", 2, false, {G, B, B, G, B}, {true, false, false, true, false}},
        {"two kept on an odd call alike", 2, true, {G, B, B, G, B}, {true, false, false, true, false}},
        {"three greens, two kept: the walk ends with three", 2, false, {G, G, B, G}, {true, true, false, true}},
        {"one kept, odd call: the first green stays", 1, true, {B, G, B, G}, {false, true, false, false}},
        {"one kept, even call: hidden from the front", 1, false, {B, G, B, G}, {false, false, false, true}},
        {"none kept hides greens too", 0, true, {G, B}, {false, false}},
        {"more kept than left", 5, false, {B, G}, {true, true}},
    };
    DebugMgr& helpers = *board->mDebugMgr;
    for (const Case& c : cases) {
        RulesTestSeam::LevelOf(*logic).mOtherPegs.clear();
        const std::vector<RefPtr<PhysObj>> pegs = AddTargets(c.types, false);
        helpers.Clear();
        helpers.mOtherPegsKept = c.kept;
        DebugMgr::sPegLimitCalls = c.oddCall ? 0 : 1;
        helpers.ApplyToggles();
        EXPECT_EQ(Shown(pegs), c.shown) << c.what;
        const auto shownCount = static_cast<int>(std::count(c.shown.begin(), c.shown.end(), true));
        EXPECT_EQ(logic->GetOtherPegsLeft(), shownCount) << c.what << ": the hidden ones leave the rules' list";
        EXPECT_TRUE(helpers.mUsed) << c.what;
    }
}

TEST_F(DebugMgrTest, OrangePegsKeptHideFromTheFrontAndEverySwitchOffTouchesNothing)
{
    const std::vector<RefPtr<PhysObj>> oranges = AddTargets({PegTypeOrange, PegTypeOrange, PegTypeOrange}, true);
    const std::vector<RefPtr<PhysObj>> others = AddTargets({B, G}, false);
    DebugMgr& helpers = *board->mDebugMgr;
    helpers.ApplyToggles();
    EXPECT_FALSE(helpers.mUsed) << "every switch off";
    EXPECT_EQ(Shown(oranges), std::vector<bool>(3, true));
    EXPECT_EQ(logic->GetOrangePegsLeft(), 3);

    helpers.mOrangePegsKept = 1;
    helpers.ApplyToggles();
    EXPECT_EQ(Shown(oranges), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(logic->GetOrangePegsLeft(), 1);
    EXPECT_TRUE(helpers.mUsed);

    helpers.mOrangePegsKept = 0;
    helpers.ApplyToggles();
    EXPECT_EQ(Shown(oranges), std::vector<bool>(3, false));
    EXPECT_EQ(logic->GetOrangePegsLeft(), 0);
    EXPECT_EQ(Shown(others), std::vector<bool>(2, true));
    EXPECT_EQ(logic->GetOtherPegsLeft(), 2);
}

TEST_F(DebugMgrTest, FlipperSwitchGivesAndTakesTheLastingPower)
{
    RulesTestSeam::FlowOf(*logic).mState = RulesAiming;
    logic->mPlayers.mCurPlayer = 1;
    DebugMgr& helpers = *board->mDebugMgr;
    helpers.mFlippers = true;
    helpers.ApplyToggles();
    EXPECT_EQ(logic->PowerTurns(PowerFlippers, 1), 1000);
    EXPECT_EQ(logic->PowerTurns(PowerFlippers, 0), 0);
    EXPECT_TRUE(helpers.mFlippers);
    EXPECT_TRUE(helpers.mUsed);

    // The next load with the switch on finds the power and takes it, and the switch follows.
    helpers.ApplyToggles();
    EXPECT_EQ(logic->PowerTurns(PowerFlippers, 1), 0);
    EXPECT_FALSE(helpers.mFlippers);
    helpers.Clear();
    helpers.ApplyToggles();
    EXPECT_EQ(logic->PowerTurns(PowerFlippers, 1), 0);
    EXPECT_FALSE(helpers.mUsed);
}

} // namespace
} // namespace Kova
