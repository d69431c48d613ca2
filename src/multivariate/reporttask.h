#pragma once
// What the one-report test windows share: the selection's values with the
// labels of its first group column.

#include "base/arrays.h"
#include "base/messages.h"
#include "multivariate/labelleddata.h"
#include "numlib/records.h"
#include "ui/analysisform.h"
#include "ui/reportview.h"
#include "ui/tasks.h"

#include <string>
#include <utility>

namespace multivariate {

inline LabelledData labelledData(const numlib::Tmyarray& record)
{
    LabelledData d{record.arr,        record.numrows,    record.numcolumns,
                   record.group1nums, record.numgroups1, record.group1names};
    d.labels.resize(static_cast<std::size_t>(record.numrows) + 1, MISSING_LABEL);
    return d;
}

} // namespace multivariate
