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

// The fewest stream bytes of an element under the check: an int32, a string's length.
constexpr std::size_t IntBytes = 4;
constexpr std::size_t StringBytes = 2;

std::size_t MinBytes(CountCheck check, std::size_t elementBytes)
{
    return check == CountCheck::Fitted ? elementBytes : 0;
}

} // namespace

void SyncIntSet(DataSync& sync, std::set<int>& items, CountCheck check)
{
    SyncSetOf(sync, items, SyncIntElement, MinBytes(check, IntBytes));
}

void SyncIntMultiset(DataSync& sync, std::multiset<int>& items, CountCheck check)
{
    SyncSetOf(sync, items, SyncIntElement, MinBytes(check, IntBytes));
}

void SyncIntIntMap(DataSync& sync, std::map<int, int>& items, CountCheck check)
{
    SyncMapOf(sync, items, SyncIntElement, SyncIntElement, MinBytes(check, 2 * IntBytes));
}

void SyncStringSet(DataSync& sync, std::set<std::string>& items, CountCheck check)
{
    SyncSetOf(sync, items, SyncStringElement, MinBytes(check, StringBytes));
}

void SyncIntVector(DataSync& sync, std::vector<int>& items, CountCheck check)
{
    SyncSequence(sync, items, SyncIntElement, DataSyncCountLimit, MinBytes(check, IntBytes));
}

void SyncStringVector(DataSync& sync, std::vector<std::string>& items, CountCheck check)
{
    SyncSequence(sync, items, SyncStringElement, NoCountLimit, MinBytes(check, StringBytes));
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

void SyncStatsIntMap(DataSync& sync, std::map<int, std::pair<int, int>>& items, CountCheck check)
{
    SyncMapOf(sync, items, SyncIntElement, SyncIntPair, MinBytes(check, 3 * IntBytes));
}

} // namespace Kova
