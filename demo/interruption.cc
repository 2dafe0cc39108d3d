#include "interruption.h"

#ifdef _WIN32
#include <test_device.h>
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace sorvane_demo {

#ifdef _WIN32

static_assert(kInterruptedExitStatus == test_device::kInterruptedExitStatus);

namespace {

// The thread whose message loop an interrupt ends. The interrupt comes on a
// thread of its own, with no context, so it finds the thread here.
DWORD message_loop_thread_id = 0;

// Called on an interrupt: ends the message loop.
void QuitMessageLoop() {
  PostThreadMessageW(message_loop_thread_id, WM_QUIT, 0, 0);
}

}  // namespace

void EndOnInterrupt() { test_device::UnplugOnInterrupt(); }

void QuitMessageLoopOnInterrupt() {
  message_loop_thread_id = GetCurrentThreadId();
  // A thread gets its message queue from its first look at it; a message
  // posted to a thread without one is lost.
  MSG message;
  PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  test_device::AskToEndOnInterrupt(&QuitMessageLoop);
}

bool InterruptCame() { return test_device::AskedToEnd(); }

#else

namespace {

// Called on SIGINT or SIGTERM: nothing off Windows needs undoing.
void End(int) { _exit(kInterruptedExitStatus); }

}  // namespace

void EndOnInterrupt() {
  // Also where the signal came ignored, as it does to a program that a
  // script runs in the background.
  struct sigaction action = {};
  action.sa_handler = &End;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

#endif

}  // namespace sorvane_demo
