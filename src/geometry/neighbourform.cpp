#include "geometry/neighbourform.h"

#include "geometry/selectcolumns.h"
#include "graph/core/boxhistogram.h"
#include "graph/core/scaling.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace nb = geometry::neighbour;

TneighbourForm::TneighbourForm(QWidget* owner) : geometry::PlotColumnKit(owner, QSize(360, 380))
{
    describe("Nearest neighbours analysis", "neighbour.html", QSize(640, 500));

    m_column->addWidget(new QLabel("Area estimation", m_panel));
    areaCombo = ui::added(m_column, ui::comboBox("areaCombo", {"Convex hull", "Smallest rectangle"}, m_panel));
    m_column->addWidget(new QLabel("Edge correction", m_panel));
    edgeCombo = ui::added(m_column, ui::comboBox("edgeCombo", {"None", "Wrap-around", "Donnelly"}, m_panel));
    edgeCombo->setCurrentIndex(1);
    m_column->addWidget(new QLabel("Bins:", m_panel));
    binsSpin = ui::added(m_column, ui::spinBox("binsSpin", 1, 1000, 10, m_panel));
    addSettingsButton(m_column);

    HTMLText1 = addReportPage("Statistics", "HTMLText1");
    Grid1 = addGridPage("Distances/directions", "Grid1");
    Grid1->setFixedColumn(false);

    connect(areaCombo, &QComboBox::currentIndexChanged, this, &TneighbourForm::compute);
    connect(edgeCombo, &QComboBox::currentIndexChanged, this, &TneighbourForm::compute);
    connect(binsSpin, &QSpinBox::valueChanged, this, &TneighbourForm::columnsPlot);
}

void TneighbourForm::execute()
{
    auto taken = geometry::selectcolumns::fetchPairs(*this);
    if (!taken)
        return;
    geometry::columndata::Pairs& pairs = taken->pairs;
    m_columns = std::move(taken->columns);
    m_x = std::move(pairs.vec1);
    m_y = std::move(pairs.vec2);
    m_n = pairs.N;
    compute();
    show();
}

void TneighbourForm::compute()
{
    if (!m_columns)
        return;
    run(
        ui::held,
        [this] {
            return nb::compute(m_x, m_y, m_n, static_cast<nb::AreaMode>(areaCombo->currentIndex()),
                               static_cast<nb::Edge>(edgeCombo->currentIndex()));
        },
        [this](nb::Result r) {
            m_result = std::move(r);
            HTMLText1->setText(nb::report(*m_result));
            const std::vector<StringList> rows = nb::table(*m_result);
            Grid1->setSize(2, static_cast<int>(rows.size()));
            for (int i = 0; i < static_cast<int>(rows.size()); ++i)
                for (int c = 0; c < 2; ++c)
                    Grid1->setCell(c, i, rows[i][c]);
            const int bins = std::min(graph::scottbins(m_result->nndists), 1000);
            if (binsSpin->value() != bins)
                binsSpin->setValue(bins); // redraws
            else
                columnsPlot();
        });
}

void TneighbourForm::columnsPlot()
{
    if (!m_result)
        return;
    if (grc.beginDrawing([this] { columnsPlot(); })) {
        grc->grid = false;
        grc->axes = true;
        grc->xlabeltext = "Distance";
        grc->ylabeltext = "Frequency";
        grc->title = "Observed and expected nearest neighbour distances";
    }
    graph::setscale(*grc);
    nb::columnsPlot(*grc, *m_result, binsSpin->value());
    graph::autoscale(*grc, true, true);
    graph::drawgraph(*grc);
}
