#ifndef DEMO_INTERRUPTION_H_
#define DEMO_INTERRUPTION_H_

namespace sorvane_demo {

// The exit status of a demo that an interrupt ended.
inline constexpr int kInterruptedExitStatus = 130;

// Makes an interrupt end the demo with kInterruptedExitStatus: SIGINT or
// SIGTERM off Windows; on Windows the console's Ctrl+C, Ctrl+Break or
// closing (SIGINT, under Wine), which first unplugs the test device if the
// demo plugged it in. The watch session's message loop takes Ctrl+C itself,
// and ends as the window's closing does.
void EndOnInterrupt();

}  // namespace sorvane_demo

#endif  // DEMO_INTERRUPTION_H_
