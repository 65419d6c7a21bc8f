// The edit side of a module's plug-in: the bypass parameter, and the component's state read back so that
// the host's view of the parameters matches it. [host's main thread]
#pragma once

#include "public.sdk/source/vst/vsteditcontroller.h"

namespace vl::vst3 {

class Controller : public Steinberg::Vst::EditController {
  public:
    static Steinberg::FUnknown* create(void*);
    static Steinberg::FUID classId;

    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
};

} // namespace vl::vst3
