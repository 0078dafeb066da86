#include "game/controls/ControlsHost.h"

namespace Kova {

namespace {

ControlsHost* gControlsHost = nullptr;

} // namespace

void ControlsHost::Set(ControlsHost* host) { gControlsHost = host; }

ControlsHost* ControlsHost::Get() { return gControlsHost; }

} // namespace Kova
