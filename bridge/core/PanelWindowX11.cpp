#include "bridgecore/PanelWindow.h"

#include "core/PanelCanvas.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <stdexcept>

namespace vl::bridge {
namespace {

struct X11Window {
    // The panel's pixels as the window shows them: the editor paints into them, so that what a paint leaves
    // alone stays as it was on the screen.
    std::unique_ptr<host::PanelCanvas> canvas;
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    int canvasWidth = 0, canvasHeight = 0;
    bool pressed = false;
};

X11Window& state(void* native) {
    return *static_cast<X11Window*>(native);
}

} // namespace

PanelWindow::PanelWindow(void* parent, host::Editor& panelEditor) : editor(panelEditor) {
    auto* x = new X11Window;
    native = x;
    x->display = XOpenDisplay(nullptr);
    if (!x->display) {
        delete x;
        throw std::runtime_error("cannot open the X display");
    }
    const int width = editor.panel().width, height = editor.panel().height;
    x->window = XCreateSimpleWindow(x->display, Window(reinterpret_cast<std::uintptr_t>(parent)), 0, 0,
                                    unsigned(width > 0 ? width : 1), unsigned(height > 0 ? height : 1), 0, 0,
                                    BlackPixel(x->display, DefaultScreen(x->display)));
    XStoreName(x->display, x->window, "vl-vst3-panel");
    XSelectInput(x->display, x->window,
                 ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                     StructureNotifyMask);
    x->gc = XCreateGC(x->display, x->window, 0, nullptr);
    // The XEmbed client's word on its window (protocol version 0, mapped): hosts that embed by XEmbed read it
    // to tell whether to show the child.
    const long embedInfo[2] = {0, 1};
    const Atom embedAtom = XInternAtom(x->display, "_XEMBED_INFO", False);
    XChangeProperty(x->display, x->window, embedAtom, embedAtom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(embedInfo), 2);
    XMapRaised(x->display, x->window);
    // The host shows the window by its id over its own connection: it must exist on the server by then.
    XSync(x->display, False);
}

PanelWindow::~PanelWindow() {
    X11Window& x = state(native);
    if (x.gc) XFreeGC(x.display, x.gc);
    if (x.window) XDestroyWindow(x.display, x.window);
    XCloseDisplay(x.display);
    delete &x;
}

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
        case Expose: exposed |= e.xexpose.count == 0; break;
        case ButtonPress:
            if (e.xbutton.button == Button1) {
                x.pressed = true;
                editor.mouseDown(e.xbutton.x, e.xbutton.y);
            }
            break;
        case ButtonRelease:
            if (e.xbutton.button == Button1 && x.pressed) {
                x.pressed = false;
                editor.mouseUp(e.xbutton.x, e.xbutton.y);
            }
            break;
        case MotionNotify:
            // Moves belong to a press (or to the editor's capture), as in the play window and vlhost panel.
            if (x.pressed || editor.captured()) editor.mouseMove(e.xmotion.x, e.xmotion.y);
            break;
        default: break;
        }
    }
    if (exposed || editor.repaintWanted()) paint();
}

void PanelWindow::resize(std::int32_t width, std::int32_t height) {
    X11Window& x = state(native);
    XResizeWindow(x.display, x.window, unsigned(width > 0 ? width : 1), unsigned(height > 0 ? height : 1));
    XFlush(x.display);
    paint();
}

void PanelWindow::paint() {
    X11Window& x = state(native);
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
    XFlush(x.display);
}

} // namespace vl::bridge
