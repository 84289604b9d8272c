// Looks inside the running command window from another process, for the
// Wine tests: one command per run, answers as "name value" lines.
//   layout      the controls' rectangles in their parents' client areas
//   lines       the log's line count as the memo shows it
//   focus       the focused control and whether the input method is open
//   status      the status bar's text (WM_GETTEXT, UTF-8), its parts and simple mode
//   status-fit  where the status bar's text ends, where its size grip begins,
//               the DPI, and the bar's client area on the screen
//   input       the input box's text (UTF-8) and its selection
//   fit         where each log line's text starts and ends in the log, the log's
//               text area and line height, and how many lines show whole
//   shown       whether the form and the application window are visible, minimised
//   bounds      the form's window rectangle
//   panel-screen  the panel's client origin on the screen
//   grow        makes the form 600 x 200
//   close-earliest  waits for the form to be created and closes it at once
//   hold FILE none|read MS  plays a virus scanner: holds FILE (in the current
//               folder) open without sharing or sharing only reading, for
//               MS ms, printing "held", every status bar text seen meanwhile,
//               then "released"
//   minimize | maximize | activate | restore | close | endsession   act on the window
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
// after windows.h
#include <commctrl.h>
#include <imm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

// From the input method control interface (immdev.h, not in every SDK).
#ifndef IMC_GETOPENSTATUS
#define IMC_GETOPENSTATUS 0x0005
#endif

namespace {

struct Windows {
  HWND application, form, memo, panel, label, edit, status;
};

Windows Find() {
  Windows w{};
  w.form = FindWindowW(L"Rv52Form", nullptr);
  w.application = FindWindowW(L"Rv52Application", nullptr);
  if (!w.form) return w;
  w.memo = FindWindowExW(w.form, nullptr, L"Edit", nullptr);
  w.panel = FindWindowExW(w.form, nullptr, L"Rv52Panel", nullptr);
  w.status = FindWindowExW(w.form, nullptr, L"msctls_statusbar32", nullptr);
  w.label = FindWindowExW(w.panel, nullptr, L"Static", nullptr);
  w.edit = FindWindowExW(w.panel, nullptr, L"Edit", nullptr);
  return w;
}

void PrintRect(const char* name, HWND control, HWND parent) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  std::printf("%s %ld %ld %ld %ld\n", name, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void PrintClient(const char* name, HWND window) {
  RECT r;
  GetClientRect(window, &r);
  std::printf("%s %ld %ld\n", name, r.right, r.bottom);
}

const char* NameOf(const Windows& w, HWND control) {
  if (control == w.edit) return "edit";
  if (control == w.label) return "label";
  if (control == w.memo) return "memo";
  if (control == w.panel) return "panel";
  if (control == w.form) return "form";
  return control ? "other" : "none";
}

void Layout(const Windows& w) {
  PrintClient("form-client", w.form);
  PrintRect("memo", w.memo, w.form);
  PrintRect("panel", w.panel, w.form);
  PrintClient("panel-client", w.panel);
  PrintRect("label", w.label, w.panel);
  PrintRect("edit", w.edit, w.panel);
  PrintRect("status", w.status, w.form);
  // Which control is on top where the label and the box overlap, and next to it.
  std::printf("at-79 %s\n", NameOf(w, ChildWindowFromPointEx(w.panel, POINT{79, 10}, CWP_ALL)));
  std::printf("at-80 %s\n", NameOf(w, ChildWindowFromPointEx(w.panel, POINT{80, 10}, CWP_ALL)));
  const LONG_PTR memoStyle = GetWindowLongPtrW(w.memo, GWL_STYLE);
  std::printf("memo-wraps %d\n", (memoStyle & ES_AUTOHSCROLL) ? 0 : 1);
  std::printf("memo-hscroll %d\n", (memoStyle & WS_HSCROLL) ? 1 : 0);
}

void PanelOnScreen(const Windows& w) {
  POINT origin{0, 0};
  ClientToScreen(w.panel, &origin);
  std::printf("panel-screen %ld %ld\n", origin.x, origin.y);
}

void Focus(const Windows& w) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetWindowThreadProcessId(w.form, nullptr), &info);
  std::printf("focus %s\n", NameOf(w, info.hwndFocus));
  const HWND ime = ImmGetDefaultIMEWnd(w.edit);
  DWORD_PTR open = 2;  // unknown: no input method window to ask
  if (ime) SendMessageTimeoutW(ime, WM_IME_CONTROL, IMC_GETOPENSTATUS, 0, SMTO_ABORTIFHUNG, 2000, &open);
  std::printf("ime-open %d\n", static_cast<int>(open));
}

// A control's window text, asked for as a screen reader does, in UTF-8.
std::string WindowText(HWND control) {
  wchar_t text[1024] = {};
  DWORD_PTR length = 0;
  SendMessageTimeoutW(control, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &length);
  char utf8[4096] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8, sizeof utf8 - 1, nullptr, nullptr);
  return utf8;
}

void PrintText(const char* name, HWND control) { std::printf("%s %s\n", name, WindowText(control).c_str()); }

void Status(const Windows& w) {
  PrintText("status", w.status);
  DWORD_PTR parts = 0, simple = 0;
  SendMessageTimeoutW(w.status, SB_GETPARTS, 0, 0, SMTO_ABORTIFHUNG, 2000, &parts);
  SendMessageTimeoutW(w.status, SB_ISSIMPLE, 0, 0, SMTO_ABORTIFHUNG, 2000, &simple);
  std::printf("status-parts %d simple %d\n", static_cast<int>(parts), static_cast<int>(simple));
}

void Input(const Windows& w) {
  PrintText("input", w.edit);
  DWORD_PTR selection = 0;
  SendMessageTimeoutW(w.edit, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, 2000, &selection);
  std::printf("selection %d %d\n", static_cast<int>(LOWORD(selection)), static_cast<int>(HIWORD(selection)));
}

LRESULT Ask(HWND window, UINT msg, WPARAM wParam, LPARAM lParam = 0) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, msg, wParam, lParam, SMTO_ABORTIFHUNG, 2000, &result);
  return static_cast<LRESULT>(result);
}

// A character position's client coordinates, as the edit control gives them.
POINT PositionOf(HWND edit, LRESULT index) {
  const LRESULT at = Ask(edit, EM_POSFROMCHAR, static_cast<WPARAM>(index));
  return POINT{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
}

void Fit(const Windows& w) {
  RECT text{};
  Ask(w.memo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
  const auto count = static_cast<int>(Ask(w.memo, EM_GETLINECOUNT, 0));
  int lineHeight = 0, whole = 0;
  if (count > 1) lineHeight = PositionOf(w.memo, Ask(w.memo, EM_LINEINDEX, 1)).y - PositionOf(w.memo, 0).y;
  for (int line = 0; line < count; ++line) {
    const LRESULT first = Ask(w.memo, EM_LINEINDEX, static_cast<WPARAM>(line));
    const LRESULT length = Ask(w.memo, EM_LINELENGTH, static_cast<WPARAM>(first));
    const POINT start = PositionOf(w.memo, first), end = PositionOf(w.memo, first + length);
    std::printf("line %d %ld %ld %ld\n", line, start.x, start.y, end.x);
    if (start.y >= text.top && start.y + lineHeight <= text.bottom) ++whole;
  }
  std::printf("text %ld %ld %ld %ld line-height %d\n", text.left, text.top, text.right, text.bottom, lineHeight);
  std::printf("whole-lines %d\n", whole);
}

// Whether the status bar's text ends before its size grip, measured here
// with the form's font at this DPI and the bar's geometry as the common
// controls draw it: the text starts inside the part's edge (2 px) and its
// own inset (3 px); the grip is a scroll bar wide and one pixel more at the
// bar's right end. The window's status bar is found on the screen too,
// for a screenshot of its grip.
void StatusFit(const Windows& w) {
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const HFONT font = CreateFontW(-MulDiv(13, dpi, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN,
                                 L"\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF");  // ＭＳ ゴシック
  wchar_t text[1024] = {};
  DWORD_PTR length = 0;
  SendMessageTimeoutW(w.status, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &length);
  const HDC dc = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text, static_cast<int>(length), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  RECT client;
  GetClientRect(w.status, &client);
  const long gripLeft = client.right - GetSystemMetrics(SM_CXVSCROLL) - 1;
  std::printf("status-fit %ld %ld %d\n", 5 + size.cx, gripLeft, dpi);
  POINT origin{0, 0};
  ClientToScreen(w.status, &origin);
  std::printf("status-screen %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
}

int Hold(const char* file, const char* sharing, int ms) {
  const DWORD share = std::strcmp(sharing, "read") == 0 ? FILE_SHARE_READ : 0;
  const HANDLE held = CreateFileA(file, GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    std::printf("not-held %lu\n", GetLastError());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  std::string last;
  for (const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(ms); GetTickCount64() < end; Sleep(50)) {
    const Windows w = Find();
    const std::string text = w.status ? WindowText(w.status) : std::string();
    if (text.empty() || text == last) continue;
    std::printf("status %s\n", text.c_str());
    std::fflush(stdout);
    last = text;
  }
  CloseHandle(held);
  std::printf("released\n");
  return 0;
}

void Send(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, msg, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result);
}

// As Windows does at logoff: every top-level window is asked, then told.
void EndSession(const Windows& w) {
  for (HWND window : {w.application, w.form}) Send(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
  for (HWND window : {w.application, w.form}) Send(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
}

}  // namespace

// Waits for the form to exist, visible or not, and closes it that moment.
int CloseEarliest() {
  for (int attempt = 0; attempt < 15000; ++attempt) {
    if (const HWND form = FindWindowW(L"Rv52Form", nullptr)) {
      PostMessageW(form, WM_CLOSE, 0, 0);
      std::printf("posted\n");
      return 0;
    }
    Sleep(1);
  }
  std::printf("no-window\n");
  return 1;
}

int main(int argc, char** argv) {
  if (argc == 5 && !std::strcmp(argv[1], "hold")) return Hold(argv[2], argv[3], std::atoi(argv[4]));
  if (argc != 2) return 2;
  const char* command = argv[1];
  if (!std::strcmp(command, "close-earliest")) return CloseEarliest();
  const Windows w = Find();
  if (!w.form) {
    std::printf("no-window\n");
    return 1;
  }
  if (!std::strcmp(command, "layout")) {
    Layout(w);
  } else if (!std::strcmp(command, "lines")) {
    DWORD_PTR lines = 0;
    SendMessageTimeoutW(w.memo, EM_GETLINECOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &lines);
    std::printf("lines %d\n", static_cast<int>(lines));
  } else if (!std::strcmp(command, "focus")) {
    Focus(w);
  } else if (!std::strcmp(command, "status")) {
    Status(w);
  } else if (!std::strcmp(command, "status-fit")) {
    StatusFit(w);
  } else if (!std::strcmp(command, "input")) {
    Input(w);
  } else if (!std::strcmp(command, "fit")) {
    Fit(w);
  } else if (!std::strcmp(command, "shown")) {
    std::printf("form %d %d\n", IsWindowVisible(w.form) ? 1 : 0, IsIconic(w.form) ? 1 : 0);
    std::printf("application %d %d\n", IsWindowVisible(w.application) ? 1 : 0, IsIconic(w.application) ? 1 : 0);
  } else if (!std::strcmp(command, "bounds")) {
    RECT r;
    GetWindowRect(w.form, &r);
    std::printf("bounds %ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
  } else if (!std::strcmp(command, "panel-screen")) {
    PanelOnScreen(w);
  } else if (!std::strcmp(command, "grow")) {
    SetWindowPos(w.form, nullptr, 0, 0, 600, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (!std::strcmp(command, "minimize")) {
    PostMessageW(w.form, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (!std::strcmp(command, "maximize")) {
    PostMessageW(w.form, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else if (!std::strcmp(command, "activate")) {  // as Alt+Tab does
    SwitchToThisWindow(w.application, TRUE);
  } else if (!std::strcmp(command, "restore")) {  // as a click on the task bar button does
    PostMessageW(w.application, WM_SYSCOMMAND, SC_RESTORE, 0);
  } else if (!std::strcmp(command, "close")) {
    PostMessageW(w.form, WM_CLOSE, 0, 0);
  } else if (!std::strcmp(command, "endsession")) {
    EndSession(w);
  } else {
    return 2;
  }
  std::fflush(stdout);
  return 0;
}
