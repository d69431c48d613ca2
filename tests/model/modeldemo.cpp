// Opens the regression and curve-fit windows for a look (a manual check, not
// run by CTest): the bivariate regression on cars and on the iris species, the
// polynomial fit on trees and the nonlinear fit (Michaelis-Menten) on
// Puromycin untreated, each fit with its bootstrap band; the robust line on
// starsCYG and the generalized linear model of the clotting times; the
// multivariate regression on iris, the allometry of crabs, the multivariate
// multiple regression of mtcars and the phylogenetic GLS of the tree and
// traits of tests/reference/pgls.R:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/model/modeldemo [folder]
// Writes <folder>/modeldemo_<view>.png (default /tmp).

#include "common/tolerance.h"
#include "common/windowtest.h"
#include "model/curvefitdata.h"
#include "model/linmoddata.h"

#include "model/deboorform.h"
#include "model/glimform.h"
#include "model/linmodform.h"
#include "model/linmultimultiform.h"
#include "model/linmultivarform.h"
#include "model/multallometryform.h"
#include "model/nonlinearform.h"
#include "model/loessform.h"
#include "model/pglsdata.h"
#include "model/pglsform.h"
#include "model/polynomialform.h"
#include "model/sinusoidalform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cmath>

using testutil::setColumn;

namespace {

// Runs the regression and curve-fit windows one after another on a single in-memory document and
// saves a picture of each view. Each section writes its columns from the first data column on,
// selects exactly the cells to analyse, calls execute() on a window, sets its controls and grabs
// it. Sections overwrite each other's columns, so a window has to be executed after its own data
// are selected. idle() keeps the event loop turning until a window has stopped processing, for at
// most 60 seconds; main() ignores its result, so a run that takes longer is still photographed as
// it stands.
bool idle(ui::AnalysisForm* f)
{
    return QTest::qWaitFor([f] { return !f->processing(); }, 60000);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ui::installDialogSink();
    const QString folder = argc > 1 ? argv[1] : "/tmp";
    // The document first: the windows over `owner`, freed before it, follow it.
    testutil::DocumentMain main;
    QWidget owner;
    ui::setMainForm(&main);
    // Pending events are handled first, so that the changes just made to the controls have reached
    // the widget when it is grabbed.
    const auto shot = [&](QWidget* w, const QString& name) {
        QCoreApplication::processEvents();
        w->grab().save(folder + "/modeldemo_" + name + ".png");
    };

    const auto& cars = testutil::linmodSets().at(1);
    setColumn(main.doc, 1, "speed", cars.x);
    setColumn(main.doc, 2, "dist", cars.y);
    // Selection corners are inclusive: first row + 49 takes in 50 rows.
    main.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + 1,
                                   shell::kFirstDataRow + 49);
    auto* f = ui::showform<TlinmodForm>(&owner);
    f->execute();
    f->move(0, 0);
    // The options below are set once the first fit is in, so they act on a finished result.
    idle(f);
    f->confidenceCheck->setChecked(true);
    f->forecastCheck->setChecked(true);
    f->bootconfCheck->setChecked(true);
    f->TabControl1()->setCurrentIndex(0);
    shot(f, "plot");
    for (int tab = 1; tab <= 3; ++tab) {
        f->TabControl1()->setCurrentIndex(tab);
        shot(f, QString("tab%1").arg(tab));
    }
    // The residual tab has two views, chosen by radio button, and is therefore grabbed twice.
    f->TabControl1()->setCurrentIndex(4);
    f->res_histRadio->setChecked(true);
    f->normalCheck->setChecked(true);
    shot(f, "histogram");
    f->res_scatRadio->setChecked(true);
    shot(f, "residuals");

    // The three iris species as three pairs.
    for (int s = 4; s <= 6; ++s) {
        const auto& d = testutil::linmodSets().at(s);
        const std::string sp = s == 4 ? "setosa" : s == 5 ? "versicolor" : "virginica";
        // Set 4 goes to columns 3 and 4, set 5 to 5 and 6, set 6 to 7 and 8; the cars data in
        // columns 1 and 2 stay where they are.
        setColumn(main.doc, 3 + 2 * (s - 4), "length " + sp, d.x);
        setColumn(main.doc, 4 + 2 * (s - 4), sp, d.y);
    }
    // Offsets 2 to 7 select the six iris columns and leave out the cars pair. The window already
    // open is executed again and reads the new selection.
    main.doc.selection.selectCells(shell::kFirstDataCol + 2, shell::kFirstDataRow, shell::kFirstDataCol + 7,
                                   shell::kFirstDataRow + 49);
    f->execute();
    idle(f);
    f->TabControl1()->setCurrentIndex(0);
    shot(f, "iris_plot");
    f->TabControl1()->setCurrentIndex(5);
    shot(f, "iris_compare");
    f->close();

    // A curve-fit data set in the first two columns, selected, and a window opened on it.
    const auto curveWindow = [&](auto* form, int set, const char* xname, const char* yname) {
        // The generic parameter lets one helper serve different window classes and hand back the
        // concrete type, whose own controls the caller then uses. The last selected row follows
        // the length of the set, so longer data left by an earlier section are not taken in.
        const auto& s = testutil::curveSets().at(set);
        setColumn(main.doc, 1, xname, s.x);
        setColumn(main.doc, 2, yname, s.y);
        main.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + 1,
                                       shell::kFirstDataRow + static_cast<int>(s.x.size()) - 1);
        form->execute();
        form->move(0, 0);
        idle(form);
        return form;
    };
    auto* p = curveWindow(ui::showform<TpolynomialForm>(&owner), 1, "Girth", "Volume");
    p->confCheck->setChecked(true);
    // Ticking the band may start another computation; the wait returns at once if it did not.
    idle(p);
    shot(p, "polynomial_plot");
    p->TabControl1()->setCurrentIndex(1);
    shot(p, "polynomial_stats");
    p->TabControl1()->setCurrentIndex(2);
    shot(p, "polynomial_grid");
    p->TabControl1()->setCurrentIndex(0);
    p->flipCheck->setChecked(true);
    p->labelsCheck->setChecked(true);
    shot(p, "polynomial_flipped");
    p->close();

    auto* n = curveWindow(ui::showform<TnonlinearForm>(&owner), 3, "conc", "rate");
    // List rows count from 0, so this is the sixth model. Choosing it starts a new fit, which has
    // to end before the band is asked for.
    n->TableView1->setCurrentRow(5);
    idle(n);
    n->confCheck->setChecked(true);
    idle(n);
    shot(n, "nonlinear_michaelis");
    n->TableView1->scrollToBottom();
    shot(n, "nonlinear_list_bottom");
    n->close();

    // sunspot.year with a searched period; faithful smoothed with its band.
    const auto tableColumns = [&](const char* file, int set, const char* xname, const char* yname) {
        const testutil::RefTable t = testutil::readRefTable(testutil::dataPath(file));
        std::vector<double> x, y;
        for (const auto& row : t.rows)
            if (static_cast<int>(row[0]) == set) {
                // The coordinates are taken from the end of the row, x next to last and y last, so
                // tables with a different number of leading fields can share this helper. Field 0
                // is the set number.
                x.push_back(row[row.size() - 2]);
                y.push_back(row[row.size() - 1]);
            }
        auto& sheet = main.doc.sheet;
        // The sheet is enlarged before the columns are written; taking the maximum means that a
        // short table never cuts off rows already there.
        sheet.resize(std::max(sheet.rowCount(), shell::kFirstDataRow + static_cast<int>(x.size()) + 1),
                     sheet.colCount());
        setColumn(main.doc, 1, xname, x);
        setColumn(main.doc, 2, yname, y);
        main.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + 1,
                                       shell::kFirstDataRow + static_cast<int>(x.size()) - 1);
    };
    tableColumns("model/sinusoid_data.csv", 1, "year", "spots");
    auto* sw = ui::showform<TsinusoidalForm>(&owner);
    sw->execute();
    sw->move(0, 0);
    idle(sw);
    sw->periodCheck->setChecked(true);
    // The sinusoidal window gets a click on its button after a change of settings, and each click
    // is followed by a wait before the next picture or change.
    sw->Button1->click();
    idle(sw);
    shot(sw, "sinusoidal_graph");
    sw->nCombo->setCurrentIndex(2);
    sw->Button1->click();
    idle(sw);
    sw->plotCombo->setCurrentIndex(2);
    shot(sw, "sinusoidal_spectrum");
    sw->close();
    tableColumns("model/smoothing_data.csv", 1, "eruptions", "waiting");
    auto* lw = ui::showform<TloessForm>(&owner);
    lw->execute();
    lw->move(0, 0);
    idle(lw);
    lw->smoothEdit->setText("0.25");
    lw->bootCheck->setChecked(true);
    idle(lw);
    shot(lw, "loess_faithful");
    lw->TabControl1()->setCurrentIndex(1);
    shot(lw, "loess_numbers");
    lw->close();

    // The smoothing spline with s(y), interpolation x and x bounds: band and error bars.
    {
        std::vector<double> x, y, s, lo, hi;
        for (int i = 1; i <= 25; ++i) {
            x.push_back(i);
            y.push_back(std::sin(i * 0.3) + 0.15 * std::cos(i * 2.7));
            // The errors cycle with i % 4 through 0.10, 0.11, 0.12 and 0.13, so the error bars
            // differ visibly in length.
            s.push_back(0.1 + 0.01 * (i % 4));
            // Bounds of 0.3 on either side stay clear of the neighbours, which are 1 apart.
            lo.push_back(i - 0.3);
            hi.push_back(i + 0.3);
        }
        setColumn(main.doc, 1, "x", x);
        setColumn(main.doc, 2, "y", y);
        setColumn(main.doc, 3, "s(y)", s);
        // Only the first five cells are filled, with 2.5, 7.5, 12.5, 17.5 and 22.5; the other 20
        // stay empty. All five lie inside the data range 1 to 25 and halfway between two data
        // points.
        std::vector<std::string> xi(25);
        for (int k = 0; k < 5; ++k)
            xi[static_cast<std::size_t>(k)] = std::to_string(2.5 + 5 * k);
        setColumn(main.doc, 4, "xi", xi);
        setColumn(main.doc, 5, "x low", lo);
        setColumn(main.doc, 6, "x high", hi);
        // The column order matters to the window: x, y, s(y), interpolation x, then the lower and
        // upper bounds of x, six columns of 25 rows.
        main.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + 5,
                                       shell::kFirstDataRow + 24);
    }
    auto* dw = ui::showform<TdeboorForm>(&owner);
    dw->execute();
    dw->move(0, 0);
    idle(dw);
    // Cross-validation and bootstrap run one after the other, each waited for, and the band is
    // switched on only when both are done.
    dw->crossvalButton->click();
    idle(dw);
    dw->bootstrapButton->click();
    idle(dw);
    dw->confCheck->setChecked(true);
    dw->errorbarCheck->setChecked(true);
    shot(dw, "spline_band");
    dw->TabControl1()->setCurrentIndex(2);
    shot(dw, "spline_interpolations");
    dw->TabControl1()->setCurrentIndex(1);
    shot(dw, "spline_points");
    dw->close();

    // The robust line on starsCYG: the main sequence, away from the giants.
    const testutil::RefTable stars = testutil::readRefTable(testutil::dataPath("model/robust_data.csv"));
    std::vector<double> sx, sy;
    for (const auto& row : stars.rows) {
        sx.push_back(row[0]);
        sy.push_back(row[1]);
    }
    setColumn(main.doc, 1, "log.Te", sx);
    setColumn(main.doc, 2, "log.light", sy);
    main.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + 1,
                                   shell::kFirstDataRow + static_cast<int>(sx.size()) - 1);
    auto* r = ui::showform<TlinmodForm>(&owner);
    r->execute();
    r->move(0, 0);
    idle(r);
    // The ordinary fit ends first; the button then starts the robust one, which needs a wait of
    // its own.
    r->RobustButton->setChecked(true);
    idle(r);
    r->TabControl1()->setCurrentIndex(0);
    shot(r, "robust_stars");
    r->close();

    // The clotting times: Gamma with the reciprocal link.
    std::vector<double> lu;
    for (double u : {5, 10, 15, 20, 30, 40, 60, 80, 100})
        lu.push_back(std::log(u));
    // The predictor is the natural logarithm of u. Nine values in each column make the last
    // selected row the first + 8.
    setColumn(main.doc, 1, "log u", lu);
    setColumn(main.doc, 2, "lot1", std::vector<double>{118, 58, 42, 35, 27, 25, 21, 19, 18});
    main.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + 1,
                                   shell::kFirstDataRow + 8);
    auto* g = ui::showform<TglimForm>(&owner);
    g->execute();
    g->move(0, 0);
    // The enum values serve as combo positions here, so the entries of both combos must stand in
    // the order of their enums.
    g->distribCombo->setCurrentIndex(model::glim::Gamma);
    g->linkCombo->setCurrentIndex(model::glim::Reciprocal);
    shot(g, "glm_clotting");
    g->TabControl1()->setCurrentIndex(1);
    shot(g, "glm_report");
    g->close();

    // Reference tables as sheet columns 1.., the first `rows` rows selected.
    const auto table = [&](const std::string& file, const std::vector<std::string>& names) {
        const testutil::RefTable t = testutil::readRefTable(testutil::dataPath(file));
        auto& sheet = main.doc.sheet;
        const int rows = shell::kFirstDataRow + static_cast<int>(t.rows.size()) + 1;
        // Room is made for the whole table and at least eight columns past the first data column;
        // neither dimension shrinks.
        sheet.resize(std::max(sheet.rowCount(), rows), std::max(sheet.colCount(), shell::kFirstDataCol + 8));
        int k = 1;
        for (const auto& name : names) {
            std::vector<double> v;
            // Columns are looked up by their header, so the order in `names` alone decides the
            // order in the sheet, whatever the order in the file.
            for (const auto& row : t.rows)
                v.push_back(row[static_cast<std::size_t>(t.col(name.c_str()))]);
            setColumn(main.doc, k++, name, v);
        }
        // The selection covers just the named columns and the table's rows, not what earlier
        // sections left to the right or below.
        main.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow,
                                       shell::kFirstDataCol + static_cast<int>(names.size()) - 1,
                                       shell::kFirstDataRow + static_cast<int>(t.rows.size()) - 1);
    };
    table("univariate/iris.csv", {"Sepal.Length", "Sepal.Width", "Petal.Length", "Petal.Width"});
    auto* mv = ui::showform<TlinmultivarForm>(&owner);
    mv->execute();
    mv->move(0, 0);
    mv->varCombo->setCurrentIndex(1);
    shot(mv, "multivar_plot");
    mv->close();
    table("model/crabs.csv", {"FL", "RW", "CL", "CW", "BD"});
    auto* al = ui::showform<TmultAllometryForm>(&owner);
    al->execute();
    idle(al);
    al->move(0, 0);
    shot(al, "allometry_plot");
    al->close();
    table("model/mtcars.csv", {"mpg", "qsec", "wt", "hp", "disp"});
    ui::DialogScript script;
    // execute() asks for a text, so the answer "2" has to be queued before it is called. The
    // script object lives to the end of main(), but holds this one answer only.
    script.expect(ui::DialogKind::TextInput, true, "2");
    auto* mm = ui::showform<TlinmultimultiForm>(&owner);
    mm->execute();
    mm->move(0, 0);
    shot(mm, "multimulti_grid");
    mm->close();

    // Phylogenetic GLS on 30 rows and their tree, all four profiles drawn.
    {
        const numlib::Tmyarray d = testutil::pgls::dataTable();
        std::vector<double> px, py;
        // The table counts rows and columns from 1, the vectors from 0, hence push_back instead of
        // a shared index.
        for (int r = 1; r <= d.numrows; ++r) {
            px.push_back(d.arr[r][1]);
            py.push_back(d.arr[r][2]);
        }
        setColumn(main.doc, 1, "x", px);
        setColumn(main.doc, 2, "y", py);
        main.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + 1,
                                       shell::kFirstDataRow + d.numrows - 1);
        testutil::trees::Owned holder;
        testutil::pgls::loadTree(holder);
        numlib::Forest forest{new numlib::treeT};
        // The nodes change hands: the new tree takes the root and the holder's pointer is cleared,
        // so that the holder no longer refers to nodes now in the document's tree when it goes out
        // of scope at the end of this block.
        forest[0]->root = holder.tree->root;
        holder.tree->root = nullptr;
        // The tree has to be in the document before execute(), since the window fits the selected
        // rows together with it.
        main.doc.replaceTrees(forest);
        auto* p = ui::showform<TPGLSForm>(&owner);
        p->execute();
        p->move(0, 0);
        idle(p);
        p->labelsCheck->setChecked(true);
        shot(p, "pgls_plot");
        p->TabControl1()->setCurrentIndex(1);
        shot(p, "pgls_report");
        p->TabControl1()->setCurrentIndex(2);
        // The three boxes are ticked before the single grab, so their profiles appear together in
        // one picture.
        for (QCheckBox* c : {p->xCheck, p->yCheck, p->bothCheck})
            c->setChecked(true);
        shot(p, "pgls_lambda");
    }
    return 0;
}
