#pragma once
// The content of one edition, made by code: the resource manifest
// "properties/resources.xml" and, below the data folder, every image at its
// size and cel grid ("images/<group>/<name>.png": the board's pictures as the
// board draws them, every other image by its family), every sound
// synthesised by its kind ("sounds/<name>.wav"), the image fonts
// ("fonts/<name>.txt" and their layer images; the other fonts are
// system-font entries of the manifest) and the music ("music/": the level
// songs as modules, the menu tracks as Ogg Vorbis). The same text, pixels and
// bytes come out on every run; nothing is read but the list and the
// installed font files.

#include "tools/resgen/Canvas.h"
#include "tools/resgen/ImageArt.h"
#include "tools/resgen/ResourceList.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kova::ResGen {

std::string ManifestText(const Edition& edition);
// The image with each cel outlined and numbered: what an image no family
// draws falls back to.
Picture DrawPlaceholder(const Entry& image);
// The image as the content holds it.
Picture DrawImage(const Entry& image);
// Board for the board's own pictures, else the image's family.
Family ImageFamily(const Entry& image);
std::map<Family, int> FamilyCounts(const Edition& edition);

// A palette PNG of the picture (2, 4 or 8 bits a pixel); empty when it has
// more than 256 colours.
std::vector<std::uint8_t> EncodePalettePng(const Picture& picture);
// A palette PNG when the picture allows one, else 8 bits a channel with alpha.
std::vector<std::uint8_t> EncodePng(const Picture& picture);

// Paths below the data folder.
std::string ManifestPath();
std::string ImagePath(const Group& group, const Entry& image);
std::string SoundPath(const Entry& sound);
std::string FontPath(const Entry& font);

// One generated file: its bytes, or for an image its pixels.
struct ContentFile {
    std::string path;
    std::vector<std::uint8_t> bytes;
    bool image = false;
    Picture picture;
};

// Every file of the content; throws std::runtime_error when a font file is
// missing or the Vorbis encoder fails.
std::vector<ContentFile> ContentFiles(const Edition& edition);
// Writes the whole content into the data folder and removes files of the
// generated folders ("images", "sounds", "fonts", "music") that it no longer makes.
bool WriteContent(const Edition& edition, const std::string& dataFolder, std::string& error);
// Compares the data folder with what WriteContent would write: images pixel
// for pixel (so that another PNG encoder's bytes do not matter), every other
// file byte for byte, and no extra files. One line per difference.
std::vector<std::string> CheckContent(const Edition& edition, const std::string& dataFolder);

} // namespace Kova::ResGen
