// Pin texts from anywhere: hostile ones (empty, too few and too many pairs, broken brackets, decimal commas,
// numbers beyond the float range, "nan" and "inf", control bytes, one MiB of random bytes) and random ones.
// No text may crash the processor or the editor; the table stays finite wherever the text's numbers are
// moderate; and once the editor has formatted what it parsed, parsing and formatting again gives the same
// text.
#include "testkit/ShapeTexts.h"
#include "testkit/TransferOracle.h"
#include "validate/Checks.h"
#include "validate/CrashGuard.h"
#include "validate/CurveText.h"
#include "validate/Describe.h"
#include "validate/DragModel.h"
#include "validate/ProcessorRig.h"
#include "validate/TestSignals.h"

#include "core/PanelCanvas.h"

namespace vl::host::validate {
namespace {

struct TextCase {
    std::string what;
    std::string text;
    bool finite; // every number in it reads as a float of moderate size, so the table must be finite
};

std::string pairs(int count, Context& context) {
    std::string text;
    for (int k = 0; k < count; ++k)
        text += "(" + std::to_string(context.uniform(-50, 50) / 10.0).substr(0, 4) + "," +
                std::to_string(context.uniform(-5, 5)) + ")";
    return text;
}

std::string elevenTimes(const std::string& pair) {
    std::string text;
    for (int k = 0; k < curvePoints; ++k)
        text += pair;
    return text;
}

std::vector<TextCase> hostileTexts(Context& context) {
    return {
        {"empty", "", true},
        {"the default", testkit::identityShape, true},
        {"no pair", "abc", true},
        {"a closing bracket first", ")(1,2)(3,4)", true},
        {"empty pairs", "()()()", true},
        {"one pair", "(1,2)", true},
        {"ten pairs", pairs(10, context), true},
        {"eleven pairs", shapeText(randomCurve(context.random())), true},
        {"twelve pairs", pairs(12, context), true},
        {"a thousand pairs", pairs(1000, context), true},
        {"an unclosed pair", "(1,2)(3,4)(5,6", true},
        {"doubled brackets", "((1,2))((3,4))", true},
        {"a doubled closing bracket", "(1,2))(3,4)", true},
        {"opening brackets only", "((((((", true},
        {"closing brackets only", ")))))", true},
        {"commas only", "(,)(,,)(,,,)", true},
        {"commas as decimal points", "(-4,5,-4,5)(-3,5,2,5)(0,5,0,5)(4,5,-1,5)", true},
        {"1e999 and -1e999", "(1e999,-1e999)(-1e999,1e999)(1,1)", false},
        {"eleven infinite pairs", elevenTimes("(1e999,-1e999)"), false},
        {"nan and inf", "(nan,inf)(inf,nan)(-inf,-nan)(NaN,INF)(infinity,-infinity)", true},
        {"hexadecimal", "(0x10,0x1p3)(0X1A,-0x0)", true},
        {"control bytes", "(\x01-1.0\x02,\x7f 2.0)\r\n(\t1.0,\v2.0)\x1b(\b3,\f4)", true},
        {"bytes above 127", "\xff\xfe(1,2)(\x80\xc3\xa9,3)", true},
        {"an embedded NUL", std::string("(1,2)\0(3,4)", 11), true},
        {"400 digits", "(" + std::string(400, '9') + ",1)", false},
        {"tiny numbers", "(0." + std::string(400, '0') + "1,1e-999)(1e-45,-1e-40)", true},
        {"exponents without digits", "(1e,2e+)(1.e1,.5e-1)(.,-.)(+.e1,5.)", true},
        {"white space", "( 1 , 2 )(\t-3\n,\r4 )", true},
        {"doubled signs", "(+1,+-2)(--3,++4)(-+5,+6)", true},
        {"volts far outside the grid", "(1000,-1000)(-1e6,1e6)(3,1e5)", true},
        {"beyond the float range once scaled", "(3e38,-3e38)", false},
        {"points out of order", "(5,5)(-5,-5)(0,0)(4,-4)(-4,4)(1,1)(-1,-1)(2,2)(-2,-2)(3,3)(-3,-3)", true},
        {"one point eleven times", elevenTimes("(0.0,1.0)"), true},
    };
}

// No exponent and no run of more than 20 digits: every number is far inside the float range.
bool moderate(const std::string& text) {
    int run = 0;
    for (char c : text) {
        if (c == 'e' || c == 'E') return false;
        run = (c >= '0' && c <= '9') || c == '.' ? run + 1 : 0;
        if (run > 20) return false;
    }
    return true;
}

// The text with every "-0.0" written "0.0". A value just below zero is written "-0.0", which reads back as
// zero and is then written "0.0": the one change that a second round may make.
std::string withoutNegativeZero(std::string text) {
    for (std::size_t at = text.find("-0.0"); at != std::string::npos; at = text.find("-0.0", at)) {
        const bool whole = (at == 0 || text[at - 1] == '(' || text[at - 1] == ',') &&
                           (at + 4 == text.size() || text[at + 4] == ',' || text[at + 4] == ')');
        if (whole)
            text.erase(at, 1);
        else
            at += 4;
    }
    return text;
}

// A point of the curve that a press picks on this panel and that a drag step of no pixels leaves as it is.
std::optional<int> stillPoint(const GridCurve& curve, const PanelInfo& panel) {
    for (int j = curvePoints - 1; j >= 0; --j) {
        const GridPoint point = curve[std::size_t(j)];
        if (!(std::fabs(point.x) < 1.0e6f && std::fabs(point.y) < 1.0e6f)) continue;
        if (pickedPoint(curve, panel, handlePixel(point, panel)) != j) continue;
        const GridPoint moved = draggedPoint(curve, j, 0, 0, panel);
        if (moved.x == point.x && moved.y == point.y) return j;
    }
    return std::nullopt;
}

Problem textProblem(Host& host, Context& context, const TextCase& c) {
    CrashGuard::doing("the text " + quoted(c.text, 200));
    const std::string name = c.what + " " + quoted(c.text);
    ProcessorRig rig(host, 256, c.text);
    if (Problem p = rig.noTable()) return name + ": " + *p;
    if (int n = firstNonFiniteEntry(rig.table()); c.finite && n >= 0)
        return name + ": table entry " + std::to_string(n) + " is " + number(rig.table()[n]);
    fillMixed(rig.input(), 256, context.random());
    rig.clearOutput();
    rig.process(0, 256);
    if (Problem p = rig.blendsWithin(0, 256)) return name + ": " + *p;

    Instance& instance = rig.instance();
    Editor& editor = instance.createEditor();
    editor.setPanelSize(100, 100);
    editor.initialise();
    paintPanel(editor);
    std::optional<Pixel> hit = pressAnyHandle(editor);
    if (!hit) return std::nullopt; // no point on the panel: the editor has nothing to write
    editor.mouseMove(hit->x, hit->y);
    editor.mouseUp(hit->x, hit->y);
    const std::string once = instance.pins().text(0);
    std::string why;
    std::optional<GridCurve> curve = readWrittenShape(once, &why);
    if (!curve) return name + ": after a drag step the editor wrote " + quoted(once, 140) + ", " + why;

    std::optional<int> point = stillPoint(*curve, editor.panel());
    if (!point) return std::nullopt;
    instance.writePinText(0, once);
    const Pixel at = handlePixel((*curve)[std::size_t(*point)], editor.panel());
    editor.mouseDown(at.x, at.y);
    editor.mouseMove(at.x, at.y);
    editor.mouseUp(at.x, at.y);
    const std::string twice = instance.pins().text(0);
    if (withoutNegativeZero(twice) != withoutNegativeZero(once))
        return name + ": the editor formatted what it parsed as " + quoted(once, 140) +
               ", and parsing and formatting that again gave " + quoted(twice, 140);
    paintPanel(editor);
    return std::nullopt;
}

Outcome hostileTextsCheck(Context& context) {
    Host host(context.library(), context.pinTexts());
    for (const TextCase& c : hostileTexts(context))
        if (Problem p = textProblem(host, context, c)) return fail(*p);
    return pass();
}

Outcome randomTexts(Context& context) {
    Host host(context.library(), context.pinTexts());
    std::string noise(1 << 20, '\0');
    for (char& c : noise)
        c = char(context.uniform(0, 255));
    if (Problem p = textProblem(host, context, {"one MiB of random bytes", noise, moderate(noise)}))
        return fail(*p);
    static const char alphabet[] = "(((()))),,,,--..0123456789   eE+";
    for (int k = 0; k < 1000; ++k) {
        std::string text(std::size_t(context.uniform(0, 80)), ' ');
        for (char& c : text)
            c = context.uniform(0, 19) == 0 ? char(context.uniform(0, 255))
                                            : alphabet[context.uniform(0, int(sizeof alphabet) - 2)];
        if (Problem p = textProblem(host, context, {"a random text", text, moderate(text)})) return fail(*p);
    }
    return pass();
}

} // namespace

std::vector<Check> waveshaperTextChecks() {
    return {{"waveshaper.hostileTexts", hostileTextsCheck}, {"waveshaper.randomTexts", randomTexts}};
}

} // namespace vl::host::validate
