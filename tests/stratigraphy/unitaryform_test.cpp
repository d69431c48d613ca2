// The unitary associations window offscreen on the document: the checks of
// execute, the section list and similarities, a second execute, the two user
// tables with their files, the dictionary look-up and Copy by inner tab.

#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/tempfiles.h"
#include "common/windowtest.h"

#include "graph/ui/imageplotbox.h"
#include "shell/document/sheetlayout.h"
#include "stratigraphy/registration.h"
#include "stratigraphy/unitaryform.h"
#include "ui/resultgrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace unitaryform_test {

using testutil::control;
using ui::DialogKind;

struct Level {
    std::string section;
    std::string name;
    std::string cells; // '1' present, '0' absent, '.' empty cell
};

// A main window with a datum dictionary.
class DictionaryMain : public testutil::DocumentMain {
public:
    std::map<std::string, std::string> names;
    int dictionaryCount() const override { return static_cast<int>(names.size()); }
    std::optional<std::string> dictionaryName(const std::string& code) const override
    {
        const auto it = names.find(code);
        return it == names.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
};

class UnitaryWindow : public testutil::WindowTest {
protected:
    UnitaryWindow() { ui::setMainForm(&dictMain); }

    // Column 1 the sections (a group column unless `group` is false), the
    // taxa T1.. after it, the level names in the name column; all selected.
    void levels(const std::vector<Level>& rows, bool group = true, int taxa = 0, bool secondGroup = false)
    {
        auto& sheet = dictMain.doc.sheet;
        const int n = taxa > 0 ? taxa : static_cast<int>(rows.front().cells.size());
        sheet.resize(std::max(sheet.rowCount(), shell::kFirstDataRow + static_cast<int>(rows.size()) + 2),
                     std::max(sheet.colCount(), shell::kFirstDataCol + n + 2));
        sheet.setText(shell::kFirstDataCol, shell::kNameRow, "section");
        if (group)
            sheet.setText(shell::kFirstDataCol, shell::kTypeRow, "Group");
        for (int j = 1; j <= n; ++j)
            sheet.setText(shell::kFirstDataCol + j, shell::kNameRow, "T" + std::to_string(j));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int r = shell::kFirstDataRow + static_cast<int>(i);
            sheet.setText(shell::kFirstDataCol, r, rows[i].section);
            sheet.setText(shell::kNameCol, r, rows[i].name);
            for (int j = 1; j <= n; ++j) {
                const char c = j <= static_cast<int>(rows[i].cells.size()) ? rows[i].cells[static_cast<std::size_t>(j - 1)] : '1';
                if (c != '.')
                    sheet.setText(shell::kFirstDataCol + j, r, c == '1' ? "1" : "0");
            }
        }
        // A second group column, after the taxa, labelling every row alike.
        if (secondGroup) {
            sheet.setText(shell::kFirstDataCol + n + 1, shell::kTypeRow, "Group");
            sheet.setText(shell::kFirstDataCol + n + 1, shell::kNameRow, "other");
            for (std::size_t i = 0; i < rows.size(); ++i)
                sheet.setText(shell::kFirstDataCol + n + 1, shell::kFirstDataRow + static_cast<int>(i), "all");
        }
        dictMain.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol + n + (secondGroup ? 1 : 0),
                                           shell::kFirstDataRow + static_cast<int>(rows.size()) - 1);
    }
    static std::vector<std::string> column(const ui::ResultGrid* grid, int c)
    {
        std::vector<std::string> cells;
        for (int r = 0; r < grid->rowCount(); ++r)
            cells.push_back(grid->cellText(c, r));
        return cells;
    }
    static QWidget* showTab(TunitaryForm* form, int outer, QTabWidget* inner, int index)
    {
        form->TabControl1()->setCurrentIndex(outer);
        inner->setCurrentIndex(index);
        return inner->currentWidget();
    }

    DictionaryMain dictMain;
    testutil::ScriptedDialogs script;
};

const std::vector<Level> kThreeSections = {
    {"A", "a1", "1110"}, {"A", "a2", "0110"}, {"B", "b1", "0111"}, {"B", "b2", "0001"}, {"C", "c1", "1..."},
};

TEST_F(UnitaryWindow, ChecksRefuseTheSelectionAndKeepTheWindowHidden)
{
    struct Case {
        const char* what;
        std::vector<Level> rows;
        int taxa;
        bool group;
        QString message; // empty: accepted
    };
    const Case cases[] = {
        {"4095 taxa", {{"A", "a", ""}, {"B", "b", ""}}, 4095, true, {}},
        {"4096 taxa", {{"A", "a", ""}, {"B", "b", ""}}, 4096, true, "Too many taxa (max 4095)"},
        {"one taxon", {{"A", "a", "1"}, {"B", "b", "1"}}, 1, true, "Too few taxa (min 2)"},
        {"no group column", {{"1", "a", "11"}, {"2", "b", "11"}}, 2, false, "Need one group column (sections)"},
        {"section returning", {{"A", "a", "11"}, {"B", "b", "11"}, {"A", "c", "11"}}, 2, true,
         "The rows of section A are not consecutive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dictMain.doc.sheet.resize(0, 0);
        levels(c.rows, c.group, c.taxa);
        owner = std::make_unique<QWidget>();
        if (!c.message.isEmpty())
            script.expect(DialogKind::Error);
        auto* form = ui::showform<TunitaryForm>(owner.get());
        form->execute();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(form->isVisible());
            ASSERT_NE(form->selection(), nullptr);
            EXPECT_EQ(form->selection()->numcolumns, c.taxa);
        } else {
            EXPECT_EQ(script.texts(DialogKind::Error).last(), c.message);
            EXPECT_FALSE(form->isVisible());
            EXPECT_EQ(form->selection(), nullptr);
        }
    }
}

TEST_F(UnitaryWindow, OpensFromTheMenuWithItsSectionsAndTheirSimilarities)
{
    levels(kThreeSections);
    auto* form = choose<TunitaryForm>(stratigraphy::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Unitary associations");
    EXPECT_FALSE(form->computed());

    auto* list = control<QListWidget>(form, "sectionListBox");
    ASSERT_EQ(list->count(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(list->item(k)->text(), QString(QChar('A' + k)));
        EXPECT_TRUE(list->item(k)->isSelected());
    }
    for (const char* name : {"reshorLabel", "maxcliqLabel", "contraLabel", "cyclesLabel", "virtuaLabel", "uaLabel",
                             "statusLabel"})
        EXPECT_EQ(control<QLabel>(form, name)->text(), "") << name;
    EXPECT_EQ(control<QPushButton>(form, "goButton")->text(), "Compute");

    // A {1, 2, 3}, B {2, 3, 4}: 2 of 4; A and C share taxon 1 of 3; B and C
    // nothing; C's empty cells are absences.
    const auto* grid = control<ui::ResultGrid>(form, "secsimGrid");
    EXPECT_EQ(column(grid, 0), (std::vector<std::string>{"Section 1", "A", "A", "B"}));
    EXPECT_EQ(column(grid, 1), (std::vector<std::string>{"Section 2", "B", "C", "C"}));
    EXPECT_EQ(column(grid, 2), (std::vector<std::string>{"Common species", "2", "1", "0"}));
    EXPECT_EQ(column(grid, 3), (std::vector<std::string>{"Percentage", "50", "33", "0"}));

    // The user tables' headers.
    const auto* hard = control<ui::ResultGrid>(form, "hardsuperposGrid");
    EXPECT_EQ(hard->cellText(0, 0), "Taxon above");
    EXPECT_EQ(hard->cellText(1, 0), "Taxon below");
    const auto* marker = control<ui::ResultGrid>(form, "markerGrid");
    EXPECT_EQ(marker->cellText(0, 0), "Sample below");
    EXPECT_EQ(marker->cellText(1, 0), "Sample above");
    EXPECT_EQ(marker->cellText(2, 0), "Marker name");

    // The pages: grids without a header row, and the plots at their size.
    for (const char* name : {"longestGrid", "cherryGrid", "unmergedGrid", "Z4Grid"})
        EXPECT_FALSE(control<ui::ResultGrid>(form, name)->fixedRow()) << name;
    for (const char* name : {"PaintBox1", "PaintBox2", "PaintBox3", "PaintBox4"})
        EXPECT_EQ(control<graph::ImagePlotBox>(form, name)->image().size(), QSize(472, 392)) << name;
}

TEST_F(UnitaryWindow, WithTwoGroupColumnsTheFirstGivesTheSections)
{
    levels(kThreeSections, true, 0, true);
    auto* form = open<TunitaryForm>();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->selection()->numcolumns, 4);
    ASSERT_EQ(form->sectionListBox->count(), 3);
    EXPECT_EQ(form->sectionListBox->item(2)->text(), "C");
    EXPECT_EQ(form->secsimGrid->rowCount(), 4);
}

TEST_F(UnitaryWindow, TheTablesSaveAndLoadTheirFiles)
{
    levels(kThreeSections);
    auto* form = open<TunitaryForm>();
    auto* hard = form->hardsuperposGrid;
    testutil::TempDir dir("unitary_tables");

    // A file with blanks in names, LF line ends and no final line end; a
    // line with one token leaves the second cell alone.
    const std::string in = dir.file("hard.txt");
    testutil::writeFile(in, "Globigerina bulloides\tOrbulina universa\t\n.\tT2\nT3 T4 T5");
    script.expect(DialogKind::OpenFile, true, QString::fromStdString(in));
    form->hardsuperpos_loadButtonClick();
    EXPECT_EQ(hard->cellText(0, 1), "Globigerina bulloides");
    EXPECT_EQ(hard->cellText(1, 1), "Orbulina universa");
    EXPECT_EQ(hard->cellText(0, 2), "");
    EXPECT_EQ(hard->cellText(1, 2), "T2");
    EXPECT_EQ(hard->cellText(0, 3), "T3");
    EXPECT_EQ(hard->cellText(1, 3), "T4");
    const int rows = hard->rowCount();

    // Saved as the program writes it, then read back cell for cell.
    const std::string out = dir.file("saved.txt");
    script.expect(DialogKind::SaveFile, true, QString::fromStdString(out));
    form->hardsuperpos_saveButtonClick();
    EXPECT_EQ(testutil::readFile(out), "Globigerina bulloides\tOrbulina universa\t\r\n.\tT2\t\r\nT3\tT4\t\r\n");
    EXPECT_EQ(script.records().back().text, "Text (*.txt)");

    // More lines than rows: the grid grows to the row after the last line
    // and keeps rows beyond the file; it never shrinks.
    std::string many;
    for (int k = 1; k <= 20; ++k)
        many += "a" + std::to_string(k) + "\tb" + std::to_string(k) + "\t\r\n";
    testutil::writeFile(in, many);
    script.expect(DialogKind::OpenFile, true, QString::fromStdString(in));
    form->hardsuperpos_loadButtonClick();
    EXPECT_GE(rows, 4);
    EXPECT_EQ(hard->rowCount(), 22);
    EXPECT_EQ(hard->cellText(1, 20), "b20");
    script.expect(DialogKind::OpenFile, true, QString::fromStdString(out));
    form->hardsuperpos_loadButtonClick();
    EXPECT_EQ(hard->rowCount(), 22);
    EXPECT_EQ(hard->cellText(0, 3), "T3");
    EXPECT_EQ(hard->cellText(0, 4), "a4");

    // An unreadable file: the message, the table unchanged.
    script.expect(DialogKind::OpenFile, true, QString::fromStdString(dir.file("missing.txt")));
    script.expect(DialogKind::Error);
    form->hardsuperpos_loadButtonClick();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Could not open file");
    EXPECT_EQ(hard->cellText(0, 1), "Globigerina bulloides");

    // The marker table: three fields; a row with only a marker name is not saved.
    testutil::writeFile(in, "b1\t.\tM one\t\r\n.\ta2\tM two\t\r\n.\t.\tname only\t\r\n");
    script.expect(DialogKind::OpenFile, true, QString::fromStdString(in));
    form->loadmarkerButtonClick();
    script.expect(DialogKind::SaveFile, true, QString::fromStdString(out));
    script.expect(DialogKind::Confirmation, true);
    form->savemarkerButtonClick();
    EXPECT_EQ(testutil::readFile(out), "b1\t.\tM one\t\r\n.\ta2\tM two\t\r\n");
    const auto rowsRead = form->markerRows();
    EXPECT_EQ(rowsRead[0], (std::array<std::string, 3>{"b1", "", "M one"}));
    EXPECT_EQ(rowsRead[2], (std::array<std::string, 3>{"", "", "name only"}));

    // A second execute keeps what the tables hold.
    form->execute();
    EXPECT_EQ(hard->cellText(0, 1), "Globigerina bulloides");
    EXPECT_EQ(form->markerGrid->cellText(2, 2), "M two");
}

TEST_F(UnitaryWindow, ASecondExecuteClearsTheResultPagesAndTakesTheNewSections)
{
    levels(kThreeSections);
    auto* form = open<TunitaryForm>();
    form->uaGrid->setSize(3, 3);
    form->uaGrid->setCell(1, 1, "1");
    form->reshorLabel->setText("5");
    levels({{"X", "x1", "1100"}, {"Y", "y1", "0011"}});
    form->execute();
    EXPECT_EQ(form->uaGrid->rowCount(), 0);
    EXPECT_EQ(form->reshorLabel->text(), "");
    EXPECT_FALSE(form->computed());
    EXPECT_EQ(form->sectionListBox->count(), 2);
    EXPECT_EQ(column(form->secsimGrid, 3), (std::vector<std::string>{"Percentage", "0"}));
}

TEST_F(UnitaryWindow, TaxonNamesComeFromTheDictionaryWhenOneIsLoaded)
{
    levels(kThreeSections);
    auto* form = open<TunitaryForm>();
    EXPECT_EQ(form->finddict("T1"), "T1");
    dictMain.names = {{"T1", "Globorotalia menardii"}, {"T2", "Orbulina universa"}};
    EXPECT_EQ(form->finddict("T1"), "Globorotalia menardii");
    EXPECT_EQ(form->finddict("T3"), "T3");
}

TEST_F(UnitaryWindow, CopyTakesTheGridOfTheInnerTabShowing)
{
    levels(kThreeSections);
    auto* form = open<TunitaryForm>();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("before");
    showTab(form, 0, form->TabControl2, 0); // Control > Run
    form->copyButtonClick();
    EXPECT_EQ(clipboard->text(), "before");

    showTab(form, 0, form->TabControl2, 1);
    form->copyButtonClick();
    EXPECT_EQ(clipboard->text().toStdString(), form->secsimGrid->toText());

    form->Z4Grid->setSize(4, 1);
    form->Z4Grid->setCell(0, 0, "T1");
    showTab(form, 1, form->TabControl5, 6);
    form->copyButtonClick();
    EXPECT_EQ(clipboard->text().toStdString(), form->Z4Grid->toText());

    showTab(form, 3, form->TabControl3, 0); // the graph of cliques
    form->copyButtonClick();
    EXPECT_EQ(clipboard->image().size(), form->PaintBox1->image().size());
}

} // namespace unitaryform_test
