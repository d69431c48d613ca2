/*
 * Shows one contradiction as a drawing with two display options and as a grid. The constructor
 * only builds the controls; execute stores copies of the data, then draws, fills the grid and
 * shows the window. Toggling an option redraws the graph from those copies and leaves the grid
 * alone.
 */
#include "stratigraphy/uacontdetailform.h"

#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "stratigraphy/uacontdetail.h"
#include "ui/controls.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace detail = stratigraphy::uacontdetail;

TuacontdetailForm::TuacontdetailForm(QWidget* owner) : graph::PlotWindow(owner)
{
    addPlot({.caption = "Graph", .bitmap = QSize(381, 345)});
    QVBoxLayout* column = grc.addPanel(160);
    QWidget* panel = column->parentWidget();
    codeCheck = ui::added(column, ui::checkBox("Use taxon labels", "codeCheck", panel));
    reproCheck = ui::added(column, ui::checkBox("Reproducibilities", "reproCheck", panel));
    overclique = ui::added(column, ui::named(new QLabel(panel), "overclique"));
    underclique = ui::added(column, ui::named(new QLabel(panel), "underclique"));
    graphsetButton = grc.addSettingsButton("graphsetButton", column);
    column->addStretch(1);
    contGrid = addGridPage("Table", "contGrid");
    contGrid->setFixedColumn(false);
    contGrid->setDefaultColWidth(120);
    contGrid->setSize(4, 1);
    for (QCheckBox* c : {codeCheck, reproCheck})
        connect(c, &QCheckBox::toggled, this, [this] { graphPlot(); });
    TabControl1()->setCurrentIndex(0);
    describe(description);
}

TuacontdetailForm::~TuacontdetailForm() = default;

void TuacontdetailForm::execute(const stratigraphy::unitary::contraT& contra, const std::vector<std::string>& colnames)
{
    m_contra = contra;
    m_colnames = colnames;
    // Must be set before graphPlot, which returns at once while it is false.
    m_shown = true;
    // The first clique supplies the bottom row of the graph and the second the top row, hence
    // under and over.
    underclique->setText(QString::fromStdString(detail::cliqueText(m_contra.cliq1, m_contra.levelabel1)));
    overclique->setText(QString::fromStdString(detail::cliqueText(m_contra.cliq2, m_contra.levelabel2)));
    graphPlot();
    fillGrid();
    show();
}

void TuacontdetailForm::graphPlot()
{
    // A check box can be toggled before execute has supplied a contradiction.
    if (!m_shown)
        return;
    if (grc.beginDrawing([this] { graphPlot(); }))
        grc->axes = false;
    // graphplot sets its own x and y ranges, so it has to come after setscale for them to stand
    // when draw runs.
    graph::setscale(*grc);
    detail::graphplot(*grc, m_contra, m_colnames, codeCheck->isChecked(), reproCheck->isChecked());
    grc.draw();
}

void TuacontdetailForm::fillGrid()
{
    contGrid->beginUpdate();
    contGrid->setCells(detail::table(m_contra, m_colnames));
    contGrid->setDefaultColWidth(120);
    contGrid->endUpdate();
}
