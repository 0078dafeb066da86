// Parses arbitrary bytes as a demo file; what parses writes back to a file
// that parses to the same contents.

#include "framework/app/DemoFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Kova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DemoFileContents contents;
    std::string error;
    bool seedRead = false;
    const bool parsed = ParseDemoFile(data, size, "1.0", contents, error, &seedRead);
    if (parsed == !error.empty() || (parsed && !seedRead) || (parsed && contents.stream.empty()))
        std::abort();
    if (!parsed)
        return 0;
    const std::vector<std::uint8_t> written = SerializeDemoFile(contents);
    DemoFileContents again;
    if (!ParseDemoFile(written.data(), written.size(), "1.0", again, error) ||
        again.randomSeed != contents.randomSeed || again.demoLength != contents.demoLength ||
        again.stream != contents.stream || again.markers.size() != contents.markers.size())
        std::abort();
    for (std::size_t i = 0; i < again.markers.size(); ++i)
        if (again.markers[i].name != contents.markers[i].name ||
            again.markers[i].updateCount != contents.markers[i].updateCount)
            std::abort();
    return 0;
}
