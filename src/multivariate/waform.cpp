#include "multivariate/waform.h"

#include "base/messages.h"
#include "multivariate/calibration.h"
#include "multivariate/calibrationkit.h"
#include "multivariate/constrainedkit.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>

namespace wa = multivariate::wa;
namespace calib = multivariate::calibrationkit;
namespace cform = multivariate::constrainedkit;

TwaForm::TwaForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("Weighted average (WA)", "wa.html", QSize(680, 500));
m_plot = std::make_unique<calib::CalibrationPlot>(*this, [this] { plot_x_vs_xhat(); });
    const ui::SidePage& page = m_plot->page();
    tolwCheck = page.add(ui::checkBox("Tol. weighted", "tolwCheck", page.page, true));
    registerComputeControl(tolwCheck);
    connect(tolwCheck, &QCheckBox::toggled, this, [this] { compute(); });
    m_pages = calib::finishPages(*this, *m_plot);
}

TwaForm::~TwaForm() = default;

graph::GraphHandle* TwaForm::graph() const { return m_plot->graph(); }

void TwaForm::execute()
{
    std::shared_ptr<numlib::Tmyarray> record = calib::fetchChecked(*this);
    if (record)
        run(std::move(record));
}

void TwaForm::compute()
{
    if (m_record)
        run(m_record);
}

void TwaForm::run(std::shared_ptr<numlib::Tmyarray> record)
{
    wa::Options options;
    options.tolWeighted = tolwCheck->isChecked();
    startWith(
        calib::inputOf(*record),
        [options](const wa::Input& input, const base::ProgressCallback& progress) {
            return wa::compute(input, options, progress);
        },
        [this, record](wa::Result result) { show(std::move(result), record); }, {.random = false, .progress = true});
}

void TwaForm::show(wa::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    m_record = std::move(record);
    m_result = std::make_shared<const wa::Result>(std::move(result));
    const wa::Result& r = *m_result;
    calib::showErrors(m_pages, *m_record, r);
    filloptima();
    QWidget::show();
    plot_x_vs_xhat();
}

void TwaForm::plot_x_vs_xhat()
{
    if (m_result && m_record)
        m_plot->plot(m_result->x, m_result->xhat, m_result->nmod, *m_record);
}

void TwaForm::filloptima()
{
    const wa::Result& r = *m_result;
    m_pages.GridOptima->beginUpdate();
    m_pages.GridOptima->clearCells();
    m_pages.GridOptima->setSize(3, r.ntax + 1);
    m_pages.GridOptima->setCell(0, 0, "Species");
    m_pages.GridOptima->setCell(1, 0, "Optimum");
    m_pages.GridOptima->setCell(2, 0, "Tolerance");
    for (int k = 1; k <= r.ntax; ++k) {
        m_pages.GridOptima->setCell(0, k, cform::entryOf(m_record->colnames, k));
        m_pages.GridOptima->setCell(1, k, numlib::num(r.uhat[static_cast<std::size_t>(k)], 4));
        m_pages.GridOptima->setCell(2, k, numlib::num(r.that[static_cast<std::size_t>(k)], 4));
    }
    m_pages.GridOptima->endUpdate();
}
