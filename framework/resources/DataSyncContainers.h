#pragma once
// Containers and object references over a DataSync pass. Each routine runs in
// both directions, like every sync operation.
//
// A container is stored as an int32 element count followed by its elements:
// sequences in their own order, sets in ascending order, maps by ascending key
// (key, then value). An object reference is an int32 id: 0 null, 1 the object
// follows inline, 3 or more a back reference to an object registered earlier
// in the pass. Element and record routines have the shape (item&, DataSync&).

#include "framework/core/RefCount.h"
#include "framework/core/Vector.h"
#include "framework/resources/DataSync.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Kova {

// The largest element count the limited containers accept from a stream.
inline constexpr int DataSyncCountLimit = 100000;
inline constexpr int NoCountLimit = -1;

// Reading a container: empties it and reads the stored element count (0 or
// less means none), refusing a count above the limit before any element.
// With `minElementBytes` (the fewest bytes one element takes in the stream)
// a negative count, or one the bytes left in a memory source cannot hold, is
// refused too: a damaged count then allocates nothing at all.
template <class Container>
int ReadElementCount(DataSync& sync, Container& items, int countLimit = NoCountLimit,
                     std::size_t minElementBytes = 0)
{
    items.clear();
    int count = 0;
    sync.SyncInt32(count);
    if (countLimit >= 0 && count > countLimit)
        throw DataReaderException();
    if (minElementBytes > 0 &&
        (count < 0 || !sync.GetReader()->HasBytesLeft(static_cast<std::size_t>(count) * minElementBytes)))
        throw DataReaderException();
    return count;
}

template <class Container>
void WriteElementCount(DataSync& sync, const Container& items)
{
    int count = static_cast<int>(items.size());
    sync.SyncInt32(count);
}

// Lists, vectors and deques. Reading empties the container, then appends one
// default element at a time and lets the element routine fill it, so a
// damaged count allocates nothing beyond the elements the data really holds.
template <class Sequence, class ElementFn>
void SyncSequence(DataSync& sync, Sequence& items, ElementFn syncElement, int countLimit = NoCountLimit,
                  std::size_t minElementBytes = 0)
{
    if (sync.IsReading()) {
        const int count = ReadElementCount(sync, items, countLimit, minElementBytes);
        for (int i = 0; i < count; ++i) {
            items.emplace_back();
            syncElement(items.back(), sync);
        }
    } else if (sync.IsWriting()) {
        WriteElementCount(sync, items);
        for (auto& item : items)
            syncElement(item, sync);
    }
}

// Sets and multisets. A repeated value read into a set is kept once.
template <class Set, class ElementFn>
void SyncSetOf(DataSync& sync, Set& items, ElementFn syncElement, std::size_t minElementBytes = 0)
{
    if (sync.IsReading()) {
        const int count = ReadElementCount(sync, items, NoCountLimit, minElementBytes);
        for (int i = 0; i < count; ++i) {
            typename Set::value_type value{};
            syncElement(value, sync);
            items.insert(items.end(), std::move(value));
        }
    } else if (sync.IsWriting()) {
        WriteElementCount(sync, items);
        for (const auto& item : items) {
            typename Set::value_type value = item;
            syncElement(value, sync);
        }
    }
}

// Maps and multimaps. A repeated key read into a map keeps its first entry,
// whose value the later value routine reads again.
template <class Map, class KeyFn, class ValueFn>
void SyncMapOf(DataSync& sync, Map& items, KeyFn syncKey, ValueFn syncValue, std::size_t minEntryBytes = 0)
{
    if (sync.IsReading()) {
        const int count = ReadElementCount(sync, items, NoCountLimit, minEntryBytes);
        for (int i = 0; i < count; ++i) {
            typename Map::key_type key{};
            syncKey(key, sync);
            typename Map::iterator entry;
            if constexpr (requires { items.try_emplace(items.end(), std::move(key)); })
                entry = items.try_emplace(items.end(), std::move(key));
            else
                entry = items.emplace_hint(items.end(), std::piecewise_construct, std::forward_as_tuple(std::move(key)),
                                           std::tuple<>());
            syncValue(entry->second, sync);
        }
    } else if (sync.IsWriting()) {
        WriteElementCount(sync, items);
        for (auto& [storedKey, value] : items) {
            typename Map::key_type key = storedKey;
            syncKey(key, sync);
            syncValue(value, sync);
        }
    }
}

// One object reference in either direction. Writing: the id, and for an
// object met for the first time `writeHead(object)` and its record. Reading:
// null, a back reference (which must name a T), or an inline record read into
// the object that `readHead()` creates.
//
// Reading returns an object created for an inline record, or one registered
// earlier; the pass holds a reference to the objects it created until it
// ends, so a caller that keeps the pointer stores it in a RefPtr.
template <class T, class WriteHeadFn, class ReadHeadFn, class RecordFn>
T* SyncObjectPtr(T* object, DataSync& sync, WriteHeadFn writeHead, ReadHeadFn readHead, RecordFn syncRecord)
{
    if (sync.IsWriting()) {
        int id = sync.GetOrAssignObjectId(object);
        sync.SyncInt32(id);
        if (id == 1) {
            writeHead(*object);
            syncRecord(*object, sync);
        }
        return object;
    }
    if (!sync.IsReading())
        return object;
    int id = 0;
    sync.SyncInt32(id);
    if (id == 0)
        return nullptr;
    if (id != 1)
        return sync.GetObjectAs<T>(id);
    T* created = readHead();
    if (!created)
        throw DataReaderException();
    // Registered before its record is read, so that its own record and later
    // ones can refer to it.
    sync.RegisterNewObject(created);
    syncRecord(*created, sync);
    return created;
}

// A class reference: an inline record is read back into a new object made by
// `create` (a T*), whatever the class of the object that was written.
template <class T, class CreateFn, class RecordFn>
T* SyncClassPtr(T* object, DataSync& sync, CreateFn create, RecordFn syncRecord)
{
    return SyncObjectPtr<T>(object, sync, [](T&) {}, create, syncRecord);
}

// A factory reference: an inline record is preceded by the object's type id
// (`typeOf(object)`), and reading creates the object with `createOfType(id)`.
template <class T, class TypeFn, class CreateFn, class RecordFn>
T* SyncFactoryPtr(T* object, DataSync& sync, TypeFn typeOf, CreateFn createOfType, RecordFn syncRecord)
{
    auto writeType = [&](T& inlineObject) {
        int type = typeOf(inlineObject);
        sync.SyncInt32(type);
    };
    auto readTypeAndCreate = [&]() -> T* {
        int type = 0;
        sync.SyncInt32(type);
        return createOfType(type);
    };
    return SyncObjectPtr<T>(object, sync, writeType, readTypeAndCreate, syncRecord);
}

template <class T, class CreateFn, class RecordFn>
void SyncClassRef(RefPtr<T>& ref, DataSync& sync, CreateFn create, RecordFn syncRecord)
{
    ref.Reset(SyncClassPtr<T>(ref.Get(), sync, create, syncRecord));
}

template <class T, class TypeFn, class CreateFn, class RecordFn>
void SyncFactoryRef(RefPtr<T>& ref, DataSync& sync, TypeFn typeOf, CreateFn createOfType, RecordFn syncRecord)
{
    ref.Reset(SyncFactoryPtr<T>(ref.Get(), sync, typeOf, createOfType, syncRecord));
}

// An enum stored as one unsigned byte.
template <class Enum>
void SyncEnumAsByte(Enum& value, DataSync& sync)
{
    int stored = static_cast<int>(value);
    sync.SyncIntAsUInt8(stored);
    value = static_cast<Enum>(stored);
}

// How the instances below read a count: Lenient takes 0 or less as none;
// Fitted refuses a negative count or one that the bytes left cannot hold
// (memory sources only), as files from outside want.
enum class CountCheck { Lenient, Fitted };

// The instances over plain values.
void SyncIntSet(DataSync& sync, std::set<int>& items, CountCheck check = CountCheck::Lenient);
void SyncIntMultiset(DataSync& sync, std::multiset<int>& items, CountCheck check = CountCheck::Lenient);
void SyncIntIntMap(DataSync& sync, std::map<int, int>& items, CountCheck check = CountCheck::Lenient);
void SyncStringSet(DataSync& sync, std::set<std::string>& items, CountCheck check = CountCheck::Lenient);
void SyncIntVector(DataSync& sync, std::vector<int>& items, CountCheck check = CountCheck::Lenient);
void SyncStringVector(DataSync& sync, std::vector<std::string>& items, CountCheck check = CountCheck::Lenient);
void SyncStringVectorLimited(DataSync& sync, std::vector<std::string>& items);
void SyncPointVector(DataSync& sync, std::vector<Vector2>& items);
void SyncIntPair(std::pair<int, int>& pair, DataSync& sync);
void SyncStatsIntMap(DataSync& sync, std::map<int, std::pair<int, int>>& items,
                     CountCheck check = CountCheck::Lenient);

} // namespace Kova
