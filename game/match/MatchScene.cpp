// The match's sounds, music, effects and texts for the rules.

#include "game/match/MatchScene.h"

#include "framework/app/KovaAppBase.h"
#include "framework/fonts/SysFont.h"
#include "framework/sound/SoundManager.h"
#include "game/match/BoardHost.h"
#include "game/match/Match.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/Effect.h"
#include "game/presentation/EffectMgr.h"
#include "game/presentation/FloatingTextMgr.h"
#include "game/presentation/SoundMgr.h"

namespace Kova {

int SoundIdOfResource(int manifestId)
{
    if (manifestId < 0 || manifestId >= ResourceIdCount)
        return -1;
    return static_cast<int>(GetResourceById(manifestId));
}

MatchScene::~MatchScene() = default;

// ---- Sounds and music

SoundMgr& MatchScene::GetSounds()
{
    return mMatch.GetSounds();
}

void MatchScene::PlaySound(int soundId, int delay, int minInterval, float pitch, float volume)
{
    mMatch.GetSounds().PlaySound(delay, minInterval, SoundIdOfResource(soundId), pitch, volume);
}

SoundInstance* MatchScene::MakeSoundInstance(int soundId)
{
    if (AppInstance == nullptr || AppInstance->GetSoundManager() == nullptr || SoundIdOfResource(soundId) < 0)
        return nullptr;
    return AppInstance->GetSoundManager()->GetSoundInstance(static_cast<unsigned int>(SoundIdOfResource(soundId)));
}

void MatchScene::PlaySong(int code, bool loop)
{
    mMatch.GetHost().music.PlaySong(code, loop);
}

void MatchScene::SetSongPitch(int semitones)
{
    mMatch.GetHost().music.SetSongPitch(semitones);
}

void MatchScene::SetSongSection(int section)
{
    mMatch.GetHost().music.SetSongSection(section);
}

// ---- Effects and texts

EffectMgr& MatchScene::GetEffects()
{
    return mMatch.GetEffects();
}

FloatingTextMgr& MatchScene::GetTexts()
{
    return mMatch.GetTexts();
}

Font* MatchScene::GetSystemFont(int pointSize)
{
    std::unique_ptr<Font>& font = mSystemFonts[pointSize];
    if (!font)
        font = SysFont::SysFontStyled("Arial", pointSize, false, false, false);
    return font.get();
}

void MatchScene::AddStyleShotRing(float x, float y)
{
    mMatch.GetEffects().AddStyleShotRing(x, y);
}

void MatchScene::AddCheer(int random, bool side)
{
    mMatch.GetEffects().AddCheer(random, side);
}

void MatchScene::FlashBumper(PhysObj& bumper)
{
    mMatch.GetEffects().FlashBumper(
        {&bumper, {bumper.GetCenterX(), bumper.GetCenterY()}, bumper.mSubId, bumper.mShapeKind == ShapeKindHole});
}

void MatchScene::AddStreakBurst(float x, float y)
{
    mMatch.GetEffects().AddStreakBurst(x, y);
}

void MatchScene::AddSmallStreakBurst(float x, float y)
{
    mMatch.GetEffects().AddSmallStreakBurst(x, y);
}

bool MatchScene::IsBucketGlowRunning()
{
    return mMatch.GetEffects().IsBucketGlowRunning();
}

void MatchScene::AddBucketCatchGlow(int delay, bool pyramid)
{
    mMatch.GetEffects().AddBucketCatchGlow(delay, pyramid);
}

void MatchScene::AddFeverHoleBurst(float x, float y, int tier)
{
    mMatch.GetEffects().AddFeverHoleBurst(x, y, tier);
}

void MatchScene::AddSpookyGhost(float x, float y)
{
    mMatch.GetEffects().AddSpookyGhost(x, y);
}

void MatchScene::ShowFeverBanner(int value, bool allClear)
{
    // A banner still showing goes, with the embers.
    mMatch.GetEffects().RemoveEffects(EffectType::FeverLetter);
    mMatch.GetEffects().RemoveEffects(EffectType::Ember);
    // Zoomed 3D play leaves room above the banner.
    const float y = AppInstance != nullptr && AppInstance->Is3DAccelerated() && mMatch.GetZoomState().mZoomEnabled ? 50.0f : 100.0f;
    mMatch.GetEffects().AddFeverLetters(325, y, allClear, value);
}

void MatchScene::AddCoinFlip(float x, float y, bool wins)
{
    mMatch.GetEffects().AddCoinFlip(x, y, wins);
}

bool MatchScene::IsCoinSpinning()
{
    // A stopped coin keeps its negative stop tick in param while it fades.
    const Effect* coin = mMatch.GetEffects().FindEffect(EffectType::Coin);
    return coin != nullptr && coin->param >= 0;
}

void MatchScene::AddLightningBolt(PhysObj& from, PhysObj* to, int delay, bool fireball)
{
    mMatch.GetEffects().AddLightningBolt(&from, nullptr, to, delay, fireball);
}

void MatchScene::AddPyramidRay(float x, float y)
{
    mMatch.GetEffects().AddPyramidRay(x, y);
}

void MatchScene::AddFeverScoreBoard()
{
    mMatch.GetEffects().AddFeverScoreBoard();
}

void MatchScene::AddFeverRainbow()
{
    mMatch.GetEffects().AddFeverRainbow();
}

void MatchScene::EndFeverEffects()
{
    mMatch.GetEffects().EndFeverEffects();
}

} // namespace Kova
