#pragma once
// What the match's effects read of it (its balls, objects, sounds, slow
// motion and the rules' per-shot state) and what they reach of the view
// that shows it (the shake, the play-field picture, the screen's places).

#include "game/presentation/EffectBoard.h"

namespace Kova {

struct Match;
class MatchPresentation;

class MatchEffectBoard final : public EffectBoard {
public:
    MatchEffectBoard(Match& match, MatchPresentation& presentation) : mMatch(match), mPresentation(presentation) {}

    void SetShakeTicks(int ticks) override;
    SoundMgr& GetSounds() override;
    float GetBallGravity() const override;
    std::vector<EffectTarget> FindObjects(std::string_view id) const override;
    std::vector<EffectBall> GetMovingBalls() const override;
    float GetBallRadiusValue() const override;
    bool IsSkippingPhysics() const override;
    bool AreShotObjectSetsEmpty() const override;
    bool GetLightningRodPosition(Vector2& tip) const override;
    bool DescribeBall(const RefCount& object, EffectBallLook& look) const override;
    Image* GetObjectImage(const RefCount& object) const override;
    Image* GetPlayFieldPicture(Vector2& offset) const override;
    Vector2 BoardToScreen(Vector2 point) const override;
    Vector2 GetScreenOffset() const override;
    void SetRibbonDone(int flag) override;
    Effect* ShowFurtherRibbon() override;

private:
    Match& mMatch;
    MatchPresentation& mPresentation;
};

} // namespace Kova
