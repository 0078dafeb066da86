#pragma once
// A picture read from a file made into the display's image: its pixels taken
// over, or its palette kept as the image's own.

#include "framework/graphics/SharedImage.h"
#include "framework/resources/ImageLib.h"

#include <memory>
#include <string>

namespace Kova {

class DDImage;

// Null for a null picture. `commitBits` computes the transparency flags now.
std::unique_ptr<DDImage> MakePictureImage(std::unique_ptr<ImageLib::Image> picture, const std::string& path,
                                          bool commitBits);

// What a shared image's form asks of the file readers.
ImageLib::PictureForm PictureFormFor(SharedImageForm form);

} // namespace Kova
