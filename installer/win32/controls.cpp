// The "Hotarea" and "Hyperlink" window classes and the link opener.
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>

#include "../core/hyperlink_layout.h"
#include "resource.h"
#include "shell.h"

namespace {

// Implements two window classes that act like links, and the function that opens a link. A click
// in the live area sends the parent the WM_COMMAND a button would send, and the parent decides
// what to open. A Hotarea is live over its whole client area and keeps no state, while a Hyperlink
// keeps a heap block in window word 0 from WM_CREATE to WM_DESTROY. A new text or font is measured
// first, then the parent is made to repaint behind the control. Each class must be registered
// before a dialog that uses it is created.
constexpr int kHyperlinkTextBytes = 256;

HCURSOR gHotareaCursor;
HCURSOR gHyperlinkCursor;

// Allocated zeroed, so until WM_SETFONT arrives both fonts are null and the device context's own
// font is used.
struct HyperlinkState {
  HFONT underlinedFont;  // owned
  HFONT baseFont;        // not owned
  // In client coordinates; the part of the control that shows the hand and takes clicks.
  ControlRect textRect;
  COLORREF linkColor;
  COLORREF disabledColor;
};

// Windows before version 5 have no hand cursor of their own; the program carries one.
HCURSOR HandCursor() {
  // The low byte of GetVersion's low word is the major version, so 4 takes the program's own
  // cursor and 5 or more the system's.
  if (LOBYTE(LOWORD(GetVersion())) < 5) return LoadCursorA(gInstance, MAKEINTRESOURCEA(IDC_HAND_POINTER));
  return LoadCursorA(nullptr, MAKEINTRESOURCEA(32649));  // IDC_HAND
}

ATOM RegisterLinkClass(const char* name, WNDPROC procedure) {
  WNDCLASSA windowClass{};
  windowClass.style = CS_GLOBALCLASS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = procedure;
  windowClass.cbClsExtra = 0;
  // The system zeroes this word, so messages that arrive before WM_CREATE find a null state.
  windowClass.cbWndExtra = sizeof(LONG_PTR);  // window word 0: the Hyperlink's state
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = name;
  return RegisterClassA(&windowClass);
}

void NotifyClick(HWND window) {
  int id = GetDlgCtrlID(window);
  // SendMessageA returns after the parent has handled the click, so a dialog procedure runs inside
  // this call.
  SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(window));
}

ControlPoint CursorInClient(HWND window) {
  POINT cursor;
  GetCursorPos(&cursor);
  ScreenToClient(window, &cursor);
  return ControlPoint{cursor.x, cursor.y};
}

ControlRect ClientRect(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  return ControlRect{client.left, client.top, client.right, client.bottom};
}

// Sets the hand cursor over the live area and the arrow elsewhere.
LRESULT SetLinkCursor(HCURSOR hand, const ControlRect& live, HWND window) {
  SetCursor(RectContains(live, CursorInClient(window)) ? hand : LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));
  // TRUE goes back without DefWindowProcA, which could otherwise set the cursor again.
  return TRUE;
}

HyperlinkState* StateOf(HWND window) { return reinterpret_cast<HyperlinkState*>(GetWindowLongPtrA(window, 0)); }

// Measures `text` with the underlined font and places it by the window's alignment style.
void MeasureHyperlinkText(HWND window, HyperlinkState* state, const char* text) {
  HDC context = GetDC(window);
  // With no underlined font nothing is selected, and the null `previous` also skips the restoring
  // below.
  HGDIOBJ previous = state->underlinedFont ? SelectObject(context, state->underlinedFont) : nullptr;
  SIZE extent{0, 0};
  GetTextExtentPoint32A(context, text, lstrlenA(text), &extent);
  RECT client;
  GetClientRect(window, &client);
  uint32_t style = static_cast<uint32_t>(GetWindowLongPtrA(window, GWL_STYLE));
  // A client rectangle starts at 0, so client.right is the width in which the text is aligned.
  state->textRect = HyperlinkTextRect(style, client.right, extent.cx, extent.cy);
  // The old font goes back before the release, so the underlined font is no longer selected when
  // SetHyperlinkFont or WM_DESTROY deletes it.
  if (previous) SelectObject(context, previous);
  ReleaseDC(window, context);
  SendMessageA(window, kHyperlinkMsgInvalidate, 0, 0);
}

// Has the parent repaint the area the control covers; the control draws no background.
void InvalidateUnderHyperlink(HWND window) {
  RECT area;
  GetWindowRect(window, &area);
  POINT topLeft{area.left, area.top};
  HWND parent = GetParent(window);
  ScreenToClient(parent, &topLeft);
  // Only the corner is converted; width and height are added to it. A control at screen 300,200 to
  // 380,216, in a parent whose client area starts at 100,100, gives 200,100 to 280,116.
  RECT inParent{topLeft.x, topLeft.y, topLeft.x + (area.right - area.left), topLeft.y + (area.bottom - area.top)};
  // TRUE has the background erased too; without it the old text would stay under the new one.
  InvalidateRect(parent, &inParent, TRUE);
}

void PaintHyperlink(HWND window, HyperlinkState* state) {
  PAINTSTRUCT paint;
  HDC context = BeginPaint(window, &paint);
  bool enabled = IsWindowEnabled(window) != FALSE;
  // A disabled link loses its underline as well as its colour.
  HFONT font = enabled ? state->underlinedFont : state->baseFont;
  HGDIOBJ previous = font ? SelectObject(context, font) : nullptr;
  SetTextColor(context, enabled ? state->linkColor : state->disabledColor);
  SetBkMode(context, TRANSPARENT);
  char text[kHyperlinkTextBytes];
  int length = GetWindowTextA(window, text, sizeof(text));
  RECT client;
  GetClientRect(window, &client);
  uint32_t style = static_cast<uint32_t>(GetWindowLongPtrA(window, GWL_STYLE));
  // DT_NOPREFIX draws an ampersand as it stands instead of underlining the next letter.
  UINT format = DT_SINGLELINE | DT_NOPREFIX;
  // Centring is tested first, so it wins when both style tests would hold.
  if (style & kHyperlinkStyleCenter) {
    format |= DT_CENTER;
  } else if (style & kHyperlinkStyleRight) {
    format |= DT_RIGHT;
  }
  DrawTextA(context, text, length, &client, format);
  if (previous) SelectObject(context, previous);
  EndPaint(window, &paint);
}

// Keeps `font` as the base font and makes the control's underlined copy of it.
void SetHyperlinkFont(HyperlinkState* state, HFONT font) {
  state->baseFont = font;
  HFONT underlined = nullptr;
  LOGFONTA description;
  // The size returned must be that of a LOGFONTA, so a handle that is not a font gives no
  // underlined copy and the text falls back to the context's font.
  if (font && GetObjectA(font, sizeof(description), &description) == sizeof(description)) {
    description.lfUnderline = TRUE;
    underlined = CreateFontIndirectA(&description);
  }
  // Only the copy is deleted; the base font belongs to whoever sent WM_SETFONT.
  if (state->underlinedFont) DeleteObject(state->underlinedFont);
  state->underlinedFont = underlined;
}

COLORREF DefaultLinkColor() {
  // Zero is also the value of black, so blue replaces it only when an error code was left too.
  // Clearing the code first keeps an earlier error from deciding.
  SetLastError(0);
  COLORREF color = GetSysColor(COLOR_HOTLIGHT);
  if (color == 0 && GetLastError() != 0) color = RGB(0, 0, 255);
  return color;
}

}  // namespace

ATOM RegisterHotareaClass() {
  gHotareaCursor = HandCursor();
  return RegisterLinkClass("Hotarea", HotareaWndProc);
}

ATOM RegisterHyperlinkClass() {
  gHyperlinkCursor = HandCursor();
  return RegisterLinkClass("Hyperlink", HyperlinkWndProc);
}

// A null verb means the default action, so a web address goes to the browser and a mailto link to
// the mail program. The result is dropped, so a failure shows nothing here.
void OpenLink(const char* link) { ShellExecuteA(nullptr, nullptr, link, nullptr, nullptr, SW_SHOW); }

LRESULT CALLBACK HotareaWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETCURSOR:
      return SetLinkCursor(gHotareaCursor, ClientRect(window), window);
    case WM_LBUTTONDOWN:
      if (RectContains(ClientRect(window), PointFromMouseParam(static_cast<uint32_t>(lParam)))) NotifyClick(window);
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK HyperlinkWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HyperlinkState* state = StateOf(window);
  switch (message) {
    case WM_CREATE: {
      state = static_cast<HyperlinkState*>(std::calloc(1, sizeof(HyperlinkState)));
      if (!state) return -1;  // the window is not created
      // Stored before the recalculation below, whose nested call reads the state from the window
      // word again.
      SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(state));
      state->linkColor = DefaultLinkColor();
      state->disabledColor = GetSysColor(COLOR_GRAYTEXT);
      SendMessageA(window, kHyperlinkMsgRecalc, 0, 0);
      break;
    }
    case WM_DESTROY:
      if (state) {
        if (state->underlinedFont) DeleteObject(state->underlinedFont);
        std::free(state);
        // Cleared so that messages after WM_DESTROY find null and not the freed block.
        SetWindowLongPtrA(window, 0, 0);
      }
      break;
    case WM_SETFONT:
      if (state) {
        SetHyperlinkFont(state, reinterpret_cast<HFONT>(wParam));
        if (LOWORD(lParam)) SendMessageA(window, kHyperlinkMsgInvalidate, 0, 0);
        // Another font changes the text's extent, so the rectangle is measured again even when no
        // redraw was asked for.
        SendMessageA(window, kHyperlinkMsgRecalc, 0, 0);
      }
      break;
    case WM_GETFONT:
      // Gives back the font that was set, not the underlined copy.
      return reinterpret_cast<LRESULT>(state ? state->baseFont : nullptr);
    case kHyperlinkMsgRecalc:
      if (state) {
        char text[kHyperlinkTextBytes];
        GetWindowTextA(window, text, sizeof(text));
        MeasureHyperlinkText(window, state, text);
      }
      break;
    case WM_SETTEXT:  // measured before DefWindowProcA stores it
      // The new text is taken from lParam because GetWindowTextA would still give the old one. The
      // invalidation only marks the area, so painting comes after the new text is stored.
      if (state && lParam) MeasureHyperlinkText(window, state, reinterpret_cast<const char*>(lParam));
      break;
    case kHyperlinkMsgInvalidate:
      InvalidateUnderHyperlink(window);
      break;
    case WM_PAINT:
    case WM_NCPAINT:
      if (state) PaintHyperlink(window, state);
      break;
    case WM_ERASEBKGND:
      return TRUE;  // the parent's background stays behind the text
    case WM_SETCURSOR:
      if (state) return SetLinkCursor(gHyperlinkCursor, state->textRect, window);
      break;
    case WM_LBUTTONDOWN:
      if (state && RectContains(state->textRect, PointFromMouseParam(static_cast<uint32_t>(lParam)))) {
        NotifyClick(window);
      }
      break;
    case kHyperlinkMsgSetColor:
      // Zero is ignored, so black, RGB(0, 0, 0), cannot be set this way. The new colour appears at
      // the next paint, as nothing is invalidated here.
      if (state && wParam != 0) state->linkColor = static_cast<COLORREF>(wParam);
      break;
    case kHyperlinkMsgSetDisabledColor:
      if (state && wParam != 0) state->disabledColor = static_cast<COLORREF>(wParam);
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
