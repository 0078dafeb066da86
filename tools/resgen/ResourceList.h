#pragma once
// The checked-in list of the game's resources (game/content/ResourceList.txt):
// per edition, its manifest groups in order, each with its ids in order. It
// is the one source of the resource ids, the manifest and the placeholder
// content; see the list's own header for the line format.

#include <string>
#include <vector>

namespace Kova::ResGen {

enum class Kind { Image, Sound, Font };
// How a font is made: a system-font entry, or an image font of plain
// letters, of letters with an outline layer, of gradient letters over an
// outline, unsmoothed pixel letters, or the buttons' three recoloured layers.
enum class FontKind { System, Image, Outline, Gradient, Pixel, Button };

struct Entry {
    std::string id;   // with its kind prefix: "IMAGE_HAT"
    Kind kind = Kind::Image;
    int line = 0;     // in the list file, for messages
    // Images.
    int width = 0;
    int height = 0;
    int cols = 1;
    int rows = 1;
    // Whether the drawing code fixes the size and cel grid ("fixed") or the
    // picture only has to fit where it is drawn ("free").
    bool fixedSize = false;
    // Fonts.
    int pointSize = 0;
    bool bold = false;
    bool mono = false;
    bool narrow = false; // an image font's condensed face, for labels with little room
    FontKind fontKind = FontKind::System;

    // The id without its kind prefix: "HAT".
    std::string Name() const;
};

struct Group {
    std::string name;
    std::vector<Entry> entries;
};

struct Edition {
    std::string name;
    std::vector<Group> groups;

    // Every entry in id order (group after group).
    std::vector<const Entry*> Ids() const;
};

struct ResourceList {
    std::vector<Edition> editions;

    // Null when the list has no such edition.
    const Edition* Find(const std::string& name) const;
};

// Reads the list; false with a message naming the line on any error
// (unknown kind, bad size or grid, a repeated id, an entry outside a group).
bool ParseResourceList(const std::string& text, ResourceList& list, std::string& error);
bool ReadResourceList(const std::string& path, ResourceList& list, std::string& error);

const char* KindPrefix(Kind kind);
const char* FontKindName(FontKind kind);

} // namespace Kova::ResGen
