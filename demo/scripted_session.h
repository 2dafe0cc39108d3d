#ifndef DEMO_SCRIPTED_SESSION_H_
#define DEMO_SCRIPTED_SESSION_H_

#include "demo_host.h"
#include "device_source.h"

namespace sorvane_demo {

// Shows every behaviour of the plugin once, on `host`: a device-count
// request, the window's first activation, a device arrival and a removal
// from `device_source` (under Wine also a HID device's, with the count and
// the list while it is plugged in), an unknown method and teardown. Checks each
// reply and notification against the channel contract and prints a line for
// each check. Returns whether all held.
bool RunScriptedSession(DemoHost& host, DeviceSource device_source);

}  // namespace sorvane_demo

#endif  // DEMO_SCRIPTED_SESSION_H_
