#pragma once
// Polls a condition until it holds or the time is up (the limit stretched for
// the build, TimeScale.h):
//
//   ASSERT_TRUE(Kova::Test::WaitFor([&] { return server.Requests().size() == 2; }));

#include "tests/support/TimeScale.h"

#include <chrono>
#include <thread>

namespace Kova::Test {

template <class Predicate>
bool WaitFor(Predicate done, std::chrono::milliseconds limit = std::chrono::seconds(60),
             std::chrono::milliseconds step = std::chrono::milliseconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + Scaled(limit);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

} // namespace Kova::Test
