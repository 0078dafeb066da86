#pragma once
// Time limits of the tests that wait on another process or on the screen are
// written for the sanitizer build (AddressSanitizer and UndefinedBehavior-
// Sanitizer at -O1) on a loaded machine. The harness stretches each one by the
// factor of the build it runs in, so that a test never needs a limit of its own
// per build:
//
//   const auto deadline = std::chrono::steady_clock::now() + Kova::Test::Scaled(std::chrono::seconds(60));

#include <chrono>

namespace Kova::Test {

enum class BuildKind { Sanitizer, ThreadSanitizer, Plain };

constexpr BuildKind CurrentBuildKind()
{
#if defined(__SANITIZE_THREAD__)
    return BuildKind::ThreadSanitizer;
#elif defined(__SANITIZE_ADDRESS__)
    return BuildKind::Sanitizer;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    return BuildKind::ThreadSanitizer;
#elif __has_feature(address_sanitizer)
    return BuildKind::Sanitizer;
#else
    return BuildKind::Plain;
#endif
#else
    return BuildKind::Plain;
#endif
}

// ThreadSanitizer runs the program several times slower than the sanitizer
// build; a plain build (optimised or not) is no slower than it.
constexpr int TimeScale()
{
    return CurrentBuildKind() == BuildKind::ThreadSanitizer ? 4 : 1;
}

template <class Rep, class Period>
constexpr std::chrono::duration<Rep, Period> Scaled(std::chrono::duration<Rep, Period> limit)
{
    return limit * TimeScale();
}

} // namespace Kova::Test
