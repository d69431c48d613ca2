/*
 * Sets up and carries out the distance step of a window's task: the run options are settled before
 * the task starts, and the matrix is then computed from the record.
 */
#include "multivariate/clusterdistance.h"

#include "base/messages.h"
#include "numlib/distances.h"
#include "numlib/indexdist.h"

namespace multivariate::clusterdistance {

ui::RunOptions runoptions(int index, const numlib::Tmyarray& record)
{
    ui::RunOptions run;
    run.random = index == numlib::kRaupCrick;
    run.progress = true;
    if (index == numlib::kMixed)
        run.mixed = ui::MixedQuestion{record.datatypes};
    return run;
}

bool matrix(const numlib::Tmyarray& record, int index, const numlib::MixedChoices& mixed, TarrayDD& cmat)
{
    int err = 0;
    numlib::distbyindex(index, record.arr, cmat, record.numrows, record.numcolumns, err, false, record.datatypes,
                        mixed);
    // On failure the caller gets an empty matrix along with false, whatever the routine had
    // already written into it.
    if (err != 0) {
        base::showError(kDistanceFailed);
        cmat = TarrayDD();
        return false;
    }
    return true;
}

} // namespace multivariate::clusterdistance
