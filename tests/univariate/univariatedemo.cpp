// Opens the correlation, normality, outlier and combined errors windows on R's data sets for a
// look (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/univariate/univariatedemo [seconds]
// Each window also writes its picture as /tmp/univariatedemo_<window>.png.

#include "datasets.h"

#include "base/format.h"
#include "common/windowsdemo.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/tasks.h"
#include "ui/windowregistry.h"
#include "univariate/combineErrorsform.h"
#include "univariate/correlationform.h"
#include "univariate/normalityform.h"
#include "univariate/outlierform.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace {

// Fills four documents from data sets and opens one statistics window on each for viewing and for
// saved pictures. load writes the chosen columns into a sheet and selects them, since the windows
// work on a document's selection. In main, setMainForm has to name the right document before each
// showform and execute. demo.run then gets a callback that switches tabs and sizes between the
// grabs.
class DocumentMain : public testutil::DemoDocument {
public:
    void load(const unitest::Dataset& d, const std::vector<int>& which)
    {
        // Leaves two spare rows and columns past the data. The height comes from d.rows(), so no
        // chosen column may be longer than that.
        doc.sheet.resize(shell::kFirstDataRow + d.rows() + 2,
                         shell::kFirstDataCol + static_cast<int>(which.size()) + 2);
        for (std::size_t k = 0; k < which.size(); ++k) {
            const int col = shell::kFirstDataCol + static_cast<int>(k);
            const auto& values = d.columns[static_cast<std::size_t>(which[k])];
            doc.sheet.setText(col, shell::kNameRow, d.names[static_cast<std::size_t>(which[k])]);
            for (std::size_t i = 0; i < values.size(); ++i)
                doc.sheet.setText(col, shell::kFirstDataRow + static_cast<int>(i), base::formatGeneral(values[i], 15));
        }
        // The corners are inclusive, hence the - 1: four columns end at kFirstDataCol + 3.
        doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow,
                                  shell::kFirstDataCol + static_cast<int>(which.size()) - 1,
                                  shell::kFirstDataRow + d.rows() - 1);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    testutil::WindowsDemo demo(argc, argv);

    DocumentMain iris, faithful, morley, errors;
    // The four measurements only; column 4 of this set holds the species code.
    iris.load(unitest::loadDataset("iris.csv"), {0, 1, 2, 3});
    faithful.load(unitest::loadDataset("faithful.csv"), {0, 1});
    const auto samples = unitest::loadDataset("outlier_samples.csv");
    unitest::Dataset m1;
    m1.names = {"Speed"};
    // One empty column has to exist before the loop can append to columns[0].
    m1.columns = {{}};
    // Keeps the third column's value from the rows whose first column is 1.
    for (int i = 0; i < samples.rows(); ++i)
        if (samples.columns[0][static_cast<std::size_t>(i)] == 1)
            m1.columns[0].push_back(samples.columns[2][static_cast<std::size_t>(i)]);
    morley.load(m1, {0});
    // Combined errors: the Morley speeds as values (x 1e-3), each with an error
    // of 0.05 to 0.09.
    unitest::Dataset e;
    e.names = {"Speed", "Error"};
    e.columns = {{}, {}};
    for (std::size_t i = 0; i < m1.columns[0].size(); ++i) {
        // A speed of 850 becomes 10.85.
        e.columns[0].push_back(10 + m1.columns[0][i] / 1000);
        // The error repeats every five rows: 0.05 at i = 0, 0.09 at i = 4 and 0.05 again at i = 5.
        e.columns[1].push_back(0.05 + 0.01 * static_cast<double>(i % 5));
    }
    errors.load(e, {0, 1});

    ui::setMainForm(&iris);
    auto* corr = ui::showform<TcorrelationForm>(&demo.owner);
    // The options are set before execute, so the first result already reflects them.
    corr->ellipseCheck->setChecked(true);
    corr->numbersCheck->setChecked(true);
    corr->ppinkRadio->setChecked(true);
    corr->execute();
    corr->TabControl1()->setCurrentIndex(1);
    corr->move(0, 0);

    ui::setMainForm(&faithful);
    auto* norm = ui::showform<TnormalityForm>(&demo.owner);
    norm->execute();
    norm->move(670, 0);

    // The outlier window draws from the shared generator: after the normality task.
    while (norm->processing())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ui::setMainForm(&morley);
    auto* outl = ui::showform<ToutlierForm>(&demo.owner);
    outl->execute();
    // The four windows start at x 0 or 670 and y 0 or 480, one to each quarter of the 1280 x 1024
    // screen.
    outl->move(670, 480);

    ui::setMainForm(&errors);
    auto* comb = ui::showform<TcombineErrorsForm>(&demo.owner);
    comb->execute();
    comb->move(0, 480);

    return demo.run([&] {
        // A grab shows the tab that is current, so the order of switches and saves decides what
        // each picture holds. The correlation window still has tab 1 in front from the set-up
        // above.
        comb->grab().save("/tmp/univariatedemo_combineerrors.png");
        corr->grab().save("/tmp/univariatedemo_correlation.png");
        norm->grab().save("/tmp/univariatedemo_normality.png");
        outl->grab().save("/tmp/univariatedemo_outliers.png");
        outl->TabControl1()->setCurrentIndex(1);
        outl->grab().save("/tmp/univariatedemo_outliers2.png");
        corr->TabControl1()->setCurrentIndex(0);
        corr->grab().save("/tmp/univariatedemo_correlation_table.png");
        // Half as large again in both directions: 600 x 400 would become 900 x 600.
        corr->resize(corr->size() * 3 / 2);
        // Lets the pending resize and layout events run, so that the grab shows the window settled
        // at its new size.
        QCoreApplication::processEvents();
        corr->grab().save("/tmp/univariatedemo_correlation_table_large.png");
        // The size stays enlarged, so this last picture is the large view of tab 1.
        corr->TabControl1()->setCurrentIndex(1);
        corr->grab().save("/tmp/univariatedemo_correlation_large.png");
    });
}
