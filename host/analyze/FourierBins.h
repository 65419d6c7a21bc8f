// The discrete Fourier transform of one record, as the figures need it: single bins, and the power left
// once the DC and a set of bins are taken out. The record holds whole cycles, so no window is applied and
// every bin is exact. Two ways to get there, with the same results: FftBins (kissfft, every bin at
// once, where the build has it) and ProjectedBins (one bin at a time, in double precision).
#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

namespace vl::host::analyze {

class FourierBins {
  public:
    virtual ~FourierBins() = default;
    std::int64_t size() const { return length; }
    // X[b] = sum over n of x[n] exp(-2 pi i b n / size), for 0 <= b <= size / 2.
    virtual std::complex<double> bin(std::int64_t b) const = 0;
    // The mean power of the record without its DC and without the components on bins (each between 0
    // and size / 2, exclusive), in squared sample units.
    virtual double residualPower(const std::vector<std::int64_t>& bins) const = 0;

    // The amplitude of the sine on bin b (0 < b < size / 2): 2 |X[b]| / size.
    double amplitude(std::int64_t b) const;

  protected:
    explicit FourierBins(std::int64_t samples) : length(samples) {}
    std::int64_t length;
};

// The best this build has: FftBins with kissfft, ProjectedBins without.
std::unique_ptr<FourierBins> transform(const std::vector<float>& record);

class ProjectedBins : public FourierBins {
  public:
    explicit ProjectedBins(const std::vector<float>& record);
    std::complex<double> bin(std::int64_t b) const override;
    double residualPower(const std::vector<std::int64_t>& bins) const override;

  private:
    std::vector<double> samples;
    std::vector<double> cosine; // cos(2 pi m / size), m = 0 .. size - 1: bin and sample meet at b n mod size
};

#if defined(VL_HAVE_KISSFFT)
class FftBins : public FourierBins {
  public:
    explicit FftBins(const std::vector<float>& record);
    std::complex<double> bin(std::int64_t b) const override { return bins[std::size_t(b)]; }
    double residualPower(const std::vector<std::int64_t>& bins) const override;

  private:
    std::vector<std::complex<double>> bins; // 0 .. size / 2
};
#endif

} // namespace vl::host::analyze
