/*
 * Opens a separate X connection, creates a window under the host's parent and keeps both until
 * destruction. Events are pulled from that connection one by one and reduced to the few kinds the
 * panel knows, while pictures go out over the same connection through one graphics context.
 * Nothing is repainted here by itself: an expose event is only reported, and the caller has to
 * show the picture again.
 */
#include "ui/PanelWindow.h"

#include "core/PanelSize.h"

#include <X11/Xutil.h>

#include <stdexcept>

namespace vl::lv2 {

PanelWindow::PanelWindow(unsigned long parent, std::int32_t width, std::int32_t height,
                         const std::string& name) {
    display = XOpenDisplay(nullptr);
    if (!display) throw std::runtime_error("cannot open the X display");
    // X rejects a window with a zero side, so each side is raised to at least 1.
    window = XCreateSimpleWindow(display, Window(parent), 0, 0, unsigned(width > 0 ? width : 1),
                                 unsigned(height > 0 ? height : 1), 0, 0,
                                 BlackPixel(display, DefaultScreen(display)));
    XStoreName(display, window, name.c_str());
    XSizeHints* hints = XAllocSizeHints();
    if (hints) {
        hints->flags = PSize | PBaseSize | PMinSize | PMaxSize;
        hints->width = hints->base_width = width > 0 ? width : 1;
        hints->height = hints->base_height = height > 0 ? height : 1;
        hints->min_width = hints->min_height = 1;
        hints->max_width = hints->max_height = host::maxPanelSide;
        XSetWMNormalHints(display, window, hints);
        XFree(hints);
    }
    // StructureNotifyMask brings the ConfigureNotify events that next() reports as resize.
    XSelectInput(display, window,
                 ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                     StructureNotifyMask);
    gc = XCreateGC(display, window, 0, nullptr);
    XMapRaised(display, window);
    // The host embeds the window by its id over its own connection: it must exist on the server by then.
    XSync(display, False);
}

// The context and the window are freed through the connection, so it closes last.
PanelWindow::~PanelWindow() {
    if (gc) XFreeGC(display, gc);
    if (window) XDestroyWindow(display, window);
    XCloseDisplay(display);
}

// Events of no interest are dropped inside the loop, so kind none means the queue is empty, not
// that one event was ignored.
PanelEvent PanelWindow::next() {
    while (XPending(display)) {
        XEvent e;
        XNextEvent(display, &e);
        switch (e.type) {
        case Expose:
            // The count tells how many expose events still follow; reporting only the last gives
            // one repaint for a group of uncovered areas.
            if (e.xexpose.count == 0) return {PanelEvent::expose};
            break;
        case ButtonPress:
            if (e.xbutton.button == Button1) {
                pressed = true;
                return {PanelEvent::press, e.xbutton.x, e.xbutton.y};
            }
            break;
        case ButtonRelease:
            // A release counts only after a press seen here, so the caller gets them in pairs.
            if (e.xbutton.button == Button1 && pressed) {
                pressed = false;
                return {PanelEvent::release, e.xbutton.x, e.xbutton.y};
            }
            break;
        case MotionNotify: return {PanelEvent::move, e.xmotion.x, e.xmotion.y};
        case ConfigureNotify: return {PanelEvent::resize, e.xconfigure.width, e.xconfigure.height};
        default: break;
        }
    }
    return {};
}

void PanelWindow::show(const host::PanelPicture& picture, const std::string& note) {
    if (picture.width <= 0 || picture.height <= 0 || picture.pixels.empty()) return;
    const int screen = DefaultScreen(display);
    // The XImage borrows the pixels; they are put at once and the image's own record is freed without them.
    XImage* image =
        XCreateImage(display, DefaultVisual(display, screen), unsigned(DefaultDepth(display, screen)),
                     ZPixmap, 0, reinterpret_cast<char*>(const_cast<std::uint32_t*>(picture.pixels.data())),
                     unsigned(picture.width), unsigned(picture.height), 32, 0);
    if (!image) return;
    XPutImage(display, window, gc, image, 0, 0, 0, 0, unsigned(picture.width), unsigned(picture.height));
    // XDestroyImage would otherwise free the pixels, which belong to the picture's vector.
    image->data = nullptr;
    XDestroyImage(image);
    if (!note.empty()) {
        // In the server's default font, white on black.
        XFontStruct* font = XQueryFont(display, XGContextFromGC(gc));
        const int ascent = font ? font->ascent : 10, descent = font ? font->descent : 3;
        const int length = int(note.size());
        // Without font metrics 6 pixels a character are assumed: 22 characters give 132, hence a
        // band 140 wide and 10 + 3 + 6 = 19 high.
        const int textWidth = font ? XTextWidth(font, note.c_str(), length) : 6 * length;
        XSetForeground(display, gc, BlackPixel(display, screen));
        XFillRectangle(display, window, gc, 0, 0, unsigned(textWidth + 8), unsigned(ascent + descent + 6));
        XSetForeground(display, gc, WhitePixel(display, screen));
        XDrawString(display, window, gc, 4, 3 + ascent, note.c_str(), length);
        // Frees the metrics only; the font itself stays with the graphics context.
        if (font) XFreeFontInfo(nullptr, font, 1);
    }
    // Drawing requests wait in Xlib's buffer until flushed.
    XFlush(display);
}

} // namespace vl::lv2
