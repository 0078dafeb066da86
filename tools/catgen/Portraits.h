#pragma once
// The characters' pictures, drawn by code: for each character a portrait
// (one frame, or a strip of turn frames), its mask, an optional second mask
// (what is drawn over the pupils), and the pupil images. Eye areas are
// half transparent (alpha 80), where the pupils move. The same pixels come
// out on every run.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kova::CatGen {

// 0xAARRGGBB pixels, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

inline constexpr int FrameWidth = 91;
inline constexpr int FrameHeight = 88;

// One drawn character as the file names it.
struct CharacterArt {
    std::string file;     // "characters/" + file + ".png"
    std::uint32_t skin;   // 0xRRGGBB
    std::uint32_t hair;   // 0xRRGGBB
    int frames = 1;       // turn frames, top to bottom
    bool overlay = false; // draws a hat brim through a second mask
};

// The characters' pictures, in the order of the character table.
const std::vector<CharacterArt>& CharacterArtList();

// The eye centres of frame `frame` in frame coordinates: (x1, y1, x2, y2).
void EyeCentres(const CharacterArt& art, int frame, int eyes[4]);

Picture DrawPortrait(const CharacterArt& art);
Picture DrawMask(const CharacterArt& art);
Picture DrawOverlayMask(const CharacterArt& art);
// A dark round pupil of the diameter.
Picture DrawPupil(int diameter);

// Every picture below the data folder by its path ("characters/<name>.png").
std::vector<std::pair<std::string, Picture>> CharacterPictures();

} // namespace Kova::CatGen
