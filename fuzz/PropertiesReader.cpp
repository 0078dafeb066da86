// Parses arbitrary bytes as a properties file; values go to a property map.

#include "framework/resources/Buffer.h"
#include "framework/resources/PropertiesParser.h"
#include "framework/resources/PropertyMaps.h"

#include <cstdint>
#include <cstdlib>

using namespace Kova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Buffer buffer;
    buffer.SetData(data, size);
    PropertyMaps maps;
    PropertiesParser parser(maps);
    const bool parsed = parser.ParsePropertiesBuffer(buffer);
    if (parsed != parser.GetErrorText().empty())
        std::abort();
    return 0;
}
