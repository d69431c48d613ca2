#include "univariate/survivalform.h"

#include "graph/ui/graphprefform.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"
#include "univariate/imageplotbox.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TsurvivalForm::TsurvivalForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Survival analysis");
    setHelpPage("survival.html");
    resize(560, 470);

    auto* plotPage = new QWidget;
    auto* plotRow = new QHBoxLayout(plotPage);
    plotRow->setContentsMargins(0, 0, 0, 0);
    PaintBox1 = new univariate::ImagePlotBox(plotPage);
    PaintBox1->setObjectName("PaintBox1");
    PaintBox1->resizeBitmap(QSize(381, 346));
    PaintBox1->setMinimumSize(200, 200);
    plotRow->addWidget(PaintBox1, 1);
    auto* plotSide = new QVBoxLayout;
    plotRow->addLayout(plotSide);
    censorCheck = new QCheckBox("Censoring marks", plotPage);
    censorCheck->setObjectName("censorCheck");
    plotSide->addWidget(censorCheck);
    graphsetButton = new QPushButton("Graph settings", plotPage);
    graphsetButton->setObjectName("graphsetButton");
    connect(graphsetButton, &QPushButton::clicked, this, [this] {
        if (grc)
            graph::opengraphsettings(*grc);
    });
    plotSide->addWidget(graphsetButton);
    plotSide->addStretch(1);
    TabControl1()->addTab(plotPage, "Kaplan-Meier plot");
    setPageSource(plotPage, PaintBox1, PaintBox1);

    Grid1 = addGridPage("Kaplan-Meier table", "Grid1");
    Grid1->setDefaultColWidth(100);
    survival_HTMLText = addReportPage("Tests", "survival_HTMLText");

    // Copy: the plot's bitmap, the table as text, or the report's markup as it is.
    setCopyAction([this] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return;
        const int tab = TabControl1()->currentIndex();
        if (tab == 0)
            clipboard->setImage(PaintBox1->image());
        else if (tab == 1)
            clipboard->setText(QString::fromStdString(Grid1->toText()));
        else
            clipboard->setText(survival_HTMLText->text());
    });
    connect(censorCheck, &QCheckBox::toggled, this, [this] { columnsplot(); });
}

TsurvivalForm::~TsurvivalForm()
{
    graph::freegraph(grc);
}

void TsurvivalForm::execute()
{
    if (processing())
        return;
    numlib::TcolumnsP fetched;
    if (!ui::mainForm() || !ui::mainForm()->getcolumns(fetched))
        return;
    std::vector<survival::Group> groups;
    if (const std::string message = survival::estimate(*fetched, groups); !message.empty()) {
        ui::Dialogs::error(QString::fromStdString(message));
        return;
    }
    std::string report;
    if (!ui::runOperation(this, [&] { report = survival::report(groups); }))
        return;
    columns = std::move(fetched);
    m_groups = std::move(groups);
    survival_HTMLText->setText(report);
    columnsplot();
    fillgrid();
    show();
}

void TsurvivalForm::columnsplot()
{
    if (m_groups.empty())
        return;
    if (!grc) {
        grc = graph::newgraph(nullptr, PaintBox1, this);
        grc->axes = true;
        grc->xlabeltext = "Time";
        grc->ylabeltext = "Survival probability";
        grc->legend = true;
        grc->discretecolorscheme = 1;
        grc->plotcallback = [this] { columnsplot(); };
    } else {
        graph::cleargraph(*grc);
    }
    survival::buildplot(*grc, m_groups, censorCheck->isChecked());
    graph::setscale(*grc);
    graph::autoscale(*grc, true, false);
    graph::drawgraph(*grc);
}

void TsurvivalForm::fillgrid()
{
    const auto cells = survival::table(m_groups);
    const int cols = cells.empty() ? 0 : static_cast<int>(cells[0].size());
    Grid1->beginUpdate();
    Grid1->clearCells();
    Grid1->setSize(cols, static_cast<int>(cells.size()));
    for (std::size_t r = 0; r < cells.size(); ++r)
        for (int c = 0; c < cols; ++c)
            Grid1->setCell(c, static_cast<int>(r), cells[r][static_cast<std::size_t>(c)]);
    Grid1->endUpdate();
}
