// Texture records: the piece grid, the choice of format and the pixel
// converters between images and textures.

#include "framework/graphics/D3DTextureData.h"

#include "framework/core/CriticalSection.h"
#include "framework/graphics/D3DInterface.h"
#include "framework/graphics/MemoryImage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace Kova {

namespace {

int BytesPerTexel(int format)
{
    switch (format) {
    case D3DInterface::A4R4G4B4:
    case D3DInterface::R5G6B5:
        return 2;
    case D3DInterface::Palette8:
        return 1;
    default:
        return 4;
    }
}

int PowerOfTwoAtLeast(int n)
{
    return n <= 1 ? 1 : static_cast<int>(std::bit_ceil(static_cast<unsigned>(n)));
}

// Piece lengths for 0..1023 texels: one piece when at most 64 texels of a
// power of two go to waste, else the largest smaller power of two that leaves
// a remainder below 64 or a power of two itself.
const std::array<int, 1024>& PieceLengths()
{
    static const std::array<int, 1024> table = [] {
        std::array<int, 1024> lengths{};
        for (int n = 0; n < 1024; ++n) {
            const int p = PowerOfTwoAtLeast(n);
            if (p - n <= 64) {
                lengths[static_cast<std::size_t>(n)] = p;
                continue;
            }
            int c = p / 2;
            while (!(n % c < 64 || std::has_single_bit(static_cast<unsigned>(n % c))))
                c /= 2;
            lengths[static_cast<std::size_t>(n)] = c;
        }
        return lengths;
    }();
    return table;
}

int ChooseLength(int n, int maximum, bool single)
{
    if (n >= maximum)
        return maximum;
    if (single)
        return PowerOfTwoAtLeast(n);
    return PieceLengths()[static_cast<std::size_t>(std::clamp(n, 0, 1023))];
}

std::uint32_t ToTexel(std::uint32_t p, int format)
{
    switch (format) {
    case D3DInterface::A4R4G4B4:
        return ((p >> 16) & 0xF000) | ((p >> 12) & 0x0F00) | ((p >> 8) & 0x00F0) | ((p >> 4) & 0x000F);
    case D3DInterface::R5G6B5:
        return ((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F);
    default:
        return p;
    }
}

std::uint32_t FromTexel(std::uint32_t t, int format)
{
    switch (format) {
    case D3DInterface::A4R4G4B4:
        return ((t & 0xF000) << 16) | ((t & 0x0F00) << 12) | ((t & 0x00F0) << 8) | ((t & 0x000F) << 4);
    case D3DInterface::R5G6B5:
        return 0xFF000000u | ((t & 0xF800) << 8) | ((t & 0x07E0) << 5) | ((t & 0x001F) << 3);
    default:
        return t;
    }
}

void StoreTexel(std::uint8_t* at, int bytes, std::uint32_t value)
{
    if (bytes == 4) {
        std::memcpy(at, &value, 4);
    } else if (bytes == 2) {
        const auto v = static_cast<std::uint16_t>(value);
        std::memcpy(at, &v, 2);
    } else {
        *at = static_cast<std::uint8_t>(value);
    }
}

std::uint32_t LoadTexel(const std::uint8_t* at, int bytes)
{
    if (bytes == 4) {
        std::uint32_t v;
        std::memcpy(&v, at, 4);
        return v;
    }
    if (bytes == 2) {
        std::uint16_t v;
        std::memcpy(&v, at, 2);
        return v;
    }
    return *at;
}

PALETTEENTRY ToPaletteEntry(std::uint32_t argb)
{
    PALETTEENTRY entry;
    entry.peRed = static_cast<BYTE>(argb >> 16);
    entry.peGreen = static_cast<BYTE>(argb >> 8);
    entry.peBlue = static_cast<BYTE>(argb);
    entry.peFlags = static_cast<BYTE>(argb >> 24);
    return entry;
}

}  // namespace

std::pair<int, int> ChooseTextureSize(int w, int h, bool singlePiece, std::uint32_t textureFlags)
{
    const bool single = singlePiece || (textureFlags & D3DInterface::TextureMinSubdivide) != 0;
    int width = std::max(ChooseLength(w, D3DInterface::maxTextureWidth, single), D3DInterface::minTextureWidth);
    int height = std::max(ChooseLength(h, D3DInterface::maxTextureHeight, single), D3DInterface::minTextureHeight);
    const long long aspect = D3DInterface::maxTextureAspect;
    if (height < width)
        while (aspect * height < width)
            height *= 2;
    else if (width < height)
        while (aspect * width < height)
            width *= 2;
    return {width, height};
}

void TextureData::CheckValid(MemoryImage* image, IDirectDraw7* directDraw, IDirect3DDevice7* device)
{
    if (format == 0 || image->width != builtWidth || image->height != builtHeight ||
        image->bitsChangedCount != builtBitsChanged || image->textureFlags != builtTextureFlags)
        CreateForImage(image, directDraw, device);
}

void TextureData::ReleaseTextures()
{
    pieces.clear();
    textureBytes = 0;
    palette.Reset();
}

void TextureData::CreateTextures(const MemoryImage* image)
{
    const int w = image->width, h = image->height;
    const std::uint32_t flags = image->textureFlags;
    std::tie(pieceWidth, pieceHeight) = ChooseTextureSize(w, h, false, flags);
    const int r = w % pieceWidth, b = h % pieceHeight;
    const std::pair<int, int> ordinary{pieceWidth, pieceHeight};
    const std::pair<int, int> right = r == 0 ? ordinary : ChooseTextureSize(r, pieceHeight, true, flags);
    const std::pair<int, int> bottom = b == 0 ? ordinary : ChooseTextureSize(pieceWidth, b, true, flags);
    const std::pair<int, int> corner = ChooseTextureSize(right.first, bottom.second, true, flags);

    columns = (w + pieceWidth - 1) / pieceWidth;
    rows = (h + pieceHeight - 1) / pieceHeight;
    pieces.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), TexturePiece{});
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            std::pair<int, int> size = ordinary;
            if (column == columns - 1)
                size = right;
            if (row == rows - 1)
                size = bottom;
            if (column == columns - 1 && row == rows - 1)
                size = corner;
            TexturePiece& piece = pieces[static_cast<std::size_t>(row * columns + column)];
            piece.width = size.first;
            piece.height = size.second;
        }
    maxU = static_cast<float>(w) / static_cast<float>(pieceWidth);
    maxV = static_cast<float>(h) / static_cast<float>(pieceHeight);
}

void TextureData::CreateForImage(MemoryImage* image, IDirectDraw7* directDraw, IDirect3DDevice7* device)
{
    image->FreeAlphaCaches();
    image->UpdateTransFlags();

    const std::uint32_t flags = image->textureFlags;
    const int supported = D3DInterface::supportedTextureFormats;
    int chosen = D3DInterface::A8R8G8B8;
    if (!image->hasAlpha && !image->hasTrans && (supported & D3DInterface::R5G6B5) &&
        (flags & D3DInterface::TextureNo565) == 0)
        chosen = D3DInterface::R5G6B5;
    Platform::DDRef<IDirectDrawPalette> newPalette;
    if (image->palette && image->colorIndices && (supported & D3DInterface::Palette8) && directDraw) {
        PALETTEENTRY entries[256];
        for (int i = 0; i < 256; ++i)
            entries[i] = ToPaletteEntry(image->palette[static_cast<std::size_t>(i)]);
        if (SUCCEEDED(directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, entries,
                                                newPalette.Receive(), nullptr)))
            chosen = D3DInterface::Palette8;
        else
            D3DInterface::supportedTextureFormats &= ~D3DInterface::Palette8;  // for the rest of the run
    }
    if (chosen == D3DInterface::A8R8G8B8) {
        const bool has8888 = (D3DInterface::supportedTextureFormats & D3DInterface::A8R8G8B8) != 0;
        const bool has4444 = (D3DInterface::supportedTextureFormats & D3DInterface::A4R4G4B4) != 0;
        if ((flags & D3DInterface::TexturePrefer4444) ? (has4444 || !has8888) : !has8888)
            chosen = D3DInterface::A4R4G4B4;
    }

    const bool rebuild =
        image->width != builtWidth || image->height != builtHeight || chosen != format || flags != builtTextureFlags;
    if (rebuild) {
        ReleaseTextures();
        format = chosen;
        builtTextureFlags = flags;
        CreateTextures(image);
        if (newPalette)
            textureBytes += 1024;
    }
    if (newPalette && !rebuild)
        for (TexturePiece& piece : pieces)
            if (piece.texture)
                piece.texture->SetPalette(newPalette.Get());
    palette = newPalette;

    const int bytes = BytesPerTexel(chosen);
    for (int row = 0, y = 0; row < rows; ++row, y += pieceHeight)
        for (int column = 0, x = 0; column < columns; ++column, x += pieceWidth) {
            TexturePiece& piece = pieces[static_cast<std::size_t>(row * columns + column)];
            if (rebuild) {
                piece.texture =
                    D3DInterface::CreateTextureSurface(directDraw, device, piece.width, piece.height, chosen);
                if (!piece.texture) {
                    format = 0;
                    return;
                }
                if (palette)
                    piece.texture->SetPalette(palette.Get());
                textureBytes += piece.width * piece.height * bytes;
            }
            CopyImageRectToTexture(*owner, piece.texture.Get(), image, x, y, piece.width, piece.height, chosen);
        }
    builtWidth = image->width;
    builtHeight = image->height;
    builtBitsChanged = image->bitsChangedCount;
    format = chosen;
}

void CopyImageRectToTexture(D3DInterface& renderer, IDirectDrawSurface7* texture, MemoryImage* image, int x, int y,
                            int width, int height, int format)
{
    if (!texture)
        return;
    DDSURFACEDESC2 desc;
    desc.dwSize = sizeof(desc);
    if (renderer.CheckDXError("Lock Texture", texture->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr)))
        return;
    const int n = std::min(width, image->width - x);
    const int m = std::min(height, image->height - y);
    const int bytes = BytesPerTexel(format);
    const bool indexed = image->palette && image->colorIndices;
    const std::uint32_t* bits = indexed ? nullptr : image->bits.get();
    auto* base = static_cast<std::uint8_t*>(desc.lpSurface);
    const auto rowAt = [&](int r) { return base + static_cast<std::ptrdiff_t>(r) * desc.lPitch; };
    if (base && n > 0 && m > 0 && (indexed || bits)) {
        for (int r = 0; r < m; ++r) {
            std::uint8_t* out = rowAt(r);
            const std::size_t from =
                static_cast<std::size_t>(y + r) * static_cast<std::size_t>(image->width) + static_cast<std::size_t>(x);
            for (int c = 0; c < n; ++c) {
                std::uint32_t texel;
                if (format == D3DInterface::Palette8)
                    texel = indexed ? image->colorIndices[from + static_cast<std::size_t>(c)] : 0;
                else
                    texel = ToTexel(indexed ? image->palette[image->colorIndices[from + static_cast<std::size_t>(c)]]
                                            : bits[from + static_cast<std::size_t>(c)],
                                    format);
                StoreTexel(out + static_cast<std::ptrdiff_t>(c) * bytes, bytes, texel);
            }
            // Filtering near the edge reads one texel past it: the edge repeats.
            if (n < width)
                std::memmove(out + static_cast<std::ptrdiff_t>(n) * bytes,
                             out + static_cast<std::ptrdiff_t>(n - 1) * bytes, static_cast<std::size_t>(bytes));
        }
        if (m < height)
            std::memcpy(rowAt(m), rowAt(m - 1), static_cast<std::size_t>(std::min(n + 1, width) * bytes));
    }
    renderer.CheckDXError("Texture Unlock", texture->Unlock(nullptr));
}

bool RecoverBitsFromTexture(MemoryImage* image)
{
    TextureData* data = image ? image->textureData : nullptr;
    if (!data || image->bitsChangedCount != data->builtBitsChanged || !image->bits || data->format == 0)
        return false;
    std::uint32_t colours[256] = {};
    if (data->format == D3DInterface::Palette8) {
        PALETTEENTRY entries[256];
        if (!data->palette || FAILED(data->palette->GetEntries(0, 0, 256, entries)))
            return false;
        for (int i = 0; i < 256; ++i)
            colours[i] = (std::uint32_t{entries[i].peFlags} << 24) | (std::uint32_t{entries[i].peRed} << 16) |
                         (std::uint32_t{entries[i].peGreen} << 8) | entries[i].peBlue;
    }
    const int bytes = BytesPerTexel(data->format);
    for (int row = 0; row < data->rows; ++row)
        for (int column = 0; column < data->columns; ++column) {
            TexturePiece& piece = data->pieces[static_cast<std::size_t>(row * data->columns + column)];
            const int x = column * data->pieceWidth, y = row * data->pieceHeight;
            const int w = std::min(piece.width, image->width - x), h = std::min(piece.height, image->height - y);
            if (!piece.texture)
                return false;
            DDSURFACEDESC2 desc;
            desc.dwSize = sizeof(desc);
            if (data->owner->CheckDXError("Lock Texture",
                                          piece.texture->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr)))
                return false;
            const auto* base = static_cast<const std::uint8_t*>(desc.lpSurface);
            for (int r = 0; r < h; ++r) {
                const std::uint8_t* in = base + static_cast<std::ptrdiff_t>(r) * desc.lPitch;
                std::uint32_t* out = image->bits.get() +
                                     static_cast<std::size_t>(y + r) * static_cast<std::size_t>(image->width) +
                                     static_cast<std::size_t>(x);
                for (int c = 0; c < w; ++c) {
                    const std::uint32_t texel = LoadTexel(in + static_cast<std::ptrdiff_t>(c) * bytes, bytes);
                    out[c] =
                        data->format == D3DInterface::Palette8 ? colours[texel & 0xFF] : FromTexel(texel, data->format);
                }
            }
            data->owner->CheckDXError("Texture Unlock", piece.texture->Unlock(nullptr));
        }
    return true;
}

}  // namespace Kova
