// Timings of the main window's sheet at 100,000 data rows x 50 data columns,
// offscreen: a clipboard paste (with its undo snapshot), the bulk load that
// the file readers use, repaints after page steps and jumps with decimals
// "2" and the binary view off and on, resident memory growth, and Undo of
// the paste, and the opening of the same data as a text file through the
// import window ("import" as argument: that alone, in a fresh process). A
// plain timing program: figures on standard output.

#include "shell/mainwindow/filecommands.h"
#include "shell/mainwindow/importfileform.h"
#include "shell/mainwindow/mainform.h"
#include "shell/document/sheetedit.h"
#include "shell/mainwindow/sheetview.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRows = 100'000;
constexpr int kCols = 50;

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

double residentMB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// Rows of 6-8 digit numbers, TAB between cells, CR LF between rows.
std::string blockText()
{
    std::mt19937 rng(20240531);
    std::uniform_int_distribution<int> digits(100000, 99999999);
    std::string text;
    text.reserve(static_cast<std::size_t>(kRows) * kCols * 9);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            if (c)
                text += '\t';
            text += std::to_string(digits(rng));
        }
        text += "\r\n";
    }
    return text;
}

void settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

// The scroll step or jump and one forced repaint of the sheet and its
// headers, timed; events left over afterwards are processed untimed (they
// paint nothing more).
double g_leftover = 0;
template <typename Step>
double timedStep(SheetView* grid, Step step)
{
    const auto t0 = Clock::now();
    step();
    grid->viewport()->repaint();
    grid->verticalHeader()->viewport()->repaint();
    grid->horizontalHeader()->viewport()->repaint();
    const auto t1 = Clock::now();
    settle();
    g_leftover = std::max(g_leftover, seconds(t1, Clock::now()) * 1e3);
    return seconds(t0, t1) * 1e3;
}

void scrolling(TmainForm& form, const char* label)
{
    SheetView* grid = form.MainGrid;
    std::vector<double> times;
    QScrollBar* bar = grid->verticalScrollBar();
    bar->setValue(0);
    settle();
    for (int k = 0; k < 200; ++k)
        times.push_back(timedStep(grid, [&] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); }));
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> row(0, bar->maximum());
    for (int k = 0; k < 50; ++k) {
        const int target = row(rng);
        times.push_back(timedStep(grid, [&] { bar->setValue(target); }));
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    std::printf("  repaint after a page step or jump (%s): median %.2f ms, worst %.2f ms (%zu repaints; "
                "at most %.2f ms of events after one)\n",
                label, sorted[sorted.size() / 2], sorted.back(), sorted.size(), g_leftover);
    g_leftover = 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("Sheet view at %d x %d data cells\n", kRows, kCols);

    const std::string text = blockText();
    std::printf("  text: %.1f MB\n", static_cast<double>(text.size()) / 1e6);
    // "import": only the opening of the text as a file, in a fresh process.
    const bool importOnly = argc > 1 && std::string(argv[1]) == "import";

    if (!importOnly) {
        auto form = std::make_unique<TmainForm>();
        form->resize(1024, 768);
        form->show();
        settle();
        std::printf("  window 1024 x 768: %d x %d cells in view\n", form->MainGrid->viewport()->height() / 20,
                    form->MainGrid->viewport()->width() / 80);
        const double before = residentMB();
        QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        const double withClipboard = residentMB();
        const int entries = form->document().history().count();
        auto t0 = Clock::now();
        form->MenuItemPasteClick();
        settle();
        auto t1 = Clock::now();
        std::printf("  paste with its undo snapshot: %.2f s (undo entries %d -> %d, sheet %d x %d)\n", seconds(t0, t1),
                    entries, form->document().history().count(), form->document().sheet.rowCount(),
                    form->document().sheet.colCount());
        const double afterPaste = residentMB();
        QGuiApplication::clipboard()->clear();
        settle();
        std::printf("  resident growth: %.0f MB with the text still on the clipboard (%.0f MB of it the "
                    "clipboard's copy), %.0f MB once the clipboard is cleared; sheet storage %.0f MB\n",
                    afterPaste - before, withClipboard - before, residentMB() - before,
                    static_cast<double>(form->document().sheet.storageBytes()) / 1e6);

        form->decimalCombo->setCurrentIndex(3);
        scrolling(*form, "decimals \"2\", binary off");
        form->squareCheck->setChecked(true);
        scrolling(*form, "decimals \"2\", binary on");
        form->squareCheck->setChecked(false);

        t0 = Clock::now();
        form->undo();
        settle();
        t1 = Clock::now();
        std::printf("  undo of the paste: %.3f s (sheet back to %d x %d)\n", seconds(t0, t1),
                    form->document().sheet.rowCount(), form->document().sheet.colCount());
    }

    if (!importOnly) {
        // The same paste on the document alone, without the window.
        shell::Document doc;
        const auto t0 = Clock::now();
        shell::pasteText(doc, text, 4, 3);
        std::printf("  of the paste, the document's part (split, write, attribute cells, snapshot): %.2f s\n",
                    seconds(t0, Clock::now()));
    }

    if (!importOnly) {
        // The readers' path: one update bracket, rows written with the bulk entry point.
        auto form = std::make_unique<TmainForm>();
        form->resize(1024, 768);
        form->show();
        settle();
        std::vector<std::vector<std::string_view>> rows;
        rows.reserve(kRows);
        std::string_view rest(text);
        while (!rest.empty()) {
            const std::size_t end = rest.find("\r\n");
            std::string_view line = rest.substr(0, end);
            rest.remove_prefix(end + 2);
            std::vector<std::string_view> cells;
            for (std::size_t p = 0;;) {
                const std::size_t tab = line.find('\t', p);
                cells.push_back(line.substr(p, tab - p));
                if (tab == std::string_view::npos)
                    break;
                p = tab + 1;
            }
            rows.push_back(std::move(cells));
        }
        shell::Document& doc = form->document();
        const auto t0 = Clock::now();
        {
            shell::SheetUpdate update(doc.sheet);
            doc.sheet.resize(kRows + 3, kCols + 4);
            for (int r = 0; r < kRows; ++r)
                doc.sheet.setRowTexts(4, r + 3, rows[static_cast<std::size_t>(r)]);
            doc.fixgrid();
        }
        doc.undosave(false);
        settle();
        const auto t1 = Clock::now();
        std::printf("  bulk load with fixgrid and its undo snapshot: %.2f s\n", seconds(t0, t1));
    }

    {
        // Opening the text as a file through the window: the file read, decoded
        // and split behind the progress window, Import with "Only data cells"
        // and TAB, and the sheet painted with the data.
        shell::registerFileCommands();
        const std::string path = (std::filesystem::temp_directory_path() / "orvo_sheetview_import.txt").string();
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        auto form = std::make_unique<TmainForm>();
        form->resize(1024, 768);
        form->show();
        settle();
        const double before = residentMB();
        const auto t0 = Clock::now();
        form->openfile(QString::fromStdString(path));
        TimportfileForm* window = form->findChild<TimportfileForm*>();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!window)
                window = qobject_cast<TimportfileForm*>(w);
        const auto t1 = Clock::now();
        if (window) {
            window->norowRadio->setChecked(true);
            window->nocolumnRadio->setChecked(true);
            window->tabRadio->setChecked(true);
            window->okButton->click();
        }
        settle();
        form->MainGrid->viewport()->repaint();
        const auto t2 = Clock::now();
        std::printf("  text file opened through the window: %.2f s to the import window, %.2f s from Import to the "
                    "painted sheet, %.2f s in all (sheet %d x %d, cell (53, 100002) \"%s\"); resident growth %.0f MB\n",
                    seconds(t0, t1), seconds(t1, t2), seconds(t0, t2), form->document().sheet.rowCount(),
                    form->document().sheet.colCount(),
                    std::string(form->document().sheet.text(kCols + 3, kRows + 2)).c_str(), residentMB() - before);
        std::remove(path.c_str());
    }
    return 0;
}
