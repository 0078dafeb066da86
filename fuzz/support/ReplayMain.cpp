// Runs a fuzz target once over each file named on the command line, without
// the fuzzing engine: the corpus replay of builds made with compilers that
// have no libFuzzer. Every target is linked in under names of its own
// (fuzz/CMakeLists.txt); the first argument picks one:
//
//   fuzz_replay CharacterFile fuzz/corpus/CharacterFile/*
//
// Any finding aborts through the sanitizers, as under the engine.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#define KOVA_FUZZ_TARGET(name)                                                                                      \
    extern "C" int KovaFuzzTestOneInput_##name(const std::uint8_t* data, std::size_t size);                       \
    extern "C" __attribute__((weak)) int KovaFuzzInitialize_##name(int* argc, char*** argv);
#include "FuzzTargets.inc"
#undef KOVA_FUZZ_TARGET

namespace {

struct FuzzTarget {
    const char* name;
    int (*testOneInput)(const std::uint8_t*, std::size_t);
    int (*initialize)(int*, char***);
};

#define KOVA_FUZZ_TARGET(name) {#name, &KovaFuzzTestOneInput_##name, &KovaFuzzInitialize_##name},
const FuzzTarget Targets[] = {
#include "FuzzTargets.inc"
};
#undef KOVA_FUZZ_TARGET

} // namespace

int main(int argc, char** argv)
{
    const FuzzTarget* target = nullptr;
    for (const FuzzTarget& candidate : Targets)
        if (argc > 1 && std::strcmp(argv[1], candidate.name) == 0)
            target = &candidate;
    if (target == nullptr) {
        std::fprintf(stderr, "usage: fuzz_replay TARGET FILE...; the targets:");
        for (const FuzzTarget& candidate : Targets)
            std::fprintf(stderr, " %s", candidate.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    // The target sees its files as the engine would give them, without the name.
    argv[1] = argv[0];
    ++argv;
    --argc;
    if (target->initialize != nullptr)
        target->initialize(&argc, &argv);
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "replay: cannot read %s\n", argv[i]);
            return 1;
        }
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // An empty input still gets a valid pointer, as the engine gives one.
        static const std::uint8_t empty = 0;
        target->testOneInput(bytes.empty() ? &empty : bytes.data(), bytes.size());
    }
    return 0;
}
