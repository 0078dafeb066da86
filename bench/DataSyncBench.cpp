// Throughput of the serialisation: a level-sized record of mixed values
// written to memory and read back, beside the reference: the same fields
// appended with memcpy into the same bytes (the booleans of a peg share a
// byte, as the stream packs them). Before the timing both must write the
// same bytes.

#include "bench/PairRatios.h"
#include "framework/resources/DataSync.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Kova;

namespace {

struct Peg {
    int id = 0;
    float x = 0, y = 0;
    bool lit = false, hit = false, orange = false;
    int kind = 0;
    std::string name;

    void Sync(DataSync& sync)
    {
        sync.SyncInt32(id);
        sync.SyncFloat(x);
        sync.SyncFloat(y);
        sync.SyncBool(lit);
        sync.SyncBool(hit);
        sync.SyncBool(orange);
        sync.SyncIntAsUInt8(kind);
        sync.SyncString(name);
    }
};

std::vector<Peg> MakePegs(int count)
{
    std::vector<Peg> pegs(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Peg& p = pegs[static_cast<std::size_t>(i)];
        p.id = i;
        p.x = static_cast<float>(i) * 1.5f;
        p.y = static_cast<float>(i % 37);
        p.lit = i % 2 == 0;
        p.orange = i % 5 == 0;
        p.kind = i % 7;
        p.name = "peg" + std::to_string(i % 100);
    }
    return pegs;
}

std::vector<std::uint8_t> WritePegs(std::vector<Peg>& pegs)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(0);
    for (Peg& p : pegs)
        p.Sync(sync);
    return std::vector<std::uint8_t>(writer.GetData(), writer.GetData() + writer.GetDataLength());
}

void BM_DataSyncWrite(benchmark::State& state)
{
    std::vector<Peg> pegs = MakePegs(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        DataSync sync;
        DataWriter& writer = sync.OpenWriteMemory(0);
        for (Peg& p : pegs)
            p.Sync(sync);
        bytes = writer.GetDataLength();
        benchmark::DoNotOptimize(writer.GetData());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_DataSyncWrite)->Arg(100)->Arg(5000);

void BM_DataSyncRead(benchmark::State& state)
{
    std::vector<Peg> pegs = MakePegs(static_cast<int>(state.range(0)));
    const std::vector<std::uint8_t> bytes = WritePegs(pegs);
    std::vector<Peg> back(pegs.size());
    for (auto _ : state) {
        DataSync sync;
        sync.OpenReadMemory(bytes.data(), bytes.size(), false);
        for (Peg& p : back)
            p.Sync(sync);
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DataSyncRead)->Arg(100)->Arg(5000);

// The same fields appended with memcpy (little-endian, as the stream writes them).
std::vector<std::uint8_t> CopyPegs(const std::vector<Peg>& pegs)
{
    std::vector<std::uint8_t> out;
    auto put = [&out](const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    for (const Peg& p : pegs) {
        put(&p.id, 4);
        put(&p.x, 4);
        put(&p.y, 4);
        const std::uint8_t flags = static_cast<std::uint8_t>(p.lit | p.hit << 1 | p.orange << 2);
        put(&flags, 1);
        const auto kind = static_cast<std::uint8_t>(p.kind);
        put(&kind, 1);
        const auto length = static_cast<std::uint16_t>(p.name.size());
        put(&length, 2);
        put(p.name.data(), p.name.size());
    }
    return out;
}

void BM_MemcpyWrite(benchmark::State& state)
{
    const std::vector<Peg> pegs = MakePegs(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> out = CopyPegs(pegs);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_MemcpyWrite)->Arg(100)->Arg(5000);

Bench::CheckResult SameBytes()
{
    std::vector<Peg> pegs = MakePegs(5000);
    return WritePegs(pegs) == CopyPegs(pegs) ? Bench::CheckResult() : "the written bytes differ";
}

} // namespace

int main(int argc, char** argv)
{
    return Bench::RunWithRatios(argc, argv, {{"BM_DataSyncWrite", "BM_MemcpyWrite"}}, {{"written bytes", SameBytes}});
}
