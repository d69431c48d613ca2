/*
 * Builds the plot tab and the Control tab the stratigraphy windows have in common, each control
 * taking the page or the grid's widget as its parent. A ControlTab is filled through edit() and
 * computeButton() first and closed with addTo(), which puts the stretch on the row the grid has
 * then reached.
 */
#include "stratigraphy/plotpanel.h"

#include "ui/analysisform.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace stratigraphy {

PlotPanel addPlotPanel(ui::AnalysisForm& window, graph::PlotPage& page, const QString& caption, QSize bitmap,
                       const QString& boxName, const QString& buttonName, QPushButton*& settings)
{
    PlotPanel p;
    p.box = page.build(window, {.caption = caption, .bitmap = bitmap, .boxName = boxName});
    p.column = page.addPanel(150);
    settings = page.addSettingsButton(buttonName, p.column);
    return p;
}

QLineEdit* editRow(QGridLayout* grid, int row, const QString& caption, const QString& name, const QString& text,
                   int width)
{
    // The grid must already be set on a widget: parentWidget() is null otherwise, and label and
    // edit would start without a parent.
    QWidget* parent = grid->parentWidget();
    grid->addWidget(new QLabel(caption, parent), row, 0);
    QLineEdit* e = ui::lineEdit(name, parent, text);
    e->setMaximumWidth(width);
    grid->addWidget(e, row, 1);
    return e;
}

QLineEdit* ControlTab::edit(const char* caption, const char* name, const QString& text)
{
    QLineEdit* e = fields.add(caption, ui::lineEdit(name, page, text));
    e->setMaximumWidth(70);
    return e;
}

QPushButton* ControlTab::computeButton(ui::AnalysisForm& window)
{
    QPushButton* button = fields.add(ui::pushButton("Compute", "goButton", page));
    window.registerComputeControl(button);
    return button;
}

void ControlTab::addTo(ui::AnalysisForm& window)
{
    // Stretching this row and column 3 takes up the spare space, so the fields stay together.
    fields.grid()->setRowStretch(fields.row(), 1);
    fields.grid()->setColumnStretch(3, 1);
    window.TabControl1()->addTab(page, "Control");
}

} // namespace stratigraphy
