#pragma once
// What an effect is. The numbers are fixed: saved games store them. Nothing
// makes a reserved number.

namespace Kova {

enum class EffectType : int {
    None = 0, // a default record
    RedRing = 1,
    Sparkle = 2, // made only by the emitter of 45, so never in practice
    Reserved3 = 3,
    HomingSparkle = 4, // an invisible head made on a peg hit
    Flame = 5,         // a fireball's flame
    Streak = 6,
    Ribbon = 7, // the level-result ribbon
    Coin = 8,   // the coin flip
    Bubble = 9,
    SpaceLens = 10,
    SpaceHalo = 11,
    SpaceBurst = 12,
    SpaceBubble = 13,
    SpaceStar = 14,
    Petal = 15,
    FeverRay = 16,
    FeverStar = 17,
    Spark = 18, // the ball trail's sparks and the zen sparkles
    TrailGlow = 19,
    BurstStar = 20,
    FeverScoreBoard = 21,
    LightningSpark = 22,
    LightningBolt = 23,
    Reserved24 = 24,
    PyramidRay = 25,
    Rainbow = 26, // the fever rainbow
    Reserved27 = 27,
    BucketGlow = 28,
    BucketOrbit = 29,
    Reserved30 = 30,
    FeverLetter = 31,
    HatFall = 32, // a hat falling off the board
    Cheer = 33,
    BallIntoHole = 34,
    MasterBadge = 35,
    SpookyPuff = 36,
    Ghost = 37,
    SpookyEyes = 38,
    SpookyTrailDot = 39,
    Reserved40 = 40,
    Ember = 41,
    SmokePuff = 42,
    Fleck = 43,
    InvisibleParticle = 44,
    Reserved45 = 45, // a wobbling emitter of sparkles
    FireEmber = 46,
    BumperFlash = 47,
    RingStar = 48,
    Reserved49 = 49,
    Reserved50 = 50,
    Reserved51 = 51,
    FireSmoke = 52,

    // The types that draw; a saved number outside them loads but never draws.
    First = RedRing,
    Last = FireSmoke,
};

} // namespace Kova
