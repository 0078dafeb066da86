// GIF: the first image of the file, decoded by an LZW decoder of our own.

#include "framework/resources/ImageLib.h"

#include "framework/resources/ImageLibDetail.h"

#include <array>
#include <vector>

namespace Kova::ImageLib {

namespace {

constexpr int kMaxCodes = 4096;
// Larger minimum code sizes leave no room in the code tables.
constexpr int kMaxMinimumCodeSize = 11;

// One data sub-block into buffer; its length, or 0 at the terminator or the end of the file.
int ReadGifDataBlock(PakFileHandle* file, unsigned char* buffer)
{
    unsigned char length = 0;
    if (!ReadBytes(file, &length, 1))
        return 0;
    return static_cast<int>(PakFileRead(buffer, 1, length, file));
}

void SkipGifDataBlocks(PakFileHandle* file, unsigned char* buffer)
{
    while (ReadGifDataBlock(file, buffer) > 0) {
    }
}

bool ReadColorTable(PakFileHandle* file, int entries, std::vector<std::uint32_t>& palette)
{
    std::vector<unsigned char> rgb(std::size_t(entries) * 3);
    if (!ReadBytes(file, rgb.data(), rgb.size()))
        return false;
    palette.resize(std::size_t(entries));
    for (int i = 0; i < entries; ++i)
        palette[i] = 0xFF000000u | (std::uint32_t(rgb[i * 3]) << 16) | (std::uint32_t(rgb[i * 3 + 1]) << 8) |
                     rgb[i * 3 + 2];
    return true;
}

// The LZW decoder of one image: codes come least significant bit first from
// the data sub-blocks and expand onto a stack of palette indices.
class GifDecoder {
public:
    GifDecoder(PakFileHandle* file, int minimumCodeSize)
        : mFile(file), mMinimumCodeSize(minimumCodeSize), mClearCode(1 << minimumCodeSize),
          mEndCode(mClearCode + 1)
    {
        Reset();
        for (int code = 0; code < mClearCode; ++code) {
            mPrefix[code] = 0;
            mSuffix[code] = static_cast<unsigned char>(code);
        }
    }

    // The next palette index, or -1 once decoding has stopped.
    int Next()
    {
        while (mStackSize == 0) {
            if (mStopped || !Step())
                return -1;
        }
        return mStack[--mStackSize];
    }

private:
    void Reset()
    {
        mCodeSize = mMinimumCodeSize + 1;
        mCodeMask = (1 << mCodeSize) - 1;
        mNextCode = mClearCode + 2;
        mPreviousCode = -1;
    }

    // Whatever the stopped code had expanded is dropped with it.
    bool Stop()
    {
        mStopped = true;
        mStackSize = 0;
        return false;
    }

    bool Push(unsigned char index)
    {
        if (mStackSize >= static_cast<int>(mStack.size()))
            return false;
        mStack[mStackSize++] = index;
        return true;
    }

    // Reads one code and expands it; false when decoding stops.
    bool Step()
    {
        while (mBitCount < mCodeSize) {
            if (mBlockLeft == 0) {
                mBlockLeft = ReadGifDataBlock(mFile, mBlock.data());
                mBlockPosition = 0;
                if (mBlockLeft == 0)
                    return Stop();
            }
            mBitBuffer |= std::uint32_t(mBlock[mBlockPosition++]) << mBitCount;
            --mBlockLeft;
            mBitCount += 8;
        }
        int code = static_cast<int>(mBitBuffer & static_cast<std::uint32_t>(mCodeMask));
        mBitBuffer >>= mCodeSize;
        mBitCount -= mCodeSize;

        if (code > mNextCode || code == mEndCode)
            return Stop();
        if (code == mClearCode) {
            Reset();
            return true;
        }
        if (mPreviousCode < 0) {
            // The first code after a clear must be a literal: anything else
            // names a stale entry of the table before the clear.
            if (code >= mClearCode)
                return Stop();
            if (!Push(mSuffix[code]))
                return Stop();
            mPreviousCode = code;
            mFirstCharacter = static_cast<unsigned char>(code);
            return true;
        }

        const int incoming = code;
        if (code == mNextCode) {
            if (!Push(mFirstCharacter))
                return Stop();
            code = mPreviousCode;
        }
        while (code >= mClearCode) {
            if (!Push(mSuffix[code]))
                return Stop();
            code = mPrefix[code];
        }
        mFirstCharacter = mSuffix[code];
        if (mNextCode >= kMaxCodes)
            return Stop();
        if (!Push(mFirstCharacter))
            return Stop();
        mPrefix[mNextCode] = static_cast<std::uint16_t>(mPreviousCode);
        mSuffix[mNextCode] = mFirstCharacter;
        ++mNextCode;
        if ((mNextCode & mCodeMask) == 0 && mNextCode < kMaxCodes) {
            ++mCodeSize;
            mCodeMask = (1 << mCodeSize) - 1;
        }
        mPreviousCode = incoming;
        return true;
    }

    PakFileHandle* mFile;
    const int mMinimumCodeSize;
    const int mClearCode;
    const int mEndCode;
    int mCodeSize = 0;
    int mCodeMask = 0;
    int mNextCode = 0;
    int mPreviousCode = -1;
    unsigned char mFirstCharacter = 0;
    std::uint32_t mBitBuffer = 0;
    int mBitCount = 0;
    int mBlockLeft = 0;
    int mBlockPosition = 0;
    bool mStopped = false;
    std::array<std::uint16_t, kMaxCodes> mPrefix{};
    std::array<unsigned char, kMaxCodes> mSuffix{};
    std::array<unsigned char, kMaxCodes + 1> mStack{};
    int mStackSize = 0;
    std::array<unsigned char, 256> mBlock{};
};

// Rows in the order an interlaced image stores them.
class InterlacedRows {
public:
    explicit InterlacedRows(int height) : mHeight(height) {}

    int Current() const { return mRow; }

    void Advance()
    {
        static constexpr int kStart[4] = {0, 4, 2, 1};
        static constexpr int kStep[4] = {8, 8, 4, 2};
        mRow += kStep[mPass];
        while (mRow >= mHeight && mPass < 3) {
            ++mPass;
            mRow = kStart[mPass];
        }
    }

private:
    int mHeight;
    int mRow = 0;
    int mPass = 0;
};

} // namespace

std::unique_ptr<Image> ReadGifImage(const std::string& fileName)
{
    ScopedPakFile file = OpenImageFile(fileName);
    if (!file)
        return nullptr;

    unsigned char header[6];
    if (!ReadBytes(file.get(), header, sizeof header))
        return nullptr;
    const std::string signature(reinterpret_cast<const char*>(header), 5);
    if (signature != "GIF87" && signature != "GIF89")
        return nullptr;

    unsigned char screen[7];
    if (!ReadBytes(file.get(), screen, sizeof screen))
        return nullptr;
    std::vector<std::uint32_t> globalPalette;
    if ((screen[4] & 0x80) != 0 && !ReadColorTable(file.get(), 1 << ((screen[4] & 7) + 1), globalPalette))
        return nullptr;

    std::array<unsigned char, 256> block{};
    int transparentIndex = -1;
    for (;;) {
        unsigned char introducer = 0;
        if (!ReadBytes(file.get(), &introducer, 1) || introducer == ';')
            return nullptr;
        if (introducer == ',')
            break;
        if (introducer != '!')
            continue;
        unsigned char label = 0;
        if (!ReadBytes(file.get(), &label, 1))
            return nullptr;
        if (label != 0xF9) {
            SkipGifDataBlocks(file.get(), block.data());
            continue;
        }
        // The last non-empty sub-block holds the graphic control data.
        int lastLength = 0;
        for (int n; (n = ReadGifDataBlock(file.get(), block.data())) > 0;)
            lastLength = n;
        if (lastLength >= 4 && (block[0] & 1) != 0)
            transparentIndex = block[3];
    }

    unsigned char descriptor[9];
    if (!ReadBytes(file.get(), descriptor, sizeof descriptor))
        return nullptr;
    const int width = descriptor[4] | (descriptor[5] << 8);
    const int height = descriptor[6] | (descriptor[7] << 8);
    const unsigned char packed = descriptor[8];
    const bool interlaced = (packed & 0x40) != 0;

    std::vector<std::uint32_t> localPalette;
    if ((packed & 0x80) != 0 && !ReadColorTable(file.get(), 1 << ((packed & 7) + 1), localPalette))
        return nullptr;
    const std::vector<std::uint32_t>& palette = (packed & 0x80) != 0 ? localPalette : globalPalette;

    unsigned char minimumCodeSize = 0;
    if (!ReadBytes(file.get(), &minimumCodeSize, 1) || minimumCodeSize > kMaxMinimumCodeSize)
        return nullptr;
    // Pixels that decoding does not reach stay 0.
    std::unique_ptr<Image> image = NewImage(width, height);
    if (!image)
        return nullptr;

    auto decoder = std::make_unique<GifDecoder>(file.get(), minimumCodeSize);
    InterlacedRows interlacedRows(height);
    for (int y = 0; y < height; ++y) {
        const int row = interlaced ? interlacedRows.Current() : y;
        std::uint32_t* out = image->bits + std::size_t(row) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            const int index = decoder->Next();
            if (index < 0)
                return image;
            // An index outside the table in use is transparent black too.
            if (index != transparentIndex && index < static_cast<int>(palette.size()))
                out[x] = palette[std::size_t(index)];
        }
        interlacedRows.Advance();
    }
    return image;
}

} // namespace Kova::ImageLib
