#pragma once
// The binary serialisation of levels, saved games, replays and player files.
// A record type has one routine that takes a DataSync and syncs its fields in
// order; the same routine reads or writes depending on the pass. Values are
// little-endian with no padding; booleans synced with SyncBool are packed
// eight to a byte, least significant bit first.

#include "framework/core/RefCount.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kova {

class SerialCounter;

// Thrown by readers on damaged or short data. The text is empty when thrown
// by the readers themselves; catchers then show their own message.
class DataReaderException : public std::exception {
public:
    explicit DataReaderException(std::string text = {}) : mText(std::move(text)) {}
    const std::string& GetText() const { return mText; }

private:
    std::string mText;
};

class DataReader {
public:
    DataReader() = default;
    DataReader(const DataReader&) = delete;
    DataReader& operator=(const DataReader&) = delete;
    virtual ~DataReader();

    // Reads from the caller's block. With `owns` the reader frees the block
    // on Close; such a block must come from new std::uint8_t[].
    void OpenMemory(const void* block, std::size_t length, bool owns);
    // Opens a file directly (archives are not consulted); false when it does not open.
    bool OpenFile(const std::string& path);
    void Close();

    // Whether n more bytes can be read from a memory source; a file source answers false for n > 0.
    bool HasBytesLeft(std::size_t n) const;
    void ResetBitCounter() { mBitCounter = 0; }

    // Every read throws DataReaderException when the data ends first or there is no source.
    void ReadBytes(void* destination, std::size_t n);
    // The next n bytes inside the memory block (memory sources only).
    const std::uint8_t* ReadBytesInPlace(std::size_t n);
    std::int32_t ReadInt32();
    std::uint16_t ReadInt16();
    std::uint8_t ReadByte();
    bool ReadBoolByte();
    float ReadFloat();
    double ReadDouble();
    void ReadString(std::string& text);
    bool ReadBool();

private:
    std::uint8_t ReadRawByte();

    std::FILE* mFile = nullptr;
    const std::uint8_t* mMemory = nullptr;
    std::size_t mLength = 0;
    std::size_t mConsumed = 0;
    bool mOwnsMemory = false;
    std::uint8_t mBitByte = 0;
    int mBitCounter = 0;
};

class DataWriter {
public:
    DataWriter() = default;
    DataWriter(const DataWriter&) = delete;
    DataWriter& operator=(const DataWriter&) = delete;
    virtual ~DataWriter();

    // Writes into a new buffer of at least 32 bytes.
    void OpenMemory(std::size_t initialCapacity);
    // Writes to a temporary file beside `path` that replaces it at Close, and
    // only when every write succeeded: a failed save never damages the old
    // file. False when the file cannot be created.
    bool OpenFile(const std::string& path);
    // Ends the target (see OpenFile) and frees the memory buffer. The write
    // error flag stays readable until the next Open.
    void Close();

    // Ends the current run of packed booleans.
    void FlushBits();
    void EnsureCapacity(std::size_t needed);

    virtual void WriteBytes(const void* source, std::size_t n);
    virtual void WriteBool(bool value);
    virtual void WriteInt32(std::int32_t value);
    virtual void WriteInt16(std::uint16_t value);
    virtual void WriteByte(std::uint8_t value);
    virtual void WriteBoolByte(bool value);
    virtual void WriteDouble(double value);
    virtual void WriteFloat(float value);
    // A 16-bit length (the length modulo 65536) and as many leading bytes.
    virtual void WriteString(const std::string& text);

    // Overwrites four bytes at an earlier offset of the memory buffer; nothing
    // when they would reach past its capacity.
    void PatchInt32(std::int32_t value, std::size_t offset);

    // The memory target's bytes, for the owner to keep, save or read back.
    const std::uint8_t* GetData() const { return mData.get(); }
    std::size_t GetDataLength() const { return mUsed; }
    std::size_t GetCapacity() const { return mCapacity; }

    // Sticky: set when a write, the flush or the replacement of a file target failed.
    bool HasWriteError() const { return mWriteError; }

private:
    void WriteFileBytes(const void* source, std::size_t n);
    void WritePendingBits();

    std::FILE* mFile = nullptr;
    std::string mTargetPath;
    std::string mTempPath;
    std::unique_ptr<std::uint8_t[]> mData;
    std::size_t mUsed = 0;
    std::size_t mCapacity = 0;
    std::uint8_t mPendingBits = 0;
    int mBitCounter = 0;
    bool mWriteError = false;
};

// One save or load pass. It reads when it has a reader and writes when it
// has a writer; with neither the sync operations do nothing.
class DataSync {
public:
    DataSync();
    explicit DataSync(DataReader& reader);
    explicit DataSync(DataWriter& writer);
    DataSync(const DataSync&) = delete;
    DataSync& operator=(const DataSync&) = delete;
    virtual ~DataSync();

    // Detaches reader and writer, closes the embedded ones, clears the object table.
    void Reset();
    void SetReader(DataReader& reader);
    void SetWriter(DataWriter& writer);
    DataReader& OpenReadMemory(const void* block, std::size_t length, bool owns);
    DataWriter& OpenWriteMemory(std::size_t initialCapacity);

    DataReader* GetReader() const { return mReader; }
    DataWriter* GetWriter() const { return mWriter; }
    bool IsReading() const { return mReader != nullptr; }
    bool IsWriting() const { return mWriter != nullptr; }

    // Stored by the record routine at the top of the stream, read by every element routine.
    int GetVersion() const { return mVersion; }
    void SetVersion(int version) { mVersion = version; }
    // What the pass is for, in its caller's terms (0 unless set): element routines may write and read
    // differently by it. Like the version, it belongs to the pass, not to the process.
    int GetPurpose() const { return mPurpose; }
    void SetPurpose(int purpose) { mPurpose = purpose; }
    // Whether objects read in the pass load their pictures, and build the pictures made from their own data
    // (both on unless turned off: a throwaway copy loads none; a reader that draws later builds them then).
    bool GetLoadImages() const { return mLoadImages; }
    void SetLoadImages(bool load) { mLoadImages = load; }
    bool GetBuildImages() const { return mBuildImages; }
    void SetBuildImages(bool build) { mBuildImages = build; }
    // The creation serials of the objects the pass makes (null: they take none). The caller keeps the counter.
    SerialCounter* GetSerials() const { return mSerials; }
    void SetSerials(SerialCounter* serials) { mSerials = serials; }

    void SyncInt32(int& value);
    // The low 16 or 8 bits; reading extends them with or without sign.
    void SyncIntAsUInt16(int& value);
    void SyncIntAsInt16(int& value);
    void SyncIntAsUInt8(int& value);
    void SyncIntAsInt8(int& value);
    void SyncBoolByte(bool& value);
    void SyncBool(bool& value);
    void SyncFloat(float& value);
    void SyncDouble(double& value);
    void SyncString(std::string& text);
    void SyncBytes(void* bytes, std::size_t count);
    // Makes the next SyncBool start a byte of its own.
    void ResetBitPacking();

    // 0 for null; 1 when the object is met for the first time in this pass
    // (it is registered now and the caller syncs it inline); otherwise the id
    // it was registered under (3 for the first object, then 4, ...).
    int GetOrAssignObjectId(RefCount* object);
    // Registers an object the reader has just created for an inline record.
    // The pass keeps a reference to it until the pass ends, so that a back
    // reference can never name an object that has been freed.
    int RegisterNewObject(RefCount* object);
    // Throws DataReaderException for an id that is not registered.
    RefCount* GetObjectById(int id) const;
    // As GetObjectById, and throws when the object is not a T.
    template <class T>
    T* GetObjectAs(int id) const
    {
        T* object = dynamic_cast<T*>(GetObjectById(id));
        if (!object)
            throw DataReaderException();
        return object;
    }

    // Ends a pass: the next pass numbers its objects from the start.
    void ResolvePointerFixups() { ResetPointerTables(); }
    void ResetPointerTables();

private:
    struct ObjectSlot {
        RefCount* object = nullptr;
        RefPtr<RefCount> keep;
    };

    DataReader* mReader = nullptr;
    DataWriter* mWriter = nullptr;
    DataReader mOwnReader;
    DataWriter mOwnWriter;
    int mVersion = 0;
    int mPurpose = 0;
    bool mLoadImages = true;
    bool mBuildImages = true;
    SerialCounter* mSerials = nullptr;
    std::unordered_map<const RefCount*, int> mObjectIds;
    std::vector<ObjectSlot> mObjects; // id - FirstObjectId
};

} // namespace Kova
