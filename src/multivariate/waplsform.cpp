/*
 * Hands wapls::compute and a spin box for the number of components to the shared calibration
 * window, which gets its options and its coefficient column through the overrides.
 */
#include "multivariate/waplsform.h"

#include "ui/controls.h"

#include <QLabel>
#include <QSpinBox>

namespace wapls = multivariate::wapls;
namespace calib = multivariate::calibrationkit;

TwaPLSForm::TwaPLSForm(QWidget* owner) : CalibrationWindowKit(owner, description, &wapls::compute)
{
    m_plot->page().add(new QLabel("Components:", m_plot->page().page));
    // The limits 1 and 20 are those stated for ncomp.
    ncompSpin = addComputeOption(ui::spinBox("ncompSpin", 1, 20, 1, m_plot->page().page), &QSpinBox::valueChanged);
    finish();
}

wapls::Options TwaPLSForm::options() const
{
    return {.ncomp = ncompSpin->value()};
}

std::vector<calib::OptimaColumn> TwaPLSForm::optima(const wapls::Result& r) const
{
    return {{"u hat", &r.uhat}};
}
