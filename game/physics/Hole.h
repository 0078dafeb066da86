#pragma once
// An area that swallows a ball whose centre enters it: the free-ball bucket,
// bumper holes, the fever buckets and holes that hold a ball for a while and
// let it drop again from a linked object. The hole only tests, flashes and
// draws; the rules decide what a capture means.

#include "framework/core/RefCount.h"
#include "framework/core/Vector.h"
#include "game/physics/CenteredBox.h"

#include <cstdint>
#include <string>

namespace Kova {

class Ball;
class ContactListener;

class Hole : public CenteredBox {
public:
    // Steps a capture flashes the score.
    static constexpr int FlashLength = 100;

    explicit Hole(SerialCounter* serials = nullptr);
    ~Hole() override;

    bool EditProperty(const std::string& name, bool setting) override;
    void Sync(DataSync& sync) override;
    int GetType() const override;
    void SetVelocity(float vx, float vy) override;
    void Update() override;

    // Whether the ball's centre lies in the capture area (edges inside);
    // with a listener, reports the capture and starts the flash.
    static bool CaptureTest(Hole& hole, Ball& ball, ContactListener* listener = nullptr);
    // While the flash runs, lit for 15 steps, dark for 15, ...
    bool IsLit() const;

    RefPtr<PhysObj> mLinked;
    int mOutDelay = 0;
    int mFlashSteps = 0;
    int mScore = 0;
    Vector2 mVelocity;
    bool mCircular = false;
};

} // namespace Kova
