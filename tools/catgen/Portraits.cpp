#include "tools/catgen/Portraits.h"

#include "tools/catgen/CatalogueTables.h"

#include <utility>

namespace Kova::CatGen {

namespace {

Picture Blank(int width, int height)
{
    return Picture{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0)};
}

// Inside the ellipse of centre (cx, cy) and radii (rx, ry), in integers.
bool InEllipse(int x, int y, int cx, int cy, int rx, int ry)
{
    const long dx = x - cx;
    const long dy = y - cy;
    return dx * dx * ry * ry + dy * dy * rx * rx <= static_cast<long>(rx) * rx * ry * ry;
}

std::uint32_t Opaque(std::uint32_t rgb)
{
    return 0xFF000000u | (rgb & 0xFFFFFFu);
}

std::uint32_t Darker(std::uint32_t rgb)
{
    const std::uint32_t r = ((rgb >> 16) & 0xFF) * 3 / 5;
    const std::uint32_t g = ((rgb >> 8) & 0xFF) * 3 / 5;
    const std::uint32_t b = (rgb & 0xFF) * 3 / 5;
    return (r << 16) | (g << 8) | b;
}

// The head's centre in frame `frame`: turn frames look from left to right.
int HeadCentreX(const CharacterArt& art, int frame)
{
    if (art.frames <= 1)
        return FrameWidth / 2;
    return FrameWidth / 2 - 6 + 12 * frame / (art.frames - 1);
}

constexpr int HeadCentreY = 50;
constexpr int HeadRadiusX = 30;
constexpr int HeadRadiusY = 33;

enum class Part { None, Head, Hair, Eye, Brim };

// What lies at (x, y) of a frame.
Part PartAt(const CharacterArt& art, int frame, int x, int y)
{
    const int cx = HeadCentreX(art, frame);
    int eyes[4];
    EyeCentres(art, frame, eyes);
    if (art.overlay && y >= 18 && y < 24 && x >= cx - 36 && x <= cx + 36)
        return Part::Brim;
    if (InEllipse(x, y, eyes[0], eyes[1], 7, 5) || InEllipse(x, y, eyes[2], eyes[3], 7, 5))
        return Part::Eye;
    if (InEllipse(x, y, cx, HeadCentreY, HeadRadiusX, HeadRadiusY))
        return y < HeadCentreY - 20 ? Part::Hair : Part::Head;
    if (InEllipse(x, y, cx, HeadCentreY - 22, HeadRadiusX + 4, 14))
        return Part::Hair;
    return Part::None;
}

} // namespace

const std::vector<CharacterArt>& CharacterArtList()
{
    static const std::vector<CharacterArt> list = [] {
        std::vector<CharacterArt> arts;
        for (const CharacterEntry& character : CharacterCatalogue().characters)
            arts.push_back(character.art);
        return arts;
    }();
    return list;
}

void EyeCentres(const CharacterArt& art, int frame, int eyes[4])
{
    const int cx = HeadCentreX(art, frame);
    eyes[0] = cx - 11;
    eyes[1] = 44;
    eyes[2] = cx + 11;
    eyes[3] = 44;
}

Picture DrawPortrait(const CharacterArt& art)
{
    Picture picture = Blank(FrameWidth, FrameHeight * art.frames);
    for (int frame = 0; frame < art.frames; ++frame) {
        const int cx = HeadCentreX(art, frame);
        for (int y = 0; y < FrameHeight; ++y) {
            for (int x = 0; x < FrameWidth; ++x) {
                std::uint32_t pixel = 0;
                switch (PartAt(art, frame, x, y)) {
                case Part::Head:
                    pixel = Opaque(art.skin);
                    // A mouth and a nose shadow.
                    if ((y == 66 && x > cx - 9 && x < cx + 9) || (y > 48 && y < 56 && x == cx))
                        pixel = Opaque(Darker(art.skin));
                    break;
                case Part::Hair:
                    pixel = Opaque(art.hair);
                    break;
                case Part::Brim:
                    pixel = Opaque(Darker(art.hair));
                    break;
                case Part::Eye:
                    pixel = 0x50FFFFFFu;
                    break;
                case Part::None:
                    break;
                }
                picture.At(x, frame * FrameHeight + y) = pixel;
            }
        }
    }
    return picture;
}

Picture DrawMask(const CharacterArt& art)
{
    Picture mask = Blank(FrameWidth, FrameHeight * art.frames);
    for (int frame = 0; frame < art.frames; ++frame)
        for (int y = 0; y < FrameHeight; ++y)
            for (int x = 0; x < FrameWidth; ++x)
                if (PartAt(art, frame, x, y) != Part::None)
                    mask.At(x, frame * FrameHeight + y) = 0xFFFFFFFFu;
    return mask;
}

Picture DrawOverlayMask(const CharacterArt& art)
{
    Picture mask = Blank(FrameWidth, FrameHeight * art.frames);
    for (int frame = 0; frame < art.frames; ++frame)
        for (int y = 0; y < FrameHeight; ++y)
            for (int x = 0; x < FrameWidth; ++x)
                if (PartAt(art, frame, x, y) == Part::Brim)
                    mask.At(x, frame * FrameHeight + y) = 0xFFFFFFFFu;
    return mask;
}

Picture DrawPupil(int diameter)
{
    Picture pupil = Blank(diameter, diameter);
    const int r = diameter / 2;
    for (int y = 0; y < diameter; ++y)
        for (int x = 0; x < diameter; ++x)
            if (InEllipse(x, y, r, r, r, r))
                pupil.At(x, y) = 0xFF141018u;
    return pupil;
}

std::vector<std::pair<std::string, Picture>> CharacterPictures()
{
    std::vector<std::pair<std::string, Picture>> pictures;
    for (const CharacterArt& art : CharacterArtList()) {
        pictures.emplace_back("characters/" + art.file + ".png", DrawPortrait(art));
        pictures.emplace_back("characters/" + art.file + "mask.png", DrawMask(art));
        if (art.overlay)
            pictures.emplace_back("characters/" + art.file + "mask2.png", DrawOverlayMask(art));
    }
    pictures.emplace_back("characters/pupil.png", DrawPupil(7));
    pictures.emplace_back("characters/pupil_small.png", DrawPupil(5));
    return pictures;
}

} // namespace Kova::CatGen
