#pragma once
// Where the trophy room's eleven portrait frames and four shelf trophies
// stand, and what the spotlight, the sparkles and the speech bubbles do at
// each. Characters are in their catalogue order; notices are the unlocked
// features (adventure, all clear, challenges, ace).

#include "framework/core/Rect.h"
#include "game/presentation/SpeechBubble.h"

#include <array>

namespace Kova::TrophyRoom {

inline constexpr int ScreenWidth = 800;
inline constexpr int ScreenHeight = 600;
inline constexpr int CharacterCount = 11;
inline constexpr int NoticeCount = 4;
inline constexpr int TwinklePointCount = 13;

struct CharacterPlace {
    int spotX, spotY;         // the hidden frame's centre, the spotlight's target
    int portraitX, portraitY; // the portrait's top-left corner
    int sparkleX, sparkleY, sparkleWidth, sparkleHeight;
    bool ellipse;
    float spotlightSize;
    int bubbleDx, bubbleDy; // the pointer's tip, from the spot
    BubblePointer pointer;
};

inline constexpr std::array<CharacterPlace, CharacterCount> Characters = {{
    {101, 310, 73, 264, 104, 310, 54, 80, false, 0.4f, 9, -1, BubblePointer::LeftLow},
    {575, 418, 544, 378, 575, 418, 60, 65, false, 0.4f, -7, -3, BubblePointer::RightLow},
    {114, 440, 80, 398, 110, 444, 40, 74, true, 0.0f, 10, -5, BubblePointer::BottomLeft},
    {202, 136, 167, 92, 202, 140, 50, 86, false, 0.4f, 2, -2, BubblePointer::LeftHigh},
    {603, 133, 565, 81, 599, 136, 55, 100, false, 0.5f, -10, 0, BubblePointer::RightHigh},
    {192, 287, 165, 244, 194, 287, 34, 65, true, 0.0f, 8, -7, BubblePointer::LeftLow},
    {276, 304, 245, 268, 277, 300, 48, 58, false, 0.4f, 4, -8, BubblePointer::LeftLow},
    {569, 288, 540, 251, 565, 290, 40, 71, true, 0.0f, -10, 3, BubblePointer::RightLow},
    {224, 428, 192, 386, 222, 428, 51, 57, false, 0.4f, 10, 0, BubblePointer::BottomLeft},
    {679, 296, 631, 254, 677, 296, 56, 80, false, 0.4f, -8, -3, BubblePointer::RightLow},
    {699, 436, 670, 402, 698, 440, 40, 71, true, 0.0f, -10, 5, BubblePointer::RightLow},
}};

struct NoticePlace {
    int trophyX, trophyY; // the shelf trophy's top-left corner
    Rect hover;
    int spotX, spotY;
    float spotlightSize;
    int sparkleX, sparkleY, sparkleWidth, sparkleHeight;
    std::array<std::array<int, 2>, TwinklePointCount> twinkles; // from the trophy's corner
};

inline constexpr std::array<NoticePlace, NoticeCount> Notices = {{
    {330, 224, Rect(332, 224, 140, 150), 404, 294, 0.75f, 404, 340, 140, 65,
     {{{4, 28}, {13, 2}, {140, 29}, {134, 10}, {107, 23}, {90, 66}, {59, 68}, {93, 100}, {99, 41}, {57, 60},
       {45, 41}, {86, 24}, {45, 103}}}},
    {458, 23, Rect(458, 23, 64, 125), 490, 94, 0.5f, 490, 89, 60, 125,
     {{{21, 2}, {63, 22}, {2, 28}, {51, 58}, {8, 105}, {10, 60}, {28, 34}, {51, 27}, {21, 14}, {22, 82}, {40, 54},
       {21, 2}, {63, 22}}}},
    {343, 8, Rect(343, 8, 114, 128), 403, 77, 0.5f, 403, 77, 90, 120,
     {{{1, 6}, {42, 13}, {71, 57}, {30, 85}, {111, 23}, {76, 28}, {66, 87}, {33, 52}, {70, 57}, {1, 6}, {42, 13},
       {71, 57}, {30, 85}}}},
    {288, 46, Rect(288, 46, 54, 120), 314, 106, 0.5f, 314, 106, 50, 120,
     {{{4, 17}, {54, 27}, {31, 7}, {21, 0}, {52, 42}, {18, 87}, {33, 37}, {35, 61}, {15, 14}, {48, 27}, {4, 17},
       {54, 27}, {31, 7}}}},
}};

// The adventure trophy rises out of a hole in the table; the table's front
// edge hides what is still below it.
inline constexpr int TableLineY = 364;
inline constexpr int TableFrontX = 320;
inline constexpr int HoleX = 402;
inline constexpr int GlowX = 403;

// The Continue button rests here, its frame 32 left of it and 16 above.
inline constexpr int ButtonY = 533;
inline constexpr int ButtonFrameDx = -32;
inline constexpr int ButtonFrameDy = -16;

} // namespace Kova::TrophyRoom
