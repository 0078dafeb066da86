#include "framework/app/DemoFile.h"

#include "framework/resources/Buffer.h"

#include <algorithm>

namespace Kova {

namespace {

constexpr const char* InvalidDemoFile = "Invalid demo file.";

// Little-endian reads that stop at the end of the bytes.
class ByteReader {
public:
    ByteReader(const std::uint8_t* bytes, std::size_t size) : mBytes(bytes), mSize(size) {}

    std::size_t Left() const { return mSize - mAt; }
    bool Read(std::size_t count, std::uint32_t* value)
    {
        if (Left() < count)
            return false;
        std::uint32_t result = 0;
        for (std::size_t i = 0; i < count; ++i)
            result |= static_cast<std::uint32_t>(mBytes[mAt + i]) << (8 * i);
        mAt += count;
        *value = result;
        return true;
    }
    std::string Text(std::size_t count)
    {
        count = std::min(count, Left());
        std::string text(reinterpret_cast<const char*>(mBytes + mAt), count);
        mAt += count;
        return text;
    }
    const std::uint8_t* Here() const { return mBytes + mAt; }
    void Skip(std::size_t count) { mAt += std::min(count, Left()); }

private:
    const std::uint8_t* mBytes;
    std::size_t mSize;
    std::size_t mAt = 0;
};

// The marker block: a count, then per marker a name and an update count; a
// block that ends before the count is reached is damaged.
bool ParseMarkers(const std::uint8_t* bytes, std::size_t size, std::vector<DemoMarker>& markers)
{
    ByteReader reader(bytes, size);
    std::uint32_t count = 0;
    if (!reader.Read(4, &count))
        return false;
    const auto wanted = static_cast<std::int32_t>(count);
    std::int32_t read = 0;
    while (read < wanted) {
        std::uint32_t length = 0;
        if (!reader.Read(2, &length) || reader.Left() < length)
            break;
        DemoMarker marker;
        marker.name = reader.Text(length);
        std::uint32_t updateCount = 0;
        if (!reader.Read(4, &updateCount))
            break;
        marker.updateCount = static_cast<std::int32_t>(updateCount);
        markers.push_back(std::move(marker));
        ++read;
    }
    return read == wanted;
}

} // namespace

bool ParseDemoFile(const std::uint8_t* bytes, std::size_t size, const std::string& productVersion,
                   DemoFileContents& contents, std::string& error, bool* seedRead)
{
    if (seedRead != nullptr)
        *seedRead = false;
    ByteReader reader(bytes, size);
    std::uint32_t magic = 0;
    if (!reader.Read(4, &magic) || magic != DemoFileMagic) {
        error = InvalidDemoFile;
        return false;
    }
    std::uint32_t version = 0;
    std::uint32_t seed = 0;
    if (!reader.Read(4, &version) || !reader.Read(4, &seed)) {
        error = InvalidDemoFile;
        return false;
    }
    contents.formatVersion = version;
    contents.randomSeed = static_cast<std::int32_t>(seed);
    if (seedRead != nullptr)
        *seedRead = true;

    std::uint32_t length = 0;
    if (!reader.Read(2, &length)) {
        error = InvalidDemoFile;
        return false;
    }
    contents.productVersion = reader.Text(std::min<std::size_t>(length, DemoVersionTextLimit));
    if (contents.productVersion != productVersion) {
        error = "This demo file appears to be for '" + contents.productVersion + "'";
        return false;
    }

    contents.markers.clear();
    if (version > 1) {
        std::uint32_t blockSize = 0;
        if (!reader.Read(4, &blockSize) || blockSize >= reader.Left() ||
            !ParseMarkers(reader.Here(), blockSize, contents.markers)) {
            error = InvalidDemoFile;
            return false;
        }
        reader.Skip(blockSize);
    }

    std::uint32_t demoLength = 0;
    if (!reader.Read(4, &demoLength) || reader.Left() < 1) {
        error = InvalidDemoFile;
        return false;
    }
    contents.demoLength = static_cast<std::int32_t>(demoLength);
    contents.stream.assign(reader.Here(), reader.Here() + reader.Left());
    return true;
}

std::vector<std::uint8_t> SerializeDemoFile(const DemoFileContents& contents)
{
    Buffer file;
    file.WriteInt32(DemoFileMagic);
    file.WriteInt32(DemoFileVersion);
    file.WriteInt32(static_cast<std::uint32_t>(contents.randomSeed));
    const std::string version = contents.productVersion.substr(0, DemoVersionTextLimit);
    file.WriteInt16(static_cast<std::uint16_t>(version.size()));
    file.WriteBytes(version.data(), version.size());

    Buffer markers;
    markers.WriteInt32(static_cast<std::uint32_t>(contents.markers.size()));
    for (const DemoMarker& marker : contents.markers) {
        markers.WriteString(marker.name);
        markers.WriteInt32(static_cast<std::uint32_t>(marker.updateCount));
    }
    file.WriteInt32(static_cast<std::uint32_t>(markers.GetDataLength()));
    file.WriteBytes(markers.GetData(), markers.GetDataLength());

    file.WriteInt32(static_cast<std::uint32_t>(contents.demoLength));
    file.WriteBytes(contents.stream.data(), contents.stream.size());
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetDataLength());
}

} // namespace Kova
