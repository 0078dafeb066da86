#pragma once
// Pixel operations on 32-bit ARGB memory images, run when skins and
// characters load. Regions are cut to the images they touch.

#include "framework/core/Rect.h"

namespace Kova {

class MemoryImage;

// The bounds, in image coordinates, of the first band of rows inside the
// region that hold a pixel with alpha below 255. Without such a pixel the
// width and height are not positive.
Rect FindTranslucentBounds(MemoryImage* image, const Rect& region);

// Merges the region of `source` under the mask's alpha (mask pixels from
// (maskX, maskY)) into `destination` from column 0 of row `destinationRow`.
void ApplyMaskImage(MemoryImage* destination, const Rect& region, MemoryImage* mask, MemoryImage* source, int maskX,
                    int maskY, int destinationRow);

// Cuts the mask-sized rectangle at (x, y) from `source` (clipped to its right
// and bottom edges) and merges it with the mask into `destination`, which is
// re-created at the mask's size when it does not fit the cut.
void ExtractMaskedRegion(int x, int y, MemoryImage* source, MemoryImage* mask, MemoryImage* destination);

// Every colour moved 155/255 of the way to its grey; alpha kept.
void DesaturateImage(MemoryImage* image);

} // namespace Kova
