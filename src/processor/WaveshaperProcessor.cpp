#include "processor/WaveshaperProcessor.h"

#include "curve/ShapeText.h"
#include "processor/PlugState.h"
#include "processor/TransferTable.h"

#include <emmintrin.h>

#include <limits>
#include <string>

namespace vl {

namespace {

constexpr std::int32_t shapePlug = 0;
constexpr std::int32_t inputPlug = 1;
constexpr std::int32_t outputPlug = 2;

constexpr Word textDatatype = 1;
constexpr Word audioDatatype = 5;
constexpr Word directionIn = 0;
constexpr Word directionOut = 1;
constexpr Word shapeFlags = 0x8500;
constexpr Word inputFlags = 1;

// "VL wave shaper curve " followed by the number in lower-case hexadecimal, without leading zeros.
std::string tableName(SignedWord number) {
    static const char digits[] = "0123456789abcdef";
    std::uint32_t value = std::uint32_t(Word(number));
    char hex[8];
    int length = 0;
    do {
        hex[length++] = digits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    std::string name = "VL wave shaper curve ";
    while (length > 0) name += hex[--length];
    return name;
}

std::int32_t subtractSaturating(std::int32_t a, std::int32_t b) {
    const std::int64_t difference = std::int64_t(a) - std::int64_t(b);
    if (difference < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (difference > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(difference);
}

// MXCSR rounding-control bits: 01 rounds toward minus infinity.
constexpr unsigned roundingControlMask = 0x6000;
constexpr unsigned roundDown = 0x2000;

} // namespace

WaveshaperProcessor::WaveshaperProcessor(HostCallback callback, Word hostHandle)
    : ProcessorModule(callback, hostHandle) {}

WaveshaperProcessor::~WaveshaperProcessor() = default;

bool WaveshaperProcessor::getPinProperties(std::int32_t index, PinProperties* properties) {
    switch (index) {
    case shapePlug:
        properties->name = "shape";
        properties->direction = directionIn;
        properties->datatype = textDatatype;
        properties->flags = shapeFlags;
        properties->variable = &shapeText;
        return true;
    case inputPlug:
        properties->name = "Signal In";
        properties->direction = directionIn;
        properties->datatype = audioDatatype;
        properties->flags = inputFlags;
        properties->variable = &inputBuffer;
        return true;
    case outputPlug:
        properties->name = "Signal Out";
        properties->direction = directionOut;
        properties->datatype = audioDatatype;
        properties->variable = &outputBuffer;
        return true;
    default: return false;
    }
}

void WaveshaperProcessor::open() {
    shareTransferTable();
    setProcessRoutine(ProcessRoutine{&processInterpolated, 0, 0, 0});
    ProcessorModule::open();
}

bool WaveshaperProcessor::shareTransferTable() {
    const std::string name = tableName(callHost(processor_request::tableNumber));
    const SignedWord answer =
        callHost(processor_request::sharedBlock, reinterpret_cast<SignedWord>(&table), transferTableLength,
                 const_cast<char*>(name.c_str()), -1.0f);
    return answer != 0;
}

void WaveshaperProcessor::onPlugStateChange(Plug& plug) {
    switch (plug.getIndex()) {
    case shapePlug:
        buildTransferTable();
        refreshOutput();
        break;
    case inputPlug: {
        selectProcessRoutine();
        const std::int32_t state = inputState();
        sendOutputState(state);
        break;
    }
    default: break;
    }
}

void WaveshaperProcessor::buildTransferTable() {
    CurvePoints points{};
    // No text address counts as empty text: the default curve.
    parseShapeText(points, std::string(shapeText ? shapeText : ""));
    if (!table) return; // the host answered request 20 without a block
    buildTransferTableFrom(table, points);
}

void WaveshaperProcessor::selectProcessRoutine() {
    if (inputState() == plugStreaming) {
        setProcessRoutine(ProcessRoutine{&processInterpolated, 0, 0, 0});
        return;
    }
    countdown = getBlockSize();
    setProcessRoutine(ProcessRoutine{&processCountdown, 0, 0, 0});
}

void WaveshaperProcessor::refreshOutput() {
    selectProcessRoutine();
    if (inputState() != plugStreaming) sendOutputState(plugChanged);
}

// The plugs exist only when the host counted them; a host that counted fewer leaves these out.
std::int32_t WaveshaperProcessor::inputState() {
    return plugCount() > inputPlug ? getPlug(inputPlug).getState() : plugSteady;
}

void WaveshaperProcessor::sendOutputState(std::int32_t state) {
    const SignedWord clock = getSampleClock();
    if (plugCount() > outputPlug) getPlug(outputPlug).sendState(clock, state);
}

void VL_CDECL WaveshaperProcessor::processInterpolated(void* object, std::int32_t offset, std::int32_t count) {
    const unsigned callerControl = _mm_getcsr();
    _mm_setcsr((callerControl & ~roundingControlMask) | roundDown);

    auto* self = static_cast<WaveshaperProcessor*>(object);
    const float* in = self->inputBuffer;
    float* out = self->outputBuffer;
    const float* entries = self->table;
    if (in && out && count > 0) {
        in += offset;
        out += offset;
        if (!entries) {
            for (std::int32_t j = 0; j < count; ++j) out[j] = 0.0f;
        } else {
            const __m128d lowest = _mm_set_sd(0.0);
            const __m128d highest = _mm_set_sd(double(transferTableLastEntry));
            for (std::int32_t j = 0; j < count; ++j) {
                // Table position, exact in double: (s + 0.5) x 512.
                const double position = (double(in[j]) + 0.5) * 512.0;
                // Both clamps branch-free: max maps NaN and everything below 0 to 0, min caps at 512.
                const __m128d clamped = _mm_min_sd(_mm_max_sd(_mm_set_sd(position), lowest), highest);
                const std::int32_t n = _mm_cvtsd_si32(clamped); // rounds toward minus infinity
                const double f = _mm_cvtsd_f64(clamped) - double(n);
                // At 512, f is 0: read 512 twice so that entry 513 never matters.
                const std::int32_t above = n + (n < transferTableLastEntry);
                const double low = entries[n];
                out[j] = float(low + f * (double(entries[above]) - low));
            }
        }
    }

    _mm_setcsr(callerControl);
}

void VL_CDECL WaveshaperProcessor::processCountdown(void* object, std::int32_t offset, std::int32_t count) {
    processInterpolated(object, offset, count);
    auto* self = static_cast<WaveshaperProcessor*>(object);
    // Saturating, so that the count cannot wrap back to a large positive value after hours of countdown.
    self->countdown = subtractSaturating(self->countdown, count);
    if (self->countdown <= 0) self->callHost(processor_request::outputSettled);
}

} // namespace vl
