#include "game/content/SyncCounts.h"

#include "framework/resources/DataSync.h"
#include "framework/resources/DataSyncContainers.h"

namespace Kova {

int SyncElementCount(DataSync& sync, int count)
{
    sync.SyncInt32(count);
    if (sync.IsReading() && (count < 0 || count > DataSyncCountLimit))
        throw DataReaderException();
    return count;
}

} // namespace Kova
