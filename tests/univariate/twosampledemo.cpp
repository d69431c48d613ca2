// Opens the two-sample and paired windows on R's sleep data for a look (a
// manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/univariate/twosampledemo [seconds]
// The windows also write their pictures as /tmp/twosampledemo_<window>.png.

#include "common/windowsdemo.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/tasks.h"
#include "ui/windowregistry.h"
#include "univariate/twosampleform.h"
#include "univariate/twosamplepairedform.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>

#include <string>
#include <vector>

namespace {

const std::vector<std::string> kExtra = {"0.7", "-1.6", "-0.2", "-1.2", "-0.1", "3.4", "3.7", "0.8", "0.0", "2.0",
                                         "1.9", "0.8",  "1.1",  "0.1",  "-0.1", "4.4", "5.5", "1.6", "4.6", "3.4"};

class DocumentMain : public testutil::DemoDocument {
public:
    void cell(int k, int row, const std::string& text) { doc.sheet.setText(shell::kFirstDataCol + k - 1, row, text); }
};

} // namespace

int main(int argc, char* argv[])
{
    testutil::WindowsDemo demo(argc, argv);

    // Sleep as one column with its group column ...
    DocumentMain grouped;
    grouped.cell(1, shell::kNameRow, "extra");
    grouped.cell(2, shell::kNameRow, "group");
    grouped.cell(2, shell::kTypeRow, "Group");
    for (int i = 0; i < 20; ++i) {
        grouped.cell(1, shell::kFirstDataRow + i, kExtra[static_cast<std::size_t>(i)]);
        grouped.cell(2, shell::kFirstDataRow + i, i < 10 ? "1" : "2");
    }
    grouped.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + 1,
                                      shell::kFirstDataRow + 19);
    // ... and as two columns of pairs.
    DocumentMain paired;
    paired.cell(1, shell::kNameRow, "Drug 1");
    paired.cell(2, shell::kNameRow, "Drug 2");
    for (int i = 0; i < 10; ++i) {
        paired.cell(1, shell::kFirstDataRow + i, kExtra[static_cast<std::size_t>(i)]);
        paired.cell(2, shell::kFirstDataRow + i, kExtra[static_cast<std::size_t>(i + 10)]);
    }
    paired.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + 1,
                                     shell::kFirstDataRow + 9);

    ui::setMainForm(&grouped);
    auto* two = ui::showform<TtwosampleForm>(&demo.owner);
    two->execute();
    two->move(0, 0);
    // The paired task waits for the generators until the first one is done.
    while (two->processing())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ui::setMainForm(&paired);
    auto* pair = ui::showform<TtwosamplepairedForm>(&demo.owner);
    pair->execute();
    pair->move(520, 480);

    return demo.run([&] {
        two->grab().save("/tmp/twosampledemo_ttest.png");
        pair->grab().save("/tmp/twosampledemo_paired.png");
        for (int tab = 1; tab < 8; ++tab) {
            two->TabControl1()->setCurrentIndex(tab);
            two->grab().save(QString("/tmp/twosampledemo_tab%1.png").arg(tab));
        }
        two->TabControl1()->setCurrentIndex(2);
        two->resize(two->size() * 3 / 2);
        QCoreApplication::processEvents();
        two->grab().save("/tmp/twosampledemo_large.png");
        two->TabControl1()->setCurrentIndex(0);
    });
}
