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
// commctrl.h needs the types of windows.h
#include <commctrl.h>

#include <string>

#include "Platform.h"
#include "Texts.h"
#include "Unit1.h"

namespace {

// Design sizes in pixels; the form is not scaled with the system font.
constexpr int PanelHeight = 21;
constexpr int StatusHeight = 19;
constexpr int LabelLeft = 0, LabelTop = 0, LabelWidth = 81, LabelHeight = 25;
constexpr int EditLeft = 80, EditTop = 0, EditWidth = 353, EditHeight = 21;
constexpr UINT_PTR StartupTimer = 1;

const wchar_t* const FormClass = L"Rv52Form";
const wchar_t* const PanelClass = L"Rv52Panel";
const wchar_t* const AppClass = L"Rv52Application";

class TWin32Window;
TWin32Window* theWindow = nullptr;

class TWin32Window : public TFormView {
 public:
  HWND application = nullptr;  // owns the form and carries the application title
  HWND form = nullptr, memo = nullptr, panel = nullptr, label = nullptr, edit = nullptr, status = nullptr;
  HFONT font = nullptr;
  WNDPROC editProc = nullptr;
  TForm1* model = nullptr;
  bool logDirty = false;

  // ---- TFormView ----
  void ProcessMessages() override {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  void LogLineAdded(const std::string&) override { logDirty = true; }
  void LogReplaced() override { logDirty = true; }
  void EntryRefused(const char*) override { MessageBeep(MB_OK); }
  void BoundsChanged() override {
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
  void SyncControls() {
    SyncLog(false);
    SetWindowTextW(label, Cp932ToWide(model->Label1Caption).c_str());
    const std::wstring input = Cp932ToWide(model->Edit1Text);
    if (input != EditText()) {
      SetWindowTextW(edit, input.c_str());
      SendMessageW(edit, EM_SETSEL, input.size(), static_cast<LPARAM>(input.size()));
    }
  }
  std::wstring EditText() const {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    return text;
  }
  void RecordBounds() {
    if (IsIconic(form) || IsZoomed(form)) return;
    RECT r;
    GetWindowRect(form, &r);
    model->Bounds = TBounds{r.left, r.top, r.right - r.left, r.bottom - r.top};
  }
  // Once the model closed the window, the program ends.
  void EndIfClosed() {
    if (model->Closed) DestroyWindow(form);
  }

  // ---- Handlers ----
  void OnShow() {
    model->FormShow();
    SyncControls();
    SetFocus(edit);  // the input box is first in the tab order
    if (model->Closed) return EndIfClosed();
    if (model->Timer1Enabled) SetTimer(form, StartupTimer, static_cast<UINT>(model->Timer1Interval), nullptr);
  }
  void OnTimer() {
    KillTimer(form, StartupTimer);
    model->Edit1Text = WideToCp932(EditText());  // keep what was typed so far
    model->Timer1Timer();
    if (model->Closed) return EndIfClosed();
    SyncControls();
  }
  // Enter and Esc reach the model before the edit box and are swallowed.
  bool OnEditKey(wchar_t key) {
    if (key != VK_RETURN && key != VK_ESCAPE) return false;
    model->Edit1Text = WideToCp932(EditText());
    if (key == VK_RETURN)
      model->Submit(model->Edit1Text);
    else
      model->Escape();
    if (model->Closed) {
      EndIfClosed();
      return true;
    }
    SyncControls();
    return true;
  }
  // Up and Down recall earlier entries, caret at the end.
  bool OnEditKeyDown(WPARAM key) {
    if (key != VK_UP && key != VK_DOWN) return false;
    model->Edit1Text = WideToCp932(EditText());
    if (!(key == VK_UP ? model->HistoryUp() : model->HistoryDown())) return true;  // caret stays
    const std::wstring input = Cp932ToWide(model->Edit1Text);
    SetWindowTextW(edit, input.c_str());
    SendMessageW(edit, EM_SETSEL, input.size(), static_cast<LPARAM>(input.size()));
    return true;
  }
  void OnClose() {
    if (!model->Closed) {
      RecordBounds();
      model->Close();
    }
    DestroyWindow(form);
  }
  void OnSize() {
    RECT client;
    GetClientRect(form, &client);
    SendMessageW(status, WM_SIZE, 0, 0);
    const int width = client.right;
    const int statusTop = client.bottom - StatusHeight;
    const int panelTop = statusTop - PanelHeight;
    MoveWindow(memo, 0, 0, width, panelTop > 0 ? panelTop : 0, TRUE);
    MoveWindow(panel, 0, panelTop, width, PanelHeight, TRUE);
    RecordBounds();
  }
  void OnPanelSize() {
    RECT client;
    GetClientRect(panel, &client);
    model->Panel1Resize(client.right);
    MoveWindow(edit, model->Edit1Left, EditTop, model->Edit1Width, EditHeight, TRUE);
  }
};

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWin32Window& w = *theWindow;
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
  switch (msg) {
    case WM_SIZE:
      if (theWindow && theWindow->edit) theWindow->OnPanelSize();
      return 0;
    case WM_CTLCOLORSTATIC:
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWin32Window* w = theWindow;
  switch (msg) {
    case WM_TIMER:
      if (w && wParam == StartupTimer) w->OnTimer();
      return 0;
    case WM_SIZE:
      if (w && w->status) w->OnSize();
      return 0;
    case WM_MOVE:
      if (w && w->status) w->RecordBounds();
      return 0;
    case WM_CTLCOLORSTATIC:  // the read-only log keeps a window background
      if (w && reinterpret_cast<HWND>(lParam) == w->memo)
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      break;
    case WM_SETFOCUS:  // the form passes the focus on to the input box, as a dialog does
      if (w && w->edit) SetFocus(w->edit);
      return 0;
    case WM_CLOSE:
      if (w) w->OnClose();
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
  TWin32Window* w = theWindow;
  switch (msg) {
    case WM_ACTIVATE:
      if (w && w->form && LOWORD(wParam) != WA_INACTIVE) SetActiveWindow(w->form);
      return 0;
    case WM_CLOSE:
      if (w && w->form) PostMessageW(w->form, WM_CLOSE, 0, 0);
      return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

void RegisterClasses(HINSTANCE instance) {
  WNDCLASSEXW form{};
  form.cbSize = sizeof form;
  form.lpfnWndProc = FormProc;
  form.hInstance = instance;
  form.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  form.hIconSm = form.hIcon;
  form.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  form.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  form.lpszClassName = FormClass;
  RegisterClassExW(&form);

  WNDCLASSEXW application = form;
  application.lpfnWndProc = ApplicationProc;
  application.lpszClassName = AppClass;
  RegisterClassExW(&application);

  WNDCLASSEXW panel = form;
  panel.lpfnWndProc = PanelProc;
  panel.hIcon = panel.hIconSm = nullptr;
  panel.lpszClassName = PanelClass;
  RegisterClassExW(&panel);
}

void CreateControls(TWin32Window& w, HINSTANCE instance) {
  const TBounds design;
  w.application = CreateWindowExW(0, AppClass, Cp932ToWide(Texts::AppTitle).c_str(),
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, design.Left, design.Top, 0, 0,
                                  nullptr, nullptr, instance, nullptr);
  w.form = CreateWindowExW(0, FormClass, Cp932ToWide(Texts::FormCaption).c_str(), WS_OVERLAPPEDWINDOW, design.Left,
                           design.Top, design.Width, design.Height, w.application, nullptr, instance, nullptr);
  w.font =
      CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, Cp932ToWide(Texts::FontName).c_str());
  w.memo = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                           WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, 0, 0, 10,
                           10, w.form, nullptr, instance, nullptr);
  w.panel = CreateWindowExW(WS_EX_STATICEDGE, PanelClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 10,
                            PanelHeight, w.form, nullptr, instance, nullptr);
  w.label = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE, LabelLeft, LabelTop, LabelWidth,
                            LabelHeight, w.panel, nullptr, instance, nullptr);
  w.edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                           EditLeft, EditTop, EditWidth, EditHeight, w.panel, nullptr, instance, nullptr);
  w.status = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, w.form,
                             nullptr, instance, nullptr);
  SendMessageW(w.status, SB_SIMPLE, TRUE, 0);
  for (HWND control : {w.memo, w.label, w.edit, w.status})
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(w.font), TRUE);
  w.editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  RegisterClasses(instance);

  TWin32Window window;
  theWindow = &window;
  TForm1 form(ExecutablePath(), &window);
  window.model = &form;
  CreateControls(window, instance);
  ShowWindow(window.application, SW_SHOWNA);
  ShowWindow(window.form, showCommand);
  SetFocus(window.edit);
  window.OnSize();
  window.OnShow();
  UpdateWindow(window.form);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  DeleteObject(window.font);
  return 0;
}
