#ifndef DEMO_WATCH_SESSION_H_
#define DEMO_WATCH_SESSION_H_

#include "demo_host.h"

namespace sorvane_demo {

// Shows the top-level window, whose first activation makes the plugin
// register for device notifications, and runs the window's message loop,
// printing the plugin's notifications as Windows announces devices, until
// Ctrl+C or the window is closed. Then tears the plugin down. Windows only.
void RunWatchSession(DemoHost& host);

}  // namespace sorvane_demo

#endif  // DEMO_WATCH_SESSION_H_
