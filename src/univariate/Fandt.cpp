/*
 * Runs the three tests from summary figures alone, without raw data, and formats them as text.
 * compute first checks the inputs, then lets each test write its numbers into one Result; a
 * refusal or a numeric failure is returned in its error field, which report looks at before it
 * writes any row.
 */
#include "univariate/Fandt.h"

#include "numlib/numcore.h"
#include "numlib/reportwriter.h"
#include "numlib/teststat.h"

namespace univariate::fandt {

Result compute(const Options& o)
{
    Result r;
    // The first refusal in this order wins: with var1 = -1 and n1 = 1, the message is the one for
    // Variance 1.
    for (const std::string& refusal : {kMean1.refusal(o.mean1), kVariance1.refusal(o.var1), kN1.refusal(o.n1),
                                       kMean2.refusal(o.mean2), kVariance2.refusal(o.var2), kN2.refusal(o.n2)})
        if (!refusal.empty()) {
            r.error = refusal;
            return r;
        }
    try {
        numlib::ttestparams(o.var1, o.var2, o.mean1, o.mean2, o.n1, o.n2, r.t, r.pt);
        numlib::welchtestparams(o.var1, o.var2, o.mean1, o.mean2, o.n1, o.n2, r.tw, r.pw);
        numlib::ftestparams(o.var1, o.var2, o.n1, o.n2, r.F, r.pF, r.df1, r.df2);
    } catch (const numlib::NumericError& e) {
        // Values so extreme that the arithmetic overflows.
        r = Result{};
        // The reset also drops numbers an earlier test had already stored, so the error stands
        // alone.
        r.error = numlib::shownErrorText(e.what());
    }
    return r;
}

std::string report(const Result& r)
{
    numlib::ReportWriter w;
    if (!r.error.empty())
        return w.text(r.error).br().str();
    const auto row = [&w](std::string_view label, double stat, std::string_view plabel, double p) {
        w.text(label).tab(100).num(stat).tab(200).text(plabel).tab(310).num(p).br();
    };
    row("<b><i>F</i> :</b>", r.F, "<b><i>p</i> (same var.)</b>:", r.pF);
    row("<b><i>t</i> :</b>", r.t, "<b><i>p</i> (same mean)</b>:", r.pt);
    row("<b>Uneq. var. <i>t</i> :</b>", r.tw, "<b><i>p</i> (same mean)</b>:", r.pw);
    return std::move(w).str();
}

} // namespace univariate::fandt
