// What the board offers its rules, its launcher and its effects beyond its
// game flow, and the answers the objects' drawing reads from the current board.

#include "game/board/Board.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/looks/LevelObjImages.h"
#include "game/looks/ObjDrawer.h"
#include "game/presentation/EffectMgr.h"

#include "game/rules/BoardRules.h"
#include "game/physics/Ball.h"
#include "game/physics/PhysObj.h"
#include "game/presentation/DrawHelpers.h"
#include "game/board/CurrentBoard.h"

namespace Kova {

void Board::SetShakeTicks(int ticks)
{
    mView.mShakeTicks = ticks;
}

Image* Board::GetPlayFieldPicture(Vector2& offset) const
{
    if (!mView.mPlayFieldPictureValid)
        return nullptr;
    offset = {0, 0};
    return mView.mPlayFieldPicture.get();
}

Vector2 Board::GetScreenOffset() const
{
    return {static_cast<float>(FieldX), static_cast<float>(FieldY)};
}

Vector2 Board::BoardToScreen(Vector2 point) const
{
    Vector2 screen = point + GetScreenOffset();
    // As PushZoomTransform draws it.
    if (mMatch.GetZoomState().mZoom > 0 && mMatch.GetZoomState().mZoomEnabled && IsDrawing3D()) {
        screen.x = (screen.x - mMatch.GetZoomState().mZoomCenterX) * (1 + mMatch.GetZoomState().mZoom) + mMatch.GetZoomState().mZoomCenterX;
        screen.y = (screen.y - mMatch.GetZoomState().mZoomCenterY) * (1 + mMatch.GetZoomState().mZoom) + mMatch.GetZoomState().mZoomCenterY;
    }
    return screen;
}

void Board::DrawPlayFieldPicture(bool in3D)
{
    mView.mPlayFieldPictureValid = false;
    if (!in3D || mMatch.GetEffects().FindEffect(EffectType::SpaceLens) == nullptr)
        return;
    if (mView.mPlayFieldPicture == nullptr)
        mView.mPlayFieldPicture = std::make_unique<MemoryImage>();
    if (mView.mPlayFieldPicture->GetWidth() != FieldWidth || mView.mPlayFieldPicture->GetHeight() != FieldHeight)
        mView.mPlayFieldPicture->CreateBlank(FieldWidth, FieldHeight);
    // Drawn in software: the picture is sampled as a texture, never shown itself.
    const ScopedDrawing3D software(false);
    Graphics g(mView.mPlayFieldPicture.get());
    g.SetColor({0, 0, 0, 255});
    g.FillRect(0, 0, FieldWidth, FieldHeight);
    g.SetColor({255, 255, 255, 255});
    for (PhysObj* object : mDrawLayers[0])
        mObjDrawer->Draw(g, *object);
    for (PhysObj* object : mDrawLayers[1])
        mObjDrawer->DrawShadow(g, *object);
    for (PhysObj* object : mDrawLayers[2])
        mObjDrawer->Draw(g, *object);
    mView.mPlayFieldPictureValid = true;
}

void Board::InstallDrawQueries()
{
    SetObjImages(&LevelObjImages());
    gGameDrawQueries.boardTick = [] {
        const Board* board = GetCurrentBoard();
        return board != nullptr ? board->GetStepping().mBoardUpdateCount : 0;
    };
    gGameDrawQueries.inFeverFinale = [] {
        const Board* board = GetCurrentBoard();
        return board != nullptr && board->GetRules().GetFlow().mFever;
    };
    gGameDrawQueries.isDuel = [] {
        const Board* board = GetCurrentBoard();
        return board != nullptr && board->GetRules().mPlayers.mDuel;
    };
}

} // namespace Kova
