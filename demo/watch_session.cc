#include "watch_session.h"

#include <windows.h>

#include <atomic>

namespace sorvane_demo {

namespace {

// The thread that runs the message loop. A console control handler gets no
// context of its own, so it finds the thread here.
DWORD message_loop_thread_id = 0;
// Whether a console control event ended the message loop.
std::atomic<bool> interrupted{false};

// Ends the message loop on Ctrl+C, Ctrl+Break or the console's closing; runs
// on a thread of its own.
BOOL WINAPI QuitOnConsoleControl(DWORD control) {
  if (control == CTRL_C_EVENT || control == CTRL_BREAK_EVENT ||
      control == CTRL_CLOSE_EVENT) {
    interrupted = true;
    PostThreadMessageW(message_loop_thread_id, WM_QUIT, 0, 0);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

WatchSession::WatchSession(DemoHost& host)
    : host_(host),
      window_(host),
      application_(host, window_),
      observer_(host, [this](const Bytes& message) {
        application_.OnPluginMessage(message);
      }) {
  application_.Start();
}

bool WatchSession::Run(const std::string& how_to_change_devices) {
  message_loop_thread_id = GetCurrentThreadId();
  SetConsoleCtrlHandler(&QuitOnConsoleControl, TRUE);
  std::ostream& out = host_.out();
  out << "Showing the window and watching it. " << how_to_change_devices
      << "\nCtrl+C or closing the window ends.\n";
  out.flush();
  ShowWindow(host_.engine().window(), SW_SHOWNORMAL);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  SetConsoleCtrlHandler(&QuitOnConsoleControl, FALSE);
  return interrupted;
}

}  // namespace sorvane_demo
