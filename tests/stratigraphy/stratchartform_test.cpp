#include "stratigraphy/stratchartform.h"

#include "common/controls.h"
#include "common/tempfiles.h"
#include "common/windowtest.h"

#include "shell/formats/filereaders.h"
#include "shell/formats/nativefile.h"
#include "ui/helpform.h"
#include "ui/programinfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QImageReader>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QXmlStreamReader>

#include <cmath>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stratchartform_test {

using ui::DialogKind;

// Every number of a document uses ".": no comma stands between digits, the
// commas of colours and of the turn of texts aside.
void expectPointDecimals(const QString& text)
{
    const QString plain = QString(text).replace(QRegularExpression("(rgb|translate)\\([0-9,.-]*\\)"), "()");
    for (qsizetype i = 1; i + 1 < plain.size(); ++i)
        if (plain[i] == ',') {
            EXPECT_FALSE(plain[i - 1].isDigit() && plain[i + 1].isDigit()) << plain.mid(i - 10, 20).toStdString();
        }
}

class StratChartWindow : public testutil::WindowTest {
protected:
    StratChartWindow()
    {
        // Levels 0..40 (a text cell read as missing), two value columns.
        column(1, "level", {"10", "20", "x", "40", "0"});
        column(2, "a", std::vector<double>{1, 5, 3, 2, 4});
        column(3, "b", std::vector<double>{0.5, 0.25, 1, 0.75, 0});
        select(1, 3, 5);
        form = std::make_unique<TstratchartForm>(owner.get());
    }
    ~StratChartWindow() override { form.reset(); }

    // Sets a box's text and runs its change handler as a finished edit does.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        emit edit->editingFinished();
    }

    // Saves the chart in format k (of the format box) as `path`; the file's bytes.
    QByteArray exportAs(int k, const QString& path)
    {
        form->ComboBox1->setCurrentIndex(k);
        ui::DialogScript script;
        script.expect(DialogKind::SaveFile, true, path);
        form->expImageButton->click();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    }

    std::unique_ptr<TstratchartForm> form;
};

TEST_F(StratChartWindow, ExecuteAddAndPanelOperations)
{
    ui::DialogScript script;
    form->execute();
    EXPECT_FALSE(main.doc.getcolumns_silent);
    ASSERT_NE(form->columns(), nullptr);
    EXPECT_EQ(form->columns()->columnlist[0]->vec[3], 2147483647.0); // the invalid cell, silently missing
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Stratigraphic chart");

    // The first panel sets the levels to the first column's range (heights).
    form->addButton->click();
    ASSERT_EQ(form->graphs().size(), 1u);
    EXPECT_EQ(form->bottomlevelEdit->text(), "0");
    EXPECT_EQ(form->toplevelEdit->text(), "40");
    Tspanel* p0 = form->graphs()[0];
    EXPECT_EQ(p0->xstartEdit->text(), "100");
    EXPECT_EQ(p0->xendEdit->text(), "100");
    EXPECT_EQ(form->chartWidth(), 160);
    EXPECT_EQ(form->bitmap().width(), 160);
    EXPECT_EQ(form->bitmap().height(), 375);

    // A data start moves the data end, and the reset reads the column's range.
    p0->dataCombo->setCurrentIndex(1);
    EXPECT_EQ(p0->data2combo->currentIndex(), 1);
    EXPECT_EQ(p0->xstartEdit->text(), "1");
    EXPECT_EQ(p0->xendEdit->text(), "5");

    form->addButton->click();
    form->addButton->click();
    Tspanel* p1 = form->graphs()[1];
    Tspanel* p2 = form->graphs()[2];
    type(p1->widthEdit, "150");
    EXPECT_EQ(form->chartWidth(), 60 + 100 + 150 + 100);
    // A width that does not read keeps the old one.
    type(p1->widthEdit, "wide");
    EXPECT_EQ(script.texts(DialogKind::Error).value(0),
              "Invalid value for Width: enter a whole number from 0 to 32507");
    EXPECT_EQ(p1->graphwidth, 150);
    EXPECT_EQ(p1->widthEdit->text(), "150");
    // An emptied box is refused like any other text.
    type(p1->widthEdit, "");
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 2);
    EXPECT_EQ(p1->widthEdit->text(), "150");

    // The leftmost panel moved left stays; the right one moves.
    p0->leftbutton->click();
    EXPECT_EQ(form->graphs()[0], p0);
    p0->rightbutton->click();
    EXPECT_EQ(form->graphs()[0], p1);
    EXPECT_EQ(p0->index, 1);
    EXPECT_EQ(p0->x(), 301);
    p0->leftbutton->click();
    EXPECT_EQ(form->graphs()[0], p0);

    // Deleting the middle panel renumbers the right one.
    p1->deletebutton->click();
    ASSERT_EQ(form->graphs().size(), 2u);
    EXPECT_EQ(form->graphs()[1], p2);
    EXPECT_EQ(p2->index, 1);
    EXPECT_EQ(p2->x(), 301);
    EXPECT_EQ(form->chartWidth(), 260);
    EXPECT_EQ(form->bitmap().width(), 260);

    // Chart height and level texts that do not read.
    type(form->heightEdit, "40000");
    type(form->bottomlevelEdit, "low");
    EXPECT_EQ(form->chartHeight(), 375);
    EXPECT_EQ(form->bottomlevelEdit->text(), "0");
    EXPECT_EQ(script.texts(DialogKind::Error).mid(2),
              QStringList({"Invalid value for Chart height: enter a whole number from 1 to 32767",
                           "Invalid value for Bottom level: enter a number"}));
    type(form->heightEdit, "300");
    EXPECT_EQ(form->bitmap().height(), 300);

    // Depths: the range turns round.
    form->depthCheck->setChecked(true);
    EXPECT_EQ(form->bottomlevelEdit->text(), "40");
    EXPECT_EQ(form->toplevelEdit->text(), "0");
}

TEST_F(StratChartWindow, AColumnStartingLowerKeepsItsLevels)
{
    // c starts one row below the levels and holds one value throughout.
    column(4, "c", {"", "7", "7", "7", "7"});
    select(1, 4, 5);
    ui::DialogScript script;
    form->execute();
    ASSERT_NE(form->columns(), nullptr);
    const auto& cols = form->columns()->columnlist;
    ASSERT_EQ(cols.size(), 4u);
    // Element i of every column stands on the level of row i.
    EXPECT_EQ(stratigraphy::stratchart::valueAt(*cols[3], 1), 2147483647.0);
    EXPECT_EQ(stratigraphy::stratchart::valueAt(*cols[3], 2), 7);
    EXPECT_EQ(stratigraphy::stratchart::valueAt(*cols[3], 5), 7);
    EXPECT_EQ(cols[3]->nall, cols[0]->nall);
    // Its reset range runs from 0 to the value, so the dots are drawn.
    form->addButton->click();
    Tspanel* p0 = form->graphs()[0];
    p0->dataCombo->setCurrentIndex(3);
    EXPECT_EQ(p0->xstartEdit->text(), "0");
    EXPECT_EQ(p0->xendEdit->text(), "7");
    EXPECT_TRUE(script.texts(DialogKind::Error).isEmpty());
}

TEST_F(StratChartWindow, ZoomStopsAtItsLimits)
{
    for (int k = 0; k < 18; ++k)
        form->zoominButton->click();
    EXPECT_NEAR(form->chartScale(), std::pow(1.25, 18), 1e-9);
    EXPECT_GT(form->chartScale(), 50);
    form->zoominButton->click();
    EXPECT_NEAR(form->chartScale(), std::pow(1.25, 18), 1e-9);
    EXPECT_EQ(form->PaintBox1->width(), std::lround(60 * std::pow(1.25, 18)));
    for (int k = 0; k < 36; ++k)
        form->zoomoutButton->click();
    EXPECT_NEAR(form->chartScale(), std::pow(1.25, -18), 1e-12);
    EXPECT_LT(form->chartScale(), 0.02);
    form->zoomoutButton->click();
    EXPECT_NEAR(form->chartScale(), std::pow(1.25, -18), 1e-12);
}

TEST_F(StratChartWindow, HelpOpensTheChartsPage)
{
    // Within the window's width, like the other buttons of the top bar.
    EXPECT_LE(form->helpButton->geometry().right(), TstratchartForm::description.size.width());
    form->helpButton->click();
    auto* help = form->findChild<ui::ThelpForm*>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->address(), QString::fromLatin1(ui::kHelpBase) + "stratchart.html");
    help->close();
}

// A main window whose selection holds no column.
class NoColumnsMain : public testutil::DocumentMain {
public:
    bool getcolumnsSilent(numlib::TcolumnsP& columns) override
    {
        columns = std::make_unique<numlib::Tcolumns>();
        return true;
    }
};

TEST_F(StratChartWindow, ExecuteWithoutColumns)
{
    // Before any selection adding does nothing.
    form->addButton->click();
    EXPECT_TRUE(form->graphs().empty());
    form->execute();
    ASSERT_NE(form->columns(), nullptr);
    form->hide();
    // A selection without data: the document's message, the flag off again,
    // and the chart keeps the columns it has.
    main.doc.selection.selectCells(20, 20, 21, 21);
    {
        ui::DialogScript script;
        script.expect(DialogKind::Error);
        form->execute();
        EXPECT_EQ(script.texts(DialogKind::Error).size(), 1);
    }
    EXPECT_FALSE(main.doc.getcolumns_silent);
    ASSERT_NE(form->columns(), nullptr);
    EXPECT_EQ(form->columns()->columnlist.size(), 3u);
    EXPECT_FALSE(form->isVisible());
    // A record without a column.
    NoColumnsMain empty;
    ui::setMainForm(&empty);
    {
        ui::DialogScript script;
        script.expect(DialogKind::Error);
        form->execute();
        EXPECT_EQ(script.texts(DialogKind::Error), QStringList({"No data selected"}));
    }
    ui::setMainForm(&main);
    ASSERT_NE(form->columns(), nullptr);
    EXPECT_FALSE(form->isVisible());
    // Panels are still added and drawn from the kept columns.
    form->addButton->click();
    ASSERT_EQ(form->graphs().size(), 1u);
    EXPECT_EQ(form->toplevelEdit->text(), "40");
}

TEST_F(StratChartWindow, ExportFormats)
{
    form->execute();
    form->addButton->click();
    form->graphs()[0]->levelsCheck->setChecked(true);
    testutil::TempDir dir("stratchart");
    const QString base = QString::fromStdString(dir.file("chart"));
    // PNG chosen with a name ending ".svg" writes the PNG under ".png".
    {
        form->ComboBox1->setCurrentIndex(5);
        ui::DialogScript script;
        script.expect(DialogKind::SaveFile, true, base + ".svg");
        form->expImageButton->click();
        EXPECT_FALSE(QFile::exists(base + ".svg"));
        QImageReader reader(base + ".png");
        EXPECT_EQ(reader.format(), "png");
        EXPECT_EQ(reader.size(), QSize(160, 375));
    }
    // The ".png" exists now: the replace question comes, and No writes nothing.
    {
        QFile::remove(base + ".png");
        QFile f(base + ".png");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        ui::DialogScript script;
        script.expect(DialogKind::SaveFile, true, base + ".svg").expect(DialogKind::Confirmation, false);
        form->expImageButton->click();
        EXPECT_EQ(script.texts(DialogKind::Confirmation),
                  QStringList({"chart.png already exists.\nDo you want to replace it?"}));
        QFile g(base + ".png");
        ASSERT_TRUE(g.open(QIODevice::ReadOnly));
        EXPECT_EQ(g.readAll(), QByteArray("old"));
    }
    // Every bitmap format reads back at the chart's size.
    for (int k = 2; k <= 6; ++k) {
        form->ComboBox1->setCurrentIndex(k);
        const QString path = base + "_" + QString::number(k) + stratigraphy::stratchart::kFormatExtensions[k];
        ui::DialogScript script;
        script.expect(DialogKind::SaveFile, true, path);
        form->expImageButton->click();
        EXPECT_EQ(script.texts(DialogKind::Message), QStringList());
        EXPECT_EQ(QImageReader(path).size(), QSize(160, 375)) << path.toStdString();
    }
    // SVG and PDF; an unwritable path shows its reason and clears the flag.
    for (int k = 0; k <= 1; ++k) {
        form->ComboBox1->setCurrentIndex(k);
        ui::DialogScript script;
        script.expect(DialogKind::SaveFile, true, base + QString::number(k) + ".svg");
        form->expImageButton->click();
        EXPECT_EQ(script.texts(DialogKind::Message), QStringList());
        QFile f(base + QString::number(k) + (k == 0 ? ".svg" : ".pdf"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << k;
        EXPECT_TRUE(f.readAll().startsWith(k == 0 ? "<svg " : "%PDF-1.4"));
        ui::DialogScript failing;
        failing.expect(DialogKind::SaveFile, true, base + "/no/such/dir/c.svg").expect(DialogKind::Message);
        form->expImageButton->click();
        EXPECT_EQ(failing.texts(DialogKind::Message).size(), 1);
        EXPECT_FALSE(form->svgWrite());
        EXPECT_FALSE(form->pdfWrite());
    }
}

// A bitmap export goes to a temporary file renamed over the target: a
// failing write keeps the old file whole and names its reason, and a pipe
// is refused rather than written into.
TEST_F(StratChartWindow, ABitmapExportThatFailsKeepsTheOldFile)
{
    form->execute();
    form->addButton->click();
    testutil::TempDir dir("stratchartfull");
    const std::string oldBytes(3000, 'x');
    for (int k = 2; k <= 6; ++k) {
        if (k == 4)
            continue; // GIF has its own writer
        const QString path = QString::fromStdString(dir.file("old")) + stratigraphy::stratchart::kFormatExtensions[k];
        SCOPED_TRACE(path.toStdString());
        testutil::writeFile(path.toStdString(), oldBytes);
        form->ComboBox1->setCurrentIndex(k);
        ui::DialogScript script;
        script.expect(DialogKind::SaveFile, true, path)
            .expect(DialogKind::Confirmation, true)
            .expect(DialogKind::Message);
        {
            testutil::FileSizeLimit full(100);
            form->expImageButton->click();
        }
        EXPECT_EQ(script.texts(DialogKind::Message),
                  QStringList{"Cannot save " + QFileInfo(path).fileName() + ": File too large"});
        EXPECT_EQ(testutil::readFile(path.toStdString()), oldBytes);
    }
    const std::string pipe = dir.file("pipe.png");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    form->ComboBox1->setCurrentIndex(5);
    ui::DialogScript script;
    script.expect(DialogKind::SaveFile, true, QString::fromStdString(pipe))
        .expect(DialogKind::Confirmation, true)
        .expect(DialogKind::Message);
    form->expImageButton->click();
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0);
    ::close(reader);
    EXPECT_EQ(script.texts(DialogKind::Message), QStringList{"Cannot save pipe.png: Not a regular file"});
}

TEST_F(StratChartWindow, CommaSeparatorAndReservedTextInTheDocuments)
{
    struct Restore {
        ~Restore() { base::setDecimalSeparator('.'); }
    } restore;
    base::setDecimalSeparator(',');
    column(1, "level", {"0,5", "2,25", "x", "4", "1"});
    form->execute();
    form->addButton->click();
    EXPECT_EQ(form->bottomlevelEdit->text(), "0,5");
    EXPECT_EQ(form->toplevelEdit->text(), "4");
    Tspanel* p = form->graphs()[0];
    p->dataCombo->setCurrentIndex(2);
    p->levelsCheck->setChecked(true);
    type(p->titleEdit, "a<b (c)\\");
    testutil::TempDir dir("stratchartcomma");
    for (int k = 0; k <= 1; ++k) {
        const QByteArray bytes = exportAs(k, QString::fromStdString(dir.file("c")) + (k == 0 ? ".svg" : ".pdf"));
        expectPointDecimals(QString::fromUtf8(bytes));
        if (k == 0) {
            QXmlStreamReader xml(bytes);
            QString title;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QStringLiteral("text") && title.isEmpty())
                    title = xml.readElementText();
            }
            EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
            EXPECT_EQ(title, "a<b (c)\\");
            EXPECT_TRUE(bytes.contains("y2=\"335\""));
        } else {
            EXPECT_TRUE(bytes.contains("(a<b \\(c\\)\\\\)Tj"));
        }
    }
    // The level edits keep the shared separator.
    EXPECT_EQ(form->bottomlevelEdit->text(), "0,5");
}

TEST_F(StratChartWindow, AllNineTypesUnderACommaSeparator)
{
    struct Restore {
        ~Restore() { base::setDecimalSeparator('.'); }
    } restore;
    base::setDecimalSeparator(',');
    column(2, "a", {"1,5", "5", "3", "2,25", "4"});
    column(4, "zone", {"Jurassic", "a<b", "Ediacaran", "Holocene", "x"}, "String");
    column(5, "rock", {"sst", "CGL", "SLS", "IGN", "MIS"}, "String");
    select(1, 5, 5);
    form->execute();
    const int data[9][2] = {{1, 1}, {2, 2}, {1, 1}, {1, 1}, {2, 2}, {1, 2}, {1, 2}, {3, 3}, {4, 4}};
    for (int type = 0; type < 9; ++type) {
        form->addButton->click();
        Tspanel* p = form->graphs().back();
        p->typecombo->setCurrentIndex(type);
        p->dataCombo->setCurrentIndex(data[type][0]);
        p->data2combo->setCurrentIndex(data[type][1]);
    }
    testutil::TempDir dir("stratchartnine");
    for (int k = 0; k <= 1; ++k) {
        const QString text =
            QString::fromUtf8(exportAs(k, QString::fromStdString(dir.file("nine")) + (k == 0 ? ".svg" : ".pdf")));
        expectPointDecimals(text);
        if (k == 0) {
            QXmlStreamReader xml(text);
            int paths = 0, circles = 0, rects = 0;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    paths += xml.name() == QStringLiteral("path");
                    circles += xml.name() == QStringLiteral("circle");
                    rects += xml.name() == QStringLiteral("rect");
                }
            }
            EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
            // Line, Line+dots, Silhouette and two stacked bands; dots of two
            // panels; bars, spindle bars, zones and lithology backgrounds.
            EXPECT_EQ(paths, 5);
            EXPECT_GE(circles, 8);
            EXPECT_GE(rects, 4 + 4 + 4);
            EXPECT_TRUE(text.contains("fill=\"rgb(52,178,201)\""));
            EXPECT_TRUE(text.contains(">a&#60;b</text>"));
        } else {
            EXPECT_TRUE(text.contains("q 0 0 0 RG 0.941 0.941 0.941 rg 1 w "));
            EXPECT_TRUE(text.contains(" re b Q "));
        }
    }
}

TEST_F(StratChartWindow, NativeFileRoundTrip)
{
    form->execute();
    form->addButton->click();
    form->addButton->click();
    type(form->heightEdit, "420");
    form->leveltickSpinBox->setValue(7);
    form->FontSizePicker1->setValue(11);
    Tspanel* p = form->graphs()[1];
    type(p->widthEdit, "130");
    type(p->titleEdit, "Panel b");
    p->depthCombo->setCurrentIndex(1); // levels from column a: 1..5
    p->dataCombo->setCurrentIndex(2);
    p->typecombo->setCurrentIndex(4);
    p->levelsCheck->setChecked(true);
    p->levelsrCheck->setChecked(true);
    type(p->xstartEdit, "0.125");
    // The level range set by hand after the combo: kept by the file.
    type(form->bottomlevelEdit, "-3");
    type(form->toplevelEdit, "55");
    const std::string text = shell::orvoText(main.doc);
    EXPECT_NE(text.find("<stratchart 420 -3 55 0 \"Segoe UI\" 11 7 >"), std::string::npos) << text;
    // The panel is rebuilt: the old one is freed (its address may be reused).
    const QPointer<Tspanel> old = p;

    // Reading it back through the document's link rebuilds the chart.
    {
        ui::DialogScript script;
        shell::ReadContext context;
        const auto r = shell::openDataFile(main.doc, "/data/chart.dat", text, context);
        ASSERT_EQ(r.outcome, shell::OpenOutcome::Opened) << r.message;
    }
    ASSERT_EQ(form->graphs().size(), 2u);
    EXPECT_EQ(form->chartHeight(), 420);
    EXPECT_EQ(form->chart().bottomlevel, -3);
    EXPECT_EQ(form->chart().toplevel, 55);
    EXPECT_FALSE(form->depthCheck->isChecked());
    EXPECT_EQ(form->FontSizePicker1->value(), 11);
    EXPECT_EQ(form->leveltickSpinBox->value(), 7);
    EXPECT_EQ(form->chartWidth(), 60 + 100 + 130);
    Tspanel* q = form->graphs()[1];
    EXPECT_TRUE(old.isNull() || old.data() != q);
    EXPECT_EQ(q->graphwidth, 130);
    EXPECT_EQ(q->titleEdit->text(), "Panel b");
    EXPECT_EQ(q->depthCombo->currentIndex(), 1);
    EXPECT_EQ(q->dataCombo->currentIndex(), 2);
    EXPECT_EQ(q->data2combo->currentIndex(), 2);
    EXPECT_EQ(q->typecombo->currentIndex(), 4);
    EXPECT_TRUE(q->levelsCheck->isChecked());
    EXPECT_TRUE(q->levelsrCheck->isChecked());
    EXPECT_EQ(q->xstartEdit->text(), "0.125");
    // The x end is the data maximum of column b after loading.
    EXPECT_EQ(q->xendEdit->text(), "1");
    EXPECT_EQ(q->xend, 1);
    EXPECT_EQ(q->xstart, 0.125);
    // Written again, the file is the same.
    EXPECT_EQ(shell::orvoText(main.doc), text);
}

} // namespace stratchartform_test
