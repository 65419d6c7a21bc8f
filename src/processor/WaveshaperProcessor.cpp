#include "processor/WaveshaperProcessor.h"

#include "curve/ShapeText.h"
#include "vl/vl_processor.h"

#include "processor/TransferTable.h"
#include <cstdint>

#include <emmintrin.h>

#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

namespace vl {

namespace {

constexpr std::int32_t shapePlug = 0;
constexpr std::int32_t inputPlug = 1;
constexpr std::int32_t outputPlug = 2;

// The shape pin keeps its plug although it asks for none; 0x0100 and the input's 0x0001 are for the host.
constexpr Word shapeFlags = VL_PIN_KEEP_PLUG | VL_PIN_NO_PLUG | 0x0100;
constexpr Word inputFlags = 0x0001;

// The number in lower-case hexadecimal without leading zeros: at most 29 characters.
std::string tableName(SignedWord number) {
    char name[40];
    std::snprintf(name, sizeof name, "VL wave shaper curve %x", unsigned(std::uint32_t(Word(number))));
    return name;
}

std::int32_t subtractSaturating(std::int32_t a, std::int32_t b) {
    const std::int64_t difference = std::int64_t(a) - std::int64_t(b);
    if (difference < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    if (difference > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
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
        properties->direction = VL_PIN_IN;
        properties->datatype = VL_PIN_TEXT;
        properties->flags = shapeFlags;
        properties->variable = &shapeText;
        return true;
    case inputPlug:
        properties->name = "Signal In";
        properties->direction = VL_PIN_IN;
        properties->datatype = VL_PIN_AUDIO;
        properties->flags = inputFlags;
        properties->variable = &inputBuffer;
        return true;
    case outputPlug:
        properties->name = "Signal Out";
        properties->direction = VL_PIN_OUT;
        properties->datatype = VL_PIN_AUDIO;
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
    const std::string name = tableName(callHost(VL_PROCESSOR_REQ_TABLE_NUMBER));
    const SignedWord answer = callHost(VL_PROCESSOR_REQ_SHARED_ARRAY, reinterpret_cast<SignedWord>(&table),
                                       transferTableLength, const_cast<char*>(name.c_str()), -1.0f);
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
    // The host's text is read where it lies: nothing is allocated on the audio thread. No text address
    // counts as empty text, the default curve.
    parseShapeText(points, shapeText ? std::string_view(shapeText) : std::string_view());
    if (!table) return; // the host answered request 20 without a block
    buildTransferTableFrom(table, points);
}

void WaveshaperProcessor::selectProcessRoutine() {
    if (inputState() == VL_PLUG_STREAMING) {
        setProcessRoutine(ProcessRoutine{&processInterpolated, 0, 0, 0});
        return;
    }
    countdown = getBlockSize();
    setProcessRoutine(ProcessRoutine{&processCountdown, 0, 0, 0});
}

void WaveshaperProcessor::refreshOutput() {
    selectProcessRoutine();
    if (inputState() != VL_PLUG_STREAMING) sendOutputState(VL_PLUG_CHANGED);
}

std::int32_t WaveshaperProcessor::inputState() {
    return plugState(inputPlug);
}

void WaveshaperProcessor::sendOutputState(std::int32_t state) {
    sendPlugState(outputPlug, state);
}

namespace {

// Four samples at once. The table position (s + 0.5) x 512 is taken as t + 256 with t = s x 512, which is
// exact in 32 bits (a power of two changes only the exponent), so the position is never rounded:
// - both clamps are branch-free: max maps NaN and everything below position 0 to 0, min caps at 512;
// - one conversion per sample, rounding toward minus infinity as processInterpolated has set it, gives the
//   integer part n; the fraction t - n is exact but for t just below 0, where it is the float below 1;
// - each lane reads its two neighbouring entries with one 64-bit read; at position 512 that read also takes
//   entry 513, which no output depends on.
inline void mapFourSamples(const float* in, float* out, const float* entries) {
    const __m128 halfTable = _mm_set1_ps(256.0f);
    const __m128 t = _mm_mul_ps(_mm_loadu_ps(in), _mm_set1_ps(512.0f));
    const __m128 clamped = _mm_min_ps(_mm_max_ps(t, _mm_sub_ps(_mm_setzero_ps(), halfTable)), halfTable);
    const __m128i whole = _mm_cvtps_epi32(clamped);
    const __m128 f = _mm_sub_ps(clamped, _mm_cvtepi32_ps(whole));
    const __m128i n = _mm_add_epi32(whole, _mm_set1_epi32(256));

    const auto pairAt = [entries](std::int32_t index) {
        return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(entries + index)));
    };
    const __m128 pair0 = pairAt(_mm_cvtsi128_si32(n));
    const __m128 pair1 = pairAt(_mm_cvtsi128_si32(_mm_shuffle_epi32(n, 1)));
    const __m128 pair2 = pairAt(_mm_cvtsi128_si32(_mm_shuffle_epi32(n, 2)));
    const __m128 pair3 = pairAt(_mm_cvtsi128_si32(_mm_shuffle_epi32(n, 3)));
    const __m128 pairs01 = _mm_movelh_ps(pair0, pair1); // low0 high0 low1 high1
    const __m128 pairs23 = _mm_movelh_ps(pair2, pair3);
    const __m128 low = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 high = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(3, 1, 3, 1));

    // Where the fraction is 0 the output is the entry itself: the step is masked out, so that neither entry
    // 513 nor an infinite neighbour can turn it into something else.
    const __m128 between = _mm_cmpneq_ps(f, _mm_setzero_ps());
    const __m128 step = _mm_and_ps(_mm_sub_ps(high, low), between);
    _mm_storeu_ps(out, _mm_add_ps(low, _mm_mul_ps(f, step)));
}

// The last one to three samples go through the same four-lane arithmetic, so that a sample's output never
// depends on where in a stretch it falls.
void mapSamples(const float* in, float* out, std::int32_t count, const float* entries) {
    std::int32_t j = 0;
    for (; j + 4 <= count; j += 4)
        mapFourSamples(in + j, out + j, entries);
    if (j == count) return;
    float inTail[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float outTail[4];
    for (std::int32_t k = 0; j + k < count; ++k)
        inTail[k] = in[j + k];
    mapFourSamples(inTail, outTail, entries);
    for (std::int32_t k = 0; j + k < count; ++k)
        out[j + k] = outTail[k];
}

} // namespace

void VL_CDECL WaveshaperProcessor::processInterpolated(void* object, std::int32_t offset,
                                                       std::int32_t count) {
    const unsigned callerControl = _mm_getcsr();
    _mm_setcsr((callerControl & ~roundingControlMask) | roundDown);

    auto* self = static_cast<WaveshaperProcessor*>(object);
    const float* in = self->inputBuffer;
    float* out = self->outputBuffer;
    const float* entries = self->table;
    if (in && out && count > 0) {
        if (entries)
            mapSamples(in + offset, out + offset, count, entries);
        else
            for (std::int32_t j = 0; j < count; ++j)
                out[offset + j] = 0.0f; // no table from the host
    }

    _mm_setcsr(callerControl);
}

void VL_CDECL WaveshaperProcessor::processCountdown(void* object, std::int32_t offset, std::int32_t count) {
    processInterpolated(object, offset, count);
    auto* self = static_cast<WaveshaperProcessor*>(object);
    // Saturating, so that the count cannot wrap back to a large positive value after hours of countdown.
    self->countdown = subtractSaturating(self->countdown, count);
    if (self->countdown <= 0) self->callHost(VL_PROCESSOR_REQ_OUTPUT_SETTLED);
}

} // namespace vl
