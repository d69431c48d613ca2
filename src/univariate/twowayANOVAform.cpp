/*
 * Connects the two-way ANOVA computation to its window. execute fetches a selection, computes with
 * the options set in the two combos and then updates the report, the grid and the plot in one
 * step. A combo change goes through twoAnova to rerun. The combo positions are cast straight to
 * the Model and PostHoc enums, so lists and enums have to change together.
 */
#include "univariate/twowayANOVAform.h"

#include "ui/controls.h"
#include "ui/refusals.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"
#include "univariate/meansplot.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tw = univariate::twowayanova;

namespace {

// The post hoc grid with its colours; the header row and a fixed column stay plain.
void writePostHoc(ui::ResultGrid* grid, const tw::PostHocGrid& g)
{
    // The width is taken from the first row, so the rows of a grid must be equally long. An empty
    // grid gives size 0 x 0.
    const int rows = static_cast<int>(g.cells.size());
    const int cols = rows > 0 ? static_cast<int>(g.cells[0].size()) : 0;
    grid->beginUpdate();
    grid->clearCells();
    grid->setFixedColumn(g.fixedColumn);
    grid->setSize(cols, rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const tw::GridCell& cell = g.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            grid->setCell(c, r, cell.text);
            // In the interactions table the first column holds data, so it takes its colour from
            // the cell as well.
            if (r > 0 && (c > 0 || !g.fixedColumn))
                grid->setCellColor(c, r, QColor::fromRgba(cell.color));
        }
    grid->endUpdate();
    grid->widenToText();
}

} // namespace

TtwowayANOVAForm::TtwowayANOVAForm(QWidget* owner) : univariate::TwoWayMeansForm(owner, description)
{
    Grid2 = addGridPage("Tukey's post-hoc", "Grid2");
    // Same order as PostHoc, because the index is cast to it.
    posthocCombo = ui::comboBox(
        "posthocCombo",
        {"Factor A, p values", "Factor A, Q values", "Factor B, p values", "Factor B, Q values", "Interactions"},
        Grid2->parentWidget());
    // Places the combo above the grid. The cast relies on the grid page having a vertical box
    // layout.
    static_cast<QVBoxLayout*>(Grid2->parentWidget()->layout())->insertWidget(0, posthocCombo, 0, Qt::AlignLeft);
    // The window opens on its ANOVA table.
    TabControl1()->setCurrentIndex(0);

    // Same order as Model, because the index is cast to it.
    anovaCombo = ui::comboBox("anovaCombo", {"Fixed effects", "Random effects", "Nested fixed", "Nested random"}, this);
    bottomLayout()->insertWidget(0, anovaCombo);

    // Connected after both lists are filled, so building the window does not start a run.
    for (QComboBox* box : {anovaCombo, posthocCombo})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { twoAnova(); });
}

void TtwowayANOVAForm::execute()
{
    // Only a successful run replaces the data, report, grid and means held.
    run(ui::selection(
            ui::fetch::array,
            [](const numlib::Tmyarray& arr) {
                tw::Selection selection = tw::twowaySamples(arr);
                // The rows are held through a shared pointer to const, so the form can keep the
                // very object a result was computed from.
                return Data{std::make_shared<const tw::Input>(std::move(selection.input)), std::move(selection.error)};
            }),
        ui::fresh([this] {
            // The combos are read here and copied into the returned function, which therefore does
            // not touch the widgets when it computes.
            const tw::Options options{static_cast<tw::Model>(anovaCombo->currentIndex()),
                                      static_cast<tw::PostHoc>(posthocCombo->currentIndex())};
            return [options](const Data& in) { return tw::compute(*in.input, options); };
        }),
        [this](tw::Result result, const Data& in) {
            // The means plot changes with the data only, not with the model.
            const bool newData = m_input != in.input;
            // newData compares pointers, not contents, so it has to be worked out before this
            // assignment. Afterwards the two would be equal and the plot would not be redrawn.
            m_input = in.input;
            m_result = std::move(result);
            anova_HTMLText->setText(tw::report(*m_result, *m_input));
            Grid2->setVisible(m_result->posthoc.shown);
            if (m_result->posthoc.shown)
                writePostHoc(Grid2, m_result->posthoc);
            m_plot->setMeans(m_result->means);
            if (newData)
                columnsPlot();
        });
}

bool TtwowayANOVAForm::twoAnova()
{
    return rerun();
}
