#include "framework/resources/DataSync.h"

#include "platform/FileSystem.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kova {

namespace {

constexpr int FirstObjectId = 3;
constexpr std::size_t MinWriterCapacity = 32;

std::uint32_t LoadLE32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void StoreLE32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Creates a hidden temporary file in the target's folder; it takes the mode
// of the file it will replace.
std::FILE* CreateTempBeside(const std::string& target, std::string& tempPath)
{
    struct stat old {};
    const bool replacing = stat(target.c_str(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode))
        return nullptr;
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty())
        return nullptr;

    tempPath = folder + "." + name + ".tmp-XXXXXX";
    const int fd = mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    std::FILE* file = nullptr;
    if (fchmod(fd, replacing ? (old.st_mode & 07777) : 0644) == 0)
        file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        unlink(tempPath.c_str());
    }
    return file;
}

} // namespace

// ---------------------------------------------------------------------------
// DataReader

DataReader::~DataReader()
{
    Close();
}

void DataReader::OpenMemory(const void* block, std::size_t length, bool owns)
{
    Close();
    mMemory = static_cast<const std::uint8_t*>(block);
    mLength = block ? length : 0;
    mConsumed = 0;
    mOwnsMemory = owns;
}

bool DataReader::OpenFile(const std::string& path)
{
    Close();
    mFile = Platform::OpenFile(path, "rb");
    return mFile != nullptr;
}

void DataReader::Close()
{
    if (mFile) {
        std::fclose(mFile);
        mFile = nullptr;
    }
    if (mOwnsMemory)
        delete[] mMemory;
    mMemory = nullptr;
    mLength = 0;
    mConsumed = 0;
    mOwnsMemory = false;
    mBitByte = 0;
    mBitCounter = 0;
}

bool DataReader::HasBytesLeft(std::size_t n) const
{
    if (mFile || !mMemory)
        return n == 0;
    return n <= mLength - mConsumed;
}

void DataReader::ReadBytes(void* destination, std::size_t n)
{
    if (mFile) {
        if (std::fread(destination, 1, n, mFile) != n)
            throw DataReaderException();
    } else if (mMemory) {
        if (n > mLength - mConsumed)
            throw DataReaderException();
        if (n > 0)
            std::memcpy(destination, mMemory + mConsumed, n);
        mConsumed += n;
    } else {
        throw DataReaderException();
    }
    mBitCounter = 0;
}

const std::uint8_t* DataReader::ReadBytesInPlace(std::size_t n)
{
    if (mFile || !mMemory || n > mLength - mConsumed)
        throw DataReaderException();
    const std::uint8_t* p = mMemory + mConsumed;
    mConsumed += n;
    return p;
}

std::uint8_t DataReader::ReadRawByte()
{
    std::uint8_t byte = 0;
    const int counter = mBitCounter;
    ReadBytes(&byte, 1);
    mBitCounter = counter;
    return byte;
}

std::int32_t DataReader::ReadInt32()
{
    std::uint8_t bytes[4];
    ReadBytes(bytes, 4);
    return static_cast<std::int32_t>(LoadLE32(bytes));
}

std::uint16_t DataReader::ReadInt16()
{
    std::uint8_t bytes[2];
    ReadBytes(bytes, 2);
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint8_t DataReader::ReadByte()
{
    std::uint8_t byte = 0;
    ReadBytes(&byte, 1);
    return byte;
}

bool DataReader::ReadBoolByte()
{
    return ReadByte() != 0;
}

float DataReader::ReadFloat()
{
    return std::bit_cast<float>(static_cast<std::uint32_t>(ReadInt32()));
}

double DataReader::ReadDouble()
{
    std::uint8_t bytes[8];
    ReadBytes(bytes, 8);
    const std::uint64_t bits = LoadLE32(bytes) | static_cast<std::uint64_t>(LoadLE32(bytes + 4)) << 32;
    return std::bit_cast<double>(bits);
}

void DataReader::ReadString(std::string& text)
{
    const std::size_t length = ReadInt16();
    // A memory source is checked first, so a damaged length allocates nothing.
    if (mMemory && !mFile && length > mLength - mConsumed)
        throw DataReaderException();
    std::string read(length, '\0');
    ReadBytes(read.data(), length);
    text = std::move(read);
}

bool DataReader::ReadBool()
{
    if (mBitCounter == 0)
        mBitByte = ReadRawByte();
    const bool value = (mBitByte >> mBitCounter) & 1;
    mBitCounter = (mBitCounter + 1) % 8;
    return value;
}

// ---------------------------------------------------------------------------
// DataWriter

DataWriter::~DataWriter()
{
    Close();
}

void DataWriter::OpenMemory(std::size_t initialCapacity)
{
    Close();
    mWriteError = false;
    mCapacity = std::max(initialCapacity, MinWriterCapacity);
    mData = std::make_unique<std::uint8_t[]>(mCapacity);
    mUsed = 0;
}

bool DataWriter::OpenFile(const std::string& path)
{
    Close();
    mWriteError = false;
    mTargetPath = Platform::ResolvePath(path);
    mFile = CreateTempBeside(mTargetPath, mTempPath);
    if (!mFile) {
        mTargetPath.clear();
        mTempPath.clear();
        return false;
    }
    return true;
}

void DataWriter::Close()
{
    if (mFile) {
        if (mBitCounter != 0)
            WritePendingBits();
        if (std::fflush(mFile) != 0 || fsync(fileno(mFile)) != 0)
            mWriteError = true;
        if (std::fclose(mFile) != 0)
            mWriteError = true;
        mFile = nullptr;
        if (mWriteError || std::rename(mTempPath.c_str(), mTargetPath.c_str()) != 0) {
            mWriteError = true;
            unlink(mTempPath.c_str());
        } else {
            Platform::FlushPathCache();
        }
        mTargetPath.clear();
        mTempPath.clear();
    }
    mData.reset();
    mUsed = 0;
    mCapacity = 0;
    mPendingBits = 0;
    mBitCounter = 0;
}

void DataWriter::WriteFileBytes(const void* source, std::size_t n)
{
    if (n > 0 && std::fwrite(source, 1, n, mFile) != n)
        mWriteError = true;
}

void DataWriter::WritePendingBits()
{
    WriteFileBytes(&mPendingBits, 1);
    mPendingBits = 0;
    mBitCounter = 0;
}

void DataWriter::FlushBits()
{
    if (mFile && mBitCounter != 0)
        WritePendingBits();
    mBitCounter = 0;
}

void DataWriter::EnsureCapacity(std::size_t needed)
{
    if (!mData || needed <= mCapacity)
        return;
    std::size_t capacity = mCapacity;
    while (capacity < needed)
        capacity = capacity > SIZE_MAX / 2 ? needed : capacity * 2;
    auto grown = std::make_unique<std::uint8_t[]>(capacity);
    std::memcpy(grown.get(), mData.get(), mUsed);
    mData = std::move(grown);
    mCapacity = capacity;
}

void DataWriter::WriteBytes(const void* source, std::size_t n)
{
    if (mFile) {
        FlushBits();
        WriteFileBytes(source, n);
    } else if (mData) {
        if (n > SIZE_MAX - mUsed)
            throw std::bad_alloc(); // the size would wrap and the buffer not grow
        EnsureCapacity(mUsed + n);
        if (n > 0)
            std::memcpy(mData.get() + mUsed, source, n);
        mUsed += n;
        mBitCounter = 0;
    }
}

void DataWriter::WriteBool(bool value)
{
    if (mFile) {
        if (value)
            mPendingBits |= static_cast<std::uint8_t>(1u << mBitCounter);
        if (++mBitCounter == 8)
            WritePendingBits();
    } else if (mData) {
        if (mBitCounter == 0) {
            EnsureCapacity(mUsed + 1);
            mData[mUsed++] = 0;
        }
        if (value)
            mData[mUsed - 1] |= static_cast<std::uint8_t>(1u << mBitCounter);
        mBitCounter = (mBitCounter + 1) % 8;
    }
}

void DataWriter::WriteInt32(std::int32_t value)
{
    std::uint8_t bytes[4];
    StoreLE32(bytes, static_cast<std::uint32_t>(value));
    WriteBytes(bytes, 4);
}

void DataWriter::WriteInt16(std::uint16_t value)
{
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
    WriteBytes(bytes, 2);
}

void DataWriter::WriteByte(std::uint8_t value)
{
    WriteBytes(&value, 1);
}

void DataWriter::WriteBoolByte(bool value)
{
    WriteByte(value ? 1 : 0);
}

void DataWriter::WriteDouble(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    std::uint8_t bytes[8];
    StoreLE32(bytes, static_cast<std::uint32_t>(bits));
    StoreLE32(bytes + 4, static_cast<std::uint32_t>(bits >> 32));
    WriteBytes(bytes, 8);
}

void DataWriter::WriteFloat(float value)
{
    WriteInt32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(value)));
}

void DataWriter::WriteString(const std::string& text)
{
    // The stored length is 16 bits: a longer string keeps as many leading
    // bytes as its length modulo 65536, so the stream stays readable.
    const auto length = static_cast<std::uint16_t>(text.size());
    WriteInt16(length);
    WriteBytes(text.data(), length);
}

void DataWriter::PatchInt32(std::int32_t value, std::size_t offset)
{
    if (!mData || mCapacity < 4 || offset > mCapacity - 4)
        return;
    StoreLE32(mData.get() + offset, static_cast<std::uint32_t>(value));
}

// ---------------------------------------------------------------------------
// DataSync

DataSync::DataSync()
{
    Reset();
}

DataSync::DataSync(DataReader& reader)
{
    SetReader(reader);
}

DataSync::DataSync(DataWriter& writer)
{
    SetWriter(writer);
}

DataSync::~DataSync()
{
    ResetPointerTables();
    mOwnReader.Close();
    mOwnWriter.Close();
}

void DataSync::Reset()
{
    mReader = nullptr;
    mWriter = nullptr;
    mOwnReader.Close();
    mOwnWriter.Close();
    ResetPointerTables();
}

void DataSync::SetReader(DataReader& reader)
{
    Reset();
    mReader = &reader;
}

void DataSync::SetWriter(DataWriter& writer)
{
    Reset();
    mWriter = &writer;
}

DataReader& DataSync::OpenReadMemory(const void* block, std::size_t length, bool owns)
{
    SetReader(mOwnReader);
    mOwnReader.OpenMemory(block, length, owns);
    return mOwnReader;
}

DataWriter& DataSync::OpenWriteMemory(std::size_t initialCapacity)
{
    SetWriter(mOwnWriter);
    mOwnWriter.OpenMemory(initialCapacity);
    return mOwnWriter;
}

void DataSync::SyncInt32(int& value)
{
    if (mReader)
        value = mReader->ReadInt32();
    else if (mWriter)
        mWriter->WriteInt32(value);
}

void DataSync::SyncIntAsUInt16(int& value)
{
    if (mReader)
        value = mReader->ReadInt16();
    else if (mWriter)
        mWriter->WriteInt16(static_cast<std::uint16_t>(value));
}

void DataSync::SyncIntAsInt16(int& value)
{
    if (mReader)
        value = static_cast<std::int16_t>(mReader->ReadInt16());
    else if (mWriter)
        mWriter->WriteInt16(static_cast<std::uint16_t>(value));
}

void DataSync::SyncIntAsUInt8(int& value)
{
    if (mReader)
        value = mReader->ReadByte();
    else if (mWriter)
        mWriter->WriteByte(static_cast<std::uint8_t>(value));
}

void DataSync::SyncIntAsInt8(int& value)
{
    if (mReader)
        value = static_cast<std::int8_t>(mReader->ReadByte());
    else if (mWriter)
        mWriter->WriteByte(static_cast<std::uint8_t>(value));
}

void DataSync::SyncBoolByte(bool& value)
{
    if (mReader)
        value = mReader->ReadBoolByte();
    else if (mWriter)
        mWriter->WriteBoolByte(value);
}

void DataSync::SyncBool(bool& value)
{
    if (mReader)
        value = mReader->ReadBool();
    else if (mWriter)
        mWriter->WriteBool(value);
}

void DataSync::SyncFloat(float& value)
{
    if (mReader)
        value = mReader->ReadFloat();
    else if (mWriter)
        mWriter->WriteFloat(value);
}

void DataSync::SyncDouble(double& value)
{
    if (mReader)
        value = mReader->ReadDouble();
    else if (mWriter)
        mWriter->WriteDouble(value);
}

void DataSync::SyncString(std::string& text)
{
    if (mReader)
        mReader->ReadString(text);
    else if (mWriter)
        mWriter->WriteString(text);
}

void DataSync::SyncBytes(void* bytes, std::size_t count)
{
    if (mReader)
        mReader->ReadBytes(bytes, count);
    else if (mWriter)
        mWriter->WriteBytes(bytes, count);
}

void DataSync::ResetBitPacking()
{
    if (mReader)
        mReader->ResetBitCounter();
    else if (mWriter)
        mWriter->FlushBits();
}

int DataSync::GetOrAssignObjectId(RefCount* object)
{
    if (!object)
        return 0;
    const auto found = mObjectIds.find(object);
    if (found != mObjectIds.end())
        return found->second;
    mObjectIds.emplace(object, FirstObjectId + static_cast<int>(mObjects.size()));
    mObjects.push_back({object, {}});
    return 1;
}

int DataSync::RegisterNewObject(RefCount* object)
{
    const int result = GetOrAssignObjectId(object);
    if (result == 1)
        mObjects.back().keep.Reset(object);
    return result;
}

RefCount* DataSync::GetObjectById(int id) const
{
    if (id < FirstObjectId || static_cast<std::size_t>(id - FirstObjectId) >= mObjects.size())
        throw DataReaderException();
    return mObjects[static_cast<std::size_t>(id - FirstObjectId)].object;
}

void DataSync::ResetPointerTables()
{
    mObjectIds.clear();
    // Released last: freeing a kept object may release others it holds.
    std::vector<ObjectSlot> released = std::move(mObjects);
    mObjects.clear();
}

} // namespace Kova
