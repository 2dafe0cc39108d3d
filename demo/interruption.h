#ifndef DEMO_INTERRUPTION_H_
#define DEMO_INTERRUPTION_H_

namespace sorvane_demo {

// The exit status of a demo that an interrupt ended.
inline constexpr int kInterruptedExitStatus = 130;

// Makes an interrupt end the demo with kInterruptedExitStatus: SIGINT or
// SIGTERM off Windows; on Windows the console's Ctrl+C, Ctrl+Break or
// closing (SIGINT, under Wine), which first unplugs the test device if the
// demo plugged it in.
void EndOnInterrupt();

#ifdef _WIN32

// Makes an interrupt end the message loop of the calling thread, as the
// window's closing does, in place of ending the demo, so that the demo ends
// its watch in its own way; from now until the demo ends.
void QuitMessageLoopOnInterrupt();

// Returns whether an interrupt came since QuitMessageLoopOnInterrupt.
bool InterruptCame();

#endif

}  // namespace sorvane_demo

#endif  // DEMO_INTERRUPTION_H_
