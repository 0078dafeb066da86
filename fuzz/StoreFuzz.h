#pragma once
// The player stores' file forms over memory, for their fuzz targets: a read
// that answers false on DataReaderException, and the bytes a write gives.

#include "framework/resources/DataSync.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kova::Fuzz {

template <class Store>
bool ReadStore(const std::uint8_t* data, std::size_t size, Store& store)
{
    try {
        DataSync sync;
        sync.OpenReadMemory(data, size, false);
        store.Sync(sync);
        return true;
    } catch (const DataReaderException&) {
        return false;
    }
}

template <class Store>
std::vector<std::uint8_t> WriteStore(Store& store)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(256);
    store.Sync(sync);
    return {writer.GetData(), writer.GetData() + writer.GetDataLength()};
}

// A store that read writes back bytes that read again to the same bytes.
template <class Store>
bool RoundTrips(Store& store)
{
    const std::vector<std::uint8_t> first = WriteStore(store);
    Store again;
    return ReadStore(first.data(), first.size(), again) && WriteStore(again) == first;
}

} // namespace Kova::Fuzz
