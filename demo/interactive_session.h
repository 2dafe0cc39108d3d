#ifndef DEMO_INTERACTIVE_SESSION_H_
#define DEMO_INTERACTIVE_SESSION_H_

#include <istream>

#include "demo_host.h"

namespace sorvane_demo {

// The commands of the interactive session, one a line, for the help texts.
extern const char kInteractiveCommands[];

// Runs the commands read from `in`, one a line, on `host` until "quit" or
// the end of input, then tears the plugin down. A bad command gets a line
// that says what is wrong and changes nothing.
void RunInteractiveSession(DemoHost& host, std::istream& in);

}  // namespace sorvane_demo

#endif  // DEMO_INTERACTIVE_SESSION_H_
