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

namespace {

// One sample: table position (s + 0.5) x 512, exact in double; both clamps branch-free (max maps NaN and
// everything below 0 to 0, min caps at 512); one conversion, rounding toward minus infinity as the caller of
// mapSamples has set it. At 512 the fraction is 0 and entry 512 is read twice, so entry 513 never matters.
inline float mapSample(float sample, const float* entries) {
    const __m128d position = _mm_set_sd((double(sample) + 0.5) * 512.0);
    const __m128d clamped =
        _mm_min_sd(_mm_max_sd(position, _mm_setzero_pd()), _mm_set_sd(double(transferTableLastEntry)));
    const std::int32_t n = _mm_cvtsd_si32(clamped);
    const double f = _mm_cvtsd_f64(clamped) - double(n);
    const std::int32_t above = n + (n < transferTableLastEntry);
    const double low = entries[n];
    return float(low + f * (double(entries[above]) - low));
}

// Four samples at once, the same arithmetic as mapSample lane by lane. Each lane loads its two neighbouring
// entries with one 64-bit read; at position 512 that read also takes entry 513, whose difference is masked
// out so that nothing depends on it.
inline void mapFourSamples(const float* in, float* out, const float* entries) {
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d scale = _mm_set1_pd(512.0);
    const __m128d lowest = _mm_setzero_pd();
    const __m128d highest = _mm_set1_pd(double(transferTableLastEntry));

    const __m128 samples = _mm_loadu_ps(in);
    const __m128d position01 = _mm_mul_pd(_mm_add_pd(_mm_cvtps_pd(samples), half), scale);
    const __m128d position23 = _mm_mul_pd(_mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(samples, samples)), half), scale);
    const __m128d clamped01 = _mm_min_pd(_mm_max_pd(position01, lowest), highest);
    const __m128d clamped23 = _mm_min_pd(_mm_max_pd(position23, lowest), highest);
    const __m128i n01 = _mm_cvtpd_epi32(clamped01);
    const __m128i n23 = _mm_cvtpd_epi32(clamped23);

    const auto pairAt = [entries](std::int32_t n) {
        return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(entries + n)));
    };
    const __m128 pair0 = pairAt(_mm_cvtsi128_si32(n01));
    const __m128 pair1 = pairAt(_mm_cvtsi128_si32(_mm_shuffle_epi32(n01, 1)));
    const __m128 pair2 = pairAt(_mm_cvtsi128_si32(n23));
    const __m128 pair3 = pairAt(_mm_cvtsi128_si32(_mm_shuffle_epi32(n23, 1)));
    const __m128 pairs01 = _mm_movelh_ps(pair0, pair1); // low0 high0 low1 high1
    const __m128 pairs23 = _mm_movelh_ps(pair2, pair3);
    const __m128 low = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 high = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(3, 1, 3, 1));

    const __m128d f01 = _mm_sub_pd(clamped01, _mm_cvtepi32_pd(n01));
    const __m128d f23 = _mm_sub_pd(clamped23, _mm_cvtepi32_pd(n23));
    const __m128d inside01 = _mm_cmplt_pd(clamped01, highest); // all ones below 512
    const __m128d inside23 = _mm_cmplt_pd(clamped23, highest);
    const __m128d low01 = _mm_cvtps_pd(low), low23 = _mm_cvtps_pd(_mm_movehl_ps(low, low));
    const __m128d high01 = _mm_cvtps_pd(high), high23 = _mm_cvtps_pd(_mm_movehl_ps(high, high));
    const __m128d step01 = _mm_and_pd(_mm_sub_pd(high01, low01), inside01);
    const __m128d step23 = _mm_and_pd(_mm_sub_pd(high23, low23), inside23);
    const __m128d out01 = _mm_add_pd(low01, _mm_mul_pd(f01, step01));
    const __m128d out23 = _mm_add_pd(low23, _mm_mul_pd(f23, step23));
    _mm_storeu_ps(out, _mm_movelh_ps(_mm_cvtpd_ps(out01), _mm_cvtpd_ps(out23)));
}

void mapSamples(const float* in, float* out, std::int32_t count, const float* entries) {
    std::int32_t j = 0;
    for (; j + 4 <= count; j += 4) mapFourSamples(in + j, out + j, entries);
    for (; j < count; ++j) out[j] = mapSample(in[j], entries);
}

} // namespace

void VL_CDECL WaveshaperProcessor::processInterpolated(void* object, std::int32_t offset, std::int32_t count) {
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
            for (std::int32_t j = 0; j < count; ++j) out[offset + j] = 0.0f; // no table from the host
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
