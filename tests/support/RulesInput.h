#pragma once
// One input action handed to the rules as a match's update hands it.

#include "game/rules/BoardRules.h"
#include "game/rules/MatchInput.h"

namespace Kova::Test {

inline void ReadAction(BoardRules& rules, MatchInput::Action::Kind kind, int x = 0, int y = 0, int value = 0)
{
    MatchInput input;
    input.Add(kind, x, y, value);
    rules.ReadInput(input);
}

// clickCount below 0 for the right button.
inline void Press(BoardRules& rules, int x, int y, int clickCount = 1)
{
    ReadAction(rules, MatchInput::Action::Kind::Press, x, y, clickCount);
}

inline void Release(BoardRules& rules, int clickCount = 1)
{
    ReadAction(rules, MatchInput::Action::Kind::Release, 0, 0, clickCount);
}

inline void MovePointer(BoardRules& rules)
{
    ReadAction(rules, MatchInput::Action::Kind::Move);
}

inline void Turn(BoardRules& rules, int steps)
{
    ReadAction(rules, MatchInput::Action::Kind::Turn, 0, 0, steps);
}

} // namespace Kova::Test
