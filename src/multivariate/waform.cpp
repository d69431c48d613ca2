/*
 * Hands wa::compute and one checkbox to the shared calibration window, which gets its options and
 * its optima columns through the overrides.
 */
#include "multivariate/waform.h"

#include "ui/controls.h"

#include <QCheckBox>

namespace wa = multivariate::wa;
namespace calib = multivariate::calibrationkit;

TwaForm::TwaForm(QWidget* owner) : CalibrationWindowKit(owner, description, &wa::compute)
{
    tolwCheck =
        addComputeOption(ui::checkBox("Tol. weighted", "tolwCheck", m_plot->page().page, true), &QCheckBox::toggled);
    finish();
}

wa::Options TwaForm::options() const
{
    return {.tolWeighted = tolwCheck->isChecked()};
}

std::vector<calib::OptimaColumn> TwaForm::optima(const wa::Result& r) const
{
    // Both columns are given as addresses inside r.
    return {{"Optimum", &r.uhat}, {"Tolerance", &r.that}};
}
