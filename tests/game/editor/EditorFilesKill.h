#pragma once
// What the editor files' kill test's child saves in each generation, shared
// by the child (editor_files_child) and the test that kills it. A level of
// generation g holds g % 7 + 1 pegs in a row at y = g, so that a file read
// after a kill tells which generation it holds and whether it holds all of it.

#include "framework/core/RefCount.h"
#include "game/physics/Ball.h"
#include "game/physics/LevelFile.h"
#include "game/physics/PhysObj.h"

#include <optional>

namespace Kova::Test::EditorKillTest {

inline PhysObjList GenerationPegs(int generation)
{
    PhysObjList pegs;
    for (int i = 0; i <= generation % 7; ++i) {
        RefPtr<Ball> peg(new Ball(true));
        peg->SetRadius(10);
        peg->Teleport(static_cast<float>(40 + 30 * i), static_cast<float>(generation));
        peg->SetHasPegInfo(true);
        pegs.emplace_back(peg.Get());
    }
    return pegs;
}

// The generation the objects are, whole; none when they are not one.
inline std::optional<int> GenerationOf(const PhysObjList& objects)
{
    if (objects.empty())
        return std::nullopt;
    const float y = objects.front()->GetCenterY();
    const int generation = static_cast<int>(y);
    if (static_cast<float>(generation) != y || static_cast<int>(objects.size()) != generation % 7 + 1)
        return std::nullopt;
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->GetCenterY() != y || objects[i]->GetCenterX() != static_cast<float>(40 + 30 * i))
            return std::nullopt;
    return generation;
}

} // namespace Kova::Test::EditorKillTest
