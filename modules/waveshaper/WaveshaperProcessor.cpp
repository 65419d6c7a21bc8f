#include "waveshaper/WaveshaperProcessor.h"

#include "vl/vl_processor.h"
#include "waveshaper/ShapeText.h"

#include "waveshaper/SampleMappers.h"
#include "waveshaper/SampleMapping.h"
#include "waveshaper/TransferTable.h"

#include <cstdint>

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

} // namespace

// The mapper is chosen here, per object, by a CPU feature test: the library does nothing when it loads.
// Programs that link the module's code may have forced another (chosenSampleMapper).
WaveshaperProcessor::WaveshaperProcessor(HostCallback callback, Word hostHandle)
    : ProcessorModule(callback, hostHandle), continuousRoutine(chosenSampleMapper().process) {}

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
        properties->variable = &buffers.input;
        return true;
    case outputPlug:
        properties->name = "Signal Out";
        properties->direction = VL_PIN_OUT;
        properties->datatype = VL_PIN_AUDIO;
        properties->variable = &buffers.output;
        return true;
    default: return false;
    }
}

void WaveshaperProcessor::open() {
    shareTransferTable();
    setProcessRoutine(ProcessRoutine{continuousRoutine, 0, 0, 0});
    ProcessorModule::open();
}

bool WaveshaperProcessor::shareTransferTable() {
    const std::string name = tableName(callHost(VL_PROCESSOR_REQ_TABLE_NUMBER));
    const SignedWord answer =
        callHost(VL_PROCESSOR_REQ_SHARED_ARRAY, reinterpret_cast<SignedWord>(&buffers.table),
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
    if (!buffers.table) return; // the host answered request 20 without a block
    buildTransferTableFrom(buffers.table, points);
}

void WaveshaperProcessor::selectProcessRoutine() {
    if (inputState() == VL_PLUG_STREAMING) {
        setProcessRoutine(ProcessRoutine{continuousRoutine, 0, 0, 0});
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

void VL_CDECL WaveshaperProcessor::processInterpolated(void* object, std::int32_t offset,
                                                       std::int32_t count) {
    mappers::processSse2(object, offset, count);
}

bool WaveshaperProcessor::isContinuous(ProcessRoutineEntry routine) {
    if (routine == &processInterpolated) return true;
    for (int which = 0; which < sampleMapperCount; ++which)
        if (routine && routine == sampleMapper(which).process) return true;
    return false;
}

void VL_CDECL WaveshaperProcessor::processCountdown(void* object, std::int32_t offset, std::int32_t count) {
    auto* self = static_cast<WaveshaperProcessor*>(static_cast<ProcessorModule*>(object));
    self->continuousRoutine(object, offset, count);
    // Saturating, so that the count cannot wrap back to a large positive value after hours of countdown.
    self->countdown = subtractSaturating(self->countdown, count);
    if (self->countdown <= 0) self->callHost(VL_PROCESSOR_REQ_OUTPUT_SETTLED);
}

} // namespace vl
