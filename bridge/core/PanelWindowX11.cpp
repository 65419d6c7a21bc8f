/*
 * Shows an editor's panel in an X11 child window over a display connection of its own and passes
 * the mouse back to the editor. The constructor makes the window under the given parent; from then
 * on handleEvents drains the queued events, hands presses, moves and releases to the editor, and
 * paints at most once at the end. A paint lets the editor draw into a canvas kept between paints,
 * puts the whole picture on the window and draws the note over it. The methods share one X11Window
 * record behind the native pointer, without a lock.
 */
#include "bridgecore/PanelWindow.h"

#include "core/PanelCanvas.h"
#include "core/PanelSize.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace vl::bridge {
namespace {

// One record per PanelWindow, made in its constructor and deleted in its destructor.
struct X11Window {
    // The panel's pixels as the window shows them: the editor paints into them, so that what a paint leaves
    // alone stays as it was on the screen.
    std::unique_ptr<host::PanelCanvas> canvas;
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    // The size the canvas was made for; paint makes a new canvas when the panel's size differs
    // from it.
    int canvasWidth = 0, canvasHeight = 0;
    // True from a left press the editor was given until the left button's release.
    bool pressed = false;
    bool input = true;
    // When false, ConfigureNotify is ignored and the panel keeps its size whatever the window's
    // becomes.
    bool followsWindowSize = false;
    bool dirty = false; // a paint is due at the next handleEvents
    std::string note;
};

// The note's band: in the server's default font, white on black.
void drawNote(X11Window& x) {
    const int screen = DefaultScreen(x.display);
    XFontStruct* font = XQueryFont(x.display, XGContextFromGC(x.gc));
    // Without font metrics the band is estimated: a note of 20 bytes gets a text width of 120, so
    // a band of 128 by 19 pixels with the baseline at 13.
    const int ascent = font ? font->ascent : 10, descent = font ? font->descent : 3;
    const int length = int(x.note.size());
    const int textWidth = font ? XTextWidth(font, x.note.c_str(), length) : 6 * length;
    XSetForeground(x.display, x.gc, BlackPixel(x.display, screen));
    XFillRectangle(x.display, x.window, x.gc, 0, 0, unsigned(textWidth + 8), unsigned(ascent + descent + 6));
    XSetForeground(x.display, x.gc, WhitePixel(x.display, screen));
    XDrawString(x.display, x.window, x.gc, 4, 3 + ascent, x.note.c_str(), length);
    // The font was queried through the graphics context, not loaded here, so only its description
    // is freed; XFreeFont would also try to unload the font.
    if (font) XFreeFontInfo(nullptr, font, 1);
}

X11Window& state(void* native) {
    return *static_cast<X11Window*>(native);
}

} // namespace

PanelWindow::PanelWindow(void* parent, host::Editor& panelEditor, const char* name, bool followsWindowSize)
    : editor(panelEditor) {
    auto* x = new X11Window;
    native = x;
    x->followsWindowSize = followsWindowSize;
    x->display = XOpenDisplay(nullptr);
    // A constructor that throws gets no destructor call, so the record is deleted by hand.
    if (!x->display) {
        delete x;
        throw std::runtime_error("cannot open the X display");
    }
    // X refuses a window with a side of 0, so an empty panel still gets one pixel.
    const int width = std::max(editor.panel().width, 1), height = std::max(editor.panel().height, 1);
    x->window = XCreateSimpleWindow(x->display, Window(reinterpret_cast<std::uintptr_t>(parent)), 0, 0,
                                    unsigned(width), unsigned(height), 0, 0,
                                    BlackPixel(x->display, DefaultScreen(x->display)));
    XStoreName(x->display, x->window, name);
    if (XSizeHints* hints = XAllocSizeHints()) {
        hints->flags = PSize | PBaseSize | PMinSize | PMaxSize;
        hints->width = hints->base_width = width;
        hints->height = hints->base_height = height;
        hints->min_width = hints->min_height = 1;
        hints->max_width = hints->max_height = host::maxPanelSide;
        XSetWMNormalHints(x->display, x->window, hints);
        XFree(hints);
    }
    XSelectInput(x->display, x->window,
                 ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                     StructureNotifyMask);
    x->gc = XCreateGC(x->display, x->window, 0, nullptr);
    // The XEmbed client's word on its window (protocol version 0, mapped): hosts that embed by XEmbed read it
    // to tell whether to show the child.
    const long embedInfo[2] = {0, 1};
    const Atom embedAtom = XInternAtom(x->display, "_XEMBED_INFO", False);
    // Format 32 makes Xlib read an array of long, even where long has 64 bits; embedInfo has that
    // type for this reason.
    XChangeProperty(x->display, x->window, embedAtom, embedAtom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(embedInfo), 2);
    XMapRaised(x->display, x->window);
    // The host shows the window by its id over its own connection: it must exist on the server by then.
    XSync(x->display, False);
}

PanelWindow::~PanelWindow() {
    X11Window& x = state(native);
    if (x.gc) XFreeGC(x.display, x.gc);
    // The context and the window go while the connection they belong to is still open.
    if (x.window) XDestroyWindow(x.display, x.window);
    XCloseDisplay(x.display);
    delete &x;
}

std::uintptr_t PanelWindow::id() const {
    return state(native).window;
}

void PanelWindow::takeInput(bool take) {
    state(native).input = take;
}

void PanelWindow::setNote(const std::string& note) {
    X11Window& x = state(native);
    x.note = note;
    x.dirty = true;
}

// A caller can wait on this descriptor before handleEvents. A new note or the editor's wish to
// repaint does not make it readable, so those wait for the next call of handleEvents.
int PanelWindow::fd() const {
    return ConnectionNumber(state(native).display);
}

void PanelWindow::handleEvents() {
    X11Window& x = state(native);
    bool exposed = false;
    while (XPending(x.display)) {
        XEvent e;
        XNextEvent(x.display, &e);
        switch (e.type) {
        // The server counts down the Expose events of one series; at 0 the last has come, and one
        // paint serves them all.
        case Expose: exposed |= e.xexpose.count == 0; break;
        case ButtonPress:
            if (e.xbutton.button == Button1 && x.input) {
                x.pressed = true;
                editor.mouseDown(e.xbutton.x, e.xbutton.y);
            }
            break;
        case ButtonRelease:
            if (e.xbutton.button == Button1 && x.pressed) {
                // Cleared even while input is off, so that later moves do not count as part of
                // this press.
                x.pressed = false;
                if (x.input) editor.mouseUp(e.xbutton.x, e.xbutton.y);
            }
            break;
        case MotionNotify:
            // Moves belong to a press (or to the editor's capture), as in the play window and vlhost panel.
            if (x.input && (x.pressed || editor.captured())) editor.mouseMove(e.xmotion.x, e.xmotion.y);
            break;
        case ConfigureNotify: {
            if (!x.followsWindowSize) break;
            const std::int32_t width = std::clamp(e.xconfigure.width, 1, host::maxPanelSide);
            const std::int32_t height = std::clamp(e.xconfigure.height, 1, host::maxPanelSide);
            // ConfigureNotify also comes when the window only moves, so the editor is told only of
            // a size that differs from its panel's.
            if (width != editor.panel().width || height != editor.panel().height) {
                editor.setPanelSize(width, height);
                exposed = true;
            }
            break;
        }
        default: break;
        }
    }
    if (exposed || x.dirty || editor.repaintWanted()) paint();
}

// Changes the window alone, then paints the panel at the size the editor has now. With
// followsWindowSize, the ConfigureNotify this causes brings the panel to the new size in
// handleEvents.
void PanelWindow::resize(std::int32_t width, std::int32_t height) {
    X11Window& x = state(native);
    XResizeWindow(x.display, x.window, unsigned(width > 0 ? width : 1), unsigned(height > 0 ? height : 1));
    XFlush(x.display);
    paint();
}

void PanelWindow::paint() {
    X11Window& x = state(native);
    x.dirty = false;
    const int width = editor.panel().width, height = editor.panel().height;
    if (!x.canvas || x.canvasWidth != width || x.canvasHeight != height) {
        x.canvas = std::make_unique<host::PanelCanvas>(width, height);
        x.canvasWidth = width, x.canvasHeight = height;
    }
    editor.paint(x.canvas->deviceContext());
    const host::PanelPicture picture = x.canvas->picture();
    if (picture.width <= 0 || picture.height <= 0 || picture.pixels.empty()) return;
    const int screen = DefaultScreen(x.display);
    // The XImage borrows the pixels; they are put at once and the image's own record is freed without them.
    XImage* image =
        XCreateImage(x.display, DefaultVisual(x.display, screen), unsigned(DefaultDepth(x.display, screen)),
                     ZPixmap, 0, reinterpret_cast<char*>(const_cast<std::uint32_t*>(picture.pixels.data())),
                     unsigned(picture.width), unsigned(picture.height), 32, 0);
    if (!image) return;
    XPutImage(x.display, x.window, x.gc, image, 0, 0, 0, 0, unsigned(picture.width),
              unsigned(picture.height));
    image->data = nullptr;
    XDestroyImage(image);
    // The note goes on the window, not into the canvas, and after the picture: each paint covers
    // the old band first, so a shorter or empty note leaves nothing of it within the picture.
    if (!x.note.empty()) drawNote(x);
    XFlush(x.display);
}

} // namespace vl::bridge
