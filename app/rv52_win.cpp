// The program block on Windows: the command window as a native Win32
// window over the form model. The window procedures are thin switches that
// call named handlers; every text crosses into the model as CP932.
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#include <windows.h>
// commctrl.h and imm.h need the types of windows.h
#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>

#include "Platform.h"
#include "Texts.h"
#include "Unit1.h"

namespace {

constexpr UINT_PTR StartupTimer = 1;

const wchar_t* const FormClass = L"Rv52Form";
const wchar_t* const PanelClass = L"Rv52Panel";
const wchar_t* const AppClass = L"Rv52Application";

LONG ClampToLong(int64_t value) { return static_cast<LONG>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

bool InsideSomeWorkArea(POINT point) {
  const HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONULL);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  return monitor && GetMonitorInfoW(monitor, &info) && PtInRect(&info.rcWork, point);
}

// The bounds moved wholly into the nearest work area, shrunk to fit.
TBounds InsideWorkArea(int64_t left, int64_t top, int64_t width, int64_t height) {
  const RECT wanted{ClampToLong(left), ClampToLong(top), ClampToLong(left + width), ClampToLong(top + height)};
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &info);
  const RECT& work = info.rcWork;
  width = std::min<int64_t>(width, work.right - work.left);
  height = std::min<int64_t>(height, work.bottom - work.top);
  left = std::clamp<int64_t>(left, work.left, work.right - width);
  top = std::clamp<int64_t>(top, work.top, work.bottom - height);
  return TBounds{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(width),
                 static_cast<int32_t>(height)};
}

// Saved bounds may come from another monitor layout or be nonsense. A window
// whose title bar can still be grabbed stays where the user put it; any
// other is moved wholly into the nearest work area, shrunk to fit.
TBounds OnScreenBounds(const TBounds& saved) {
  const int64_t width =
      std::clamp<int64_t>(saved.Width, GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CXMAXTRACK));
  const int64_t height =
      std::clamp<int64_t>(saved.Height, GetSystemMetrics(SM_CYMINTRACK), GetSystemMetrics(SM_CYMAXTRACK));
  // The title bar starts inside the sizing frame (invisible on current Windows).
  const int padding = GetSystemMetrics(SM_CXPADDEDBORDER);
  const POINT grab{ClampToLong(int64_t{saved.Left} + GetSystemMetrics(SM_CXSIZEFRAME) + padding),
                   ClampToLong(int64_t{saved.Top} + GetSystemMetrics(SM_CYSIZEFRAME) + padding)};
  if (!InsideSomeWorkArea(grab)) return InsideWorkArea(saved.Left, saved.Top, width, height);
  return TBounds{saved.Left, saved.Top, static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The state of the one window and its controls, found from each window's
// handle (GWLP_USERDATA), never from a global. Every handler runs on the
// user-interface thread, from a window procedure. A window procedure sees
// this object from WM_NCCREATE on (the application's, form's and panel's
// handles get it at creation, the input box's at its subclassing), while
// CreateControls is still making the other windows: handlers that touch
// the controls run only once controlsReady says that all of them exist.
class TWin32Window : public TFormView {
 public:
  HWND application = nullptr;  // owns the form and carries the application title
  HWND form = nullptr, memo = nullptr, panel = nullptr, label = nullptr, edit = nullptr, status = nullptr;
  HFONT font = nullptr;
  WNDPROC editProc = nullptr;
  TForm1* model = nullptr;
  bool logDirty = false;
  bool minimizing = false;
  bool controlsReady = false;  // CreateControls made every control
  bool entryRefused = false;   // the entry just run was refused
  // The screen's DPI as this process is told it. Windows tells a DPI-unaware
  // process (see the manifest) 96 and scales the whole window itself; where
  // it is told more (Wine), the design sizes are scaled here.
  int dpi = 96;
  // The help asked for room: the lines to show whole after this entry.
  size_t helpLines = 0;
  // The window is larger than the user's bounds (the model's Bounds) while
  // the help shows; grownRect is where it is meanwhile.
  bool grownForHelp = false;
  RECT grownRect{};
  bool placing = false;  // the window is being sized for the help, not by the user

  // ---- TFormView ----
  void ProcessMessages() override {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A close while the show processes messages posts the quit: it belongs
      // to the main loop, which would otherwise wait for it forever.
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  int Scale(int designPixels) const { return MulDiv(designPixels, dpi, 96); }
  // The design bounds at this DPI, on the screen.
  TBounds DesignBounds() const { return ScaledDesign(TBounds{}); }
  // The design position and the design size, where the bounds have them,
  // at this DPI and on the screen; bounds a user set, measured at their
  // DPI, as they are.
  TBounds ScaledDesign(TBounds b) const {
    const TBounds design;
    const bool position = b.Left == design.Left && b.Top == design.Top;
    const bool size = b.Width == design.Width && b.Height == design.Height;
    if (dpi == 96 || (!position && !size)) return b;
    if (position) b = TBounds{Scale(b.Left), Scale(b.Top), b.Width, b.Height};
    if (size) b = TBounds{b.Left, b.Top, Scale(b.Width), Scale(b.Height)};
    return InsideWorkArea(b.Left, b.Top, b.Width, b.Height);
  }

  void LogLineAdded(const std::string&) override { logDirty = true; }
  void HelpShown(size_t lines) override { helpLines = lines; }
  void LogReplaced() override { logDirty = true; }
  void EntryRefused(const std::string&) override {
    entryRefused = true;
    MessageBeep(MB_OK);
  }
  // Part 0 of a status bar out of simple mode: its text is the control's
  // window text, which screen readers and WM_GETTEXT read.
  void StatusChanged() override {
    if (status) SendMessageW(status, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(Cp932ToWide(model->StatusText).c_str()));
  }
  // Painting, and the user's close, which ends a wait at the start (the
  // model follows it once the file operation is over); keys stay queued
  // until the file is done with.
  void WaitingForFile() override {
    MSG msg;
    for (int painted = 0; painted < 100 && PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++painted)
      DispatchMessageW(&msg);
    if (TakeQueuedClose()) model->Close();
  }
  // A close asked for by a message or by the title bar's button (which
  // Wine and Windows queue as the system command).
  bool TakeQueuedClose() {
    MSG msg;
    if (PeekMessageW(&msg, form, WM_CLOSE, WM_CLOSE, PM_REMOVE)) return true;
    if (!PeekMessageW(&msg, form, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_NOREMOVE) || (msg.wParam & 0xFFF0) != SC_CLOSE)
      return false;
    PeekMessageW(&msg, form, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE);
    return true;
  }
  void BoundsChanged() override {
    model->Bounds = OnScreenBounds(ScaledDesign(model->Bounds));
    const TBounds& b = model->Bounds;
    SetWindowPos(form, nullptr, b.Left, b.Top, b.Width, b.Height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void ScrollToEndAndFocusInput() override {
    SyncLog(true);
    SetFocus(memo);
    SetFocus(edit);
  }

  // ---- Model to controls ----
  void SyncLog(bool force) {
    if (!logDirty && !force) return;
    logDirty = false;
    std::string text;
    for (size_t i = 0; i < model->Memo1.size(); ++i) {
      if (i > 0) text += "\r\n";
      text += model->Memo1[i];
    }
    SetWindowTextW(memo, Cp932ToWide(text).c_str());
    const auto length = static_cast<WPARAM>(GetWindowTextLengthW(memo));
    SendMessageW(memo, EM_SETSEL, length, static_cast<LPARAM>(length));
    SendMessageW(memo, EM_SCROLLCARET, 0, 0);
  }
  void SyncLogAndPrompt() {
    SyncLog(false);
    SetWindowTextW(label, Cp932ToWide(model->Label1Caption).c_str());
  }
  // The input box owns what is typed: the model gets its text before each
  // handler that reads it, and the box takes the model's text only after a
  // handler that may change it. Nothing typed in between is overwritten.
  void PullInput() { model->Edit1Text = WideToCp932(EditText()); }
  void PushInput() {
    const std::wstring input = Cp932ToWide(model->Edit1Text);
    if (input == EditText()) return;
    SetWindowTextW(edit, input.c_str());
    SendMessageW(edit, EM_SETSEL, input.size(), static_cast<LPARAM>(input.size()));
  }
  std::wstring EditText() const {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    return text;
  }
  // A minimised or maximised window keeps the bounds it had before. While
  // the window is grown for the help, the bounds stay the user's: a move
  // moves them along, a resize makes the size the user's own.
  void RecordBounds() {
    if (placing || IsIconic(form) || IsZoomed(form)) return;
    RECT r;
    GetWindowRect(form, &r);
    if (grownForHelp && Width(r) == Width(grownRect) && Height(r) == Height(grownRect)) {
      model->Bounds.Left += r.left - grownRect.left;
      model->Bounds.Top += r.top - grownRect.top;
      grownRect = r;
      return;
    }
    grownForHelp = false;
    model->Bounds = TBounds{r.left, r.top, Width(r), Height(r)};
  }
  void Place(int left, int top, int width, int height) {
    placing = true;
    SetWindowPos(form, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    placing = false;
  }
  // The widest of the log's last lines in the log's font, and their height.
  SIZE LastLinesExtent(size_t lines) const {
    const HDC dc = GetDC(memo);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE extent{0, static_cast<LONG>(lines) * metrics.tmHeight};
    const auto& log = model->Memo1;
    for (size_t i = log.size() - std::min(lines, log.size()); i < log.size(); ++i) {
      const std::wstring line = Cp932ToWide(log[i]);
      SIZE size{};
      GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
      extent.cx = std::max(extent.cx, size.cx);
    }
    SelectObject(dc, old);
    ReleaseDC(memo, dc);
    return extent;
  }
  // The log keeps no word wrap: the window grows until the help's lines
  // show whole (on the screen, moved in where it would stick out), and is
  // back at the user's bounds with the next entry.
  void GrowForHelp(size_t lines) {
    if (IsIconic(form) || IsZoomed(form)) return;
    RECT window, memoWindow, text;
    GetWindowRect(form, &window);
    GetWindowRect(memo, &memoWindow);
    SendMessageW(memo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    const SIZE needed = LastLinesExtent(lines);
    // Everything around the text: the log's frame, scroll bar and margins,
    // the panel, the status bar and the window's frame; and a little room
    // before the scroll bar.
    const int width = needed.cx + Scale(3) + Width(window) - Width(text);
    const int height = needed.cy + Height(window) - Height(text);
    if (width <= Width(window) && height <= Height(window)) return;
    const TBounds grown =
        InsideWorkArea(window.left, window.top, std::max(width, Width(window)), std::max(height, Height(window)));
    Place(grown.Left, grown.Top, grown.Width, grown.Height);
    GetWindowRect(form, &grownRect);
    grownForHelp = true;
    SyncLog(true);  // the newest lines in view again
  }
  void ShrinkAfterHelp() {
    if (!grownForHelp) return;
    grownForHelp = false;
    if (IsIconic(form) || IsZoomed(form)) return;
    const TBounds& b = model->Bounds;
    Place(b.Left, b.Top, b.Width, b.Height);
  }
  // Once the model closed the window, the program ends.
  void EndIfClosed() {
    if (model->Closed) DestroyWindow(form);
  }
  // Commands and numbers are typed in half-width; the user may open the
  // input method again.
  void CloseInputMethod() {
    const HIMC context = ImmGetContext(edit);
    if (!context) return;
    ImmSetOpenStatus(context, FALSE);
    ImmReleaseContext(edit, context);
  }

  // ---- Handlers ----
  void OnShow() {
    model->FormShow();
    if (model->Closed) return EndIfClosed();
    PullInput();  // what was typed while the show processed messages
    SyncLogAndPrompt();
    if (model->Timer1Enabled) SetTimer(form, StartupTimer, static_cast<UINT>(model->Timer1Interval), nullptr);
  }
  void OnTimer() {
    KillTimer(form, StartupTimer);
    PullInput();
    model->Timer1Timer();
    if (model->Closed) return EndIfClosed();
    SyncLogAndPrompt();
    PushInput();
  }
  // Enter and Esc reach the model before the edit box and are swallowed.
  // A refused entry stays in the box, selected: typing replaces it, an
  // arrow key keeps it for correction.
  bool OnEditKey(wchar_t key) {
    if (key != VK_RETURN && key != VK_ESCAPE) return false;
    if (key == VK_RETURN && !FitsCp932(EditText())) return RefuseUnfitText();
    PullInput();
    ShrinkAfterHelp();
    entryRefused = false;
    helpLines = 0;
    if (key == VK_RETURN)
      model->Submit(model->Edit1Text);
    else
      model->Escape();
    if (model->Closed) {
      EndIfClosed();
      return true;
    }
    SyncLogAndPrompt();
    PushInput();
    if (entryRefused) SendMessageW(edit, EM_SETSEL, 0, -1);
    if (helpLines > 0) GrowForHelp(helpLines);
    return true;
  }
  // A character CP932 lacks would reach the model as "?": the entry is
  // refused as typed and the box keeps it, selected.
  bool RefuseUnfitText() {
    model->RefuseEntry(Texts::RefusedNoCp932Code);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    return true;
  }
  // Up and Down recall earlier entries, caret at the end.
  bool OnEditKeyDown(WPARAM key) {
    if (key != VK_UP && key != VK_DOWN) return false;
    PullInput();
    if (!(key == VK_UP ? model->HistoryUp() : model->HistoryDown())) return true;  // the caret stays
    PushInput();
    return true;
  }
  void OnClose() {
    if (!model->Closed) {
      RecordBounds();
      model->Close();
    }
    DestroyWindow(form);
  }
  // Windows may end the process once this returns: the files are written
  // first, as for the user's close.
  void OnEndSession(bool ending) {
    if (ending) OnClose();
  }
  // Minimising the form minimises the application, which keeps the task
  // bar button, and hides the form. The activation that moves on meanwhile
  // is no request to show the form again.
  void OnMinimize() {
    minimizing = true;
    ShowWindow(application, SW_MINIMIZE);
    ShowWindow(form, SW_HIDE);
    minimizing = false;
  }
  // The task bar and Alt+Tab restore or activate the application window:
  // the form is shown again and takes the activation.
  void OnApplicationActivated() {
    if (minimizing) return;
    if (IsIconic(application)) ShowWindow(application, SW_RESTORE);
    if (!IsWindowVisible(form)) ShowWindow(form, SW_SHOW);
    if (IsIconic(form)) ShowWindow(form, SW_RESTORE);
    SetActiveWindow(form);
  }
  void OnSize(WPARAM kind) {
    if (kind == SIZE_MINIMIZED) return;
    RECT client;
    GetClientRect(form, &client);
    const int width = client.right;
    const int statusHeight = Scale(TForm1::StatusBar1Height), panelHeight = Scale(TForm1::Panel1Height);
    const int statusTop = client.bottom - statusHeight;
    const int panelTop = statusTop - panelHeight;
    MoveWindow(status, 0, statusTop, width, statusHeight, TRUE);
    MoveWindow(memo, 0, 0, width, std::max(panelTop, 0), TRUE);
    MoveWindow(panel, 0, panelTop, width, panelHeight, TRUE);
    // The prompt lies outside what the panel's move repaints.
    RedrawWindow(panel, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    RecordBounds();
  }
  void OnPanelSize() {
    RECT client;
    GetClientRect(panel, &client);
    model->Panel1Resize(client.right);
    MoveWindow(edit, model->Edit1Left, 0, model->Edit1Width, Scale(TForm1::Edit1Height), TRUE);
  }
  // The panel's lowered bevel lies inside its client area, under the box.
  void OnPanelPaint() {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(panel, &paint);
    RECT client;
    GetClientRect(panel, &client);
    DrawEdge(dc, &client, BDR_SUNKENOUTER, BF_RECT);
    EndPaint(panel, &paint);
  }
};

// The window object of a form, panel or application window; it is handed
// over at creation.
TWin32Window* WindowOf(HWND hwnd, UINT msg, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  return reinterpret_cast<TWin32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWin32Window& w = *reinterpret_cast<TWin32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_CHAR:
      if (w.OnEditKey(static_cast<wchar_t>(wParam))) return 0;
      break;
    case WM_KEYDOWN:
      if (w.OnEditKeyDown(wParam)) return 0;
      break;
    case WM_GETDLGCODE: return CallWindowProcW(w.editProc, hwnd, msg, wParam, lParam) | DLGC_WANTALLKEYS;
    default: break;
  }
  return CallWindowProcW(w.editProc, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWin32Window* w = WindowOf(hwnd, msg, lParam);
  switch (msg) {
    case WM_SIZE:
      if (w && w->controlsReady) w->OnPanelSize();
      return 0;
    case WM_PAINT:
      if (!w || !w->controlsReady) break;
      w->OnPanelPaint();
      return 0;
    case WM_CTLCOLORSTATIC:
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWin32Window* w = WindowOf(hwnd, msg, lParam);
  switch (msg) {
    case WM_TIMER:
      if (w && wParam == StartupTimer) w->OnTimer();
      return 0;
    case WM_SIZE:
      if (w && w->controlsReady) w->OnSize(wParam);
      return 0;
    case WM_MOVE:
      if (w && w->controlsReady) w->RecordBounds();
      return 0;
    case WM_SYSCOMMAND:
      if (!w || !w->application || (wParam & 0xFFF0) != SC_MINIMIZE) break;
      w->OnMinimize();
      return 0;
    case WM_CTLCOLORSTATIC:  // the read-only log keeps a window background
      if (w && reinterpret_cast<HWND>(lParam) == w->memo)
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      break;
    case WM_SETFOCUS:  // the form passes the focus on to the input box, as a dialog does
      if (w && w->controlsReady) SetFocus(w->edit);
      return 0;
    case WM_CLOSE:
      if (w && w->model) w->OnClose();
      return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ENDSESSION:
      if (w && w->model) w->OnEndSession(wParam != 0);
      return 0;
    case WM_DESTROY:
      if (w) DestroyWindow(w->application);
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The application window: never seen itself, it gives the task bar the
// application title and hands activation and closing on to the form.
LRESULT CALLBACK ApplicationProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWin32Window* w = WindowOf(hwnd, msg, lParam);
  switch (msg) {
    case WM_ACTIVATE:
      if (w && w->form && LOWORD(wParam) != WA_INACTIVE) w->OnApplicationActivated();
      return 0;
    case WM_SYSCOMMAND:
      if (!w || !w->form || (wParam & 0xFFF0) != SC_RESTORE) break;
      w->OnApplicationActivated();
      return 0;
    case WM_CLOSE:
      if (w && w->form) PostMessageW(w->form, WM_CLOSE, 0, 0);
      return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ENDSESSION:
      if (w && w->form && w->model) w->OnEndSession(wParam != 0);
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Out of memory in a handler must not unwind through the system's frames
// between the window procedure and the message loop: the run closes there
// as the user's close would, writing what it still can, and the program ends.
template <WNDPROC Proc>
LRESULT CALLBACK Guarded(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  try {
    return Proc(hwnd, msg, wParam, lParam);
  } catch (const std::bad_alloc&) {
    auto* w = reinterpret_cast<TWin32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    try {
      if (w && w->model && !w->model->Closed) w->model->Close();
    } catch (...) {
      // Nothing more can be saved.
    }
    PostQuitMessage(0);
    return 0;
  }
}

void RegisterClasses(HINSTANCE instance) {
  WNDCLASSEXW form{};
  form.cbSize = sizeof form;
  form.lpfnWndProc = Guarded<FormProc>;
  form.hInstance = instance;
  form.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  form.hIconSm = form.hIcon;
  form.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  form.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  form.lpszClassName = FormClass;
  RegisterClassExW(&form);

  WNDCLASSEXW application = form;
  application.lpfnWndProc = Guarded<ApplicationProc>;
  application.lpszClassName = AppClass;
  RegisterClassExW(&application);

  WNDCLASSEXW panel = form;
  panel.style = CS_HREDRAW | CS_VREDRAW;  // the bevel follows the width
  panel.lpfnWndProc = Guarded<PanelProc>;
  panel.hIcon = panel.hIconSm = nullptr;
  panel.lpszClassName = PanelClass;
  RegisterClassExW(&panel);
}

HWND CreateChild(TWin32Window& w, const wchar_t* className, DWORD exStyle, DWORD style, int left, int top, int width,
                 int height, HWND parent, HINSTANCE instance) {
  return CreateWindowExW(exStyle, className, L"", WS_CHILD | WS_VISIBLE | style, left, top, width, height, parent,
                         nullptr, instance, &w);
}

void CreateControls(TWin32Window& w, HINSTANCE instance) {
  const TBounds design = w.DesignBounds();
  const TForm1& m = *w.model;
  w.application = CreateWindowExW(0, AppClass, Cp932ToWide(Texts::AppTitle).c_str(),
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, design.Left, design.Top, 0, 0,
                                  nullptr, nullptr, instance, &w);
  w.form = CreateWindowExW(0, FormClass, Cp932ToWide(Texts::FormCaption).c_str(), WS_OVERLAPPEDWINDOW, design.Left,
                           design.Top, design.Width, design.Height, w.application, nullptr, instance, &w);
  w.font = CreateFontW(-w.Scale(TForm1::FontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN,
                       Cp932ToWide(Texts::FontName).c_str());
  // No word wrap: a long log line stays one line, scrolled to sideways.
  w.memo = CreateChild(w, L"EDIT", WS_EX_CLIENTEDGE,
                       WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_READONLY, 0, 0, 10, 10, w.form,
                       instance);
  w.panel = CreateChild(w, PanelClass, 0, WS_CLIPCHILDREN, 0, 0, 10, w.Scale(TForm1::Panel1Height), w.form, instance);
  w.label = CreateChild(w, L"STATIC", 0, WS_CLIPSIBLINGS | SS_CENTERIMAGE, 0, 0, m.Label1Width,
                        w.Scale(TForm1::Label1Height), w.panel, instance);
  w.edit = CreateChild(w, L"EDIT", WS_EX_CLIENTEDGE, WS_CLIPSIBLINGS | WS_TABSTOP | ES_AUTOHSCROLL, m.Edit1Left, 0,
                       m.Edit1Width, w.Scale(TForm1::Edit1Height), w.panel, instance);
  // The input box covers the prompt's last pixel column, not the reverse.
  SetWindowPos(w.edit, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Placed by the form at its design height, not by the control itself.
  w.status = CreateChild(w, STATUSCLASSNAMEW, 0, SBARS_SIZEGRIP | CCS_NORESIZE | CCS_NOPARENTALIGN, 0, 0, 0, 0, w.form,
                         instance);
  // One part, out of simple mode, so that its text is the window text.
  SendMessageW(w.status, SB_SIMPLE, FALSE, 0);
  int statusParts[] = {-1};
  SendMessageW(w.status, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(statusParts));
  for (HWND control : {w.memo, w.label, w.edit, w.status})
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(w.font), TRUE);
  SetWindowLongPtrW(w.edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&w));
  w.editProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Guarded<EditProc>)));
  w.controlsReady = true;
}

// One may carry the long-path prefix and the other not.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
  return SameFileName(a.parent_path(), b.parent_path());
}

std::filesystem::path ProcessImagePath(DWORD processId) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (!process) return {};
  std::wstring path(32768, L'\0');
  DWORD length = static_cast<DWORD>(path.size());
  const bool found = QueryFullProcessImageNameW(process, 0, path.data(), &length);
  CloseHandle(process);
  if (!found) return {};
  path.resize(length);
  return path;
}

struct TInstanceSearch {
  std::filesystem::path exePath;
  HWND application = nullptr;
};

BOOL CALLBACK FindApplicationOfFolder(HWND hwnd, LPARAM lParam) {
  auto& search = *reinterpret_cast<TInstanceSearch*>(lParam);
  wchar_t className[64];
  if (!GetClassNameW(hwnd, className, 64) || lstrcmpW(className, AppClass) != 0) return TRUE;
  DWORD processId = 0;
  GetWindowThreadProcessId(hwnd, &processId);
  if (processId == GetCurrentProcessId() || !SameFolder(ProcessImagePath(processId), search.exePath)) return TRUE;
  search.application = hwnd;
  return FALSE;
}

// Another instance works in this folder: its window comes to the front in
// place of a second one. It may still be opening, so look for a moment.
void ActivateRunningInstance(const std::filesystem::path& exePath) {
  TInstanceSearch search{exePath};
  for (int attempt = 0; attempt < 40 && !search.application; ++attempt) {
    EnumWindows(FindApplicationOfFolder, reinterpret_cast<LPARAM>(&search));
    if (!search.application) Sleep(50);
  }
  if (!search.application) return;
  // Minimised, it comes back as from its task bar button.
  if (IsIconic(search.application)) PostMessageW(search.application, WM_SYSCOMMAND, SC_RESTORE, 0);
  SetForegroundWindow(search.application);
}

// The window's whole life; out of memory outside a window procedure unwinds
// from here, and the form closes itself on the way out as the user would.
int RunWindow(HINSTANCE instance, int showCommand, const std::filesystem::path& exePath) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  RegisterClasses(instance);

  TWin32Window window;
  const HDC screen = GetDC(nullptr);
  window.dpi = std::max(GetDeviceCaps(screen, LOGPIXELSY), 96);
  ReleaseDC(nullptr, screen);
  TForm1 form(exePath, &window);
  window.model = &form;
  form.Label1Width = window.Scale(form.Label1Width);
  form.Edit1Left = window.Scale(form.Edit1Left);
  form.Edit1Width = window.Scale(form.Edit1Width);
  CreateControls(window, instance);
  ShowWindow(window.application, SW_SHOWNA);
  ShowWindow(window.form, showCommand);
  SetFocus(window.edit);  // keys typed from the first moment go to the input box
  window.CloseInputMethod();
  window.OnSize(IsIconic(window.form) ? SIZE_MINIMIZED : SIZE_RESTORED);
  window.OnShow();
  if (IsWindow(window.form)) UpdateWindow(window.form);

  MSG msg;
  while (IsWindow(window.form) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  DeleteObject(window.font);
  window.model = nullptr;
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  const std::filesystem::path exePath = ExecutablePath();
  if (!AcquireInstanceLock(exePath)) {
    TForm1(exePath).AnswerHostForRunningInstance();
    ActivateRunningInstance(exePath);
    return 0;
  }
  try {
    return RunWindow(instance, showCommand, exePath);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}
