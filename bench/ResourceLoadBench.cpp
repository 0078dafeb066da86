// Loading a manifest group of 500 small images through the resource manager
// and the application's shared images, from loose files and from a pak
// archive, beside the reference: the same PNG files decoded with libpng alone
// (its simplified reader, straight into 32-bit pixels). Before the timing
// every image the manager loads must hold the pixels libpng decodes.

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
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

using namespace Kova;

namespace {

constexpr int ImageCount = 500;
constexpr int ImageSide = 32;

std::filesystem::path gFolder;
KovaAppBase* gApp = nullptr;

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
        text += "<Image id=\"" + ImageId(i) + "\" path=\"" + ImageName(i) + "\" nopal=\"\"/>\n";
    return text + "</Resources></ResourceManifest>\n";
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
        std::vector<std::uint32_t> pixels(ImageSide * ImageSide);
        for (int i = 0; i < ImageCount; ++i) {
            for (int y = 0; y < ImageSide; ++y)
                for (int x = 0; x < ImageSide; ++x)
                    pixels[static_cast<std::size_t>(y * ImageSide + x)] =
                        0xFF000000u | static_cast<std::uint32_t>((i * 7 + x * 13) & 0xFF) << 16 |
                        static_cast<std::uint32_t>((y * 29 + i) & 0xFF) << 8 | static_cast<std::uint32_t>(x ^ y);
            ImageLib::Image image;
            image.width = ImageSide;
            image.height = ImageSide;
            image.bits = pixels.data();
            const std::string loose = "loose/" + ImageName(i);
            const bool written = ImageLib::WritePngImage(loose, &image);
            image.bits = nullptr;
            std::ifstream in(loose, std::ios::binary);
            std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!written || !writer.AddFile("packed/" + ImageName(i), bytes))
                std::abort();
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
        MemoryImage* image = manager.GetImageThrow(ImageId(i)).GetImage();
        if (!image || image->GetWidth() != ImageSide || image->GetHeight() != ImageSide ||
            !std::equal(pixels.begin(), pixels.end(), image->GetBits()))
            result = ImageName(i) + " differs from libpng's decoding";
    }
    manager.DeleteResources("Bench");
    gApp->CleanSharedImages();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    return Bench::RunWithRatios(argc, argv, {{"BM_LoadLoose", "BM_Libpng"}, {"BM_LoadPak", "BM_Libpng"}},
                                {{"loose images", [] { return SameImages(false); }},
                                 {"images from the pak", [] { return SameImages(true); }}});
}
