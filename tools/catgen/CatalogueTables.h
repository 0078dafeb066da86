#pragma once
// The catalogues' content as tables: the characters, the adventure's stages,
// the challenges and the level pack's stage file, one record per entry.
// CatalogueText writes them as the game's configuration files. Every member
// has an initialiser, so a table entry names only the fields it sets.

#include "game/content/PowerType.h"
#include "tools/catgen/Portraits.h"

#include <optional>
#include <string>
#include <vector>

namespace Kova::CatGen {

inline constexpr const char* PackName = "harvest";

// What a character says in the trophy room: as it joins, while it idles,
// and in praise of each unlocked feature.
struct TrophyLines {
    std::string win{};
    std::vector<std::string> idle{};
    std::string adventure{};
    std::string allClear{};
    std::string challenge{};
    std::string ace{};
};

struct CharacterEntry {
    std::string name{}; // the section name, the name challenges use
    CharacterArt art{}; // its pictures; the eye lines follow from them
    PowerType power = PowerGuide;
    std::string secondPupil{}; // the second eye's pupil picture; empty: the same as the first
    int posX = 0; // offset of the portrait from its place on the board
    int posY = 0;
    std::string desc{};
    std::vector<std::string> tips{};
    TrophyLines trophy{};
};

struct CharacterFile {
    std::vector<std::string> comment{};
    // Shared by every character.
    int tweenSpeed = 0;
    int turnLine = 0;
    // Idle lines every character has before its own.
    std::vector<std::string> trophyIdle{};
    std::vector<CharacterEntry> characters{};
};

struct LevelEntry {
    std::string file{}; // levels/<file>.dat
    std::string displayName{};
    std::optional<int> refScore{};
    std::optional<int> packValue{}; // pack levels only
    // The level's dialog: its text, its title and the dialog's number (0: none given).
    std::string dialog{};
    std::string dialogTitle{};
    int dialogNumber = 0;
    bool excludedFromRandom = false;
};

struct StageText {
    int number = 1; // 1 .. 5; lines with one number join into one text
    std::string text{};
    std::optional<int> value{};
};

struct HoverBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct DecalEntry {
    std::string image{};
    int layer = 0;
    float emitRate = 1.0f;
    int x = 0;
    int y = 0;
    std::optional<HoverBox> hover{};
    std::vector<std::string> texts{}; // up to four, shown with the hover box
};

struct StageEntry {
    std::string name{};
    std::string desc{};
    std::vector<LevelEntry> levels{};
    std::vector<StageText> texts{};
    std::vector<DecalEntry> decals{};
};

struct Opponent {
    std::string character{}; // a character's name, "Rand" or "None"
    int difficulty = 0;
};

// A "Powerups" item: a power keyword, "MagicHat" or "TripleScore", and the
// count the file gives it (a power gets one turn more than its count).
struct PowerGrant {
    std::string name{};
    int count = 1;
};

// The fields in the order they are written: "ScoreReq" and "ScoreCeil" clear
// the score reset, so an explicit "ScoreReset" comes after them.
struct TrophyEntry {
    std::string name{};
    int id = 0;
    std::string desc{};
    std::string inGameDesc{};
    std::string smallDesc{};
    std::vector<std::string> levels{}; // level names, "rand..." or "pick"
    std::optional<int> balls{};
    std::optional<int> numOrange{};
    std::optional<int> lives{};
    std::optional<int> scoreReq{};
    std::optional<bool> clearLevel{};
    std::optional<bool> noGreens{};
    std::optional<bool> noFreeballs{};
    std::optional<int> scorePenaltyForNoOrange{};
    std::vector<std::string> styleShots{};
    std::optional<int> styleScoreReq{};
    std::optional<int> uniqueStyleShotsReq{};
    std::optional<int> scoreCeil{};
    std::optional<bool> scoreReset{};
    std::optional<float> gravityMod{};
    std::optional<float> projSpeedMod{};
    std::vector<PowerGrant> powerups{};
    std::vector<Opponent> opponents{};
    std::vector<std::string> characters{}; // per level: a character's name, "Rand" or "None"
    std::optional<bool> freeballCovered{};
    std::optional<bool> noForceWin{};
    std::optional<bool> noEndOnWin{};
    std::string thumbnailOverride{};
    std::string backgroundOverride{};
};

struct TrophyPage {
    std::string name{};
    std::string desc{};
    std::string smallDesc{};
    std::vector<TrophyEntry> trophies{};
};

// A stage file: the adventure's "levels/stages.cfg" or a pack's stage file
// (which may hold challenge pages too); "levels/trophy.cfg" holds pages only.
struct StageFile {
    std::vector<std::string> comment{};
    std::vector<std::string> tips{};
    std::vector<std::vector<std::string>> creditPages{};
    std::vector<StageEntry> stages{};
    std::string excludedNote{}; // the comment over the levels left out of random play
    std::vector<TrophyPage> pages{};
};

const CharacterFile& CharacterCatalogue();
const StageFile& AdventureStages();
const StageFile& Challenges();
const StageFile& PackStages();

// The levels of a file's stages, in order.
std::vector<std::string> StageLevelNames(const StageFile& file);
// The levels that only the challenges name, in the order they first name them.
std::vector<std::string> ChallengeOnlyLevelNames();

} // namespace Kova::CatGen
