#pragma once
// One stream pass over memory, for tests of record routines:
//
//   auto bytes = Kova::Test::WriteBytes(82, [&](DataSync& s) { object.Sync(s); });
//   Kova::Test::ReadBytes(bytes, 82, [&](DataSync& s) { copy.Sync(s); });

#include "framework/resources/DataSync.h"

#include <cstdint>
#include <vector>

namespace Kova::Test {

// `purpose` is the pass's (DataSync::SetPurpose).
template <class SyncFn>
std::vector<std::uint8_t> WriteBytes(int version, SyncFn syncAll, int purpose = 0)
{
    DataSync sync;
    DataWriter& writer = sync.OpenWriteMemory(64);
    sync.SetVersion(version);
    sync.SetPurpose(purpose);
    syncAll(sync);
    return std::vector<std::uint8_t>(writer.GetData(), writer.GetData() + writer.GetDataLength());
}

// Answers whether the pass read every byte; the routine's exceptions pass through.
template <class SyncFn>
bool ReadBytes(const std::vector<std::uint8_t>& bytes, int version, SyncFn syncAll, int purpose = 0)
{
    DataSync sync;
    DataReader& reader = sync.OpenReadMemory(bytes.data(), bytes.size(), false);
    sync.SetVersion(version);
    sync.SetPurpose(purpose);
    syncAll(sync);
    return !reader.HasBytesLeft(1);
}

} // namespace Kova::Test
