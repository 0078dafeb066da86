// Loading a manifest group of 500 small images through the resource manager
// and the application's shared images, from loose files and from a pak
// archive, beside the reference: libpng alone (its simplified reader,
// straight into 32-bit pixels) decoding the same loose files, and, for the
// pak, the same bytes already in memory. The images are what the game's
// generator writes: four in five hold a palette with transparency (written
// without filters), the others 8-bit RGBA of many colours; the manifest
// palettizes them, as the game's does. Before the timing every image the
// manager loads must hold the pixels libpng decodes. Goals: 1.2 loose, 1.3
// from the pak.
// todo: both goals are missed (about 0.96 loose, 0.90 from the pak): libpng's
// row-by-row decode, all the reference times, is two thirds of our time.

#include "bench/PairRatios.h"
#include "framework/app/KovaAppBase.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resman/ResourceManager.h"
#include "framework/resources/ImageLib.h"
#include "framework/resources/PakInterface.h"
#include "tools/pakwriter/PakWriter.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

using namespace Kova;

namespace {

constexpr int ImageCount = 500;
constexpr int ImageSide = 32;
// Every fifth image is RGBA; the others hold a palette.
constexpr int RgbaEvery = 5;

std::filesystem::path gFolder;
KovaAppBase* gApp = nullptr;
// Each image's file as it lies in the pak: what the in-memory reference decodes.
std::vector<std::vector<std::uint8_t>> gPackedBytes;

void RemoveFolder()
{
    delete gApp;
    gApp = nullptr;
    std::error_code ec;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
    std::filesystem::remove_all(gFolder, ec);
}

std::string ImageName(int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "i%03d.png", i);
    return name;
}

std::string ImageId(int i)
{
    return "I" + std::to_string(i);
}

std::string ManifestOf(const std::string& folder)
{
    std::string text = "<ResourceManifest><Resources id=\"Bench\"><SetDefaults path=\"" + folder + "\"/>\n";
    for (int i = 0; i < ImageCount; ++i)
        text += "<Image id=\"" + ImageId(i) + "\" path=\"" + ImageName(i) + "\"/>\n";
    return text + "</Resources></ResourceManifest>\n";
}

// A picture of many colours (red, green and blue from the position), opaque.
bool WriteRgbaImage(const std::string& path, int i)
{
    std::vector<std::uint32_t> pixels(ImageSide * ImageSide);
    for (int y = 0; y < ImageSide; ++y)
        for (int x = 0; x < ImageSide; ++x)
            pixels[static_cast<std::size_t>(y * ImageSide + x)] =
                0xFF000000u | static_cast<std::uint32_t>((i * 7 + x * 13) & 0xFF) << 16 |
                static_cast<std::uint32_t>((y * 29 + i) & 0xFF) << 8 | static_cast<std::uint32_t>(x ^ y);
    ImageLib::Image image;
    image.width = ImageSide;
    image.height = ImageSide;
    image.bits = pixels.data();
    const bool written = ImageLib::WritePngImage(path, &image);
    image.bits = nullptr;
    return written;
}

// A soft disc in a few dozen colours and alphas on a transparent square, as
// an 8-bit palette with transparency, unfiltered and fully compressed, as the
// game's generator writes its pictures.
struct PalettePicture {
    std::vector<png_byte> indices = std::vector<png_byte>(ImageSide * ImageSide);
    png_color colours[256]{};
    png_byte alphas[256]{};
    int count = 0;

    explicit PalettePicture(int i)
    {
        std::map<std::uint32_t, int> known;
        for (int y = 0; y < ImageSide; ++y)
            for (int x = 0; x < ImageSide; ++x) {
                const int dx = 2 * x - ImageSide + 1, dy = 2 * y - ImageSide + 1;
                const int d = dx * dx + dy * dy, edge = ImageSide * ImageSide;
                const png_color colour{static_cast<png_byte>(40 * ((x + i) % 6)),
                                       static_cast<png_byte>(40 * ((y + i) % 6)),
                                       static_cast<png_byte>(0x30 + i % 64)};
                const png_byte alpha = d > edge ? 0 : d > edge * 3 / 4 ? 128 : 255;
                const std::uint32_t key = std::uint32_t{alpha} << 24 | std::uint32_t{colour.red} << 16 |
                                          std::uint32_t{colour.green} << 8 | colour.blue;
                const auto [it, added] = known.emplace(key, count);
                if (added) {
                    colours[count] = colour;
                    alphas[count++] = alpha;
                }
                indices[static_cast<std::size_t>(y * ImageSide + x)] = static_cast<png_byte>(it->second);
            }
    }
};

// The part libpng may leave by longjmp: it owns nothing with a destructor.
bool EncodePalette(png_structp png, png_infop info, FILE* file, PalettePicture& picture)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, ImageSide, ImageSide, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, picture.colours, picture.count);
    png_set_tRNS(png, info, picture.alphas, picture.count, nullptr);
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (int y = 0; y < ImageSide; ++y)
        png_write_row(png, &picture.indices[static_cast<std::size_t>(y * ImageSide)]);
    png_write_end(png, info);
    return true;
}

bool WritePaletteImage(const std::string& path, int i)
{
    PalettePicture picture(i);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = png && info && file && EncodePalette(png, info, file, picture);
    if (png)
        png_destroy_write_struct(&png, info ? &info : nullptr);
    if (file)
        ok = std::fclose(file) == 0 && ok;
    return ok;
}

// In a temporary folder that becomes the current one: loose/ with the images,
// the same images under packed/ in bench.pak (mounted), and a manifest for each.
void SetUp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kova-resbench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        gFolder = pattern;
        std::atexit(RemoveFolder);
        std::filesystem::current_path(gFolder);
        std::filesystem::create_directories("loose");

        PakWriter writer;
        for (int i = 0; i < ImageCount; ++i) {
            const std::string loose = "loose/" + ImageName(i);
            const bool written = i % RgbaEvery == 0 ? WriteRgbaImage(loose, i) : WritePaletteImage(loose, i);
            std::ifstream in(loose, std::ios::binary);
            std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!written || !writer.AddFile("packed/" + ImageName(i), bytes))
                std::abort();
            gPackedBytes.push_back(std::move(bytes));
        }
        std::ofstream("loose.xml") << ManifestOf("loose");
        std::ofstream("packed.xml") << ManifestOf("packed");
        if (!writer.Write("bench.pak") || !PakInterface::MountArchive("bench.pak"))
            std::abort();
        // Installed data is old: the file layer trusts the listings of folders
        // that did not change just now (a missing alpha companion is looked
        // for beside every image).
        const auto installed = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        std::filesystem::last_write_time("loose", installed);
        std::filesystem::last_write_time(".", installed);
        // The application serves the shared images; no window or display is needed for it.
        gApp = new KovaAppBase();
    });
}

void LoadGroup(benchmark::State& state, bool packed)
{
    SetUp();
    ResourceManager manager(gApp);
    if (!manager.ParseManifestFile(packed ? "packed.xml" : "loose.xml")) {
        state.SkipWithError(manager.GetErrorText().c_str());
        return;
    }
    for (auto _ : state) {
        if (!manager.LoadGroupNow("Bench")) {
            state.SkipWithError(manager.GetErrorText().c_str());
            break;
        }
        state.PauseTiming();
        manager.DeleteResources("Bench");
        gApp->CleanSharedImages();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * ImageCount);
}

void BM_LoadLoose(benchmark::State& state)
{
    LoadGroup(state, false);
}
BENCHMARK(BM_LoadLoose)->Unit(benchmark::kMillisecond);

void BM_LoadPak(benchmark::State& state)
{
    LoadGroup(state, true);
}
BENCHMARK(BM_LoadPak)->Unit(benchmark::kMillisecond);

// One file decoded by libpng's simplified reader into 0xAARRGGBB words; empty on failure.
bool DecodeWithLibpng(const std::string& name, std::vector<std::uint32_t>& pixels, std::string& error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, name.c_str())) {
        error = image.message;
        return false;
    }
    image.format = PNG_FORMAT_BGRA; // 0xAARRGGBB words in memory
    pixels.resize(PNG_IMAGE_SIZE(image) / 4);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = image.message;
        return false;
    }
    return true;
}

// The same, from the file's bytes in memory.
bool DecodeWithLibpng(const std::vector<std::uint8_t>& bytes, std::vector<std::uint32_t>& pixels, std::string& error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = image.message;
        return false;
    }
    image.format = PNG_FORMAT_BGRA;
    pixels.resize(PNG_IMAGE_SIZE(image) / 4);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = image.message;
        return false;
    }
    return true;
}

void BM_LibpngMemory(benchmark::State& state)
{
    SetUp();
    std::vector<std::uint32_t> pixels;
    std::string error;
    for (auto _ : state) {
        for (const std::vector<std::uint8_t>& bytes : gPackedBytes) {
            if (!DecodeWithLibpng(bytes, pixels, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * ImageCount);
}
BENCHMARK(BM_LibpngMemory)->Unit(benchmark::kMillisecond);

void BM_Libpng(benchmark::State& state)
{
    SetUp();
    std::vector<std::string> names;
    for (int i = 0; i < ImageCount; ++i)
        names.push_back("loose/" + ImageName(i));
    std::vector<std::uint32_t> pixels;
    std::string error;
    for (auto _ : state) {
        for (const std::string& name : names) {
            if (!DecodeWithLibpng(name, pixels, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * ImageCount);
}
BENCHMARK(BM_Libpng)->Unit(benchmark::kMillisecond);

// Every image of the group, loaded by the manager, holds libpng's pixels.
Bench::CheckResult SameImages(bool packed)
{
    SetUp();
    ResourceManager manager(gApp);
    if (!manager.ParseManifestFile(packed ? "packed.xml" : "loose.xml") || !manager.LoadGroupNow("Bench"))
        return manager.GetErrorText();
    std::vector<std::uint32_t> pixels;
    std::string error;
    Bench::CheckResult result;
    for (int i = 0; i < ImageCount && result.empty(); ++i) {
        if (!DecodeWithLibpng("loose/" + ImageName(i), pixels, error)) {
            result = error;
            break;
        }
        // A copy is compared, so that the manager's image keeps the form it was loaded in.
        MemoryImage* image = manager.GetImageThrow(ImageId(i)).GetImage();
        if (!image || image->GetWidth() != ImageSide || image->GetHeight() != ImageSide) {
            result = ImageName(i) + " has the wrong size";
            break;
        }
        if (i % RgbaEvery != 0 && !image->palette)
            result = ImageName(i) + " was not palettized";
        MemoryImage copy(*image);
        if (!std::equal(pixels.begin(), pixels.end(), copy.GetBits()))
            result = ImageName(i) + " differs from libpng's decoding";
    }
    manager.DeleteResources("Bench");
    gApp->CleanSharedImages();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    return Bench::RunWithRatios(argc, argv, {{"BM_LoadLoose", "BM_Libpng", 1.2}, {"BM_LoadPak", "BM_LibpngMemory", 1.3}},
                                {{"loose images", [] { return SameImages(false); }},
                                 {"images from the pak", [] { return SameImages(true); }}});
}
