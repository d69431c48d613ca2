#include "multivariate/waplsform.h"

#include "base/messages.h"
#include "multivariate/calibrationkit.h"
#include "multivariate/constrainedkit.h"
#include "numlib/reportwriter.h"
#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>

namespace wapls = multivariate::wapls;
namespace calib = multivariate::calibrationkit;
namespace cform = multivariate::constrainedkit;

TwaPLSForm::TwaPLSForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("WA-PLS", "wapls.html", QSize(680, 500));
m_plot = std::make_unique<calib::CalibrationPlot>(*this, [this] { plot_x_vs_xhat(); });
    const ui::SidePage& page = m_plot->page();
    page.add(new QLabel("Components:", page.page));
    ncompSpin = page.add(ui::spinBox("ncompSpin", 1, 20, 1, page.page));
    registerComputeControl(ncompSpin);
    connect(ncompSpin, &QSpinBox::valueChanged, this, [this] { compute(); });
    m_pages = calib::finishPages(*this, *m_plot);
}

TwaPLSForm::~TwaPLSForm() = default;

graph::GraphHandle* TwaPLSForm::graph() const { return m_plot->graph(); }

void TwaPLSForm::execute()
{
    std::shared_ptr<numlib::Tmyarray> record = calib::fetchChecked(*this);
    if (record)
        run(std::move(record));
}

void TwaPLSForm::compute()
{
    if (m_record)
        run(m_record);
}

void TwaPLSForm::run(std::shared_ptr<numlib::Tmyarray> record)
{
    wapls::Options options;
    options.ncomp = ncompSpin->value();
    startWith(
        calib::inputOf(*record),
        [options](const wapls::Input& input, const base::ProgressCallback& progress) {
            return wapls::compute(input, options, progress);
        },
        [this, record](wapls::Result result) { show(std::move(result), record); }, {.random = false, .progress = true});
}

void TwaPLSForm::show(wapls::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    m_record = std::move(record);
    m_result = std::make_shared<const wapls::Result>(std::move(result));
    const wapls::Result& r = *m_result;
    calib::showErrors(m_pages, *m_record, r);
    filloptima();
    QWidget::show();
    // A singular regression of the full fit: said once, and nothing plotted.
    if (!r.fitError.empty()) {
        m_plot->clear();
        ui::showError(r.fitError);
        return;
    }
    plot_x_vs_xhat();
}

void TwaPLSForm::plot_x_vs_xhat()
{
    if (m_result && m_record && m_result->fitError.empty())
        m_plot->plot(m_result->x, m_result->xhat, m_result->nmod, *m_record);
}

void TwaPLSForm::filloptima()
{
    const wapls::Result& r = *m_result;
    m_pages.GridOptima->beginUpdate();
    m_pages.GridOptima->clearCells();
    m_pages.GridOptima->setSize(2, r.ntax + 1);
    m_pages.GridOptima->setCell(0, 0, "Species");
    m_pages.GridOptima->setCell(1, 0, "u hat");
    for (int k = 1; k <= r.ntax; ++k) {
        m_pages.GridOptima->setCell(0, k, cform::entryOf(m_record->colnames, k));
        m_pages.GridOptima->setCell(1, k, numlib::num(r.uhat[static_cast<std::size_t>(k)], 4));
    }
    m_pages.GridOptima->endUpdate();
}
