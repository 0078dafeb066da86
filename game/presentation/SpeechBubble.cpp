#include "game/presentation/SpeechBubble.h"

#include "framework/app/KovaAppBase.h"
#include "framework/core/Conversions.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/content/ResourceIds.h"

#include <algorithm>

namespace Kova {

namespace {

// The frame's stretched pieces; an empty area draws nothing.
void DrawStretched(Graphics& g, Image* piece, int x, int y, int w, int h)
{
    if (piece != nullptr && w > 0 && h > 0)
        g.DrawImageStretched(piece, x, y, w, h);
}

void DrawPiece(Graphics& g, Image* piece, int x, int y)
{
    if (piece != nullptr)
        g.DrawImage(piece, x, y);
}

int Whole(double value)
{
    return TruncSaturate<int>(value);
}

} // namespace

SpeechBubble::SpeechBubble()
{
    SetCurveFromString(appearOffset, "b+-50,50,0.01,0.15,####        )Y#jG xPP##");
    SetCurveFromString(appearScale, "b+0,1,0.01,0.15,;1^<         ~~###");
    SetCurveFromString(appearAlpha, "b+0,1,0.01,0.15,####         ~~###");
    SetCurveFromString(disappearScale, "b+0,1,0.01,0.1,~###         ~(@[*");
    SetCurveFromString(disappearOffset, "b+0,20,0.01,0.1,#%Yr         ~~ccC");
    SetCurveFromString(disappearAlpha, "b+0,1,0.01,0.1,~###         ~####");
    frameImages = {Res::IMAGE_TROPHY_SPEECH_BR, Res::IMAGE_TROPHY_SPEECH_BL, Res::IMAGE_TROPHY_SPEECH_B,
                   Res::IMAGE_TROPHY_SPEECH_TL, Res::IMAGE_TROPHY_SPEECH_T,  Res::IMAGE_TROPHY_SPEECH_TR,
                   Res::IMAGE_TROPHY_SPEECH_L,  Res::IMAGE_TROPHY_SPEECH_R,  Res::IMAGE_TROPHY_SPEECH_C,
                   Res::IMAGE_TROPHY_SPEECH_BP, Res::IMAGE_TROPHY_SPEECH_LP, Res::IMAGE_TROPHY_SPEECH_RP,
                   Res::IMAGE_TROPHY_SPEECH_TP};
}

SpeechBubble::~SpeechBubble() = default;

int SpeechBubble::PieceWidth(Piece piece) const
{
    const Image* image = frameImages[piece];
    return image != nullptr ? image->GetWidth() : 0;
}

int SpeechBubble::PieceHeight(Piece piece) const
{
    const Image* image = frameImages[piece];
    return image != nullptr ? image->GetHeight() : 0;
}

bool SpeechBubble::HasLeftPointer() const
{
    return pointerKind == BubblePointer::LeftHigh || pointerKind == BubblePointer::LeftLow;
}

bool SpeechBubble::HasRightPointer() const
{
    return pointerKind == BubblePointer::RightHigh || pointerKind == BubblePointer::RightLow;
}

bool SpeechBubble::HasTopPointer() const
{
    return pointerKind == BubblePointer::TopLeft || pointerKind == BubblePointer::TopRight;
}

bool SpeechBubble::HasBottomPointer() const
{
    return pointerKind == BubblePointer::BottomLeft || pointerKind == BubblePointer::BottomRight;
}

int SpeechBubble::LeftMargin() const
{
    return HasLeftPointer() ? PieceWidth(LeftPointer) : 0;
}

int SpeechBubble::TopMargin() const
{
    return HasTopPointer() ? PieceHeight(TopPointer) : 0;
}

void SpeechBubble::SetText(const std::string& newText, const Color& color, Font* newFont)
{
    text = newText;
    textColor = color;
    font = newFont;
    Layout();
}

void SpeechBubble::SetWidth(int newWidth)
{
    width = newWidth;
    Layout();
}

void SpeechBubble::SetTextInset(int insetX)
{
    textInsetX = insetX;
    textInsetY = -20;
    Layout();
}

void SpeechBubble::Layout()
{
    if (!text.empty()) {
        innerWidth = width;
        Graphics measure;
        measure.SetFont(font);
        // The negative insets let the text run 40 pixels into the frame.
        innerHeight = Graphics::MeasureWrappedText(measure, innerWidth - 2 * textInsetX, text, lineSpacing) - 40;
    }
    ComputeAnchor();
}

void SpeechBubble::ComputeAnchor()
{
    innerWidth = std::max({innerWidth, PieceWidth(Centre), minInnerWidth});
    innerHeight = std::max(innerHeight, minInnerHeight);

    const int topLeftHeight = PieceHeight(TopLeftCorner);
    int ax = 0;
    int ay = 0;
    switch (pointerKind) {
    case BubblePointer::LeftHigh:
        ax = -23;
        ay = topLeftHeight + PieceHeight(LeftPointer);
        break;
    case BubblePointer::LeftLow:
        ax = -23;
        ay = topLeftHeight + PieceHeight(LeftPointer) + innerHeight - 40;
        break;
    case BubblePointer::RightHigh:
        ax = PieceWidth(RightPointer) + PieceWidth(LeftEdge) + innerWidth + 22;
        ay = topLeftHeight + PieceHeight(RightPointer);
        break;
    case BubblePointer::RightLow:
        ax = PieceWidth(RightPointer) + PieceWidth(LeftEdge) + innerWidth + 22;
        ay = topLeftHeight + PieceHeight(RightPointer) + innerHeight - 40;
        break;
    case BubblePointer::TopLeft:
        ax = PieceWidth(TopLeftCorner) - PieceWidth(TopPointer) + 40;
        ay = -23;
        break;
    case BubblePointer::TopRight:
        ax = innerWidth + PieceWidth(TopLeftCorner) - PieceWidth(TopPointer);
        ay = -23;
        break;
    case BubblePointer::BottomLeft:
        ax = PieceWidth(BottomLeftCorner) - PieceWidth(BottomPointer) + 40;
        ay = topLeftHeight + PieceHeight(BottomPointer) + innerHeight + 21;
        break;
    case BubblePointer::BottomRight:
        ax = innerWidth + PieceWidth(BottomLeftCorner) - PieceWidth(BottomPointer);
        ay = topLeftHeight + PieceHeight(BottomPointer) + innerHeight + 21;
        break;
    case BubblePointer::None:
    case BubblePointer::Keep:
        break;
    }
    anchorX = static_cast<float>(ax + pointerOffsetX);
    anchorY = static_cast<float>(ay + pointerOffsetY);
    dirty = true;
}

void SpeechBubble::SetPointer(BubblePointer kind, int offsetX)
{
    pointerKind = kind;
    pointerOffsetX = offsetX;
    pointerOffsetY = 0;
    ComputeAnchor();
}

void SpeechBubble::PointAt(BubblePointer kind, int offsetX, float targetX, float targetY)
{
    if (kind != BubblePointer::Keep || offsetX != 0)
        SetPointer(kind, offsetX);
    x = Whole(static_cast<double>(targetX) - anchorX);
    y = Whole(static_cast<double>(targetY) - anchorY);
}

Rect SpeechBubble::GetRect() const
{
    return Rect(x, y, PieceWidth(BottomRightCorner) + PieceWidth(TopLeftCorner) + innerWidth,
                PieceHeight(BottomRightCorner) + PieceHeight(TopLeftCorner) + innerHeight);
}

bool SpeechBubble::Show(int delayUpdates)
{
    if (state != BubbleState::Hidden)
        return false;
    SetState(BubbleState::Appearing, delayUpdates);
    return true;
}

bool SpeechBubble::Hide()
{
    if (state != BubbleState::Shown)
        return false;
    SetState(BubbleState::Disappearing, 0);
    return true;
}

MemoryImage* SpeechBubble::GetImage()
{
    if (dirty || !image)
        RenderImage();
    return image.get();
}

double SpeechBubble::GetAlpha()
{
    return GetCurveValue(state == BubbleState::Disappearing ? disappearAlpha : appearAlpha);
}

void SpeechBubble::SetState(BubbleState newState, int delayUpdates)
{
    if (delayUpdates > 0) {
        pendingState = newState;
        delay = delayUpdates;
        return;
    }
    // A state entered now replaces one still waiting, which would otherwise
    // restart the animation when its delay ran out.
    delay = 0;
    if (newState == state)
        return;
    state = newState;
    if (state == BubbleState::Appearing) {
        if (sound >= 0 && AppInstance != nullptr)
            AppInstance->PlaySound(sound);
        SetCurveTime(appearScale, 0);
        SetCurveTime(appearOffset, 0);
        SetCurveTime(appearAlpha, 0);
    } else if (state == BubbleState::Disappearing) {
        SetCurveTime(disappearScale, 0);
        SetCurveTime(disappearOffset, 0);
        SetCurveTime(disappearAlpha, 0);
    }
}

void SpeechBubble::RenderImage()
{
    if (keepImage && image)
        return;
    image.reset();
    dirty = false;

    const int left = LeftMargin();
    const int right = HasRightPointer() ? PieceWidth(RightPointer) : 0;
    const int top = TopMargin();
    const int bottom = HasBottomPointer() ? PieceHeight(BottomPointer) : 0;
    const Rect frame = GetRect();
    image = std::make_unique<MemoryImage>();
    image->CreateBlank(std::max(0, left + right + frame.width), std::max(0, top + bottom + frame.height));

    Graphics g(image.get());
    const int middleX = left + PieceWidth(TopLeftCorner);
    const int rightX = middleX + innerWidth;
    const int middleY = top + PieceHeight(TopLeftCorner);
    const int bottomY = middleY + innerHeight;
    DrawPiece(g, frameImages[TopLeftCorner], left, top);
    DrawStretched(g, frameImages[TopEdge], middleX, top, innerWidth, PieceHeight(TopEdge));
    DrawPiece(g, frameImages[TopRightCorner], rightX, top);
    DrawStretched(g, frameImages[LeftEdge], left, middleY, PieceWidth(LeftEdge), innerHeight);
    DrawStretched(g, frameImages[Centre], middleX, middleY, innerWidth, innerHeight);
    DrawStretched(g, frameImages[RightEdge], rightX, middleY, PieceWidth(RightEdge), innerHeight);
    DrawPiece(g, frameImages[BottomLeftCorner], left, bottomY);
    DrawStretched(g, frameImages[BottomEdge], middleX, bottomY, innerWidth, PieceHeight(BottomEdge));
    DrawPiece(g, frameImages[BottomRightCorner], rightX, bottomY);

    const int tipX = Whole(anchorX) + left;
    if (HasLeftPointer() || HasRightPointer()) {
        const Piece piece = HasLeftPointer() ? LeftPointer : RightPointer;
        const int pointerX = piece == LeftPointer ? tipX : tipX - PieceWidth(RightPointer);
        // The pointer's tip is its bottom corner; it stays beside the side edge.
        const int wanted = Whole(anchorY) + top - PieceHeight(piece);
        const int highest = PieceHeight(TopRightCorner) + top - 5;
        const bool high = pointerKind == BubblePointer::LeftHigh || pointerKind == BubblePointer::RightHigh;
        const int lowest = PieceHeight(TopRightCorner) + top + innerHeight - (high ? 25 : 0);
        // With a short side edge the upper limit wins, keeping the pointer on the frame.
        const int pointerY = std::max(highest, std::min(wanted, lowest));
        if (pointerY != wanted) {
            // Move the whole bubble instead, so that the tip still meets its target.
            const int shift = pointerY - wanted;
            anchorY += static_cast<float>(shift);
            y -= shift;
        }
        DrawPiece(g, frameImages[piece], pointerX, pointerY);
    } else if (HasTopPointer()) {
        DrawPiece(g, frameImages[TopPointer], tipX, Whole(anchorY) + top);
    } else if (HasBottomPointer()) {
        DrawPiece(g, frameImages[BottomPointer], tipX, Whole(anchorY) + top - PieceHeight(BottomPointer));
    }

    g.SetFont(font);
    g.SetColor(textColor);
    g.DrawWrappedText(text,
                      Rect(textInsetX + PieceWidth(TopLeftCorner) + left, textInsetY + PieceHeight(TopLeftCorner) + top,
                           innerWidth - 2 * textInsetX, innerHeight - 2 * textInsetY),
                      lineSpacing, justification);
}

void SpeechBubble::Update()
{
    if (!image || dirty)
        RenderImage();

    if (delay > 0 && --delay == 0)
        SetState(pendingState, 0);

    switch (state) {
    case BubbleState::Appearing:
        AdvanceCurve(appearScale);
        AdvanceCurve(appearOffset);
        AdvanceCurve(appearAlpha);
        if (IsCurvePastEnd(appearScale))
            SetState(BubbleState::Shown, 0);
        break;
    case BubbleState::Shown:
        if (displayTime > 0 && --displayTime == 0)
            Hide();
        break;
    case BubbleState::Disappearing:
        AdvanceCurve(disappearScale);
        AdvanceCurve(disappearOffset);
        AdvanceCurve(disappearAlpha);
        if (IsCurvePastEnd(disappearScale))
            SetState(BubbleState::Hidden, 0);
        break;
    case BubbleState::Hidden:
        break;
    }
}

void SpeechBubble::Draw(Graphics& g)
{
    if (state == BubbleState::Hidden || !image)
        return;
    const bool leaving = state == BubbleState::Disappearing;
    const double offset = GetCurveValue(leaving ? disappearOffset : appearOffset);
    const double scale = GetCurveValue(leaving ? disappearScale : appearScale);
    const double alpha = GetAlpha();

    // The image's top-left corner: the frame's, less the pointer's margins.
    const double left = x - LeftMargin();
    const double top = y + offset - TopMargin();
    const double w = image->GetWidth();
    const double h = image->GetHeight();
    const int drawWidth = Whole(scale * w);
    const int drawHeight = Whole(scale * h);
    if (drawWidth <= 0 || drawHeight <= 0)
        return;

    g.PushState();
    g.SetColorizeImages(true);
    g.SetColor(Color(255, 255, 255, ClampToByte(Whole(alpha * 255))));
    g.DrawImageStretched(image.get(), Whole(left + (1 - scale) * w / 2), Whole(top + (1 - scale) * h / 2),
                         drawWidth, drawHeight);
    g.PopState();
}

} // namespace Kova
