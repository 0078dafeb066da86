#pragma once
// The image fonts: each glyph of every printable Windows-1252 character
// rendered from the installed free font into layer images, and the font's
// description file that places them (layers, image map, widths, offsets).

#include "tools/resgen/Canvas.h"
#include "tools/resgen/ResourceList.h"

#include <string>
#include <utility>
#include <vector>

namespace Kova::ResGen {

struct ImageFontFiles {
    std::string description;                              // the description file's text
    std::vector<std::pair<std::string, Picture>> layers;  // file name beside it, picture
};

// The files of an image font (an entry whose kind is not System); file names
// are relative to the description's folder.
ImageFontFiles MakeImageFont(const Entry& font);

} // namespace Kova::ResGen
