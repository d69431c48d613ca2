#include "univariate/multiplepropform.h"

#include "graph/ui/graphprefform.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/resultgrid.h"
#include "univariate/imageplotbox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TmultiplepropForm::TmultiplepropForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setWindowTitle("Multiple proportion CIs");
    setHelpPage("multipleprop.html");
    resize(541, 409);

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
    auto check = [&](const char* caption, const char* name, bool on) {
        auto* c = new QCheckBox(caption, plotPage);
        c->setObjectName(name);
        c->setChecked(on);
        plotSide->addWidget(c);
        connect(c, &QCheckBox::toggled, this, [this] { columnsplot(); });
        return c;
    };
    confidenceCheck = check("95% confidence", "confidenceCheck", true);
    fenceCheck = check("Connecting line", "fenceCheck", false);
    flipCheck = check("Flip axes", "flipCheck", false);
    graphsetButton = new QPushButton("Graph settings", plotPage);
    graphsetButton->setObjectName("graphsetButton");
    connect(graphsetButton, &QPushButton::clicked, this, [this] {
        if (grc)
            graph::opengraphsettings(*grc);
    });
    plotSide->addWidget(graphsetButton);
    plotSide->addStretch(1);
    TabControl1()->addTab(plotPage, "Plot");
    setPageSource(plotPage, PaintBox1, PaintBox1);

    Grid1 = addGridPage("Numbers", "Grid1");
    Grid1->setDefaultColWidth(103);
    Grid1->setDefaultRowHeight(20);
}

TmultiplepropForm::~TmultiplepropForm()
{
    graph::freegraph(grc);
}

void TmultiplepropForm::execute()
{
    if (processing())
        return;
    numlib::TmyarrayP fetched;
    if (!ui::mainForm() || !ui::mainForm()->getarray(fetched, false))
        return;
    multipleprop::Data data;
    if (const std::string message = multipleprop::compute(*fetched, data); !message.empty()) {
        ui::Dialogs::error(QString::fromStdString(message));
        return;
    }
    arr = std::move(fetched);
    m_data = std::move(data);
    filltable();
    columnsplot();
    show();
}

void TmultiplepropForm::filltable()
{
    const auto cells = multipleprop::table(m_data);
    Grid1->beginUpdate();
    Grid1->clearCells();
    Grid1->setSize(5, static_cast<int>(cells.size()));
    for (std::size_t r = 0; r < cells.size(); ++r)
        for (int c = 0; c < 5; ++c)
            Grid1->setCell(c, static_cast<int>(r), cells[r][static_cast<std::size_t>(c)]);
    // Values of up to 15 digits: wider columns rather than cut texts.
    Grid1->widenToText();
    Grid1->endUpdate();
}

void TmultiplepropForm::columnsplot()
{
    if (!arr)
        return;
    if (!grc) {
        grc = graph::newgraph(nullptr, PaintBox1, this);
        grc->axes = true;
    } else {
        graph::cleargraph(*grc);
    }
    multipleprop::buildplot(*grc, m_data,
                            {confidenceCheck->isChecked(), fenceCheck->isChecked(), flipCheck->isChecked()});
    graph::setscale(*grc);
    graph::drawgraph(*grc);
}
