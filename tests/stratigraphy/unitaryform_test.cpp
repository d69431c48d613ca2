// The unitary associations window offscreen on the document: the checks of
// execute, the section list and similarities, a second execute, the two user
// tables with their files, the dictionary look-up and Copy by inner tab.

#include "common/testdata.h"
#include "common/controls.h"
#include "common/dialogscript.h"
#include "common/tempfiles.h"
#include "common/windowtest.h"

#include "graph/ui/imageplotbox.h"
#include "shell/document/sheetlayout.h"
#include "stratigraphy/registration.h"
#include "stratigraphy/uacontdetailform.h"
#include "stratigraphy/unitaryform.h"
#include "ui/resultgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QXmlStreamReader>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <fstream>
#include <map>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

namespace unitaryform_test {

using testutil::control;
namespace ua = stratigraphy::unitary;
using ui::DialogKind;

// One row of the sheet. A cells string shorter than the number of taxa is filled up with '1' by
// levels, which lets a case with thousands of taxa give an empty string.
struct Level {
    std::string section;
    std::string name;
    std::string cells; // '1' present, '0' absent, '.' empty cell
};

// A main window with a datum dictionary.
class DictionaryMain : public testutil::DocumentMain {
public:
    // Public so that a test can load a dictionary while a window is already open. Left empty, it
    // counts as no dictionary.
    std::map<std::string, std::string> names;
    int dictionaryCount() const override { return static_cast<int>(names.size()); }
    std::optional<std::string> dictionaryName(const std::string& code) const override
    {
        // An unknown code gives nullopt, and not an empty name, so the caller can fall back on the
        // code itself.
        const auto it = names.find(code);
        return it == names.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
};

// Gives the tests a main window with a sheet and a dictionary, and a script that answers dialogs.
// The main form is set in the constructor, before a test opens its window, so that the window
// reads this sheet.
class UnitaryWindow : public testutil::WindowTest {
protected:
    UnitaryWindow() { ui::setMainForm(&dictMain); }

    // Column 1 the sections (a group column unless `group` is false), the
    // taxa T1.. after it, the level names in the name column; all selected.
    void levels(const std::vector<Level>& rows, bool group = true, int taxa = 0, bool secondGroup = false)
    {
        // The sheet grows but does not shrink here, and cells outside the new rows keep their old
        // content. A test that goes on to a smaller or differently typed table empties the sheet
        // with resize(0, 0) first, or relies on the selection to leave the old cells out.
        auto& sheet = dictMain.doc.sheet;
        // A positive taxa overrides the width; otherwise the first row decides it, so rows must
        // not be empty.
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
                // Columns past the end of the string count as present, so no taxon is left without
                // an occurrence when the string is empty.
                const char c =
                    j <= static_cast<int>(rows[i].cells.size()) ? rows[i].cells[static_cast<std::size_t>(j - 1)] : '1';
                // A '.' writes nothing, so on a sheet used before the old cell would show through.
                if (c != '.')
                    sheet.setText(shell::kFirstDataCol + j, r, c == '1' ? "1" : "0");
            }
        }
        // A second group column, after the taxa, labelling every row alike.
        if (secondGroup) {
            // Placed after the taxa, so that this column is the second group column and the one
            // holding the sections stays first.
            sheet.setText(shell::kFirstDataCol + n + 1, shell::kTypeRow, "Group");
            sheet.setText(shell::kFirstDataCol + n + 1, shell::kNameRow, "other");
            for (std::size_t i = 0; i < rows.size(); ++i)
                sheet.setText(shell::kFirstDataCol + n + 1, shell::kFirstDataRow + static_cast<int>(i), "all");
        }
        // The selection is what the window analyses: the section column, the n taxa and, if there
        // is one, the second group column. The two spare rows and columns made by resize stay
        // outside it.
        dictMain.doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow,
                                           shell::kFirstDataCol + n + (secondGroup ? 1 : 0),
                                           shell::kFirstDataRow + static_cast<int>(rows.size()) - 1);
    }
    // Row 0 is the heading row of a grid, so the first string is the heading.
    static std::vector<std::string> column(const ui::ResultGrid* grid, int c)
    {
        std::vector<std::string> cells;
        for (int r = 0; r < grid->rowCount(); ++r)
            cells.push_back(grid->cellText(c, r));
        return cells;
    }
    // The outer tab must be the one that holds inner, as Copy looks at the page showing on both
    // levels.
    static QWidget* showTab(TunitaryForm* form, int outer, QTabWidget* inner, int index)
    {
        form->TabControl1()->setCurrentIndex(outer);
        inner->setCurrentIndex(index);
        return inner->currentWidget();
    }

    DictionaryMain dictMain;
    testutil::ScriptedDialogs script;
};

// Sections are runs of adjacent rows, as the window's checks demand. In C the last three cells are
// left empty instead of being 0, so that empty cells are covered as well.
const std::vector<Level> kThreeSections = {
    {"A", "a1", "1110"}, {"A", "a2", "0110"}, {"B", "b1", "0111"}, {"B", "b2", "0001"}, {"C", "c1", "1..."},
};

TEST_F(UnitaryWindow, ChecksRefuseTheSelectionAndKeepTheWindowHidden)
{
    // An accepted case has an empty message; a refused one expects exactly this text in an error
    // dialog.
    struct Case {
        const char* what;
        std::vector<Level> rows;
        int taxa;
        bool group;
        QString message; // empty: accepted
    };
    // The first two cases sit on either side of the upper limit of 4095, and the third lies just
    // under the lower limit of 2. Their cells are left to be filled with '1'.
    const Case cases[] = {
        {"4095 taxa", {{"A", "a", ""}, {"B", "b", ""}}, 4095, true, {}},
        {"4096 taxa", {{"A", "a", ""}, {"B", "b", ""}}, 4096, true, "Too many taxa (max 4095)"},
        {"one taxon", {{"A", "a", "1"}, {"B", "b", "1"}}, 1, true, "Too few taxa (min 2)"},
        {"no group column", {{"1", "a", "11"}, {"2", "b", "11"}}, 2, false, "Need one group column (sections)"},
        {"section returning",
         {{"A", "a", "11"}, {"B", "b", "11"}, {"A", "c", "11"}},
         2,
         true,
         "The rows of section A are not consecutive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the "Group" type of an earlier case would stay in the section column, and
        // the case without a group column would be accepted.
        dictMain.doc.sheet.resize(0, 0);
        levels(c.rows, c.group, c.taxa);
        // Replacing the owner deletes the window of the previous case, so each case starts with a
        // new one.
        owner = std::make_unique<QWidget>();
        // The answer has to be scripted before execute, as the dialog opens during that call.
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
            // A refused selection must not be kept: a null selection and a hidden window go
            // together.
            EXPECT_EQ(form->selection(), nullptr);
        }
    }
}

TEST_F(UnitaryWindow, OpensFromTheMenuWithItsSectionsAndTheirSimilarities)
{
    levels(kThreeSections);
    // Goes through the registered menu entry, so the registration is covered along with the window
    // itself.
    auto* form = choose<TunitaryForm>(stratigraphy::registerWindows);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Unitary associations");
    EXPECT_FALSE(form->computed());

    auto* list = control<QListWidget>(form, "sectionListBox");
    ASSERT_EQ(list->count(), 3);
    for (int k = 0; k < 3; ++k) {
        // The sections stand in the order of the sheet, and all of them start selected.
        EXPECT_EQ(list->item(k)->text(), QString(QChar('A' + k)));
        EXPECT_TRUE(list->item(k)->isSelected());
    }
    for (const char* name :
         {"reshorLabel", "maxcliqLabel", "contraLabel", "cyclesLabel", "virtuaLabel", "uaLabel", "statusLabel"})
        EXPECT_EQ(control<QLabel>(form, name)->text(), "") << name;
    EXPECT_EQ(control<QPushButton>(form, "goButton")->text(), "Compute");

    // A {1, 2, 3}, B {2, 3, 4}: 2 of 4; A and C share taxon 1 of 3; B and C
    // nothing; C's empty cells are absences.
    const auto* grid = control<ui::ResultGrid>(form, "secsimGrid");
    // Three sections give three pairs, A-B, A-C and B-C, each on its own row below the heading.
    // The percentage is the shared taxa over the taxa of both sections together: 2 of 4 is 50, 1
    // of 3 is 33.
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
    // The images have their size before a computation has drawn anything, so Copy has a picture to
    // take.
    for (const char* name : {"PaintBox1", "PaintBox2", "PaintBox3", "PaintBox4"})
        EXPECT_EQ(control<graph::ImagePlotBox>(form, name)->image().size(), QSize(472, 392)) << name;
}

TEST_F(UnitaryWindow, WithTwoGroupColumnsTheFirstGivesTheSections)
{
    levels(kThreeSections, true, 0, true);
    auto* form = open<TunitaryForm>();
    ASSERT_TRUE(form->isVisible());
    // Neither group column counts as a taxon.
    EXPECT_EQ(form->selection()->numcolumns, 4);
    ASSERT_EQ(form->sectionListBox->count(), 3);
    EXPECT_EQ(form->sectionListBox->item(2)->text(), "C");
    // The heading and the three pairs of A, B and C. Sections taken from the second group column,
    // with its single label "all", would give no pair.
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
    // The first two lines hold a tab and are split at tabs, which keeps the blank inside a name.
    // The third has none and is split at blanks, and its third token, T5, is dropped because the
    // table has two columns. A "." is read as an empty cell.
    testutil::writeFile(in, "Globigerina bulloides\tOrbulina universa\t\n.\tT2\nT3 T4 T5");
    // The file dialog opens inside the button's handler, so its answer is scripted first.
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
    // Writing is stricter than reading: a tab after each field, a "." for an empty cell and CR LF
    // after each row, including the last.
    EXPECT_EQ(testutil::readFile(out), "Globigerina bulloides\tOrbulina universa\t\r\n.\tT2\t\r\nT3\tT4\t\r\n");
    EXPECT_EQ(script.records().back().text, "Text (*.txt)");

    // More lines than rows: the grid grows to the row after the last line
    // and keeps rows beyond the file; it never shrinks.
    std::string many;
    // Twenty lines need rows 1 to 20, one free row after them and the heading row, which makes the
    // 22 expected below.
    for (int k = 1; k <= 20; ++k)
        many += "a" + std::to_string(k) + "\tb" + std::to_string(k) + "\t\r\n";
    testutil::writeFile(in, many);
    script.expect(DialogKind::OpenFile, true, QString::fromStdString(in));
    form->hardsuperpos_loadButtonClick();
    EXPECT_GE(rows, 4);
    EXPECT_EQ(hard->rowCount(), 22);
    EXPECT_EQ(hard->cellText(1, 20), "b20");
    // Loads the three-row file over the longer table. Rows 1 to 3 are replaced, while row 4 still
    // holds "a4" from before.
    script.expect(DialogKind::OpenFile, true, QString::fromStdString(out));
    form->hardsuperpos_loadButtonClick();
    EXPECT_EQ(hard->rowCount(), 22);
    EXPECT_EQ(hard->cellText(0, 3), "T3");
    EXPECT_EQ(hard->cellText(0, 4), "a4");

    // An unreadable file: the message, the table unchanged.
    script.expect(DialogKind::OpenFile, true, QString::fromStdString(dir.file("missing.txt")));
    // Two dialogs follow each other: the file choice, then the message that the file cannot be
    // opened.
    script.expect(DialogKind::Error);
    form->hardsuperpos_loadButtonClick();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Could not open file: No such file or directory");
    EXPECT_EQ(hard->cellText(0, 1), "Globigerina bulloides");

    // The marker table: three fields; a row with only a marker name is not saved.
    testutil::writeFile(in, "b1\t.\tM one\t\r\n.\ta2\tM two\t\r\n.\t.\tname only\t\r\n");
    script.expect(DialogKind::OpenFile, true, QString::fromStdString(in));
    form->loadmarkerButtonClick();
    script.expect(DialogKind::SaveFile, true, QString::fromStdString(out));
    script.expect(DialogKind::Confirmation, true);
    form->savemarkerButtonClick();
    EXPECT_EQ(testutil::readFile(out), "b1\t.\tM one\t\r\n.\ta2\tM two\t\r\n");
    // markerRows leaves out the heading, so element 0 is row 1 of the grid, and the row with just
    // a marker name is still included.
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
    // Stands in for a result, so that clearing can be seen without running a computation.
    form->uaGrid->setSize(3, 3);
    form->uaGrid->setCell(1, 1, "1");
    form->reshorLabel->setText("5");
    // The sheet still holds the older, longer table. The new selection covers two rows, which is
    // why two sections are found below.
    levels({{"X", "x1", "1100"}, {"Y", "y1", "0011"}});
    form->execute();
    EXPECT_EQ(form->uaGrid->rowCount(), 0);
    EXPECT_EQ(form->reshorLabel->text(), "");
    EXPECT_FALSE(form->computed());
    EXPECT_EQ(form->sectionListBox->count(), 2);
    // Two sections give one pair, and X with taxa 1 and 2 shares nothing with Y.
    EXPECT_EQ(column(form->secsimGrid, 3), (std::vector<std::string>{"Percentage", "0"}));
}

TEST_F(UnitaryWindow, TaxonNamesComeFromTheDictionaryWhenOneIsLoaded)
{
    levels(kThreeSections);
    auto* form = open<TunitaryForm>();
    EXPECT_EQ(form->findDict("T1"), "T1");
    // Changed while the window is open: the look-up asks the main window at each call and does not
    // keep names from when it was opened.
    dictMain.names = {{"T1", "Globorotalia menardii"}, {"T2", "Orbulina universa"}};
    EXPECT_EQ(form->findDict("T1"), "Globorotalia menardii");
    EXPECT_EQ(form->findDict("T3"), "T3");
}

TEST_F(UnitaryWindow, CopyTakesTheGridOfTheInnerTabShowing)
{
    levels(kThreeSections);
    auto* form = open<TunitaryForm>();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A text the window would not produce, so a Copy that does nothing can be told from one that
    // copies an empty grid.
    clipboard->setText("before");
    showTab(form, 0, form->TabControl2, 0); // Control > Run
    form->copyButtonClick();
    EXPECT_EQ(clipboard->text(), "before");

    showTab(form, 0, form->TabControl2, 1);
    form->copyButtonClick();
    // Copy yields the same text as the grid's own toText.
    EXPECT_EQ(clipboard->text().toStdString(), form->secsimGrid->toText());

    // Filled by hand, because no computation has run and the page would otherwise have nothing to
    // recognise.
    form->Z4Grid->setSize(4, 1);
    form->Z4Grid->setCell(0, 0, "T1");
    showTab(form, 1, form->TabControl5, 6);
    form->copyButtonClick();
    EXPECT_EQ(clipboard->text().toStdString(), form->Z4Grid->toText());

    showTab(form, 3, form->TabControl3, 0); // the graph of cliques
    form->copyButtonClick();
    // A page with a plot puts an image on the clipboard instead of text.
    EXPECT_EQ(clipboard->image().size(), form->PaintBox1->image().size());
}

// ---- Compute ----

// Two sections with taxon 1 below 2 below 3, one taxon a level.
const std::vector<Level> kStack = {
    {"A", "a1", "001"}, {"A", "a2", "010"}, {"A", "a3", "100"},
    {"B", "b1", "001"}, {"B", "b2", "010"}, {"B", "b3", "100"},
};

// Adds to the window tests what a computation needs: a helper that runs one to its end, readers
// for grid rows and labels, and the large data set.
class UnitaryCompute : public UnitaryWindow {
protected:
    // Opens the window on the rows, starts the computation and waits for it to end. A failed wait
    // is recorded but the form is still returned, so callers check form->computed() themselves
    // before they read results.
    TunitaryForm* computed(const std::vector<Level>& rows)
    {
        levels(rows);
        auto* form = open<TunitaryForm>();
        form->goButton->click();
        EXPECT_TRUE(idle(form));
        return form;
    }
    static std::vector<std::string> row(const ui::ResultGrid* grid, int r)
    {
        std::vector<std::string> cells;
        for (int c = 0; c < grid->colCount(); ++c)
            cells.push_back(grid->cellText(c, r));
        return cells;
    }
    // The synthetic data set of the benchmark: 1,000 taxa in 20 sections.
    static std::vector<Level> benchLevels()
    {
        // Each line holds a section, a level and then the taxa present, numbered from 1 to 1000.
        // Lines that are empty or start with '#' are passed over.
        std::ifstream in(std::string(ORVO_TEST_DATA) + "/stratigraphy/ua_bench.txt");
        std::vector<Level> rows;
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream ls(line);
            int section = 0, level = 0;
            // The level number is read just to step over it; the name is built from the running
            // row number, so it is unique across sections.
            ls >> section >> level;
            std::string cells(1000, '0');
            for (int t = 0; ls >> t;)
                cells[static_cast<std::size_t>(t - 1)] = '1';
            rows.push_back({"S" + std::to_string(section), "L" + std::to_string(rows.size() + 1), cells});
        }
        return rows;
    }
    static std::vector<QString> labels(const TunitaryForm* form)
    {
        std::vector<QString> out;
        // The order is residual horizons, cliques, contradictions, cycles, virtual edges and
        // associations, the order in which a run fills them in. Expected lists in the tests depend
        // on it.
        for (const QLabel* l : {form->reshorLabel, form->maxcliqLabel, form->contraLabel, form->cyclesLabel,
                                form->virtuaLabel, form->uaLabel})
            out.push_back(l->text());
        return out;
    }
};

TEST_F(UnitaryCompute, AStackOfThreeTaxaEndToEnd)
{
    // By hand: three residual horizons {3}, {2}, {1} (b1, b2, b3), cliques the
    // same, no contradiction or cycle, path 3, 2, 1, no virtual edge, three
    // associations {1}, {2}, {3}, every level identifying one alone.
    auto* form = computed(kStack);
    ASSERT_TRUE(form->computed());
    // Six counts in the order of labels: three horizons, three cliques, nothing contradictory,
    // cyclic or virtual, and three associations.
    EXPECT_EQ(labels(form), (std::vector<QString>{"3", "3", "0", "0", "0", "3"}));
    EXPECT_EQ(form->statusLabel->text(), "");
    EXPECT_TRUE(form->goButton->isEnabled());

    const auto* ua = form->uaGrid;
    // Three leading columns, UA, N and D, and one for each taxon; a heading row and one row per
    // association.
    ASSERT_EQ(ua->colCount(), 6);
    ASSERT_EQ(ua->rowCount(), 4);
    EXPECT_EQ(row(ua, 0), (std::vector<std::string>{"UA", "N", "D", "T1", "T2", "T3"}));
    // The highest association comes first. N is its number of taxa. D is 2 where the association
    // below holds another taxon instead, and empty for association 1, which has none below it.
    EXPECT_EQ(row(ua, 1), (std::vector<std::string>{"3", "1", "2", "0", "0", "1"}));
    EXPECT_EQ(row(ua, 2), (std::vector<std::string>{"2", "1", "2", "0", "1", "0"}));
    EXPECT_EQ(row(ua, 3), (std::vector<std::string>{"1", "1", "", "1", "0", "0"}));
    EXPECT_EQ(ua->row0Height(), 80);
    EXPECT_EQ(ua->row0TextAngle(3), 90);

    EXPECT_EQ(row(form->corrGrid, 0), (std::vector<std::string>{"Section", "Level", "First UA", "Last UA"}));
    // Level a1 is the top of section A, so it falls in the highest association, 3, as both first
    // and last.
    EXPECT_EQ(row(form->corrGrid, 1), (std::vector<std::string>{"A", "a1", "3", "3"}));
    EXPECT_EQ(row(form->corrGrid, 6), (std::vector<std::string>{"B", "b3", "1", "1"}));
    // Clique 1 ({3}, b1) on the last row; the path 3, 2, 1 with its highest clique 1 on row 0.
    EXPECT_EQ(row(form->maxcliqGrid, 3), (std::vector<std::string>{"1", "b1", "0", "0", "1"}));
    EXPECT_EQ(row(form->maxcliqGrid, 1), (std::vector<std::string>{"3", "b3", "1", "0", "0"}));
    // No dictionary is loaded, so there are no names to switch to.
    EXPECT_FALSE(form->maxcliq_dictCheck->isEnabled());
    EXPECT_EQ(column(form->longestGrid, 0), (std::vector<std::string>{"1", "2", "3"}));
    // No dead end: one row, no cell written.
    EXPECT_EQ(form->cherryGrid->rowCount(), 1);
    EXPECT_EQ(form->cherryGrid->cellText(0, 0), "");
    // Row 0 holds the number of the section. In the column of section 2 the first "2" is therefore
    // a heading and the other three are cell values.
    EXPECT_EQ(column(form->reproGrid, 1), (std::vector<std::string>{"1", "2", "2", "2"}));
    EXPECT_EQ(column(form->reproGrid, 2), (std::vector<std::string>{"2", "2", "2", "2"}));
    EXPECT_EQ(row(form->realarcsGrid, 1), (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(row(form->realarcsGrid, 2), (std::vector<std::string>{"2", "1", "1"}));
    EXPECT_EQ(form->z4Label->text(), "0");
    // With no Z4 cycle found, this label shows a dash instead of a number.
    EXPECT_EQ(form->z4satLabel->text(), "-");

    // The statistics: no co-occurrence, contradiction or virtual edge (headers
    // only); both sections hold every taxon at association 1..3 alone.
    EXPECT_EQ(row(form->cooccurGrid, 0), (std::vector<std::string>{"Taxon 1", "Taxon 2", "Cooccurrences",
                                                                   "Superpositions", "Ratio", "FAD tax 1 (sol)"}));
    EXPECT_EQ(form->cooccurGrid->rowCount(), 1);
    EXPECT_EQ(form->contrasGrid->rowCount(), 1);
    EXPECT_EQ(row(form->virtualedgesGrid, 0), (std::vector<std::string>{"Taxon 1", "Taxon 2", "Frequency"}));
    EXPECT_EQ(form->virtualedgesGrid->rowCount(), 1);
    EXPECT_EQ(row(form->taxfreqGrid, 0), (std::vector<std::string>{"Taxon", "Localities"}));
    EXPECT_EQ(row(form->taxfreqGrid, 3), (std::vector<std::string>{"T3", "2"}));
    EXPECT_EQ(row(form->diachronGrid, 0),
              (std::vector<std::string>{"Taxon", "", "FADmin", "", "Section", "FADmax", "", "Section", "Da", "LADmin",
                                        "", "Section", "LADmax", "", "Section", "Dd", "Dt"}));
    // Both sections give taxon 2 the pair (2, 2) at its first and last appearance. The tie is
    // reported as section 1 in all four places, and 2 - 2 leaves Da, Dd and their sum Dt at 0.
    EXPECT_EQ(row(form->diachronGrid, 2), (std::vector<std::string>{"2", "T2", "2", "2", "1", "2", "2", "1", "0", "2",
                                                                    "2", "1", "2", "2", "1", "0", "0"}));
    EXPECT_EQ(form->diachronGrid->colWidth(1), 96);
    EXPECT_EQ(row(form->statsGrid, 0),
              (std::vector<std::string>{"Clique", "Z", "Zfrac", "D", "Dfrac", "V", "Vfrac", "C", "Cfrac"}));
    // With nothing to share out, the fractions are written as 0 and not as the result of dividing
    // 0 by 0.
    EXPECT_EQ(row(form->statsGrid, 3), (std::vector<std::string>{"b1", "0", "0", "0", "0", "0", "0", "0", "0"}));
    // One entry comes before the three that can be chosen, so the index of an entry equals its
    // number.
    EXPECT_EQ(form->maxcliqCombo->count(), 4);
    EXPECT_EQ(form->biostratCombo->count(), 4);
    for (QPushButton* b : {form->graphsetButton1, form->graphsetButton2, form->graphsetButton3, form->graphsetButton4})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

    // The distribution of taxon 1: "2" in UA 1 in both sections, "0" elsewhere.
    EXPECT_EQ(column(form->distributionGrid, 1), (std::vector<std::string>{"1", "0", "0", "2"}));
    // Moving the spin box fills the grid anew from the results already held, without another
    // computation. Taxon 3 then stands in the top row.
    form->taxdistribSpin->setValue(3);
    EXPECT_EQ(column(form->distributionGrid, 2), (std::vector<std::string>{"2", "2", "0", "0"}));
    EXPECT_EQ(form->taxLabel2->text(), "T3");

    // Compute again: the same.
    const std::string before = ua->toText() + form->corrGrid->toText() + form->maxcliqGrid->toText();
    form->goButton->click();
    ASSERT_TRUE(idle(form));
    EXPECT_EQ(ua->toText() + form->corrGrid->toText() + form->maxcliqGrid->toText(), before);
}

// Splits a line at tabs, keeping empty fields.
static std::vector<std::string> tabFields(const std::string& line)
{
    // Starts with one empty field, so a line with n tabs gives n + 1 fields and an empty line
    // gives one. A CR is dropped, which makes files with either line end read alike.
    std::vector<std::string> fields(1);
    for (char ch : line) {
        if (ch == '\t')
            fields.emplace_back();
        else if (ch != '\r')
            fields.back() += ch;
    }
    return fields;
}

TEST_F(UnitaryCompute, ThreeSectionsWithAMarkerBedAndAHardPairEndToEnd)
{
    // The input: levels, marker beds and hard superpositions; '-' an empty field.
    const std::string data = std::string(ORVO_TEST_DATA) + "/stratigraphy/";
    std::ifstream in(data + "ua_endtoend.txt");
    ASSERT_TRUE(in.good());
    std::vector<Level> rows;
    std::vector<std::vector<std::string>> markers, hard;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        // The first field names the kind of line: "level" needs three more fields, "marker" three
        // and "hard" two.
        auto f = tabFields(line);
        // A dash is used for an empty field so that it can be seen in the file; it is turned back
        // before the cells are set.
        for (auto& x : f)
            if (x == "-")
                x.clear();
        if (f[0] == "level")
            rows.push_back({f[1], f[2], f[3]});
        else if (f[0] == "marker")
            markers.emplace_back(f.begin() + 1, f.end());
        else if (f[0] == "hard")
            hard.emplace_back(f.begin() + 1, f.end());
    }
    // Stops here if the input file has changed, before a different table could cause a long list
    // of mismatches.
    ASSERT_EQ(rows.size(), 8u);
    levels(rows);
    auto* form = open<TunitaryForm>();
    // Row 0 of both tables is the heading, so entry k goes to row k + 1. The cells must be filled
    // before Compute is pressed, which reads them.
    for (std::size_t k = 0; k < markers.size(); ++k)
        for (std::size_t c = 0; c < 3; ++c)
            form->markerGrid->setCell(static_cast<int>(c), static_cast<int>(k) + 1, markers[k][c]);
    for (std::size_t k = 0; k < hard.size(); ++k)
        for (std::size_t c = 0; c < 2; ++c)
            form->hardsuperposGrid->setCell(static_cast<int>(c), static_cast<int>(k) + 1, hard[k][c]);

    // The expected file: the six labels and blocks of grid rows from a first row.
    std::ifstream ex(data + "ua_endtoend_expected.txt");
    ASSERT_TRUE(ex.good());
    std::vector<QString> expectedLabels;
    // The rows expected in one grid, beginning at row first, so that the file can leave out
    // headings above it.
    struct Block {
        std::string grid;
        int first = 0;
        std::vector<std::vector<std::string>> rows;
    };
    std::vector<Block> blocks;
    bool inBlock = false;
    for (std::string line; std::getline(ex, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const auto f = tabFields(line);
        // Inside a block a line is data unless it is "end". That test has to come first, as a grid
        // row could itself begin with "labels" or "grid".
        if (inBlock && f[0] == "end") {
            inBlock = false;
        } else if (inBlock) {
            blocks.back().rows.push_back(f);
        } else if (f[0] == "labels") {
            for (std::size_t k = 1; k < f.size(); ++k)
                expectedLabels.push_back(QString::fromStdString(f[k]));
        } else if (f[0] == "grid") {
            blocks.push_back({f[1], std::stoi(f[2]), {}});
            inBlock = true;
        }
    }
    ASSERT_EQ(blocks.size(), 4u);

    std::string first;
    // The run is repeated in the same window and its text compared with the first, so results left
    // over from run 1 would show in run 2.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        form->goButton->click(); // no message: every clique lies on the path
        ASSERT_TRUE(idle(form));
        ASSERT_TRUE(form->computed());
        EXPECT_EQ(labels(form), expectedLabels);
        std::string all;
        for (const Block& b : blocks) {
            SCOPED_TRACE(b.grid);
            const auto* grid = control<ui::ResultGrid>(form, b.grid.c_str());
            // The block must reach the last row of the grid, so surplus rows are noticed as well
            // as absent ones.
            ASSERT_EQ(grid->rowCount(), b.first + static_cast<int>(b.rows.size()));
            for (std::size_t r = 0; r < b.rows.size(); ++r)
                EXPECT_EQ(row(grid, b.first + static_cast<int>(r)), b.rows[r])
                    << "row " << b.first + static_cast<int>(r);
            all += grid->toText();
        }
        // All three sections are selected, and the headings number them from 1.
        EXPECT_EQ((std::vector<std::string>{form->reproGrid->cellText(1, 0), form->reproGrid->cellText(2, 0),
                                            form->reproGrid->cellText(3, 0)}),
                  (std::vector<std::string>{"1", "2", "3"}));
        if (run == 1)
            first = all;
        else
            EXPECT_EQ(all, first);
    }
}

TEST_F(UnitaryCompute, OneSectionSelectedAndDuplicatedNames)
{
    levels(kStack);
    auto* form = open<TunitaryForm>();
    form->sectionListBox->item(0)->setSelected(false);
    // Two different columns get the same name. The window has read the old names already, hence
    // the execute that follows.
    dictMain.doc.sheet.setText(shell::kFirstDataCol + 2, shell::kNameRow, "X");
    dictMain.doc.sheet.setText(shell::kFirstDataCol + 3, shell::kNameRow, "X");
    form->execute();
    // execute fills the section list anew with everything selected, so section A is taken out a
    // second time before the run.
    form->sectionListBox->item(0)->setSelected(false);
    script.expect(DialogKind::Error);
    form->goButton->click();
    ASSERT_TRUE(idle(form));
    // One message for the name, although two columns carry it. It is no reason to stop: the run
    // completes, as the next lines show.
    EXPECT_EQ(script.texts(DialogKind::Error), QStringList{"Taxon X duplicated"});
    ASSERT_TRUE(form->computed());
    // Just the three levels of section B are left, counted as one section.
    EXPECT_EQ(form->state().BGA.size(), 3u);
    EXPECT_EQ(form->state().numsections, 1);
    EXPECT_EQ(form->uaLabel->text(), "3");
    // The headers of the section columns are the sections' positions.
    EXPECT_EQ(form->reproGrid->cellText(1, 0), "2");
    EXPECT_EQ(form->distributionGrid->cellText(1, 0), "2");
}

TEST_F(UnitaryCompute, EarlyEndsLeaveComputeEnabledAndThePagesCleared)
{
    // The labels tell how far a run got before it ended: a step that was reached has its count and
    // a later one stays empty.
    struct Case {
        const char* what;
        std::vector<Level> rows;
        std::vector<std::array<const char*, 3>> markers;
        QString message;
        std::vector<QString> labels;
    };
    // In the first case the two marker beds tie the sections together in opposite directions, P
    // linking x1 with y3 and Q linking y1 with x3. The run ends before the first label is filled.
    // The second case ends after the residual horizons, and the third after contradictions and
    // cycles, where two cliques exist but no order between them.
    const Case cases[] = {
        {"marker cycle",
         {{"A", "x1", "10"},
          {"A", "x2", "00"},
          {"A", "x3", "00"},
          {"B", "y1", "00"},
          {"B", "y2", "00"},
          {"B", "y3", "00"}},
         {{{"", "x1", "P"}}, {{"y3", "", "P"}}, {{"x3", "", "Q"}}, {{"", "y1", "Q"}}},
         "Cycle in section superpositions",
         {"", "", "", "", "", ""}},
        {"one residual horizon",
         {{"A", "a1", "11"}, {"B", "b1", "11"}},
         {},
         "Only one residual horizon - no stratigraphic information",
         {"1", "", "", "", "", ""}},
        {"no superpositions",
         {{"A", "a1", "1100"}, {"B", "b1", "0011"}},
         {},
         "No superpositions between cliques - no stratigraphic information",
         {"2", "2", "0", "0", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A computed window first, so that clearing shows.
        dictMain.doc.sheet.resize(0, 0);
        auto* form = computed(kStack);
        ASSERT_TRUE(form->computed());
        // The next table can have fewer columns or rows than the stack, whose cells must not
        // remain around it.
        dictMain.doc.sheet.resize(0, 0);
        levels(c.rows);
        form->execute();
        for (std::size_t k = 0; k < c.markers.size(); ++k)
            for (int col = 0; col < 3; ++col)
                form->markerGrid->setCell(col, static_cast<int>(k) + 1, c.markers[k][static_cast<std::size_t>(col)]);
        // Scripted after execute has been accepted, as the message belongs to the computation.
        script.expect(DialogKind::Error);
        form->goButton->click();
        ASSERT_TRUE(idle(form));
        EXPECT_EQ(script.texts(DialogKind::Error).last(), c.message);
        EXPECT_FALSE(form->computed());
        EXPECT_TRUE(form->goButton->isEnabled());
        EXPECT_EQ(form->statusLabel->text(), "");
        EXPECT_EQ(labels(form), c.labels);
        // The table had rows from the computed stack, so an empty one shows that the early end
        // left no old results behind.
        EXPECT_EQ(form->uaGrid->rowCount(), 0);
        EXPECT_FALSE(form->uasaveButton->isEnabled());
        // execute keeps what the user tables hold, so the markers are emptied by hand and cannot
        // reach the next case.
        for (int r = 1; r <= static_cast<int>(c.markers.size()); ++r)
            for (int col = 0; col < 3; ++col)
                form->markerGrid->setCell(col, r, "");
    }
}

TEST_F(UnitaryCompute, AThresholdThatIsNoWholeNumberStartsNothing)
{
    levels(kStack);
    auto* form = open<TunitaryForm>();
    // A mark on the page: the threshold has to be checked before the old results are cleared, so
    // this text must survive the refusal.
    form->reshorLabel->setText("7");
    form->mergeEdit->setText("1.5");
    script.expect(DialogKind::Error);
    form->goButton->click();
    EXPECT_EQ(script.texts(DialogKind::Error).last(), "Invalid value for Gk merge threshold: enter a whole number");
    // The refusal comes within the click itself, so there is no task to wait for.
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(form->reshorLabel->text(), "7");
    EXPECT_TRUE(form->goButton->isEnabled());
    // The box gets back the last threshold taken; an empty box is refused too.
    EXPECT_EQ(form->mergeEdit->text(), "0");
    form->mergeEdit->setText("");
    script.expect(DialogKind::Error);
    form->goButton->click();
    EXPECT_FALSE(form->processing());
    EXPECT_EQ(form->mergeEdit->text(), "0");
    EXPECT_EQ(script.texts(DialogKind::Error).size(), 2);
    // A negative threshold merges as 0.
    for (const char* text : {"0", "-20"}) {
        // The negative number is accepted like any whole number, and the run ends with the same
        // three associations as with 0.
        form->mergeEdit->setText(text);
        form->goButton->click();
        ASSERT_TRUE(idle(form));
        EXPECT_EQ(form->uaLabel->text(), "3") << text;
    }
}

TEST_F(UnitaryCompute, TheTableOptionsAndItsSvg)
{
    // Four taxa whose order in the table can change, which the stack of three would show less
    // well. The first section splits them 3, 4 over 1, 2 and the second pairs them differently.
    auto* form = computed({{"A", "a1", "0011"}, {"A", "a2", "1100"}, {"B", "b1", "0110"}, {"B", "b2", "1001"}});
    ASSERT_TRUE(form->computed());
    // Without a dictionary the option stays off.
    EXPECT_FALSE(form->dictCheck->isEnabled());
    EXPECT_TRUE(form->sortCheck->isChecked());
    // Kept as the reference for both options below: switching sorting or transposing off and on
    // again must lead back to exactly this text.
    const std::string sorted = form->uaGrid->toText();
    form->sortCheck->setChecked(false);
    // Unsorted, the taxa stand in the order of the sheet, and the first of them follows the
    // columns UA, N and D.
    for (int t = 1; t <= 4; ++t)
        EXPECT_EQ(form->uaGrid->cellText(t + 2, 0), "T" + std::to_string(t));
    form->sortCheck->setChecked(true);
    EXPECT_EQ(form->uaGrid->toText(), sorted);

    // "Transpose" exchanges rows and columns, on screen and in Copy; unchecked,
    // the table is back as it was.
    const ui::ResultGrid* grid = form->uaGrid;
    const int cols = grid->colCount(), rows = grid->rowCount();
    // All cells row by row, so the cell in column c of row r has index r * cols + c.
    std::vector<std::string> cells;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            cells.push_back(grid->cellText(c, r));
    form->transposeCheck->setChecked(true);
    ASSERT_EQ(grid->colCount(), rows);
    ASSERT_EQ(grid->rowCount(), cols);
    // The arguments of cellText are exchanged here: what was in column c of row r is now in column
    // r of row c.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            EXPECT_EQ(grid->cellText(r, c), cells[static_cast<std::size_t>(r * cols + c)]) << c << ", " << r;
    EXPECT_EQ(grid->cellText(0, 3), "T1");
    // Transposed, the taxon names run down the left side, so the heading row no longer needs
    // upright text. Switching back restores the angle of 90.
    EXPECT_EQ(grid->row0TextAngle(1), 0);
    showTab(form, 4, form->TabControl4, 0);
    form->copyButtonClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), grid->toText());
    EXPECT_NE(grid->toText(), sorted);
    form->transposeCheck->setChecked(false);
    EXPECT_EQ(grid->toText(), sorted);
    EXPECT_EQ(grid->row0TextAngle(3), 90);

    // Names that XML must escape.
    dictMain.doc.sheet.setText(shell::kFirstDataCol + 1, shell::kNameRow, "a<b");
    dictMain.doc.sheet.setText(shell::kFirstDataCol + 2, shell::kNameRow, "c&d");
    // Names are taken from the sheet by execute and reach the table through a new computation, so
    // both steps are needed before saving.
    form->execute();
    form->goButton->click();
    ASSERT_TRUE(idle(form));
    testutil::TempDir dir("unitary_svg");
    const std::string path = dir.file("table.svg");
    script.expect(DialogKind::SaveFile, true, QString::fromStdString(path));
    form->uasaveButtonClick();
    const std::string text = testutil::readFile(path);
    ASSERT_FALSE(text.empty());
    // Parsing the whole file shows that it is well-formed XML, which a search for the escaped name
    // alone would not.
    QXmlStreamReader xml(QByteArray::fromStdString(text));
    int texts = 0;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
            ++texts;
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // One text element for each of the four taxon names and one for each association number.
    EXPECT_EQ(texts, 4 + form->state().uaM);
    EXPECT_NE(text.find("a&#60;b"), std::string::npos);

    // Saved transposed: the taxa's names at the left, none rotated.
    form->transposeCheck->setChecked(true);
    const std::string turnedPath = dir.file("turned.svg");
    script.expect(DialogKind::SaveFile, true, QString::fromStdString(turnedPath));
    form->uasaveButtonClick();
    const std::string turned = testutil::readFile(turnedPath);
    EXPECT_NE(turned.find("text-anchor=\"end\">a&#60;b</text>"), std::string::npos) << turned;
    EXPECT_NE(turned.find("<text x=\"96\""), std::string::npos);
    EXPECT_EQ(turned.find("rotate"), std::string::npos);
    // Counts places where the text occurs, going on one character after each find.
    const auto count = [](const std::string& svg, const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1))
            ++n;
        return n;
    };
    // Transposing moves cells and lines but must neither drop nor add one.
    EXPECT_EQ(count(turned, "<rect "), count(text, "<rect "));
    EXPECT_EQ(count(turned, "<line "), count(text, "<line "));
}

TEST_F(UnitaryCompute, CopyTakesWhatEveryInnerTabShows)
{
    auto* form = computed(kStack);
    ASSERT_TRUE(form->computed());
    QClipboard* clipboard = QGuiApplication::clipboard();
    int pairs = 0;
    // The inner tab widgets in the order of the outer tabs, so that inner[outer] is the one on the
    // page that showTab brings up.
    const std::vector<QTabWidget*> inner = {form->TabControl2, form->TabControl5, form->TabControlCliques,
                                            form->TabControl3, form->TabControl4};
    for (int outer = 0; outer < 5; ++outer)
        for (int k = 0; k < inner[static_cast<std::size_t>(outer)]->count(); ++k) {
            QWidget* page = showTab(form, outer, inner[static_cast<std::size_t>(outer)], k);
            // Reset for each page, so that the content of the page before cannot pass for a copy
            // of this one.
            clipboard->setText("before");
            form->copyButtonClick();
            ++pairs;
            // A grid is looked for first and a plot second. A page with neither must leave the
            // clipboard as it was.
            if (auto* grid = page->findChild<ui::ResultGrid*>()) {
                EXPECT_EQ(clipboard->text().toStdString(), grid->toText()) << grid->objectName().toStdString();
            } else if (auto* plot = page->findChild<graph::ImagePlotBox*>()) {
                EXPECT_EQ(clipboard->image().size(), plot->image().size()) << plot->objectName().toStdString();
            } else {
                EXPECT_EQ(clipboard->text(), "before"); // Control > Run
            }
        }
    // The total number of inner pages. It has to be changed when a page is added or removed, which
    // makes sure the loop has covered the new one.
    EXPECT_EQ(pairs, 24);
}

// Every page shown, painted and copied while a computation runs reads the
// results held from the one before; afterwards the new ones.
TEST_F(UnitaryCompute, PagesStayUsableDuringAComputation)
{
    auto* form = computed(kStack);
    ASSERT_TRUE(form->computed());
    const std::vector<QTabWidget*> inner = {form->TabControl2, form->TabControl5, form->TabControlCliques,
                                            form->TabControl3, form->TabControl4};
    // Shows each inner page in turn, renders it with grab, copies it and lets waiting events run,
    // so that progress messages of the task arrive between the steps. Returns how many pages it
    // visited.
    const auto clickThrough = [&] {
        int pairs = 0;
        for (int outer = 0; outer < 5; ++outer)
            for (int k = 0; k < inner[static_cast<std::size_t>(outer)]->count(); ++k, ++pairs) {
                QWidget* page = showTab(form, outer, inner[static_cast<std::size_t>(outer)], k);
                EXPECT_FALSE(page->grab().isNull());
                form->copyButtonClick();
                QCoreApplication::processEvents();
            }
        return pairs;
    };
    levels(benchLevels());
    form->execute();
    // execute has cleared the result pages, so this is the text of the cleared table. It must stay
    // like that until the task hands over its results.
    const std::string before = form->uaGrid->toText();
    script.expect(DialogKind::Confirmation, true); // the data hold many Z4 cycles
    form->goButton->click();
    ASSERT_TRUE(form->processing());
    EXPECT_EQ(clickThrough(), 24);
    // If the walk outlasted the task, it would prove nothing, so the data set has to be large
    // enough to keep the computation running.
    EXPECT_TRUE(form->processing()); // the pages were walked while it ran
    EXPECT_EQ(form->uaGrid->toText(), before);
    ASSERT_TRUE(idle(form));
    ASSERT_TRUE(form->computed());
    EXPECT_NE(form->uaGrid->toText(), before);
    EXPECT_EQ(clickThrough(), 24);
}

TEST_F(UnitaryCompute, WhileComputingTheWindowStaysAndQuittingEndsTheTask)
{
    levels(benchLevels());
    auto* form = open<TunitaryForm>();
    // Kept as an address: an execute during the run must not replace the selection the task is
    // working from.
    const numlib::Tmyarray* selection = form->selection();
    form->goButton->click();
    ASSERT_TRUE(form->processing());
    EXPECT_FALSE(form->goButton->isEnabled());
    // Waits, for at most 20 seconds, until the task has reported some progress, so that the
    // following calls meet it at work and not just about to start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->statusLabel->text().isEmpty(); }, 20000));
    // close returns false when the window refuses, and it stays visible.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    form->execute();
    EXPECT_EQ(form->selection(), selection);
    // The test ends with the task still unfinished on purpose, to cover leaving the program in the
    // middle of a computation.
    quitWhileComputing();
}

TEST_F(UnitaryCompute, ManyZ4CyclesAskWhetherToListThemAll)
{
    // Blocks of a + b taxa: every pair of one taxon of each side together in
    // a section of its own above a level with a taxon of that section alone,
    // so a block gives C(a, 2) * C(b, 2) cycles and blocks share none.
    struct Case {
        // The two sides a and b of each block. Two taxa of one side are not found together, but
        // each is found with every taxon of the other side, so two from each side form a cycle of
        // four without a diagonal.
        std::vector<std::pair<int, int>> blocks;
        int cycles;
    };
    // For 16 and 16 that is 120 * 120 = 14400. The second case adds 1 * 91, 10 * 55 and 78 * 120,
    // which makes 10001, the smallest number above the limit of 10000.
    const std::vector<Case> cases = {
        {{{16, 16}}, 14400}, {{{2, 14}, {5, 11}, {13, 16}}, 91 + 550 + 9360}, // one above the limit
    };
    for (const Case& c : cases) {
        const std::string count = std::to_string(c.cycles);
        SCOPED_TRACE(count);
        int N = 0, sections = 0;
        for (const auto& [a, b] : c.blocks) {
            // A block needs its a + b taxa and one more for the lower level of each of its a * b
            // sections. The first case comes to 32 + 256 = 288 taxa.
            N += a + b + a * b;
            sections += a * b;
        }
        std::vector<Level> rows;
        int first = 0, k = 0;
        // The taxa of the blocks take the columns before this one, and those of the lower levels
        // follow, one for each section.
        const int firstBottom = N - sections;
        for (const auto& [a, b] : c.blocks) {
            for (int x = 0; x < a; ++x)
                for (int y = 0; y < b; ++y, ++k) {
                    std::string top(static_cast<std::size_t>(N), '0'), bottom = top;
                    // The upper level joins taxon x of the first side with taxon y of the second.
                    // The first side starts at column first, the second a columns later.
                    top[static_cast<std::size_t>(first + x)] = top[static_cast<std::size_t>(first + a + y)] = '1';
                    bottom[static_cast<std::size_t>(firstBottom + k)] = '1';
                    // k runs on across the blocks, so section names, level names and lower taxa
                    // are not repeated.
                    rows.push_back({"S" + std::to_string(k), "t" + std::to_string(k), top});
                    rows.push_back({"S" + std::to_string(k), "b" + std::to_string(k), bottom});
                }
            // Moves past the taxa of this block, which keeps the blocks apart and their cycles
            // separate.
            first += a + b;
        }
        levels(rows); // the second case covers every cell of the first
        auto* form = open<TunitaryForm>();
        for (bool truncate : {true, false}) {
            SCOPED_TRACE(truncate ? "Yes" : "No");
            // The question comes when the task has ended, before its messages.
            script.expect(DialogKind::Confirmation, truncate);
            script.expect(DialogKind::Error);
            form->goButton->click();
            // Waits for the label as well as for the end of the task, because the list is filled
            // after the question has been answered.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !form->processing() && form->z4Label->text() == QString::fromStdString(count); }, 20000));
            EXPECT_EQ(script.texts(DialogKind::Confirmation).last(),
                      "Truncate list after 10000 cycles, to save memory?");
            EXPECT_EQ(script.texts(DialogKind::Error).last(),
                      "Some cliques left unconnected - compositing of sections recommended");
            // The answer limits the list and not the count: the label shows the full number either
            // way, and after No the grid has a row for every cycle, 14400 or 10001.
            EXPECT_EQ(form->Z4Grid->rowCount(), truncate ? 10000 : c.cycles);
            // Emptied so that the wait of the second pass cannot be met by the number the first
            // pass left there.
            form->z4Label->clear();
            EXPECT_EQ(form->Z4Grid->cellText(0, 0), "T1");
            EXPECT_TRUE(form->computed());
        }
    }
}

// The plots wait for a computation; every one is drawn at its end and keeps
// the graph's settings across redraws.
TEST_F(UnitaryCompute, PlotsAreDrawnAfterAComputationOnly)
{
    levels(kStack);
    auto* form = open<TunitaryForm>();
    for (QPushButton* b : {form->graphsetButton1, form->graphsetButton2, form->graphsetButton3, form->graphsetButton4})
        EXPECT_FALSE(b->isEnabled());
    // Changing the options before a computation has to be harmless: there is no graph to redraw
    // yet, and the next line checks that none is created.
    form->biostratlabelCheck->setChecked(true);
    form->biostratarcCheck->setChecked(true);
    form->hardCheck->setChecked(false);
    form->reprosuperCheck->setChecked(false);
    EXPECT_FALSE(form->grc1 || form->grc2 || form->grc3 || form->grc4);
    form->goButton->click();
    ASSERT_TRUE(idle(form));
    // The pointers are tested before they are followed below.
    ASSERT_TRUE(form->grc1 && form->grc2 && form->grc3 && form->grc4);
    EXPECT_FALSE(form->grc1->axes);
    EXPECT_TRUE(form->grc4->axes);
    EXPECT_EQ(form->grc4->xlabeltext, "Cumulated FADs");
    // Names on the biostratigraphic graph, as checked before.
    EXPECT_EQ(form->grc3->grobjects.front().text, "T1");
    // A setting of the user's, changed on the graph itself. If a redraw built a graph with default
    // settings, the size would fall back.
    form->grc1->fontsize = 17;
    const std::size_t before = form->grc1->grobjects.size();
    form->cycleCheck->setChecked(true);
    EXPECT_EQ(form->grc1->fontsize, 17);
    EXPECT_EQ(form->grc1->grobjects.size(), before); // no cycle: the same objects
    form->noncontraCheck->setChecked(false);         // every arc here is a simple one
    // Without arcs three objects are left for the three cliques.
    EXPECT_EQ(form->grc1->grobjects.size(), 3u);
    form->noncontraCheck->setChecked(true);
    // "Show cliques" at clique 2 keeps the arcs at clique 2: 3 -> 2 and 2 -> 1.
    form->maxcliqCombo->setCurrentIndex(2);
    int lines = 0;
    for (const auto& o : form->grc1->grobjects)
        lines += o.otyp == graph::otype::Line ? 1 : 0;
    // Two arcs remain and four line objects are counted, so an arc is made of two lines.
    EXPECT_EQ(lines, 4);
}

// The contradictions link to one details window, reused by later clicks;
// it keeps its own contradiction across a new computation.
TEST_F(UnitaryCompute, ContradictionLinksOpenTheDetailsWindow)
{
    levels(benchLevels());
    auto* form = open<TunitaryForm>();
    // The large data set raises dialogs this test has no interest in. An empty handler lets them
    // pass without counting as failures.
    script.onUnexpected = [](const QString&) {}; // the data set's messages are not looked at here
    form->goButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->processing() && form->computed(); }, 30000));
    const auto& list = form->state().contralist;
    // Row 5 is clicked below, so there must be five contradictions at least.
    ASSERT_GE(list.size(), 5u);
    ASSERT_EQ(form->contrasGrid->rowCount(), static_cast<int>(list.size()) + 1);
    // The list has to be sorted with the highest ratio first, because rows of the grid and
    // elements of the list are matched by position.
    for (std::size_t k = 1; k < list.size(); ++k)
        ASSERT_GE(list[k - 1].ratio, list[k].ratio);
    // The link carries the number of the contradiction counted from 1, which is also its row in
    // the grid.
    EXPECT_EQ(form->contrasGrid->cellText(5, 3), "<a href=\"3\">Click</a>");

    // The heading row is not part of the model, so row r of the grid is model row r - 1. The cell
    // is scrolled into view first, as a mouse click needs a place that shows.
    const auto clickRow = [&](int r) {
        showTab(form, 2, form->TabControlCliques, 1);
        form->contrasGrid->scrollTo(form->contrasGrid->model()->index(r - 1, 5));
        const QRect cell = form->contrasGrid->visualRect(form->contrasGrid->model()->index(r - 1, 5));
        QTest::mouseClick(form->contrasGrid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    clickRow(3);
    const auto details = form->findChildren<TuacontdetailForm*>();
    ASSERT_EQ(details.size(), 1);
    TuacontdetailForm* d = details.front();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), "Contradiction details");
    // A copy, since list refers to the state of the form, which the next computation replaces.
    const ua::contraT third = list[2];
    EXPECT_EQ(d->contra().cliq1, third.cliq1);
    EXPECT_EQ(d->contra().cliq2, third.cliq2);
    EXPECT_EQ(d->contra().arcs, third.arcs);
    EXPECT_EQ(d->underclique->text().toStdString(), std::to_string(third.cliq1) + ": " + third.levelabel1);
    EXPECT_EQ(d->contGrid->rowCount(), static_cast<int>(third.arcs.size()) + 1);

    clickRow(5);
    // Still one window after the second click: it was filled again and not opened a second time.
    EXPECT_EQ(form->findChildren<TuacontdetailForm*>().size(), 1);
    const ua::contraT fifth = list[4];
    // Row 5 is element 4, so this also shows that the reused window has changed its content from
    // the third to the fifth.
    EXPECT_EQ(d->contra().arcs, fifth.arcs);
    EXPECT_EQ(d->overclique->text().toStdString(), std::to_string(fifth.cliq2) + ": " + fifth.levelabel2);
    EXPECT_EQ(d->contGrid->cellText(0, 0), std::to_string(fifth.cliq1) + ": " + fifth.levelabel1);

    // A new computation with fewer sections: the details window keeps its
    // contradiction and still redraws; the grids hold the new rows only.
    const int pairsBefore = form->cooccurGrid->rowCount();
    // Takes out half of the 20 sections, so that the new results are smaller than the old and
    // leftover rows would be seen.
    for (int k = 0; k < 10; ++k)
        form->sectionListBox->item(k)->setSelected(false);
    form->goButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->processing(); }, 30000));
    ASSERT_TRUE(form->computed());
    EXPECT_LT(form->cooccurGrid->rowCount(), pairsBefore);
    // The row just after the last one reads as empty, so no old text is left beyond the new end.
    EXPECT_EQ(form->cooccurGrid->cellText(0, form->cooccurGrid->rowCount()), "");
    EXPECT_EQ(form->contrasGrid->rowCount(), static_cast<int>(form->state().contralist.size()) + 1);
    // The details window must hold its own copy of the contradiction, as the list it came from has
    // been replaced by now.
    EXPECT_EQ(d->contra().arcs, fifth.arcs);
    const std::string table = d->contGrid->toText();
    d->codeCheck->setChecked(true);
    EXPECT_EQ(d->contGrid->toText(), table); // the table keeps the names
    bool named = false;
    // With the box checked the graph has texts beginning with "T", as the taxon codes do. One is
    // enough, and it shows that the window can still redraw after the new computation.
    for (const auto& o : d->graph()->grobjects)
        named = named || (o.otyp == graph::otype::Txt && o.text.rfind("T", 0) == 0);
    EXPECT_TRUE(named);
}

} // namespace unitaryform_test
