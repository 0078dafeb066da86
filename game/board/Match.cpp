#include "game/board/Match.h"

#include "framework/resources/DataSync.h"
#include "game/rules/AIMgr.h"

#include <utility>

namespace Kova {

Match::Match(const BoardHost& host, MatchPresentation& presentation) : host(host), presentation(presentation) {}

Match::~Match() = default;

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
