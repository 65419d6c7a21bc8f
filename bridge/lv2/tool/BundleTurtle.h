// The Turtle of one bundle, written from what the module says of itself: its description (name, identifier,
// credit) and its pin table, through the same PortLayout the plug-in uses at run time. Every text of a
// BundleDescription is UTF-8 (see Utf8Text.h); literals are written with Turtle's escapes, IRIs
// percent-encoded.
#pragma once

#include "common/PortLayout.h"
#include "presets/PresetLibrary.h"

#include <string>
#include <vector>

namespace vl::lv2 {

struct BundleDescription {
    std::string pluginUri;
    std::string name;  // the module's display name
    std::string about; // the module's credit text
    std::string maker; // who publishes the bundle: doap:maintainer, the author lilv gives hosts; or none
    PortLayout layout;
    std::string dspBinary; // file names inside the bundle
    std::string uiBinary;
    std::string pluginTurtle;
    std::string presetsTurtle;
    std::string moduleFile;
    std::vector<host::Preset> presets;
};

std::string manifestTurtle(const BundleDescription& bundle);
std::string pluginTurtle(const BundleDescription& bundle);
// One pset:Preset per preset: its name as label, its description as comment, its text as the state of the
// first text property, and the preset port at its scale point.
std::string presetsTurtle(const BundleDescription& bundle);
// What a host must find when it loads the bundle, for the build's check: the plug-in's URI, its name, its
// number of ports and each preset's label, one a line (a name or label up to its first line break).
std::string loadFacts(const BundleDescription& bundle);
// The C++ source that defines BundleIdentity.h's names.
std::string identitySource(const BundleDescription& bundle);

} // namespace vl::lv2
