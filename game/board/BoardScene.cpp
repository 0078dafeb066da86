// The board's sounds, music, effects and texts for the rules.

#include "game/board/BoardScene.h"

#include "framework/app/KovaAppBase.h"
#include "framework/fonts/SysFont.h"
#include "framework/sound/SoundManager.h"
#include "game/board/Board.h"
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

BoardScene::~BoardScene() = default;

// ---- Sounds and music

SoundMgr& BoardScene::GetSounds()
{
    return *mBoard.mSoundMgr;
}

void BoardScene::PlaySound(int soundId, int delay, int minInterval, float pitch, float volume)
{
    mBoard.mSoundMgr->PlaySound(delay, minInterval, SoundIdOfResource(soundId), pitch, volume);
}

SoundInstance* BoardScene::MakeSoundInstance(int soundId)
{
    if (AppInstance == nullptr || AppInstance->GetSoundManager() == nullptr || SoundIdOfResource(soundId) < 0)
        return nullptr;
    return AppInstance->GetSoundManager()->GetSoundInstance(static_cast<unsigned int>(SoundIdOfResource(soundId)));
}

void BoardScene::PlaySong(int code, bool loop)
{
    mBoard.GetHost().music.PlaySong(code, loop);
}

void BoardScene::SetSongPitch(int semitones)
{
    mBoard.GetHost().music.SetSongPitch(semitones);
}

void BoardScene::SetSongSection(int section)
{
    mBoard.GetHost().music.SetSongSection(section);
}

// ---- Effects and texts

EffectMgr& BoardScene::GetEffects()
{
    return *mBoard.mEffectMgr;
}

FloatingTextMgr& BoardScene::GetTexts()
{
    return *mBoard.mFloatingTextMgr;
}

Font* BoardScene::GetSystemFont(int pointSize)
{
    std::unique_ptr<Font>& font = mSystemFonts[pointSize];
    if (!font)
        font = SysFont::SysFontStyled("Arial", pointSize, false, false, false);
    return font.get();
}

void BoardScene::AddStyleShotRing(float x, float y)
{
    mBoard.mEffectMgr->AddStyleShotRing(x, y);
}

void BoardScene::AddCheer(int random, bool side)
{
    mBoard.mEffectMgr->AddCheer(random, side);
}

void BoardScene::FlashBumper(PhysObj& bumper)
{
    mBoard.mEffectMgr->FlashBumper(
        {&bumper, {bumper.GetCenterX(), bumper.GetCenterY()}, bumper.mSubId, bumper.mShapeKind == ShapeKindHole});
}

void BoardScene::AddStreakBurst(float x, float y)
{
    mBoard.mEffectMgr->AddStreakBurst(x, y);
}

void BoardScene::AddSmallStreakBurst(float x, float y)
{
    mBoard.mEffectMgr->AddSmallStreakBurst(x, y);
}

bool BoardScene::IsBucketGlowRunning()
{
    return mBoard.mEffectMgr->IsBucketGlowRunning();
}

void BoardScene::AddBucketCatchGlow(int delay, bool pyramid)
{
    mBoard.mEffectMgr->AddBucketCatchGlow(delay, pyramid);
}

void BoardScene::AddFeverHoleBurst(float x, float y, int tier)
{
    mBoard.mEffectMgr->AddFeverHoleBurst(x, y, tier);
}

void BoardScene::AddSpookyGhost(float x, float y)
{
    mBoard.mEffectMgr->AddSpookyGhost(x, y);
}

void BoardScene::ShowFeverBanner(int value, bool allClear)
{
    // A banner still showing goes, with the embers.
    mBoard.mEffectMgr->RemoveEffects(EffectType::FeverLetter);
    mBoard.mEffectMgr->RemoveEffects(EffectType::Ember);
    // Zoomed 3D play leaves room above the banner.
    const float y = mBoard.HasAcceleration() && mBoard.mMatch.zoom.mZoomEnabled ? 50.0f : 100.0f;
    mBoard.mEffectMgr->AddFeverLetters(325, y, allClear, value);
}

void BoardScene::AddCoinFlip(float x, float y, bool wins)
{
    mBoard.mEffectMgr->AddCoinFlip(x, y, wins);
}

bool BoardScene::IsCoinSpinning()
{
    // A stopped coin keeps its negative stop tick in param while it fades.
    const Effect* coin = mBoard.mEffectMgr->FindEffect(EffectType::Coin);
    return coin != nullptr && coin->param >= 0;
}

void BoardScene::AddLightningBolt(PhysObj& from, PhysObj* to, int delay, bool fireball)
{
    mBoard.mEffectMgr->AddLightningBolt(&from, nullptr, to, delay, fireball);
}

void BoardScene::AddPyramidRay(float x, float y)
{
    mBoard.mEffectMgr->AddPyramidRay(x, y);
}

void BoardScene::AddFeverScoreBoard()
{
    mBoard.mEffectMgr->AddFeverScoreBoard();
}

void BoardScene::AddFeverRainbow()
{
    mBoard.mEffectMgr->AddFeverRainbow();
}

void BoardScene::EndFeverEffects()
{
    mBoard.mEffectMgr->EndFeverEffects();
}

void BoardScene::ShakeAtLeast(int ticks)
{
    if (ticks > mBoard.GetView().mShakeTicks)
        mBoard.SetShakeTicks(ticks);
}

} // namespace Kova
