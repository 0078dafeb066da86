#include "game/app/DropTarget.h"

#include <algorithm>

namespace Kova {

namespace {

std::uint32_t ReadUint32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void AppendUtf8(std::string& text, char32_t code)
{
    if (code < 0x80) {
        text.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (code >> 6)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (code >> 12)));
        text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xF0 | (code >> 18)));
        text.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// UTF-16 units to UTF-8; a lone surrogate is no character.
std::string WideToUtf8(const std::vector<char16_t>& units)
{
    std::string text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t code = units[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code < 0xE000) {
            code = '?';
        }
        AppendUtf8(text, code);
    }
    return text;
}

} // namespace

const DropData::Offer* DropData::Find(int format, std::uint32_t media) const
{
    for (const Offer& offer : offers) {
        if (offer.format == format && (offer.media & media) != 0)
            return &offer;
    }
    return nullptr;
}

void DropTargetImpl::AddFormat(int format, std::uint32_t media)
{
    for (Format& entry : mFormats) {
        if (entry.format == format) {
            entry.media |= media;
            return;
        }
    }
    mFormats.push_back({format, media});
}

void DropTargetImpl::RemoveFormat(int format, std::uint32_t media)
{
    for (auto it = mFormats.begin(); it != mFormats.end(); ++it) {
        if (it->format != format)
            continue;
        it->media &= ~media;
        if (it->media == 0)
            mFormats.erase(it);
        return;
    }
}

const DropTargetImpl::Format* DropTargetImpl::FindFormat(int format) const
{
    for (const Format& entry : mFormats) {
        if (entry.format == format)
            return &entry;
    }
    return nullptr;
}

const DropData::Offer* DropTargetImpl::Accept(const DropData& data, int keyState, POINT point, int& effect)
{
    const int offered = effect;
    if (mAcceptAny) {
        for (const DropData::Offer& offer : data.offers) {
            int answer = offered;
            if (mListener.DragEnter(data, keyState, point, answer, offer.format) >= 0 && answer != DropEffectNone) {
                effect = answer;
                return &offer;
            }
        }
    }
    for (const Format& entry : mFormats) {
        const DropData::Offer* offer = data.Find(entry.format, entry.media);
        if (offer == nullptr)
            continue;
        int answer = offered;
        if (mListener.DragEnter(data, keyState, point, answer, entry.format) >= 0 && answer != DropEffectNone) {
            effect = answer;
            return offer;
        }
    }
    return nullptr;
}

HRESULT DropTargetImpl::DragEnter(const DropData& data, int keyState, POINT point, int& effect)
{
    if (Accept(data, keyState, point, effect) == nullptr) {
        effect = DropEffectNone;
        mDragAccepted = false;
        return E_FAIL;
    }
    mDragAccepted = true;
    return S_OK;
}

HRESULT DropTargetImpl::DragOver(int keyState, POINT point, int& effect)
{
    if (!mDragAccepted) {
        effect = DropEffectNone;
        return S_OK;
    }
    return mListener.DragOver(keyState, point, effect);
}

HRESULT DropTargetImpl::DragLeave()
{
    if (mDragAccepted) {
        mListener.DragLeave();
        mDragAccepted = false;
    }
    return S_OK;
}

const DropData::Offer* DropTargetImpl::FindForDrop(const DropData& data) const
{
    if (mAcceptAny)
        return data.offers.empty() ? nullptr : &data.offers.front();
    for (const Format& entry : mFormats) {
        if (const DropData::Offer* offer = data.Find(entry.format, entry.media))
            return offer;
    }
    return nullptr;
}

HRESULT DropTargetImpl::Drop(const DropData& data, int keyState, POINT point, int& effect)
{
    mDragAccepted = false;
    const DropData::Offer* offer = FindForDrop(data);
    if (offer == nullptr) {
        effect = DropEffectNone;
        return E_FAIL;
    }
    return mListener.Drop(data, keyState, point, effect, offer->format);
}

DragDropListener::DragDropListener() : mDropTarget(std::make_unique<DropTargetImpl>(*this)) {}

DragDropListener::~DragDropListener() = default;

HRESULT DragDropListener::DragEnter(const DropData&, int, POINT, int&, int)
{
    return S_OK;
}

HRESULT DragDropListener::DragOver(int, POINT, int&)
{
    return S_OK;
}

void DragDropListener::DragLeave() {}

HRESULT DragDropListener::Drop(const DropData&, int, POINT, int&, int)
{
    return E_NOTIMPL;
}

void ReadDroppedFileNames(std::size_t size, std::vector<std::string>& names, const std::uint8_t* block)
{
    constexpr std::size_t HeaderSize = 20;
    if (block == nullptr || size <= HeaderSize)
        return;
    const std::size_t offset = ReadUint32(block);
    if (offset >= size)
        return;
    const bool wide = ReadUint32(block + 16) != 0;
    if (wide) {
        std::vector<char16_t> name;
        // Whole characters only: a last odd byte is no character.
        for (std::size_t at = offset; at + 2 <= size; at += 2) {
            const auto unit = static_cast<char16_t>(block[at] | block[at + 1] << 8);
            if (unit != 0) {
                name.push_back(unit);
                continue;
            }
            if (name.empty())
                return;
            names.push_back(WideToUtf8(name));
            name.clear();
        }
        return;
    }
    std::string name;
    for (std::size_t at = offset; at < size; ++at) {
        const char c = static_cast<char>(block[at]);
        if (c != '\0') {
            name.push_back(c);
            continue;
        }
        if (name.empty())
            return;
        names.push_back(name);
        name.clear();
    }
}

} // namespace Kova
