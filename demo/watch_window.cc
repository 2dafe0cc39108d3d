#include "watch_window.h"

namespace sorvane_demo {

namespace {

// The space around and between the controls, in pixels.
constexpr int kMargin = 12;
// The height of a line of text, in pixels.
constexpr int kLineHeight = 20;

// Returns `text`, UTF-8, as UTF-16.
std::wstring WideFromUtf8(const std::string& text) {
  const int length = MultiByteToWideChar(
      CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                      wide.data(), length);
  return wide;
}

// Creates a control of `class_name` with `style` in `parent`, in the GUI
// font, and returns it.
HWND CreateControl(HWND parent, const wchar_t* class_name, DWORD style,
                   DWORD extended_style, const wchar_t* text) {
  HWND control = CreateWindowExW(
      extended_style, class_name, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0,
      0, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT,
               reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
               FALSE);
  return control;
}

}  // namespace

WatchWindow::WatchWindow(DemoHost& host, const std::string& counted_devices)
    : host_(host), registrar_(host.engine().CreateRegistrar()) {
  HWND window = host.engine().window();
  SetWindowTextW(window, L"sorvane_demo --watch");
  count_label_ = CreateControl(window, L"STATIC", SS_LEFT, 0,
                               L"Raw input devices: not asked yet");
  counted_devices_label_ = CreateControl(window, L"STATIC", SS_LEFT, 0,
                                         WideFromUtf8(counted_devices).c_str());
  notifications_label_ = CreateControl(window, L"STATIC", SS_LEFT, 0,
                                       L"Latest notifications, newest first:");
  notification_list_ = CreateControl(
      window, L"LISTBOX", WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOSEL,
      WS_EX_CLIENTEDGE, L"");
  RECT client;
  GetClientRect(window, &client);
  Layout(client.right, client.bottom);
  FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(
      registrar_, &WatchWindow::HandleWindowMessage, this);
}

WatchWindow::~WatchWindow() {
  FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(
      registrar_, &WatchWindow::HandleWindowMessage);
  DestroyWindow(notification_list_);
  DestroyWindow(notifications_label_);
  DestroyWindow(counted_devices_label_);
  DestroyWindow(count_label_);
  host_.engine().DestroyRegistrar(registrar_);
}

void WatchWindow::ShowDeviceCount(const std::string& text) {
  SetWindowTextW(count_label_, WideFromUtf8(text).c_str());
}

void WatchWindow::AddNotification(const std::string& text) {
  SendMessageW(notification_list_, LB_INSERTSTRING, 0,
               reinterpret_cast<LPARAM>(WideFromUtf8(text).c_str()));
  if (SendMessageW(notification_list_, LB_GETCOUNT, 0, 0) > kMaxNotifications) {
    SendMessageW(notification_list_, LB_DELETESTRING, kMaxNotifications, 0);
  }
}

// static
bool WatchWindow::HandleWindowMessage(HWND window, UINT message, WPARAM wparam,
                                      LPARAM lparam, void* user_data,
                                      LRESULT* result) {
  auto* watch_window = static_cast<WatchWindow*>(user_data);
  switch (message) {
    case WM_SIZE:
      watch_window->Layout(LOWORD(lparam), HIWORD(lparam));
      return false;
    case WM_ERASEBKGND: {
      // The engine's window class has no background brush of its own.
      RECT client;
      GetClientRect(window, &client);
      FillRect(reinterpret_cast<HDC>(wparam), &client,
               GetSysColorBrush(COLOR_BTNFACE));
      *result = 1;
      return true;
    }
    case WM_CLOSE:
      PostQuitMessage(0);
      *result = 0;
      return true;
    default:
      return false;
  }
}

void WatchWindow::Layout(int width, int height) {
  const int content_width = width - 2 * kMargin;
  MoveWindow(count_label_, kMargin, kMargin, content_width, kLineHeight, TRUE);
  MoveWindow(counted_devices_label_, kMargin, kMargin + kLineHeight,
             content_width, kLineHeight, TRUE);
  const int notifications_top = kMargin + 2 * kLineHeight + kMargin;
  MoveWindow(notifications_label_, kMargin, notifications_top, content_width,
             kLineHeight, TRUE);
  const int list_top = notifications_top + kLineHeight;
  MoveWindow(notification_list_, kMargin, list_top, content_width,
             height - list_top - kMargin, TRUE);
}

}  // namespace sorvane_demo
