#include "game/app/PostLoadImages.h"

#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/DrawHelpers.h"
#include "game/content/ImageEdges.h"

#include <array>
#include <memory>

namespace Kova {

namespace {

struct BuiltImages {
    bool colorBlind = false;
    std::array<std::unique_ptr<DDImage>, PostLoadImages::BrickCels> bricks;
    Image* brickGlow = nullptr;
    std::array<std::unique_ptr<BlendedImage>, PostLoadImages::PegCels> pegs;
    std::unique_ptr<BlendedImage> pegShadow;
    std::array<std::unique_ptr<MemoryImage>, PostLoadImages::StarSources * PostLoadImages::StarSizes> stars;
};

constexpr std::array<int, PostLoadImages::StarSizes> StarSide = {20, 30, 40};

BuiltImages& Built()
{
    static BuiltImages built;
    return built;
}

// A single-cel copy of a part of the image.
std::unique_ptr<DDImage> CopyRect(Image* image, const Rect& area)
{
    auto copy = std::make_unique<DDImage>();
    copy->CreateBlank(area.width, area.height);
    Graphics g(copy.get());
    g.DrawImage(image, -area.x, -area.y);
    return copy;
}

bool DrawBlendedPeg(Graphics& g, int row, float x, float y)
{
    BlendedImage* peg = PostLoadImages::GetPegImage(row);
    if (peg == nullptr || peg->GetSource() == nullptr)
        return false;
    peg->Draw(g, x, y);
    return true;
}

bool DrawBlendedPegShadow(Graphics& g, float x, float y)
{
    BlendedImage* shadow = PostLoadImages::GetPegShadowImage();
    if (shadow == nullptr || shadow->GetSource() == nullptr)
        return false;
    shadow->Draw(g, x, y);
    return true;
}

} // namespace

bool PostLoadImages::GetColorBlindMode()
{
    return Built().colorBlind;
}

bool PostLoadImages::SetColorBlindMode(bool on, ResourceManager& manager)
{
    if (Built().colorBlind == on)
        return false;
    Built().colorBlind = on;
    SplitBrickImages();
    BuildPegImageStrip(manager);
    return true;
}

void PostLoadImages::SplitBrickImages()
{
    // The bricks find their textures here from the first split on.
    gGameDrawQueries.brickImage = &PostLoadImages::GetBrickImage;
    BuiltImages& built = Built();
    Image* source = built.colorBlind ? Res::IMAGE_BRICKCB : Res::IMAGE_BRICK;
    for (int i = 0; i < BrickCels; ++i) {
        std::unique_ptr<DDImage>& brick = built.bricks[static_cast<std::size_t>(i)];
        brick.reset();
        if (source != nullptr) {
            const int cel = source->GetCelHeight();
            brick = CopyRect(source, Rect(0, i * cel, source->GetWidth(), cel));
        }
    }
    built.brickGlow = Res::IMAGE_BRICKGLOW;
}

void PostLoadImages::BuildPegImageStrip(ResourceManager& manager)
{
    BuiltImages& built = Built();
    const int id = built.colorBlind ? IMAGE_BALLPEGCB : IMAGE_BALLPEG;
    Image* source = built.colorBlind ? Res::IMAGE_BALLPEGCB : Res::IMAGE_BALLPEG;
    if (source != nullptr && source->GetWidth() == UnpaddedPegWidth) {
        // A clear pixel around every cel, so that filtered and sub-pixel
        // draws do not bleed between rows.
        auto padded = std::make_unique<MemoryImage>();
        padded->CreateBlank(PaddedPegCel, PaddedPegCel * PegCels);
        padded->CopyAttributes(*source);
        padded->filePath = source->filePath;
        {
            Graphics g(padded.get());
            for (int i = 0; i < PegCels; ++i)
                g.DrawImageSrc(source, 1, 1 + PaddedPegCel * i,
                               Rect(0, UnpaddedPegWidth * i, UnpaddedPegWidth, UnpaddedPegWidth));
        }
        source = padded.get();
        ReplaceImageById(std::move(padded), manager, id);
    }

    for (int i = 0; i < PegCels; ++i) {
        std::unique_ptr<BlendedImage>& peg = built.pegs[static_cast<std::size_t>(i)];
        peg = std::make_unique<BlendedImage>();
        if (source != nullptr) {
            const int celWidth = source->GetWidth();
            const int celHeight = source->GetHeight() / PegCels;
            peg->SetImageRect(source, Rect(0, i * celHeight, celWidth, celHeight));
        }
    }
    built.pegShadow = std::make_unique<BlendedImage>();
    built.pegShadow->SetImage(Res::IMAGE_PEGSHADOW);
}

void PostLoadImages::BuildScaledImages()
{
    // The fever stars find their copies here from the first build on.
    gGameDrawQueries.scaledStar = [](int source, int size) -> Image* { return GetScaledStarImage(source, size); };
    const std::array<Image*, StarSources> sources = {Res::IMAGE_FEVERGLOWSTAR, Res::IMAGE_FEVERSTAR_RED,
                                                     Res::IMAGE_FEVERSTAR_GREEN, Res::IMAGE_FEVERSTAR_BLUE};
    BuiltImages& built = Built();
    for (int source = 0; source < StarSources; ++source)
        for (int size = 0; size < StarSizes; ++size) {
            std::unique_ptr<MemoryImage>& star = built.stars[static_cast<std::size_t>(source * StarSizes + size)];
            const int side = StarSide[static_cast<std::size_t>(size)];
            star = std::make_unique<MemoryImage>();
            star->CreateBlank(side, side);
            if (Image* image = sources[static_cast<std::size_t>(source)]) {
                Graphics g(star.get());
                g.SetFastStretch(false);
                g.DrawImageStretched(image, 0, 0, side, side);
            }
        }
}

void PostLoadImages::FreeImages()
{
    BuiltImages& built = Built();
    for (std::unique_ptr<MemoryImage>& star : built.stars)
        star.reset();
    for (std::unique_ptr<DDImage>& brick : built.bricks)
        brick.reset();
    built.brickGlow = nullptr;
    for (std::unique_ptr<BlendedImage>& peg : built.pegs)
        peg.reset();
    built.pegShadow.reset();
}

void PostLoadImages::ConnectDrawQueries()
{
    gGameDrawQueries.colorBlindMode = &PostLoadImages::GetColorBlindMode;
    gGameDrawQueries.drawBlendedPeg = &DrawBlendedPeg;
    gGameDrawQueries.drawBlendedPegShadow = &DrawBlendedPegShadow;
    gGameDrawQueries.brickImage = &PostLoadImages::GetBrickImage;
    gGameDrawQueries.scaledStar = [](int source, int size) -> Image* { return GetScaledStarImage(source, size); };
}

Image* PostLoadImages::GetBrickImage(int variant)
{
    if (variant >= 0 && variant < BrickCels)
        return Built().bricks[static_cast<std::size_t>(variant)].get();
    if (variant == BrickCels)
        return Built().brickGlow;
    return nullptr;
}

BlendedImage* PostLoadImages::GetPegImage(int row)
{
    if (row < 0 || row >= PegCels)
        return nullptr;
    return Built().pegs[static_cast<std::size_t>(row)].get();
}

BlendedImage* PostLoadImages::GetPegShadowImage()
{
    return Built().pegShadow.get();
}

MemoryImage* PostLoadImages::GetScaledStarImage(int source, int size)
{
    if (source < 0 || source >= StarSources || size < 0 || size >= StarSizes)
        return nullptr;
    return Built().stars[static_cast<std::size_t>(source * StarSizes + size)].get();
}

} // namespace Kova
