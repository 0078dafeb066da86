#include "tools/resgen/ContactSheet.h"

#include "tools/resgen/ContentWriter.h"
#include "tools/resgen/FileOutput.h"
#include "tools/resgen/SoundArt.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace Kova::ResGen {

namespace {

constexpr int PageW = 1280;
constexpr int PageH = 960;
constexpr int Columns = 6;
constexpr int Rows = 5;
constexpr int CellW = PageW / Columns;
constexpr int CellH = PageH / Rows;
constexpr int LabelH = 30;

TextStyle Label(int size, std::uint32_t color)
{
    TextStyle style;
    style.size = size;
    style.face = Face::Sans;
    style.color = color;
    return style;
}

// A checkerboard under transparent pixels.
void Checker(Picture& p, int x, int y, int w, int h)
{
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            Put(p, x + col, y + row, ((row / 8 + col / 8) % 2) ? 0xFF505050 : 0xFF606060);
}

bool SavePage(const Picture& page, const std::string& folder, const char* stem, int number, std::string& error)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s-%02d.png", stem, number);
    const std::vector<std::uint8_t> bytes = EncodePng(page);
    return WriteFileBytes(folder + "/" + name, bytes.data(), bytes.size(), error);
}

} // namespace

bool WriteContactSheets(const Edition& edition, const std::string& folder, std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::vector<const Entry*> images, sounds;
    for (const Entry* entry : edition.Ids())
        (entry->kind == Kind::Image ? images : entry->kind == Kind::Sound ? sounds : images).push_back(entry);
    images.erase(std::remove_if(images.begin(), images.end(), [](const Entry* e) { return e->kind != Kind::Image; }),
                 images.end());

    int page = 0;
    for (std::size_t first = 0; first < images.size(); first += Columns * Rows) {
        Picture sheet(PageW, PageH, 0xFF202428);
        for (std::size_t i = first; i < std::min(images.size(), first + Columns * Rows); ++i) {
            const Entry& e = *images[i];
            const int slot = static_cast<int>(i - first);
            const int x = slot % Columns * CellW;
            const int y = slot / Columns * CellH;
            const Picture picture = DrawImage(e);
            const int boxW = CellW - 8, boxH = CellH - LabelH - 8;
            const double scale = std::min({1.0, boxW / static_cast<double>(e.width), boxH / static_cast<double>(e.height)});
            const int w = std::max(1, static_cast<int>(e.width * scale));
            const int h = std::max(1, static_cast<int>(e.height * scale));
            const int px = x + 4 + (boxW - w) / 2, py = y + 4 + (boxH - h) / 2;
            Checker(sheet, px, py, w, h);
            BlendPicture(sheet, scale < 1 ? Scaled(picture, w, h) : picture, px, py);
            DrawText(sheet, x + 4, y + CellH - LabelH + 12, e.Name(), Label(11, 0xFFFFFFFF));
            char detail[96];
            std::snprintf(detail, sizeof detail, "%dx%d  %dx%d cels  %s  %s", e.width, e.height, e.cols, e.rows,
                          FamilyName(ImageFamily(e)), e.fixedSize ? "fixed" : "free");
            DrawText(sheet, x + 4, y + CellH - 6, detail, Label(10, 0xFFB0B8C0));
        }
        if (!SavePage(sheet, folder, "images", ++page, error))
            return false;
    }

    constexpr int WavesPerPage = 16;
    constexpr int WaveH = PageH / WavesPerPage;
    page = 0;
    for (std::size_t first = 0; first < sounds.size(); first += WavesPerPage) {
        Picture sheet(PageW, PageH, 0xFF182018);
        for (std::size_t i = first; i < std::min(sounds.size(), first + WavesPerPage); ++i) {
            const int y = static_cast<int>(i - first) * WaveH;
            const std::vector<std::int16_t> samples = SynthesiseSound(sounds[i]->Name());
            const int left = 260, width = PageW - left - 10, mid = y + WaveH / 2;
            FillRect(sheet, left, mid, width, 1, 0xFF405040);
            for (int x = 0; x < width && !samples.empty(); ++x) {
                const std::size_t a = samples.size() * static_cast<std::size_t>(x) / static_cast<std::size_t>(width);
                const std::size_t b = std::max(a + 1, samples.size() * static_cast<std::size_t>(x + 1) / static_cast<std::size_t>(width));
                int low = 0, high = 0;
                for (std::size_t s = a; s < std::min(b, samples.size()); ++s) {
                    low = std::min<int>(low, samples[s]);
                    high = std::max<int>(high, samples[s]);
                }
                const int top = mid - high * (WaveH / 2 - 4) / 32768;
                const int bottom = mid - low * (WaveH / 2 - 4) / 32768;
                FillRect(sheet, left + x, top, 1, std::max(1, bottom - top), 0xFF80E080);
            }
            char label[96];
            std::snprintf(label, sizeof label, "%s  %s  %.2f s", sounds[i]->Name().c_str(),
                          SoundKindName(SoundKindOf(sounds[i]->Name())), samples.size() / static_cast<double>(SoundRate));
            DrawText(sheet, 8, mid + 5, label, Label(12, 0xFFFFFFFF));
        }
        if (!SavePage(sheet, folder, "sounds", ++page, error))
            return false;
    }
    return true;
}

} // namespace Kova::ResGen
