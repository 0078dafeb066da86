#include "framework/resman/PictureImage.h"

#include "framework/graphics/DDImage.h"

#include <utility>

namespace Kova {

std::unique_ptr<DDImage> MakePictureImage(std::unique_ptr<ImageLib::Image> picture, const std::string& path,
                                          bool commitBits)
{
    if (!picture)
        return nullptr;
    auto image = std::make_unique<DDImage>();
    image->filePath = path;
    if (picture->indices && picture->palette)
        image->AdoptPalette(std::move(picture->indices), picture->palette.get(), picture->width, picture->height,
                            commitBits);
    else if (picture->spareWord)
        image->AdoptBits(std::unique_ptr<std::uint32_t[]>(std::exchange(picture->bits, nullptr)), picture->width,
                         picture->height, commitBits);
    else
        image->CopyBitsFrom(picture->bits, picture->width, picture->height, commitBits);
    return image;
}

ImageLib::PictureForm PictureFormFor(SharedImageForm form)
{
    return form == SharedImageForm::Palettized ? ImageLib::PictureForm::PaletteWhenStored
                                               : ImageLib::PictureForm::Pixels;
}

} // namespace Kova
