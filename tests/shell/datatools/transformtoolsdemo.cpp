// Opens each data-tool window over the main window on real data for a look
// (a manual check, not run by CTest):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/shell/datatools/transformtoolsdemo [seconds]
// Each window also writes its picture, with the sheet behind it, as
// /tmp/transformtoolsdemo_<window>.png.

#include "common/tolerance.h"

#include "base/format.h"
#include "shell/datatools/boxcoxform.h"
#include "shell/datatools/compositionalform.h"
#include "shell/document/document.h"
#include "shell/mainwindow/mainform.h"
#include "shell/mainwindow/registration.h"
#include "shell/datatools/reginterpolform.h"
#include "shell/datatools/removenodataform.h"
#include "shell/datatools/remsizedistform.h"
#include "shell/document/sheetlayout.h"
#include "ui/dialogs.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace {

// Loads columns of a reference table (NaN as "?") into data columns 1.. and selects them.
void load(TmainForm& form, const std::string& file, const std::vector<int>& columns)
{
    const testutil::RefTable t = testutil::readRefTable(testutil::dataPath(file));
    auto& doc = form.document();
    doc.initializeGrid();
    doc.sheet.resize(std::max(doc.sheet.rowCount(), shell::dataRowToSheet(static_cast<int>(t.rows.size())) + 2),
                     doc.sheet.colCount());
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const int col = shell::dataColToSheet(static_cast<int>(k) + 1);
        doc.sheet.setText(col, shell::kNameRow, t.columns[static_cast<std::size_t>(columns[k])]);
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            const double v = t.rows[i][static_cast<std::size_t>(columns[k])];
            doc.sheet.setText(col, shell::dataRowToSheet(static_cast<int>(i) + 1),
                              std::isnan(v) ? std::string("?") : base::formatDefault(v));
        }
    }
    doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow,
                              shell::dataColToSheet(static_cast<int>(columns.size())),
                              shell::dataRowToSheet(static_cast<int>(t.rows.size())));
    form.showSelection();
}

// The main window with the tool window over it, as one picture.
void snapshot(TmainForm& form, QWidget* tool, const QString& name)
{
    QApplication::processEvents();
    QPixmap picture = form.grab();
    QPainter p(&picture);
    const QPixmap window = tool->grab();
    p.drawPixmap(picture.width() - window.width() - 20, 60, window);
    p.setPen(Qt::darkGray);
    p.drawRect(picture.width() - window.width() - 21, 59, window.width() + 1, window.height() + 1);
    p.end();
    picture.save("/tmp/transformtoolsdemo_" + name + ".png");
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ui::installDialogSink();
    shell::registerWindows();
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 3;
    TmainForm form;
    form.show();
    // The warnings of the windows are answered at once here.
    ui::DialogScript script;
    for (int i = 0; i < 20; ++i)
        script.expect(ui::DialogKind::Warning);

    load(form, "shell/ozone.csv", {0});
    form.runCommand("MenuItemBoxcox");
    auto* boxcox = ui::showform<TboxcoxForm>(&form);
    boxcox->move(form.x() + form.width() - 340, form.y() + 80);
    snapshot(form, boxcox, "boxcox");

    load(form, "shell/usarrests.csv", {0, 1, 2, 3});
    form.runCommand("MenuItemCompositional");
    auto* comp = ui::showform<TcompositionalForm>(&form);
    comp->clrRadio->setChecked(true);
    snapshot(form, comp, "compositional");

    load(form, "shell/interp_series.csv", {0, 1});
    form.runCommand("MenuItemReginter");
    auto* interp = ui::showform<TreginterpolForm>(&form);
    snapshot(form, interp, "reginterpol");

    load(form, "shell/iris_burnaby.csv", {0, 1, 2, 3});
    form.runCommand("MenuItemRemSizeDist");
    auto* size = ui::showform<TremsizedistForm>(&form);
    snapshot(form, size, "remsizedist");

    form.runCommand("MenuItemRemUninform");
    auto* removal = ui::showform<TremovenodataForm>(&form);
    snapshot(form, removal, "removenodata");

    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}
