/*
 * Builds a column of labels and list boxes in the engine's top-level window and keeps it fitted to
 * the client area. The constructor creates the controls, lays them out once and only then
 * registers the window delegate, which repeats the layout on each WM_SIZE, paints the background
 * and turns WM_CLOSE into the end of the message loop. The Show methods and AddChange() write
 * straight to the controls, which hold the shown text themselves, so no copy of it is kept here.
 */
#include "watch_window.h"

#include <string>
#include <vector>

namespace sorvane_demo {

namespace {

// The space around and between the controls, in pixels.
constexpr int kMargin = 12;
// The height of a line of text, in pixels.
constexpr int kLineHeight = 20;
// The lines the device list shows without scrolling.
constexpr int kDeviceListLines = 3;
// The size of the top-level window, in pixels.
constexpr int kWindowWidth = 1080;
constexpr int kWindowHeight = 300;

// Returns `text`, UTF-8, as UTF-16.
std::wstring WideFromUtf8(const std::string& text) {
  // The first call only measures. As the size is passed explicitly, no terminator is counted: a
  // two-byte "é" gives a length of 1. Empty text gives 0, and so an empty string.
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
  // Created without a size or place, which Layout() sets once all the controls exist.
  HWND control = CreateWindowExW(
      extended_style, class_name, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0,
      0, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  // The font is a stock object, which nobody has to delete after the control is gone.
  SendMessageW(control, WM_SETFONT,
               reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
               FALSE);
  return control;
}

}  // namespace

WatchWindow::WatchWindow(DemoHost& host, const std::string& counted_devices)
    : host_(host), registrar_(host.engine().CreateRegistrar()) {
  HWND window = host.engine().window();
  SetWindowTextW(window, WideFromUtf8(kTitle).c_str());
  // Wide enough for an interface's class and name on one row, as an
  // application sizes its window for what it shows.
  SetWindowPos(window, nullptr, 0, 0, kWindowWidth, kWindowHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  count_label_ = CreateControl(window, L"STATIC", SS_LEFT, 0,
                               L"Raw input devices: not asked yet");
  counted_devices_label_ = CreateControl(window, L"STATIC", SS_LEFT, 0,
                                         WideFromUtf8(counted_devices).c_str());
  device_list_ = CreateControl(window, L"LISTBOX",
                               WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOSEL,
                               WS_EX_CLIENTEDGE, L"");
  changes_label_ = CreateControl(window, L"STATIC", SS_LEFT, 0,
                                 L"Latest device changes, newest first:");
  change_list_ = CreateControl(window, L"LISTBOX",
                               WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOSEL,
                               WS_EX_CLIENTEDGE, L"");
  RECT client;
  GetClientRect(window, &client);
  // The delegate is not registered yet, so the resize above did not reach it and the first layout
  // is done by hand.
  Layout(client.right, client.bottom);
  // Registered last because a WM_SIZE makes Layout() use all five control handles, which have no
  // value before they are created.
  FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(
      registrar_, &WatchWindow::HandleWindowMessage, this);
}

WatchWindow::~WatchWindow() {
  // The delegate goes first, so that no message makes it lay out controls that are being
  // destroyed; the registrar goes last, as unregistering needs it.
  FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(
      registrar_, &WatchWindow::HandleWindowMessage);
  DestroyWindow(change_list_);
  DestroyWindow(changes_label_);
  DestroyWindow(device_list_);
  DestroyWindow(counted_devices_label_);
  DestroyWindow(count_label_);
  host_.engine().DestroyRegistrar(registrar_);
}

void WatchWindow::ShowDeviceCount(const std::string& text) {
  SetWindowTextW(count_label_, WideFromUtf8(text).c_str());
}

void WatchWindow::ShowDevices(const std::vector<std::string>& rows) {
  // Without this the new rows would be added below the old ones. With empty `rows` the list ends
  // up empty.
  SendMessageW(device_list_, LB_RESETCONTENT, 0, 0);
  for (const std::string& row : rows) {
    // The converted string lives until the end of this statement, which is long enough:
    // SendMessageW returns after the list box has stored its own copy.
    SendMessageW(device_list_, LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(WideFromUtf8(row).c_str()));
  }
}

void WatchWindow::AddChange(const std::string& text) {
  // Index 0 puts the text above the earlier changes.
  SendMessageW(change_list_, LB_INSERTSTRING, 0,
               reinterpret_cast<LPARAM>(WideFromUtf8(text).c_str()));
  // Each call adds one row, so removing one is enough. The 51st change makes the count 51, and
  // index 50 is then the last and oldest row.
  if (SendMessageW(change_list_, LB_GETCOUNT, 0, 0) > kMaxChanges) {
    SendMessageW(change_list_, LB_DELETESTRING, kMaxChanges, 0);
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
      // False lets the message go on to the engine's own handling of the new size.
      return false;
    case WM_ERASEBKGND: {
      // The engine's window class has no background brush of its own.
      RECT client;
      GetClientRect(window, &client);
      // For this message `wparam` is the device context to paint with. The nonzero result tells
      // Windows that the background is erased.
      FillRect(reinterpret_cast<HDC>(wparam), &client,
               GetSysColorBrush(COLOR_BTNFACE));
      *result = 1;
      return true;
    }
    case WM_CLOSE:
      // Ends the loop in WatchSession::Run(). Returning true keeps the message from the default
      // handling, which would destroy the window while the engine and these controls still use it.
      PostQuitMessage(0);
      *result = 0;
      return true;
    default:
      return false;
  }
}

void WatchWindow::Layout(int width, int height) {
  const int content_width = width - 2 * kMargin;
  int top = kMargin;
  MoveWindow(count_label_, kMargin, top, content_width, kLineHeight, TRUE);
  top += kLineHeight;
  MoveWindow(counted_devices_label_, kMargin, top, content_width, kLineHeight,
             TRUE);
  top += kLineHeight;
  MoveWindow(device_list_, kMargin, top, content_width,
             kDeviceListLines * kLineHeight, TRUE);
  top += kDeviceListLines * kLineHeight + kMargin;
  MoveWindow(changes_label_, kMargin, top, content_width, kLineHeight, TRUE);
  top += kLineHeight;
  // The last list takes the height that the fixed rows leave. In a client area 260 pixels high,
  // `top` is 144 here, so the list gets 260 - 144 - 12 = 104.
  MoveWindow(change_list_, kMargin, top, content_width, height - top - kMargin,
             TRUE);
}

}  // namespace sorvane_demo
