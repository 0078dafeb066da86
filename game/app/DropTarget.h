#pragma once
// Dropping files on the window: a drop target that keeps the formats it
// accepts and asks its listener what to accept and what a drop does, and the
// reader of the file-list block (format 15) a drop delivers. Plain C++: the
// listener owns its target, and there is no drag image on this platform.

#include "platform/Window.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kova {

constexpr int DropEffectNone = 0;
constexpr int DropEffectCopy = 1;
// The storage-medium bit of a block in memory.
constexpr std::uint32_t DropMediumMemory = 1;

// What a drag carries: its formats in the order offered.
struct DropData {
    struct Offer {
        int format = 0;
        std::uint32_t media = 0;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Offer> offers;

    // The offer of the format on one of the media bits, or null.
    const Offer* Find(int format, std::uint32_t media) const;
};

class DragDropListener;

class DropTargetImpl {
public:
    struct Format {
        int format = 0;
        std::uint32_t media = 0;
    };

    explicit DropTargetImpl(DragDropListener& listener) : mListener(listener) {}

    // An existing entry of the format gets the bits added, else one is appended.
    void AddFormat(int format, std::uint32_t media);
    // The bits are cleared; an entry without bits goes.
    void RemoveFormat(int format, std::uint32_t media);
    const Format* FindFormat(int format) const;
    void SetAcceptAnyFormat(bool on) { mAcceptAny = on; }
    bool IsDragAccepted() const { return mDragAccepted; }

    HRESULT DragEnter(const DropData& data, int keyState, POINT point, int& effect);
    HRESULT DragOver(int keyState, POINT point, int& effect);
    HRESULT DragLeave();
    HRESULT Drop(const DropData& data, int keyState, POINT point, int& effect);

private:
    // The first format the listener accepts, or null.
    const DropData::Offer* Accept(const DropData& data, int keyState, POINT point, int& effect);
    const DropData::Offer* FindForDrop(const DropData& data) const;

    DragDropListener& mListener;
    std::vector<Format> mFormats;
    bool mAcceptAny = false;
    bool mDragAccepted = false;
};

class DragDropListener {
public:
    DragDropListener();
    DragDropListener(const DragDropListener&) = delete;
    DragDropListener& operator=(const DragDropListener&) = delete;
    virtual ~DragDropListener();

    void SetAcceptAnyFormat(bool on) { mDropTarget->SetAcceptAnyFormat(on); }
    void AddAcceptedFormat(int format, std::uint32_t media) { mDropTarget->AddFormat(format, media); }
    void RemoveAcceptedFormat(int format, std::uint32_t media) { mDropTarget->RemoveFormat(format, media); }
    DropTargetImpl& GetDropTarget() { return *mDropTarget; }

    virtual HWND GetDropWindow() = 0;
    // Accepts by leaving a non-zero effect; the effect is untouched here.
    virtual HRESULT DragEnter(const DropData& data, int keyState, POINT point, int& effect, int format);
    virtual HRESULT DragOver(int keyState, POINT point, int& effect);
    virtual void DragLeave();
    virtual HRESULT Drop(const DropData& data, int keyState, POINT point, int& effect, int format);

private:
    std::unique_ptr<DropTargetImpl> mDropTarget;
};

// The UTF-8 names of a file-list block: none when it has no more than its
// 20-byte header or its list offset is not inside it; wide names (UTF-16) are
// converted, and never read past the block.
void ReadDroppedFileNames(std::size_t size, std::vector<std::string>& names, const std::uint8_t* block);

} // namespace Kova
