// Opens the survival, multiple proportions, count ratio and combined errors
// windows on real data for a look (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/univariate/survivaldemo [seconds]
// Each window also writes its picture as /tmp/survivaldemo_<window>.png.

#include "common/testdata.h"
#include "base/format.h"
#include "common/controls.h"
#include "common/tolerance.h"
#include "common/windowsdemo.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/windowregistry.h"
#include "univariate/combineErrorsform.h"
#include "univariate/countratioform.h"
#include "univariate/multiplepropform.h"
#include "univariate/survivalform.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <utility>

namespace {

// Loads three small data sets into documents of their own, opens four analysis windows and saves
// pictures of them in several states. The current main document is switched before each window is
// opened and executed, so each works on its own data; the count ratio window runs without a
// document. The pictures are taken in the callback given to demo.run, where the order of steps
// counts, since ticked boxes, chosen tabs and new sizes carry over into later pictures.
class DocumentMain : public testutil::DemoDocument {
public:
    // Named columns of cell texts from the first data row, and the selection of all of them.
    void load(const std::vector<std::pair<std::string, std::vector<std::string>>>& columns,
              const std::vector<std::string>& rownames = {})
    {
        // The longest column sets the number of rows, for the sheet and for the selection.
        std::size_t rows = 0;
        for (const auto& c : columns)
            rows = std::max(rows, c.second.size());
        // The sheet is made large enough before any text is set, with some room left beyond the
        // data.
        doc.sheet.resize(shell::kFirstDataRow + static_cast<int>(rows) + 2,
                         shell::kFirstDataCol + static_cast<int>(columns.size()) + 2);
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const int col = shell::kFirstDataCol + static_cast<int>(k);
            doc.sheet.setText(col, shell::kNameRow, columns[k].first);
            for (std::size_t i = 0; i < columns[k].second.size(); ++i)
                doc.sheet.setText(col, shell::kFirstDataRow + static_cast<int>(i), columns[k].second[i]);
        }
        for (std::size_t i = 0; i < rownames.size(); ++i)
            doc.sheet.setText(shell::kNameCol, shell::kFirstDataRow + static_cast<int>(i), rownames[i]);
        // Both corners belong to the selection, hence the -1: two columns of five rows reach from
        // the first data cell to one column right and four rows down.
        doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow,
                                  shell::kFirstDataCol + static_cast<int>(columns.size()) - 1,
                                  shell::kFirstDataRow + static_cast<int>(rows) - 1);
    }
};

std::vector<std::string> texts(const std::vector<double>& v)
{
    // The sheet holds texts, so numbers are written with up to 15 significant digits to lose
    // little of their precision on the way.
    std::vector<std::string> out;
    for (double x : v)
        out.push_back(base::formatGeneral(x, 15));
    return out;
}

} // namespace

int main(int argc, char* argv[])
{
    testutil::WindowsDemo demo(argc, argv);

    // aml: time and status of the two arms.
    DocumentMain aml;
    {
        const auto t = testutil::readRefTable(ORVO_TEST_DATA + "/univariate/survival_data.csv");
        std::vector<double> time[2], status[2];
        for (const auto& row : t.rows)
            if (row[0] == 1) {
                // Arms are numbered 1 and 2 in the file and stored at 0 and 1; time and status are
                // appended together, so the two columns stay aligned.
                time[static_cast<int>(row[1]) - 1].push_back(row[2]);
                status[static_cast<int>(row[1]) - 1].push_back(row[3]);
            }
        aml.load({{"Maintained", texts(time[0])},
                  {"status", texts(status[0])},
                  {"Nonmaintained", texts(time[1])},
                  {"status", texts(status[1])}});
    }
    // The smokers among the patients of four studies (R's smokers and patients).
    DocumentMain smokers;
    // Percentages rather than counts, with enough digits to give whole numbers back:
    // 96.5116279069767% of 86 is 83 smokers, and 50% of 6 is 3.
    smokers.load({{"Percent", {"96.5116279069767", "96.7741935483871", "94.8529411764706", "85.3658536585366", "50"}},
                  {"N", {"86", "93", "136", "82", "6"}}},
                 {"Study 1", "Study 2", "Study 3", "Study 4", "Pilot"});

    // Mean and standard deviation of ToothGrowth's len in its six groups.
    DocumentMain tooth;
    {
        const auto t = testutil::readRefTable(ORVO_TEST_DATA + "/univariate/combineerrors_r.csv");
        std::vector<double> m, s;
        for (const auto& row : t.rows) {
            m.push_back(row[2]);
            s.push_back(row[3]);
        }
        // The row names are matched to the file by position only, so they must follow the order of
        // its six rows.
        tooth.load({{"len", texts(m)}, {"sd", texts(s)}}, {"OJ 0.5", "VC 0.5", "OJ 1", "VC 1", "OJ 2", "VC 2"});
    }

    // Set before the window is shown and executed; the documents are locals of main and so outlive
    // demo.run.
    ui::setMainForm(&aml);
    auto* surv = ui::showform<TsurvivalForm>(&demo.owner);
    testutil::control<QCheckBox>(surv, "censorCheck")->setChecked(true);
    surv->execute();
    surv->move(0, 0);

    ui::setMainForm(&smokers);
    auto* prop = ui::showform<TmultiplepropForm>(&demo.owner);
    testutil::control<QCheckBox>(prop, "fenceCheck")->setChecked(true);
    prop->execute();
    prop->move(600, 0);

    // This window is given no document; the button is clicked to compute from the values in its
    // own fields.
    ui::setMainForm(nullptr);
    auto* ratio = ui::showform<TcountratioForm>(&demo.owner);
    ratio->execute();
    ratio->computeButton->click();
    // The four windows are moved to different places so that they can be looked at side by side.
    ratio->move(600, 500);

    ui::setMainForm(&tooth);
    auto* comb = ui::showform<TcombineErrorsForm>(&demo.owner);
    comb->execute();
    comb->move(0, 520);

    return demo.run([&] {
        comb->grab().save("/tmp/survivaldemo_combineerrors.png");
        // Ticked only after the first picture; the box stays ticked, so the enlarged picture below
        // is flipped as well.
        testutil::control<QCheckBox>(comb, "flipCheck")->setChecked(true);
        comb->grab().save("/tmp/survivaldemo_combineerrors_flipped.png");
        surv->grab().save("/tmp/survivaldemo_survival.png");
        // Picture each of the other two tabs after the plot; the last one chosen stays in front
        // until the tab is changed again.
        surv->TabControl1()->setCurrentIndex(1);
        surv->grab().save("/tmp/survivaldemo_survival_table.png");
        surv->TabControl1()->setCurrentIndex(2);
        surv->grab().save("/tmp/survivaldemo_survival_tests.png");
        prop->grab().save("/tmp/survivaldemo_multipleprop.png");
        testutil::control<QCheckBox>(prop, "flipCheck")->setChecked(true);
        prop->grab().save("/tmp/survivaldemo_multipleprop_flipped.png");
        prop->TabControl1()->setCurrentIndex(1);
        prop->grab().save("/tmp/survivaldemo_multipleprop_table.png");
        ratio->grab().save("/tmp/survivaldemo_countratio.png");
        // Enlarged: the plots and tables follow the window's size.
        for (auto [window, name] :
             {std::pair<QWidget*, const char*>{comb, "combineerrors"}, {surv, "survival"}, {prop, "multipleprop"}}) {
            // Multiplied before dividing, so a window of 600 by 400 becomes 900 by 600.
            window->resize(window->size() * 3 / 2);
            // Lets pending layout and resize events run, so the picture shows the contents at the
            // new size.
            QCoreApplication::processEvents();
            window->grab().save(QString("/tmp/survivaldemo_%1_large.png").arg(name));
        }
        // The enlarged picture just taken shows the tests tab, which was still in front; going
        // back to tab 0 gives the plot at the large size, and the same is done for prop.
        surv->TabControl1()->setCurrentIndex(0);
        surv->grab().save("/tmp/survivaldemo_survival_plot_large.png");
        prop->TabControl1()->setCurrentIndex(0);
        prop->grab().save("/tmp/survivaldemo_multipleprop_plot_large.png");
    });
}
