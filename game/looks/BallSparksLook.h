#pragma once
// The sparks of a charged ball drawn around (x, y), each at the cel of its life.

namespace Kova {

class BallSparks;
class Graphics;

void DrawBallSparks(Graphics& g, const BallSparks& sparks, int x, int y);

} // namespace Kova
