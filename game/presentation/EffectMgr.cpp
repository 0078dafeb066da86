#include "game/presentation/EffectMgr.h"

#include "framework/core/MersenneTwister.h"
#include "framework/resources/DataSync.h"
#include "game/presentation/SyncCounts.h"

#include <algorithm>
#include <cassert>

namespace Kova {

namespace {

// Streams before this version kept one list of effects, which a load drops.
constexpr int FirstLayeredVersion = 53;

void ReadEffects(DataSync& sync, std::list<Effect>& effects, int layer)
{
    effects.clear();
    const int count = SyncElementCount(sync, 0);
    for (int i = 0; i < count; ++i) {
        effects.emplace_back();
        effects.back().Sync(sync);
        effects.back().layer = layer;
    }
}

void WriteEffects(DataSync& sync, std::list<Effect>& effects)
{
    SyncElementCount(sync, static_cast<int>(effects.size()));
    for (Effect& effect : effects)
        effect.Sync(sync);
}

} // namespace

EffectMgr::EffectMgr() = default;
EffectMgr::~EffectMgr() = default;

std::list<Effect>& EffectMgr::LayerList(int layer)
{
    assert(layer >= LowestLayer && layer <= HighestLayer);
    return mLayers[static_cast<std::size_t>(layer - LowestLayer)];
}

const std::list<Effect>& EffectMgr::GetLayer(int layer) const
{
    assert(layer >= LowestLayer && layer <= HighestLayer);
    return mLayers[static_cast<std::size_t>(layer - LowestLayer)];
}

int EffectMgr::CountEffects() const
{
    int count = 0;
    for (const std::list<Effect>& effects : mLayers)
        count += static_cast<int>(effects.size());
    return count;
}

Effect* EffectMgr::AddEffect(int type, float x, float y, int layer, bool atFront)
{
    layer = std::clamp(layer, LowestLayer, HighestLayer);
    std::list<Effect>& effects = LayerList(layer);
    Effect& effect = atFront ? effects.emplace_front() : effects.emplace_back();
    effect.type = type;
    effect.x = x;
    effect.y = y;
    effect.layer = layer;
    effect.life = 100;
    return &effect;
}

Effect* EffectMgr::MoveEffectToLayer2(Effect* effect)
{
    if (effect->layer == 2)
        return effect;
    std::list<Effect>& target = LayerList(2);
    Effect& copy = target.emplace_back(*effect);
    copy.layer = 2;
    std::list<Effect>& source = LayerList(std::clamp(effect->layer, LowestLayer, HighestLayer));
    source.remove_if([effect](const Effect& e) { return &e == effect; });
    return &copy;
}

Effect* EffectMgr::FindEffect(int type)
{
    for (std::list<Effect>& effects : mLayers)
        for (Effect& effect : effects)
            if (effect.type == type)
                return &effect;
    return nullptr;
}

int EffectMgr::RemoveEffects(int type)
{
    int removed = 0;
    for (std::list<Effect>& effects : mLayers)
        removed += static_cast<int>(effects.remove_if([type](const Effect& e) { return e.type == type; }));
    return removed;
}

void EffectMgr::CollectRibbons(std::vector<Effect*>& ribbons)
{
    for (std::list<Effect>& effects : mLayers)
        for (Effect& effect : effects)
            if (effect.type == RibbonType)
                ribbons.push_back(&effect);
}

void EffectMgr::Clear()
{
    for (std::list<Effect>& effects : mLayers)
        effects.clear();
}

template <class Step>
void EffectMgr::UpdateAll(Step step)
{
    // end() is taken afresh each time: an effect a step adds at the back of
    // this layer or a later one is reached by the same walk.
    for (std::list<Effect>& effects : mLayers) {
        for (auto it = effects.begin(); it != effects.end();) {
            if (step(*it))
                ++it;
            else
                it = effects.erase(it);
        }
    }
}

void EffectMgr::Update(bool slowMotion)
{
    UpdateAll([slowMotion](Effect& effect) { return effect.Update(slowMotion); });
}

void EffectMgr::UpdateMotion(float fraction)
{
    UpdateAll([fraction](Effect& effect) { return effect.UpdateMotion(fraction); });
}

void EffectMgr::DrawLayer(Graphics& g, int layer)
{
    if (layer < LowestLayer || layer > HighestLayer)
        return;
    for (Effect& effect : LayerList(layer))
        if (effect.age >= 0)
            effect.Draw(g);
}

void EffectMgr::Sync(DataSync& sync)
{
    if (sync.GetVersion() >= FirstLayeredVersion) {
        for (int layer = LowestLayer; layer <= HighestLayer; ++layer) {
            if (sync.IsReading())
                ReadEffects(sync, LayerList(layer), layer);
            else if (sync.IsWriting())
                WriteEffects(sync, LayerList(layer));
        }
        return;
    }
    if (sync.IsReading()) {
        ReadEffects(sync, LayerList(LowestLayer), LowestLayer);
        Clear(); // effects of older saved games are dropped
    } else if (sync.IsWriting()) {
        std::list<Effect> all;
        for (const std::list<Effect>& effects : mLayers)
            all.insert(all.end(), effects.begin(), effects.end());
        WriteEffects(sync, all);
    }
}

Effect* EffectMgr::AddBubble(float x, float y)
{
    static constexpr float Speeds[] = {0.67f, 0.83f, 1.0f, 1.07f, 0.76f, 0.93f};
    Effect* bubble = AddEffect(BubbleType, x, y, 0, false);
    bubble->vy = -Speeds[RandomNumber() % 6];
    bubble->param = RandomNumber() % 4;
    if (bubble->param == 3)
        bubble->param = RandomNumber() % 4; // the fourth cel is the rarer one
    bubble->life = 0;
    return bubble;
}

} // namespace Kova
