#include "play/PlayWindow.h"

#include <SDL.h>

#include <chrono>
#include <iostream>
#include <string>

namespace vl::host::play {
namespace {

// [audio thread] no allocation, no lock, no system call: the runner fills the device's buffer.
void SDLCALL fillDeviceBuffer(void* user, Uint8* stream, int bytes) {
    auto* runner = static_cast<RealtimeRunner*>(user);
    const int frameBytes = int(sizeof(float)) * runner->settings().channels;
    runner->render(reinterpret_cast<float*>(stream), bytes / frameBytes);
}

// Audio through SDL's device, or a one-line note and none.
SDL_AudioDeviceID openAudio(RealtimeRunner& runner, const PlayWindowOptions& options) {
    if (options.noAudio) return 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::cerr << "vlhost: no audio (" << SDL_GetError() << "): the window works on without sound\n";
        return 0;
    }
    const RealtimeSettings& settings = runner.settings();
    SDL_AudioSpec want{}, have{};
    want.freq = int(settings.sampleRate);
    want.format = AUDIO_F32SYS;
    want.channels = Uint8(settings.channels);
    want.samples = Uint16(settings.blockSize);
    want.callback = fillDeviceBuffer;
    want.userdata = &runner;
    // No changes allowed: SDL converts, and the callback always gets whole frames of our format.
    SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(options.device.empty() ? nullptr : options.device.c_str(), 0, &want, &have, 0);
    if (!device) {
        std::cerr << "vlhost: no audio device (" << SDL_GetError()
                  << "): the window works on without sound\n";
        return 0;
    }
    SDL_PauseAudioDevice(device, 0);
    return device;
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
                session.resize(event.window.data1, event.window.data2);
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
            if (pressed || session.editor().captured()) session.mouseMove(event.motion.x, event.motion.y);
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
        bool wanted = session.editor().captured();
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
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::cerr << "vlhost: no display (" << SDL_GetError() << ")\n";
        return 1;
    }
    if (!hasScreen()) {
        std::cerr << "vlhost: no display (set DISPLAY, or run under xvfb-run)\n";
        SDL_Quit();
        return 1;
    }
    PanelSize size = session.panelSize();
    SDL_Window* window =
        SDL_CreateWindow(session.status(false).c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         size.width, size.height, SDL_WINDOW_RESIZABLE);
    if (!window) {
        std::cerr << "vlhost: cannot open a window (" << SDL_GetError() << ")\n";
        SDL_Quit();
        return 1;
    }
    SDL_AudioDeviceID device = openAudio(session.runner(), options);
    const double rate = double(session.runner().settings().sampleRate);

    SdlWindow shown(session, window);
    auto start = std::chrono::steady_clock::now();
    auto titled = start - std::chrono::seconds(1);
    for (bool running = true; running;) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 10)) {
            running = shown.handle(event);
            while (running && SDL_PollEvent(&event))
                running = shown.handle(event);
        }
        session.idle();
        shown.settle();
        auto now = std::chrono::steady_clock::now();
        if (now - titled >= std::chrono::milliseconds(100)) {
            SDL_SetWindowTitle(window, session.status(device != 0).c_str());
            titled = now;
        }
        if (options.seconds > 0.0) {
            double elapsed = device ? double(session.runner().framesPlayed()) / rate
                                    : std::chrono::duration<double>(now - start).count();
            if (elapsed >= options.seconds) running = false;
        }
    }

    if (device) SDL_CloseAudioDevice(device); // the audio thread has stopped when this returns
    SDL_DestroyWindow(window);
    SDL_Quit();
    if (device) {
        const RealtimeRunner& runner = session.runner();
        std::cerr << "vlhost: played " << runner.framesPlayed() << " frames in " << runner.blocksRun()
                  << " blocks; " << runner.textsApplied() << " pin texts heard";
        if (runner.textsApplied())
            std::cerr << ", the first from frame " << runner.firstTextFrame() << ", the latest from frame "
                      << runner.lastTextFrame();
        std::cerr << "\n";
    }
    std::cout << session.shape() << "\n";
    return 0;
}

} // namespace vl::host::play
