/*
 * Builds the module's editor in the constructor, before there is a window, and gives it one only
 * while the host has the view attached. Text the editor writes goes out through the controller;
 * text for the editor enters through the pins. Outside Windows a handler registered with the
 * host's run loop drives the window, and detach undoes that registration, both when the host
 * removes the view and when the view is destroyed.
 */
#include "PanelView.h"

#include "BundleModule.h"
#include "Controller.h"

#include <exception>
#include <stdexcept>

using namespace Steinberg;

namespace vl::vst3 {
namespace {

#ifdef _WIN32
const FIDString platformType = kPlatformTypeHWND;
#else
const FIDString platformType = kPlatformTypeX11EmbedWindowID;
#endif
// How often the panel is asked whether it wants a repaint when no event came.
constexpr Linux::TimerInterval repaintMilliseconds = 30;

} // namespace

// Reference counted, so a host that keeps a reference can make it outlive the view; it therefore
// holds a plain pointer, which detach clears through forget.
class PanelView::RunLoopHandler
    : public U::Implements<U::Directly<Linux::IEventHandler, Linux::ITimerHandler>> {
  public:
    explicit RunLoopHandler(PanelView& view) : view(&view) {}
    void PLUGIN_API onFDIsSet(Linux::FileDescriptor) override { handle(); }
    void PLUGIN_API onTimer() override { handle(); }
    void forget() { view = nullptr; }

  private:
    void handle() {
        if (view && view->window) view->window->handleEvents();
    }
    PanelView* view;
};

PanelView::PanelView(Controller& owner) : controller(&owner) {
    const BundleModule* module = BundleModule::get();
    if (!module) throw std::runtime_error("no module");
    pins = std::make_unique<bridge::EditorPins>(*module->library,
                                                [this](std::int32_t pin, const std::string& text) {
                                                    if (controller) controller->editorWrote(pin, text);
                                                });
    host::Editor& editor = pins->createEditor();
    // The view's size is the host's from here on: what the editor asks for later does not resize the panel
    // inside a window that stays as it is.
    editor.setPanelSize(editor.panel().width, editor.panel().height);
    // k counts text pins while receive takes the module's pin index: with text pins 0 and 3, k = 1
    // goes to pin 3. The controller must already hold a text for every k, as text(k) does not
    // check.
    for (std::size_t k = 0; k < module->textPins.size(); ++k)
        pins->receive(module->textPins[k], owner.text(k));
    pins->startEditor();
    pins->goLive(); // the controller's texts are all there before the view opens
    ViewRect size(0, 0, editor.panel().width, editor.panel().height);
    setRect(size);
}

PanelView::~PanelView() {
    detach();
    if (controller) controller->viewClosed(this);
}

tresult PLUGIN_API PanelView::isPlatformTypeSupported(FIDString type) {
    return type && FIDStringsEqual(type, platformType) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API PanelView::attached(void* parent, FIDString type) {
    if (isPlatformTypeSupported(type) != kResultTrue || !parent) return kResultFalse;
    try {
        window = std::make_unique<bridge::PanelWindow>(parent, *pins->editor(), "vl-vst3-panel");
#ifndef _WIN32
        // The host must have set the frame before attaching, since the run loop is asked of it.
        FUnknownPtr<Linux::IRunLoop> loop(plugFrame);
        if (!loop) {
            window.reset();
            logLine("the host's frame offers no run loop: no panel");
            return kResultFalse;
        }
        handler = owned(new RunLoopHandler(*this));
        loop->registerEventHandler(handler, window->fd());
        loop->registerTimer(handler, repaintMilliseconds);
        runLoop = loop;
#endif
    } catch (const std::exception& e) {
        logLine(std::string("no panel: ") + e.what());
        window.reset();
        return kResultFalse;
    }
    return CPluginView::attached(parent, type);
}

// When destruction follows removal, the second call finds handler and window empty and does
// nothing.
void PanelView::detach() {
#ifndef _WIN32
    if (handler) {
        FUnknownPtr<Linux::IRunLoop> loop(runLoop);
        if (loop) {
            loop->unregisterEventHandler(handler);
            loop->unregisterTimer(handler);
        }
        handler->forget();
        handler = nullptr;
        runLoop = nullptr;
    }
#endif
    window.reset();
}

tresult PLUGIN_API PanelView::removed() {
    detach();
    return CPluginView::removed();
}

void PanelView::receive(std::int32_t pin, const std::string& text) {
    pins->receive(pin, text);
    // The same call the run loop's timer makes, made at once so that the new text need not wait
    // for the next tick.
    if (window) window->handleEvents();
}

} // namespace vl::vst3
