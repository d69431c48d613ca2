#include "multivariate/anosimform.h"

#include "base/messages.h"
#include "graph/core/boxhistogram.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "multivariate/permtestpages.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/readcount.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace anosim = multivariate::anosim;

namespace {

constexpr std::uint32_t kTan = 0xFFD2B48C;

} // namespace

TanosimForm::TanosimForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("One-way ANOSIM");
    setHelpPage("anosim.html");
    resize(560, 420);

    const multivariate::PermTestPages pages = multivariate::addPermTestPages(*this, "R values");
    NEdit = pages.NEdit;
    corrCombo = pages.corrCombo;
    recomputeButton = pages.recomputeButton;
    HTMLText1 = pages.HTMLText1;
    pairGrid = pages.pairGrid;
    pairwiseCombo = pages.pairwiseCombo;
    connect(recomputeButton, &QPushButton::clicked, this, &TanosimForm::compute);
    connect(pairwiseCombo, &QComboBox::currentIndexChanged, this, [this] { fillstringgrid(); });

    PaintBox1 = ui::named(new graph::ImagePlotBox(this), "PaintBox1");
    PaintBox1->resizeBitmap(QSize(381, 346));
    PaintBox1->setMinimumSize(200, 150);
    const ui::SidePage box = addSidePage("Box plot", PaintBox1);
    outlierCheck = box.add(ui::checkBox("Outliers", "outlierCheck", box.page));
    connect(outlierCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
    auto* method = box.add(ui::groupBox("Quartile method", "GroupBox1", box.page));
    auto* methodLayout = new QVBoxLayout(method);
    roundingRadio = ui::added(methodLayout, ui::radioButton("Rounding", "roundingRadio", method));
    interpRadio = ui::added(methodLayout, ui::radioButton("Interpolation", "interpRadio", method, true));
    for (QRadioButton* radio : {roundingRadio, interpRadio})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                columnsplot();
        });
    graphsetButton = box.add(ui::pushButton("Graph settings", "graphsetButton", box.page));
    graphsetButton->setEnabled(false);
    graph::connectGraphSettings(graphsetButton, grc);
    TabControl1()->setCurrentIndex(0);
}

TanosimForm::~TanosimForm() { graph::freegraph(grc); }

void TanosimForm::execute()
{
    if (processing())
        return;
    numlib::TmyarrayP fetched;
    if (!ui::mainForm() || !ui::mainForm()->getarray(fetched, false))
        return;
    anosim::Input probe;
    probe.data.n = fetched->numrows;
    probe.labels = multivariate::permtestlabels(*fetched);
    probe.k = fetched->numgroups1;
    if (const std::string refusal = anosim::check(probe); !refusal.empty()) {
        ui::Dialogs::error(QString::fromStdString(refusal));
        return;
    }
    m_fetched = std::shared_ptr<numlib::Tmyarray>(std::move(fetched));
    QWidget::show();
    compute();
}

void TanosimForm::compute()
{
    if (!m_fetched || processing())
        return;
    const auto count = ui::readCount(NEdit, 1, 1000000, "Permutation N");
    if (!count)
        return;
    const auto record = m_fetched;
    anosim::Input input;
    input.data = multivariate::permtestdata(*record, corrCombo, this);
    input.labels = multivariate::permtestlabels(*record);
    input.k = record->numgroups1;
    const ui::RunOptions run = multivariate::permtestrun(input.data);
    ui::runTask(
        this,
        [input = std::move(input), options = anosim::Options{*count}](const base::ProgressCallback& progress) {
            anosim::Result r = anosim::compute(input, options, progress);
            if (!r.error.empty())
                base::showError(r.error);
            return r;
        },
        [this, record](anosim::Result result) { show(std::move(result), record); }, run);
}

void TanosimForm::show(anosim::Result result, std::shared_ptr<numlib::Tmyarray> record)
{
    if (!result.ok)
        return;
    m_record = std::move(record);
    m_result = std::move(result);
    HTMLText1->setText(QString::fromStdString(m_result.report));
    pairwiseCombo->setEnabled(true);
    fillstringgrid();
    columnsplot();
}

void TanosimForm::fillstringgrid()
{
    if (!m_record)
        return;
    const auto& pw = m_result.pairwise;
    multivariate::fillpairgrid(pairGrid, multivariate::permtestcells(pw, pairwiseCombo->currentIndex()), pw.k,
                               m_record->group1names);
}

void TanosimForm::columnsplot()
{
    if (!m_record)
        return;
    if (graph::preparegraph(grc, PaintBox1, this, [this] { columnsplot(); })) {
        grc->axes = true;
        grc->xlabels = true;
        grc->ylabeltext = "Ranked distance";
        graphsetButton->setEnabled(true);
    }
    const int k = m_result.pairwise.k;
    const TarrayI labels = multivariate::permtestlabels(*m_record);
    grc->xlabelstringlist.clear();
    grc->M = k + 1;
    graph::setscale(*grc);
    const int method = interpRadio->isChecked() ? 1 : 0;
    for (int g = 0; g <= k; ++g) {
        grc->xlabelstringlist.push_back(g == 0 ? std::string("Between") : "Group " + std::to_string(g));
        TarrayE values = anosim::boxvalues(m_result, labels, m_record->numrows, g);
        graph::addboxplot(*grc, values, g + 1, 1, method, false, outlierCheck->isChecked(), false, kTan);
    }
    graph::autoscale(*grc, true, true);
    grc->xscalestart = 0;
    grc->xscaleend = k + 2;
    graph::setscale(*grc);
    graph::drawgraph(*grc);
}
