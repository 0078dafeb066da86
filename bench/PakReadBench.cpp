// Reading files through a mounted archive against the reference of reading the
// same bytes as loose files, through the same file functions: one large file
// read whole, and many small files opened, read and closed. Before the timing
// both must read the same bytes.

#include "bench/PairRatios.h"
#include "framework/resources/PakFile.h"
#include "framework/resources/PakInterface.h"
#include "tools/pakwriter/PakWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

using namespace Kova;

namespace {

constexpr int SmallFileCount = 200;
constexpr std::size_t SmallFileSize = 4096;
constexpr std::size_t LargeFileSize = 4 << 20;

std::filesystem::path gFolder;

void RemoveFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(gFolder, ec);
}

std::vector<std::uint8_t> Pattern(std::size_t size, int seed)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + static_cast<std::size_t>(seed));
    return bytes;
}

void WriteLoose(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

// Loose files under loose/, the same bytes packed under packed\ in bench.pak.
void SetUp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kova-pakbench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        gFolder = pattern;
        std::atexit(RemoveFolder);

        PakWriter writer;
        const auto large = Pattern(LargeFileSize, 1);
        WriteLoose(gFolder / "loose/large.bin", large);
        writer.AddFile("packed\\large.bin", large);
        for (int i = 0; i < SmallFileCount; ++i) {
            const auto small = Pattern(SmallFileSize, i);
            const std::string name = "small" + std::to_string(i) + ".bin";
            WriteLoose(gFolder / "loose" / name, small);
            writer.AddFile("packed\\" + name, small);
        }
        if (!writer.Write((gFolder / "bench.pak").string()) || !PakInterface::MountArchive((gFolder / "bench.pak").string()))
            std::abort();
    });
}

std::string Name(bool packed, const std::string& file)
{
    return packed ? "packed\\" + file : (gFolder / "loose" / file).string();
}

std::size_t ReadWhole(const std::string& name, std::vector<std::uint8_t>& buffer);

Bench::CheckResult SameBytes()
{
    SetUp();
    std::vector<std::uint8_t> packed, loose;
    for (const char* file : {"large.bin", "small7.bin"}) {
        ReadWhole(Name(true, file), packed);
        ReadWhole(Name(false, file), loose);
        if (packed.empty() || packed != loose)
            return std::string(file) + " reads differently";
    }
    return {};
}

std::size_t ReadWhole(const std::string& name, std::vector<std::uint8_t>& buffer)
{
    PakFileHandle* h = PakFileOpen(name, "rb");
    if (!h)
        std::abort();
    PakFileSeek(h, 0, SEEK_END);
    const auto size = static_cast<std::size_t>(PakFileTell(h));
    PakFileSeek(h, 0, SEEK_SET);
    buffer.resize(size);
    const std::size_t read = PakFileRead(buffer.data(), 1, size, h);
    PakFileClose(h);
    return read;
}

void BM_ReadLargeFile(benchmark::State& state)
{
    SetUp();
    const std::string name = Name(state.range(0) != 0, "large.bin");
    std::vector<std::uint8_t> buffer;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadWhole(name, buffer));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * LargeFileSize));
    state.SetLabel(state.range(0) ? "archive" : "loose");
}
BENCHMARK(BM_ReadLargeFile)->Arg(1)->Arg(0);


void BM_ReadSmallFiles(benchmark::State& state)
{
    SetUp();
    std::vector<std::string> names;
    for (int i = 0; i < SmallFileCount; ++i)
        names.push_back(Name(state.range(0) != 0, "small" + std::to_string(i) + ".bin"));
    std::vector<std::uint8_t> buffer;
    for (auto _ : state)
        for (const std::string& name : names)
            benchmark::DoNotOptimize(ReadWhole(name, buffer));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * SmallFileCount));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SmallFileCount * SmallFileSize));
    state.SetLabel(state.range(0) ? "archive" : "loose");
}
BENCHMARK(BM_ReadSmallFiles)->Arg(1)->Arg(0);

} // namespace

int main(int argc, char** argv)
{
    return Bench::RunWithRatios(argc, argv, {{"BM_ReadLargeFile/1", "BM_ReadLargeFile/0"},
                                             {"BM_ReadSmallFiles/1", "BM_ReadSmallFiles/0"}},
                                {{"archive / loose bytes", SameBytes}});
}
