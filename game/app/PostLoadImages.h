#pragma once
// The image variants the application builds once every resource group is in:
// the eight single brick cells the bricks bend into their shapes, the padded
// peg strip with one blended image per cel, and the fever stars smoothly
// scaled to three sizes for the software path. The bricks and pegs depend on
// the colour-blind flag, which swaps their pictures; switching it rebuilds
// them.

namespace Kova {

class BlendedImage;
class Image;
class MemoryImage;
class ResourceManager;

class PostLoadImages {
public:
    static constexpr int PegCels = 8;
    static constexpr int BrickCels = 8;
    // A peg strip of this width holds its cels without spacing and gets padded.
    static constexpr int UnpaddedPegWidth = 20;
    static constexpr int PaddedPegCel = 22;
    static constexpr int StarSources = 4;
    static constexpr int StarSizes = 3;

    // The flag the board and the presentation read (through
    // ConnectDrawQueries) when they pick peg and brick images.
    static bool GetColorBlindMode();
    // Stores the flag; when it changed, splits the bricks and builds the peg
    // strip again and answers true.
    static bool SetColorBlindMode(bool on, ResourceManager& manager);

    // Replaces the eight brick images by the cels of IMAGE_BRICK (or
    // IMAGE_BRICKCB); the glow variant is IMAGE_BRICKGLOW.
    static void SplitBrickImages();
    // Pads a 20 pixel wide IMAGE_BALLPEG (or IMAGE_BALLPEGCB) with a clear
    // pixel around every cel, puts the padded strip in the source's place and
    // makes a blended image of each cel and of IMAGE_PEGSHADOW.
    static void BuildPegImageStrip(ResourceManager& manager);
    // IMAGE_FEVERGLOWSTAR and the red, green and blue fever stars, each drawn
    // smoothly into squares of 20, 30 and 40 pixels.
    static void BuildScaledImages();
    // Everything built here is dropped.
    static void FreeImages();
    // Points the objects' drawing queries for the colour-blind flag and the
    // blended peg images at this module.
    static void ConnectDrawQueries();

    // The brick texture of a variant: 0..7 the split cels, 8 the glow; null
    // before the split or for another index.
    static Image* GetBrickImage(int variant);
    // The blended image of a peg strip row; null before the strip was built.
    static BlendedImage* GetPegImage(int row);
    static BlendedImage* GetPegShadowImage();
    // The star of a source (0-3, in the order above) at a size (0-2: 20, 30,
    // 40 pixels); null before they were built or for another index.
    static MemoryImage* GetScaledStarImage(int source, int size);
};

} // namespace Kova
