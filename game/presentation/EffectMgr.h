#pragma once
// The board's effects in five draw layers (-1 to 3): ages and moves them once
// per physics sub-step, drops the expired ones, draws a layer when the board
// asks and saves them with the board's state.

#include "game/presentation/Effect.h"
#include "game/presentation/EffectBoard.h"

#include <array>
#include <list>
#include <vector>

namespace Kova {

class DataSync;
class Graphics;

class EffectMgr {
public:
    static constexpr int LowestLayer = -1;
    static constexpr int HighestLayer = 3;
    static constexpr int LayerCount = HighestLayer - LowestLayer + 1;
    // A ribbon's `extra` (its motion): 2 to 253 move to the stack over that
    // many ticks; 254 a ribbon shown beside the stack, a little smaller; 255
    // an aced ribbon that flies off from the stack.
    static constexpr int RibbonBesideStack = 254;
    static constexpr int RibbonFromStack = 255;

    EffectMgr();
    EffectMgr(const EffectMgr&) = delete;
    EffectMgr& operator=(const EffectMgr&) = delete;
    virtual ~EffectMgr();

    // The board the effects play on (its owner); null without one.
    void SetBoard(EffectBoard* board) { mBoard = board; }
    EffectBoard* GetBoard() const { return mBoard; }

    // A default effect of life 100 at the front or the back of the layer
    // (clamped to -1..3); the caller sets the rest of its fields at once.
    Effect* AddEffect(EffectType type, float x, float y, int layer, bool atFront);
    // The effect itself when it is in layer 2, else a copy at the back of
    // layer 2 that takes its place.
    Effect* MoveEffectToLayer2(Effect* effect);
    // The first of the type, layers from -1 up, each from the front.
    Effect* FindEffect(EffectType type);
    int RemoveEffects(EffectType type);
    void CollectRibbons(std::vector<Effect*>& ribbons);
    void Clear();

    void Update(bool slowMotion);
    void UpdateMotion(float fraction);
    void DrawLayer(Graphics& g, int layer);
    void Sync(DataSync& sync);

    // A rising bubble when a ball hits a polygon; its speed and cel
    // come from the game's random numbers.
    Effect* AddBubble(float x, float y);

    // ---- Spawners of the rules ----------------------------------------------
    // Spawners that touch the board (its shake, sounds or objects) make
    // nothing without one; without one, effects fall by the default gravity.
    // The big burst of a peg hit: shakes the board, 80 streaks and 150 stars.
    void AddStreakBurst(float x, float y);
    // The small one: no shake, 20 streaks and 20 slower stars.
    void AddSmallStreakBurst(float x, float y);
    // The ring of 35 stars around a style shot's text.
    void AddStyleShotRing(float x, float y);
    // A bumper light was hit: its flash restarts or starts, with the counter
    // sound unless the flash restarts within 35 ticks.
    void FlashBumper(const EffectTarget& bumper);
    // The glow and orbiting stars of the free-ball bucket; nothing without one.
    void AddBucketCatchGlow(int delay, bool withPyramidBall);
    bool IsBucketGlowRunning() { return FindEffect(EffectType::BucketGlow) != nullptr; }
    // The burst of a fever bonus hole, `size` 0 to 2 (above counts as 2).
    void AddFeverHoleBurst(float x, float y, int size);
    // The cheering character beside the board: at the right edge when `side`,
    // else the left; a negative exclamation picks one at random.
    void AddCheer(int exclamation, bool side);
    // One ghost that spirals away (the other way on the board's left half).
    void AddSpookyGhost(float x, float y);
    // The muzzle burst of a shot fired from (x, y) at the aim angle: streaks,
    // smoke puffs and flecks; nothing without a board.
    void AddCannonBlast(float x, float y, float angle);

    // ---- Spawners of the powers -----------------------------------------------
    // 50 petals around a peg.
    void AddFlowerBurst(float x, float y);
    // The blast's lens, halo, burst, bubble and 100 stars, `delay` sub-steps late.
    void AddSpaceBlast(float x, float y, int delay);
    // A ray from (x, y) to the board's "bumperc" object; nothing without one.
    void AddPyramidRay(float x, float y);
    // Four puffs and three ghosts, and with `withEyes` the spooky ball's eyes.
    void AddSpookyPoof(float x, float y, bool withEyes);
    // 120 sparks that close in on (x, y) from all round; nothing without a board.
    void AddZenSparkles(float x, float y);
    // "ultra" (with `withUltra`), "extreme", "fever" letter by letter from `delay` on;
    // nothing without a board.
    void AddFeverLetters(float x, float y, bool withUltra, int delay);

    // ---- Ball effects of the rules -------------------------------------------
    // The colour flag (`variant` bit 0) of trail glows, sparks and streaks.
    static constexpr int ColourFlag = 1;
    // A spark's `extra`: 0 a pulsing square; otherwise a streak that circles
    // the balls, bit 0 turning the other way, bit 2 curved, bit 3 with it a star.
    static constexpr int SparkleZen = 1;
    static constexpr int SparkleCurve = 5;
    static constexpr int SparkleStar = 8;

    // ---- Level result, coin, fever and lightning --------------------------------
    // A result ribbon of `kind` (0-2) from `delay` ticks on, until it is taken away.
    Effect* AddRibbon(int delay, float x, float y, int kind);
    // A ribbon of a stack hands over: once the walk of this tick is done the
    // board's rules show the next one, which stands beside the stack.
    void RequestFurtherRibbon() { ++mRibbonsRequested; }
    Effect* AddMasterBadge(float x, float y);
    // A coin that spins for 250 ticks from a random angle and lands on `wins`.
    Effect* AddCoinFlip(float x, float y, bool wins);
    Effect* AddFeverRay(float x, float y);
    Effect* AddFeverScoreBoard();
    Effect* AddFeverRainbow();
    // The rainbow leaves in 100 ticks, the fever score board in 60.
    void EndFeverEffects();
    // A strike from `from` to `to`, or to the rules' lightning rod without
    // one (nothing when there is no rod then); `instant` (a fireball's)
    // starts at once in fire colours with embers at the end.
    void AddLightningBolt(RefCount* from, RefCount* third, RefCount* to, int delay, bool instant);

    const std::list<Effect>& GetLayer(int layer) const;
    int CountEffects() const;

private:
    // The board's ball gravity, else the default.
    float BallGravity() const;
    std::list<Effect>& LayerList(int layer);
    template <class Step>
    void UpdateAll(Step step);
    // The hand-overs the ribbons asked for in the walk just done.
    void ShowRequestedRibbons();

    std::array<std::list<Effect>, LayerCount> mLayers;
    EffectBoard* mBoard = nullptr;
    int mRibbonsRequested = 0;
};

} // namespace Kova
