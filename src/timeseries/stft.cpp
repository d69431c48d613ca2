/*
 * Turns an evenly spaced series into one power spectrum per sample and then into a log-scaled
 * picture. prepare fills gaps and removes the trend; compute checks the size, picks a windowed
 * Fourier transform or a multitaper estimate by the item number, and fills the rows of the power
 * matrix in parallel blocks; image rescales that matrix for drawing. The series and the weights
 * count from 1, whereas segments and frequency bins count from 0.
 */
#include "timeseries/stft.h"

#include "base/index.h"
#include "base/parallel.h"
#include "numlib/descstat.h"
#include "numlib/fourier.h"
#include "numlib/multitaper.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace timeseries::stft {

using base::at;

namespace {

constexpr std::int32_t kProgressEvery = 200;

} // namespace

// Items from 5 up are multitaper: item 5 gives 3 tapers and item 7 gives 5. A result of 0 tells
// compute to use a classical window.
std::int32_t taperCount(std::int32_t item)
{
    return item >= kClassicalWindows ? item - kClassicalWindows + 3 : 0;
}

// Doubles 32 once per item, so item 3 gives 256; an item outside the list is clamped, so -1 gives
// 32.
std::int32_t windowSize(std::int32_t item)
{
    return 32 << std::clamp(item, 0, 5);
}

std::string prepare(const numlib::Tcolumn& column, TarrayE& vec)
{
    const std::int32_t n = column.nall;
    if (n < kMinValues)
        return "At least 32 values must be given";
    vec.assign(column.vec.begin(), column.vec.begin() + n + 1);
    numlib::fillmissingseries(vec);
    double mean = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        mean += vec[at(i)];
    // The sum of squares about the mean, taken before the line is removed, is the yardstick for
    // what remains afterwards.
    mean /= n;
    double total = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        total += (vec[at(i)] - mean) * (vec[at(i)] - mean);
    // The sample numbers 1..n serve as times for the line fit.
    TarrayE x(at(n + 1), 0.0);
    for (std::int32_t i = 1; i <= n; ++i)
        x[at(i)] = i;
    numlib::detrendlinear(x, vec, n);
    double rest = 0.0;
    for (std::int32_t i = 1; i <= n; ++i)
        rest += vec[at(i)] * vec[at(i)];
    // A constant or straight series leaves only rounding noise.
    if (!(total > 0.0) || rest <= 1e-20 * total)
        return "Zero variance in column";
    return {};
}

TarrayE weights(std::int32_t item, std::int32_t winsize)
{
    TarrayE w(at(winsize + 1), 1.0);
    w[0] = 0.0;
    const std::int32_t c = winsize / 2;
    for (std::int32_t j = 1; j <= winsize; ++j) {
        const double theta = 2.0 * std::numbers::pi * (j - 1) / (winsize - 1);
        double v = 1.0;
        switch (item) {
        case 1: {
            // Here u runs from -1 at j = 1 to 0 at j = c + 1. For 32 points the weight is 0 at j =
            // 1, 1 at j = 17 and about 0.12 at j = 32.
            const double u = static_cast<double>(j - c - 1) / c;
            v = 1.0 - u * u;
            break;
        }
        case 2:
            v = 0.5 - 0.5 * std::cos(theta);
            break;
        case 3:
            v = 0.54 - 0.46 * std::cos(theta);
            break;
        case 4:
            v = 0.35875 - 0.48829 * std::cos(theta) + 0.14128 * std::cos(2.0 * theta) - 0.01168 * std::cos(3.0 * theta);
            break;
        // Item 0, the rectangle, keeps the weight 1.
        default:
            break;
        }
        w[at(j)] = v;
    }
    return w;
}

void segment(const TarrayE& vec, std::int32_t n, std::int32_t i, std::int32_t winsize, TarrayE& s)
{
    const std::int32_t h = winsize / 2;
    for (std::int32_t j = 1; j <= winsize; ++j) {
        // With an even window the sample itself sits at j = h: for size 32, sample 1 covers k =
        // -14..17, and the 15 places before the series become zeros.
        const std::int32_t k = i + j - h;
        s[at(j - 1)] = (k >= 1 && k <= n) ? vec[at(k)] : 0.0;
    }
}

std::string check(std::int32_t n, std::int32_t winsize)
{
    // Widened to 64 bits before multiplying so that the product cannot overflow. At size 1024 the
    // limit allows 16384 values, at size 32 it allows 524288.
    if (static_cast<std::int64_t>(n) * 2 * winsize > kMaxCells)
        return "Too many values for this window size";
    return {};
}

Result compute(const TarrayE& vec, std::int32_t n, std::int32_t item, std::int32_t winsize,
               const base::ProgressCallback& progress)
{
    Result r;
    r.error = check(n, winsize);
    if (!r.error.empty())
        return r;
    r.n = n;
    r.winsize = winsize;
    r.nbins = 2 * winsize;
    r.item = item;
    r.powmatrix = TarrayDD(at(n + 1), at(r.nbins + 1));
    const std::int32_t tapers = taperCount(item);
    // Each segment is padded with zeros to four times its length, which makes the bins finer. The
    // nbins = 2 winsize bins kept stop just short of frequency 0.5.
    const std::int32_t len = 4 * winsize;
    const std::int32_t nbins = r.nbins;
    TarrayDD& pm = r.powmatrix;

    // One sample's spectrum into its row; each part of a block has its own buffers.
    std::function<void(std::int32_t, std::int32_t)> samples;
    // Declared outside the branches because samples captures them by reference and runs after the
    // branch that fills them has ended.
    TarrayE w, lam, taper, tapsum;
    if (tapers == 0) {
        w = weights(item, winsize);
        // Two real segments share one complex transform (the second as the
        // imaginary part); their spectra are separated by the conjugate symmetry.
        samples = [&](std::int32_t from, std::int32_t to) {
            TarrayE s(at(winsize), 0.0), buffer(at(2 * len), 0.0);
            // Samples go in pairs i and i + 1; when the range has an odd length, the last one is
            // transformed alone with a zero imaginary part.
            for (std::int32_t i = from; i <= to; i += 2) {
                const bool pair = i < to;
                // The transform works in place, so the zero padding and the imaginary parts have
                // to be restored for each pair.
                std::fill(buffer.begin(), buffer.end(), 0.0);
                segment(vec, n, i, winsize, s);
                for (std::int32_t j = 0; j < winsize; ++j)
                    buffer[at(2 * j)] = s[at(j)] * w[at(j + 1)];
                if (pair) {
                    segment(vec, n, i + 1, winsize, s);
                    for (std::int32_t j = 0; j < winsize; ++j)
                        buffer[at(2 * j + 1)] = s[at(j)] * w[at(j + 1)];
                }
                numlib::fftcomplex(buffer, len, true);
                double* row = &pm[at(i)][0];
                double* next = pair ? &pm[at(i + 1)][0] : nullptr;
                for (std::int32_t j = 0; j < nbins; ++j) {
                    const double zr = buffer[at(2 * j)], zi = buffer[at(2 * j + 1)];
                    if (!pair) {
                        row[j] = zr * zr + zi * zi;
                        continue;
                    }
                    // The mirror bin of j; the remainder maps j = 0 to itself instead of to len,
                    // which lies past the buffer.
                    const std::int32_t m = (len - j) % len;
                    const double mr = buffer[at(2 * m)], mi = buffer[at(2 * m + 1)];
                    // With Z the joint transform, Z[j] + conj Z[m] is twice the first spectrum and
                    // Z[j] - conj Z[m] is 2i times the second, hence the factor 0.25 on the
                    // squares.
                    const double ar = zr + mr, ai = zi - mi, br = zi + mi, bi = zr - mr;
                    row[j] = 0.25 * (ar * ar + ai * ai);
                    next[j] = 0.25 * (br * br + bi * bi);
                }
            }
        };
    } else {
        lam.assign(at(tapers + 1), 0.0);
        taper.assign(at(tapers * winsize + 1), 0.0);
        tapsum.assign(at(tapers), 0.0);
        numlib::slepiantapers(winsize, tapers, lam, kTaperBandwidth, taper, tapsum);
        samples = [&](std::int32_t from, std::int32_t to) {
            const std::int32_t nf = len / 2 + 1;
            TarrayE s(at(winsize), 0.0), spec(at(nf + 1), 0.0), dof(at(nf + 1), 0.0), fstat(at(nf + 1), 0.0);
            for (std::int32_t i = from; i <= to; ++i) {
                segment(vec, n, i, winsize, s);
                numlib::multitaperspec(s, winsize, 2, tapers, kTaperBandwidth, 1, 1.0, spec, dof, fstat, lam, taper,
                                       tapsum, len);
                double* row = &pm[at(i)][0];
                // The estimate counts from 1, so bin j comes from spec[j + 1].
                for (std::int32_t j = 0; j <= nbins - 2; ++j)
                    row[j] = spec[at(j + 1)];
                row[nbins - 1] = 0.0;
            }
        };
    }
    // Blocks of 200 samples on the cores; progress and cancel between blocks.
    constexpr std::int32_t kParts = 8;
    for (std::int32_t first = 1; first <= n; first += kProgressEvery) {
        if (first > 1)
            base::step(progress, first - 1, n);
        const std::int32_t last = std::min(n, first + kProgressEvery - 1);
        // The block length divided by 8, rounded up: 200 samples give 25 per part. A last block of
        // 10 gives 2, so five parts work and the other three find from > to and skip. Parts write
        // separate rows and need no lock.
        const std::int32_t size = (last - first + kParts) / kParts;
        base::parallelFor(kParts, [&](std::int32_t part) {
            const std::int32_t from = first + part * size;
            const std::int32_t to = std::min(last, from + size - 1);
            if (from <= to)
                samples(from, to);
        });
    }
    base::step(progress, n, n);
    return r;
}

Image image(const Result& result)
{
    Image im;
    const std::int32_t n = result.n, nb = result.nbins;
    double P = -2147483647.0;
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 0; j < nb; ++j)
            P = std::max(P, result.powmatrix[at(i)][at(j)]);
    // Rows and columns swap here: samples run along the columns, and bin 0 lands in the bottom row
    // nb.
    im.matrix = TarrayDD(at(nb + 1), at(n + 1));
    im.lo = 0.0;
    im.hi = -8.0;
    bool first = true;
    for (std::int32_t j = 0; j < nb; ++j)
        for (std::int32_t i = 1; i <= n; ++i) {
            double v = result.powmatrix[at(i)][at(j)] / P;
            // Negated so that a NaN, as from 0 / 0 when every power is zero, is replaced too.
            if (!(v > 0.0))
                v = 1e-10;
            // The floor of -8 is 1/256 of the largest power; the substitute 1e-10 has a log2 near
            // -33 and ends up there.
            const double value = std::max(std::log2(v), -8.0);
            im.matrix[at(nb - j)][at(i)] = value;
            // The first entry seeds both limits, so their starting values have no effect.
            if (first) {
                im.lo = im.hi = value;
                first = false;
            } else {
                im.lo = std::min(im.lo, value);
                im.hi = std::max(im.hi, value);
            }
        }
    return im;
}

} // namespace timeseries::stft
