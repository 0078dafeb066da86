#pragma once

#include "framework/core/RefCount.h"

namespace Kova {

// Creation serials 1, 2, 3, ... handed out in the order objects are made. One
// counter serves everything made for one owner, so the numbers never depend on
// what else the process has made; objects keep a reference to number the
// parts they make later from the same count.
class SerialCounter : public RefCount {
public:
    int Next() { return ++mLast; }
    // The next serial is 1 again.
    void Restart() { mLast = 0; }

private:
    int mLast = 0;
};

} // namespace Kova
