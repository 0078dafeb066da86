// Reads arbitrary bytes as an HTTP response, delivered in pieces whose sizes
// the first byte picks. The body must stay within its cap and the reader must
// end in a defined state, never crash or grow without bound.

#include "framework/app/HTTPTransfer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Kova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = 1 + data[0] % 64;
    constexpr std::size_t limit = 4096;
    std::string content;
    HTTPResponseReader reader(content, limit);
    for (std::size_t at = 1; at < size && reader.GetState() == HTTPResponseReader::State::Reading; at += piece) {
        const std::size_t n = size - at < piece ? size - at : piece;
        reader.Feed(reinterpret_cast<const char*>(data) + at, n);
        if (content.size() > limit)
            std::abort();
    }
    if (reader.GetState() == HTTPResponseReader::State::Failed && reader.GetFailure() < HTTPTransfer::ResultNotFound)
        std::abort();
    return 0;
}
