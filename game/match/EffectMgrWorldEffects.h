#pragma once
// A world's effects spawned in its match's effect manager.

#include "game/physics/WorldEffects.h"

namespace Kova {

class EffectMgr;

class EffectMgrWorldEffects final : public WorldEffects {
public:
    explicit EffectMgrWorldEffects(EffectMgr& effects) : mEffects(effects) {}
    void AddSplash(int x, int y) override;

private:
    EffectMgr& mEffects;
};

} // namespace Kova
