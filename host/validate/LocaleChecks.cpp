// The user's locale must not matter: under a locale whose decimal point is a comma the module reads the
// same tables from the same texts, writes the same texts after the same drags and paints the same read-out.
#include "testkit/ShapeTexts.h"
#include "validate/Checks.h"
#include "validate/CommaLocale.h"
#include "validate/CurveText.h"
#include "validate/Describe.h"
#include "validate/ProcessorRig.h"
#include "validate/WaveshaperExpectations.h"

#include "core/PanelCanvas.h"

#include <cstring>

namespace vl::host::validate {
namespace {

// What the module makes of a fixed set of texts and drags: tables, written texts and a painted read-out.
struct Behaviour {
    std::vector<std::vector<float>> tables;
    std::vector<std::string> texts;
    std::vector<std::uint32_t> readOut;
};

const char* const readings[] = {
    "(-4.5,2.5)(-3.25,1.75)(-2.05,-0.95)(0.15,0.45)(1.55,-1.05)(2.5,2.5)",
    "(-4,5,-4,5)(-3,25,1,75)(0,5,0,5)", // decimal commas, as a comma locale would write them
    "( 1.5e0 , -2.5E-1 )(+3.125,-.5)(4.,5.0e-0)", testkit::identityShape};

Behaviour behaviour(Host& host, const std::string& curve) {
    Behaviour b;
    for (const char* text : readings) {
        ProcessorRig rig(host, 64, text);
        const float* table = rig.table();
        b.tables.emplace_back(table, table ? table + waveshaper::tableEntriesWritten : nullptr);
    }
    auto instance = host.newInstance();
    instance->pins().setText(0, curve);
    Editor& editor = instance->createEditor();
    editor.setPanelSize(200, 100); // half grid units per pixel: values that need rounding
    editor.initialise();
    const int points[] = {5, 2, 8, 0, 10};
    for (int point : points) {
        const GridPoint p = (*readWrittenShape(instance->pins().text(0)))[std::size_t(point)];
        const int px = int(p.x * 2.0f), py = int(p.y);
        editor.mouseDown(px, py);
        for (int step = 1; step <= 7; ++step) {
            editor.mouseMove(px + 3 * step, py - step);
            b.texts.push_back(instance->pins().text(0));
        }
        if (point != 10) editor.mouseUp(px, py);
    }
    b.readOut = paintPanel(editor).pixels; // point 10 still dragged: its read-out is drawn
    return b;
}

Problem difference(const Behaviour& c, const Behaviour& comma, const std::string& locale) {
    for (std::size_t k = 0; k < c.tables.size(); ++k)
        for (std::size_t n = 0; n < c.tables[k].size(); ++n)
            if (std::memcmp(&c.tables[k][n], &comma.tables[k][n], sizeof(float)) != 0)
                return "under " + locale + " the text " + quoted(readings[k]) + " builds entry " +
                       std::to_string(n) + " = " + number(comma.tables[k][n]) + ", under \"C\" " +
                       number(c.tables[k][n]);
    for (std::size_t k = 0; k < c.texts.size(); ++k)
        if (c.texts[k] != comma.texts[k])
            return "under " + locale + " drag step " + std::to_string(k) + " wrote " +
                   quoted(comma.texts[k], 140) + ", under \"C\" " + quoted(c.texts[k], 140);
    if (c.readOut != comma.readOut)
        return "under " + locale + " the panel with the drag read-out paints otherwise";
    return std::nullopt;
}

Outcome commaDecimalLocale(Context& context) {
    Host host(context.library(), context.pinTexts());
    const std::string curve = shapeText(randomCurve(context.random()));
    const Behaviour plain = behaviour(host, curve);
    CommaLocale comma;
    if (!comma.active()) return skip("no locale with a decimal comma is installed");
    const Behaviour local = behaviour(host, curve);
    return outcomeOf(difference(plain, local, "\"" + comma.name() + "\""));
}

} // namespace

std::vector<Check> waveshaperLocaleChecks() {
    return {{"waveshaper.commaDecimalChangesNothing", commaDecimalLocale}};
}

} // namespace vl::host::validate
