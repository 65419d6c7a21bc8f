// The UI in process, in a parent window of this test's own on a virtual display: the panel shows at once
// from the module's own initial texts, says that it waits and takes no mouse input until the plug-in's
// text arrives, then shows exactly what the editor paints on that text and sends its drags; it tells the
// host its size (ui:resize and the size hints suil reads), and takes any window size, up to the host's
// largest panel side, with one paint an idle call. Prints how long idle calls take at large sizes.
// Before Xlib, whose macros (None, Bool) would rename gtest's words.
#include <gtest/gtest.h>

#include "UridMap.h"
#include "common/BridgeNames.h"
#include "common/BundleIdentity.h"
#include "common/PatchMessage.h"
#include "core/PanelCanvas.h"
#include "core/PanelSize.h"
#include "ui/UiBridge.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace vl::lv2::test {
namespace {

const std::string hardClip =
    "(-5.0,-2.5)(-4.0,-2.5)(-3.0,-2.5)(-2.5,-2.5)(-1.0,-1.0)(0.0,0.0)(1.0,1.0)(2.5,2.5)(3.0,2.5)(4.0,2.5)(5.0,2.5)";

struct UiRig {
    UridMap urids;
    PatchUrids patch = PatchUrids::map(urids.feature());
    Display* display = XOpenDisplay(nullptr);
    Window parent = 0;
    std::vector<std::pair<int, int>> resizes;
    std::vector<PatchMessage::Kind> written; // the kind of every message the UI wrote
    std::vector<std::string> texts;          // the text of every patch:Set it wrote
    LV2UI_Resize resize{this, [](LV2UI_Feature_Handle h, int width, int height) {
                            static_cast<UiRig*>(h)->resizes.emplace_back(width, height);
                            return 0;
                        }};
    LV2_Feature parentFeature{LV2_UI__parent, nullptr};
    LV2_Feature mapFeature{LV2_URID__map, urids.feature()};
    LV2_Feature resizeFeature{LV2_UI__resize, &resize};
    std::unique_ptr<UiBridge> ui;

    UiRig() {
        if (!display) return;
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 640, 480, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
        parentFeature.data = reinterpret_cast<void*>(parent);
        const LV2_Feature* features[] = {&parentFeature, &mapFeature, &resizeFeature, nullptr};
        ui = std::make_unique<UiBridge>(VL_BUNDLE_PATH, &UiRig::write, this, features);
    }
    ~UiRig() {
        ui.reset();
        if (display) XCloseDisplay(display);
    }

    static void write(LV2UI_Controller c, std::uint32_t, std::uint32_t, std::uint32_t, const void* buffer) {
        auto* rig = static_cast<UiRig*>(c);
        const PatchMessage m = readPatchMessage(rig->patch, static_cast<const LV2_Atom*>(buffer));
        rig->written.push_back(m.kind);
        if (m.kind == PatchMessage::set) rig->texts.emplace_back(m.text, m.textLength);
    }

    Window window() const { return Window(ui->window()); }
    // Idle calls until the server has handled everything asked of it and the UI has seen its events.
    void settle() {
        for (int k = 0; k < 5; ++k) {
            XSync(display, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ui->idle();
        }
        XSync(display, False);
    }
    void plugInSays(const std::string& text) {
        std::vector<std::uint8_t> buffer(atomPortBytes);
        LV2_Atom_Forge forge;
        lv2_atom_forge_init(&forge, urids.feature());
        lv2_atom_forge_set_buffer(&forge, buffer.data(), buffer.size());
        forgePatchSet(forge, patch, urids.map("urn:vl-lv2:velarion-waveshaper#shape"), text.c_str(),
                      text.size());
        const auto* atom = reinterpret_cast<const LV2_Atom*>(buffer.data());
        ui->portEvent(3, std::uint32_t(lv2_atom_total_size(atom)), patch.atomEventTransfer, atom);
    }
    // A press, moves and a release of button 1, as the X server would deliver them.
    void drag(std::initializer_list<std::pair<int, int>> path) {
        int n = 0;
        for (auto [x, y] : path) {
            XEvent e{};
            const bool first = n == 0, last = n == int(path.size()) - 1;
            e.type = first ? ButtonPress : last ? ButtonRelease : MotionNotify;
            e.xany.window = window();
            if (e.type == MotionNotify) {
                e.xmotion.x = x, e.xmotion.y = y, e.xmotion.state = Button1Mask;
            } else {
                e.xbutton.x = x, e.xbutton.y = y, e.xbutton.button = Button1;
            }
            XSendEvent(display, window(), False, NoEventMask, &e);
            ++n;
        }
        settle();
    }
    // The window's pixels, 0x00RRGGBB, rows top down.
    host::PanelPicture picture(int width, int height) {
        XImage* image =
            XGetImage(display, window(), 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        host::PanelPicture p;
        p.width = width;
        p.height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                p.pixels.push_back(std::uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu);
        XDestroyImage(image);
        return p;
    }
};

// What the module's editor paints at this size on this text: a UI of its own, its text given before it is
// live, as the plug-in would.
host::PanelPicture editorPicture(int width, int height, const std::string& text) {
    auto library = host::ModuleLibrary::load(std::string(VL_BUNDLE_PATH) + bundleModuleFile);
    bridge::EditorPins pins(*library, [](std::int32_t, const std::string&) {});
    host::Editor& editor = pins.createEditor();
    editor.setPanelSize(width, height);
    pins.startEditor();
    if (!text.empty()) pins.receive(0, text);
    pins.goLive();
    return host::paintPanel(editor);
}

TEST(UiBridge, ShowsAtOnceWaitsForThePlugInsTextWithoutInputThenShowsAndSendsIt) {
    UiRig rig;
    if (!rig.display) GTEST_SKIP() << "no display";
    EXPECT_EQ(rig.resizes, (std::vector<std::pair<int, int>>{{100, 100}})) << "the size the editor asks for";
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(rig.display, rig.window(), &hints, &supplied));
    EXPECT_EQ(hints.flags & (PBaseSize | PMinSize | PMaxSize), PBaseSize | PMinSize | PMaxSize);
    EXPECT_EQ(std::make_pair(hints.base_width, hints.base_height), std::make_pair(100, 100));
    EXPECT_EQ(std::make_pair(hints.max_width, hints.max_height),
              std::make_pair(host::maxPanelSide, host::maxPanelSide));
    XWindowAttributes attributes{};
    XGetWindowAttributes(rig.display, rig.window(), &attributes);
    EXPECT_EQ(std::make_pair(attributes.width, attributes.height), std::make_pair(100, 100));

    rig.settle();
    EXPECT_EQ(rig.written, std::vector<PatchMessage::Kind>{PatchMessage::get}) << "it asks for the texts";
    const host::PanelPicture waiting = rig.picture(100, 100);
    const host::PanelPicture initial = editorPicture(100, 100, "");
    int same = 0, white = 0;
    for (std::size_t i = 0; i < waiting.pixels.size(); ++i) {
        same += waiting.pixels[i] == initial.pixels[i];
        white += waiting.pixels[i] == 0xFFFFFFu;
    }
    EXPECT_GT(same, 100 * 100 * 3 / 4) << "the panel on the module's initial text, at once";
    EXPECT_NE(waiting.pixels, initial.pixels) << "and the note on it";
    EXPECT_GT(white, 20) << "the note's letters";

    rig.drag({{50, 50}, {60, 40}, {70, 30}});
    EXPECT_EQ(rig.written, std::vector<PatchMessage::Kind>{PatchMessage::get}) << "no input while it waits";

    rig.plugInSays(hardClip);
    rig.settle();
    EXPECT_EQ(rig.picture(100, 100).pixels, editorPicture(100, 100, hardClip).pixels)
        << "the plug-in's text, and no note";
    rig.drag({{50, 50}, {60, 40}, {70, 30}});
    ASSERT_FALSE(rig.texts.empty()) << "a drag once live reaches the plug-in";
    EXPECT_NE(rig.texts.back(), hardClip);
}

TEST(UiBridge, TakesAnyWindowSizeWithThePanelAtMostTheHostsLargestSide) {
    UiRig rig;
    if (!rig.display) GTEST_SKIP() << "no display";
    rig.plugInSays(hardClip);
    rig.settle();
    const struct {
        int width, height;
    } sizes[] = {{1, 1}, {400, 325}, {23171, 23171}, {32767, 20}, {230, 170}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        XResizeWindow(rig.display, rig.window(), unsigned(size.width), unsigned(size.height));
        XSync(rig.display, False);
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < 5; ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_EQ(rig.ui->idle(), 0);
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("window %dx%d: five idle calls in %.3f s\n", size.width, size.height, seconds - 0.1);
        const int w = std::min(size.width, 230), h = std::min(size.height, 170);
        const host::PanelPicture shown = rig.picture(w, h);
        const host::PanelPicture corner = editorPicture(std::min(size.width, host::maxPanelSide),
                                                        std::min(size.height, host::maxPanelSide), hardClip);
        for (int y = 0; y < h; y += 7)
            for (int x = 0; x < w; x += 7)
                ASSERT_EQ(shown.pixels[std::size_t(y * w + x)],
                          corner.pixels[std::size_t(y) * corner.width + x])
                    << "at " << x << "," << y;
    }
}

} // namespace
} // namespace vl::lv2::test
