/*
 * Draws an analysis as an SVG or PNG picture, with four plots in a two by two grid or one plot
 * alone. drawAnalysis opens the surface, writes the title and hands one shared cairo context to
 * the plot functions, each with its frame. A plot function sets up an Axes with its value ranges,
 * draws grid and labels, then draws its curves clipped to the frame. It restores the context
 * before the legend, so no clip or line style reaches the next plot. The period and THD plots need
 * at least one curve.
 */
#include "analyze/AnalysisPicture.h"

#include "base/Format.h"

#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace vl::host::analyze {
namespace {

constexpr double titleHeight = 44.0;
constexpr double marginLeft = 72.0, marginRight = 24.0, marginTop = 34.0, marginBottom = 52.0;
constexpr double spectrumFloor = -160.0; // dBFS
constexpr double pi = 3.141592653589793;

struct Colour {
    double r, g, b;
};
// Taken by curve number in each plot and legend, so a third curve needs a third entry here.
constexpr Colour curveColours[] = {{0.12, 0.42, 0.75}, {0.87, 0.36, 0.08}};
constexpr Colour ink = {0.15, 0.15, 0.15};
constexpr Colour gridLine = {0.88, 0.88, 0.88};
constexpr Colour faint = {0.55, 0.55, 0.55};

void setColour(cairo_t* cr, Colour c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// A step of 1, 2 or 5 times a power of ten giving about count divisions of span.
double niceStep(double span, int count) {
    // A span of 10 in 8 parts gives raw 1.25 and power 1, so the step is 2; a span of 22.05 gives
    // 2.76 and the step 5. Span and count must be above 0 for the logarithm.
    double raw = span / count;
    double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) return m * power;
    return 10.0 * power;
}

std::string tickText(double value, double step) {
    // A step of 0.5 gives 0.301, rounded up to 1 decimal; 0.01 gives 2. The small subtraction
    // keeps rounding noise in the logarithm from adding a decimal.
    int decimals = step >= 1.0 ? 0 : int(std::ceil(-std::log10(step) - 1e-9));
    // Ticks are reached by repeated adding, so the one at zero can come out as a tiny negative
    // number and would print with a minus sign.
    if (std::fabs(value) < step * 1e-6) value = 0.0;
    return fixed(value, decimals);
}

// One plot: its frame on the picture and the value ranges it shows.
class Axes {
  public:
    Axes(cairo_t* context, PlotFrame area, double x0, double x1, double y0, double y1)
        : cr(context), f(area), xMin(x0), xMax(x1), yMin(y0), yMax(y1) {}

    double px(double x) const { return f.x + (x - xMin) / (xMax - xMin) * f.width; }
    // Cairo's y grows downwards, so yMin maps to the bottom edge and yMax to the top. As in px, an
    // empty range would divide by zero.
    double py(double y) const { return f.y + f.height - (y - yMin) / (yMax - yMin) * f.height; }
    double bottom() const { return f.y + f.height; }

    // Both steps must be above 0, or the loops would not end. Line width, font size and colour are
    // put back at the end.
    void frame(const std::string& title, const std::string& xLabel, const std::string& yLabel, double xStep,
               double yStep) {
        cairo_save(cr);
        cairo_set_line_width(cr, 1.0);
        setColour(cr, gridLine);
        // Starts at the first multiple of the step inside the range. The billionth of a step added
        // to the end lets the last line through when the sum has drifted slightly above xMax.
        for (double x = std::ceil(xMin / xStep) * xStep; x <= xMax + xStep * 1e-9; x += xStep)
            line(px(x), f.y, px(x), bottom());
        for (double y = std::ceil(yMin / yStep) * yStep; y <= yMax + yStep * 1e-9; y += yStep)
            line(f.x, py(y), f.x + f.width, py(y));
        // The border comes after the grid, so it covers the pale lines that fall on the edges.
        setColour(cr, ink);
        cairo_rectangle(cr, f.x, f.y, f.width, f.height);
        cairo_stroke(cr);
        cairo_set_font_size(cr, 12.0);
        for (double x = std::ceil(xMin / xStep) * xStep; x <= xMax + xStep * 1e-9; x += xStep) {
            line(px(x), bottom(), px(x), bottom() + 5);
            text(tickText(x, xStep), px(x), bottom() + 18, 0.5);
        }
        for (double y = std::ceil(yMin / yStep) * yStep; y <= yMax + yStep * 1e-9; y += yStep) {
            line(f.x - 5, py(y), f.x, py(y));
            text(tickText(y, yStep), f.x - 8, py(y) + 4, 1.0);
        }
        text(xLabel, f.x + f.width / 2, bottom() + 38, 0.5);
        cairo_save(cr);
        // Moves the origin to the middle of the label and turns it a quarter, so text centred on
        // 0,0 reads upwards. The inner restore undoes both before the title is placed.
        cairo_translate(cr, f.x - 50, f.y + f.height / 2);
        cairo_rotate(cr, -pi / 2);
        text(yLabel, 0, 0, 0.5);
        cairo_restore(cr);
        cairo_set_font_size(cr, 15.0);
        text(title, f.x, f.y - 12, 0.0);
        cairo_restore(cr);
    }

    // Inside the frame only.
    void clip() {
        // A cairo clip can only shrink, so callers wrap this in a save and restore to draw outside
        // the frame again.
        cairo_rectangle(cr, f.x, f.y, f.width, f.height);
        cairo_clip(cr);
    }

    void polyline(const std::vector<double>& xs, const std::vector<double>& ys) {
        // The first point moves the pen and the others draw to it. Values are held to 1000 units
        // beyond the range, so an infinite one still gives a finite coordinate, well outside the
        // frame where the clip hides it. Both lists need the same length.
        for (std::size_t i = 0; i < xs.size(); ++i)
            (i ? cairo_line_to : cairo_move_to)(cr, px(xs[i]), py(std::clamp(ys[i], yMin - 1e3, yMax + 1e3)));
        cairo_stroke(cr);
    }

    void line(double x0, double y0, double x1, double y1) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_stroke(cr);
    }

    // anchor 0 left, 0.5 centre, 1 right of x.
    void text(const std::string& s, double x, double y, double anchor) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, s.c_str(), &e);
        // Measured with the current font size, which must therefore be set first. A text 40 wide
        // with anchor 0.5 starts 20 left of x.
        cairo_move_to(cr, x - anchor * e.x_advance, y);
        cairo_show_text(cr, s.c_str());
    }

    // Borrowed: drawAnalysis creates and destroys the context, and it must outlive the Axes.
    cairo_t* cr;
    PlotFrame f;
    double xMin, xMax, yMin, yMax;
};

// Curve names with a line in their colour, on a white box in the top left or top right corner; a dashed
// grey line for the input where the plot draws it.
void legend(Axes& a, const std::vector<CurveAnalysis>& curves, bool right, bool withInput = false) {
    cairo_t* cr = a.cr;
    cairo_save(cr);
    cairo_set_font_size(cr, 12.0);
    std::vector<std::string> names;
    for (const CurveAnalysis& c : curves)
        names.push_back(c.name);
    // Added last, so that the index of each curve name still matches its colour.
    if (withInput) names.push_back("input");
    double widest = 0.0;
    for (const std::string& n : names) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, n.c_str(), &e);
        widest = std::max(widest, e.x_advance);
    }
    // The text starts 40 from the left of the box and keeps 8 free on the right, hence 48. Two
    // names make a box 42 high.
    double boxW = widest + 48.0, boxH = 17.0 * double(names.size()) + 8.0;
    double x = right ? a.f.x + a.f.width - boxW - 8.0 : a.f.x + 8.0, y = a.f.y + 8.0;
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_rectangle(cr, x, y, boxW, boxH);
    cairo_fill(cr);
    for (std::size_t i = 0; i < names.size(); ++i) {
        double baseline = y + 17.0 * double(i) + 17.0;
        bool input = withInput && i + 1 == names.size();
        if (input) {
            const double dash[] = {5.0, 3.0};
            cairo_set_dash(cr, dash, 2, 0);
            setColour(cr, faint);
            cairo_set_line_width(cr, 1.5);
        } else {
            setColour(cr, curveColours[i]);
            cairo_set_line_width(cr, 2.5);
        }
        a.line(x + 8, baseline - 4, x + 32, baseline - 4);
        cairo_set_dash(cr, nullptr, 0, 0);
        setColour(cr, ink);
        a.text(names[i], x + 40, baseline, 0.0);
    }
    cairo_restore(cr);
}

void transferPlot(cairo_t* cr, PlotFrame f, const std::vector<CurveAnalysis>& curves) {
    Axes a(cr, f, -5, 5, -5, 5);
    a.frame("Transfer curve, read back through the module", "input (V)", "output (V)", 1, 1);
    cairo_save(cr);
    a.clip();
    setColour(cr, faint);
    cairo_set_line_width(cr, 1.0);
    const double dash[] = {4.0, 4.0};
    cairo_set_dash(cr, dash, 2, 0);
    // The identity line as a reference: a curve that changes nothing lies on it.
    a.line(a.px(-5), a.py(-5), a.px(5), a.py(5));
    cairo_set_dash(cr, nullptr, 0, 0);
    for (std::size_t c = 0; c < curves.size(); ++c) {
        std::vector<double> xs, ys;
        for (std::size_t i = 0; i < curves[c].transfer.input.size(); ++i) {
            // A sample of 1.0 stands for 10 V, so -0.5 to 0.5 fills the axis from -5 to 5.
            xs.push_back(10.0 * curves[c].transfer.input[i]);
            ys.push_back(10.0 * curves[c].transfer.output[i]);
        }
        setColour(cr, curveColours[c]);
        cairo_set_line_width(cr, 2.5);
        a.polyline(xs, ys);
    }
    cairo_restore(cr);
    legend(a, curves, false);
}

void periodPlot(cairo_t* cr, PlotFrame f, const AnalysisPlan& plan,
                const std::vector<CurveAnalysis>& curves) {
    double periodMs = 1000.0 / plan.sine.frequency();
    // Whole volts, at least 5: an amplitude of 0.75 is 7.5 V and gives an axis from -8 to 8.
    double top = std::max(5.0, std::ceil(10.0 * amplitudeOfLevel(plan.level)));
    Axes a(cr, f, 0, periodMs, -top, top);
    a.frame("One period of input and output", "time (ms)", "volts (V)", niceStep(periodMs, 8),
            niceStep(2 * top, 10));
    cairo_save(cr);
    a.clip();
    // Sample i lies i / rate seconds into the period, so curves with different rates still share
    // the time axis.
    auto draw = [&](const std::vector<float>& samples, double rate) {
        std::vector<double> xs, ys;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            xs.push_back(1000.0 * double(i) / rate);
            ys.push_back(10.0 * samples[i]);
        }
        a.polyline(xs, ys);
    };
    setColour(cr, faint);
    cairo_set_line_width(cr, 1.5);
    const double dash[] = {5.0, 3.0};
    cairo_set_dash(cr, dash, 2, 0);
    // The input is drawn once, from the first curve, and before the outputs so that they lie on
    // top.
    draw(curves.front().periodInput, curves.front().periodRate);
    cairo_set_dash(cr, nullptr, 0, 0);
    for (std::size_t c = 0; c < curves.size(); ++c) {
        setColour(cr, curveColours[c]);
        cairo_set_line_width(cr, 2.5);
        draw(curves[c].periodOutput, curves[c].periodRate);
    }
    cairo_restore(cr);
    legend(a, curves, true, true);
}

void spectrumPlot(cairo_t* cr, PlotFrame f, const AnalysisPlan& plan,
                  const std::vector<CurveAnalysis>& curves) {
    // Half the sample rate in kHz: 48000 Hz gives 24.
    double nyquistKhz = plan.sine.rate / 2000.0;
    Axes a(cr, f, 0, nyquistKhz, spectrumFloor, 0);
    a.frame("Spectrum: harmonics (bars) and folded components (x)", "frequency (kHz)", "level (dBFS)",
            niceStep(nyquistKhz, 8), 20);
    cairo_save(cr);
    a.clip();
    // Two curves move 2 units left and right, so their bars, 3 wide with centres 4 apart, stand
    // side by side. A single curve stays on its true frequency.
    double offset = curves.size() > 1 ? 2.0 : 0.0;
    for (std::size_t c = 0; c < curves.size(); ++c) {
        const Figures& fig = curves[c].figures;
        double shift = (c ? offset : -offset);
        auto bar = [&](double hz, double level) {
            // Written as a negation so that NaN is skipped too, along with levels that would give
            // a bar of no height.
            if (!(level > spectrumFloor)) return;
            double x = a.px(hz / 1000.0) + shift;
            cairo_rectangle(cr, x - 1.5, a.py(level), 3.0, a.bottom() - a.py(level));
            cairo_fill(cr);
        };
        setColour(cr, curveColours[c]);
        bar(plan.sine.frequency(), dbfs(fig.fundamental));
        for (const Harmonic& h : fig.harmonics)
            bar(h.frequency, h.dbfs);
        setColour(cr, curveColours[c], 0.55);
        cairo_set_line_width(cr, 1.2);
        // Each folded component is a thin, paler line with a cross at its level, which tells it
        // from the solid bars where they meet.
        for (const FoldedImage& image : curves[c].folded) {
            double x = a.px(image.frequency / 1000.0) + shift, y = a.py(image.dbfs);
            a.line(x, a.bottom(), x, y);
            a.line(x - 3, y - 3, x + 3, y + 3);
            a.line(x - 3, y + 3, x + 3, y - 3);
        }
    }
    cairo_restore(cr);
    legend(a, curves, true);
}

void thdPlot(cairo_t* cr, PlotFrame f, const std::vector<CurveAnalysis>& curves) {
    // The level axis comes from the first curve's sweep, which must not be empty; its two ends are
    // taken as the extremes, in either order.
    const std::vector<Figures>& first = curves.front().sweep;
    double x0 = first.front().inputLevel, x1 = first.back().inputLevel;
    if (x0 > x1) std::swap(x0, x1);
    // A sweep of one level gets a range 1 dB wide, as px would otherwise divide by zero.
    if (x1 - x0 < 1e-9) x1 = x0 + 1;
    double low = 0.0, high = -200.0;
    for (const CurveAnalysis& c : curves)
        for (const Figures& s : c.sweep) {
            double db = toDb(s.thd);
            // A THD without a finite dB value must not stretch the axis.
            if (std::isfinite(db)) low = std::min(low, db), high = std::max(high, db);
        }
    // Rounds outwards to multiples of 20: values from -93 to -37 dB give an axis from -100 to -20.
    // The range is at least 20 dB high, even when no value was finite.
    low = std::max(-160.0, std::floor(low / 20.0) * 20.0);
    high = std::max(low + 20.0, std::ceil(high / 20.0) * 20.0);
    Axes a(cr, f, x0, x1, low, high);
    a.frame("THD against input level", "input level (dB, 0 dB = 5 V)", "THD (dB)", niceStep(x1 - x0, 10),
            niceStep(high - low, 8));
    cairo_save(cr);
    a.clip();
    for (std::size_t c = 0; c < curves.size(); ++c) {
        std::vector<double> xs, ys;
        for (const Figures& s : curves[c].sweep) {
            xs.push_back(s.inputLevel);
            // Values far below the axis, minus infinity included, are put 10 dB under its lower
            // edge, so the line runs out of the frame and their dots are clipped away.
            ys.push_back(std::max(low - 10.0, toDb(s.thd)));
        }
        setColour(cr, curveColours[c]);
        cairo_set_line_width(cr, 2.5);
        a.polyline(xs, ys);
        for (std::size_t i = 0; i < xs.size(); ++i) {
            cairo_arc(cr, a.px(xs[i]), a.py(ys[i]), 3.0, 0, 2 * pi);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
    legend(a, curves, false);
}

// Case matters: a path ending in ".SVG" is written as PNG. The size test comes first because the
// subtraction would wrap around for a shorter text.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

// Row by row from the top left; drawAnalysis relies on this order for transfer, period, spectrum
// and THD. At 1600 x 1244 a cell is 800 x 600, and the last frame starts at 872, 678 and measures
// 704 x 514.
std::vector<PlotFrame> plotFrames(int width, int height) {
    double cellW = width / 2.0, cellH = (height - titleHeight) / 2.0;
    std::vector<PlotFrame> frames;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            frames.push_back({col * cellW + marginLeft, titleHeight + row * cellH + marginTop,
                              cellW - marginLeft - marginRight, cellH - marginTop - marginBottom});
    return frames;
}

PlotFrame singlePlotFrame(int width, int height) {
    return {marginLeft, titleHeight + marginTop, width - marginLeft - marginRight,
            height - titleHeight - marginTop - marginBottom};
}

void drawAnalysis(const std::string& path, const AnalysisPlan& plan, const std::vector<CurveAnalysis>& curves,
                  Plot plot) {
    bool svg = endsWith(path, ".svg");
    int width = plot == Plot::all ? pictureWidth : singlePlotWidth;
    int height = plot == Plot::all ? pictureHeight : singlePlotHeight;
    // The SVG surface is tied to its path from the start, while the image stays in memory until it
    // is written as PNG below. If creation fails, cairo answers a surface in an error state that
    // ignores drawing, so one status check at the end is enough.
    cairo_surface_t* surface = svg ? cairo_svg_surface_create(path.c_str(), width, height)
                                   : cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    std::string names;
    for (const CurveAnalysis& c : curves)
        names += (names.empty() ? "" : " vs ") + c.name;
    // Serves only to place text; its value ranges are not used.
    Axes title(cr, {0, 0, double(width), titleHeight}, 0, 1, 0, 1);
    setColour(cr, ink);
    cairo_set_font_size(cr, plot == Plot::all ? 18.0 : 15.0);
    title.text(names + ": " + fixed(plan.sine.frequency(), 2) + " Hz at " + fixed(plan.level, 1) + " dB, " +
                   fixed(plan.sine.rate, 0) + " Hz",
               width / 2.0, 29, 0.5);

    std::vector<PlotFrame> frames = plotFrames(width, height);
    PlotFrame alone = singlePlotFrame(width, height);
    if (plot == Plot::all || plot == Plot::transfer)
        transferPlot(cr, plot == Plot::all ? frames[0] : alone, curves);
    if (plot == Plot::all || plot == Plot::period)
        periodPlot(cr, plot == Plot::all ? frames[1] : alone, plan, curves);
    if (plot == Plot::all || plot == Plot::spectrum)
        spectrumPlot(cr, plot == Plot::all ? frames[2] : alone, plan, curves);
    if (plot == Plot::all || plot == Plot::thd) thdPlot(cr, plot == Plot::all ? frames[3] : alone, curves);

    // The context holds a reference to the surface, so it goes first.
    cairo_destroy(cr);
    // The PNG must be written before the surface is finished, as a finished surface can no longer
    // be read.
    cairo_status_t status =
        svg ? cairo_surface_status(surface) : cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_finish(surface);
    // Finishing completes the SVG output and can itself fail, so the status is read again, but an
    // earlier error is kept.
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    // Nothing of cairo is alive any more: let it and fontconfig drop their font caches, which would
    // otherwise outlive the program's last reference and read as leaks.
    cairo_debug_reset_static_data();
    // Comes after the cairo reset, because cairo's font caches hold fontconfig objects. For the
    // same reason no caller may keep cairo objects alive across drawAnalysis.
    FcFini();
    // Thrown only after the clean-up, so a failed write releases everything as well.
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("'" + path + "': cannot write picture (" + cairo_status_to_string(status) +
                                 ")");
}

} // namespace vl::host::analyze
