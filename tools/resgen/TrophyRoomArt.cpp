#include "tools/resgen/TrophyRoomArt.h"

#include "game/screens/TrophyRoomLayout.h"

#include <algorithm>
#include <cmath>

namespace Kova::ResGen {

namespace {

constexpr std::uint32_t RoomGold = 0xFFC8A040;
constexpr std::uint32_t RoomWood = 0xFF6A4424;
constexpr std::uint32_t TableTop = 0xFF9A6A3A;
constexpr int FloorY = 470;
constexpr int TableWidth = 164;
constexpr int TableFrontHeight = 60;

// The table's front face from its top-left corner.
void TableFront(Picture& p, int x, int y)
{
    VerticalGradient(p, x, y, TableWidth, TableFrontHeight, 0xFF7A4A26, 0xFF3A2210, 10);
    FillRect(p, x, y, TableWidth, 4, 0xFFB07A40);
    FillRect(p, x + 8, y + TableFrontHeight - 8, TableWidth - 16, 3, 0xFF2A1808);
}

} // namespace

void DrawTrophyRoomScreen(Picture& p, const Entry& /*e*/)
{
    // Dark walls with panels, a wooden floor.
    VerticalGradient(p, 0, 0, p.width, FloorY, 0xFF1E0810, 0xFF40121E, 16);
    for (int x = 40; x < p.width; x += 120)
        BlendRect(p, x, 60, 100, FloorY - 90, 0x18FFFFFF);
    FillRect(p, 0, FloorY - 12, p.width, 12, 0xFF2A1408);
    VerticalGradient(p, 0, FloorY, p.width, p.height - FloorY, 0xFF4A2E18, 0xFF1A1008, 12);
    for (int y = FloorY + 14; y < p.height; y += 18)
        BlendRect(p, 0, y, p.width, 1, 0x40000000);

    // A shelf under each small trophy, where its foot stands.
    for (std::size_t notice = 1; notice < TrophyRoom::Notices.size(); ++notice) {
        const Rect& spot = TrophyRoom::Notices[notice].hover;
        const int top = spot.y + spot.height * 9 / 10;
        FillRect(p, spot.x - 10, top, spot.width + 20, 8, RoomWood);
        FillRect(p, spot.x - 10, top + 8, spot.width + 20, 3, 0xFF3A2410);
        BlendPolygon(p, {spot.x + 4.0, top + 11.0, spot.x + 14.0, top + 11.0, spot.x + 4.0, top + 30.0}, RoomWood);
        BlendPolygon(p, {spot.x + spot.width - 4.0, top + 11.0, spot.x + spot.width - 14.0, top + 11.0,
                         spot.x + spot.width - 4.0, top + 30.0},
                     RoomWood);
    }

    // The table in the middle: its top ends at the table line, its front below.
    const int tableX = TrophyRoom::TableFrontX;
    const int line = TrophyRoom::TableLineY;
    BlendRoundRect(p, tableX, line - 16, TableWidth, 20, 8, TableTop);
    FillRect(p, tableX + 10, line + TableFrontHeight, 12, FloorY - line - TableFrontHeight + 4, 0xFF3A2210);
    FillRect(p, tableX + TableWidth - 22, line + TableFrontHeight, 12, FloorY - line - TableFrontHeight + 4,
             0xFF3A2210);
    TableFront(p, tableX, line);

    // The portrait windows: a gold moulding around each, clear inside, so
    // that the frames and portraits drawn behind the room show through.
    for (const TrophyRoom::CharacterPlace& place : TrophyRoom::Characters) {
        const int w = 2 * (place.spotX - place.portraitX);
        const int h = 2 * (place.spotY - place.portraitY);
        BlendRoundRect(p, place.portraitX - 7, place.portraitY - 7, w + 14, h + 14, 4, 0xFF5A3A10);
        BlendRoundRect(p, place.portraitX - 5, place.portraitY - 5, w + 10, h + 10, 3, RoomGold);
        FillRect(p, place.portraitX + 3, place.portraitY + 3, w - 6, h - 6, 0x00000000);
        BlendRect(p, place.portraitX + w / 2 - 8, place.portraitY + h + 7, 16, 5, RoomGold);
    }
}

void DrawTrophyTableFront(Picture& p, const Entry& /*e*/)
{
    TableFront(p, 0, 0);
}

void DrawTrophySpotlight(Picture& p, const Entry& e)
{
    // Dark all round, clear in the middle: the light is where nothing is drawn.
    const double rx = e.width / 2.0;
    const double ry = e.height / 2.0;
    for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x) {
            const double d = std::hypot((x + 0.5 - rx) / rx, (y + 0.5 - ry) / ry);
            const double t = std::clamp((d - 0.45) / 0.55, 0.0, 1.0);
            const int alpha = static_cast<int>(255.0 * t * t * (3.0 - 2.0 * t)) / 8 * 8;
            p.At(x, y) = WithAlpha(0xFF000000, d >= 1.0 ? 255 : alpha);
        }
}

void DrawTrophyExitButton(Picture& p, const Entry& e)
{
    // A gold frame round the 120 by 40 plate the Continue label stands on.
    const int inX = -TrophyRoom::ButtonFrameDx;
    const int inY = -TrophyRoom::ButtonFrameDy;
    const int plateW = e.width - 2 * inX;
    const int plateH = e.height - 2 * inY;
    BlendRoundRect(p, 0, 0, e.width, e.height, 18, 0xFF4A2A08);
    BlendRoundRect(p, 3, 3, e.width - 6, e.height - 6, 15, RoomGold);
    BlendRoundRect(p, 9, 8, e.width - 18, e.height - 16, 11, 0xFF5A3410);
    DrawPanel(p, inX, inY, plateW, plateH, 0xFF38A040, 10);
    BlendStar(p, 16, e.height / 2.0, 7, 3, 4, 0, 0xFFFFF0B0);
    BlendStar(p, e.width - 16, e.height / 2.0, 7, 3, 4, 0, 0xFFFFF0B0);
}

} // namespace Kova::ResGen
