/*
 * Fetches a matrix, ranks and scales its events and shows the outcome as two grids and four plots.
 * execute() stores the matrix in m_arr and drops the previous result. goButtonClick() reads the
 * thresholds, computes on the stored matrix and passes the outcome to showResult(), which keeps it
 * in m_result and refreshes labels, grids and plots. The plot methods work from these two members
 * and the state of the controls, so a spin box or check box can redraw its plot without a new
 * computation.
 */
#include "stratigraphy/rankingform.h"

#include "base/messages.h"
#include "graph/core/scaling.h"
#include "graph/ui/graphprefform.h"
#include "graph/ui/imageplotbox.h"
#include "stratigraphy/plotpanel.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/qstrings.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace rasc = stratigraphy::rasc;

namespace {

// The cells in columns `width` wide, but for column 0 (60 wide) and column
// `wideColumn` (`wideWidth` wide).
void showCells(ui::ResultGrid* grid, const numlib::TextGrid& cells, int width, int wideColumn, int wideWidth)
{
    // The cells and all the widths change inside one begin/end pair, so the grid takes them as a
    // single update.
    grid->beginUpdate();
    grid->setCells(cells);
    grid->setDefaultColWidth(width);
    grid->setColWidth(0, 60);
    grid->setColWidth(wideColumn, wideWidth);
    grid->endUpdate();
}

} // namespace

TrankingForm::TrankingForm(QWidget* owner) : graph::PlotWindow(owner)
{
    describe(description);

    // Each edit is bound to one member of Thresholds together with the option that holds its name
    // and range. goButtonClick() later reads all four through m_thresholds, so a new threshold
    // needs an edit here, a member there and a refusal in rasc::compute().
    stratigraphy::ControlTab control;
    using Thresholds = rasc::Thresholds;
    Edit1 = m_thresholds.whole(control.edit("Well threshold", "Edit1", {}), &Thresholds::well, rasc::kWell);
    Edit2 = m_thresholds.real(control.edit("Tolerance", "Edit2", {}), &Thresholds::tolerance, rasc::kTolerance);
    Edit3 = m_thresholds.whole(control.edit("Pair threshold", "Edit3", {}), &Thresholds::pair, rasc::kPair);
    Edit4 = m_thresholds.whole(control.edit("Scaling threshold", "Edit4", {}), &Thresholds::scaling, rasc::kScaling);
    goButton = control.computeButton(*this);
    Label8 = control.fields.value("Ranking iterations:", "Label8");
    Label6 = control.fields.value("Scaling iterations:", "Label6");
    Label10 = control.fields.value("Number of cycles:", "Label10");
    for (QLabel* l : {Label8, Label6, Label10})
        l->setText("0");
    control.addTo(*this);
    connect(goButton, &QPushButton::clicked, this, &TrankingForm::goButtonClick);

    rankingGrid = addGridPage("Ranking", "rankingGrid");
    scalingGrid = addGridPage("Scaling", "scalingGrid");
    for (ui::ResultGrid* g : {rankingGrid, scalingGrid})
        g->setFixedColumn(false);
    // Three and seven columns match the header rows that rasc::compute() writes.
    rankingGrid->setSize(3, 1);
    scalingGrid->setSize(7, 1);

    // Adds one plot panel and stores its settings button through the reference. What it returns
    // holds the plot box and the column beside it, where a plot's own controls go; plots without
    // controls take only the box.
    const auto plot = [this](const QString& caption, const char* name, const char* button, QPushButton*& settings,
                             graph::PlotPage& page) {
        return stratigraphy::addPlotPanel(*this, page, caption, stratigraphy::kSequencePlotBitmap, name, button,
                                          settings);
    };
    // "caption", a spin box from 1 and the name it picks, at the head of a plot's column.
    const auto picker = [](QVBoxLayout* column, const char* caption, const char* spinName, const char* labelName,
                           QLabel*& label) {
        // New widgets take the column's widget as parent, so the column must already belong to a
        // widget when a picker is made.
        QWidget* parent = column->parentWidget();
        column->addWidget(new QLabel(caption, parent));
        // The range is just 1 to 1 until showResult() knows how many wells and events there are.
        QSpinBox* spin = ui::added(column, ui::spinBox(spinName, 1, 1, 1, parent));
        label = ui::added(column, ui::named(new QLabel(parent), labelName));
        return spin;
    };
    const auto check = [](QVBoxLayout* column, const char* caption, const char* name) {
        return ui::added(column, ui::checkBox(caption, name, column->parentWidget()));
    };
    // The first plot draws on grc, the page inherited from the window; the other three use pages
    // of this class.
    PaintBox1 = plot("Event distrib.", "PaintBox1", "graphsetButton1", graphsetButton1, grc).box;
    auto [box2, scatter] = plot("Scattergrams", "PaintBox2", "graphsetButton2", graphsetButton2, grc2);
    PaintBox2 = box2;
    wellSpin = picker(scatter, "Well", "wellSpin", "wellLabel", wellLabel);
    rankdepthCheck = check(scatter, "Ranked depths", "rankdepthCheck");
    scaledoptseqCheck = check(scatter, "Scaled opt.seq.", "scaledoptseqCheck");
    LOCCheck = check(scatter, "Line of corr.", "LOCCheck");
    labelCheck = check(scatter, "Event labels", "labelCheck");
    scatter->addStretch(1);
    PaintBox3 = plot("Dendrogram", "PaintBox3", "graphsetButton3", graphsetButton3, grc3).box;
    auto [box4, variance] = plot("Variance", "PaintBox4", "graphsetButton4", graphsetButton4, grc4);
    PaintBox4 = box4;
    varianceSpin = picker(variance, "Event", "varianceSpin", "eventLabel", eventLabel);
    rankdepthvarCheck = check(variance, "Ranked depths", "rankdepthvarCheck");
    scaledoptseqvarCheck = check(variance, "Scaled opt.seq.", "scaledoptseqvarCheck");
    variance->addStretch(1);

    // Each control redraws only the plot it belongs to. The redraw reads the stored result, so
    // none of these signals starts a computation.
    connect(wellSpin, &QSpinBox::valueChanged, this, [this] { plotScatter(); });
    for (QCheckBox* c : {rankdepthCheck, scaledoptseqCheck, LOCCheck, labelCheck})
        connect(c, &QCheckBox::toggled, this, [this] { plotScatter(); });
    connect(varianceSpin, &QSpinBox::valueChanged, this, [this] { plotVariance(); });
    for (QCheckBox* c : {rankdepthvarCheck, scaledoptseqvarCheck})
        connect(c, &QCheckBox::toggled, this, [this] { plotVariance(); });
    TabControl1()->setCurrentIndex(0);
}

TrankingForm::~TrankingForm() = default;

void TrankingForm::execute()
{
    // The matrix is kept as selected; Compute ranks it. What the window
    // showed of an earlier matrix goes with it.
    struct Taken {
        std::shared_ptr<const numlib::Tmyarray> arr;
        std::string error;
    };
    run(ui::selection(ui::fetch::array,
                      [](numlib::TmyarrayP& arr) {
                          return Taken{std::move(arr), {}};
                      }),
        ui::asIs, [this](Taken taken) {
            m_arr = std::move(taken.arr);
            // The old result refers to columns of the old matrix through eventindices. Kept beside
            // a new, narrower matrix it would send the plots to columns that do not exist.
            m_result.reset();
            for (QLabel* l : {Label6, Label8, Label10})
                l->setText("0");
            for (ui::ResultGrid* g : {rankingGrid, scalingGrid}) {
                g->clearCells();
                g->setSize(0, 0);
            }
            for (graph::PlotPage* g : {&grc, &grc2, &grc3, &grc4})
                g->clear();
        });
}

// Does nothing until execute() has stored a matrix. The thresholds are read first, the computation
// works on their copy, and the last step hands the result to the window.
void TrankingForm::goButtonClick()
{
    if (!m_arr)
        return;
    const auto read = [this] { return m_thresholds.read(); };
    // The computing step captures its own shared pointer to the matrix, which keeps the matrix
    // alive even if m_arr is given another one meanwhile.
    run(
        ui::asked(read),
        [arr = m_arr](const rasc::Thresholds& t) {
            // Messages come from a ranking that hit a limit and still leave a result to show. A
            // threshold out of range is reported in r.error instead, with no grids filled.
            rasc::Result r = rasc::compute(*arr, t);
            for (const std::string& m : r.messages)
                base::showError(m);
            return r;
        },
        [this](rasc::Result result) { showResult(std::move(result)); });
}

// Stores the result before anything else, because the fill and plot methods called below read
// m_result and not the argument.
void TrankingForm::showResult(rasc::Result result)
{
    m_result = std::make_unique<rasc::Result>(std::move(result));
    // When the ranking did not set its counts, these two labels keep the text they had.
    if (m_result->rank.labelsSet) {
        Label8->setText(QString::number(m_result->rank.interchanges));
        Label10->setText(QString::number(m_result->rank.cycles));
    }
    Label6->setText(QString::number(m_result->scale.passes));
    {
        // A lower maximum can clamp the current value and emit valueChanged, which would draw the
        // plot here and again below. The blockers hold the signals back until both ranges are set.
        const QSignalBlocker a(wellSpin), b(varianceSpin);
        // At least 1, since a maximum of 0 for an empty matrix would pull the minimum down to 0 as
        // well.
        wellSpin->setMaximum(std::max(m_arr->numrows, 1));
        varianceSpin->setMaximum(std::max(m_arr->numcolumns, 1));
    }
    fillRanking();
    fillScaling();
    plotEvDistrib();
    plotScatter();
    plotDendro();
    plotVariance();
}

// Column 2 holds the event names and gets the extra width.
void TrankingForm::fillRanking()
{
    if (m_result)
        showCells(rankingGrid, m_result->rankingGrid, 120, 2, 200);
}

// Here the event names stand in column 1, so that is the wide one.
void TrankingForm::fillScaling()
{
    if (m_result)
        showCells(scalingGrid, m_result->scalingGrid, 75, 1, 170);
}

// The page receives a call that runs the same plot method again, so each plot method passes
// itself. The graph is dereferenced only after page.plot(), which makes one where there is none.
void TrankingForm::prepare(graph::PlotPage& page, void (TrankingForm::*replot)())
{
    page.plot([this, replot] { (this->*replot)(); });
    graph::setscale(*page);
}

// Needs only the matrix: the counts of events per well do not depend on the ranking.
void TrankingForm::plotEvDistrib()
{
    if (!m_arr)
        return;
    prepare(grc, &TrankingForm::plotEvDistrib);
    rasc::plotevdistrib(*grc, *m_arr);
    grc.draw();
}

void TrankingForm::plotScatter()
{
    if (!m_arr)
        return;
    prepare(grc2, &TrankingForm::plotScatter);
    const int w = wellSpin->value();
    // The spin box counts from 1 and rownames from 0, so well 3 shows rownames[2]. A matrix with
    // fewer names than rows gets a blank label.
    wellLabel->setText(w >= 1 && w <= static_cast<int>(m_arr->rownames.size())
                           ? ui::toQString(m_arr->rownames[static_cast<std::size_t>(w - 1)])
                           : QString());
    // A null result is allowed and leaves a plot with only its axis titles.
    rasc::plotscatter(*grc2, m_result.get(), *m_arr,
                      {.well = w,
                       .ranked = rankdepthCheck->isChecked(),
                       .scaled = scaledoptseqCheck->isChecked(),
                       .loc = LOCCheck->isChecked(),
                       .labels = labelCheck->isChecked()});
    grc2.draw();
}

void TrankingForm::plotDendro()
{
    if (!m_arr)
        return;
    prepare(grc3, &TrankingForm::plotDendro);
    rasc::plotdendro(*grc3, m_result.get(), *m_arr);
    grc3.draw();
}

void TrankingForm::plotVariance()
{
    if (!m_arr)
        return;
    prepare(grc4, &TrankingForm::plotVariance);
    // Set after prepare(), because it belongs to the graph that prepare() has just emptied or
    // created.
    grc4->centerAx = true;
    const int e = varianceSpin->value();
    eventLabel->setText(e >= 1 && e <= static_cast<int>(m_arr->colnames.size())
                            ? ui::toQString(m_arr->colnames[static_cast<std::size_t>(e - 1)])
                            : QString());
    // Scaled comes before ranked here. Both are bool, so swapping them would compile and silently
    // draw the wrong plot.
    rasc::plotvariance(*grc4, m_result.get(), *m_arr, e, scaledoptseqvarCheck->isChecked(),
                       rankdepthvarCheck->isChecked());
    grc4.draw();
}
