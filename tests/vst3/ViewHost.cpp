// A small VST 3 host on the SDK's hosting classes that shows a plug-in's view and saves its state, as a DAW
// does with a project, for the test that a drag in the view changes the saved state (natively, X11):
//
//   vst3-view BUNDLE [--text NAME=TEXT]...
//       opens the controller's view in an X11 window of the view's size on $DISPLAY, the frame offering the
//       run loop the view registers its connection and timer with, and prints "view WxH" once it is
//       attached. Then reads commands on standard input, one a line:
//         save FILE   every handler run once, then the component's state written to FILE; prints "saved"
//         quit        (or the end of the input) the view removed, the plug-in released
//       The texts go in as a state chunk before the view opens, as a saved project would bring them.
#include "HostedPlugin.h"
#include "bridgecore/StateChunk.h"

#include "pluginterfaces/base/funknownimpl.h"
#include "pluginterfaces/gui/iplugview.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Steinberg;

namespace {

using Clock = std::chrono::steady_clock;

// The view's frame: resizes the host's window when the view asks, and is the run loop the view's X11
// connection and repaint timer are served by (the host's UI thread, the only thread here).
class Frame : public U::Implements<U::Directly<IPlugFrame, Linux::IRunLoop>> {
  public:
    Frame(Display* display, Window window) : display(display), window(window) {}

    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* size) override {
        if (!view || !size) return kInvalidArgument;
        XResizeWindow(display, window, unsigned(size->getWidth()), unsigned(size->getHeight()));
        XSync(display, False);
        return view->onSize(size);
    }
    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler,
                                            Linux::FileDescriptor fd) override {
        if (!handler) return kInvalidArgument;
        events.push_back({IPtr<Linux::IEventHandler>(handler), fd});
        return kResultTrue;
    }
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override {
        const auto end =
            std::remove_if(events.begin(), events.end(), [&](auto& e) { return e.handler == handler; });
        const bool found = end != events.end();
        events.erase(end, events.end());
        return found ? kResultTrue : kResultFalse;
    }
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval ms) override {
        if (!handler || ms == 0) return kInvalidArgument;
        const auto interval = std::chrono::milliseconds(ms);
        timers.push_back({IPtr<Linux::ITimerHandler>(handler), interval, Clock::now() + interval});
        return kResultTrue;
    }
    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override {
        const auto end =
            std::remove_if(timers.begin(), timers.end(), [&](auto& t) { return t.handler == handler; });
        const bool found = end != timers.end();
        timers.erase(end, timers.end());
        return found ? kResultTrue : kResultFalse;
    }

    // Waits for an event on the handlers' descriptors or on input, at most until the next timer, and serves
    // what is due. True when input is readable.
    bool wait(int input) {
        std::vector<pollfd> fds{{input, POLLIN, 0}};
        for (const auto& e : events)
            fds.push_back({e.fd, POLLIN, 0});
        int timeout = 100;
        const auto now = Clock::now();
        for (const auto& t : timers)
            timeout = std::min<int>(
                timeout, int(std::max<long>(
                             0, std::chrono::duration_cast<std::chrono::milliseconds>(t.due - now).count())));
        if (poll(fds.data(), fds.size(), timeout) < 0) return false;
        for (std::size_t k = 1; k < fds.size(); ++k)
            if (fds[k].revents) fire(fds[k].fd);
        runDueTimers();
        return fds[0].revents != 0;
    }
    // Every handler once, as if each had its event: what the view has waiting is handled.
    void serveAll() {
        for (const auto& e : std::vector<EventEntry>(events))
            e.handler->onFDIsSet(e.fd);
        for (const auto& t : std::vector<TimerEntry>(timers))
            t.handler->onTimer();
    }

  private:
    struct EventEntry {
        IPtr<Linux::IEventHandler> handler;
        int fd;
    };
    struct TimerEntry {
        IPtr<Linux::ITimerHandler> handler;
        Clock::duration interval;
        Clock::time_point due;
    };
    // Handlers may unregister themselves or others while called: each call works on a copy of the list.
    void fire(int fd) {
        for (const auto& e : std::vector<EventEntry>(events))
            if (e.fd == fd) e.handler->onFDIsSet(fd);
    }
    void runDueTimers() {
        const auto now = Clock::now();
        std::vector<IPtr<Linux::ITimerHandler>> due;
        for (auto& t : timers)
            if (t.due <= now) {
                due.push_back(t.handler);
                t.due = now + t.interval;
            }
        for (const auto& handler : due)
            handler->onTimer();
    }

    Display* display;
    Window window;
    std::vector<EventEntry> events;
    std::vector<TimerEntry> timers;
};

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

// The commands on standard input, until quit or its end.
void serveCommands(HostedPlugin& plugin, Frame& frame) {
    std::string pending;
    for (;;) {
        if (!frame.wait(STDIN_FILENO)) continue;
        char buffer[4096];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) return;
        pending.append(buffer, std::size_t(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line == "quit") return;
            if (line.rfind("save ", 0) == 0) {
                frame.serveAll();
                writeFile(line.substr(5), plugin.state());
                std::cout << "saved" << std::endl;
            } else
                std::cerr << "vst3-view: unknown command '" << line << "'\n";
        }
    }
}

int run(int argc, char** argv) {
    if (argc < 2) throw std::runtime_error("usage: vst3-view BUNDLE [--text NAME=TEXT]...");
    vl::bridge::BridgeState texts;
    for (int k = 2; k < argc; k += 2) {
        const std::string option = argv[k], text = k + 1 < argc ? argv[k + 1] : "";
        const std::size_t eq = text.find('=');
        if (option != "--text" || eq == std::string::npos)
            throw std::runtime_error("options: --text NAME=TEXT");
        texts.texts.push_back({text.substr(0, eq), text.substr(eq + 1)});
    }
    HostedPlugin plugin(argv[1]);
    if (!texts.texts.empty() && !plugin.setState(vl::bridge::encodeState(texts)))
        throw std::runtime_error("the plug-in refuses the texts");
    if (!plugin.controller) throw std::runtime_error("the plug-in has no controller");
    IPtr<IPlugView> view = owned(plugin.controller->createView(Vst::ViewType::kEditor));
    if (!view) throw std::runtime_error("the plug-in has no view");
    if (view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue)
        throw std::runtime_error("the view takes no X11 window");
    ViewRect size;
    if (view->getSize(&size) != kResultOk || size.getWidth() <= 0 || size.getHeight() <= 0)
        throw std::runtime_error("the view has no size");

    Display* display = XOpenDisplay(nullptr);
    if (!display) throw std::runtime_error("no X display");
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, unsigned(size.getWidth()),
                            unsigned(size.getHeight()), 0, 0, WhitePixel(display, DefaultScreen(display)));
    XStoreName(display, window, "vl-vst3-view-host");
    XMapWindow(display, window);
    XSync(display, False);
    IPtr<Frame> frame = owned(new Frame(display, window));
    view->setFrame(frame);
    if (view->attached(reinterpret_cast<void*>(window), kPlatformTypeX11EmbedWindowID) != kResultOk)
        throw std::runtime_error("the view does not attach");
    std::cout << "view " << size.getWidth() << "x" << size.getHeight() << std::endl;
    serveCommands(plugin, *frame);
    view->removed();
    view->setFrame(nullptr);
    view = nullptr;
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "vst3-view: " << e.what() << "\n";
        return 1;
    }
}
