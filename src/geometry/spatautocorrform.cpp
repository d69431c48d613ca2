/*
 * Connects the controls of the autocorrelation window to the calculation and shows its classes as
 * a plot and a grid. execute sets up the run: the selection becomes prepared points, the class
 * count read from the options becomes a classifying job, and the last step stores the classes and
 * shows them. A changed class count goes through rerun, while the check box and the radio buttons
 * only redraw from m_classes, which stays empty until a first run has finished.
 */
#include "geometry/spatautocorrform.h"

#include "base/format.h"
#include "geometry/selectcolumns.h"
#include "graph/core/scaling.h"
#include "graph/ui/imageplotbox.h"
#include "ui/controls.h"
#include "ui/radiogroup.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sa = geometry::spatautocorr;

TspatautocorrForm::TspatautocorrForm(QWidget* owner) : geometry::PlotColumnKit(owner, QSize(381, 345))
{
    describe(description);

    Edit1 = addLabelled("Bins:", m_options.whole(ui::lineEdit("Edit1", m_panel), &sa::Options::bins, sa::kBins));
    critCheck = ui::added(m_column, ui::checkBox("p<0.05 critical level", "critCheck", m_panel));
    m_column->addWidget(
        ui::radioGroup("Plot", "plotGroup", m_panel,
                       {{"Moran's I", "moranRadio", &moranRadio}, {"Distance counts", "countsRadio", &countsRadio}}));
    addSettingsButton(m_column);

    addNumbersPage();

    connect(Edit1, &QLineEdit::textChanged, this, &TspatautocorrForm::calcBins);
    connect(critCheck, &QCheckBox::toggled, this, &TspatautocorrForm::columnsPlot);
    // toggled also fires for the button that goes off, so testing on gives one redraw for a switch
    // instead of two.
    connect(moranRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            columnsPlot();
    });
    connect(countsRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            columnsPlot();
    });
}

void TspatautocorrForm::execute()
{
    // The count is captured by value, so the job does not read the controls while it works. It
    // dereferences p.data unchecked and relies on a refused selection not reaching it.
    const auto classify = [](std::int32_t bins) {
        return [bins](const Points& p) { return sa::calcbins(*p.data, bins); };
    };
    run(ui::selection(ui::fetch::arrayAcceptingEmpty,
                      [](const numlib::Tmyarray& a) {
                          if (a.numcolumns != 3)
                              return Points{nullptr, sa::kThreeColumns};
                          return Points{std::make_shared<const sa::Data>(sa::prepare(a)), {}};
                      }),
        ui::fresh([this, classify]() -> std::optional<decltype(classify(0))> {
            const std::optional<sa::Options> o = m_options.read();
            if (!o)
                return std::nullopt;
            return classify(o->bins);
        }),
        [this](sa::Classes classes) {
            // Stored before the two calls below, since both read m_classes.
            m_classes = std::move(classes);
            columnsPlot();
            fillGrid();
        });
}

void TspatautocorrForm::calcBins()
{
    // A text the option refuses (a count half typed) leaves the classes as
    // they were, and so does the count they were made with (given back
    // after a refusal).
    if (!m_classes || !m_options.refusalOf(Edit1, Edit1->text()).empty() || !m_options.accept())
        return;
    if (m_options.current().bins != m_classes->numbins)
        rerun();
}

void TspatautocorrForm::columnsPlot()
{
    if (!m_classes)
        return;
    const bool moran = moranRadio->isChecked();
    // moran is fixed when the plot is requested, but critCheck is read when the callback draws.
    geometry::selectcolumns::distancePlot(
        grc, [this] { columnsPlot(); }, moran ? "Moran I" : "Number of point pairs", !moran,
        [this, moran](graph::GraphHandle& g) { sa::columnsPlot(g, *m_classes, moran, critCheck->isChecked()); });
}

void TspatautocorrForm::fillGrid()
{
    if (!m_classes)
        return;
    Grid1->setCells(sa::table(*m_classes));
}
