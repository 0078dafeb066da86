#pragma once

#include "framework/resources/DataSync.h"

namespace Kova {

// The element count of a list in the presentation's stream forms: written as
// an int32; read back, a negative count or one above DataSyncCountLimit throws
// DataReaderException before anything is allocated. Answers the count.
int SyncElementCount(DataSync& sync, int count);

// A presence bit of a stream form: written as one packed bit; read back, the
// bit that was written. Answers whether the optional value follows.
// Inline: the object streams and the shot search's copies call it per field.
inline bool SyncPresence(DataSync& sync, bool present)
{
    sync.SyncBool(present);
    return present;
}

} // namespace Kova
