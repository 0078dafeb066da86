#pragma once

namespace Kova {

// Per-node switches carried down the tree walks.
enum WidgetFlag : int {
    UpdateFlag = 0x01,           // Update runs in the update walk
    DirtyEachUpdateFlag = 0x02,  // marked dirty at every update walk
    DrawFlag = 0x04,             // Draw runs in the draw walk
    ClipFlag = 0x08,             // drawing is clipped to the node's rectangle
    MouseFlag = 0x10,            // the node and its subtree take part in hit testing
    FocusFlag = 0x20,            // the node may hold the keyboard focus
};

// The root's flags: everything but DirtyEachUpdateFlag.
inline constexpr int DefaultWidgetFlags = UpdateFlag | DrawFlag | ClipFlag | MouseFlag | FocusFlag;

// Bits to add and bits to remove; applied as (flags | add) & ~remove.
struct FlagModifier {
    int addFlags = 0;
    int removeFlags = 0;

    constexpr int Apply(int flags) const { return (flags | addFlags) & ~removeFlags; }
    constexpr bool operator==(const FlagModifier&) const = default;
};

// The flags of one walk: nodes below the base-modal widget get the below-modal
// word, the base-modal widget and everything after it the above-modal word.
struct WidgetFlagState {
    int aboveModalFlags = DefaultWidgetFlags;
    int belowModalFlags = DefaultWidgetFlags;
    bool passedModal = true;

    constexpr int Flags() const { return passedModal ? aboveModalFlags : belowModalFlags; }
};

} // namespace Kova
