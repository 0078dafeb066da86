#include "tools/catgen/LaterStages.h"

#include <array>
#include <iterator>
#include <utility>

namespace Kova::CatGen {

namespace {

struct StageRow {
    const char* name;
    const char* desc;
    std::array<std::pair<const char*, const char*>, 5> levels; // file, shown name
    const char* title;
    int firstSpeaker; // who types the first part
    const char* first;
    int secondSpeaker; // who types the second part: the character the stage brings
    const char* second;
    StageEmblem emblem;
    const char* decalText;
};

// The speakers are story slots: the game maps a slot to its character.
const std::array<StageRow, 10>& Rows()
{
    static const std::array<StageRow, 10> rows{{
        {"Fog Marsh",
         "Pegs among the reeds, lights over the water.",
         {{{"reed_path", "Reed Path"},
           {"wisp_lights", "Wisp Lights"},
           {"sunken_bell", "Sunken Bell"},
           {"heron_pool", "Heron Pool"},
           {"mist_gate", "Mist Gate"}}},
         "Into the Fog Marsh",
         1,
         "Past the harbour the road sinks into reeds and mist. Lanterns float over the water here, and not all of "
         "them are lanterns. Keep close!",
         2,
         "Boo... no, don't run! I'm Gloam. A ball that drops out of my marsh comes back once for another try. "
         "Shall we haunt some pegs?",
         {"marsh_wisp", EmblemShape::Glow, 0x9CE8C0},
         "A marsh light, caught\nin a jar."},
        {"Twin Bridges",
         "Two bridges, two balls, one river.",
         {{{"stone_arch", "Stone Arch"},
           {"rope_span", "Rope Span"},
           {"river_bend", "River Bend"},
           {"toll_house", "Toll House"},
           {"twin_towers", "Twin Towers"}}},
         "The Twin Bridges",
         2,
         "The mist lifts over a river crossed twice, one bridge of stone and one of rope. Somebody keeps juggling "
         "on both at once...",
         3,
         "Marrow's the name! Why throw one ball when two will do? Hit the green peg and watch them split. Double "
         "the fun, double the pegs!",
         {"bridge_balls", EmblemShape::Pair, 0xE07050},
         "Two juggling balls\nfrom the Twin Bridges."},
        {"Sand Temple",
         "Old pegs on a thousand steps.",
         {{{"dune_sea", "Dune Sea"},
           {"hidden_steps", "Hidden Steps"},
           {"sun_court", "Sun Court"},
           {"scarab_hall", "Scarab Hall"},
           {"high_altar", "High Altar"}}},
         "Steps of the Sand Temple",
         3,
         "Hot wind, gold sand and a temple of a thousand steps. The pegs here are older than the dunes. Who keeps "
         "this place?",
         4,
         "I do. Quill, stone setter. Hit green and I raise a pyramid over the bucket. Bank your shots off its "
         "sides, as the builders did.",
         {"temple_pyramid", EmblemShape::Pyramid, 0xD8B060},
         "A stone from the\nSand Temple."},
        {"Observatory",
         "A clear night under the great dome.",
         {{{"brass_dome", "Brass Dome"},
           {"comet_trail", "Comet Trail"},
           {"moon_dial", "Moon Dial"},
           {"star_chart", "Star Chart"},
           {"night_sky", "Night Sky"}}},
         "Night at the Observatory",
         4,
         "Above the temple stands a dome with a great brass eye turned to the stars. The night is clear, and "
         "something up there is burning bright!",
         5,
         "Sola here, star watcher! When you hit green, I burst every peg around it. Find the crowded corners and "
         "light them all up at once.",
         {"observatory_star", EmblemShape::Star, 0xF0E060},
         "A fallen star from\nthe Observatory."},
        {"Still Lake",
         "Calm water, calm shots.",
         {{{"lily_pads", "Lily Pads"},
           {"calm_water", "Calm Water"},
           {"stone_lanterns", "Stone Lanterns"},
           {"reed_boat", "Reed Boat"},
           {"far_shore", "Far Shore"}}},
         "The Still Lake",
         5,
         "Down from the stars, onto water so calm it holds the sky. A boat drifts in the middle, and nobody seems "
         "to be rowing it.",
         6,
         "Breathe. I am Pell. When a shot would go poorly, I find a better one for you. Slow hands, clear pegs. "
         "Let us begin.",
         {"lake_moon", EmblemShape::Crescent, 0x70C0E0},
         "The moon, as the\nStill Lake holds it."},
        {"Clockworks",
         "Gears, springs and pegs that keep time.",
         {{{"gear_train", "Gear Train"},
           {"pendulum", "Pendulum"},
           {"spring_room", "Spring Room"},
           {"bell_tower", "Bell Tower"},
           {"midnight", "Midnight"}}},
         "Inside the Clockworks",
         6,
         "Across the lake, a tower ticks louder than a heart. Gears the size of houses turn inside. Careful: "
         "something in there is counting.",
         7,
         "Tick, tock! Dorrit, keeper of the works. Hit green and I leave a little charge; a turn later it clears "
         "everything near. Mind the timing!",
         {"clock_gear", EmblemShape::Gear, 0xB08850},
         "A spare gear from\nthe Clockworks."},
        {"Meadow",
         "Pegs hidden between the petals.",
         {{{"wild_bloom", "Wild Bloom"},
           {"bee_line", "Bee Line"},
           {"clover_hill", "Clover Hill"},
           {"petal_drift", "Petal Drift"},
           {"sun_patch", "Sun Patch"}}},
         "Blossom Meadow",
         7,
         "Out of the tower and into the sun. The meadow is in full bloom, and the pegs are hiding between the "
         "petals.",
         8,
         "Hello, hello! I'm Fenn. Every peg my ball touches may grow a flower, and enough flowers bring a free "
         "ball. Let's plant a few!",
         {"meadow_flower", EmblemShape::Flower, 0xF080B0},
         "A flower from the\nMeadow. It never wilts."},
        {"Ember Forge",
         "Red light, ringing anvils, burning pegs.",
         {{{"hot_coals", "Hot Coals"},
           {"anvil_row", "Anvil Row"},
           {"bellows", "Bellows"},
           {"slag_pit", "Slag Pit"},
           {"white_heat", "White Heat"}}},
         "Fires of the Ember Forge",
         8,
         "Beyond the meadow the air turns warm, then hot. Anvils ring in a cave of red light. Don't let my "
         "flowers wilt!",
         9,
         "Cinder! Forge master! Hit green and your ball burns right through whatever it meets. No bounce, no "
         "mercy. Line them up and strike!",
         {"forge_flame", EmblemShape::Flame, 0xF07020},
         "A flame from the\nEmber Forge. Still warm!"},
        {"Carnival",
         "Tents, music and a wheel that never stops.",
         {{{"big_top", "Big Top"},
           {"ring_toss", "Ring Toss"},
           {"mirror_maze", "Mirror Maze"},
           {"wheel_spin", "Wheel Spin"},
           {"last_parade", "Last Parade"}}},
         "Lights of the Carnival",
         9,
         "The forge opens onto a carnival at dusk: music, tents and a wheel that never stops turning. Someone is "
         "calling your name...",
         10,
         "Step right up! Jinx runs the wheel. Every green peg spins it, and the wheel may hand you any power at "
         "all. Feeling lucky?",
         {"carnival_wheel", EmblemShape::Wheel, 0xC050E0},
         "A prize wheel from\nthe Carnival."},
        // The master stage brings no one new: the first friend speaks again.
        {"Summit",
         "The master stage: the hardest pegs of all.",
         {{{"cloud_steps", "Cloud Steps"},
           {"eagle_rest", "Eagle Rest"},
           {"thin_air", "Thin Air"},
           {"frost_crown", "Frost Crown"},
           {MasterFinalLevel, "Master Peak"}}},
         "The Master's Summit",
         10,
         "Every friend you have made is here, at the top of the world. One stage is left, the hardest of all, and "
         "no wheel can win it for you.",
         0,
         "Remember the orchard? You have come a long way since. Choose any of us, trust your aim, and clear the "
         "summit. We'll be cheering!",
         {"summit_peak", EmblemShape::Peak, 0xE8F0FF},
         "A snowy peak.\nYou climbed it!"},
    }};
    return rows;
}

StageEntry MakeStage(const StageRow& row, int stageIndex)
{
    StageEntry stage{.name = row.name, .desc = row.desc};
    for (int i = 0; i < 5; ++i) {
        const auto& [file, shown] = row.levels[static_cast<std::size_t>(i)];
        // Harder stages ask for more.
        LevelEntry level{.file = file, .displayName = shown, .refScore = 100000 + 20000 * stageIndex + 8000 * i};
        level.excludedFromRandom = level.file == MasterFinalLevel;
        stage.levels.push_back(std::move(level));
    }
    stage.texts = {{1, row.title, row.firstSpeaker}, {2, row.first, row.secondSpeaker}, {3, row.second, {}}};
    // Free places of the lounge's walls: beside the post between the mode signs, beside the fireplace and
    // above the window, clear of the signs, the mantel's trophies and the host's bubble.
    static constexpr int Places[][2] = {{700, 100}, {744, 100}, {700, 245}, {744, 245}, {700, 390},
                                        {744, 390}, {345, 262}, {345, 312}, {24, 36},   {64, 36}};
    const auto& place = Places[static_cast<std::size_t>(stageIndex - 2) % std::size(Places)];
    const int x = place[0];
    const int y = place[1];
    stage.decals = {{.image = "levels/decals/" + row.emblem.name,
                     .layer = 1,
                     .emitRate = 1.0f,
                     .x = x,
                     .y = y,
                     .hover = HoverBox{x, y, 40, 40},
                     .texts = {row.decalText}}};
    return stage;
}

} // namespace

const std::vector<StageEntry>& LaterStages()
{
    static const std::vector<StageEntry> stages = [] {
        std::vector<StageEntry> out;
        int stageIndex = 2;
        for (const StageRow& row : Rows())
            out.push_back(MakeStage(row, stageIndex++));
        return out;
    }();
    return stages;
}

const std::vector<StageEmblem>& LaterStageEmblems()
{
    static const std::vector<StageEmblem> emblems = [] {
        std::vector<StageEmblem> out;
        for (const StageRow& row : Rows())
            out.push_back(row.emblem);
        return out;
    }();
    return emblems;
}

} // namespace Kova::CatGen
