#include "tool/BundleTurtle.h"

#include "common/BridgeNames.h"
#include "tool/QuotedText.h"

#include <sstream>

namespace vl::lv2 {
namespace {

const char* const prefixes = "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
                             "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                             "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                             "@prefix log: <http://lv2plug.in/ns/ext/log#> .\n"
                             "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix patch: <http://lv2plug.in/ns/ext/patch#> .\n"
                             "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                             "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                             "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                             "@prefix rsz: <http://lv2plug.in/ns/ext/resize-port#> .\n"
                             "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                             "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                             "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

// An IRI between angle brackets, with every byte that Turtle does not take there (space, controls, <>"{}|^`\,
// and beyond ASCII) percent-encoded. The names this writer makes are safe already; this keeps a bundle
// loadable whatever a module's file or target is called.
std::string iri(const std::string& uri) {
    static const char hex[] = "0123456789ABCDEF";
    static const std::string refused = "<>\"{}|^`\\";
    std::string out = "<";
    for (unsigned char c : uri) {
        if (c <= 0x20 || c >= 0x7F || refused.find(char(c)) != std::string::npos) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out + ">";
}

void atomPort(std::ostream& out, std::uint32_t index, bool input, const char* symbol, const char* name) {
    out << "    [\n"
        << "        a atom:AtomPort , " << (input ? "lv2:InputPort" : "lv2:OutputPort") << " ;\n"
        << "        atom:bufferType atom:Sequence ;\n"
        << "        atom:supports patch:Message ;\n"
        << "        lv2:designation lv2:control ;\n"
        << "        lv2:portProperty lv2:connectionOptional ;\n"
        << "        rsz:minimumSize " << atomPortBytes << " ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol \"" << symbol << "\" ;\n"
        << "        lv2:name \"" << name << "\"\n"
        << "    ]";
}

} // namespace

std::string manifestTurtle(const BundleDescription& b) {
    std::ostringstream out;
    out << prefixes;
    out << iri(b.pluginUri) << "\n    a lv2:Plugin ;\n    lv2:binary " << iri(b.dspBinary)
        << " ;\n    rdfs:seeAlso " << iri(b.pluginTurtle) << " .\n\n";
    out << iri(uiUriFor(b.pluginUri)) << "\n    a ui:X11UI ;\n    ui:binary " << iri(b.uiBinary)
        << " ;\n    rdfs:seeAlso " << iri(b.pluginTurtle) << " .\n";
    for (const host::Preset& preset : b.presets)
        out << "\n"
            << iri(presetUriFor(b.pluginUri, preset.name)) << "\n    a pset:Preset ;\n    lv2:appliesTo "
            << iri(b.pluginUri) << " ;\n    rdfs:label " << quoted(preset.name) << " ;\n    rdfs:seeAlso "
            << iri(b.presetsTurtle) << " .\n";
    return out.str();
}

std::string pluginTurtle(const BundleDescription& b) {
    std::ostringstream out;
    out << prefixes;
    for (const TextProperty& text : b.layout.texts)
        out << iri(text.uri) << "\n    a lv2:Parameter ;\n    rdfs:label " << quoted(text.name)
            << " ;\n    rdfs:range atom:String .\n\n";

    // A project for doap: its maintainer is the author that hosts show.
    out << iri(b.pluginUri) << "\n    a lv2:Plugin , doap:Project ;\n    doap:name " << quoted(b.name)
        << " ;\n";
    if (!b.maker.empty())
        out << "    doap:maintainer [\n        a foaf:Person ;\n        foaf:name " << quoted(b.maker)
            << "\n    ] ;\n";
    // The levels are vlhost's, whatever the module: say so where hosts show the plug-in's description.
    const std::string levels = "Levels as in vlhost: 1.0 in the host (0 dBFS) is the module's 10 V.";
    out << "    rdfs:comment " << quoted(b.about.empty() ? levels : b.about + ". " + levels) << " ;\n";
    out << "    lv2:optionalFeature lv2:hardRTCapable , urid:map , log:log , state:threadSafeRestore ;\n"
        << "    lv2:extensionData state:interface ;\n"
        << "    ui:ui " << iri(uiUriFor(b.pluginUri)) << " ;\n";
    for (const TextProperty& text : b.layout.texts)
        out << "    patch:writable " << iri(text.uri) << " ;\n";
    out << "    lv2:port\n";
    for (const AudioPort& port : b.layout.audio) {
        out << "    [\n"
            << "        a lv2:AudioPort , " << (port.input ? "lv2:InputPort" : "lv2:OutputPort") << " ;\n"
            << "        lv2:index " << port.index << " ;\n"
            << "        lv2:symbol " << quoted(port.symbol) << " ;\n"
            << "        lv2:name " << quoted(port.name) << "\n"
            << "    ] ,\n";
    }
    atomPort(out, b.layout.controlPort, true, "control", "Control");
    out << " ,\n";
    atomPort(out, b.layout.notifyPort, false, "notify", "Notify");
    if (b.layout.hasPresetPort) {
        // Choosing a preset writes its text; 0 leaves the text as state, patch messages or the UI set it.
        out << " ,\n    [\n"
            << "        a lv2:InputPort , lv2:ControlPort ;\n"
            << "        lv2:index " << b.layout.presetPort << " ;\n"
            << "        lv2:symbol " << quoted(b.layout.presetSymbol) << " ;\n"
            << "        lv2:name \"Preset\" ;\n"
            << "        lv2:default 0 ;\n        lv2:minimum 0 ;\n        lv2:maximum " << b.presets.size()
            << " ;\n"
            << "        lv2:portProperty lv2:integer , lv2:enumeration ;\n"
            << "        lv2:scalePoint [\n            rdfs:label \"as set\" ;\n            rdf:value 0\n        ]";
        for (std::size_t k = 0; k < b.presets.size(); ++k)
            out << " , [\n            rdfs:label " << quoted(b.presets[k].name)
                << " ;\n            rdf:value " << k + 1 << "\n        ]";
        out << "\n    ]";
    }
    out << " .\n\n";

    out << iri(uiUriFor(b.pluginUri)) << "\n    a ui:X11UI ;\n"
        << "    lv2:requiredFeature ui:parent , urid:map ;\n"
        << "    lv2:optionalFeature ui:resize , ui:idleInterface ;\n"
        << "    lv2:extensionData ui:idleInterface ;\n"
        << "    ui:portNotification [\n"
        << "        ui:plugin " << iri(b.pluginUri) << " ;\n"
        << "        lv2:symbol \"notify\" ;\n"
        << "        ui:notifyType atom:Blank\n"
        << "    ] .\n";
    return out.str();
}

std::string presetsTurtle(const BundleDescription& b) {
    std::ostringstream out;
    out << prefixes;
    if (b.layout.texts.empty()) return out.str();
    const TextProperty& text = b.layout.texts.front();
    for (std::size_t k = 0; k < b.presets.size(); ++k) {
        const host::Preset& preset = b.presets[k];
        out << iri(presetUriFor(b.pluginUri, preset.name)) << "\n    a pset:Preset ;\n    lv2:appliesTo "
            << iri(b.pluginUri) << " ;\n    rdfs:label " << quoted(preset.name) << " ;\n    rdfs:comment "
            << quoted(preset.description) << " ;\n";
        // The preset port at this preset too, for hosts that apply a preset by its port values only.
        if (b.layout.hasPresetPort)
            out << "    lv2:port [\n        lv2:symbol " << quoted(b.layout.presetSymbol)
                << " ;\n        pset:value " << k + 1 << "\n    ] ;\n";
        out << "    state:state [\n        " << iri(text.uri) << " " << quoted(preset.shape)
            << "\n    ] .\n\n";
    }
    return out.str();
}

std::string loadFacts(const BundleDescription& b) {
    auto firstLine = [](const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); };
    std::string facts =
        b.pluginUri + "\n" + firstLine(b.name) + "\n" + std::to_string(b.layout.portCount()) + "\n";
    for (const host::Preset& preset : b.presets)
        facts += firstLine(preset.name) + "\n";
    return facts;
}

std::string identitySource(const BundleDescription& b) {
    std::string presetTexts;
    for (const host::Preset& preset : b.presets)
        presetTexts += "\n    " + quoted(preset.shape) + ",";
    if (b.presets.empty()) presetTexts = "nullptr";
    return "// Written by the Turtle writer from the module; do not edit.\n"
           "#include \"common/BundleIdentity.h\"\n\n"
           "namespace vl::lv2 {\n\n"
           "const char* const bundlePluginUri = " +
           quoted(b.pluginUri) + ";\nconst char* const bundleModuleFile = " + quoted(b.moduleFile) +
           ";\nconst std::size_t bundlePresetCount = " + std::to_string(b.presets.size()) +
           ";\nconst char* const bundlePresetTexts[] = {" + presetTexts + "};\n\n} // namespace vl::lv2\n";
}

} // namespace vl::lv2
