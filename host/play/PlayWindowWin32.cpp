#include "play/PlayWindow.h"

#include "core/PanelCanvas.h"
#include "play/WaveOut.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace vl::host::play {
namespace {

constexpr UINT_PTR tickTimer = 1;
constexpr UINT tickMilliseconds = 15;
constexpr int titleTicks = 7; // about a tenth of a second
// How much longer than --seconds a run with sound may take before it ends without the device's word.
constexpr double stallSeconds = 5.0;

// The screen's pixels per inch, as the system's scale makes them (96 at 100 %). vlhost.exe declares itself
// aware of the system's DPI in its manifest: Windows then leaves the window unscaled, and the window scales
// the panel itself, which the editor draws at any size by its own formulas, sharp and with its hit
// targets where it draws them, instead of Windows stretching a 96-DPI picture.
int systemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

// The caption's width in pixels left for the title: the window's, less its frame, the icon and the three
// buttons.
int captionRoom(HWND window) {
    RECT outer{};
    GetWindowRect(window, &outer);
    const int frame = GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
    const int edges = 4 * GetSystemMetrics(SM_CXEDGE);
    return (outer.right - outer.left) - 2 * frame - GetSystemMetrics(SM_CXSMICON) -
           3 * GetSystemMetrics(SM_CXSIZE) - edges;
}

// The first of the forms (longest first) that the caption's font draws within room pixels, or the last.
std::string fittingTitle(const std::vector<std::string>& forms, int room) {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return forms.front();
    HDC screen = GetDC(nullptr);
    HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
    HGDIOBJ old = SelectObject(screen, font);
    std::string chosen = forms.back();
    for (const std::string& form : forms) {
        SIZE extent{};
        GetTextExtentPoint32A(screen, form.c_str(), int(form.size()), &extent);
        if (extent.cx <= room) {
            chosen = form;
            break;
        }
    }
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    return chosen;
}

// The window's state, reached through GWLP_USERDATA.
struct Win32Window {
    PlaySession& session;
    const PlayWindowOptions& options;
    std::unique_ptr<WaveOut> sound{};
    bool played = false; // there was sound
    bool pressed = false;
    bool finishing = false;
    int ticks = 0;
    std::string title{}; // as set last
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

    // The status as the title bar has room for it.
    void retitle(HWND window) {
        std::string text = fittingTitle(session.statusForms(sound != nullptr), captionRoom(window));
        if (text == title) return;
        title = text;
        SetWindowTextA(window, title.c_str());
    }

    // The editor's capture requests, honoured after every call that may have made one.
    void followCapture(HWND window) {
        bool wanted = session.captured();
        if (wanted && GetCapture() != window) SetCapture(window);
        if (!wanted && !pressed && GetCapture() == window) ReleaseCapture();
    }

    void afterEditor(HWND window) {
        followCapture(window);
        if (session.repaintWanted()) InvalidateRect(window, nullptr, FALSE);
    }

    // The editor paints into a memory device context, which is then copied in one go: no flicker.
    void paint(HWND window) {
        PAINTSTRUCT ps;
        HDC screen = BeginPaint(window, &ps);
        PanelSize size = session.panelSize();
        PanelCanvas canvas(size.width, size.height);
        if (session.hasEditor()) session.editor().paint(canvas.deviceContext());
        BitBlt(screen, 0, 0, size.width, size.height, reinterpret_cast<HDC>(canvas.deviceContext()), 0, 0,
               SRCCOPY);
        EndPaint(window, &ps);
    }

    // The sound stops first: destroying the window may take its time (under Wine without a window manager
    // two seconds), and the sound would run on past the end meanwhile.
    void finish(HWND window) {
        if (finishing) return; // destroying pumps messages: a tick or a key may come meanwhile
        finishing = true;
        sound.reset(); // the wave-out thread has stopped when this returns
        DestroyWindow(window);
    }

    void tick(HWND window) {
        if (finishing) return;
        session.idle();
        if (session.repaintWanted()) InvalidateRect(window, nullptr, FALSE);
        if (++ticks >= titleTicks) {
            retitle(window);
            ticks = 0;
        }
        if (options.seconds > 0.0) {
            // With sound the run ends once the device has played up to the end frame; the wall clock is
            // the end without sound, and a bound should the device stall.
            double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (sound ? sound->drained() || elapsed >= options.seconds + stallSeconds
                      : elapsed >= options.seconds)
                finish(window);
        }
    }
};

std::int32_t xOf(LPARAM l) {
    // The cast to short keeps the sign: with the capture held, a pointer 5 pixels left of the
    // window arrives as 65531 and must become -5.
    return std::int32_t(short(LOWORD(l)));
}
std::int32_t yOf(LPARAM l) {
    return std::int32_t(short(HIWORD(l)));
}

// [window thread]
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(l);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!self) return DefWindowProcA(window, message, w, l);
    PlaySession& session = self->session;
    try {
        switch (message) {
        case WM_ERASEBKGND: return 1; // the paint covers everything
        case WM_PAINT: self->paint(window); return 0;
        case WM_SIZE: {
            PanelSize panel = panelForWindow(LOWORD(l), HIWORD(l));
            session.resize(panel.width, panel.height);
            self->retitle(window);
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        }
        case WM_GETMINMAXINFO: {
            // The window's frame around a client area of at most the largest panel.
            RECT most{0, 0, maxWindowSide, maxWindowSide};
            AdjustWindowRect(&most, DWORD(GetWindowLongPtrA(window, GWL_STYLE)), FALSE);
            auto* limits = reinterpret_cast<MINMAXINFO*>(l);
            limits->ptMaxTrackSize = {most.right - most.left, most.bottom - most.top};
            return 0;
        }
        case WM_CLOSE: self->finish(window); return 0;
        case WM_LBUTTONDOWN:
            if (!self->pressed) {
                self->pressed = true;
                SetCapture(window); // the press and its moves belong together, as on X
                session.mouseDown(xOf(l), yOf(l));
                self->afterEditor(window);
            }
            return 0;
        case WM_MOUSEMOVE:
            if (self->pressed || session.captured()) {
                session.mouseMove(xOf(l), yOf(l));
                self->afterEditor(window);
            }
            return 0;
        case WM_LBUTTONUP:
            if (self->pressed) {
                self->pressed = false;
                session.mouseUp(xOf(l), yOf(l));
                self->afterEditor(window);
            }
            return 0;
        case WM_KEYDOWN:
            if (l & (1 << 30)) return 0; // a repeat
            switch (w) {
            case VK_ESCAPE: self->finish(window); return 0;
            case VK_SPACE: session.toggleBypass(); return 0;
            case 'R':
                session.reset();
                self->afterEditor(window);
                return 0;
            case 'S': session.saveShape(); return 0;
            default: return 0;
            }
        case WM_TIMER:
            if (w == tickTimer) self->tick(window);
            return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: break;
        }
    } catch (const std::exception& e) {
        std::cerr << "vlhost: " << e.what() << "\n";
        self->finish(window);
        return 0;
    }
    return DefWindowProcA(window, message, w, l);
}

} // namespace

int runPlayWindow(PlaySession& session, const PlayWindowOptions& options) {
    HINSTANCE module = GetModuleHandleA(nullptr);
    WNDCLASSA type{};
    type.style = CS_HREDRAW | CS_VREDRAW;
    type.lpfnWndProc = windowProcedure;
    type.hInstance = module;
    type.hCursor = LoadCursor(nullptr, IDC_ARROW);
    type.lpszClassName = "vlhost play";
    RegisterClassA(&type);

    Win32Window state{session, options};
    if (options.seconds > 0.0)
        session.runner().endAfter(std::uint64_t(std::max<long long>(
            1, std::llround(options.seconds * double(session.runner().settings().sampleRate)))));
    if (!options.noAudio) {
        std::string why;
        bool refused = false;
        state.sound = WaveOut::open(session.runner(), options.device, options.deviceBufferMs, why, refused);
        if (refused) {
            std::cerr << "vlhost: " << why << " (--no-audio opens the window without sound)\n";
            return 1;
        }
        if (!state.sound)
            std::cerr << "vlhost: no audio device (" << why << "): the window works on without sound\n";
        state.played = state.sound != nullptr;
    }

    // The panel asked for at 100 %, at the system's scale.
    const int dpi = systemDpi();
    if (dpi != 96) {
        PanelSize asked = session.panelSize();
        PanelSize scaled = panelForWindow(MulDiv(asked.width, dpi, 96), MulDiv(asked.height, dpi, 96));
        session.resize(scaled.width, scaled.height);
    }
    PanelSize size = session.panelSize();
    RECT frame{0, 0, size.width, size.height};
    const DWORD style = WS_OVERLAPPEDWINDOW;
    AdjustWindowRect(&frame, style, FALSE);
    HWND window = CreateWindowExA(0, type.lpszClassName, session.status(false).c_str(), style, CW_USEDEFAULT,
                                  CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                  nullptr, module, &state);
    if (!window) {
        std::cerr << "vlhost: no display (cannot create a window, error " << GetLastError() << ")\n";
        return 1;
    }

    state.retitle(window);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    SetTimer(window, tickTimer, tickMilliseconds, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    state.sound.reset(); // stopped already, unless the window went without finish
    if (state.played) std::cerr << "vlhost: " << playedSummary(session.runner()) << std::endl;
    std::cout << session.texts() << std::endl;
    return 0;
}

} // namespace vl::host::play
