#include "tools/catgen/ThumbnailArt.h"

#include "game/physics/PhysObj.h"
#include "tools/catgen/CatalogueTables.h"
#include "tools/catgen/LevelContent.h"

#include <algorithm>
#include <cstdint>

namespace Kova::CatGen {

namespace {

// The part of the field a thumbnail shows, in board units.
constexpr float ShownLeft = 20;
constexpr float ShownTop = 15;
constexpr float ShownWidth = 610;
constexpr float ShownHeight = 540;
constexpr int DotRadius = 3;

std::uint32_t ThumbRgb(int r, int g, int b)
{
    return 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
           static_cast<std::uint32_t>(b);
}

void DrawDot(Picture& picture, int cx, int cy)
{
    for (int y = cy - DotRadius; y <= cy + DotRadius; ++y) {
        for (int x = cx - DotRadius; x <= cx + DotRadius; ++x) {
            if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
                continue;
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 > DotRadius * DotRadius)
                continue;
            // A lit centre on a deeper rim.
            picture.At(x, y) = d2 <= 2 ? ThumbRgb(150, 200, 255) : ThumbRgb(40, 100, 230);
        }
    }
}

} // namespace

Picture DrawLevelThumbnail(const std::string& level)
{
    Picture picture;
    picture.width = ThumbnailWidth;
    picture.height = ThumbnailHeight;
    picture.pixels.resize(static_cast<std::size_t>(ThumbnailWidth * ThumbnailHeight));
    for (int y = 0; y < ThumbnailHeight; ++y) {
        const int shade = y * 40 / ThumbnailHeight;
        for (int x = 0; x < ThumbnailWidth; ++x)
            picture.At(x, y) = ThumbRgb(10 + shade / 2, 20 + shade, 45 + shade);
    }
    for (const RefPtr<PhysObj>& object : BuildLevel(level)) {
        if (!object->mPegInfo)
            continue;
        const float x = (object->GetCenterX() - ShownLeft) * ThumbnailWidth / ShownWidth;
        const float y = (object->GetCenterY() - ShownTop) * ThumbnailHeight / ShownHeight;
        DrawDot(picture, static_cast<int>(x), static_cast<int>(y));
    }
    return picture;
}

std::vector<std::pair<std::string, Picture>> ThumbnailPictures()
{
    std::vector<std::string> levels = StageLevelNames(AdventureStages());
    const std::vector<std::string> pack = StageLevelNames(PackStages());
    levels.insert(levels.end(), pack.begin(), pack.end());
    const std::vector<std::string> challenges = ChallengeOnlyLevelNames();
    levels.insert(levels.end(), challenges.begin(), challenges.end());
    std::vector<std::pair<std::string, Picture>> pictures;
    for (const std::string& level : levels)
        pictures.emplace_back("levels/cached_thumbnails/" + level + ".png", DrawLevelThumbnail(level));
    return pictures;
}

} // namespace Kova::CatGen
