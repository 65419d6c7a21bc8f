#include "play/WaveOut.h"

#include "play/PlayWindow.h"

#include <windows.h>

#include <mmreg.h>
#include <mmsystem.h>

#include <algorithm>

#ifndef WAVE_FORMAT_IEEE_FLOAT
#define WAVE_FORMAT_IEEE_FLOAT 3
#endif

namespace vl::host::play {
namespace {

// One playing, one queued, one being filled, at the least.
constexpr std::int64_t minBuffers = 3;
// What each buffer holds, whatever the block: short enough that the queue is many buffers (the device
// gets a fresh one while most of the queue still plays), long enough that the device is not handed
// hundreds a second.
constexpr double bufferMs = 10.0;
// A frame's bytes are counted in 16 bits (WAVEFORMATEX's nBlockAlign).
constexpr std::int32_t maxChannels = 0xFFFF / 4;
// The speakers a channel mask can name (front left to top back right).
constexpr std::int32_t speakerPositions = 18;
// KSDATAFORMAT_SUBTYPE_IEEE_FLOAT, spelled here so that no GUID library is linked for it.
constexpr GUID ieeeFloat{0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

WAVEHDR& header(std::vector<unsigned char>& bytes) {
    return *reinterpret_cast<WAVEHDR*>(bytes.data());
}

// Float frames of the given channels and rate; more than two channels need the extensible form, whose
// channel mask names the first speakers in order, as a WAV file's channels are taken without one (beyond
// the named speakers, none).
WAVEFORMATEXTENSIBLE floatFormat(std::int32_t channels, DWORD rate) {
    WAVEFORMATEXTENSIBLE format{};
    WAVEFORMATEX& basic = format.Format;
    basic.wFormatTag = channels > 2 ? WAVE_FORMAT_EXTENSIBLE : WAVE_FORMAT_IEEE_FLOAT;
    basic.nChannels = WORD(channels);
    basic.nSamplesPerSec = rate;
    basic.wBitsPerSample = 32;
    basic.nBlockAlign = WORD(channels * 4);
    basic.nAvgBytesPerSec = rate * basic.nBlockAlign;
    if (channels > 2) {
        basic.cbSize = WORD(sizeof format - sizeof basic);
        format.Samples.wValidBitsPerSample = 32;
        format.dwChannelMask = channels <= speakerPositions ? (DWORD(1) << channels) - 1 : 0;
        format.SubFormat = ieeeFloat;
    }
    return format;
}

// The most channels below `channels` that the device takes at this rate, or 0.
std::int32_t mostChannels(UINT id, std::int32_t channels, DWORD rate) {
    for (std::int32_t c = std::min(channels - 1, 32); c >= 1; --c) {
        WAVEFORMATEXTENSIBLE format = floatFormat(c, rate);
        // Opened and closed, not asked with WAVE_FORMAT_QUERY: Wine's answer to the query may differ.
        HWAVEOUT probe = nullptr;
        if (waveOutOpen(&probe, id, &format.Format, 0, 0, CALLBACK_NULL) == MMSYSERR_NOERROR) {
            waveOutClose(probe);
            return c;
        }
    }
    return 0;
}

// Waits until the device has played the given number of frames since it opened, its position read every
// few milliseconds, for at most a second (a device that tells no position, or stalls).
void waitForPosition(HWAVEOUT handle, std::uint64_t frames, DWORD frameBytes) {
    for (int i = 0; i < 200; ++i) {
        MMTIME time{};
        time.wType = TIME_SAMPLES;
        if (waveOutGetPosition(handle, &time, sizeof time) != MMSYSERR_NOERROR) return;
        std::uint64_t played = 0;
        if (time.wType == TIME_SAMPLES)
            played = time.u.sample;
        else if (time.wType == TIME_BYTES)
            played = time.u.cb / frameBytes;
        else
            return;
        if (played >= frames) return;
        Sleep(5);
    }
}

} // namespace

std::unique_ptr<WaveOut> WaveOut::open(RealtimeRunner& runner, const std::string& device, double queueMs,
                                       std::string& why, bool& refused) {
    refused = false;
    UINT id = WAVE_MAPPER;
    if (!device.empty()) {
        UINT count = waveOutGetNumDevs();
        id = count; // none found
        for (UINT i = 0; i < count; ++i) {
            WAVEOUTCAPSA caps{};
            if (waveOutGetDevCapsA(i, &caps, sizeof caps) == MMSYSERR_NOERROR && device == caps.szPname)
                id = i;
        }
        if (id == count) {
            why = "no device named '" + device + "'";
            return nullptr;
        }
    }
    const RealtimeSettings& settings = runner.settings();
    const DWORD rate = DWORD(settings.sampleRate);
    const std::int32_t channels = runner.outputChannels(); // the sound played: the module's output
    if (channels > maxChannels) {
        why = "wave-out plays at most " + std::to_string(maxChannels) + " channels, not " +
              std::to_string(channels);
        refused = true;
        return nullptr;
    }
    WAVEFORMATEXTENSIBLE format = floatFormat(channels, rate);

    std::unique_ptr<WaveOut> out(new WaveOut(runner));
    out->ready = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HWAVEOUT handle = nullptr;
    MMRESULT result = waveOutOpen(&handle, id, &format.Format, DWORD_PTR(out->ready), 0, CALLBACK_EVENT);
    if (result == WAVERR_BADFORMAT) {
        // A device that takes fewer channels: say how many; one that takes none of these: the format.
        std::int32_t most = mostChannels(id, channels, rate);
        why = most ? "the audio device plays at most " + std::to_string(most) + " channels, not " +
                         std::to_string(channels)
                   : "the audio device plays no 32-bit float sound at " + std::to_string(rate) + " Hz";
        refused = true;
    } else if (result != MMSYSERR_NOERROR) {
        char text[MAXERRORLENGTH] = {};
        waveOutGetErrorTextA(result, text, sizeof text);
        why = text;
    }
    if (result != MMSYSERR_NOERROR) {
        CloseHandle(out->ready);
        out->ready = nullptr;
        return nullptr;
    }
    out->device = handle;
    const std::int64_t queued = deviceBufferFrames(queueMs, rate);
    const std::int64_t piece =
        std::min(deviceBufferFrames(bufferMs, rate), std::max<std::int64_t>(1, queued / minBuffers));
    const std::int64_t count = std::max(minBuffers, (queued + piece / 2) / piece);
    out->frames = std::int32_t(piece);
    const std::size_t samples = std::size_t(piece) * std::size_t(channels);
    out->buffers.assign(std::size_t(count), std::vector<float>(samples, 0.0f));
    out->headers.assign(std::size_t(count), std::vector<unsigned char>(sizeof(WAVEHDR), 0));
    for (std::size_t i = 0; i < std::size_t(count); ++i) {
        WAVEHDR& h = header(out->headers[i]);
        h.lpData = reinterpret_cast<LPSTR>(out->buffers[i].data());
        h.dwBufferLength = DWORD(samples * sizeof(float));
        waveOutPrepareHeader(handle, &h, sizeof h);
        h.dwFlags |= WHDR_DONE; // free to fill
    }
    out->thread = std::thread([raw = out.get()] { raw->run(); });
    return out;
}

void WaveOut::run() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    auto handle = static_cast<HWAVEOUT>(device);
    // The whole queue goes to the device before it starts, or it plays the first buffer alone and runs
    // dry before the second is written.
    waveOutPause(handle);
    const DWORD frameBytes = DWORD(runner.outputChannels()) * DWORD(sizeof(float));
    bool primed = false;
    while (!stopping.load(std::memory_order_acquire)) {
        bool queued = false; // a buffer is still with the device
        for (auto& bytes : headers) {
            WAVEHDR& h = header(bytes);
            if (!(h.dwFlags & WHDR_DONE)) {
                queued = true;
                continue;
            }
            if (runner.ended()) continue; // it stays done: the queue plays out
            // The runner's part: no allocation, no lock, no system call. The hand-over to the device is ours.
            const std::int32_t sound = runner.render(reinterpret_cast<float*>(h.lpData), frames);
            if (sound == 0) continue;
            h.dwBufferLength = DWORD(sound) * frameBytes; // the last one cut at the end
            h.dwFlags &= ~DWORD(WHDR_DONE);
            waveOutWrite(handle, &h, sizeof h);
            queued = true;
        }
        if (!primed) {
            waveOutRestart(handle);
            primed = true;
        }
        if (!queued && runner.ended()) {
            // Every buffer is back, which says the device has taken them, not that every frame has
            // sounded; the device's position tells when the last frame written has played, and only
            // then may the device close (closing drops what it still holds).
            waitForPosition(handle, runner.framesPlayed(), frameBytes);
            playedOut.store(true, std::memory_order_release);
            break;
        }
        WaitForSingleObject(static_cast<HANDLE>(ready), 100);
    }
}

WaveOut::~WaveOut() {
    stopping.store(true, std::memory_order_release);
    if (ready) SetEvent(static_cast<HANDLE>(ready));
    if (thread.joinable()) thread.join();
    auto handle = static_cast<HWAVEOUT>(device);
    if (handle) {
        waveOutReset(handle);
        for (auto& bytes : headers)
            waveOutUnprepareHeader(handle, &header(bytes), sizeof(WAVEHDR));
        waveOutClose(handle);
    }
    if (ready) CloseHandle(static_cast<HANDLE>(ready));
}

} // namespace vl::host::play
