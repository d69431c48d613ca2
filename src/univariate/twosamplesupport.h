#pragma once
// Pieces shared by the two-sample and the paired tests: report text helpers,
// progress shares that stop a cancelled task, and local draws of the platform
// generator.

#include "base/arrays.h"
#include "base/format.h"
#include "base/platformrandom.h"
#include "base/progress.h"
#include "numlib/random.h"
#include "numlib/records.h"
#include "numlib/reportwriter.h"
#include "numlib/specfun.h"
#include "numlib/windowtext.h"
#include "numlib/descstat.h"
#include "univariate/twosample.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace univariate::twosample::support {

using base::Portion;
using base::step;
using numlib::constantvec;
using numlib::ind;
using numlib::logaddexp;
using numlib::num;
using numlib::PlatformStream;
using numlib::presentvalues;

inline std::string plain(const std::string& text)
{
    return numlib::reporttext(text);
}

// The two names in bold italics, the second at stop x.
inline std::string names(const std::string& a, const std::string& b, int x)
{
    return "<i><b>" + plain(a) + "</b></i>" + ind(x) + "<i><b>" + plain(b) + "</b></i><br>";
}

} // namespace univariate::twosample::support
