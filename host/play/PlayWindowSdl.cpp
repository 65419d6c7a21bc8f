#include "play/PlayWindow.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <optional>
#include <string>

namespace vl::host::play {
namespace {

// The device and what it has been given: the runner, and how many buffers of silence past the end.
struct DeviceFeed {
    RealtimeRunner& runner;
    std::atomic<int> silentBuffers{0};
};

// Buffers of silence the device asks for past the end before the end frame counts as heard: the one it
// plays while the runner fills the next, and the sound server's own, of about one buffer.
constexpr int drainBuffers = 3;

// [audio thread] no allocation, no lock, no system call: the runner fills the device's buffer.
void SDLCALL fillDeviceBuffer(void* user, Uint8* stream, int bytes) {
    auto* feed = static_cast<DeviceFeed*>(user);
    const int frameBytes = int(sizeof(float)) * feed->runner.outputChannels();
    if (feed->runner.render(reinterpret_cast<float*>(stream), bytes / frameBytes) == 0 &&
        feed->runner.ended())
        feed->silentBuffers.fetch_add(1, std::memory_order_relaxed);
}

// SDL's audio takes frames of up to this many channels (SDL 2 converts 1 to 8; it counts them in a byte).
constexpr int sdlMaxChannels = 8;
// SDL counts a device buffer's frames in 16 bits.
constexpr std::int64_t sdlMaxBufferFrames = 65535;

enum class Audio { playing, none, refused };

// Audio through SDL's device, or a one-line note and none; refused when the device cannot play the
// input as it is (the reason on standard error). The device buffer is its own, apart from the block:
// the runner fills any number of frames, running whole blocks as it needs them.
Audio openAudio(DeviceFeed& feed, const PlayWindowOptions& options, SDL_AudioDeviceID& device) {
    device = 0;
    if (options.noAudio) return Audio::none;
    const RealtimeSettings& settings = feed.runner.settings();
    const std::int32_t channels = feed.runner.outputChannels(); // the sound played: the module's output
    if (channels > sdlMaxChannels) {
        std::cerr << "vlhost: the audio device plays at most " << sdlMaxChannels << " channels, not "
                  << channels << " (--no-audio opens the window without sound)\n";
        return Audio::refused;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::cerr << "vlhost: no audio (" << SDL_GetError() << "): the window works on without sound\n";
        return Audio::none;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = int(settings.sampleRate);
    want.format = AUDIO_F32SYS;
    want.channels = Uint8(channels);
    want.samples =
        Uint16(std::min(deviceBufferFrames(options.deviceBufferMs, settings.sampleRate), sdlMaxBufferFrames));
    want.callback = fillDeviceBuffer;
    want.userdata = &feed;
    // No changes allowed: SDL converts, and the callback always gets whole frames of our format.
    device =
        SDL_OpenAudioDevice(options.device.empty() ? nullptr : options.device.c_str(), 0, &want, &have, 0);
    if (!device) {
        std::cerr << "vlhost: no audio device (" << SDL_GetError()
                  << "): the window works on without sound\n";
        return Audio::none;
    }
    // What the callback is given must be what the runner makes, or every sample is misread.
    if (have.freq != want.freq || have.format != want.format || have.channels != want.channels) {
        std::cerr << "vlhost: the audio device gives " << int(have.channels) << " channels at " << have.freq
                  << " Hz, not the " << channels << " at " << want.freq << " Hz asked for\n";
        SDL_CloseAudioDevice(device);
        device = 0;
        return Audio::refused;
    }
    SDL_PauseAudioDevice(device, 0);
    return Audio::playing;
}

// SDL falls back to drawing nowhere when it finds no display; only a driver asked for by name may do that.
bool hasScreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    std::string name = driver;
    if (name != "offscreen" && name != "dummy") return true;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && name == asked;
}

class SdlWindow {
  public:
    SdlWindow(PlaySession& session, SDL_Window* window) : session(session), window(window) {}

    void present() {
        PanelPicture picture = session.paint();
        SDL_Surface* target = SDL_GetWindowSurface(window);
        if (!target || picture.pixels.empty()) return;
        SDL_Surface* source =
            SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), picture.width, picture.height, 32,
                                               picture.width * 4, SDL_PIXELFORMAT_RGB888);
        if (!source) return;
        SDL_BlitSurface(source, nullptr, target, nullptr); // unscaled, at the top left
        SDL_FreeSurface(source);
        SDL_UpdateWindowSurface(window);
    }

    // False when the run ends.
    bool handle(const SDL_Event& event) {
        switch (event.type) {
        case SDL_QUIT: return false;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                PanelSize panel = panelForWindow(event.window.data1, event.window.data2);
                // Larger than the largest panel (no window manager heeds the maximum, or none runs): the
                // window goes back to the panel's size, or its surface alone takes gigabytes.
                if (panel.width != event.window.data1 || panel.height != event.window.data2)
                    SDL_SetWindowSize(window, panel.width, panel.height);
                session.resize(panel.width, panel.height);
                exposed = true;
            } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                exposed = true;
            }
            return true;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !pressed) {
                pressed = true;
                session.mouseDown(event.button.x, event.button.y);
            }
            return true;
        case SDL_MOUSEMOTION:
            // Moves reach the editor while the button is down or the editor holds the capture, as in
            // panel --drag.
            if (pressed || session.captured()) session.mouseMove(event.motion.x, event.motion.y);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && pressed) {
                pressed = false;
                session.mouseUp(event.button.x, event.button.y);
            }
            return true;
        case SDL_KEYDOWN:
            if (event.key.repeat) return true;
            switch (event.key.keysym.sym) {
            case SDLK_ESCAPE: return false;
            case SDLK_SPACE: session.toggleBypass(); return true;
            case SDLK_r: session.reset(); return true;
            case SDLK_s: session.saveShape(); return true;
            default: return true;
            }
        default: return true;
        }
    }

    // After each turn of the event loop: capture as the editor asks, paint when it or the window wants.
    void settle() {
        bool wanted = session.captured();
        if (wanted != capturing) {
            SDL_CaptureMouse(wanted ? SDL_TRUE : SDL_FALSE);
            capturing = wanted;
        }
        if (exposed || session.repaintWanted()) {
            present();
            exposed = false;
        }
    }

  private:
    PlaySession& session;
    SDL_Window* window;
    bool exposed = true;
    bool pressed = false;
    bool capturing = false;
};

} // namespace

int runPlayWindow(PlaySession& session, const PlayWindowOptions& options) {
    // The picture is drawn in memory and copied to the window's own surface: without a GL texture in
    // between, which held more copies of it (a third of the memory at 4096 x 4096) and loaded the
    // system's GL driver for nothing.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::cerr << "vlhost: no display (" << SDL_GetError() << ")\n";
        return 1;
    }
    if (!hasScreen()) {
        std::cerr << "vlhost: no display (set DISPLAY, or run under xvfb-run)\n";
        SDL_Quit();
        return 1;
    }
    const double rate = double(session.runner().settings().sampleRate);
    if (options.seconds > 0.0)
        session.runner().endAfter(
            std::uint64_t(std::max<long long>(1, std::llround(options.seconds * rate))));
    DeviceFeed feed{session.runner()};
    SDL_AudioDeviceID device = 0;
    if (openAudio(feed, options, device) == Audio::refused) {
        SDL_Quit();
        return 1;
    }
    PanelSize size = session.panelSize();
    SDL_Window* window =
        SDL_CreateWindow(session.status(false).c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         size.width, size.height, SDL_WINDOW_RESIZABLE);
    if (!window) {
        std::cerr << "vlhost: cannot open a window (" << SDL_GetError() << ")\n";
        if (device) SDL_CloseAudioDevice(device);
        SDL_Quit();
        return 1;
    }
    SDL_SetWindowMaximumSize(window, maxWindowSide, maxWindowSide); // a hint to the window manager
    // Should the device stall past the end, the run ends this long after the end was rendered anyway.
    const auto drainBound =
        std::chrono::duration<double>(drainBuffers * options.deviceBufferMs / 1000.0 + 0.5);
    std::optional<std::chrono::steady_clock::time_point> ended;

    SdlWindow shown(session, window);
    auto start = std::chrono::steady_clock::now();
    auto titled = start - std::chrono::seconds(1);
    for (bool running = true; running;) {
        // Polled, not waited for: SDL's wait sends a wake-up message to the window from whichever thread
        // queues an event, and one that reached the window as it closed ended the program in Xlib
        // (BadWindow on X_SendEvent, exit 1) on a loaded machine.
        SDL_Event event;
        bool handled = false;
        while (running && SDL_PollEvent(&event)) {
            running = shown.handle(event);
            handled = true;
        }
        if (!handled) SDL_Delay(5);
        session.idle();
        shown.settle();
        auto now = std::chrono::steady_clock::now();
        if (now - titled >= std::chrono::milliseconds(100)) {
            SDL_SetWindowTitle(window, session.status(device != 0).c_str());
            titled = now;
        }
        if (options.seconds > 0.0) {
            if (!device) {
                if (std::chrono::duration<double>(now - start).count() >= options.seconds) running = false;
            } else if (session.runner().ended()) {
                // The device plays the end frame out before it closes (closing drops what it holds).
                if (!ended) ended = now;
                if (feed.silentBuffers.load(std::memory_order_relaxed) >= drainBuffers ||
                    now - *ended >= drainBound)
                    running = false;
            }
        }
    }

    if (device) SDL_CloseAudioDevice(device); // the audio thread has stopped when this returns
    SDL_DestroyWindow(window);
    SDL_Quit();
    if (device) std::cerr << "vlhost: " << playedSummary(session.runner()) << "\n";
    std::cout << session.texts() << "\n";
    return 0;
}

} // namespace vl::host::play
