#include "framework/resources/ImageLib.h"

#include "framework/resources/ImageLibDetail.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

namespace Kova::ImageLib {

static_assert(std::endian::native == std::endian::little, "pixels are read straight into 0xAARRGGBB words");

std::uint32_t gAlphaColor = 0xFFFFFF;

Image::~Image()
{
    delete[] bits;
}

namespace {

using Reader = std::unique_ptr<Image> (*)(const std::string&, PictureForm);

struct ReaderEntry {
    const char* extension;
    Reader read;
};

// Only PNG files hold a palette the readers keep.
template <std::unique_ptr<Image> (*Read)(const std::string&)>
std::unique_ptr<Image> PixelsOnly(const std::string& fileName, PictureForm)
{
    return Read(fileName);
}

std::unique_ptr<Image> ReadPng(const std::string& fileName, PictureForm form)
{
    return ReadPngImage(fileName, form);
}

// The order in which a name without an extension is tried.
constexpr ReaderEntry kReaders[] = {
    {".tga", PixelsOnly<ReadTgaImage>}, {".jpg", PixelsOnly<ReadJpegImage>}, {".png", ReadPng},
    {".gif", PixelsOnly<ReadGifImage>}, {".j2k", PixelsOnly<ReadJ2kImage>},  {".jp2", PixelsOnly<ReadJ2kImage>},
};

bool EqualsIgnoringCase(const std::string& a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::size_t LastSeparator(const std::string& name)
{
    const std::size_t back = name.rfind('\\');
    const std::size_t forward = name.rfind('/');
    if (back == std::string::npos)
        return forward;
    if (forward == std::string::npos)
        return back;
    return std::max(back, forward);
}

// A name split at its extension: a dot after the last separator starts it.
struct SplitName {
    std::string base;
    std::string extension; // with its dot; empty without one
    bool hasExtension = false;

    explicit SplitName(const std::string& fileName)
    {
        const std::size_t dot = fileName.rfind('.');
        const std::size_t separator = LastSeparator(fileName);
        hasExtension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
        extension = hasExtension ? fileName.substr(dot) : std::string();
        base = hasExtension ? fileName.substr(0, dot) : fileName;
    }
};

// The files a name may be read from, with their readers, in the order tried.
struct Candidate {
    std::string path;
    Reader read;
};

void AddCandidates(const SplitName& name, std::vector<Candidate>& out)
{
    for (const ReaderEntry& reader : kReaders)
        if (!name.hasExtension || EqualsIgnoringCase(name.extension, reader.extension))
            out.push_back({name.base + reader.extension, reader.read});
}

// Every candidate of an image and of its alpha companions lies in one
// folder: one look there tells which of them exist, instead of one failed
// open each. When the folder cannot be looked at, each is tried.
class CandidateFiles {
public:
    explicit CandidateFiles(const std::vector<Candidate>& candidates)
    {
        if (candidates.empty())
            return;
        const std::size_t separator = LastSeparator(candidates.front().path);
        const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
        const std::string folder = separator == std::string::npos ? std::string() : candidates.front().path.substr(0, separator);
        std::vector<std::string> names;
        for (const Candidate& candidate : candidates)
            names.push_back(candidate.path.substr(nameStart));
        if (std::optional<std::vector<bool>> found = PakFilesExist(folder, names))
            mFound = std::move(*found);
        else
            mFound.assign(candidates.size(), true);
    }

    // The first image read from the candidates [first, last).
    std::unique_ptr<Image> ReadFirst(const std::vector<Candidate>& candidates, std::size_t first, std::size_t last,
                                     PictureForm form) const
    {
        for (; first < last; ++first)
            if (mFound[first])
                if (std::unique_ptr<Image> image = candidates[first].read(candidates[first].path, form))
                    return image;
        return nullptr;
    }

private:
    std::vector<bool> mFound; // by candidate; true where the folder could not be looked at
};

} // namespace

void ExpandPalette(Image& image)
{
    if (!image.indices || !image.palette)
        return;
    const std::size_t count = std::size_t(image.width) * std::size_t(image.height);
    auto* bits = new std::uint32_t[count + 1];
    const std::uint8_t* indices = image.indices.get();
    const std::uint32_t* palette = image.palette.get();
    for (std::size_t i = 0; i < count; ++i)
        bits[i] = palette[indices[i]];
    bits[count] = 0;
    delete[] image.bits;
    image.bits = bits;
    image.spareWord = true;
    image.indices.reset();
    image.palette.reset();
}

std::unique_ptr<Image> LoadImage(const std::string& fileName, bool withAlpha, PictureForm form)
{
    return LoadImage(fileName, withAlpha, form, gAlphaColor);
}

std::unique_ptr<Image> LoadImage(const std::string& fileName, bool withAlpha, PictureForm form,
                                 std::uint32_t alphaColor)
{
    const SplitName name(fileName);
    std::vector<Candidate> candidates;
    AddCandidates(name, candidates);
    const std::size_t imageEnd = candidates.size();
    std::size_t firstCompanionEnd = imageEnd;
    if (withAlpha) {
        // "_" in front of the file name, extension kept; then the base with "_" behind, any extension.
        const std::size_t separator = LastSeparator(fileName);
        std::string before = fileName;
        before.insert(separator == std::string::npos ? 0 : separator + 1, "_");
        AddCandidates(SplitName(before), candidates);
        firstCompanionEnd = candidates.size();
        AddCandidates(SplitName(name.base + "_"), candidates);
    }
    const CandidateFiles files(candidates);

    std::unique_ptr<Image> image = files.ReadFirst(candidates, 0, imageEnd, form);
    if (!withAlpha)
        return image;
    std::unique_ptr<Image> companion = files.ReadFirst(candidates, imageEnd, firstCompanionEnd, PictureForm::Pixels);
    if (!companion)
        companion = files.ReadFirst(candidates, firstCompanionEnd, candidates.size(), PictureForm::Pixels);
    if (!companion)
        return image;
    if (image)
        ExpandPalette(*image);

    const std::size_t count = std::size_t(companion->width) * std::size_t(companion->height);
    if (image) {
        if (image->width == companion->width && image->height == companion->height) {
            for (std::size_t i = 0; i < count; ++i)
                image->bits[i] = (image->bits[i] & 0x00FFFFFF) | ((companion->bits[i] & 0xFF) << 24);
        }
        return image;
    }
    const std::uint32_t color = alphaColor & 0x00FFFFFF;
    for (std::size_t i = 0; i < count; ++i)
        companion->bits[i] = ((companion->bits[i] & 0xFF) << 24) | color;
    return companion;
}

std::unique_ptr<Image> ReadTgaImage(const std::string& fileName)
{
    ScopedPakFile file = OpenImageFile(fileName);
    if (!file)
        return nullptr;

    unsigned char header[18];
    if (!ReadBytes(file.get(), header, sizeof header))
        return nullptr;
    const auto word = [&](int at) { return header[at] | (header[at + 1] << 8); };
    const int idLength = header[0];
    const int colorMapType = header[1];
    const int imageType = header[2];
    const int width = word(12);
    const int height = word(14);
    const int pixelDepth = header[16];
    const int descriptor = header[17];
    // 32-bit, 8 alpha bits, rows from the top: what the tools write for us.
    if (pixelDepth != 32 || descriptor != 0x28)
        return nullptr;
    // Only uncompressed true-colour pixels right after the header are read
    // as they are; run-length or mapped data, an ID field or a colour map
    // would be taken for pixels.
    constexpr int kUncompressedTrueColor = 2;
    if (imageType != kUncompressedTrueColor || idLength != 0 || colorMapType != 0)
        return nullptr;

    std::unique_ptr<Image> image = NewImage(width, height);
    if (!image)
        return nullptr;
    // Pixels a short file does not supply stay 0, a partly read one too.
    const std::size_t count = std::size_t(width) * std::size_t(height);
    const std::size_t read = PakFileRead(image->bits, 4, count, file.get());
    if (read < count)
        image->bits[read] = 0;
    return image;
}

} // namespace Kova::ImageLib
