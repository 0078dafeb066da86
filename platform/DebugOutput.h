#pragma once
// The debugger output channel. Text goes to standard error when the
// environment variable KOVA_DEBUG_OUTPUT is set; tests can capture it.

#include <functional>
#include <string>

void OutputDebugStringA(const char* text);

namespace Platform {
// Receives every text given to OutputDebugStringA while set; an empty
// function restores the default.
void SetDebugOutputSink(std::function<void(const std::string&)> sink);
} // namespace Platform
