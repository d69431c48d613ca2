// Opens the diversity windows (alpha indices, t test, profiles, permutation
// test, individual and sample rarefaction) on the first five plots of t(BCI)
// for a look (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/diversity/diversitydemo [seconds] [folder]
// The pictures are written as <folder>/diversitydemo_<window>.png (folder /tmp by default).

#include "common/testdata.h"
#include "bcidata.h"
#include "common/controls.h"
#include "common/windowtest.h"

#include "diversity/abundanceform.h"
#include "diversity/betadivform.h"
#include "diversity/distinctform.h"
#include "diversity/divcompareform.h"
#include "diversity/divfamilyform.h"
#include "diversity/diversityform.h"
#include "diversity/divttestform.h"
#include "diversity/rarefactform.h"
#include "diversity/samprarefactform.h"
#include "diversity/sheform.h"
#include "diversity/speciespackform.h"

#include <fstream>
#include <sstream>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

// Fills several in-memory documents with reference data, opens the diversity windows on them, and
// saves pictures of the windows once the event loop runs. Each window is opened in the same order:
// make its document the main form, select the cells, create the form, then call execute(). A
// single-shot timer later waits for the background tasks, then steps through tabs and options,
// grabbing a picture after each change, and quits the application. Most grabs depend on the
// control settings left by the lines before them, so their order matters.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ui::installDialogSink();
    // Text that is not a number gives 0, in which case the timer fires as soon as the event loop
    // runs.
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 3;
    const QString folder = argc > 2 ? QString(argv[2]) : QString("/tmp");
    // The common parent of all the forms. It is declared after the application object because a
    // widget may exist only while that object does.
    QWidget owner;

    testutil::DocumentMain main;
    const auto cols = divtest::bciColumns();
    // Slot 0 of each column is a filler, hence the minus 1 here and the begin() + 1 where the
    // columns are copied.
    const int rows = static_cast<int>(cols[0].size()) - 1;
    // The sheet gets its size before any column is written, with two rows and three columns to
    // spare beyond the five plots.
    main.doc.sheet.resize(shell::kFirstDataRow + rows + 2, shell::kFirstDataCol + 8);
    for (int c = 1; c <= 5; ++c)
        testutil::setColumn(main.doc, c, "Plot " + std::to_string(c),
                            std::vector<double>(cols[static_cast<std::size_t>(c - 1)].begin() + 1,
                                                cols[static_cast<std::size_t>(c - 1)].end()));
    ui::setMainForm(&main);
    // Selects the first count columns over all data rows; with count = 5 the last column is
    // kFirstDataCol + 4. It acts on the first document only, so the other documents make their
    // selections themselves.
    const auto selectColumns = [&](int count) {
        main.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + count - 1,
                                       shell::kFirstDataRow + rows - 1);
    };

    selectColumns(5);
    auto* div = ui::showform<TdiversityForm>(&owner);
    // The bootstrap choice and the number of replicates are set before execute(), so that its
    // computation uses them.
    testutil::control<QComboBox>(div, "bootCombo")->setCurrentIndex(1);
    testutil::control<QSpinBox>(div, "bootEdit")->setValue(999);
    div->execute();
    div->move(0, 0);

    // The selection is narrowed just before the window that compares two samples is opened, and
    // widened again for the next one.
    selectColumns(2);
    auto* ttest = ui::showform<TdivttestForm>(&owner);
    ttest->execute();
    ttest->move(700, 0);

    selectColumns(5);
    auto* profiles = ui::showform<TdivfamilyForm>(&owner);
    profiles->execute();
    // This is switched on after execute(), and the window is among those the timer waits for
    // before any picture is taken.
    testutil::control<QCheckBox>(profiles, "bootCheck")->setChecked(true);
    auto* rare = ui::showform<TrarefactForm>(&owner);
    rare->execute();
    auto* mao = ui::showform<TsamprarefactForm>(&owner);
    mao->execute();
    selectColumns(2);
    auto* perm = ui::showform<TdivcompareForm>(&owner);
    perm->execute();
    selectColumns(1);
    auto* abund = ui::showform<TabundanceForm>(&owner);
    abund->execute();
    selectColumns(5);
    // Created directly, so that it is a second abundance window beside abund: that one keeps its
    // single column while this one takes five. It is not shown here, but grab() can render a
    // hidden widget too.
    auto* abundAll = new TabundanceForm(&owner);
    abundAll->execute();

    // Species packing on the reference data set (gradient and 20 taxa) in a
    // second document.
    testutil::DocumentMain packMain;
    {
        std::ifstream in(ORVO_TEST_DATA + "/diversity/speciespack_data.csv");
        std::string line;
        // This local table hides the BCI columns of the same name until the block ends. It is
        // filled column by column while the file is read row by row.
        std::vector<std::vector<std::string>> cols;
        while (std::getline(in, line)) {
            // Lines that start with # are comments. An empty line passes this test but yields no
            // cells, so it adds nothing.
            if (line[0] == '#')
                continue;
            std::istringstream row(line);
            std::string cell;
            for (std::size_t c = 0; std::getline(row, cell, ','); ++c) {
                // The first data row creates the columns as it goes: a row of 21 cells leaves 21
                // vectors, and later rows append to them.
                if (cols.size() <= c)
                    cols.emplace_back();
                cols[c].push_back(cell);
            }
        }
        packMain.doc.sheet.resize(shell::kFirstDataRow + 62, shell::kFirstDataCol + 22);
        for (std::size_t c = 0; c < cols.size(); ++c)
            testutil::setColumn(packMain.doc, static_cast<int>(c) + 1,
                                c == 0 ? "Gradient" : "Taxon " + std::to_string(c), cols[c]);
        // The selection follows the number of columns and rows actually read, not the size given
        // to the sheet.
        packMain.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow,
                                           shell::kFirstDataCol + static_cast<int>(cols.size()) - 1,
                                           shell::kFirstDataRow + static_cast<int>(cols[0].size()) - 1);
    }
    // The main form has to be switched before the next window opens, so that it works on this
    // document and not on the BCI one.
    ui::setMainForm(&packMain);
    auto* pack = ui::showform<TspeciespackForm>(&owner);
    pack->execute();

    // SHE on all 50 plots of t(BCI); beta diversity and distinctness on t(dune)
    // with its genus .. subclass as group columns.
    testutil::DocumentMain bciMain;
    // The row count is that of the first document, since both hold the same table; only the number
    // of plots grows from 5 to 50.
    bciMain.doc.sheet.resize(shell::kFirstDataRow + rows + 2, shell::kFirstDataCol + 52);
    for (int c = 1; c <= 50; ++c)
        testutil::setColumn(bciMain.doc, c, std::to_string(c),
                            std::vector<double>(cols[static_cast<std::size_t>(c - 1)].begin() + 1,
                                                cols[static_cast<std::size_t>(c - 1)].end()));
    bciMain.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + 49,
                                      shell::kFirstDataRow + rows - 1);
    ui::setMainForm(&bciMain);
    auto* she = ui::showform<TsheForm>(&owner);
    she->execute();

    testutil::DocumentMain duneMain;
    {
        const TarrayDD dune = divtest::duneTable();
        std::ifstream f(ORVO_TEST_DATA + "/diversity/dune_taxon.csv");
        std::string line;
        // Skips the header line, as the level names are given below.
        std::getline(f, line);
        std::vector<std::vector<std::string>> levels(5);
        while (std::getline(f, line)) {
            std::istringstream row(line);
            std::string cell;
            // The first cell of a row is its label, which is read and dropped. The next five cells
            // go to the five levels in order. Rows are therefore matched to the dune table by
            // position alone, and both must list the taxa in the same order.
            std::getline(row, cell, ',');
            for (auto& level : levels) {
                std::getline(row, cell, ',');
                level.push_back(cell);
            }
        }
        // Room for 30 taxa and 25 columns, five of groups and twenty of sites, with two spare each
        // way.
        duneMain.doc.sheet.resize(shell::kFirstDataRow + 32, shell::kFirstDataCol + 27);
        const char* const names[] = {"Genus", "Family", "Order", "Superorder", "Subclass"};
        // The group columns come first, in columns 1 to 5, and are marked as such by the last
        // argument.
        for (int k = 0; k < 5; ++k)
            testutil::setColumn(duneMain.doc, k + 1, names[k], levels[static_cast<std::size_t>(k)], "Group");
        // Site s goes to column s + 5, so the sites fill columns 6 to 25. The table is one-based,
        // with taxa in rows and sites in columns.
        for (int s = 1; s <= 20; ++s) {
            std::vector<double> v;
            for (int i = 1; i <= 30; ++i)
                v.push_back(dune[i][s]);
            testutil::setColumn(duneMain.doc, s + 5, "Site " + std::to_string(s), v);
        }
    }
    ui::setMainForm(&duneMain);
    // Beta diversity gets the twenty site columns only, offsets 5 to 24, without the groups.
    duneMain.doc.selection.selectCells(shell::kFirstDataCol + 5, shell::kFirstDataRow, shell::kFirstDataCol + 24,
                                       shell::kFirstDataRow + 29);
    auto* beta = ui::showform<TbetadivForm>(&owner);
    beta->execute();
    // Distinctness needs the taxonomy as well, so the selection is widened to start at the first
    // group column.
    duneMain.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + 24,
                                       shell::kFirstDataRow + 29);
    auto* distinct = ui::showform<TdistinctForm>(&owner);
    distinct->execute();
    // The first document becomes the main form again before the event loop starts, because
    // controls of windows opened on it are still to be changed in the timer.
    ui::setMainForm(&main);

    // The lambda captures locals by reference, which holds because exec() keeps this function
    // running until the lambda calls quit().
    QTimer::singleShot(seconds * 1000, &app, [&] {
        // The tasks take the generator in turn; grab once all have ended.
        if (!QTest::qWaitFor(
                [&] {
                    // qWaitFor keeps handling events while it waits, so the tasks can go on and
                    // finish. After 120 seconds it gives up, and the pictures are taken anyway
                    // after a warning.
                    return !div->processing() && !profiles->processing() && !perm->processing() &&
                           !distinct->processing();
                },
                120000))
            qWarning("a task is still running");
        div->grab().save(folder + "/diversitydemo_numbers.png");
        // The first picture shows the tab the window opened with; the plot tab and its index are
        // chosen only after it.
        div->TabControl1()->setCurrentIndex(1);
        testutil::control<QComboBox>(div, "indexCombo")->setCurrentText("Shannon H");
        div->grab().save(folder + "/diversitydemo_plot.png");
        // Both boxes are ticked before the next grab, so that picture shows the two options
        // together.
        testutil::control<QCheckBox>(div, "flipCheck")->setChecked(true);
        testutil::control<QCheckBox>(div, "fenceCheck")->setChecked(true);
        div->grab().save(folder + "/diversitydemo_plot_flipped.png");
        ttest->grab().save(folder + "/diversitydemo_ttest.png");
        profiles->grab().save(folder + "/diversitydemo_profiles.png");
        profiles->TabControl1()->setCurrentIndex(1);
        profiles->grab().save(folder + "/diversitydemo_profiles_numbers.png");
        rare->grab().save(folder + "/diversitydemo_rarefaction.png");
        // Set after the first rarefaction picture, and left on for the numbers picture that
        // follows.
        testutil::control<QCheckBox>(rare, "oneNCheck")->setChecked(true);
        rare->grab().save(folder + "/diversitydemo_rarefaction_smallest.png");
        rare->TabControl1()->setCurrentIndex(1);
        rare->grab().save(folder + "/diversitydemo_rarefaction_numbers.png");
        mao->grab().save(folder + "/diversitydemo_maotau.png");
        testutil::control<QCheckBox>(mao, "extraCheck")->setChecked(true);
        mao->grab().save(folder + "/diversitydemo_maotau_extrapolated.png");
        perm->grab().save(folder + "/diversitydemo_permutation.png");
        // The model is changed twice on the same window, with a picture for each. The log box is
        // ticked only for the second, so the first one keeps the plain axis.
        testutil::control<QComboBox>(abund, "modelCombo")->setCurrentIndex(3);
        abund->grab().save(folder + "/diversitydemo_lognormal.png");
        testutil::control<QComboBox>(abund, "modelCombo")->setCurrentIndex(1);
        testutil::control<QCheckBox>(abund, "logCheck")->setChecked(true);
        abund->grab().save(folder + "/diversitydemo_logseries_log.png");
        abundAll->grab().save(folder + "/diversitydemo_abundance_all.png");
        pack->grab().save(folder + "/diversitydemo_speciespack.png");
        she->grab().save(folder + "/diversitydemo_she.png");
        beta->grab().save(folder + "/diversitydemo_beta_report.png");
        // The report tab is already saved at this point, so the switch affects only the pairs
        // picture.
        beta->TabControl1()->setCurrentIndex(1);
        beta->grab().save(folder + "/diversitydemo_beta_pairs.png");
        distinct->grab().save(folder + "/diversitydemo_distinct.png");
        testutil::control<QComboBox>(pack, "taxaCombo")->setCurrentIndex(3);
        pack->grab().save(folder + "/diversitydemo_speciespack_one.png");
        // Ends exec() below, and with it the program.
        app.quit();
    });
    return QApplication::exec();
}
