#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Kova {

// A named block of memory shared with the cache process, mapped while the
// object lives.
class CacheBlock {
public:
    virtual ~CacheBlock() = default;
    virtual std::uint8_t* Data() = 0;
    virtual std::size_t Size() const = 0;
};

// How the data-cache client reaches the cache process: the blocks it names
// and the request message. The client keeps the protocol; a transport only
// moves bytes, so tests drive the client through a fake one.
class DataCacheTransport {
public:
    virtual ~DataCacheTransport() = default;

    // The four little-endian words of the block "KovaCacheData" that the
    // process publishes; false when there is none.
    virtual bool ReadPublishedBlock(std::array<std::uint32_t, 4>& words) = 0;
    // The id of a registered message; 0 when none can be had.
    virtual unsigned RegisterMessage(const std::string& name) = 0;
    // A new zero-filled, writable block of `size` bytes under the name, kept
    // until the object goes; null when it cannot be made.
    virtual std::unique_ptr<CacheBlock> CreateBlock(const std::string& name, std::size_t size) = 0;
    // The first `size` bytes of a block the process made under the name;
    // null when there is none, or when it is shorter.
    virtual std::unique_ptr<CacheBlock> OpenBlock(const std::string& name, std::size_t size) = 0;
    // Sends the message with (code, thread id) to the cache window and waits
    // at most `timeoutMs` for the reply; none when no reply came in time. A
    // window that does not exist answers 0.
    virtual std::optional<std::int32_t> SendRequest(std::uint32_t window, unsigned message, std::uint32_t code,
                                                    std::uint32_t threadId, unsigned timeoutMs) = 0;
};

// The transport of a real run: the blocks are files of the user's private
// runtime folder mapped into memory, and the message goes through the
// window layer. Without that folder nothing is published.
std::unique_ptr<DataCacheTransport> MakeSharedMemoryCacheTransport();

} // namespace Kova
