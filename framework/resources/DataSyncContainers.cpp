#include "framework/resources/DataSyncContainers.h"

namespace Kova {

namespace {

void SyncIntElement(int& value, DataSync& sync)
{
    sync.SyncInt32(value);
}

void SyncStringElement(std::string& text, DataSync& sync)
{
    sync.SyncString(text);
}

void SyncPointElement(Vector2& point, DataSync& sync)
{
    sync.SyncFloat(point.x);
    sync.SyncFloat(point.y);
}

} // namespace

void SyncIntSet(DataSync& sync, std::set<int>& items)
{
    SyncSetOf(sync, items, SyncIntElement);
}

void SyncIntMultiset(DataSync& sync, std::multiset<int>& items)
{
    SyncSetOf(sync, items, SyncIntElement);
}

void SyncIntIntMap(DataSync& sync, std::map<int, int>& items)
{
    SyncMapOf(sync, items, SyncIntElement, SyncIntElement);
}

void SyncStringSet(DataSync& sync, std::set<std::string>& items)
{
    SyncSetOf(sync, items, SyncStringElement);
}

void SyncIntVector(DataSync& sync, std::vector<int>& items)
{
    SyncSequence(sync, items, SyncIntElement, DataSyncCountLimit);
}

void SyncStringVector(DataSync& sync, std::vector<std::string>& items)
{
    SyncSequence(sync, items, SyncStringElement);
}

void SyncStringVectorLimited(DataSync& sync, std::vector<std::string>& items)
{
    SyncSequence(sync, items, SyncStringElement, DataSyncCountLimit);
}

void SyncPointVector(DataSync& sync, std::vector<Vector2>& items)
{
    SyncSequence(sync, items, SyncPointElement, DataSyncCountLimit);
}

void SyncIntPair(std::pair<int, int>& pair, DataSync& sync)
{
    sync.SyncInt32(pair.first);
    sync.SyncInt32(pair.second);
}

void SyncStatsIntMap(DataSync& sync, std::map<int, std::pair<int, int>>& items)
{
    SyncMapOf(sync, items, SyncIntElement, SyncIntPair);
}

} // namespace Kova
