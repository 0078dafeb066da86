#pragma once

namespace Kova {

class DataSync;

// The element count of a list in the presentation's stream forms: written as
// an int32; read back, a negative count or one above DataSyncCountLimit throws
// DataReaderException before anything is allocated. Answers the count.
int SyncElementCount(DataSync& sync, int count);

} // namespace Kova
