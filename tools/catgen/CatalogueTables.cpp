#include "tools/catgen/CatalogueTables.h"

#include "tools/catgen/CreditPages.h"
#include "tools/catgen/LaterStages.h"

#include <algorithm>

namespace Kova::CatGen {

const CharacterFile& CharacterCatalogue()
{
    static const CharacterFile file{
        .comment = {"The playable characters: pictures below this folder, drawn by tools/catgen.",
                    "Keys before the first character are shared by every character."},
        .tweenSpeed = 5,
        .turnLine = 40,
        .trophyIdle = {"What a fine room to stand in."},
        .characters = {
            {.name = "Tavi",
             .art = {"tavi", 0xE8B890, 0x6B3A1E, 1, false},
             .power = PowerGuide,
             .secondPupil = "pupil_small",
             .desc = "A patient guide who draws the first part of every shot.",
             .tips = {"Aim for the far side; the guide shows the first bounce.",
                      "A long guide line is worth a slow breath."},
             .trophy = {.win = "Tavi here! Follow my line and you can't go wrong.",
                        .idle = {"Every shot has a first bounce.", "Patience wins more pegs than hurry."},
                        .adventure = "The whole adventure! I knew you could.",
                        .allClear = "Not a single peg left anywhere!",
                        .challenge = "Every challenge beaten. Well aimed!",
                        .ace = "Aced them all? I need to sit down."}},
            {.name = "Brom",
             .art = {"brom", 0xD9A070, 0x202020, 3, false},
             .power = PowerFlippers,
             .desc = "A builder who lifts two flippers out of the floor.",
             .tips = {"Flippers keep a falling ball in play.", "Turn to watch the ball: the flippers wait."},
             .trophy = {.win = "Brom's here! Mind the flippers.",
                        .idle = {"I built these shelves myself.", "A good flipper never rusts."},
                        .adventure = "Built to last, just like you!",
                        .allClear = "Every level cleared. Solid work.",
                        .challenge = "You took on every challenge and won!",
                        .ace = "Aced! That is master craftsmanship."}},
            {.name = "Marrow",
             .art = {"marrow", 0xF0C8A8, 0xC04020, 1, false},
             .power = PowerMultiball,
             .desc = "Splits one ball into two when the green peg is hit.",
             .tips = {"Two balls clear twice as fast.", "Let the second ball find the corners."},
             .trophy = {.win = "Two balls are better than one. Hello!",
                        .idle = {"I split my lunch in two. Twice.", "Double the balls, double the fun."},
                        .adventure = "You finished the adventure twice as fast!",
                        .allClear = "Cleared them all, down to the last peg!",
                        .challenge = "Every challenge, and then some!",
                        .ace = "Aced every level! Let me count again."}},
            {.name = "Quill",
             .art = {"quill", 0xC89060, 0x3050A0, 1, true},
             .power = PowerPyramid,
             .desc = "Sets a stone pyramid over the bucket.",
             .tips = {"The pyramid turns the bucket into a wall.", "Bank shots off the pyramid's sides."},
             .trophy = {.win = "Quill, at your service. The pyramid stands!",
                        .idle = {"A pyramid is a wall with manners.", "Bank it off the side, I always say."},
                        .adventure = "A journey worthy of the old builders.",
                        .allClear = "Not one peg left. The stones approve.",
                        .challenge = "The challenges crumble before you.",
                        .ace = "Aced! Carve it in stone."}},
            {.name = "Sola",
             .art = {"sola", 0xF4D0B0, 0xF0C020, 1, false},
             .power = PowerSpaceBlast,
             .secondPupil = "pupil_small",
             .desc = "Bursts every peg around the green one.",
             .tips = {"Hit green in the middle of a crowd.", "One blast can open a whole corner."},
             .trophy = {.win = "Sola has arrived! Stand back, please.",
                        .idle = {"Everything looks better with a bang.", "I only burst the pegs that ask for it."},
                        .adventure = "The adventure is over! What a blast!",
                        .allClear = "Every peg gone. I approve!",
                        .challenge = "You blasted through every challenge!",
                        .ace = "Aced them all! Stars everywhere!"}},
            {.name = "Gloam",
             .art = {"gloam", 0xB0B8C8, 0x404060, 1, false},
             .power = PowerSpookyBall,
             .desc = "Sends the ball back from the top once it falls through.",
             .tips = {"A ball that falls returns once.", "Shoot low pegs first, the return gets the rest."},
             .trophy = {.win = "Gloam... drifts in. Did I startle you?",
                        .idle = {"Boo. Sorry, habit.", "Every ball comes back to me in the end."},
                        .adventure = "The adventure ends... and I am not even scared.",
                        .allClear = "Cleared! Not even a ghost of a peg.",
                        .challenge = "The challenges have been laid to rest.",
                        .ace = "Aced... that gives me chills."}},
            {.name = "Pell",
             .art = {"pell", 0xE0B088, 0x806040, 1, false},
             .power = PowerZenBall,
             .desc = "Finds a better path when a shot would be poor.",
             .tips = {"Trust the calm shot.", "The best path is not always the straight one."},
             .trophy = {.win = "Pell. Breathe in. The room is calm.",
                        .idle = {"The best path is rarely the straight one.", "A quiet shot is still a shot."},
                        .adventure = "The road is walked. Be at peace.",
                        .allClear = "All clear. Like a still pond.",
                        .challenge = "Every challenge met with calm.",
                        .ace = "Aced. Balance in all things."}},
            {.name = "Fenn",
             .art = {"fenn", 0xD8A878, 0x30A040, 1, false},
             .power = PowerFlowerPower,
             .desc = "Grows extra balls from the pegs it touches.",
             .tips = {"Every flower is a free turn.", "Many touches, many flowers."},
             .trophy = {.win = "Fenn, sprouting in! Did you miss the flowers?",
                        .idle = {"Something always grows where the ball lands.",
                                 "I water the trophies every morning."},
                        .adventure = "The adventure is in full bloom!",
                        .allClear = "Every level cleared, the garden is tidy.",
                        .challenge = "A bouquet for every challenge won!",
                        .ace = "Aced! Now that is a prize bloom."}},
            {.name = "Dorrit",
             .art = {"dorrit", 0xC08058, 0x503020, 1, false},
             .power = PowerTimeBomb,
             .secondPupil = "pupil_small",
             .desc = "Leaves a small charge that clears nearby pegs later.",
             .tips = {"Place the charge beside orange pegs.", "The charge waits one turn."},
             .trophy = {.win = "Dorrit. Tick, tick. Right on time.",
                        .idle = {"Wait for it... wait for it...", "A good charge is worth the wait."},
                        .adventure = "The adventure went off without a hitch!",
                        .allClear = "Every peg cleared, right on schedule.",
                        .challenge = "Every challenge, timed to perfection.",
                        .ace = "Aced! Boom, as they say."}},
            {.name = "Cinder",
             .art = {"cinder", 0xF0B890, 0xE05010, 1, false},
             .power = PowerFireball,
             .desc = "Burns straight through whatever it meets.",
             .tips = {"A burning ball does not bounce.", "Line up a row before lighting it."},
             .trophy = {.win = "Cinder is here! Is it warm in here or is it me?",
                        .idle = {"Straight through, no bouncing about.", "Line them up and light them up."},
                        .adventure = "The adventure burned bright!",
                        .allClear = "Every peg burned away!",
                        .challenge = "You set every challenge ablaze!",
                        .ace = "Aced! Red hot!"}},
            {.name = "Jinx",
             .art = {"jinx", 0xE8C0A0, 0x9030A0, 1, false},
             .power = PowerLuckySpin,
             .desc = "Spins a wheel of chances on every green hit.",
             .tips = {"The wheel favours the bold.", "A lucky spin may give any power."},
             .trophy = {.win = "Jinx, spinning in! Feeling lucky?",
                        .idle = {"The wheel always favours the bold.", "Luck is just skill in a funny hat."},
                        .adventure = "The whole adventure? Luck had nothing to do with it.",
                        .allClear = "Every level cleared! The odds never stood a chance.",
                        .challenge = "Every challenge won, spin after spin!",
                        .ace = "Aced them all! Jackpot!"}},
        }};
    return file;
}

const StageFile& AdventureStages()
{
    static const StageFile file = [] {
    StageFile first{
        .comment = {"The adventure: twelve stages of five levels, the last the master stage.",
                    "Level files are written by tools/catgen; challenges are in trophy.cfg",
                    "(this file holds no pages)."},
        .tips = {"Aim at the far side of a peg to send the ball the other way.",
                 "A ball that lands in the moving bucket comes back as a free ball.",
                 "Clear the orange pegs; the blue ones only add points.",
                 "The last orange peg starts the fever: every bucket pays."},
        .creditPages = CreditPages(),
        .stages =
            {
                {.name = "Orchard",
                 .desc = "Round pegs between the fruit trees.",
                 .levels = {{.file = "first_light",
                             .displayName = "First Light",
                             .refScore = 52000,
                             // Four empty lines: the instruction picture stands over them.
                             .dialog = "\n\n\n\nEvery ball starts at the launcher. Click to shoot.",
                             .dialogTitle = "Welcome",
                             .dialogNumber = 1,
                             .excludedFromRandom = true},
                            {.file = "lantern_row", .displayName = "Lantern Row", .refScore = 61000},
                            {.file = "mill_wheel",
                             .displayName = "Mill Wheel",
                             .refScore = 70000,
                             .dialog = "The mill turns: its pegs come round again.",
                             .dialogTitle = "Mind the wheel"},
                            {.file = "copper_falls", .displayName = "Copper Falls", .refScore = 78000},
                            {.file = "long_garden", .displayName = "Long Garden", .refScore = 90000}},
                 // The story: 1 its title (and who speaks first), 2 and 3 the two
                 // typed parts (2 names who speaks the second). Two lines of one
                 // number join into one text.
                 .texts = {{1, "The Orchard ", 0},
                           {1, "Wakes", {}},
                           {2,
                            "Dawn in the orchard, and the first pegs glow between the trees. Aim, shoot, and "
                            "watch the ball find its own way down!",
                            0},
                           {3,
                            "I am Tavi, and this is my orchard. Clear every orange peg, keep a ball or two in "
                            "hand, and the trees will cheer for you. Ready?",
                            {}}},
                 // Two decals of one stage light up together.
                 .decals = {{.image = "levels/decals/orchard_tree",
                             .layer = 1,
                             .emitRate = 1.0f,
                             .x = 330,
                             .y = 360,
                             .hover = HoverBox{330, 360, 70, 110},
                             .texts = {"An apple tree from the Orchard.\nIt still bears fruit!"}},
                            {.image = "levels/decals/orchard_basket",
                             .layer = 1,
                             .emitRate = 1.0f,
                             .x = 404,
                             .y = 436,
                             .hover = HoverBox{404, 436, 50, 40},
                             .texts = {"A basket of apples\nfrom the Orchard."}}}},
                {.name = "Harbor",
                 .desc = "Pegs on the piers, bricks on the sea wall.",
                 // One level keeps the default reference score.
                 .levels = {{.file = "tide_pools", .displayName = "Tide Pools", .refScore = 95000},
                            {.file = "net_loft", .displayName = "Net Loft"},
                            {.file = "lighthouse", .displayName = "Lighthouse", .refScore = 120000},
                            {.file = "ferry_steps", .displayName = "Ferry Steps", .refScore = 130000},
                            {.file = "storm_wall",
                             .displayName = "Storm Wall",
                             .refScore = 150000,
                             .dialog = "The storm wall has held for a hundred years.",
                             .dialogTitle = "Last level",
                             .excludedFromRandom = true}},
                 .texts = {{1, "Down to the Harbor", 0},
                           {2,
                            "The tide is in, and the piers are full of pegs. Someone here knows the sea wall "
                            "better than anyone, and has been waiting for you...",
                            1},
                           {3,
                            "Brom, at your service! The gulls taught me patience, the waves taught me angles. "
                            "The lighthouse keeps its light on for us, so shall we?",
                            {}}},
                 // The gull drifts down on a looping curve of its own.
                 .decals = {{.image = "levels/decals/harbor_gull",
                             .layer = 2,
                             .emitRate = 0.5f,
                             .x = 60,
                             .y = 488,
                             .hover = HoverBox{60, 488, 40, 40},
                             .texts = {"A gull from the Harbor.\nIt watches the pier.", "", "",
                                       "b+0,4,0.005,1,####         ~####"}}}},
            },
        .excludedNote = "The first level stays out of random play, the harbour's and the summit's last ones too.",
    };
    first.stages.insert(first.stages.end(), LaterStages().begin(), LaterStages().end());
    return first;
    }();
    return file;
}

const StageFile& Challenges()
{
    static const StageFile file{
        .comment = {"Challenges, two pages. Level names are files in levels/ (or levelpacks/)."},
        .pages = {
            {.name = "Warm-Up",
             .desc = "Challenges for a first afternoon.",
             .smallDesc = "Warm-up challenge",
             .trophies = {{.name = "Orange Rush",
                           .id = 101,
                           .desc = "Clear the first level with only five balls.",
                           .inGameDesc = "Five balls, all orange pegs.",
                           .levels = {"first_light"},
                           .balls = 5,
                           .numOrange = 20,
                           .characters = {"Tavi"},
                           .thumbnailOverride = "lantern_row"},
                          {.name = "Three in a Row",
                           .id = 102,
                           .desc = "Three random levels, one life, the score carried over.",
                           .levels = {"rand", "rand", "rand"},
                           .lives = 1,
                           .scoreReq = 250000,
                           .scoreReset = false,
                           .powerups = {{"Guide", 10}, {"MagicHat", 2}},
                           .characters = {"Rand", "Brom", "None"}},
                          {.name = "Your Pick",
                           .id = 103,
                           .desc = "Any level you like, every peg cleared, no greens.",
                           .levels = {"pick"},
                           .clearLevel = true,
                           .noGreens = true,
                           .noFreeballs = true,
                           .scorePenaltyForNoOrange = -50},
                          {.name = "Lucky Draw",
                           .id = 104,
                           .desc = "Spin the lucky wheel: green pegs wait under the launcher.",
                           .inGameDesc = "Hit a green peg and spin the wheel.",
                           .levels = {"lucky_draw"},
                           .numOrange = 10,
                           .characters = {"Jinx"}}}},
            {.name = "Duels",
             .desc = "Play against the computer.",
             .trophies = {{.name = "Harbor Duel",
                           .id = 201,
                           .desc = "Beat two opponents on the harbour.",
                           .smallDesc = "Duel",
                           .levels = {"tide_pools", "net_loft"},
                           .opponents = {{"Cinder", 1}, {"Gloam", 2}},
                           .characters = {"Jinx"},
                           .freeballCovered = true,
                           .noForceWin = true,
                           .noEndOnWin = false,
                           .backgroundOverride = "levels/lighthouse"},
                          {.name = "Style School",
                           .id = 202,
                           .desc = "Show your style shots without going over the ceiling.",
                           .levels = {"mill_wheel", "Random"},
                           .styleShots = {"LongShot", "LongShot", "SkillShot", "FreeballFrenzy"},
                           .styleScoreReq = 60000,
                           .uniqueStyleShotsReq = 2,
                           .scoreCeil = 400000,
                           .gravityMod = 0.8f,
                           .projSpeedMod = 1.2f,
                           .powerups = {{"Fireball", 1}, {"TripleScore", 3}, {"SpookyBall", 0x1F}},
                           .opponents = {{"Rand", -1}}}}},
        }};
    return file;
}

const StageFile& PackStages()
{
    static const StageFile file{
        .comment = {"The level pack \"harvest\": one bonus stage of three levels and a page with",
                    "its challenge. tools/catgen packs it with its levels into",
                    "data/levelpacks/harvest.pak."},
        .stages = {{.name = "Harvest",
                    .desc = "A bonus stage of three levels.",
                    .levels = {{.file = "harvest_gate",
                                .displayName = "Harvest Gate",
                                .refScore = 60000,
                                .packValue = 1,
                                .dialog = "\n\n\n\nThe gate opens for the harvest.",
                                .dialogTitle = "Bonus",
                                .dialogNumber = 2},
                               {.file = "harvest_barn", .displayName = "Harvest Barn", .refScore = 70000, .packValue = 2},
                               {.file = "harvest_moon", .displayName = "Harvest Moon", .refScore = 80000, .packValue = 3}},
                    .texts = {{1, "Three fields, one evening.", {}}}}},
        .pages = {{.name = "Harvest",
                   .desc = "The bonus stage's challenge.",
                   .smallDesc = "Bonus challenge",
                   .trophies = {{.name = "Full Harvest",
                                 .id = 301,
                                 .desc = "Clear the three harvest levels with the score carried over.",
                                 .levels = {"harvest_gate", "harvest_barn", "harvest_moon"},
                                 .scoreReq = 150000,
                                 .scoreReset = false}}}},
    };
    return file;
}

std::vector<std::string> ChallengeOnlyLevelNames()
{
    std::vector<std::string> stageLevels = StageLevelNames(AdventureStages());
    const std::vector<std::string> pack = StageLevelNames(PackStages());
    stageLevels.insert(stageLevels.end(), pack.begin(), pack.end());
    std::vector<std::string> names;
    for (const TrophyPage& page : Challenges().pages)
        for (const TrophyEntry& trophy : page.trophies)
            for (const std::string& level : trophy.levels) {
                // "rand...", "Random" and "pick" are chosen as the challenge is played.
                const bool chosen = level.rfind("rand", 0) == 0 || level.rfind("Rand", 0) == 0 || level == "pick";
                if (!chosen && std::find(stageLevels.begin(), stageLevels.end(), level) == stageLevels.end() &&
                    std::find(names.begin(), names.end(), level) == names.end())
                    names.push_back(level);
            }
    return names;
}

std::vector<std::string> StageLevelNames(const StageFile& file)
{
    std::vector<std::string> names;
    for (const StageEntry& stage : file.stages)
        for (const LevelEntry& level : stage.levels)
            names.push_back(level.file);
    return names;
}

} // namespace Kova::CatGen
