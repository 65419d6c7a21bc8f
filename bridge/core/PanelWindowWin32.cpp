/*
 * Shows the module's editor in a Win32 child window. The constructor passes its own pointer
 * through window creation, and the window procedure fetches it back from the user data to turn
 * messages into editor calls. Repaints are requested by invalidating the window, so drawing itself
 * happens in WM_PAINT, through a canvas kept between paints. A timer polls the editor for repaints
 * that no message brought about.
 */
#include "bridgecore/PanelWindow.h"

#include "core/PanelCanvas.h"
#include "core/PanelSize.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace vl::bridge {
namespace {

constexpr UINT_PTR repaintTimer = 1;
constexpr UINT repaintMilliseconds = 30;
const char* const className = "vl-bridge-panel";

struct Win32Window {
    // The panel's pixels as the window shows them: the editor paints into them, so that what a paint leaves
    // alone stays as it was on the screen.
    std::unique_ptr<host::PanelCanvas> canvas;
    // The size the canvas was made for, compared with the panel's at each paint.
    int canvasWidth = 0, canvasHeight = 0;
    HWND window = nullptr;
    // True from an accepted button press until its release; it holds the mouse capture even when
    // the editor asks for none.
    bool pressed = false;
    bool input = true;
    bool followsWindowSize = false;
    std::string note;
};

Win32Window& state(void* native) {
    return *static_cast<Win32Window*>(native);
}

// The halves are signed: during capture the mouse can be left of the window, where a low word of
// 0xFFFB must read as -5, not 65531.
int xOf(LPARAM l) {
    return int(short(LOWORD(l)));
}
int yOf(LPARAM l) {
    return int(short(HIWORD(l)));
}

// The class is registered once per process, for this library's instance.
HINSTANCE ownInstance() {
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ownInstance), &self);
    return self;
}

} // namespace

// The window procedure reaches the PanelWindow through the window's user data.
struct PanelWindowProcedure {
    static LRESULT CALLBACK call(HWND window, UINT message, WPARAM w, LPARAM l) {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTA*>(l);
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<PanelWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        // The pointer is null for messages that precede WM_NCCREATE and again once the destructor
        // has cleared it; those get default handling.
        if (!self) return DefWindowProcA(window, message, w, l);
        host::Editor& editor = self->editor;
        Win32Window& s = state(self->native);
        auto after = [&] {
            // The editor's capture requests, honoured after every call that may have made one.
            const bool wanted = editor.captured();
            if (wanted && GetCapture() != window) SetCapture(window);
            // Capture is let go only when neither the editor nor a held button needs it.
            if (!wanted && !s.pressed && GetCapture() == window) ReleaseCapture();
            if (editor.repaintWanted()) InvalidateRect(window, nullptr, FALSE);
        };
        switch (message) {
        case WM_ERASEBKGND: return 1; // the paint covers everything
        case WM_PAINT: {
            // The editor paints into the window's memory device context, copied in one go: no flicker.
            PAINTSTRUCT ps;
            HDC screen = BeginPaint(window, &ps);
            const int width = editor.panel().width, height = editor.panel().height;
            // A changed panel size gets a new canvas, so pixels kept from earlier paints last only
            // while the size stays the same.
            if (!s.canvas || s.canvasWidth != width || s.canvasHeight != height) {
                s.canvas = std::make_unique<host::PanelCanvas>(width, height);
                s.canvasWidth = width, s.canvasHeight = height;
            }
            editor.paint(s.canvas->deviceContext());
            BitBlt(screen, 0, 0, width, height, reinterpret_cast<HDC>(s.canvas->deviceContext()), 0, 0,
                   SRCCOPY);
            // The note goes onto the screen and not into the canvas, so the panel's pixels beneath
            // it survive and return once the note is emptied.
            if (!s.note.empty()) {
                SetBkColor(screen, RGB(0, 0, 0));
                SetTextColor(screen, RGB(255, 255, 255));
                SetBkMode(screen, OPAQUE);
                TextOutA(screen, 4, 3, s.note.c_str(), int(s.note.size()));
            }
            EndPaint(window, &ps);
            return 0;
        }
        case WM_SIZE: {
            if (!s.followsWindowSize) break;
            // A window of 0 x 0 gives a panel of 1 x 1, and a side above maxPanelSide is cut to
            // it.
            const std::int32_t width = std::clamp(xOf(l), 1, host::maxPanelSide);
            const std::int32_t height = std::clamp(yOf(l), 1, host::maxPanelSide);
            if (width != editor.panel().width || height != editor.panel().height) {
                editor.setPanelSize(width, height);
                InvalidateRect(window, nullptr, FALSE);
            }
            return 0;
        }
        case WM_LBUTTONDOWN:
            if (!s.pressed && s.input) {
                s.pressed = true;
                SetCapture(window); // the press and its moves belong together, as on X
                editor.mouseDown(xOf(l), yOf(l));
                after();
            }
            return 0;
        case WM_MOUSEMOVE:
            // Plain hovering is not passed on: a move counts only during a press or while the
            // editor holds the capture.
            if (s.input && (s.pressed || editor.captured())) {
                editor.mouseMove(xOf(l), yOf(l));
                after();
            }
            return 0;
        case WM_LBUTTONUP:
            if (s.pressed) {
                // Cleared before after() runs, which would otherwise keep the capture.
                s.pressed = false;
                if (s.input) editor.mouseUp(xOf(l), yOf(l));
                after();
            }
            return 0;
        case WM_TIMER:
            if (w == repaintTimer && editor.repaintWanted()) InvalidateRect(window, nullptr, FALSE);
            return 0;
        default: break;
        }
        return DefWindowProcA(window, message, w, l);
    }
};

PanelWindow::PanelWindow(void* parent, host::Editor& panelEditor, const char* name, bool followsWindowSize)
    : editor(panelEditor) {
    if (!parent) throw std::runtime_error("the host gave no parent window");
    // Runs on the first construction only, and its result is kept, so a failure makes later
    // constructions throw too. A class that already exists counts as success.
    static const bool registered = [] {
        WNDCLASSA c = {};
        c.lpfnWndProc = &PanelWindowProcedure::call;
        c.hInstance = ownInstance();
        c.hCursor = LoadCursor(nullptr, IDC_ARROW);
        c.lpszClassName = className;
        return RegisterClassA(&c) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    if (!registered) throw std::runtime_error("cannot register the panel's window class");
    auto* s = new Win32Window;
    s->followsWindowSize = followsWindowSize;
    // Must be set before CreateWindowExA, which sends messages to the window procedure before it
    // returns; the procedure dereferences native for each of them.
    native = s;
    const int width = editor.panel().width, height = editor.panel().height;
    s->window = CreateWindowExA(0, className, name, WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                static_cast<HWND>(parent), nullptr, ownInstance(), this);
    if (!s->window) {
        // The destructor does not run for a constructor that throws, so the state is freed here.
        delete s;
        throw std::runtime_error("cannot create the panel's window");
    }
    SetTimer(s->window, repaintTimer, repaintMilliseconds, nullptr);
}

PanelWindow::~PanelWindow() {
    Win32Window& s = state(native);
    KillTimer(s.window, repaintTimer);
    SetWindowLongPtrA(s.window, GWLP_USERDATA, 0); // no message reaches the editor while it goes
    DestroyWindow(s.window);
    delete &s;
}

std::uintptr_t PanelWindow::id() const {
    return reinterpret_cast<std::uintptr_t>(state(native).window);
}

void PanelWindow::takeInput(bool take) {
    state(native).input = take;
}

void PanelWindow::setNote(const std::string& note) {
    state(native).note = note;
    InvalidateRect(state(native).window, nullptr, FALSE);
}

int PanelWindow::fd() const {
    return -1;
}

void PanelWindow::handleEvents() {
    // Messages reach the window procedure through the thread's message loop, which leaves only the
    // repaint check to do here.
    if (editor.repaintWanted()) InvalidateRect(state(native).window, nullptr, FALSE);
}

void PanelWindow::resize(std::int32_t width, std::int32_t height) {
    // A size change sends WM_SIZE, and there the panel takes the new size if followsWindowSize is
    // set; otherwise only the window changes.
    SetWindowPos(state(native).window, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE);
    InvalidateRect(state(native).window, nullptr, FALSE);
}

void PanelWindow::paint() {
    InvalidateRect(state(native).window, nullptr, FALSE);
}

} // namespace vl::bridge
