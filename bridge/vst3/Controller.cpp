#include "Controller.h"

#include "BundleModule.h"
#include "StateWords.h"
#include "StreamBytes.h"
#include "bridgecore/StateChunk.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace vl::vst3 {

FUnknown* Controller::create(void*) {
    return static_cast<IEditController*>(new Controller);
}

tresult PLUGIN_API Controller::initialize(FUnknown* context) {
    const tresult result = EditController::initialize(context);
    if (result != kResultOk) return result;
    parameters.addParameter(STR16("Bypass"), nullptr, 1, 0,
                            ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass, bypassParameter);
    return kResultOk;
}

tresult PLUGIN_API Controller::setComponentState(IBStream* stream) {
    if (!stream) return kInvalidArgument;
    std::string bytes, why;
    bridge::BridgeState state;
    if (!readAll(*stream, bytes, maxStateBytes) || !bridge::decodeState(bytes, state, &why))
        return kResultFalse;
    setParamNormalized(bypassParameter, state.bypassed ? 1.0 : 0.0);
    return kResultOk;
}

} // namespace vl::vst3
