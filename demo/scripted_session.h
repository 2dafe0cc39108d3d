#ifndef DEMO_SCRIPTED_SESSION_H_
#define DEMO_SCRIPTED_SESSION_H_

#include "demo_host.h"

namespace sorvane_demo {

// Shows every behaviour of the plugin once, on `host`: a device-count
// request, the window's first activation, a device arrival and a removal, an
// unknown method and teardown. Checks each reply against the channel
// contract and prints a line for each check. Returns whether all held.
bool RunScriptedSession(DemoHost& host);

}  // namespace sorvane_demo

#endif  // DEMO_SCRIPTED_SESSION_H_
