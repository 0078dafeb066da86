#include "tools/catgen/LevelContent.h"

#include "game/physics/Ball.h"
#include "game/physics/Hole.h"
#include "game/physics/Line.h"
#include "game/physics/Mover.h"
#include "game/physics/PegInfo.h"
#include "game/physics/Poly.h"
#include "tools/catgen/BackgroundArt.h"
#include "tools/catgen/CatalogueTables.h"
#include "tools/catgen/LaterStages.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Kova::CatGen {

namespace {

// The play field in board units.
constexpr float FieldWidth = 650;
constexpr float FieldHeight = 560;
constexpr float PegRadius = 10;

// A small linear congruential generator: the same levels on every run.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : mState(seed * 2654435761u + 1) {}
    int Next(int range)
    {
        mState = mState * 1664525u + 1013904223u;
        return static_cast<int>((mState >> 16) % static_cast<std::uint32_t>(range));
    }

private:
    std::uint32_t mState;
};

std::uint32_t Seed(const std::string& name)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

RefPtr<PhysObj> Peg(float x, float y, int type)
{
    RefPtr<Ball> peg(new Ball(true));
    peg->SetRadius(PegRadius);
    peg->SetPos(x, y);
    peg->SetHasPegInfo(true);
    peg->SetPegType(type);
    return RefPtr<PhysObj>(peg.Get());
}

// The picture of a fever bucket's mouth, below the data folder (without its extension).
constexpr const char* BucketMouthPicture = "levels/bucket_mouth";
// The pictures of the base level's free-ball bucket and its cover, its bumper holes and its flippers, which
// would otherwise show as outlines.
constexpr const char* FreeBallPicture = "levels/freeball_bucket";
constexpr const char* FreeBallCoverPicture = "levels/freeball_cover";
constexpr const char* BumperHolePicture = "levels/bumper_hole";
constexpr const char* FlipperPicture = "levels/flipper";
// The plank each level's bank bar shows.
constexpr const char* BankBarPicture = "levels/bank_bar";

// A peg whose colour the level's author chose: the game deals it no other.
RefPtr<PhysObj> AuthorPeg(float x, float y, int type)
{
    RefPtr<PhysObj> peg = Peg(x, y, type);
    peg->mPegInfo->mVariable = false;
    return peg;
}

RefPtr<PhysObj> Wall(float x1, float y1, float x2, float y2)
{
    return RefPtr<PhysObj>(new Line(x1, y1, x2, y2));
}

RefPtr<Hole> NamedHole(const std::string& id, float x, float y, int width, int height)
{
    RefPtr<Hole> hole(new Hole);
    hole->mId = id;
    hole->SetPos(x, y);
    hole->SetSize(width, height);
    return hole;
}

RefPtr<Poly> NamedBar(const std::string& id, float x, float y, float width, float height)
{
    RefPtr<Poly> bar(new Poly);
    bar->mId = id;
    bar->SetRect(x, y, width, height);
    return bar;
}

// A sideways swing about (x, y) of the radius over the period.
RefPtr<Mover> Slide(float x, float y, int radius, int period)
{
    RefPtr<Mover> mover(new Mover);
    mover->mType = 2;
    mover->mRadius = radius;
    mover->mPeriod = period;
    mover->MoveCenterTo(x, y);
    return mover;
}

// A flipper bar turning about its outer end: it rests with its tip down, a
// press swings it up to the path's half-way stop and a release back to its end.
RefPtr<Poly> Flipper(float pivotX, float y, float length, bool left)
{
    constexpr float Thickness = 10;
    RefPtr<Poly> bar = NamedBar("flipper", left ? pivotX : pivotX - length, y, length, Thickness);
    const float pivotY = y + Thickness / 2;
    bar->MovePivotTo(pivotX, pivotY);
    RefPtr<Mover> swing(new Mover);
    swing->mType = left ? 9 : -9;
    swing->mPeriod = 30;
    swing->mPhase = 0.75f;
    swing->mMaxAngle = 0.5f;
    swing->MoveCenterTo(pivotX, pivotY);
    bar->SetMover(swing.Get());
    bar->mImageName = FlipperPicture;
    return bar;
}

} // namespace

PhysObjList BuildBaseLevel()
{
    PhysObjList objects;
    objects.push_back(Wall(0, 0, 0, FieldHeight));
    objects.push_back(Wall(FieldWidth, 0, FieldWidth, FieldHeight));

    // The free-ball bucket slides along the bottom with its cover.
    const RefPtr<Mover> slide = Slide(FieldWidth / 2, 548, 250, 600);
    RefPtr<Hole> bucket = NamedHole("freeball", FieldWidth / 2, 548, 100, 20);
    bucket->SetMover(slide.Get());
    bucket->mImageName = FreeBallPicture;
    objects.push_back(RefPtr<PhysObj>(bucket.Get()));
    RefPtr<Poly> cover = NamedBar("freeballcover", FieldWidth / 2 - 50, 532, 100, 8);
    cover->SetMover(slide.Get());
    cover->mImageName = FreeBallCoverPicture;
    objects.push_back(RefPtr<PhysObj>(cover.Get()));

    for (const float x : {20.0f, FieldWidth - 20.0f}) {
        RefPtr<Hole> hole = NamedHole("bumperhole", x, 520, 30, 30);
        hole->mImageName = BumperHolePicture;
        objects.push_back(RefPtr<PhysObj>(hole.Get()));
    }
    objects.push_back(RefPtr<PhysObj>(Flipper(150, 500, 70, true).Get()));
    objects.push_back(RefPtr<PhysObj>(Flipper(FieldWidth - 150, 500, 70, false).Get()));

    // Five fever buckets under the field, the middle one worth most.
    const int scores[] = {10000, 25000, 100000, 25000, 10000};
    for (int i = 0; i < 5; ++i) {
        RefPtr<Hole> fever = NamedHole("fever", 65 + 130 * static_cast<float>(i), FieldHeight + 30, 120, 40);
        fever->mSubId = i + 1;
        fever->mScore = scores[i];
        fever->mCollidable = false;
        objects.push_back(RefPtr<PhysObj>(fever.Get()));
    }
    return objects;
}

namespace {

// Rows of pegs from `top`, `gap` apart, each of `minCount` plus up to
// `extraCount - 1` pegs.
struct RowLayout {
    int rows = 6;
    int minCount = 5;
    int extraCount = 4;
    float top = 140;
    float gap = 60;
};

RowLayout LayoutOf(const std::string& name)
{
    // The adventure's last level is its busiest: a wall of about a hundred
    // pegs in close rows.
    if (name == "storm_wall")
        return {.rows = 11, .minCount = 8, .extraCount = 3, .top = 135, .gap = 30};
    // The master stage ends on a taller wall still.
    if (name == MasterFinalLevel)
        return {.rows = 12, .minCount = 8, .extraCount = 4, .top = 120, .gap = 28};
    // The later stages' levels each get rows of their own; the first two
    // stages keep the plain layout their records were made with.
    for (const StageEntry& stage : LaterStages()) {
        for (const LevelEntry& level : stage.levels) {
            if (level.file != name)
                continue;
            const std::uint32_t hash = Seed(name);
            const int rows = 5 + static_cast<int>(hash % 4);
            return {.rows = rows,
                    .minCount = 5 + static_cast<int>((hash >> 4) % 3),
                    .extraCount = 3 + static_cast<int>((hash >> 8) % 3),
                    .top = 120 + static_cast<float>((hash >> 12) % 40),
                    .gap = 300.0f / static_cast<float>(rows)};
        }
    }
    return {};
}

} // namespace

namespace {

// The lucky spin's level: three green pegs in a row just under the launcher,
// so that the first shot can reach the wheel, an orange one below the middle
// green, a few pegs high at the sides and rows of pegs lower down.
PhysObjList BuildLuckyDrawLevel(Dice& dice)
{
    PhysObjList objects;
    for (const float x : {FieldWidth / 2 - 60, FieldWidth / 2, FieldWidth / 2 + 60})
        objects.push_back(AuthorPeg(x, 150, PegTypeGreen));
    objects.push_back(AuthorPeg(FieldWidth / 2, 260, PegTypeOrange));
    for (const float x : {40.0f, 90.0f, FieldWidth - 90, FieldWidth - 40})
        objects.push_back(Peg(x, 320, PegTypeBlue));
    // Fever buckets of its own, in sight at the field's bottom once the fever shows them
    // (the base level's stand below the field).
    const int scores[] = {10000, 25000, 100000, 25000, 10000};
    for (int i = 0; i < 5; ++i) {
        RefPtr<Hole> fever = NamedHole("fever", 65 + 130 * static_cast<float>(i), 545, 120, 40);
        fever->mSubId = i + 1;
        fever->mScore = scores[i];
        fever->mImageName = BucketMouthPicture;
        fever->SetCollidableAndVisible(false);
        objects.push_back(RefPtr<PhysObj>(fever.Get()));
    }
    for (int row = 0; row < 4; ++row) {
        const int count = 6 + dice.Next(3);
        const float spacing = (FieldWidth - 100) / static_cast<float>(count);
        const float y = 380 + 40 * static_cast<float>(row);
        for (int i = 0; i < count; ++i)
            objects.push_back(Peg(50 + spacing * (static_cast<float>(i) + 0.5f), y,
                                  dice.Next(5) == 0 ? PegTypeOrange : PegTypeBlue));
    }
    return objects;
}

} // namespace

PhysObjList BuildLevel(const std::string& name)
{
    Dice dice(Seed(name));
    if (name == LuckyDrawLevel)
        return BuildLuckyDrawLevel(dice);
    PhysObjList objects;
    const RowLayout layout = LayoutOf(name);
    // Each row with its own spacing, offset and a little height of its own.
    for (int row = 0; row < layout.rows; ++row) {
        const int count = layout.minCount + dice.Next(layout.extraCount);
        const float spacing = (FieldWidth - 100) / static_cast<float>(count);
        const float offset = 50 + static_cast<float>(dice.Next(static_cast<int>(spacing / 2)));
        const float jitter = static_cast<float>(dice.Next(static_cast<int>(layout.gap / 4)));
        const float y = layout.top + layout.gap * static_cast<float>(row) + jitter;
        for (int i = 0; i < count; ++i) {
            const float x = offset + spacing * static_cast<float>(i);
            objects.push_back(Peg(x, y, dice.Next(5) == 0 ? PegTypeOrange : PegTypeBlue));
        }
    }
    // A bar that the ball can bank from.
    RefPtr<Poly> bar = NamedBar("", 40 + static_cast<float>(dice.Next(400)), 100, 120, 12);
    bar->mImageName = BankBarPicture;
    objects.push_back(RefPtr<PhysObj>(bar.Get()));
    return objects;
}

std::vector<std::pair<std::string, Picture>> LevelPictures()
{
    // A fever bucket's dark mouth, where the ball drops in.
    Picture mouth;
    mouth.width = 100;
    mouth.height = 16;
    mouth.pixels.assign(static_cast<std::size_t>(mouth.width * mouth.height), 0u);
    for (int y = 0; y < mouth.height; ++y)
        for (int x = 0; x < mouth.width; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - 50) / 50;
            const float dy = (static_cast<float>(y) + 0.5f - 8) / 8;
            const float d = dx * dx + dy * dy;
            if (d <= 1)
                mouth.At(x, y) = d > 0.7f ? 0xFF806040u : 0xFF201810u;
        }
    std::vector<std::pair<std::string, Picture>> pictures{{std::string(BucketMouthPicture) + ".png", mouth}};
    const auto blank = [](int width, int height) {
        Picture picture;
        picture.width = width;
        picture.height = height;
        picture.pixels.assign(static_cast<std::size_t>(width * height), 0u);
        return picture;
    };
    // The free-ball bucket: a brass tray with a dark inside.
    Picture tray = blank(100, 20);
    for (int y = 0; y < tray.height; ++y)
        for (int x = 0; x < tray.width; ++x) {
            const bool rim = y < 3 || x < 3 || x >= tray.width - 3;
            const bool inside = std::abs(x - 50) < 50 - y / 3;
            if (inside)
                tray.At(x, y) = rim ? 0xFFE0B040u : (y < 8 ? 0xFF3A2A18u : 0xFFB08830u);
        }
    pictures.emplace_back(std::string(FreeBallPicture) + ".png", tray);
    // Its cover, a brass bar.
    Picture cover = blank(100, 8);
    for (int y = 0; y < cover.height; ++y)
        for (int x = 0; x < cover.width; ++x)
            cover.At(x, y) = y < 2 ? 0xFFF0D070u : (y > 5 ? 0xFF806020u : 0xFFC09838u);
    pictures.emplace_back(std::string(FreeBallCoverPicture) + ".png", cover);
    // A bumper hole: a dark pit in a stone ring.
    Picture hole = blank(30, 30);
    for (int y = 0; y < hole.height; ++y)
        for (int x = 0; x < hole.width; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - 15, static_cast<float>(y) + 0.5f - 15);
            if (d <= 15)
                hole.At(x, y) = d > 11 ? 0xFF8A8078u : 0xFF100C08u;
        }
    pictures.emplace_back(std::string(BumperHolePicture) + ".png", hole);
    // A flipper: a steel bar, rounded at its ends.
    Picture flipper = blank(70, 10);
    for (int y = 0; y < flipper.height; ++y)
        for (int x = 0; x < flipper.width; ++x) {
            const float end = std::min(static_cast<float>(x) + 0.5f, 70 - static_cast<float>(x) - 0.5f);
            const float dy = static_cast<float>(y) + 0.5f - 5;
            if (end >= 5 || std::hypot(5 - end, dy) <= 5)
                flipper.At(x, y) = y < 3 ? 0xFFE8ECF0u : (y > 7 ? 0xFF606878u : 0xFFB0B8C8u);
        }
    pictures.emplace_back(std::string(FlipperPicture) + ".png", flipper);
    // The bank bar: a wooden plank with a lighter top edge and dark ends.
    Picture plank = blank(120, 12);
    for (int y = 0; y < plank.height; ++y)
        for (int x = 0; x < plank.width; ++x)
            plank.At(x, y) = x < 2 || x >= 118 ? 0xFF3A2410u
                             : y < 2           ? 0xFFC89050u
                             : y > 9           ? 0xFF5A3818u
                             : (x / 30 + y) % 7 == 0 ? 0xFF8A5A2Cu
                                                     : 0xFF9A6A34u;
    pictures.emplace_back(std::string(BankBarPicture) + ".png", plank);
    // Every level's background, found by the board beside the level's file under the level's name.
    for (const StageEntry& stage : AdventureStages().stages)
        for (const LevelEntry& level : stage.levels)
            pictures.emplace_back("levels/" + level.file + ".png", DrawLevelBackground(stage.name, level.file));
    for (const std::string& name : ChallengeOnlyLevelNames())
        pictures.emplace_back("levels/" + name + ".png", DrawLevelBackground("Challenges", name));
    return pictures;
}

std::vector<std::uint8_t> LevelBytes(const PhysObjList& objects)
{
    return WriteLevelBytes(objects, true);
}

} // namespace Kova::CatGen
