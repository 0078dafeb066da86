#pragma once
// The placeholder content of one edition, made by code: the resource manifest
// "properties/resources.xml" and, below the data folder, every image at its
// size ("images/<group>/<name>.png": the pictures the game's drawing depends
// on, such as pegs and bricks in the colours of their kinds, drawn as such;
// every other image with each cel outlined and numbered) and
// every sound as a short tone ("sounds/<name>.wav"). Fonts are system-font
// entries of the manifest. The same text, pixels and bytes come out on every
// run.

#include "tools/resgen/ResourceList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kova::ResGen {

// An image's pixels, 0xAARRGGBB, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

std::string ManifestText(const Edition& edition);
Picture DrawPlaceholder(const Entry& image);
// A mono 8-bit WAV file of a short tone; the pitch follows the sound's index.
std::vector<std::uint8_t> ToneWave(int soundIndex);
// A palette PNG of the picture (2, 4 or 8 bits a pixel); empty when it has
// more than 256 colours.
std::vector<std::uint8_t> EncodePalettePng(const Picture& picture);

// Paths below the data folder.
std::string ManifestPath();
std::string ImagePath(const Group& group, const Entry& image);
std::string SoundPath(const Entry& sound);

// Writes the whole content into the data folder and removes files of the
// generated folders ("images", "sounds") that the list no longer names.
bool WriteContent(const Edition& edition, const std::string& dataFolder, std::string& error);
// Compares the data folder with what WriteContent would write: the manifest and
// the sounds byte for byte, the images pixel for pixel (so that another PNG
// encoder's bytes do not matter), and no extra files. One line per difference.
std::vector<std::string> CheckContent(const Edition& edition, const std::string& dataFolder);

} // namespace Kova::ResGen
