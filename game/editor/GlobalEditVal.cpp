#include "game/editor/GlobalEditVal.h"

#include "game/board/Board.h"
#include "game/editor/LevelEditor.h"

namespace Kova {

namespace {

constexpr int GridMin = LevelEditor::GridMin;
constexpr int GridMax = LevelEditor::GridMax;
constexpr float ZoomMin = LevelEditor::ZoomMin;
constexpr float ZoomMax = LevelEditor::ZoomMax;
constexpr std::uint32_t MaskBits = 0xFFFFF;

} // namespace

bool GlobalEditVal::EditProperty(const std::string& name, bool setting)
{
    LevelEditor& e = mEditor;
    if (name == "grid_x")
        return SyncInt(e.mGrid.originX);
    if (name == "grid_y")
        return SyncInt(e.mGrid.originY);
    if (name == "grid_width")
        return SyncIntRange(e.mGrid.width, GridMin, GridMax);
    if (name == "grid_height")
        return SyncIntRange(e.mGrid.height, GridMin, GridMax);
    if (name == "grid_zoom")
        return SyncFloatRange(e.mView.zoom, ZoomMin, ZoomMax);
    if (name == "grid_size") {
        if (setting) {
            int size = 0;
            SyncInt(size);
            const int cells = size < GridMin / 5 ? GridMin : (size > GridMax / 5 ? GridMax : size * 5);
            e.mGrid.width = e.mGrid.height = cells;
            return true;
        }
        if (e.mGrid.width != e.mGrid.height || e.mGrid.width % 5 != 0)
            return false;
        return SetPendingNumber(e.mGrid.width / 5) || mPendingValue == nullptr;
    }
    if (name == "brickdef_radius")
        return SyncFloat(e.mBrickDefaults.radius);
    if (name == "brickdef_angle")
        return SyncFloat(e.mBrickDefaults.angle);
    if (name == "brickdef_leftangle")
        return SyncFloat(e.mBrickDefaults.leftAngle);
    if (name == "brickdef_rightangle")
        return SyncFloat(e.mBrickDefaults.rightAngle);
    if (name == "brickdef_thickness")
        return SyncFloat(e.mBrickDefaults.thickness);
    if (name == "brickdef_rotation")
        return SyncFloat(e.mBrickDefaults.rotation);
    if (name == "brickdef_subdiv")
        return SyncInt(e.mBrickDefaults.subdivisions);
    if (name == "brickdef_type")
        return SyncInt(e.mBrickDefaults.type);
    if (name == "display_flags" || name == "select_flags") {
        const bool display = name == "display_flags";
        if (!setting)
            return SetPendingNumber((display ? e.mView.displayMask : e.mView.selectMask) & MaskBits) ||
                   mPendingValue == nullptr;
        std::uint32_t mask = 0;
        SyncUInt(mask);
        if (display)
            e.SetDisplayFlags(mask & MaskBits);
        else
            e.SetSelectFlags(mask & MaskBits);
        return true;
    }
    if (!setting) {
        if (name == "count_pegs")
            return SetPendingNumber(CountObjects(SelectPeg)) || mPendingValue == nullptr;
        if (name == "count_ballpegs")
            return SetPendingNumber(CountObjects(SelectPeg | SelectRound)) || mPendingValue == nullptr;
        if (name == "count_brickpegs")
            return SetPendingNumber(CountObjects(SelectPeg | SelectBrick)) || mPendingValue == nullptr;
    }
    return false;
}

int GlobalEditVal::CountObjects(std::uint32_t bits) const
{
    int count = 0;
    for (const RefPtr<PhysObj>& object : mEditor.GetBoard().mMatch.GetWorld().GetObjects()) {
        if (mEditor.mPlacing != 0 && mEditor.IsSelected(object.Get()))
            continue;
        if ((object->GetSelectFlags() & bits) == bits)
            ++count;
    }
    return count;
}

} // namespace Kova
