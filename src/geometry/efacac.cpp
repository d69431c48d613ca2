/*
 * Analyses how outline shape changes with size: outlines become Fourier coefficients, and these
 * are decomposed against the logarithm of size within the given groups. compute stops at the first
 * failure with a message in error; deformation later uses its stored result to model shapes along
 * a component.
 */
#include "geometry/efacac.h"

#include "base/index.h"
#include "geometry/efapca.h"
#include "geometry/outlines.h"
#include "numlib/linalg.h"

#include <cmath>

namespace geometry::efacac {

using base::at;

Result compute(const Input& in, const Options& options, const base::ProgressCallback& progress)
{
    Result r;
    // Each harmonic contributes four coefficients, hence KM = 4 H.
    const std::int32_t M = in.M, H = options.H, KM = 4 * H, npic = in.N / 2;
    r.H = H;
    r.KM = KM;
    outlines::FourierTable t = outlines::fouriertable(in.arr, M, npic, H, options.rotinv, [&](std::int32_t s) {
        if (s % 10 == 0)
            base::step(progress, s, M);
    });
    if (t.failed) {
        r.error = efapca::kErrorInEfa;
        return r;
    }
    TarrayDD coeffs = std::move(t.coeffs);
    r.sizes = std::move(t.sizes);
    r.ea0 = t.ea0;
    r.ec0 = t.ec0;
    TarrayE sv(at(M) + 1, 0.0);
    for (std::int32_t s = 1; s <= M; ++s)
        sv[at(s)] = std::log(r.sizes[at(s)]);
    // Identical sizes leave nothing to relate shape to.
    if (!landcac::sizesVary(sv, M)) {
        r.error = kSameSize;
        return r;
    }
    int err = 0;
    r.dec = landcac::decompose(coeffs, sv, in.groups, in.ngroups, M, KM, err);
    if (err != 0) {
        r.error = numlib::kSvdNotConverged;
        return r;
    }
    // M shapes taken about their mean span at most M - 1 directions.
    const landcac::Counts counts = landcac::countComponents(r.dec, std::min(KM, M - 1));
    r.numcomp = counts.numcomp;
    r.listed = counts.listed;
    r.total = counts.total;
    if (r.total == 0)
        r.error = landcac::kTotalVarianceZero;
    return r;
}

void deformation(const Result& r, std::int32_t c, double t, bool eigenscale, TarrayE& a, TarrayE& b, TarrayE& cc,
                 TarrayE& d)
{
    for (TarrayE* v : {&a, &b, &cc, &d})
        v->assign(at(r.H) + 1, 0.0);
    for (std::int32_t h = 1; h <= r.H; ++h) {
        TarrayE* parts[] = {&a, &b, &cc, &d};
        for (std::int32_t q = 0; q < 4; ++q) {
            // Coefficients lie in blocks of four: harmonic 1 uses j = 1 to 4, harmonic 2 uses 5 to
            // 8. With t = 0 the result is the mean shape.
            const std::int32_t j = 4 * h - 3 + q;
            (*parts[q])[at(h)] = r.dec.meanshape[at(j)] + t * landcac::loading(r.dec, j, c, eigenscale);
        }
    }
}

} // namespace geometry::efacac
