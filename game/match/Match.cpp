#include "game/match/Match.h"

#include "framework/resources/DataSync.h"
#include "game/match/MatchPresentation.h"
#include "game/match/MatchScene.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/presentation/SoundMgr.h"
#include "game/rules/AIMgr.h"

#include <utility>

namespace Kova {

Match::Match(const BoardHost& host, MatchPresentation& presentation)
    : host(host), search(std::make_unique<AIMgr>(static_cast<AiBoard&>(*this))),
      effects(std::make_unique<EffectMgr>()), texts(std::make_unique<FloatingTextMgr>()),
      sounds(std::make_unique<SoundMgr>()), scene(std::make_unique<MatchScene>(*this)), presentation(presentation)
{
    world.SetSounds(sounds.get());
    world.SetEffects(effects.get());
}

Match::~Match()
{
    // The world's objects go after the scene: none may reach it then.
    world.SetEffects(nullptr);
    world.SetSounds(nullptr);
}

bool Match::GetEyePoint(float& x, float& y) const
{
    return presentation.GetEyePoint(x, y);
}

int Match::GetCurrentLevelIndex() const
{
    return host.levels.GetCurrentLevelIndex();
}

int Match::GetCurrentStage() const
{
    return host.levels.GetCurrentStage();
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
