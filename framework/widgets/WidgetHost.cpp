#include "framework/widgets/WidgetHost.h"

namespace Kova {

namespace {
// Set and read on the main thread only.
WidgetHost* gWidgetHost = nullptr;
} // namespace

WidgetHost* GetWidgetHost()
{
    return gWidgetHost;
}

void SetWidgetHost(WidgetHost* host)
{
    gWidgetHost = host;
}

} // namespace Kova
