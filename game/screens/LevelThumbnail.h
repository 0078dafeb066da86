#pragma once
// The level pictures the choosers show: a catalogue level's thumbnail, taken
// from a screen's own cache and brightened once when it was loaded.

#include <string>

namespace Kova {

class Image;
class ImageMgr;

// "levels/cached_thumbnails/" + the level name, without an extension.
std::string LevelThumbnailPath(const std::string& levelName);

// The thumbnail of the level from the cache, loaded when not there: from the
// installed data, else from the user's data folder, where the board writes
// the ones the game did not come with. Null for a missing file or a name that
// is not a plain level name.
Image* GetLevelThumbnail(ImageMgr& cache, const std::string& levelName);

// A copy of the image drawn onto it additively, tinted (150, 150, 150).
void BrightenThumbnail(Image& image);

} // namespace Kova
