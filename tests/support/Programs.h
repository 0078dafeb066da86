#pragma once
// Tests that need an outside program (xvfb-run, opj_compress, ...):
//
//   if (!Kova::Test::RequireProgram("xvfb-run"))
//       return;
//
// Without the program the test is skipped on a developer's machine, but fails
// where the environment variable CI is set: there a test that cannot run must
// not count as passed.

#include <string>

namespace Kova::Test {

// Whether an executable of that name is on PATH.
bool ProgramOnPath(const std::string& name);

// True when CI is set (to anything but "", "0" or "false").
bool RunningInCi();

// Answers whether the program is there; when it is not, marks the current test
// skipped (failed under CI) and the caller returns.
bool RequireProgram(const std::string& name);

} // namespace Kova::Test
