// Loads arbitrary bytes as a font description with a glyph sheet drawn here,
// then measures and draws with the font at its own size and at other sizes,
// scales and tags, so that rescaling and repacking run on whatever the
// description set up. Bad rectangles, deep lists and huge sizes must end in
// an error or in nothing drawn, not in a crash or unbounded memory.

#include "framework/fonts/FontHost.h"
#include "framework/fonts/ImageFont.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/SharedImage.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <limits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

using namespace Kova;

namespace {

const std::string& DescPath()
{
    // Never destroyed, so the clean-up at exit can still read it.
    static const std::string& path = *new std::string([] {
        std::atexit([] { std::remove(DescPath().c_str()); });
        return std::string("/tmp/kova-fuzz-font-" + std::to_string(getpid()) + ".txt");
    }());
    return path;
}

// Every image name gives the same 64 by 16 sheet of soft-edged blocks.
class SheetHost : public FontHost {
public:
    SheetHost()
    {
        mSheet.CreateBlank(64, 16);
        std::uint32_t* bits = mSheet.GetBits();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 64; ++x)
                bits[y * 64 + x] = static_cast<std::uint32_t>((x * 37 + y * 11) & 0xFF) << 24 | 0xFFFFFF;
        mSheet.RecordBitsChange();
        mEntry.image = &mSheet;
        mEntry.refCount = 1;
    }

    SharedImageHandle GetSharedImage(const std::string& path, const std::string&, bool* loadedNow,
                                     SharedImageForm) override
    {
        if (loadedNow)
            *loadedNow = false;
        SharedImageHandle handle;
        if (path.find("missing") == std::string::npos)
            handle.AssignShared(&mEntry);
        return handle;
    }
    bool GetDataCacheSwitch() override { return false; }
    void SetDataCacheSwitch(bool) override {}
    HWND GetMainWindow() override { return nullptr; }
    void EndScreenScene(Image*) override {}

private:
    MemoryImage mSheet{nullptr};
    SharedImage mEntry;
};

void Exercise(ImageFont& font, MemoryImage& canvas)
{
    Graphics g(&canvas);
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    font.StringWidth(all);
    font.DrawString(&g, 3, 20, "AVA Wave, 0123 ({[]})", Color(200, 100, 50), g.clipRect);
    font.DrawString(&g, -5, 40, all, Color::White, g.clipRect);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SheetHost host;
    static const bool quiet = [] {
        Platform::SetMessageBoxResponder([](const Platform::MessageBoxRequest&) { return IDOK; });
        return true;
    }();
    (void)quiet;

    std::FILE* file = std::fopen(DescPath().c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    MemoryImage canvas{nullptr};
    canvas.CreateBlank(96, 48);
    ImageFont font(&host, DescPath());
    Exercise(font, canvas);

    // A description may give any point size: the harness's own sums must not overflow.
    const auto ClampToInt = [](long long v) {
        return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    const int size0 = font.GetPointSize();
    auto copy = font.Duplicate();
    auto& other = static_cast<ImageFont&>(*copy);
    other.SetPointSize(ClampToInt(size0 * 2LL + 3));
    Exercise(other, canvas);
    other.AddTag("bold");
    other.SetScale(0.37);
    Exercise(other, canvas);
    other.SetForceWhite(true);
    other.SetUseAllLayers(true);
    other.SetPointSize(ClampToInt(size0 - 1LL));
    Exercise(other, canvas);
    // Back to the first font, which must rebuild after the other repacked shared layers.
    Exercise(font, canvas);
    return 0;
}
