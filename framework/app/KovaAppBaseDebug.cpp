// The developer keys: profiler, frame-rate overlay, 3D switch, video
// statistics, screenshot and image dump; and the overlays the frame draw
// puts in the bottom-right corner.

#include "framework/app/KovaAppBase.h"
#include "framework/app/DemoPlaybackDialog.h"

#include "framework/core/PathUtils.h"
#include "framework/core/Profiler.h"
#include "framework/core/TextUtils.h"
#include "framework/fonts/SysFont.h"
#include "framework/graphics/D3DTextureData.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/DDInterface.h"
#include "framework/graphics/Graphics.h"
#include "framework/resources/ImageLib.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/FileSystem.h"
#include "platform/Gdi.h"
#include "platform/Markup.h"
#include "platform/MessageBox.h"
#include "platform/Time.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace Kova {

namespace {

constexpr int OverlayWidth = 50;

// The font and the image of an overlay, made on first use: an opaque,
// volatile display image that lives as a surface.
bool EnsureOverlay(KovaAppBase& app, std::unique_ptr<DDImage>& image, std::unique_ptr<Font>& font)
{
    if (!app.display)
        return false;
    if (!font)
        font = std::make_unique<SysFont>(&app, "Tahoma", 8, ANSI_CHARSET);
    if (!image) {
        image = std::make_unique<DDImage>(app.display.get());
        image->CreateBlank(OverlayWidth, font->GetHeight() + 4);
        image->ForceTransAlpha(false, false);
        image->SetVolatile(true);
        image->surfaceWanted = true;
        image->DiscardBits();
    }
    return true;
}

// White text on black; copies of the pixels are refreshed.
void DrawOverlayText(DDImage& image, Font& font, const std::string& text)
{
    Graphics g(&image);
    g.SetColor(Color::Black);
    g.FillRect(0, 0, image.width, image.height);
    g.SetFont(&font);
    g.SetColor(Color::White);
    g.DrawString(text, 2, font.GetAscent());
    ++image.bitsChangedCount;
}

std::string Grouped(std::int64_t number)
{
    return FormatNumberGrouped(static_cast<int>(std::clamp<std::int64_t>(number, INT_MIN, INT_MAX)));
}

// A cell's amount, or a blank cell for none.
std::string AmountCell(const std::string& label, std::int64_t bytes)
{
    return bytes != 0 ? "<TD>" + label + "<BR>" + Grouped(bytes) + "</TD>\n" : std::string("<TD>&nbsp;</TD>\n");
}

std::string FlagCell(const char* label, bool set)
{
    return std::string("<TD>") + (set ? label : "&nbsp;") + "</TD>\n";
}

// Image paths come from data: nothing in them may become markup.
std::string HtmlEscape(const std::string& text)
{
    return Platform::EscapeMarkup(text);
}

// The texture formats the renderer makes, by their codes.
const char* TextureFormatName(int format)
{
    switch (format) {
    case 1: return "A8R8G8B8";
    case 2: return "A4R4G4B4";
    case 4: return "R5G6B5";
    case 8: return "Palette8";
    default: return "";
    }
}

std::string TextOf(const char* format, auto... values)
{
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// What one image holds in memory, by kind.
struct ImageMemory {
    MemoryImage* image = nullptr;
    std::int64_t pixels = 0;
    std::int64_t palette = 0;
    std::int64_t surface = 0;
    std::int64_t texture = 0;
    int textureFormat = 0;
    std::int64_t nativeAlpha = 0;
    std::int64_t rlAlpha = 0;
    std::int64_t rlAdditive = 0;

    std::int64_t Sum() const { return pixels + palette + surface + texture + nativeAlpha + rlAlpha + rlAdditive; }
};

ImageMemory MeasureImage(MemoryImage* image)
{
    ImageMemory memory;
    memory.image = image;
    const auto count = static_cast<std::int64_t>(image->GetPixelCount());
    if (image->bits)
        memory.pixels = 4 * count;
    const auto* surfaceImage = dynamic_cast<DDImage*>(image);
    if (surfaceImage != nullptr && surfaceImage->surface)
        memory.surface = 4 * count;
    if (image->palette)
        memory.palette = count + 1024;
    if (image->nativeAlpha)
        memory.nativeAlpha = image->palette ? 1024 : 4 * count;
    if (image->rlAlpha)
        memory.rlAlpha = count;
    if (image->rlAdditive)
        memory.rlAdditive = count;
    if (image->textureData != nullptr) {
        memory.texture = image->textureData->textureBytes;
        memory.textureFormat = image->textureData->format;
    }
    return memory;
}

// Writes width x height pixels as PNG or JPEG; the pixels stay the caller's.
void WritePixels(const std::string& path, bool png, int width, int height, std::uint32_t* pixels)
{
    ImageLib::Image file;
    file.width = width;
    file.height = height;
    file.bits = pixels;
    if (png)
        ImageLib::WritePngImage(path, &file);
    else
        ImageLib::WriteJpegImage(path, &file);
    file.bits = nullptr;
}

// The picture shrunk to 64 x 64 by nearest pixels.
void WriteThumbnail(const std::string& path, const std::uint32_t* in, int width, int height)
{
    constexpr int Size = 64;
    std::vector<std::uint32_t> out(Size * Size);
    for (int y = 0; y < Size; ++y) {
        const int row = static_cast<int>((y + 0.5) * height) / Size;
        for (int x = 0; x < Size; ++x) {
            const int column = static_cast<int>((x + 0.5) * width) / Size;
            out[y * Size + x] = in[static_cast<std::size_t>(row) * width + column];
        }
    }
    WritePixels(path, false, Size, Size, out.data());
}

} // namespace

bool KovaAppBase::DebugKeyDown(int key)
{
    const bool shift = widgetManager->mKeyDown[VK_SHIFT];
    switch (key) {
    case VK_F2:
        if (Profiler::IsRunning()) {
            Profiler::Stop();
            ShowMessageBox(Profiler::GetReport(), "Perf Results", MB_OK);
            ResetFrameTimer();
        } else {
            ResetFrameTimer();
            Profiler::Start();
        }
        return false;
    case VK_F3:
        if (shift) {
            debug.fpsOverlayMode = (debug.fpsOverlayMode + 1) % 2;
            debug.showFps = true;
        } else {
            debug.showFps = !debug.showFps;
        }
        widgetManager->MarkAllDirty();
        if (debug.showFps) {
            debug.fpsStopwatch.Start();
            debug.fpsFrames = 0;
            debug.fpsShown = 0;
            debug.fpsReset = true;
        }
        return false;
    case VK_F8:
        if (shift) {
            Set3DAccelerated(!Is3DAccelerated(), true);
            ShowMessageBox(std::string("3D-Mode: ") + (Is3DAccelerated() ? "ON" : "OFF"), "Mode Switch", MB_OK);
            timing.lastTime = timeGetTime();
        } else {
            ShowVideoStats();
        }
        return true;
    case VK_F10:
        return true;
    case VK_F11:
        if (shift)
            DumpImages();
        else
            TakeScreenshot();
        return true;
    default:
        return false;
    }
}

// ---- Overlays --------------------------------------------------------------------------

void KovaAppBase::UpdateFpsOverlay()
{
    if (!EnsureOverlay(*this, debug.fpsOverlayImage, debug.fpsOverlayFont))
        return;
    DDImage& image = *debug.fpsOverlayImage;
    ++debug.fpsFrames;
    const double elapsed = debug.fpsStopwatch.GetDuration();
    if (elapsed >= 1000 || debug.fpsReset) {
        debug.fpsStopwatch.Stop();
        if (debug.fpsReset) {
            debug.fpsReset = false;
            debug.fpsShown = 0;
        } else {
            debug.fpsShown = static_cast<int>(debug.fpsFrames * 1000 / debug.fpsStopwatch.GetDuration() + 0.5);
        }
        debug.fpsStopwatch.Start();
        debug.fpsFrames = 0;
        DrawOverlayText(image, *debug.fpsOverlayFont, TextOf("FPS: %d", debug.fpsShown));
    }
    // The bar flickers while frames are drawn; half of it while loading.
    Graphics g(&image);
    const Color flicker = debug.fpsFrames % 2 != 0 ? Color(255, 0, 0) : Color(0, 255, 0);
    const bool loadingNow = loading.loadingThreadStarted && !loading.loadingThreadDone;
    const int barTop = image.height - 2;
    g.SetColor(flicker);
    if (loadingNow) {
        const int half = image.width / 2;
        g.FillRect(0, barTop, half, 2);
        g.SetColor(Color::Black);
        g.FillRect(half, barTop, image.width - half, 2);
    } else {
        g.FillRect(0, barTop, image.width, 2);
    }
    ++image.bitsChangedCount;
}

void KovaAppBase::UpdateMouseOverlay(int x, int y)
{
    if (!EnsureOverlay(*this, debug.fpsOverlayImage, debug.fpsOverlayFont))
        return;
    DrawOverlayText(*debug.fpsOverlayImage, *debug.fpsOverlayFont, TextOf("%d,%d", x, y));
}

void KovaAppBase::UpdateDemoTimeOverlay()
{
    if (!EnsureOverlay(*this, debug.demoTimeImage, debug.demoTimeFont))
        return;
    const DWORD now = GetTickCount();
    const double period = timing.updateMultiplier > 0 ? 1000 / timing.updateMultiplier : 1000;
    if (debug.demoTimeDrawn && now - debug.demoTimeRefreshTime < period)
        return;
    debug.demoTimeDrawn = true;
    debug.demoTimeRefreshTime = now;
    DrawOverlayText(*debug.demoTimeImage, *debug.demoTimeFont,
                    FormatDemoTimeLeft(demo.demoLength - timing.updateCount, timing.frameTime));
}

// ---- Video statistics, screenshot and image dump ---------------------------------------------

void KovaAppBase::ShowVideoStats()
{
    DWORD total = 0;
    DWORD free = 0;
    if (display && display->directDraw7) {
        DDSCAPS2 caps{};
        caps.dwCaps = DDSCAPS_VIDEOMEMORY;
        if (FAILED(display->directDraw7->GetAvailableVidMem(&caps, &total, &free)))
            total = free = 0;
    }
    std::int64_t textureTotal = 0;
    std::map<int, std::pair<int, std::int64_t>> byFormat;
    std::size_t imageCount = 0;
    {
        CriticalSectionLock lock(ImageSetLock());
        imageCount = images.imageSet.size();
        for (const MemoryImage* image : images.imageSet) {
            if (image->textureData == nullptr)
                continue;
            const int bytes = image->textureData->textureBytes;
            textureTotal += bytes;
            auto& [count, sum] = byFormat[image->textureData->format];
            ++count;
            sum += bytes;
        }
    }
    const char* verdict = Is3DRecommended() ? "Recommended" : Is3DSupported() ? "Supported" : "Unsupported";
    std::string text = TextOf("3D-Mode is %s (3D is %s on this system)\r\n\r\n", Is3DAccelerated() ? "On" : "Off",
                              verdict);
    text += TextOf("Num Images: %d\r\n", static_cast<int>(imageCount));
    text += TextOf("Num Sounds: %d\r\n", soundManager ? soundManager->GetNumSounds() : 0);
    const std::int64_t used = static_cast<std::int64_t>(total) - static_cast<std::int64_t>(free);
    text += "Video Memory: " + Grouped(used / 1024) + "/" + Grouped(total / 1024) + " KB\r\n";
    text += "Texture Memory: " + Grouped(textureTotal / 1024) + " KB\r\n";
    for (const int format : {1, 2, 4, 8}) {
        const auto& [count, sum] = byFormat[format];
        text += TextOf("%s: %d - ", TextureFormatName(format), count) + Grouped(sum / 1024) + " KB\r\n";
    }
    ShowMessageBox(text, "Video Stats", MB_OK);
    timing.lastTime = timeGetTime();
}

void KovaAppBase::TakeScreenshot()
{
    if (!display || !display->drawSurface)
        return;
    const std::string folder = GetAppDataFolder() + "_screenshots";
    MakeDirectoryPath(folder);
    const std::string base = folder + "/image";
    const int number = GetHighestNumberedFile(base, ".png", 0, false);
    const std::string path = base + std::to_string(number < INT_MAX ? number + 1 : number) + ".png";

    // The draw surface is lent to an image that reads its pixels back.
    DDImage shot(display.get());
    {
        CriticalSectionLock lock(display->displayLock);
        DDInterface::SurfaceRef lent = std::move(display->drawSurface);
        shot.SetSurface(lent.Get());
        const bool read = shot.GetBits() != nullptr;
        if (read)
            shot.ReleaseSurface();
        else
            shot.surface.Reset();
        display->drawSurface = std::move(lent);
    }
    if (shot.bits)
        WritePixels(path, true, shot.width, shot.height, shot.bits.get());
    ResetFrameTimer();
}

void KovaAppBase::DumpImages()
{
    const std::string folder = GetAppDataFolder() + "_dump";
    DeleteFolderTree(folder);
    MakeDirectoryPath(folder);
    const std::string dumpFolder = folder + "/";

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char clock[64] = "";
    asctime_r(&local, clock);

    std::string html = std::string("<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>") + clock +
                       "</B></FONT><BR>\n";

    CriticalSectionLock lock(ImageSetLock());
    // Largest first; equal sums keep the set's order. The copies made below
    // join the set but not this list.
    std::vector<ImageMemory> listed;
    for (MemoryImage* image : images.imageSet)
        listed.push_back(MeasureImage(image));
    std::stable_sort(listed.begin(), listed.end(),
                     [](const ImageMemory& a, const ImageMemory& b) { return a.Sum() > b.Sum(); });
    ImageMemory totals;
    std::int64_t grandTotal = 0;
    for (const ImageMemory& memory : listed) {
        grandTotal += memory.Sum();
        totals.pixels += memory.pixels;
        totals.palette += memory.palette;
        totals.surface += memory.surface;
        totals.texture += memory.texture;
        totals.nativeAlpha += memory.nativeAlpha;
        totals.rlAlpha += memory.rlAlpha;
        totals.rlAdditive += memory.rlAdditive;
    }

    html += "Total Image Allocation: " + Grouped(grandTotal) + " bytes<BR>\n";
    html += "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>\n";
    for (std::size_t n = 0; n < listed.size(); ++n) {
        const ImageMemory& memory = listed[n];
        MemoryImage* image = memory.image;
        const std::string imageFile = TextOf("img%04d.png", static_cast<int>(n));
        const std::string thumbFile = TextOf("thumb%04d.jpg", static_cast<int>(n));
        html += "<TR>\n";
        html += "<TD><A HREF=" + imageFile + "><IMG SRC=" + thumbFile + " WIDTH=64 HEIGHT=64></A></TD>\n";
        html += "<TD ALIGN=RIGHT>" + TextOf("%d x %d<BR>", image->width, image->height) + Grouped(memory.Sum()) +
                " bytes</TD>\n";
        html += AmountCell("mBits", memory.pixels);
        html += AmountCell("Palletized", memory.palette);
        html += AmountCell("DDSurface", memory.surface);
        html += AmountCell(std::string("Texture<BR>") + TextureFormatName(memory.textureFormat), memory.texture);
        html += FlagCell("Volatile", image->isVolatile);
        html += FlagCell("Forced", image->forcedTransFlags);
        html += FlagCell("HasAlpha", image->hasAlpha);
        html += FlagCell("HasTrans", image->hasTrans);
        html += AmountCell("NativeAlpha", memory.nativeAlpha);
        html += AmountCell("RLAlpha", memory.rlAlpha);
        html += AmountCell("RLAdditive", memory.rlAdditive);
        html += "<TD>" + (image->filePath.empty() ? std::string("&nbsp;") : HtmlEscape(image->filePath)) + "</TD>\n";
        html += "</TR>\n";

        if (image->width <= 0 || image->height <= 0)
            continue;
        MemoryImage copy(*image);
        std::uint32_t* pixels = copy.GetBits();
        if (pixels == nullptr)
            continue;
        WriteThumbnail(dumpFolder + thumbFile, pixels, copy.width, copy.height);
        WritePixels(dumpFolder + imageFile, true, copy.width, copy.height, pixels);
    }
    html += "<TD>Totals</TD>\n";
    for (const std::int64_t amount : {grandTotal, totals.pixels, totals.palette, totals.surface, totals.texture})
        html += "<TD>" + Grouped(amount) + "</TD>\n";
    for (int i = 0; i < 4; ++i)
        html += "<TD>&nbsp;</TD>\n";
    for (const std::int64_t amount : {totals.nativeAlpha, totals.rlAlpha, totals.rlAdditive})
        html += "<TD>" + Grouped(amount) + "</TD>\n";
    html += "<TD>&nbsp;</TD>\n";
    html += "</TABLE></CENTER></BODY></HTML>\n";
    Platform::WriteFileAtomically(dumpFolder + "imagelist.html", html.data(), html.size());
    ResetFrameTimer();
}

} // namespace Kova
