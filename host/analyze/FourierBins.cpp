/*
 * Takes one record to the frequency domain and answers how strong a bin is and how much power
 * remains without some bins. transform() picks the implementation at build time, and callers work
 * through the base class. ProjectedBins keeps the samples and makes a pass over them for each bin
 * asked for, while FftBins transforms once in its constructor and keeps only the spectrum. So the
 * first removes components by subtracting them from the samples, the second by skipping bins in a
 * sum.
 */
#include "analyze/FourierBins.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#if defined(VL_HAVE_KISSFFT)
#include <kiss_fftr.h>
#endif

namespace vl::host::analyze {

double FourierBins::amplitude(std::int64_t b) const {
    return 2.0 * std::abs(bin(b)) / double(length);
}

std::unique_ptr<FourierBins> transform(const std::vector<float>& record) {
#if defined(VL_HAVE_KISSFFT)
    return std::make_unique<FftBins>(record);
#else
    return std::make_unique<ProjectedBins>(record);
#endif
}

ProjectedBins::ProjectedBins(const std::vector<float>& record)
    : FourierBins(std::int64_t(record.size())), samples(record.begin(), record.end()), cosine(record.size()) {
    const double twoPi = 6.283185307179586;
    for (std::size_t m = 0; m < cosine.size(); ++m)
        cosine[m] = std::cos(twoPi * double(m) / double(length));
}

std::complex<double> ProjectedBins::bin(std::int64_t b) const {
    // sin(2 pi m / size) is cos(2 pi (m - size / 4) / size): one table serves both parts.
    const std::int64_t quarter = length / 4;
    double re = 0.0, im = 0.0;
    std::int64_t m = 0;
    for (std::int64_t n = 0; n < length; ++n) {
        double x = samples[std::size_t(n)];
        re += x * cosine[std::size_t(m)];
        im -= x * cosine[std::size_t((m - quarter + length) % length)];
        m += b;
        // m follows b x n modulo the length without a product; one subtraction is enough because b
        // is at most half the length.
        if (m >= length) m -= length;
    }
    return {re, im};
}

double ProjectedBins::residualPower(const std::vector<std::int64_t>& bins) const {
    // Subtract DC and each component in the time domain: no cancellation between large powers.
    std::vector<double> rest = samples;
    double mean = 0.0;
    for (double x : rest)
        mean += x;
    mean /= double(length);
    for (double& x : rest)
        x -= mean;
    const std::int64_t quarter = length / 4;
    for (std::int64_t b : bins) {
        // Scaled so that the component is re x cos - im x sin. It is taken from the untouched
        // samples, not from rest, so each bin may be listed only once.
        std::complex<double> c = bin(b) * (2.0 / double(length));
        std::int64_t m = 0;
        for (std::int64_t n = 0; n < length; ++n) {
            rest[std::size_t(n)] -= c.real() * cosine[std::size_t(m)] -
                                    c.imag() * cosine[std::size_t((m - quarter + length) % length)];
            m += b;
            if (m >= length) m -= length;
        }
    }
    double power = 0.0;
    for (double x : rest)
        power += x * x;
    return power / double(length);
}

#if defined(VL_HAVE_KISSFFT)
FftBins::FftBins(const std::vector<float>& record) : FourierBins(std::int64_t(record.size())) {
    if (length < 2 || length % 2) throw std::invalid_argument("a record of even length is needed");
    // With no memory passed in, kissfft allocates the plan itself, and it must be freed here; the
    // 0 selects the forward transform.
    kiss_fftr_cfg plan = kiss_fftr_alloc(int(length), 0, nullptr, nullptr);
    if (!plan) throw std::runtime_error("kissfft: no plan for this length");
    // A real record's upper half mirrors the lower, so length / 2 + 1 bins hold everything.
    std::vector<kiss_fft_cpx> out(std::size_t(length / 2 + 1));
    kiss_fftr(plan, record.data(), out.data());
    kiss_fftr_free(plan);
    bins.resize(out.size());
    for (std::size_t b = 0; b < out.size(); ++b)
        bins[b] = {double(out[b].r), double(out[b].i)};
}

double FftBins::residualPower(const std::vector<std::int64_t>& excluded) const {
    // Sum the bins that are kept; the Nyquist bin stands for a component of power |X|^2 / size^2, every
    // other one for 2 |X|^2 / size^2.
    std::vector<bool> skip(bins.size(), false);
    skip[0] = true;
    for (std::int64_t b : excluded)
        skip[std::size_t(b)] = true;
    double power = 0.0;
    const double scale = 1.0 / (double(length) * double(length));
    // A sine of amplitude A has |X| = A x size / 2, so the factor 2 yields its mean power A^2 / 2.
    for (std::size_t b = 1; b < bins.size(); ++b)
        if (!skip[b]) power += (b == bins.size() - 1 ? 1.0 : 2.0) * std::norm(bins[b]) * scale;
    return power;
}
#endif

} // namespace vl::host::analyze
