#include "game/match/Match.h"

#include "framework/resources/DataSync.h"
#include "game/match/MatchPresentation.h"
#include "game/rules/AIMgr.h"

#include <utility>

namespace Kova {

Match::Match(const BoardHost& host, MatchPresentation& presentation)
    : host(host), search(std::make_unique<AIMgr>(static_cast<AiBoard&>(*this))), presentation(presentation)
{
}

Match::~Match() = default;

bool Match::GetEyePoint(float& x, float& y) const
{
    return presentation.GetEyePoint(x, y);
}

int Match::GetCurrentLevelIndex() const
{
    return setup.level.index;
}

int Match::GetCurrentStage() const
{
    return setup.level.stage;
}

void MatchReplay::AddSnapshot(std::unique_ptr<DataWriter> snapshot)
{
    snapshots.push_back(std::move(snapshot));
    if (snapshots.size() >= MaxSnapshots)
        snapshots.pop_front();
}

void MatchReplay::ClearSnapshots(bool keepLiveState)
{
    snapshots.clear();
    if (!keepLiveState)
        liveState.reset();
}

} // namespace Kova
