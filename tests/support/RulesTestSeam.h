#pragma once
// The rules' private state opened to tests that set up a state the real
// routines would take many shots to reach. Production code never includes it.

#include "game/rules/BoardRules.h"
#include "game/rules/LogicMgr.h"

namespace Kova {

struct RulesTestSeam {
    static BoardRules::Flow& FlowOf(BoardRules& rules) { return rules.mFlow; }
    static LogicMgr::Shot& ShotOf(LogicMgr& rules) { return rules.mShot; }
    static LogicMgr::Aim& AimOf(LogicMgr& rules) { return rules.mAim; }
    static LogicMgr::Level& LevelOf(LogicMgr& rules) { return rules.mLevel; }
    static LogicMgr::Tally& TallyOf(LogicMgr& rules) { return rules.mTally; }
    static LogicMgr::Powers& PowersOf(LogicMgr& rules) { return rules.mPowers; }
    static LogicMgr::Presentation& PresentationOf(LogicMgr& rules) { return rules.mPresentation; }
};

} // namespace Kova
