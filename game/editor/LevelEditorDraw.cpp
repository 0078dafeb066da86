// The editor's picture: the objects, the grid, the selection's overlays, the
// rubber band and the status line.

#include "game/editor/LevelEditor.h"

#include "framework/core/Matrix3.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/board/Board.h"
#include "game/board/BoardDraw.h"
#include "game/board/InterfaceMgr.h"
#include "game/content/ResourceIds.h"
#include "game/looks/ObjLooks.h"
#include "game/presentation/DrawHelpers.h"
#include "game/rules/CharacterMgr.h"
#include "platform/Clipboard.h"

#include <algorithm>
#include <cmath>

namespace Kova {

namespace {

constexpr std::uint32_t OverlayColour = 0xBBBBFF;
constexpr std::uint32_t SingleSelectOverlayColour = 0x808080;
constexpr std::uint32_t CurrentOverlayColour = 0x00FF00;
constexpr std::uint32_t FrameColour = 0x00FFFF;
constexpr int FrameWidth = 340;
constexpr int FrameHeight = 330;
constexpr int WideClip = 100000;
constexpr int BannerX = 300;
constexpr int BannerY = 30;

int PositiveModulo(int value, int divisor)
{
    const int r = value % divisor;
    return r < 0 ? r + divisor : r;
}

} // namespace

void LevelEditor::RebuildGridImage()
{
    mDrawnGrid = {mGrid.originX, mGrid.originY, mGrid.width, mGrid.height};
    mGridImage->ClearBits();
    std::uint32_t* bits = mGridImage->GetBits();
    for (int y = 1; y < GridImageSize; y += mGrid.height)
        for (int x = 1; x < GridImageSize; x += mGrid.width)
            bits[y * GridImageSize + x] = 0xFFFFFFFF;
    mGridImage->RecordBitsChange();
}

void LevelEditor::DrawGrid(Graphics& g)
{
    if (!mGrid.on)
        return;
    if (mDrawnGrid != std::array<int, 4>{mGrid.originX, mGrid.originY, mGrid.width, mGrid.height})
        RebuildGridImage();
    int x0 = PositiveModulo(mGrid.originX, mGrid.width);
    if (x0 > 0)
        x0 -= mGrid.width;
    int y0 = PositiveModulo(mGrid.originY, mGrid.height);
    if (y0 > 0)
        y0 -= mGrid.height;
    const int stepX = ((GridImageSize - 1) / mGrid.width) * mGrid.width;
    const int stepY = ((GridImageSize - 1) / mGrid.height) * mGrid.height;
    const int left = static_cast<int>(std::floor(mView.panX));
    const int top = static_cast<int>(std::floor(mView.panY));
    const int startX = left + PositiveModulo(x0 - left, stepX) - stepX;
    const int startY = top + PositiveModulo(y0 - top, stepY) - stepY;
    for (int y = startY; y < top + mHeight; y += stepY)
        for (int x = startX; x < left + mWidth; x += stepX)
            g.DrawImage(mGridImage.get(), x - 1, y - 1);
}

void LevelEditor::DrawObjectOverlay(Graphics& g, PhysObj& object, std::uint32_t colour)
{
    g.SetColor(Color::FromArgb(colour));
    if (object.mEditShowPath)
        DrawObjectMoverPath(g, object);
    if (object.mEditSelected == 0)
        return;
    const bool polygonBeingMade = mMode == EditorModeMakePoly && &object == mCurrent.Get();
    if (mView.handleDisplay == 1 && !polygonBeingMade)
        DrawObjectHandles(g, object);
    if (!mView.drawSelection)
        return;
    g.SetColor(Color::FromArgb(colour));
    if (Mover* mover = object.mMover.Get(); mover != nullptr && mover->GetParent() != nullptr) {
        const Mover& parent = *mover->GetParent();
        g.DrawLine(static_cast<int>(mover->mCenterX), static_cast<int>(mover->mCenterY),
                   static_cast<int>(parent.mCenterX), static_cast<int>(parent.mCenterY));
    }
    DrawObjectOutline(g, object);
}

void LevelEditor::Draw(Graphics& g)
{
    g.SetColor(Color(0, 0, 0));
    g.FillRect(0, 0, mWidth, mHeight);

    g.PushState();
    const bool zoomed = IsDrawing3D(g) && mView.zoom != 1.0f && GetDisplayTransforms() != nullptr;
    if (zoomed) {
        g.SetClipRect(-WideClip, -WideClip, 2 * WideClip, 2 * WideClip);
        Matrix3 matrix;
        matrix.Translate(-mView.panX - static_cast<float>(mWidth) / 2, -mView.panY - static_cast<float>(mHeight) / 2);
        matrix.Scale(mView.zoom, mView.zoom);
        matrix.Translate(static_cast<float>(mWidth) / 2, static_cast<float>(mHeight) / 2);
        PushDisplayTransform(matrix);
    } else {
        g.translateX -= mView.panX;
        g.translateY -= mView.panY;
    }

    const PhysObjList& objects = mBoard.mMatch.GetWorld().GetObjects();
    for (const RefPtr<PhysObj>& object : objects)
        if (object->MatchesFlags(mView.displayMask) && object->mBackground)
            DrawObject(g, *object);
    for (const RefPtr<PhysObj>& object : objects)
        if (object->MatchesFlags(mView.displayMask) && !object->mBackground)
            DrawObjectShadow(g, *object);

    if (mView.frameView) {
        g.SetColor(Color::FromArgb(FrameColour));
        g.DrawRect(0, 0, FrameWidth, FrameHeight);
        if (Image* back = Res::IMAGE_IP_SHOOTERBACK) {
            const int cellWidth = back->GetCelWidth();
            g.DrawImageCel(back, 180 - cellWidth / 2, 15 - back->GetCelHeight() / 2, 0);
        }
        // The launcher as the character's panel holds it at rest, centred below the back plate.
        const CharacterMgr* characters = mBoard.mMatch.GetCharacters();
        if (MemoryImage* launcher = characters != nullptr ? characters->GetPanelImage() : nullptr) {
            constexpr int Width = CharacterMgr::PanelWidth;
            constexpr int Height = CharacterMgr::PanelRowHeight;
            g.DrawImageSrc(launcher, 180 - Width / 2, 68 - Height / 2, Rect(0, 0, Width, Height));
        }
    } else if (mView.viewLayer >= ViewLayerInterface) {
        g.PushState();
        g.Translate(-Board::FieldX, -Board::FieldY);
        mBoard.mInterfaceMgr->Draw(g);
        mBoard.mInterfaceMgr->DrawShotMeter(g);
        g.PopState();
    }

    DrawGrid(g);

    const std::uint32_t plain = mSingleSelect ? SingleSelectOverlayColour : OverlayColour;
    for (const RefPtr<PhysObj>& object : objects) {
        if (!object->MatchesFlags(mView.displayMask))
            continue;
        if (!object->mBackground)
            DrawObject(g, *object);
        const bool current = object.Get() == mCurrent.Get();
        if (current && mSingleSelect)
            continue;
        DrawObjectOverlay(g, *object, current ? CurrentOverlayColour : plain);
    }
    if (mSingleSelect && mCurrent && mCurrent->MatchesFlags(mView.displayMask))
        DrawObjectOverlay(g, *mCurrent, CurrentOverlayColour);

    if (mRubberBand) {
        const int x2 = static_cast<int>(GetMouseBoardX());
        const int y2 = static_cast<int>(GetMouseBoardY());
        const int x1 = static_cast<int>(mGrabX);
        const int y1 = static_cast<int>(mGrabY);
        g.SetColor(Color(255, 255, 255));
        g.DrawRect(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
    }
    if (!mView.frameView) {
        g.SetColor(Color::FromArgb(FrameColour));
        g.DrawRect(0, 0, Board::FieldWidth - 1, Board::FieldHeight - 1);
    }

    if (zoomed)
        PopDisplayTransform();
    g.PopState();

    DrawStatusText(g);
    DrawCurveBanner(g);
}

void LevelEditor::DrawCurveBanner(Graphics& g)
{
    Font* font = Res::FONT_OVERLOAD16OUTLINE;
    // Read from the system, not through the application: a recorded demo keeps the application's reads,
    // and drawing is not replayed in step with them.
    if (font == nullptr || !Platform::GetClipboardText().starts_with(CurveTextStart))
        return;
    const double blink = std::clamp(GetCurveValue(mBannerBlink), 0.0, 1.0);
    AdvanceCurve(mBannerBlink);
    g.SetFont(font);
    g.SetColor(Color(255, 0, 0, static_cast<int>(255 * blink)));
    g.DrawString("LEFT CLICK _CV TO SET", BannerX, BannerY);
}

void LevelEditor::DrawStatusText(Graphics& g)
{
    Font* font = Res::FONT_SMALL;
    if (font == nullptr)
        return;
    std::string text = "Edit";
    if (mOrderMode) {
        text = "Edit (Order Mode)";
    } else {
        if (mMultiPlace)
            text += " (Multi Place)";
        static constexpr const char* ModeNames[] = {"", " (Drag)", " (Make Poly)", " (Center Drag)", " (Image Drag)"};
        text += ModeNames[mMode];
        if (mSingleSelect)
            text += " (Single Sel)";
        if (!mView.drawSelection)
            text += " (No Draw Sel)";
        if (mPaused)
            text += " (Paused)";
    }
    g.SetFont(font);
    const int y = font->GetAscent();
    g.SetColor(Color(0, 0, 0));
    g.DrawString(text, 12, y + 2);
    g.SetColor(Color(255, 255, 255));
    g.DrawString(text, 10, y);
}

} // namespace Kova
