// The "Button" and "Edit" classes and the painting of a top-level window with
// its controls.

#include "platform/Controls.h"

#include "platform/Cursor.h"
#include "platform/Gdi.h"
#include "platform/WindowInternal.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int ScrollBarWidth = 16;
constexpr int DefaultEditLimit = 30000;

struct ControlState {
    HFONT font = nullptr;
    // Button: pressed while the mouse holds it down over it.
    bool pressed = false;
    bool tracking = false;
    // Edit.
    std::size_t caret = 0;
    int firstLine = 0;
    std::size_t limit = DefaultEditLimit;
};

std::mutex gMutex;
std::map<HWND, ControlState> gControls;

ControlState StateOf(HWND window)
{
    std::lock_guard lock(gMutex);
    const auto it = gControls.find(window);
    return it != gControls.end() ? it->second : ControlState{};
}

template <class Fn>
void Change(HWND window, Fn fn)
{
    std::lock_guard lock(gMutex);
    fn(gControls[window]);
}

DWORD StyleOf(HWND window)
{
    return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
}

std::string TextOf(HWND window)
{
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

HFONT FontOf(const ControlState& state)
{
    return state.font != nullptr ? state.font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

RECT Bounds(HWND window)
{
    RECT rect{};
    Platform::Internal::ChildRect(window, &rect);
    return RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
}

void Frame(HDC dc, RECT r, COLORREF topLeft, COLORREF bottomRight)
{
    HBRUSH light = CreateSolidBrush(topLeft);
    HBRUSH dark = CreateSolidBrush(bottomRight);
    const RECT top{r.left, r.top, r.right, r.top + 1};
    const RECT left{r.left, r.top, r.left + 1, r.bottom};
    const RECT bottom{r.left, r.bottom - 1, r.right, r.bottom};
    const RECT right{r.right - 1, r.top, r.right, r.bottom};
    FillRect(dc, &top, light);
    FillRect(dc, &left, light);
    FillRect(dc, &bottom, dark);
    FillRect(dc, &right, dark);
    DeleteObject(light);
    DeleteObject(dark);
}

// ---- Text layout -----------------------------------------------------------

// Character advances of a font: GDI's widths are sums of advances.
struct Advances {
    std::array<int, 256> width{};
    int lineHeight = 0;

    explicit Advances(HFONT font)
    {
        HDC dc = GetDC(nullptr);
        SelectObject(dc, font);
        TEXTMETRICA metrics;
        GetTextMetricsA(dc, &metrics);
        lineHeight = std::max(1, static_cast<int>(metrics.tmHeight));
        for (int c = 0; c < 256; ++c) {
            char one = static_cast<char>(c);
            RECT r{0, 0, 0, 0};
            DrawTextExA(dc, &one, 1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX, nullptr);
            width[static_cast<std::size_t>(c)] = r.right - r.left;
        }
        ReleaseDC(nullptr, dc);
    }

    int Of(const std::string& text, std::size_t from, std::size_t to) const
    {
        int sum = 0;
        for (std::size_t i = from; i < to; ++i)
            sum += width[static_cast<unsigned char>(text[i])];
        return sum;
    }
};

struct Line {
    std::size_t start = 0;
    std::size_t end = 0; // before the line break
};

bool IsBreak(char c)
{
    return c == '\r' || c == '\n';
}

// Lines of a multi-line field: breaks at CR LF, CR or LF, and wraps at the
// last space that fits (or inside a word too long for a line).
std::vector<Line> LayOut(const std::string& text, const Advances& advances, int width, bool multiLine)
{
    std::vector<Line> lines;
    if (!multiLine) {
        lines.push_back(Line{0, text.size()});
        return lines;
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t paragraphEnd = start;
        while (paragraphEnd < text.size() && !IsBreak(text[paragraphEnd]))
            ++paragraphEnd;
        std::size_t lineStart = start;
        while (true) {
            std::size_t end = lineStart;
            int used = 0;
            std::size_t lastSpace = std::string::npos;
            while (end < paragraphEnd) {
                const int w = advances.width[static_cast<unsigned char>(text[end])];
                if (used + w > width && end > lineStart)
                    break;
                if (text[end] == ' ')
                    lastSpace = end;
                used += w;
                ++end;
            }
            if (end < paragraphEnd && lastSpace != std::string::npos && lastSpace > lineStart)
                end = lastSpace + 1;
            lines.push_back(Line{lineStart, end});
            if (end >= paragraphEnd)
                break;
            lineStart = end;
        }
        if (paragraphEnd >= text.size())
            break;
        start = paragraphEnd + (text[paragraphEnd] == '\r' && paragraphEnd + 1 < text.size() &&
                                        text[paragraphEnd + 1] == '\n'
                                    ? 2
                                    : 1);
        if (start == text.size()) {
            lines.push_back(Line{start, start});
            break;
        }
    }
    return lines;
}

std::size_t LineOf(const std::vector<Line>& lines, std::size_t caret)
{
    std::size_t found = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].start <= caret)
            found = i;
    }
    return found;
}

// ---- Edit ------------------------------------------------------------------

struct EditGeometry {
    RECT text;      // where the lines go
    RECT scrollBar; // empty without WS_VSCROLL
};

EditGeometry GeometryOf(HWND window)
{
    const RECT bounds = Bounds(window);
    const DWORD style = StyleOf(window);
    const int edge = (style & WS_BORDER) != 0 ? 2 : 0;
    EditGeometry g;
    RECT inner{bounds.left + edge, bounds.top + edge, bounds.right - edge, bounds.bottom - edge};
    g.scrollBar = RECT{inner.right, inner.top, inner.right, inner.bottom};
    if ((style & WS_VSCROLL) != 0) {
        g.scrollBar.left = inner.right - ScrollBarWidth;
        inner.right = g.scrollBar.left;
    }
    g.text = RECT{inner.left + 2, inner.top + 1, inner.right - 2, inner.bottom};
    return g;
}

// Measured once per font description (a handle may be reused after deletion).
const Advances& AdvancesOf(HFONT font)
{
    static std::mutex mutex;
    static std::map<std::string, Advances> measured;
    LOGFONTA description{};
    GetObjectA(font, sizeof description, &description);
    const std::string key(reinterpret_cast<const char*>(&description), sizeof description);
    std::lock_guard lock(mutex);
    auto it = measured.find(key);
    if (it == measured.end())
        it = measured.emplace(key, Advances(font)).first;
    return it->second;
}

struct EditView {
    std::string text;
    const Advances& advances;
    EditGeometry geometry;
    std::vector<Line> lines;
    int visibleLines = 1;

    explicit EditView(HWND window, const ControlState& state)
        : text(TextOf(window)), advances(AdvancesOf(FontOf(state))), geometry(GeometryOf(window))
    {
        lines = LayOut(text, advances, geometry.text.right - geometry.text.left,
                       (StyleOf(window) & ES_MULTILINE) != 0);
        visibleLines = std::max(1, static_cast<int>((geometry.text.bottom - geometry.text.top) / advances.lineHeight));
    }

    int MaxFirstLine() const { return std::max(0, static_cast<int>(lines.size()) - visibleLines); }
};

void ScrollTo(HWND window, int firstLine)
{
    const ControlState state = StateOf(window);
    const EditView view(window, state);
    const int clamped = std::clamp(firstLine, 0, view.MaxFirstLine());
    if (clamped != state.firstLine) {
        Change(window, [&](ControlState& s) { s.firstLine = clamped; });
        InvalidateRect(window, nullptr, FALSE);
    }
}

// Keeps the caret's line in view.
void ShowCaretLine(HWND window)
{
    const ControlState state = StateOf(window);
    const EditView view(window, state);
    const int line = static_cast<int>(LineOf(view.lines, state.caret));
    if (line < state.firstLine)
        ScrollTo(window, line);
    else if (line >= state.firstLine + view.visibleLines)
        ScrollTo(window, line - view.visibleLines + 1);
}

void SetCaret(HWND window, std::size_t caret)
{
    Change(window, [&](ControlState& s) { s.caret = caret; });
    ShowCaretLine(window);
    InvalidateRect(window, nullptr, FALSE);
}

void ReplaceText(HWND window, std::size_t from, std::size_t to, const std::string& with)
{
    std::string text = TextOf(window);
    text.replace(from, to - from, with);
    SetWindowTextA(window, text.c_str());
    SetCaret(window, from + with.size());
}

std::size_t CaretFromPoint(const EditView& view, int firstLine, int x, int y)
{
    if (view.lines.empty())
        return 0;
    const int row = firstLine + (y - view.geometry.text.top) / view.advances.lineHeight;
    const Line& line = view.lines[static_cast<std::size_t>(std::clamp(row, 0, static_cast<int>(view.lines.size()) - 1))];
    int pen = view.geometry.text.left;
    for (std::size_t i = line.start; i < line.end; ++i) {
        const int w = view.advances.width[static_cast<unsigned char>(view.text[i])];
        if (x < pen + w / 2)
            return i;
        pen += w;
    }
    return line.end;
}

void DrawEdit(HWND window, HDC dc)
{
    const ControlState state = StateOf(window);
    const EditView view(window, state);
    const DWORD style = StyleOf(window);
    const bool readOnly = (style & ES_READONLY) != 0;
    const bool enabled = IsWindowEnabled(window) != FALSE;
    const RECT bounds = Bounds(window);

    // Read-only fields sit on the dialog's face, as static text does.
    FillRect(dc, &bounds, GetSysColorBrush(readOnly || !enabled ? COLOR_BTNFACE : COLOR_WINDOW));
    if ((style & WS_BORDER) != 0) {
        Frame(dc, bounds, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        Frame(dc, RECT{bounds.left + 1, bounds.top + 1, bounds.right - 1, bounds.bottom - 1},
              GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNFACE));
    }

    SaveDC(dc);
    const RECT& area = view.geometry.text;
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    SelectObject(dc, FontOf(state));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    const bool caretShown = GetFocus() == window;
    for (int row = 0; row < view.visibleLines + 1; ++row) {
        const auto index = static_cast<std::size_t>(state.firstLine + row);
        if (index >= view.lines.size())
            break;
        const Line& line = view.lines[index];
        const int y = area.top + row * view.advances.lineHeight;
        TextOutA(dc, area.left, y, view.text.data() + line.start, static_cast<int>(line.end - line.start));
        if (caretShown && LineOf(view.lines, state.caret) == index) {
            const int x = area.left + view.advances.Of(view.text, line.start, std::min(state.caret, line.end));
            const RECT caret{x, y, x + 1, y + view.advances.lineHeight};
            FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
        }
    }
    RestoreDC(dc, -1);

    const RECT& bar = view.geometry.scrollBar;
    if (bar.right > bar.left) {
        FillRect(dc, &bar, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        const RECT up{bar.left, bar.top, bar.right, bar.top + ScrollBarWidth};
        const RECT down{bar.left, bar.bottom - ScrollBarWidth, bar.right, bar.bottom};
        for (const RECT& box : {up, down}) {
            FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
            Frame(dc, box, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        }
        // Arrows: small triangles of rows.
        for (int i = 0; i < 4; ++i) {
            const int cx = (bar.left + bar.right) / 2;
            const RECT upRow{cx - i, up.top + 6 + i, cx + i + 1, up.top + 7 + i};
            const RECT downRow{cx - i, down.bottom - 7 - i, cx + i + 1, down.bottom - 6 - i};
            FillRect(dc, &upRow, GetSysColorBrush(COLOR_BTNTEXT));
            FillRect(dc, &downRow, GetSysColorBrush(COLOR_BTNTEXT));
        }
        const int track = (down.top - up.bottom);
        const int total = std::max(static_cast<int>(view.lines.size()), view.visibleLines);
        if (view.MaxFirstLine() > 0 && track > 8) {
            const int thumbHeight = std::max(8, track * view.visibleLines / total);
            const int thumbTop = up.bottom + (track - thumbHeight) * state.firstLine / view.MaxFirstLine();
            const RECT thumb{bar.left, thumbTop, bar.right, thumbTop + thumbHeight};
            FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
            Frame(dc, thumb, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        }
    }
}

void ScrollBarClick(HWND window, int y)
{
    const ControlState state = StateOf(window);
    const EditView view(window, state);
    const RECT& bar = view.geometry.scrollBar;
    if (y < bar.top + ScrollBarWidth)
        ScrollTo(window, state.firstLine - 1);
    else if (y >= bar.bottom - ScrollBarWidth)
        ScrollTo(window, state.firstLine + 1);
    else {
        const int track = bar.bottom - bar.top - 2 * ScrollBarWidth;
        const int middle = bar.top + ScrollBarWidth +
                           (view.MaxFirstLine() > 0 ? track * state.firstLine / view.MaxFirstLine() : 0);
        ScrollTo(window, state.firstLine + (y < middle ? -view.visibleLines : view.visibleLines));
    }
}

void EditKey(HWND window, int key)
{
    const ControlState state = StateOf(window);
    const EditView view(window, state);
    const std::size_t line = LineOf(view.lines, state.caret);
    const auto toLine = [&](std::size_t target) {
        const int x = view.geometry.text.left +
                      view.advances.Of(view.text, view.lines[line].start, std::min(state.caret, view.lines[line].end));
        const int y = view.geometry.text.top +
                      (static_cast<int>(target) - state.firstLine) * view.advances.lineHeight;
        return CaretFromPoint(view, state.firstLine, x, y);
    };
    switch (key) {
    case VK_LEFT:
        if (state.caret > 0)
            SetCaret(window, state.caret >= 2 && view.text.compare(state.caret - 2, 2, "\r\n") == 0
                                 ? state.caret - 2
                                 : state.caret - 1);
        break;
    case VK_RIGHT:
        if (state.caret < view.text.size())
            SetCaret(window, view.text.compare(state.caret, 2, "\r\n") == 0 ? state.caret + 2 : state.caret + 1);
        break;
    case VK_HOME: SetCaret(window, view.lines[line].start); break;
    case VK_END: SetCaret(window, view.lines[line].end); break;
    case VK_UP:
        if (line > 0)
            SetCaret(window, toLine(line - 1));
        break;
    case VK_DOWN:
        if (line + 1 < view.lines.size())
            SetCaret(window, toLine(line + 1));
        break;
    case VK_PRIOR: ScrollTo(window, state.firstLine - view.visibleLines); break;
    case VK_NEXT: ScrollTo(window, state.firstLine + view.visibleLines); break;
    case VK_DELETE:
        if ((StyleOf(window) & ES_READONLY) == 0 && state.caret < view.text.size())
            ReplaceText(window, state.caret,
                        state.caret + (view.text.compare(state.caret, 2, "\r\n") == 0 ? 2 : 1), "");
        break;
    default: break;
    }
}

void EditChar(HWND window, unsigned char c)
{
    const DWORD style = StyleOf(window);
    if ((style & ES_READONLY) != 0)
        return;
    const ControlState state = StateOf(window);
    const std::string text = TextOf(window);
    const std::size_t caret = std::min(state.caret, text.size());
    if (c == '\b') {
        if (caret > 0)
            ReplaceText(window, caret >= 2 && text.compare(caret - 2, 2, "\r\n") == 0 ? caret - 2 : caret - 1, caret,
                        "");
        return;
    }
    std::string typed;
    if (c == '\r')
        typed = (style & ES_MULTILINE) != 0 ? "\r\n" : "";
    else if (c >= 0x20 && c != 0x7F)
        typed.assign(1, static_cast<char>(c));
    if (typed.empty() || text.size() + typed.size() > state.limit)
        return;
    ReplaceText(window, caret, caret, typed);
}

LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        Change(window, [&](ControlState& s) { s.caret = static_cast<std::size_t>(GetWindowTextLengthA(window)); });
        return 0;
    case WM_NCDESTROY: {
        std::lock_guard lock(gMutex);
        gControls.erase(window);
        return 0;
    }
    case WM_SETFONT:
        Change(window, [&](ControlState& s) { s.font = reinterpret_cast<HFONT>(wParam); });
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(StateOf(window).font);
    case EM_LIMITTEXT:
        Change(window, [&](ControlState& s) {
            s.limit = wParam == 0 ? static_cast<std::size_t>(0x7FFFFFFE) : static_cast<std::size_t>(wParam);
        });
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: InvalidateRect(window, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(window);
        const int x = GET_X_LPARAM(lParam);
        const int y = GET_Y_LPARAM(lParam);
        const ControlState state = StateOf(window);
        const EditView view(window, state);
        if (x >= view.geometry.scrollBar.left && view.geometry.scrollBar.right > view.geometry.scrollBar.left)
            ScrollBarClick(window, y);
        else
            SetCaret(window, CaretFromPoint(view, state.firstLine, x, y));
        return 0;
    }
    case WM_MOUSEWHEEL:
        ScrollTo(window, StateOf(window).firstLine - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        return 0;
    case WM_KEYDOWN: EditKey(window, static_cast<int>(wParam)); return 0;
    case WM_CHAR: EditChar(window, static_cast<unsigned char>(wParam)); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

// ---- Button ----------------------------------------------------------------

void Click(HWND window)
{
    HWND parent = GetParent(window);
    if (parent != nullptr)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), BN_CLICKED),
                     reinterpret_cast<LPARAM>(window));
}

bool Inside(HWND window, LPARAM lParam)
{
    const RECT bounds = Bounds(window);
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    return x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom;
}

void DrawButton(HWND window, HDC dc)
{
    const ControlState state = StateOf(window);
    const bool enabled = IsWindowEnabled(window) != FALSE;
    const bool isDefault = (StyleOf(window) & 0x0F) == BS_DEFPUSHBUTTON;
    RECT r = Bounds(window);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (isDefault) {
        Frame(dc, r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DDKSHADOW));
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    if (state.pressed) {
        Frame(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
    } else {
        Frame(dc, r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        Frame(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, GetSysColor(COLOR_BTNFACE),
              GetSysColor(COLOR_BTNSHADOW));
    }

    const std::string text = TextOf(window);
    SaveDC(dc);
    SelectObject(dc, FontOf(state));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    std::string measured = text;
    RECT size{0, 0, 0, 0};
    DrawTextExA(dc, measured.data(), static_cast<int>(measured.size()), &size,
                DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX, nullptr);
    const int shift = state.pressed ? 1 : 0;
    const int x = (r.left + r.right - (size.right - size.left)) / 2 + shift;
    const int y = (r.top + r.bottom - (size.bottom - size.top)) / 2 + shift;
    IntersectClipRect(dc, r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
    TextOutA(dc, x, y, text.data(), static_cast<int>(text.size()));
    RestoreDC(dc, -1);
    if (GetFocus() == window) {
        // The focus frame: a thin line inside the edge.
        const RECT focus{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
        Frame(dc, focus, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
    }
}

void SetPressed(HWND window, bool pressed)
{
    if (StateOf(window).pressed == pressed)
        return;
    Change(window, [&](ControlState& s) { s.pressed = pressed; });
    InvalidateRect(window, nullptr, FALSE);
}

LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCDESTROY: {
        std::lock_guard lock(gMutex);
        gControls.erase(window);
        return 0;
    }
    case WM_SETFONT:
        Change(window, [&](ControlState& s) { s.font = reinterpret_cast<HFONT>(wParam); });
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(StateOf(window).font);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: InvalidateRect(window, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus(window);
        SetCapture(window);
        Change(window, [](ControlState& s) { s.tracking = true; });
        SetPressed(window, true);
        return 0;
    case WM_MOUSEMOVE:
        if (StateOf(window).tracking)
            SetPressed(window, Inside(window, lParam));
        return 0;
    case WM_LBUTTONUP: {
        const ControlState state = StateOf(window);
        if (!state.tracking)
            return 0;
        Change(window, [](ControlState& s) { s.tracking = false; });
        ReleaseCapture();
        SetPressed(window, false);
        if (Inside(window, lParam))
            Click(window);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == static_cast<WPARAM>(VK_SPACE) || wParam == static_cast<WPARAM>(VK_RETURN))
            Click(window);
        return 0;
    case BM_CLICK:
        if (IsWindowEnabled(window))
            Click(window);
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool IsClass(HWND window, const char* name)
{
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    return SDL_strcasecmp(className, name) == 0;
}

void DrawChildren(HWND parent, HDC dc, int originX, int originY)
{
    for (HWND child : Platform::Internal::ChildWindows(parent)) {
        RECT rect{};
        if (!IsWindowVisible(child) || !Platform::Internal::ChildRect(child, &rect))
            continue;
        const int x = originX + rect.left;
        const int y = originY + rect.top;
        SaveDC(dc);
        IntersectClipRect(dc, x, y, x + rect.right - rect.left, y + rect.bottom - rect.top);
        // Controls draw at their own origin: a memory context here has no
        // offset, so they draw into a context of their own size.
        HDC own = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = std::max(1, static_cast<int>(rect.right - rect.left));
        info.bmiHeader.biHeight = -std::max(1, static_cast<int>(rect.bottom - rect.top));
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(own, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap != nullptr) {
            HGDIOBJ previous = SelectObject(own, bitmap);
            if (IsClass(child, "Button"))
                DrawButton(child, own);
            else if (IsClass(child, "Edit"))
                DrawEdit(child, own);
            BitBlt(dc, x, y, info.bmiHeader.biWidth, -info.bmiHeader.biHeight, own, 0, 0, SRCCOPY);
            SelectObject(own, previous);
            DeleteObject(bitmap);
        }
        DeleteDC(own);
        RestoreDC(dc, -1);
        DrawChildren(child, dc, x, y);
    }
}

} // namespace

namespace Platform::Internal {

void RegisterStandardControls()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSA button;
        button.lpfnWndProc = ButtonProc;
        button.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        button.lpszClassName = "Button";
        RegisterClassA(&button);
        WNDCLASSA edit;
        edit.lpfnWndProc = EditProc;
        edit.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
        edit.lpszClassName = "Edit";
        RegisterClassA(&edit);
    });
}

bool PaintWithControls(HWND window)
{
    HBRUSH background = ClassBackground(window);
    if (background == nullptr || GetParent(window) != nullptr)
        return false;
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    SDL_Window* sdl = Platform::IsVideoThread() ? ExistingSdlWindow(window) : nullptr;
    if (sdl == nullptr || client.right <= 0 || client.bottom <= 0) {
        EndPaint(window, &paint);
        return true;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr) {
        HGDIOBJ previous = SelectObject(dc, bitmap);
        FillRect(dc, &client, background);
        DrawChildren(window, dc, 0, 0);
        // Plain memory copied to the window: no renderer behind it.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        if (SDL_Surface* target = SDL_GetWindowSurface(sdl)) {
            SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(bits, client.right, client.bottom, 32,
                                                                     client.right * 4, SDL_PIXELFORMAT_RGB888);
            if (source != nullptr) {
                SDL_BlitSurface(source, nullptr, target, nullptr);
                SDL_FreeSurface(source);
            }
            SDL_UpdateWindowSurface(sdl);
        }
        SelectObject(dc, previous);
        DeleteObject(bitmap);
    }
    DeleteDC(dc);
    EndPaint(window, &paint);
    return true;
}

} // namespace Platform::Internal
