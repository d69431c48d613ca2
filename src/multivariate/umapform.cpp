#include "multivariate/umapform.h"

#include "base/format.h"
#include "base/messages.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/plotchecks.h"
#include "numlib/distances.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/readcount.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace umap = multivariate::umap;

TumapForm::TumapForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    describe("UMAP", "umap.html", QSize(640, 495));

    const multivariate::IndexScatterPage top = multivariate::addIndexScatterPage(*this, grc, QSize(461, 429));
    const ui::SidePage& scatter = top.page;
    corrCombo = top.corrCombo;
    auto* method = scatter.add(ui::groupBox("Method", "GroupBox1", scatter.page));
    auto* methodLayout = new QVBoxLayout(method);
    spectralRadio = ui::added(methodLayout, ui::radioButton("Spectral embedding", "spectralRadio", method, true));
    umapRadio = ui::added(methodLayout, ui::radioButton("UMAP", "umapRadio", method));
    scatter.add(new QLabel("Embed neighbors:", scatter.page));
    embednEdit = scatter.add(ui::countBox("embednEdit", "50", scatter.page));
    kernelCheck = scatter.add(ui::checkBox("Embed kernel", "kernelCheck", scatter.page));
    scatter.add(new QLabel("UMAP neighbors:", scatter.page));
    umapnEdit = scatter.add(ui::countBox("umapnEdit", "15", scatter.page));
    scatter.add(new QLabel("Min dist:", scatter.page));
    mindistEdit = scatter.add(ui::countBox("mindistEdit", "0,20", scatter.page));
    scatter.add(new QLabel("UMAP iterations:", scatter.page));
    iterEdit = scatter.add(ui::countBox("iterEdit", "100", scatter.page));
    const auto methodChanged = [this] {
        for (QLineEdit* edit : {umapnEdit, mindistEdit, iterEdit})
            edit->setEnabled(!spectralRadio->isChecked());
    };
    connect(spectralRadio, &QRadioButton::toggled, this, methodChanged);
    methodChanged();
    recomputeButton = scatter.add(ui::pushButton("Compute", "recomputeButton", scatter.page));
    registerComputeControl(recomputeButton);
    connect(recomputeButton, &QPushButton::clicked, this, &TumapForm::recompute);
    m_checks = multivariate::addScatterFoot(grc, [this] { columnsplot(); }, graphsetButton);

    Grid1 = multivariate::addScoresPage(*this);
    TabControl1()->setCurrentIndex(0);
}

TumapForm::~TumapForm() = default;

void TumapForm::execute()
{
    numlib::TmyarrayP fetched = fetchArrayTwoByTwo();
    if (!fetched)
        return;
    if (fetched->numrows > umap::kMaxRows) {
        ui::Dialogs::error(umap::kTooLarge);
        return;
    }
    embednEdit->setText(QString::number(umap::proposeEmbed(fetched->numrows)));
    umapnEdit->setText(QString::number(umap::proposeUmap(fetched->numrows)));
    m_fetched = std::shared_ptr<numlib::Tmyarray>(std::move(fetched));
    // A new selection shows no results until it is computed.
    m_computed = false;
    Grid1->clearCells();
    Grid1->setSize(0, 0);
    columnsplot();
    QWidget::show();
}

void TumapForm::recompute()
{
    if (!m_fetched)
        return;
    struct Job {
        umap::Input input;
        umap::Options options;
    };
    // A task with progress per step and Cancel: a cancelled run keeps what the window shows.
    startPrepared(
        [this](ui::RunOptions& run) -> std::optional<Job> {
            const auto embedN = ui::readCount(embednEdit, 1, 1000000, "Embed neighbors");
            if (!embedN)
                return std::nullopt;
            const auto umapN = ui::readCount(umapnEdit, 1, 1000000, "UMAP neighbors");
            if (!umapN)
                return std::nullopt;
            const auto minDist = umap::readMinDist(mindistEdit->text().toStdString(), base::decimalSeparator());
            if (!minDist) {
                ui::Dialogs::error(umap::kInvalidMinDist);
                return std::nullopt;
            }
            const auto iterations = ui::readCount(iterEdit, 0, 1000000, "UMAP iterations");
            if (!iterations)
                return std::nullopt;
            Job job;
            umap::Options& options = job.options;
            options.index = std::clamp(corrCombo->currentIndex(), 0, static_cast<int>(numlib::kDistanceNames.size()) - 1);
            options.umap = umapRadio->isChecked();
            options.embedN = *embedN;
            options.kernel = kernelCheck->isChecked();
            options.umapN = *umapN;
            options.minDist = *minDist;
            options.iterations = *iterations;
            job.input.arr = m_fetched->arr;
            job.input.n = m_fetched->numrows;
            job.input.dims = m_fetched->numcolumns;
            job.input.datatypes = m_fetched->datatypes;
            job.input.owner = this;
            run.random = options.index == numlib::kRaupCrick;
            run.progress = true;
            if (options.index == numlib::kMixed)
                run.mixedTypes = m_fetched->datatypes;
            return job;
        },
        [](const Job& job, const base::ProgressCallback& progress) {
            return umap::compute(job.input, job.options, progress);
        },
        [this, record = m_fetched](umap::Result result) { show(std::move(result), record); });
}

void TumapForm::show(umap::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    m_record = std::move(record);
    m_result = std::move(result);
    m_computed = true;
    multivariate::fillcoordinates(Grid1, m_record->rownames, m_record->numrows,
                                  [this](int i, int k) { return m_result.y[i][k]; });
    columnsplot();
}

void TumapForm::columnsplot()
{
    // The scatter has no graph (and no settings) before the first result.
    if (!grc && !m_computed)
        return;
    if (grc.start([this] { columnsplot(); }))
        grc->axes = true;
    grc->xlabeltext = "Coordinate 1";
    grc->ylabeltext = "Coordinate 2";
    graph::setscale(*grc);
    if (!m_computed || !m_record)
        return;
    const int n = m_record->numrows;
    TarrayE x(static_cast<std::size_t>(n) + 1, 0.0), y(x.size(), 0.0);
    for (int i = 1; i <= n; ++i) {
        x[static_cast<std::size_t>(i)] = m_result.y[i][1];
        y[static_cast<std::size_t>(i)] = m_result.y[i][2];
    }
    multivariate::drawrowscatter(*grc, *m_record, x, y, *m_checks, m_result.dist);
}
