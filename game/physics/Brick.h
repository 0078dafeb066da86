#pragma once
// A peg shaped as a curved or straight bar. Its outline is generated from a
// few parameters (radius, arc angle, thickness, rotation, subdivisions, type,
// end angles) and rebuilt whenever one of them changes; it then collides as
// an ordinary polygon. In the level editor bricks join end to end into
// chains, and a joined end keeps its place when the parameters change.
// A brick that is a peg holds the images its look makes for it (see ObjImages).

#include "framework/graphics/MemoryImage.h"
#include "game/physics/Poly.h"
#include "game/content/ImageEdges.h"

#include <array>
#include <memory>

namespace Kova {

class Brick : public Poly {
public:
    // The arc's subdivisions are stored in one byte and kept below 127.
    static constexpr int MaxSubdiv = 126;
    // Generated images: peg type - 1, plus 4 when lit; 8 the glow at twice
    // the size; 9 unused.
    static constexpr int VariantCount = 10;
    static constexpr int LitVariantOffset = 4;
    static constexpr int GlowVariant = 8;

    enum BrickType : int {
        ArcArc = 0,
        ChordArc = 1,        // inner side the inner arc's chord
        ShiftedChordArc = 2, // inner side the outer chord moved in by the thickness
        ArcChord = 3,        // outer side the outer arc's chord
        ArcShiftedChord = 4, // outer side the inner chord moved out by the thickness
        Straight = 5,
    };

    explicit Brick(SerialCounter* serials = nullptr);
    ~Brick() override;

    bool EditProperty(const std::string& name, bool setting) override;
    void Sync(DataSync& sync) override;
    int GetType() const override;
    void BeginHandleDrag(float x, float y, EditorVertexMode vertexMode) override;
    void DragHandle(float x, float y) override;
    void Mirror(float x, float y, bool horizontal, bool reshape) override;
    void PegInfoChanged(bool hasPegInfo) override;
    void FreeImage() override;

    // Builds the points and corner indices from the parameters, rebuilds the
    // edges and drops the images; the current one is built again when asked
    // (a brick read for later drawing builds it when first drawn).
    void BuildOutline(bool buildImage = true);
    // The image of the present peg kind and state through the installed
    // ObjImages, built when missing; nothing without them.
    void BuildCurrentImage();
    // Null until built.
    MemoryImage* GetVariantImage(int index) const;
    // Deletes every variant image and its pre-rendered copies.
    void FreeVariants();
    // In board coordinates: the low end (corners 0, 1) and the high end
    // (2, 3); false when the outline does not hold the corner indices.
    bool GetCorners(std::array<Vector2, 4>& corners);

    // Places this brick so that one of its ends sits on the segment from the
    // inner corner B to the outer corner A.
    void AnchorEnd(const Vector2& outerA, const Vector2& innerB, bool high, bool flip);
    // Rebuilds keeping a joined end in place; false when both ends are joined
    // or the corners are not known.
    bool Reanchor();
    // Bends (or stretches a straight brick) so that its free end follows the
    // point; needs exactly one joined end.
    bool BendToPoint(int x, int y, bool bend, bool stretch);
    // The offset of smallest squared distance below `bestDistance` that
    // would lay one of the other's ends onto one of this brick's.
    bool FindJoinCorner(Brick& other, Vector2& offset, float& bestDistance);
    // Attaches the new brick to the end of this one nearest to (x, y); false
    // when this brick's corners are not known.
    bool JoinToPoint(Brick& newBrick, float x, float y, bool flip);
    // 0 unless exactly two corners coincide with the other's; then 1 for the
    // low end, 2 for the high end.
    int SharedEnd(Brick& other);
    static int LinkIfShared(Brick& brick, Brick& other);

    float mBrickRadius = 35;
    float mBrickAngle = 30;
    float mLeftAngle = 0;
    float mRightAngle = 0;
    float mBrickThickness = 20;
    float mBrickRotation = -90;
    float mPivotOffsetX = 0;
    float mPivotOffsetY = 0;
    int mSubdiv = 2;
    int mBrickType = ArcArc;
    int mInnerEndIndex = 0;
    int mOuterStartIndex = 0;
    int mInnerStartIndex = 0;
    int mOuterEndIndex = 0;
    bool mTexFlip = false;
    // The end at rotation - angle / 2 (corners 0 and 1) is joined.
    bool mJoinedLow = false;
    // The end at rotation + angle / 2 (corners 2 and 3) is joined.
    bool mJoinedHigh = false;
    // Pre-rendered quarter-pixel copies of each variant image.
    std::array<BlendedImage, VariantCount> mVariants;
    std::array<std::unique_ptr<MemoryImage>, VariantCount> mVariantImages;
};

// The variant of a peg: type - 1 (any type outside 1..4 counts as 1), plus 4
// when lit.
int BrickVariantOf(int pegType, bool hit);
// The colour-blind icon's angle in degrees for a brick rotation: the
// truncated rotation as a remainder in [0, 360), plus 180 below 180, plus 90.
int BrickIconAngle(float rotation);

// Whether exactly two of Q's corners, moved by the offset, coincide with
// corners of P.
bool CornersShared(const std::array<Vector2, 4>& p, const Vector2& offset, const std::array<Vector2, 4>& q);

} // namespace Kova
