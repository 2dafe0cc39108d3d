#include "watch_session.h"

#include <flutter_windows.h>
#include <windows.h>

namespace sorvane_demo {

namespace {

// The thread that runs the message loop. A console control handler gets no
// context of its own, so it finds the thread here.
DWORD message_loop_thread_id = 0;

// Ends the message loop on Ctrl+C, Ctrl+Break or the console's closing; runs
// on a thread of its own.
BOOL WINAPI QuitOnConsoleControl(DWORD control) {
  if (control == CTRL_C_EVENT || control == CTRL_BREAK_EVENT ||
      control == CTRL_CLOSE_EVENT) {
    PostThreadMessageW(message_loop_thread_id, WM_QUIT, 0, 0);
    return TRUE;
  }
  return FALSE;
}

// Offered every message of the window after the plugin: prints the device
// messages with what the plugin sent for them, at once, sent messages
// included, which never pass through the loop. Takes over WM_CLOSE, so that
// the window lives on until the engine destroys it.
bool ShowWhatThePluginSent(HWND /*window*/, UINT message, WPARAM wparam,
                           LPARAM lparam, void* user_data, LRESULT* result) {
  auto* host = static_cast<DemoHost*>(user_data);
  if (message == WM_ACTIVATE || message == WM_DEVICECHANGE) {
    PrintWindowMessage(host->out(), message, wparam, lparam);
  }
  host->TakeSentMessages();
  host->out().flush();
  if (message == WM_CLOSE) {
    PostQuitMessage(0);
    *result = 0;
    return true;
  }
  return false;
}

}  // namespace

void RunWatchSession(DemoHost& host) {
  message_loop_thread_id = GetCurrentThreadId();
  SetConsoleCtrlHandler(&QuitOnConsoleControl, TRUE);
  FlutterDesktopPluginRegistrarRef demo_registrar =
      host.engine().CreateRegistrar();
  FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(
      demo_registrar, &ShowWhatThePluginSent, &host);

  host.out() << "Showing the window and watching it: plug a device in or "
                "out; Ctrl+C or closing the window ends.\n";
  ShowWindow(host.engine().window(), SW_SHOWNORMAL);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }

  FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(
      demo_registrar, &ShowWhatThePluginSent);
  host.DestroyRegistrar();
  SetConsoleCtrlHandler(&QuitOnConsoleControl, FALSE);
}

}  // namespace sorvane_demo
