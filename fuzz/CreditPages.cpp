// Credit pages from outside (a level pack's stage file may add them): any
// text, split into pages at its "newPage" lines as the stage catalogue does,
// is read in the page language for every trophy, and the sign plays and
// draws the pages it queued. Pictures are small ones of the target's own;
// only names inside the data are asked for.

#include "framework/core/PathUtils.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/content/CurveValue.h"
#include "game/screens/LedPageEngine.h"
#include "game/screens/LedPageReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Kova;

namespace {

std::vector<std::vector<std::string>> SplitPages(const std::string& text)
{
    std::vector<std::vector<std::string>> pages;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (line == "newPage" || pages.empty())
            pages.emplace_back();
        pages.back().push_back(std::move(line));
        start = end + 1;
    }
    return pages;
}

// A picture of a few cels whose size comes from the name.
std::unique_ptr<DDImage> MakePicture(const std::string& name)
{
    auto picture = std::make_unique<DDImage>();
    const int width = 1 + static_cast<int>(name.size() % 40);
    picture->CreateBlank(width, 1 + static_cast<int>(name.size() % 17));
    std::uint32_t* bits = picture->GetBits();
    for (int i = 0; i < picture->width * picture->height; ++i)
        bits[i] = i % 3 == 0 ? 0 : 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u);
    picture->celColumns = 1 + static_cast<int>(name.size() % 3);
    picture->RecordBitsChange();
    return picture;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::vector<std::string>> pages = SplitPages(text);
    std::vector<std::unique_ptr<DDImage>> pictures;
    MemoryImage sign;
    sign.CreateBlank(800, 600);
    for (const int trophy : {-1, 0, 4}) {
        {
            LedPageEngine engine;
            engine.SetSignArea(Rect(228, 51, 500, 516));
            LedPageContext context;
            context.trophy = trophy;
            context.trophyCount = trophy + 1;
            context.userName = "fuzz %user%";
            context.findImage = [&pictures](const std::string& name) -> Image* {
                if (!IsContainedRelativePath(name))
                    __builtin_trap();
                if (name.find("none") != std::string::npos)
                    return nullptr;
                pictures.push_back(MakePicture(name));
                return pictures.back().get();
            };
            LedPageReader reader(context);
            reader.ReadPages(pages, engine);
            for (int update = 0; update < 240 && !engine.IsEmpty(); ++update) {
                engine.Update();
                // A few pages at a time: every LED picture may be a few megabytes.
                if (update % 40 == 0 && engine.GetActions().size() <= 8) {
                    Graphics g(&sign);
                    engine.Draw(g);
                    engine.DrawDebug(g);
                }
            }
        }
        // No curve is left; the tables of a long run's texts would pile up.
        ForgetCurveTablesForTesting();
    }
    return 0;
}
