#pragma once
// The match's sounds, effects and floating texts, and the level's music, as
// the rules ask for them. Tests derive from it to watch the requests.

#include "framework/graphics/Font.h"
#include "game/rules/RulesHost.h"

#include <map>
#include <memory>

namespace Kova {

struct Match;

// The sound manager's id of a manifest sound id; -1 (nothing plays) outside the manifest.
int SoundIdOfResource(int manifestId);

class MatchScene : public RulesSounds, public RulesEffects {
public:
    explicit MatchScene(Match& match) : mMatch(match) {}
    virtual ~MatchScene();
    MatchScene(const MatchScene&) = delete;
    MatchScene& operator=(const MatchScene&) = delete;

    // ---- Sounds and music
    SoundMgr& GetSounds() override;
    void PlaySound(int soundId, int delay, int minInterval, float pitch, float volume) override;
    SoundInstance* MakeSoundInstance(int soundId) override;
    void PlaySong(int code, bool loop) override;
    void SetSongPitch(int semitones) override;
    void SetSongSection(int section) override;

    // ---- Effects and texts
    EffectMgr& GetEffects() override;
    FloatingTextMgr& GetTexts() override;
    Font* GetSystemFont(int pointSize) override;
    void AddStyleShotRing(float x, float y) override;
    void AddCheer(int random, bool side) override;
    void FlashBumper(PhysObj& bumper) override;
    void AddStreakBurst(float x, float y) override;
    void AddSmallStreakBurst(float x, float y) override;
    bool IsBucketGlowRunning() override;
    void AddBucketCatchGlow(int delay, bool pyramid) override;
    void AddFeverHoleBurst(float x, float y, int tier) override;
    void AddSpookyGhost(float x, float y) override;
    void ShowFeverBanner(int value, bool allClear) override;
    void AddCoinFlip(float x, float y, bool wins) override;
    bool IsCoinSpinning() override;
    void AddLightningBolt(PhysObj& from, PhysObj* to, int delay, bool fireball) override;
    void AddPyramidRay(float x, float y) override;
    void AddFeverScoreBoard() override;
    void AddFeverRainbow() override;
    void EndFeverEffects() override;

private:
    Match& mMatch;
    // The labels' system fonts by point size, made on first use.
    std::map<int, std::unique_ptr<Font>> mSystemFonts;
};

} // namespace Kova
