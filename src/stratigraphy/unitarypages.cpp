// The unitary associations window's result pages: the option bars below the
// grids, the four plots with their option columns, and the filling of every
// grid from the computed state.

#include "stratigraphy/unitaryform.h"

#include "base/format.h"
#include "base/safefile.h"
#include "base/textcodec.h"
#include "graph/ui/imageplotbox.h"
#include "stratigraphy/secsim.h"
#include "graph/ui/graphprefform.h"
#include "stratigraphy/uacontdetailform.h"
#include "stratigraphy/uaplots.h"
#include "stratigraphy/uasequence.h"
#include "stratigraphy/uastats.h"
#include "stratigraphy/uatable.h"
#include "stratigraphy/uatables.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/qstrings.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"
#include "ui/windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <climits>
#include <initializer_list>
#include <utility>

namespace ua = stratigraphy::unitary;
namespace uatables = stratigraphy::uatables;

namespace {

// The cliques with a flag set, numbered, one a row; one empty row when none.
void fillFlagged(ui::ResultGrid* grid, const ua::LevelList& cliques, bool ua::levelT::*flag)
{
    // The matches are counted in a first pass because the grid has to be sized before it is
    // filled.
    int count = 0;
    for (const auto& c : cliques)
        count += c.*flag ? 1 : 0;
    grid->beginUpdate();
    grid->setSize(2, std::max(count, 1));
    grid->setColWidth(0, 40);
    grid->setColWidth(1, 185);
    int r = 0;
    for (std::size_t k = 0; k < cliques.size(); ++k)
        if (cliques[k].*flag) {
            // The number shown is the clique's place in the whole list, counted from 1, not a
            // running count of the matches. With flags set on entries 0 and 4, the two rows read 1
            // and 5.
            grid->setCell(0, r, std::to_string(k + 1));
            grid->setCell(1, r, cliques[k].levelabel);
            ++r;
        }
    grid->endUpdate();
}

// Starts a table's update: the grid emptied and sized to the headers' columns
// and `rows` rows below them, the headers written.
void startTable(ui::ResultGrid* grid, std::initializer_list<const char*> headers, int rows)
{
    // The update is left open on return, so the caller must fill its rows and then call endUpdate.
    // Row 0 holds the headers, so data starts at row 1.
    grid->beginUpdate();
    grid->clearCells();
    grid->setSize(static_cast<int>(headers.size()), rows + 1);
    int c = 0;
    for (const char* h : headers)
        grid->setCell(c++, 0, h);
}

} // namespace

// The grids must already sit in their pages when this runs, since each option bar is attached
// through its grid's parent widget and that widget's layout.
void TunitaryForm::buildResultOptions()
{
    // Beside the association table.
    QWidget* page = uaGrid->parentWidget();
    auto* row = new QHBoxLayout;
    // The grid is taken out of the page's layout and put back inside a horizontal row, so that the
    // option panel can stand to its right. The stretch of 1 gives the grid the spare width.
    page->layout()->removeWidget(uaGrid);
    row->addWidget(uaGrid, 1);
    auto* panel = ui::named(new QWidget(page), "Panel4");
    auto* column = new QVBoxLayout(panel);
    observedCheck = ui::added(column, ui::checkBox("Discontinuities", "observedCheck", panel));
    dictCheck = ui::added(column, ui::checkBox("Dictionary names", "dictCheck", panel));
    sortCheck = ui::added(column, ui::checkBox("Sort taxa", "sortCheck", panel, true));
    transposeCheck = ui::added(column, ui::checkBox("Transpose", "transposeCheck", panel));
    uasaveButton = ui::added(column, ui::pushButton("Save as SVG", "uasaveButton", panel));
    column->addStretch(1);
    row->addWidget(panel);
    // The cast is unchecked, so the page's layout has to be a QVBoxLayout. The stretch lets the
    // row take the remaining height of the page.
    static_cast<QVBoxLayout*>(page->layout())->addLayout(row, 1);
    // Each toggle rebuilds the whole table, not just its colours, since the boxes change the
    // texts, the column order and the grid's size. drawUaTable returns at once when nothing is
    // computed.
    for (QCheckBox* c : {observedCheck, dictCheck, sortCheck, transposeCheck}) {
        c->setEnabled(false);
        connect(c, &QCheckBox::toggled, this, [this] { drawUaTable(); });
    }
    uasaveButton->setEnabled(false);
    connect(uasaveButton, &QPushButton::clicked, this, &TunitaryForm::uasaveButtonClick);

    // Below the clique table and the distribution.
    const auto bar = [](ui::ResultGrid* grid) {
        // The bar is appended to the layout that already holds the grid, which places it
        // underneath. The widget and its row are both returned so that the caller can parent and
        // place its controls.
        auto* w = new QWidget(grid->parentWidget());
        auto* layout = new QHBoxLayout(w);
        layout->setContentsMargins(6, 4, 6, 4);
        grid->parentWidget()->layout()->addWidget(w);
        return std::pair{w, layout};
    };
    auto [cliqueBar, cliqueRow] = bar(maxcliqGrid);
    maxcliq_dictCheck = ui::checkBox("Dictionary names", "maxcliq_dictCheck", cliqueBar);
    maxcliq_dictCheck->setEnabled(false);
    cliqueRow->addWidget(maxcliq_dictCheck);
    cliqueRow->addStretch(1);
    connect(maxcliq_dictCheck, &QCheckBox::toggled, this, [this] {
        if (m_state->computed)
            maxcliqFillGrid(m_state->numspecies);
    });
    auto [taxonBar, taxonRow] = bar(distributionGrid);
    taxonRow->addWidget(new QLabel("Taxon:", taxonBar));
    taxdistribSpin = ui::spinBox("taxdistribSpin", 1, 1, 1, taxonBar);
    taxdistribSpin->setEnabled(false);
    taxonRow->addWidget(taxdistribSpin);
    taxLabel2 = ui::added(taxonRow, ui::named(new QLabel(taxonBar), "taxLabel2"));
    taxLabel3 = ui::added(taxonRow, ui::named(new QLabel(taxonBar), "taxLabel3"));
    taxonRow->addStretch(1);
    // A new taxon number changes only the cells and the two labels. The headings stay as
    // setupDistribution wrote them.
    connect(taxdistribSpin, &QSpinBox::valueChanged, this, [this] {
        if (m_state->computed)
            fillDistributionGrid();
    });
}
// The signals are connected at the end, after all the controls exist, because each plot method
// reads every option of its page.
void TunitaryForm::buildPlotOptions()
{
    // A panel at the right of a plot's page.
    const auto column = [](graph::PlotPage& page) {
        QVBoxLayout* layout = page.addPanel(170);
        return std::pair{layout->parentWidget(), layout};
    };
    // A combo starts with "All" alone at index 0. refillCombo later adds the numbers from 1
    // upwards, so the current index can be handed to a plot directly as the number to show, with 0
    // for all.
    const auto combo = [](QVBoxLayout* layout, QWidget* panel, const char* caption, const char* name) {
        layout->addWidget(new QLabel(caption, panel));
        QComboBox* c = ui::added(layout, ui::comboBox(name, {"All"}, panel));
        return c;
    };
    // The settings button closes a panel: the stretch added after it pushes everything above to
    // the top, so further controls belong before this call.
    const auto settings = [](QVBoxLayout* layout, const char* name, graph::PlotPage& page) {
        QPushButton* b = page.addSettingsButton(name, layout);
        layout->addStretch(1);
        return b;
    };

    auto [cliques, c1] = column(grc);
    hardCheck = ui::added(c1, ui::checkBox("Hard superpositions", "hardCheck", cliques, true));
    noncontraCheck = ui::added(c1, ui::checkBox("Simple superpositions", "noncontraCheck", cliques, true));
    contraCheck = ui::added(c1, ui::checkBox("Contradictory superpos.", "contraCheck", cliques, true));
    cycleCheck = ui::added(c1, ui::checkBox("Cycles", "cycleCheck", cliques));
    maxcliqCombo = combo(c1, cliques, "Show cliques", "maxcliqCombo");
    graphsetButton1 = settings(c1, "graphsetButton1", grc);

    auto [repro, c2] = column(grc2);
    reprosuperCheck = ui::added(c2, ui::checkBox("Superpositions", "reprosuperCheck", repro, true));
    repromergeCheck = ui::added(c2, ui::checkBox("Suggested merges", "repromergeCheck", repro));
    graphsetButton2 = settings(c2, "graphsetButton2", grc2);

    auto [bio, c3] = column(grc3);
    biostratlabelCheck = ui::added(c3, ui::checkBox("Taxon names", "biostratlabelCheck", bio));
    biostratedgeCheck = ui::added(c3, ui::checkBox("Co-occurrences", "biostratedgeCheck", bio, true));
    biostratarcCheck = ui::added(c3, ui::checkBox("Superpositions", "biostratarcCheck", bio));
    biostratcycleCheck = ui::added(c3, ui::checkBox("Cn cycles", "biostratcycleCheck", bio));
    biostrats3Check = ui::added(c3, ui::checkBox("S3 cycles", "biostrats3Check", bio));
    biostratCombo = combo(c3, bio, "Show taxa", "biostratCombo");
    graphsetButton3 = settings(c3, "graphsetButton3", grc3);

    auto [cumul, c4] = column(grc4);
    graphsetButton4 = settings(c4, "graphsetButton4", grc4);

    // No test is needed here because graphCliqPlot returns by itself while the clique list is
    // empty. It tests BGE and not the computed flag, so these boxes can redraw the plot as soon as
    // there are cliques.
    for (QCheckBox* c : {hardCheck, noncontraCheck, contraCheck, cycleCheck})
        connect(c, &QCheckBox::toggled, this, [this] { graphCliqPlot(); });
    connect(maxcliqCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (m_state->computed)
            graphCliqPlot();
    });
    for (QCheckBox* c : {reprosuperCheck, repromergeCheck})
        connect(c, &QCheckBox::toggled, this, [this] { graphReproPlot(); });
    connect(biostratarcCheck, &QCheckBox::toggled, this, [this] { graphBioPlot(); });
    for (QCheckBox* c : {biostratlabelCheck, biostratedgeCheck, biostratcycleCheck, biostrats3Check})
        connect(c, &QCheckBox::toggled, this, [this] {
            if (m_state->computed)
                graphBioPlot();
        });
    connect(biostratCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (m_state->computed)
            graphBioPlot();
    });
}
void TunitaryForm::refillCombo(QComboBox* combo, int count)
{
    // Clearing, adding the first item and setting the index can each change the current index and
    // emit currentIndexChanged. Without the blocker, refilling would redraw the plot while the
    // list is half built.
    const QSignalBlocker quiet(combo);
    combo->clear();
    // "All" must stay first so that every number lies at the index of the same value. A count of 3
    // gives All, 1, 2, 3 at indexes 0 to 3; a count of 0 leaves only "All".
    combo->addItem("All");
    for (int k = 1; k <= count; ++k)
        combo->addItem(QString::number(k));
    combo->setCurrentIndex(0);
}
void TunitaryForm::preparePlot(graph::PlotPage& page, bool axes, void (TunitaryForm::*replot)())
{
    // The page receives a callback that runs the same plot method again, so it can ask for a
    // redraw without knowing which plot it shows. The axes setting is written only when
    // beginDrawing returns true; otherwise the page keeps the one it has.
    if (page.beginDrawing([this, replot] { (this->*replot)(); }))
        page->axes = axes;
    graph::setscale(*page);
}
void TunitaryForm::graphCliqPlot()
{
    if (m_state->BGE.empty())
        return;
    preparePlot(grc, false, &TunitaryForm::graphCliqPlot);
    // The clique plot uses a fixed square window from -1.2 to 1.2 both ways instead of scaling to
    // its data. preparePlot has already called setscale with the earlier limits, so it must be
    // called again after these are set.
    grc->xscalestart = grc->yscalestart = -1.2;
    grc->xscaleend = grc->yscaleend = 1.2;
    graph::setscale(*grc);
    // A combo without a selection has index -1 in Qt; the lower bound of 0 turns that into "All".
    stratigraphy::uaplots::graphcliqplot(*grc, *m_state,
                                         {.hard = hardCheck->isChecked(),
                                          .simple = noncontraCheck->isChecked(),
                                          .contradictory = contraCheck->isChecked(),
                                          .cycles = cycleCheck->isChecked(),
                                          .only = std::max(maxcliqCombo->currentIndex(), 0)});
    grc.draw();
}
void TunitaryForm::graphReproPlot()
{
    if (!m_state->computed)
        return;
    // The options are read from the check boxes at each call, so a redraw asked for by the page
    // shows their present state and not the one at the first drawing.
    preparePlot(grc2, false, &TunitaryForm::graphReproPlot);
    stratigraphy::uaplots::graphreproplot(
        *grc2, *m_state, {.superpositions = reprosuperCheck->isChecked(), .merges = repromergeCheck->isChecked()});
    grc2.draw();
}
void TunitaryForm::graphBioPlot()
{
    if (!m_state->computed)
        return;
    preparePlot(grc3, false, &TunitaryForm::graphBioPlot);
    // The taxon names come from the data array and not from the computed state, so m_arr must
    // still be the array the state was computed from.
    stratigraphy::uaplots::graphbioplot(*grc3, *m_state, m_state->numspecies, m_arr->colnames,
                                        {.names = biostratlabelCheck->isChecked(),
                                         .cooccurrences = biostratedgeCheck->isChecked(),
                                         .superpositions = biostratarcCheck->isChecked(),
                                         .cycles = biostratcycleCheck->isChecked(),
                                         .s3 = biostrats3Check->isChecked(),
                                         .only = std::max(biostratCombo->currentIndex(), 0)});
    grc3.draw();
}
void TunitaryForm::cumulPlot()
{
    // The test is on the list of unitary associations, which the curve is built from, rather than
    // on the computed flag.
    if (m_state->BGI.empty())
        return;
    preparePlot(grc4, true, &TunitaryForm::cumulPlot);
    stratigraphy::uaplots::cumulplot(*grc4, *m_state, m_state->numspecies);
    // The scaling has to follow cumulplot, because the range is only known once the curve is in
    // the graph. This is the one plot here prepared with axes.
    graph::autoscale(*grc4, true, true);
    graph::drawgraph(*grc4);
}
void TunitaryForm::contrasGridCellAnchorClick(int /*col*/, int /*row*/, const QString& anchor)
{
    // The anchor is the row number that fillContrasGrid wrote into the link. It still points to
    // the right entry because that method sorts contralist itself and numbers the sorted list.
    // Anchor "3" opens list[2]; text that is no number, or one outside the list, is ignored.
    bool ok = false;
    const int k = anchor.toInt(&ok);
    const auto& list = m_state->contralist;
    if (!ok || k < 1 || k > static_cast<int>(list.size()) || !m_arr)
        return;
    auto* form = ui::showform<TuacontdetailForm>(this);
    form->execute(list[ua::ix(k - 1)], m_arr->colnames);
}
void TunitaryForm::fillZ4Page(const ua::Z4Result& z4)
{
    // The grid has no header row: cycle r goes to row r, with its four taxa in columns 0 to 3.
    Z4Grid->beginUpdate();
    Z4Grid->setSize(4, static_cast<int>(z4.cycles.size()));
    for (std::size_t r = 0; r < z4.cycles.size(); ++r)
        for (int c = 0; c < 4; ++c)
            Z4Grid->setCell(c, static_cast<int>(r), taxonName(z4.cycles[r][ua::ix(c)]));
    Z4Grid->endUpdate();
    // The label takes the count from the result and not the number of rows, so the two are
    // independent values. The saturation is optional and is read only when present.
    z4Label->setText(QString::number(z4.count));
    if (z4.saturation)
        z4satLabel->setText(QString::fromStdString(base::formatGeneral(*z4.saturation, 4)));
}
void TunitaryForm::drawUaTable()
{
    if (!m_state->computed)
        return;
    ua::UaState& s = *m_state;
    const int U = s.uaM, N = s.uaN;
    // Column c, row r of the table; transposed, rows and columns exchange.
    const bool transposed = transposeCheck->isChecked();
    // Everything below is written in the coordinates of the upright table, and only this helper
    // knows about the exchange. The header at column 5, row 0 lands in column 0, row 5 when
    // transposed.
    const auto put = [this, transposed](int c, int r, const std::string& text) {
        if (transposed)
            uaGrid->setCell(r, c, text);
        else
            uaGrid->setCell(c, r, text);
    };
    uaGrid->beginUpdate();
    uaGrid->clearCells();
    if (transposed) {
        // The upright table has three leading columns, UA, N and D, and one header row;
        // transposed, these become three rows and one column. With 30 taxa and 8 associations the
        // grid is 33 by 9 upright and 9 by 33 transposed.
        uaGrid->setSize(U + 1, N + 3);
        uaGrid->setDefaultColWidth(44);
        uaGrid->setColWidth(0, dictCheck->isChecked() ? 200 : 140);
        uaGrid->setColWidth(1, 44);
        uaGrid->setColWidth(2, 44);
        uaGrid->setRow0Height(24);
        // Row 0 now holds the association numbers, which are read level. An earlier upright
        // drawing turned the headers there by 90 degrees, so the angles are set back.
        for (int c = 0; c <= U; ++c)
            uaGrid->setRow0TextAngle(c, 0);
    } else {
        uaGrid->setSize(N + 3, U + 1);
        uaGrid->setDefaultColWidth(20);
        uaGrid->setColWidth(0, 32);
        uaGrid->setColWidth(1, 32);
        uaGrid->setColWidth(2, 40);
        // Upright headers are written vertically, so the longer dictionary names need a higher row
        // 0, not wider columns.
        uaGrid->setRow0Height(dictCheck->isChecked() ? 128 : 80);
    }
    put(0, 0, "UA");
    put(1, 0, "N");
    put(2, 0, "D");
    // uaarray is the working copy that the table and the cell painter read. It is taken afresh
    // from uar2 at each drawing, so that switching the sorting off brings back the original taxon
    // order.
    s.uaarray = s.uar2;
    std::vector<std::string> headers;
    for (int t = 1; t <= N; ++t)
        headers.push_back(dictCheck->isChecked() ? findDict(taxonName(t)) : taxonName(t));
    if (sortCheck->isChecked()) {
        // The permutation counts from 1 and leaves entry 0 unused: if perm[1] is 4, the first
        // taxon column gets headers[3]. The cells below are read from uaarray by position, so
        // headers and array must be in the same order.
        const std::vector<int> perm = ua::uasort(s.uaarray, U, N);
        std::vector<std::string> sorted;
        for (int c = 1; c <= N; ++c)
            sorted.push_back(headers[ua::ix(perm[ua::ix(c)] - 1)]);
        headers = std::move(sorted);
    }
    for (int t = 1; t <= N; ++t) {
        put(t + 2, 0, headers[ua::ix(t - 1)]);
        if (!transposed)
            uaGrid->setRow0TextAngle(t + 2, 90);
    }
    for (int u = 1; u <= U; ++u) {
        // The highest association stands at the top. With U of 8, number 8 goes to row 1 and
        // number 1 to row 8; the painter turns rows back with the same formula.
        const int r = U - u + 1;
        put(0, r, std::to_string(u));
        put(1, r, std::to_string(stratigraphy::uatable::presentCount(s.uaarray, u, N)));
        // The lowest association gets no text in the D column.
        if (u >= 2)
            put(2, r, stratigraphy::uatable::appearanceText(s.uaarray, u, N));
        // The text keeps only two states, with 2 and above as "1". The finer states show in the
        // colours, which the painter takes from uaarray and not from this text.
        for (int t = 1; t <= N; ++t)
            put(t + 2, r, s.uaarray[u][t] >= 2 ? "1" : "0");
    }
    uaGrid->endUpdate();
}
void TunitaryForm::fillCorrTable()
{
    const ua::UaState& s = *m_state;
    corrGrid->beginUpdate();
    corrGrid->setSize(4, static_cast<int>(s.BGA.size()) + 1);
    corrGrid->setCell(0, 0, "Section");
    corrGrid->setCell(1, 0, "Level");
    corrGrid->setCell(2, 0, "First UA");
    corrGrid->setCell(3, 0, "Last UA");
    for (std::size_t k = 0; k < s.BGA.size(); ++k) {
        const ua::levelT& l = s.BGA[k];
        const int r = static_cast<int>(k) + 1;
        // group1nums is read by grid row, from 1, and its numbers also count from 1, hence the
        // subtraction. A value of 3 gives label 2, the third name. A row outside the array gives
        // -1, which leaves the section cell blank.
        const int label = l.gridrow >= 1 && l.gridrow < static_cast<int>(m_arr->group1nums.size())
                              ? m_arr->group1nums[ua::ix(l.gridrow)] - 1
                              : -1;
        corrGrid->setCell(0, r,
                          label >= 0 && label < static_cast<int>(m_arr->group1names.size())
                              ? m_arr->group1names[ua::ix(label)]
                              : std::string());
        corrGrid->setCell(1, r, l.levelabel);
        // Levels without a first or last association carry marker values, which must be caught
        // here or they would be printed as real numbers.
        corrGrid->setCell(2, r, l.ua1 == ua::kNoFirstUa ? std::string("?") : std::to_string(l.ua1));
        corrGrid->setCell(3, r, l.ua2 == ua::kNoLastUa ? std::string("?") : std::to_string(l.ua2));
    }
    corrGrid->endUpdate();
}
void TunitaryForm::maxcliqFillGrid(int N)
{
    const ua::UaState& s = *m_state;
    maxcliq_dictCheck->setChecked(false);
    maxcliq_dictCheck->setEnabled(false);
    const int M = static_cast<int>(s.BGE.size());
    maxcliqGrid->beginUpdate();
    maxcliqGrid->setSize(N + 2, M + 1);
    maxcliqGrid->setDefaultColWidth(20);
    maxcliqGrid->setColWidth(0, 32);
    maxcliqGrid->setColWidth(1, 96);
    maxcliqGrid->setRow0Height(80);
    for (int c = 1; c <= M; ++c) {
        // The last clique comes first, in row 1. With 12 cliques, clique 12 is in row 1 and clique
        // 1 in row 12; the painter finds its clique from the row by the reverse step, so the two
        // must change together.
        const int r = M - c + 1;
        maxcliqGrid->setCell(0, r, std::to_string(c));
        maxcliqGrid->setCell(1, r, s.BGE[ua::ix(c - 1)].levelabel);
        // Taxon t stands in column t + 1, after the number and the label. The painter looks at the
        // clique's set itself, so these texts do not decide the colours.
        for (int t = 1; t <= N; ++t)
            maxcliqGrid->setCell(t + 1, r, s.BGE[ua::ix(c - 1)].taxa.contains(t) ? "1" : "0");
    }
    for (int t = 1; t <= N; ++t) {
        maxcliqGrid->setCell(t + 1, 0, taxonName(t));
        maxcliqGrid->setRow0TextAngle(t + 1, 90);
    }
    maxcliqGrid->endUpdate();
}
// Shared by the reproducibility and distribution grids, whose callers must have an update open. It
// writes only the headings and the numbers in column 0.
void TunitaryForm::sectionColumns(ui::ResultGrid* grid)
{
    const ua::UaState& s = *m_state;
    const int U = static_cast<int>(s.BGI.size()), S = s.numsections;
    grid->setSize(S + 1, U + 1);
    grid->setDefaultColWidth(32);
    // The heading shows the number from seclist, but the column is the section's position in that
    // list. Cell data is looked up by position, so the two numbers may differ.
    for (int sec = 1; sec <= S; ++sec)
        grid->setCell(sec, 0, std::to_string(s.seclist[ua::ix(sec - 1)]));
    for (int r = 1; r <= U; ++r)
        grid->setCell(0, r, std::to_string(U - r + 1));
}
void TunitaryForm::uaReproFillGrid()
{
    const ua::UaState& s = *m_state;
    const int U = static_cast<int>(s.BGI.size()), S = s.numsections;
    reproGrid->beginUpdate();
    sectionColumns(reproGrid);
    for (int r = 1; r <= U; ++r) {
        const int u = U - r + 1;
        for (int sec = 1; sec <= S; ++sec) {
            // BGL is indexed from 1 by association and then by section position. Values other than
            // 1 and 2 are shown as "0".
            const std::int32_t v = s.BGL[u][sec];
            reproGrid->setCell(sec, r, v == 2 ? "2" : v == 1 ? "1" : "0");
        }
    }
    reproGrid->endUpdate();
}
void TunitaryForm::longestFillGrid()
{
    const ua::UaState& s = *m_state;
    const int n = static_cast<int>(s.pathmax.size());
    longestGrid->beginUpdate();
    longestGrid->setSize(2, std::max(n, 1));
    longestGrid->setColWidth(0, 40);
    longestGrid->setColWidth(1, 185);
    for (int k = 0; k < n; ++k) {
        // The path holds clique numbers counted from 1, hence the subtraction when reading BGE. It
        // is written upside down: with five entries the first goes to row 4, at the bottom, and
        // the last to row 0.
        const int c = s.pathmax[ua::ix(k)];
        longestGrid->setCell(0, n - k - 1, std::to_string(c));
        longestGrid->setCell(1, n - k - 1, s.BGE[ua::ix(c - 1)].levelabel);
    }
    longestGrid->endUpdate();
}
void TunitaryForm::fillCherryGrid()
{
    fillFlagged(cherryGrid, m_state->BGE, &ua::levelT::cherry);
}
void TunitaryForm::fillUnmergedGrid()
{
    fillFlagged(unmergedGrid, m_state->BGE, &ua::levelT::notmerged);
}
void TunitaryForm::fillRealArcsGrid()
{
    const ua::UaState& s = *m_state;
    const int U = static_cast<int>(s.BGI.size());
    const int N = s.numspecies;
    realarcsGrid->beginUpdate();
    // There are U - 1 pairs of neighbours plus the header, so U rows are enough. The minimum of 1
    // keeps the header row when there are no associations.
    realarcsGrid->setSize(3, std::max(U, 1));
    realarcsGrid->setCell(0, 0, "UA above");
    realarcsGrid->setCell(1, 0, "UA below");
    realarcsGrid->setCell(2, 0, "Frequency");
    for (int k = 1; k <= U - 1; ++k) {
        ua::setofbyte16 lower, upper;
        // The two differences leave out the taxa that both neighbours share, so that only taxa
        // confined to one of the pair are compared.
        ua::subtractsets(lower, s.BGI[ua::ix(k - 1)].taxa, s.BGI[ua::ix(k)].taxa);
        ua::subtractsets(upper, s.BGI[ua::ix(k)].taxa, s.BGI[ua::ix(k - 1)].taxa);
        int pairs = 0;
        for (int x = 1; x <= N; ++x)
            if (lower.contains(x))
                for (int y = 1; y <= N; ++y)
                    pairs += upper.contains(y) && s.BGD[x][y] > 0 ? 1 : 0;
        // The pair of associations 1 and 2 goes to the bottom row, U - 1, and the highest pair to
        // row 1.
        realarcsGrid->setCell(0, U - k, std::to_string(k + 1));
        realarcsGrid->setCell(1, U - k, std::to_string(k));
        realarcsGrid->setCell(2, U - k, std::to_string(pairs));
    }
    realarcsGrid->endUpdate();
}
void TunitaryForm::cooccurFillGrid()
{
    const ua::UaState& s = *m_state;
    const auto rows = stratigraphy::uastats::cooccurrences(s, s.numspecies);
    startTable(cooccurGrid, {"Taxon 1", "Taxon 2", "Cooccurrences", "Superpositions", "Ratio", "FAD tax 1 (sol)"},
               static_cast<int>(rows.size()));
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const auto& p = rows[k];
        const int r = static_cast<int>(k) + 1;
        cooccurGrid->setCell(0, r, taxonName(p.taxon1));
        cooccurGrid->setCell(1, r, taxonName(p.taxon2));
        cooccurGrid->setCell(2, r, std::to_string(p.cooccurrences));
        // The first appearance and the superpositions are optional, and their cells stay blank
        // when absent. The index counts from 0, so BGB is read without the usual subtraction.
        if (p.firstAppearance)
            cooccurGrid->setCell(5, r, s.BGB[ua::ix(*p.firstAppearance)].levelabel);
        if (p.superpositions) {
            cooccurGrid->setCell(3, r, std::to_string(*p.superpositions));
            // The cast makes this a real division; as integers, 3 superpositions over 12
            // co-occurrences would give 0 instead of 0.25.
            cooccurGrid->setCell(4, r,
                                 base::formatGeneral(static_cast<double>(*p.superpositions) / p.cooccurrences, 4));
        }
    }
    cooccurGrid->endUpdate();
}
void TunitaryForm::fillTaxFreqGrid()
{
    const ua::UaState& s = *m_state;
    const int N = s.numspecies;
    const ui::MainServices* main = ui::mainForm();
    // There may be no main form, or one with no dictionary loaded. Only a filled dictionary adds
    // the middle column, which moves the localities from column 1 to column 2, so every later use
    // of that column repeats the choice.
    const bool dictionary = main && main->dictionaryCount() > 0;
    const std::vector<int> count = stratigraphy::uastats::localities(s, N);
    taxfreqGrid->beginUpdate();
    taxfreqGrid->clearCells();
    taxfreqGrid->setSize(dictionary ? 3 : 2, N + 1);
    taxfreqGrid->setCell(0, 0, "Taxon");
    taxfreqGrid->setColWidth(1, dictionary ? 145 : 80);
    taxfreqGrid->setCell(dictionary ? 2 : 1, 0, "Localities");
    for (int t = 1; t <= N; ++t) {
        taxfreqGrid->setCell(0, t, taxonName(t));
        if (dictionary)
            taxfreqGrid->setCell(1, t, findDict(taxonName(t)));
        // The counts are indexed by taxon number from 1, the same number as the row.
        taxfreqGrid->setCell(dictionary ? 2 : 1, t, std::to_string(count[ua::ix(t)]));
    }
    taxfreqGrid->endUpdate();
}
void TunitaryForm::fillDiachronGrid()
{
    const ua::UaState& s = *m_state;
    // Leaving before startTable matters, because that call opens an update that only the end of
    // this method closes.
    if (s.BGA.empty())
        return;
    const int N = s.numspecies;
    const auto rows = stratigraphy::uastats::diachronism(s, N);
    startTable(diachronGrid,
               {"Taxon", "", "FADmin", "", "Section", "FADmax", "", "Section", "Da", "LADmin", "", "Section", "LADmax",
                "", "Section", "Dd", "Dt"},
               N);
    diachronGrid->setColWidth(1, 96);
    for (int t = 1; t <= N; ++t) {
        const auto& d = rows[ua::ix(t)];
        diachronGrid->setCell(0, t, std::to_string(t));
        diachronGrid->setCell(1, t, taxonName(t));
        // A taxon that is not present keeps its number and name, and the other fifteen columns
        // stay blank.
        if (!d.present)
            continue;
        int c = 2;
        // The column moves on by itself with each value, so the order of the calls below must
        // follow the headers exactly: three columns for each extreme, Da after the two FAD groups,
        // then Dd and Dt after the two LAD groups.
        const auto put = [&](std::int64_t v) { diachronGrid->setCell(c++, t, std::to_string(v)); };
        for (const auto* p : {&d.fadMin, &d.fadMax}) {
            put(p->ua1);
            put(p->ua2);
            put(p->section);
        }
        put(d.da);
        for (const auto* p : {&d.ladMin, &d.ladMax}) {
            put(p->ua1);
            put(p->ua2);
            put(p->section);
        }
        put(d.dd);
        // The total is formed here from the two parts: Da of 2 and Dd of 3 give Dt of 5.
        put(d.da + d.dd);
    }
    diachronGrid->endUpdate();
}
void TunitaryForm::fillStatsGrid()
{
    const ua::UaState& s = *m_state;
    // The loads also draw on m_z4PerTaxon, which the form keeps outside the state, so it must be
    // up to date before this runs. Entry k belongs to clique k of BGE, which supplies the label.
    const auto loads = stratigraphy::uastats::cliqueLoads(s, s.numspecies, m_z4PerTaxon);
    const int M = static_cast<int>(loads.size());
    startTable(statsGrid, {"Clique", "Z", "Zfrac", "D", "Dfrac", "V", "Vfrac", "C", "Cfrac"}, M);
    statsGrid->setDefaultColWidth(67);
    statsGrid->setColWidth(0, 90);
    for (int k = 1; k <= M; ++k) {
        const auto& l = loads[ua::ix(k - 1)];
        const int r = M - k + 1;
        // Held as a double so that the divisions by the number of taxa keep their fraction: 7 over
        // 20 taxa gives 0.35.
        const double n = l.taxa;
        statsGrid->setCell(0, r, s.BGE[ua::ix(k - 1)].levelabel);
        int c = 1;
        // Each of the three values fills a pair of columns, the value and its share per taxon,
        // taking columns 1 to 6. C follows in the fixed columns 7 and 8, with its own number of
        // digits.
        for (const std::int64_t v : {l.z, l.d, l.v}) {
            statsGrid->setCell(c++, r, std::to_string(v));
            statsGrid->setCell(c++, r, base::formatGeneral(static_cast<double>(v) / n, 5));
        }
        statsGrid->setCell(7, r, base::formatGeneral(l.c, 4));
        statsGrid->setCell(8, r, base::formatGeneral(l.c / n, 4));
    }
    statsGrid->endUpdate();
}
void TunitaryForm::fillContrasGrid()
{
    ua::UaState& s = *m_state;
    // The sorting changes the list in the state itself and not a copy, because the numbers in the
    // links must match the list when a click is looked up later.
    stratigraphy::uastats::sortContradictions(s.contralist);
    const int n = static_cast<int>(s.contralist.size());
    startTable(contrasGrid, {"Clique i", "Clique j", "i below j", "j below i", "Ratio", "Details"}, n);
    contrasGrid->setDefaultColWidth(68);
    contrasGrid->setColWidth(0, 96);
    contrasGrid->setColWidth(1, 96);
    for (int k = 1; k <= n; ++k) {
        const ua::contraT& c = s.contralist[ua::ix(k - 1)];
        contrasGrid->setCell(0, k, std::to_string(c.cliq1) + ": " + c.levelabel1);
        contrasGrid->setCell(1, k, std::to_string(c.cliq2) + ": " + c.levelabel2);
        contrasGrid->setCell(2, k, std::to_string(c.ibelowj));
        contrasGrid->setCell(3, k, std::to_string(c.jbelowi));
        contrasGrid->setCell(4, k, base::formatGeneral(c.ratio, 4));
        // The link target is the row number, which contrasGridCellAnchorClick turns back into a
        // list index by subtracting 1.
        contrasGrid->setCell(5, k, "<a href=\"" + std::to_string(k) + "\">Click</a>");
    }
    contrasGrid->endUpdate();
}
void TunitaryForm::fillVirtualEdges()
{
    const ua::UaState& s = *m_state;
    // The number of rows is known only after the edges are gathered, so they are collected before
    // the table is started.
    const auto rows = stratigraphy::uastats::virtualEdges(s, s.numspecies);
    startTable(virtualedgesGrid, {"Taxon 1", "Taxon 2", "Frequency"}, static_cast<int>(rows.size()));
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int r = static_cast<int>(k) + 1;
        virtualedgesGrid->setCell(0, r, taxonName(rows[k].taxon1));
        virtualedgesGrid->setCell(1, r, taxonName(rows[k].taxon2));
        virtualedgesGrid->setCell(2, r, std::to_string(rows[k].frequency));
    }
    virtualedgesGrid->endUpdate();
}
// This prepares only the headings and the taxon box. It must run before fillDistributionGrid,
// which writes into the grid without sizing it.
void TunitaryForm::setupDistribution()
{
    const ua::UaState& s = *m_state;
    distributionGrid->beginUpdate();
    sectionColumns(distributionGrid);
    distributionGrid->setColWidth(0, 60);
    distributionGrid->endUpdate();
    // Changing the maximum or the value could emit valueChanged and fill the grid from here, so
    // the signals are held back. The maximum never falls below 1, so the value 1 is valid even
    // without taxa.
    const QSignalBlocker quiet(taxdistribSpin);
    taxdistribSpin->setMaximum(std::max(s.numspecies, 1));
    taxdistribSpin->setValue(1);
}
void TunitaryForm::fillDistributionGrid()
{
    const ua::UaState& s = *m_state;
    const int U = static_cast<int>(s.BGI.size()), S = s.numsections;
    const int t = taxdistribSpin->value();
    const std::string name = taxonName(t);
    taxLabel2->setText(ui::toQString(name));
    const std::string dict = findDict(name);
    // The dictionary name is shown only when it differs from the taxon's own name, so that the
    // same text does not appear twice.
    taxLabel3->setText(dict != name ? ui::toQString(dict) : QString());
    distributionGrid->beginUpdate();
    for (int u = 1; u <= U; ++u)
        for (int sec = 1; sec <= S; ++sec) {
            // A cell is "2" when the taxon is in association u and in a level of this section
            // assigned to u alone, "1" when it is in u and anywhere in the section, else "0". A
            // level spanning 4 to 6 gives "1" for every association that holds the taxon; one
            // spanning 5 to 5 gives "2" for association 5.
            const char* code = "0";
            if (s.BGI[ua::ix(u - 1)].taxa.contains(t)) {
                bool met = false, alone = false;
                for (const auto& l : s.BGA) {
                    if (l.section != sec || !l.taxa.contains(t))
                        continue;
                    met = true;
                    if (l.ua1 == u && l.ua2 == u) {
                        alone = true;
                        // Nothing ranks above an exact assignment, so the search can stop; a mere
                        // meeting must go on, as a later level may still be exact.
                        break;
                    }
                }
                code = alone ? "2" : met ? "1" : "0";
            }
            distributionGrid->setCell(sec, U - u + 1, code);
        }
    distributionGrid->endUpdate();
}
// The painters are installed once and read the state and the check boxes at each painting, so new
// results need no new painters. The colours and the fill helper are captured by value because they
// are locals of this method.
void TunitaryForm::paintCells()
{
    const auto fill = [](QPainter& p, const QRect& rect, QColor colour) {
        // The block is one pixel smaller on each side, so a cell of 20 by 20 is filled over 18 by
        // 18 and neighbouring cells stay apart.
        p.fillRect(QRect(rect.left() + 1, rect.top() + 1, rect.width() - 2, rect.height() - 2), colour);
    };
    const QColor black(0, 0, 0), gray(0x80, 0x80, 0x80), white(255, 255, 255);
    uaGrid->setCellPainter([this, fill, black, gray, white](QPainter& p, const QRect& rect, int c, int r) {
        const ua::UaState& s = *m_state;
        // The swap brings a transposed cell back to upright coordinates, so the checks and
        // look-ups below serve both layouts.
        if (transposeCheck->isChecked())
            std::swap(c, r);
        // Row 0 and the first three columns hold text and get no block. The computed flag is
        // tested first, as the arrays may not be filled before that.
        if (!s.computed || r < 1 || r > s.uaM || c < 3 || c > s.uaN + 2)
            return;
        // This reverses the placing in drawUaTable: with 8 associations, row 1, column 3 is
        // association 8, taxon 1.
        const std::int32_t v = s.uaarray[s.uaM - r + 1][c - 2];
        const bool crosses = observedCheck->isChecked();
        // Completed cells look like present ones unless the discontinuities are asked for; then
        // they fall through to white and receive the cross below.
        fill(p, rect,
             v == ua::kUaPresent || (v == ua::kUaCompleted && !crosses) ? black
             : v == ua::kUaPossible                                     ? gray
                                                                        : white);
        if (v == ua::kUaCompleted && crosses) {
            p.setPen(black);
            p.drawLine(rect.left(), rect.bottom() + 1, rect.right(), rect.top());
            p.drawLine(rect.left(), rect.top(), rect.right(), rect.bottom());
        }
    });
    maxcliqGrid->setCellPainter([this, fill, black, white](QPainter& p, const QRect& rect, int c, int r) {
        const ua::UaState& s = *m_state;
        const int M = static_cast<int>(s.BGE.size());
        if (!s.computed || r < 1 || r > M || c < 2 || c > s.numspecies + 1)
            return;
        // Row 1 is the last clique: with 12 cliques it reads BGE[11]. Column 2 is taxon 1.
        fill(p, rect, s.BGE[ua::ix(M - r)].taxa.contains(c - 1) ? black : white);
    });
    reproGrid->setCellPainter([this, fill, black, gray, white](QPainter& p, const QRect& rect, int c, int r) {
        const ua::UaState& s = *m_state;
        const int U = static_cast<int>(s.BGI.size());
        if (!s.computed || r < 1 || r > U || c < 1 || c > s.numsections)
            return;
        const std::int32_t v = s.BGL[U - r + 1][c];
        fill(p, rect, v == 2 ? black : v == 1 ? gray : white);
    });
    distributionGrid->setCellPainter([this, fill, black, gray, white](QPainter& p, const QRect& rect, int c, int r) {
        const ua::UaState& s = *m_state;
        const int U = static_cast<int>(s.BGI.size());
        if (!s.computed || r < 1 || r > U || c < 1 || c > s.numsections)
            return;
        // The codes are kept nowhere but in the grid, so the colour is taken from the cell's text.
        // The strings written by fillDistributionGrid and the ones compared here must stay the
        // same.
        const std::string text = distributionGrid->cellText(c, r);
        fill(p, rect, text == "2" ? black : text == "1" ? gray : white);
    });
}
