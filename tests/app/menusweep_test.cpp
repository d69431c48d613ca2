// A user's sweep of the whole program: every menu item that opens a window is
// chosen through the real main window on a few small sheets (empty, numeric
// with missing cells, texts with a group and a constant column, one, two and
// three columns, a constant beside a numeric column, counts with groups, a
// text in a numeric column, negatives and zeros, identical rows, two rows and
// one row). Each window runs what its menu item runs, then its Compute,
// Recompute or Redraw buttons where it has them, and is closed. Dialogs are
// answered with their default and recorded; an item that asked questions runs
// again with them accepted. A crash, an exception (also one that a task turned
// into a message), a modal window outside the dialog facade, a disabled menu
// item, a window that hangs (still busy after three minutes) or a sheet changed by
// a window that only reads it is a failure. A second sweep closes each window
// right after its menu item, while it may still compute.
//
// A third sweep draws every plot of every window once more after its Compute,
// on the screen's bitmap and into SVG, and checks that no axis text, category
// label, legend text or title overlaps another or leaves the picture.
//
// A fourth sweep runs every window on the first sheet it computes on without
// an error, then chooses its menu item again on an empty block and on one
// cell: where the rerun is refused with an error, every text the window shows
// stays as it was (beside the note of a failed run).
//
// A fifth sweep runs every window on sheets of extreme but valid values (scaled
// to 1E-300, 1E300, 1E305 and up to 1.7E308, also in one row, multiples of the
// smallest subnormal, mixed magnitudes, huge integers; a few rows), each with
// one to four columns selected; a watchdog ends the test, naming the item,
// when one item never returns.
//
// ORVO_SWEEP_ONLY=<component> limits the sweep to one menu item,
// ORVO_SWEEP_SKIP=<component>,<component> leaves items out;
// ORVO_SWEEP_VERBOSE=1 prints each step, the dialogs it raised and long
// waits; ORVO_SWEEP_BUSY_MS=<ms> sets the busy limit.

#include "app/registerall.h"
#include "graph/core/drawgraph.h"
#include "graph/render/qtcanvas.h"
#include "graph/ui/graphhandle.h"
#include "graph/ui/plotbox.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"
#include "shell/mainwindow/mainform.h"
#include "shell/mainwindow/menutable.h"
#include "app/startup.h"
#include "ui/analysisform.h"
#include "ui/dialogs.h"
#include "ui/mixeddistform.h"
#include "ui/options.h"
#include "ui/resultgrid.h"
#include "ui/screenarea.h"
#include "ui/tasks.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QAbstractButton>
#include <QComboBox>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace menusweep_test {

// How long a window may stay busy before it counts as hung: far beyond what
// these tiny sheets take on a loaded machine or under the sanitizers
// (ORVO_SWEEP_BUSY_MS sets another limit, to find a slow window).
int busyLimitMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("ORVO_SWEEP_BUSY_MS", &ok);
    return ok && ms > 0 ? ms : 180000;
}

// The captions of the buttons that compute again on the window's own data
// (not the heavier extras such as Bootstrap or Optimize).
const QStringList kComputeCaptions = {"Compute", "Recompute", "Redraw"};

void registerEverything()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    ui::installMixedChooser();
    app::registerAllWindows();
}

// --- The sheets ---------------------------------------------------------------------------------

void put(shell::Document& doc, int k, const std::string& name, const std::vector<std::string>& cells,
         const char* type = nullptr)
{
    auto& sheet = doc.sheet;
    const int col = shell::kFirstDataCol + k - 1;
    const int rows = shell::kFirstDataRow + static_cast<int>(cells.size()) + 1;
    if (sheet.rowCount() < rows || sheet.colCount() <= col + 1)
        sheet.resize(std::max(sheet.rowCount(), rows), std::max(sheet.colCount(), col + 2));
    sheet.setText(col, shell::kNameRow, name);
    if (type)
        sheet.setText(col, shell::kTypeRow, type);
    for (std::size_t i = 0; i < cells.size(); ++i)
        sheet.setText(col, shell::kFirstDataRow + static_cast<int>(i), cells[i]);
}

void select(shell::Document& doc, int columns, int rows, int firstCol = 1)
{
    doc.selection.selectCells(shell::kFirstDataCol + firstCol - 1, shell::kFirstDataRow,
                              shell::kFirstDataCol + firstCol + columns - 2, shell::kFirstDataRow + rows - 1);
}

double numericValue(int k, int i)
{
    return 1.0 + k * 0.7 + ((i * (k + 3) * 7) % 23) * 0.31 + i * 0.05 * k;
}

// Values of column k (1..5) of the numeric sheet, row i (0..29): varied,
// positive, with a few missing cells ("?" and blank).
std::string numeric(int k, int i)
{
    if ((k == 2 && i == 4) || (k == 4 && i == 17))
        return "?";
    if (k == 5 && i == 9)
        return "";
    return std::to_string(numericValue(k, i));
}

void fillNumeric(shell::Document& doc, int rows, int columns)
{
    for (int k = 1; k <= columns; ++k) {
        std::vector<std::string> cells;
        for (int i = 0; i < rows; ++i)
            cells.push_back(numeric(k, i));
        put(doc, k, "V" + std::to_string(k), cells);
    }
}

struct SheetCase {
    std::string name;
    std::function<void(shell::Document&)> fill;
};

const SheetCase kSheets[] = {
    {"empty", [](shell::Document&) {}},
    {"numeric 30x5",
     [](shell::Document& doc) {
         fillNumeric(doc, 30, 5);
         select(doc, 5, 30);
     }},
    {"texts, group, constant",
     [](shell::Document& doc) {
         std::vector<std::string> names, groups, a, b, c, constant;
         for (int i = 0; i < 20; ++i) {
             names.push_back("site " + std::string(1, static_cast<char>('a' + i)));
             groups.push_back(std::to_string(1 + i % 3));
             a.push_back(numeric(1, i));
             b.push_back(numeric(3, i));
             c.push_back(numeric(5, i));
             constant.push_back("2.5");
         }
         put(doc, 1, "Name", names, "String");
         put(doc, 2, "Group", groups, "Group");
         put(doc, 3, "A", a);
         put(doc, 4, "B", b);
         put(doc, 5, "C", c);
         put(doc, 6, "Same", constant);
         select(doc, 6, 20);
     }},
    // A column typed String holds texts and no values.
    {"one text column",
     [](shell::Document& doc) {
         std::vector<std::string> names;
         for (int i = 0; i < 20; ++i)
             names.push_back("site " + std::string(1, static_cast<char>('a' + i)));
         put(doc, 1, "Name", names, "String");
         select(doc, 1, 20);
     }},
    {"a text column beside a numeric one",
     [](shell::Document& doc) {
         fillNumeric(doc, 20, 2);
         std::vector<std::string> names;
         for (int i = 0; i < 20; ++i)
             names.push_back(std::to_string(i + 1) + " m");
         put(doc, 2, "Name", names, "String");
         select(doc, 2, 20);
     }},
    {"one column",
     [](shell::Document& doc) {
         fillNumeric(doc, 30, 5);
         select(doc, 1, 30, 2);
     }},
    // Many windows take exactly two or three columns.
    {"two columns",
     [](shell::Document& doc) {
         fillNumeric(doc, 30, 5);
         select(doc, 2, 30);
     }},
    {"three columns",
     [](shell::Document& doc) {
         fillNumeric(doc, 30, 5);
         select(doc, 3, 30, 3);
     }},
    {"two columns, one constant",
     [](shell::Document& doc) {
         fillNumeric(doc, 30, 1);
         put(doc, 2, "Same", std::vector<std::string>(30, "4"));
         select(doc, 2, 30);
     }},
    // Whole counts with zeros and a group column, as abundance tables are;
    // eight rows keep an exhaustive tree search short.
    {"counts with groups",
     [](shell::Document& doc) {
         std::vector<std::string> groups;
         for (int i = 0; i < 8; ++i)
             groups.push_back(i < 4 ? "a" : "b");
         put(doc, 1, "Group", groups, "Group");
         for (int k = 2; k <= 5; ++k) {
             std::vector<std::string> cells;
             for (int i = 0; i < 8; ++i)
                 cells.push_back(std::to_string((i * k * 5 + k) % 9 == 0 ? 0 : (i * 7 + k * 3) % 13));
             put(doc, k, "Taxon" + std::to_string(k - 1), cells);
         }
         select(doc, 5, 8);
     }},
    {"a text in a numeric cell",
     [](shell::Document& doc) {
         fillNumeric(doc, 30, 3);
         doc.sheet.setText(shell::kFirstDataCol + 1, shell::kFirstDataRow + 6, "abc");
         select(doc, 3, 30);
     }},
    {"negatives and zeros",
     [](shell::Document& doc) {
         for (int k = 1; k <= 4; ++k) {
             std::vector<std::string> cells;
             for (int i = 0; i < 20; ++i)
                 cells.push_back(std::to_string(((i * (k + 2) * 5) % 11) - 5));
             put(doc, k, "N" + std::to_string(k), cells);
         }
         select(doc, 4, 20);
     }},
    // Every row the same: distances of zero, no variance anywhere.
    {"identical rows",
     [](shell::Document& doc) {
         for (int k = 1; k <= 4; ++k)
             put(doc, k, "R" + std::to_string(k), std::vector<std::string>(10, std::to_string(k + 1)));
         select(doc, 4, 10);
     }},
    {"two rows",
     [](shell::Document& doc) {
         fillNumeric(doc, 2, 5);
         select(doc, 5, 2);
     }},
    {"one row",
     [](shell::Document& doc) {
         fillNumeric(doc, 1, 5);
         select(doc, 5, 1);
     }},
};

// Sheets of valid numbers at the ends of the double range, a few rows each:
// every window must end its run (a result, a refusal or a failed run's note),
// never the program, and never loop.
std::string scientific(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.6E", v);
    return text;
}

// A sheet of four columns of extreme values: its name, its rows and the
// text of column k, row i, given the numeric sheet's value v there.
struct ExtremeSheet {
    const char* name;
    int rows;
    std::string (*value)(int k, int i, double v);
};

const ExtremeSheet kExtremeSheets[] = {
    {"values scaled to 1E-300", 6, [](int, int, double v) { return scientific(v * 1E-300); }},
    {"values scaled to 1E300", 6, [](int, int, double v) { return scientific(v * 1E300); }},
    // Near the top of the double range: the largest value about 1.2E306 and
    // 1.7E308, with six rows and with one.
    {"values scaled to 1E305", 6, [](int, int, double v) { return scientific(v * 1E305); }},
    {"values up to 1.7E308", 6, [](int, int, double v) { return scientific(v / 12.0 * 1.7E308); }},
    {"one row scaled to 1E305", 1, [](int, int, double v) { return scientific(v * 1E305); }},
    {"one row up to 1.7E308", 1, [](int, int, double v) { return scientific(v / 12.0 * 1.7E308); }},
    // Three rows near the square root of the largest double.
    {"three rows near 1E154", 3, [](int, int, double v) { return scientific(v * 1E154); }},
    // Multiples of the smallest subnormal double.
    {"multiples of 5E-324", 6, [](int k, int i, double) { return std::to_string(1 + (i * 3 + k * 5) % 7) + "E-323"; }},
    {"mixed magnitudes", 6,
     [](int k, int i, double) -> std::string {
         static const char* const kValues[] = {"1E-300", "1.7E308", "12.5", "-1E300",
                                               "5E-324", "1E154",   "-3",   "2E-150"};
         return kValues[(i + 3 * k) % 8];
     }},
    // Whole numbers beyond 32 bits, beyond the exact doubles and near the
    // largest 64-bit integer, as counts.
    {"huge integers", 6,
     [](int k, int i, double) -> std::string {
         static const char* const kValues[] = {"9E18",       "5000000000", "9007199254740993",   "2147483648",
                                               "4294967296", "1E15",       "9223372036854775807"};
         return kValues[(i * 2 + k) % 7];
     }},
};

// The extreme sheet with its first `columns` columns selected: most windows
// take a fixed number of columns.
SheetCase extremeCase(const ExtremeSheet& extreme, int columns)
{
    return {std::string(extreme.name) + ", " + std::to_string(columns) + " selected",
            [&extreme, columns](shell::Document& doc) {
                for (int k = 1; k <= 4; ++k) {
                    std::vector<std::string> cells;
                    for (int i = 0; i < extreme.rows; ++i)
                        cells.push_back(extreme.value(k, i, numericValue(k, i)));
                    put(doc, k, "E" + std::to_string(k), cells);
                }
                select(doc, columns, extreme.rows);
            }};
}

// --- The sweep ----------------------------------------------------------------------------------

// The item the sweep is at and since when, for a watchdog that ends a sweep
// whose window never returns to the event loop (a loop on the GUI thread
// that settle() cannot see).
class ItemClock {
public:
    static void started(const std::string& where)
    {
        const std::lock_guard lock(mutex());
        current() = where;
        since() = std::chrono::steady_clock::now();
    }
    // Ends the program with the item's name when one item runs longer than
    // `limit`; stops with the object.
    class Watchdog {
    public:
        explicit Watchdog(std::chrono::milliseconds limit)
            : m_thread([this, limit] {
                  std::unique_lock lock(m_stopMutex);
                  while (!m_stop.wait_for(lock, std::chrono::seconds(1), [this] { return m_stopped; })) {
                      const std::lock_guard item(mutex());
                      if (!current().empty() && std::chrono::steady_clock::now() - since() > limit) {
                          std::fprintf(stderr, "%s did not finish within %lld s\n", current().c_str(),
                                       static_cast<long long>(limit.count() / 1000));
                          std::fflush(stderr);
                          std::abort();
                      }
                  }
              })
        {
        }
        ~Watchdog()
        {
            {
                const std::lock_guard lock(m_stopMutex);
                m_stopped = true;
            }
            m_stop.notify_all();
            m_thread.join();
            started({});
        }

    private:
        std::mutex m_stopMutex;
        std::condition_variable m_stop;
        bool m_stopped = false;
        std::thread m_thread;
    };

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::string& current()
    {
        static std::string where;
        return where;
    }
    static std::chrono::steady_clock::time_point& since()
    {
        static std::chrono::steady_clock::time_point t;
        return t;
    }
};

std::vector<std::string> cellTexts(const shell::Sheet& sheet)
{
    std::vector<std::string> out;
    for (int c = 0; c < sheet.colCount(); ++c)
        for (int r = 0; r < sheet.rowCount(); ++r)
            out.emplace_back(sheet.text(c, r));
    return out;
}

bool verbose()
{
    return qEnvironmentVariable("ORVO_SWEEP_VERBOSE") == "1";
}

// The items that open a window, in menu order.
std::vector<const shell::MenuRow*> windowItems()
{
    const QString only = qEnvironmentVariable("ORVO_SWEEP_ONLY");
    const QStringList skip = qEnvironmentVariable("ORVO_SWEEP_SKIP").split(',', Qt::SkipEmptyParts);
    std::vector<const shell::MenuRow*> rows;
    for (const shell::MenuRow& row : shell::menuTable()) {
        if (row.kind != shell::MenuKind::Opener && row.kind != shell::MenuKind::Startup)
            continue;
        if (!only.isEmpty() && only != QLatin1String(row.component))
            continue;
        if (skip.contains(QLatin1String(row.component)))
            continue;
        rows.push_back(&row);
    }
    return rows;
}

// A message that reports a failed computation or a library exception (an
// internal fault that the task boundary turned into a message) rather than
// something about the data.
bool failureMessage(const QString& text)
{
    static const QStringList marks = {"The computation failed",
                                      "Not enough memory for this computation",
                                      "vector::",
                                      "basic_string",
                                      "_M_",
                                      "std::",
                                      "bad_alloc",
                                      "bad_function",
                                      "out_of_range",
                                      "invalid_argument",
                                      "stoi",
                                      "stod"};
    for (const QString& mark : marks)
        if (text.contains(mark))
            return true;
    return false;
}

// Items under Edit and Transform are tools that write to the sheet.
bool mayWrite(const shell::MenuRow& row)
{
    const std::string top = row.top;
    return top == "Edit" || top == "Transform";
}

class Sweep {
public:
    // closeAtOnce: each window is closed right after its menu item, while it
    // may still compute, instead of computing and pressing Compute.
    // area: the screen's available geometry; every window, once computed,
    // must lie inside it.
    explicit Sweep(bool closeAtOnce = false, QRect area = {}) : m_closeAtOnce(closeAtOnce), m_area(area)
    {
        ui::setAvailableArea(area);
        qputenv("ORVO_OFFLINE", "1");
        registerEverything();
        ui::installDialogSink();
        m_dialogs.onUnexpected = [](const QString&) {};
        m_windows = std::make_unique<StartupWindows>();
        m_main = m_windows->mainWindow();
        for (QWidget* w : startupWindows())
            m_startup.insert(w);
        // Modal dialogs that do not go through the dialog facade are closed
        // and recorded: nothing may wait for a user.
        m_watchdog.setInterval(50);
        QObject::connect(&m_watchdog, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                m_foreignModals.push_back(modal->metaObject()->className());
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        m_watchdog.start();
    }
    ~Sweep()
    {
        m_watchdog.stop();
        closeWindows();
        m_windows.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::setAvailableArea({});
    }

    // Every row of the menu table is an enabled menu item, except the one the
    // table disables by design; gives the rows that are not as they should be.
    std::vector<std::string> menuStateFaults() const
    {
        std::vector<std::string> faults;
        for (const shell::MenuRow& row : shell::menuTable()) {
            if (!row.component || !*row.component)
                continue;
            const QAction* action = m_main->menuBar()->findChild<QAction*>(QString::fromLatin1(row.component));
            const bool designedOff = row.kind == shell::MenuKind::Disabled;
            if (!action)
                faults.push_back(std::string(row.component) + ": no menu item");
            else if (action->isEnabled() == designedOff)
                faults.push_back(std::string(row.component) + (designedOff ? ": enabled" : ": disabled"));
        }
        return faults;
    }

    TmainForm* mainWindow() const { return m_main; }

    // A check of each open window after its Compute; gives a fault or nothing.
    void setWindowCheck(std::function<std::string(QWidget*)> check) { m_check = std::move(check); }
    // Items left out of the sweep.
    void skip(std::set<std::string> components) { m_skip = std::move(components); }

    // Runs every window item on one sheet; gives the faults found.
    std::vector<std::string> run(const SheetCase& sheet)
    {
        std::vector<std::string> faults;
        for (const shell::MenuRow* row : windowItems()) {
            if (m_skip.count(row->component))
                continue;
            const std::string where = std::string(row->component) + " on " + sheet.name;
            if (verbose())
                std::fprintf(stderr, "sweep: %s\n", where.c_str());
            ItemClock::started(where);
            std::string fault = runOne(*row, sheet);
            if (!fault.empty())
                faults.push_back(where + ": " + fault);
        }
        return faults;
    }

    // The item run on the first sheet it computes on without an error
    // message, then chosen again on an empty selection. Gives a fault; sets
    // `refused` when the rerun was refused with a message (a window that
    // computed on no sheet, or whose rerun asked nothing and said nothing,
    // is not tried).
    std::string refusedRerun(const shell::MenuRow& row, bool& refused)
    {
        refused = false;
        QAction* action = m_main->menuBar()->findChild<QAction*>(QString::fromLatin1(row.component));
        if (!action)
            return "no menu item";
        for (const SheetCase& sheetCase : kSheets) {
            if (std::string(sheetCase.name) == "empty")
                continue;
            QWidget* window = computedOn(*action, sheetCase);
            if (!window)
                continue;
            const std::vector<std::string> before = shownTexts(window);
            // An empty block beside the data, then the first cell alone.
            shell::Document& doc = m_main->document();
            doc.sheet.resize(std::max(doc.sheet.rowCount(), shell::kFirstDataRow + 8),
                             std::max(doc.sheet.colCount(), shell::kFirstDataCol + 24));
            const QRect selections[] = {{shell::kFirstDataCol + 20, shell::kFirstDataRow, 2, 5},
                                        {shell::kFirstDataCol, shell::kFirstDataRow, 1, 1}};
            std::string fault;
            for (const QRect& cells : selections) {
                doc.selection.selectCells(cells.left(), cells.top(), cells.right(), cells.bottom());
                ui::DialogScript answers;
                answers.onUnexpected = [](const QString&) {};
                action->trigger();
                fault = settle();
                bool said = false;
                for (const ui::DialogRecord& d : answers.records())
                    said = said || d.kind == ui::DialogKind::Error;
                refused = refused || said;
                if (!fault.empty() || !said)
                    continue;
                const std::vector<std::string> after = shownTexts(window);
                for (std::size_t i = 0; fault.empty() && i < std::max(before.size(), after.size()); ++i) {
                    const std::string was = i < before.size() ? before[i] : "(none)";
                    const std::string is = i < after.size() ? after[i] : "(none)";
                    if (was != is)
                        fault = "after the refused rerun on " + std::string(sheetCase.name) + " (" +
                                std::to_string(cells.width()) + "x" + std::to_string(cells.height()) + " cells), \"" +
                                was.substr(0, 80) + "\" became \"" + is.substr(0, 80) + "\"";
                }
                if (!fault.empty())
                    break;
            }
            closeWindows();
            return fault;
        }
        closeWindows();
        return {};
    }

private:
    static bool isMessage(ui::DialogKind kind)
    {
        return kind == ui::DialogKind::Error || kind == ui::DialogKind::Warning ||
               kind == ui::DialogKind::Information || kind == ui::DialogKind::Message;
    }

    // The item's window, visible and computed on the sheet with every
    // question accepted as put and no message; null otherwise.
    QWidget* computedOn(QAction& action, const SheetCase& sheetCase)
    {
        std::vector<ui::DialogAnswer> accepted;
        for (int pass = 0; pass < 2; ++pass) {
            closeWindows();
            shell::Document& doc = m_main->document();
            doc.sheet.clear();
            doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol,
                                      shell::kFirstDataRow);
            sheetCase.fill(doc);
            ui::DialogScript script;
            script.onUnexpected = [](const QString&) {};
            for (const ui::DialogAnswer& a : accepted)
                script.expect(a);
            action.trigger();
            if (!settle().empty())
                return nullptr;
            bool said = false;
            bool asked = false;
            for (const ui::DialogRecord& d : script.records()) {
                said = said || isMessage(d.kind);
                if (pass == 0 && (d.kind == ui::DialogKind::TextInput || d.kind == ui::DialogKind::Confirmation)) {
                    accepted.push_back(ui::DialogAnswer{d.kind, true, d.value});
                    asked = true;
                }
            }
            if (said || (pass == 0 && asked))
                continue;
            const std::vector<QWidget*> windows = openWindows();
            if (windows.size() == 1 && windows.front()->isVisible())
                return windows.front();
            return nullptr;
        }
        return nullptr;
    }

    // Every text the window shows, control by control in a fixed order.
    static std::vector<std::string> shownTexts(QWidget* window)
    {
        std::vector<std::string> out;
        const auto add = [&out](const QObject* o, const QString& text) {
            out.push_back(o->objectName().toStdString() + ": " + text.toStdString());
        };
        out.push_back(window->isVisible() ? "shown" : "hidden");
        for (const ui::ResultGrid* g : window->findChildren<ui::ResultGrid*>())
            add(g, QString::fromStdString(g->toText()));
        // The note of a failed run may come: it says that what is shown is
        // the run before's.
        for (const QLabel* l : window->findChildren<QLabel*>())
            if (l->objectName() != "staleNote")
                add(l, l->text());
        for (const QTextEdit* t : window->findChildren<QTextEdit*>())
            add(t, t->toPlainText());
        for (const QPlainTextEdit* t : window->findChildren<QPlainTextEdit*>())
            add(t, t->toPlainText());
        for (const QLineEdit* e : window->findChildren<QLineEdit*>())
            add(e, e->text());
        for (const QComboBox* c : window->findChildren<QComboBox*>())
            add(c, c->currentText());
        for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->isCheckable())
                add(b, b->isChecked() ? "on" : "off");
        return out;
    }

    // The item with every question answered by default (Cancel, No), then,
    // when it asked any, once more with its questions accepted as they were
    // put (the typed defaults, Yes) so that the analysis runs on.
    std::string runOne(const shell::MenuRow& row, const SheetCase& sheetCase)
    {
        const std::size_t first = m_dialogs.records().size();
        if (std::string fault = runPass(row, sheetCase); !fault.empty())
            return fault;
        ui::DialogScript accept;
        accept.onUnexpected = [](const QString&) {};
        bool asked = false;
        for (std::size_t k = first; k < m_dialogs.records().size(); ++k) {
            const ui::DialogRecord& d = m_dialogs.records()[k];
            if (d.kind == ui::DialogKind::TextInput || d.kind == ui::DialogKind::Confirmation) {
                accept.expect(ui::DialogAnswer{d.kind, true, d.value});
                asked = true;
            }
        }
        if (!asked)
            return {};
        if (verbose())
            std::fprintf(stderr, "  again, accepting the questions\n");
        std::string fault = runPass(row, sheetCase);
        printDialogs(accept, 0);
        return fault.empty() ? std::string() : fault + " (questions accepted)";
    }

    std::string runPass(const shell::MenuRow& row, const SheetCase& sheetCase)
    {
        shell::Document& doc = m_main->document();
        doc.sheet.clear();
        doc.selection.selectCells(shell::kFirstDataCol, shell::kFirstDataRow, shell::kFirstDataCol,
                                  shell::kFirstDataRow);
        sheetCase.fill(doc);
        const std::uint64_t revision = doc.sheet.revision();
        const std::vector<std::string> before = cellTexts(doc.sheet);
        const std::size_t dialogsBefore = m_dialogs.records().size();
        m_foreignModals.clear();

        QAction* action = m_main->menuBar()->findChild<QAction*>(QString::fromLatin1(row.component));
        if (!action)
            return "no menu item";
        if (!action->isEnabled())
            return "the menu item is disabled";
        std::string fault;
        try {
            action->trigger();
            if (m_closeAtOnce) {
                // Closed while it may still compute: closing cancels the task.
                closeWindows();
                fault = settle();
            } else {
                fault = settle();
                if (fault.empty())
                    fault = pressCompute();
                if (fault.empty())
                    fault = offScreen();
                for (QWidget* w : openWindows())
                    if (fault.empty() && m_check)
                        fault = m_check(w);
            }
        } catch (const std::exception& e) {
            fault = std::string("exception: ") + e.what();
        } catch (...) {
            fault = "unknown exception";
        }
        if (fault.empty() && !mayWrite(row) && doc.sheet.revision() != revision && cellTexts(doc.sheet) != before)
            fault = "the sheet's cells changed";
        if (fault.empty() && !m_foreignModals.empty())
            fault = "a modal " + m_foreignModals.front() + " outside the dialog facade";
        for (std::size_t k = dialogsBefore; fault.empty() && k < m_dialogs.records().size(); ++k)
            if (failureMessage(m_dialogs.records()[k].text))
                fault = "failure message \"" + m_dialogs.records()[k].text.toStdString() + "\"";
        printDialogs(m_dialogs, dialogsBefore);
        closeWindows();
        return fault;
    }

    static void printDialogs(const ui::DialogScript& script, std::size_t from)
    {
        if (!verbose())
            return;
        for (std::size_t k = from; k < script.records().size(); ++k) {
            const ui::DialogRecord& d = script.records()[k];
            std::fprintf(stderr, "  %s: %s\n", ui::dialogKindName(d.kind).toUtf8().constData(),
                         d.text.left(120).toUtf8().constData());
        }
    }

    // The open windows other than the start-up ones.
    std::vector<QWidget*> openWindows() const
    {
        std::vector<QWidget*> out;
        for (QWidget* w : ui::WindowRegistry::instance().windows())
            if (!m_startup.count(w) && w != m_main)
                out.push_back(w);
        return out;
    }

    static bool busy()
    {
        if (ui::runningTasks() > 0)
            return true;
        for (QWidget* w : ui::WindowRegistry::instance().windows())
            if (auto* form = dynamic_cast<ui::AnalysisForm*>(w); form && form->processing())
                return true;
        return false;
    }

    // Waits for every task to end; a fault when one is still busy.
    std::string settle()
    {
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        if (!QTest::qWaitFor([] { return !busy(); }, busyLimitMs()))
            return "still busy after " + std::to_string(busyLimitMs() / 1000) + " s";
        if (verbose() && clock.elapsed() > 500)
            std::fprintf(stderr, "  busy for %lld ms\n", static_cast<long long>(clock.elapsed()));
        QCoreApplication::processEvents();
        return {};
    }

    // The first visible window that does not lie wholly inside the area.
    std::string offScreen() const
    {
        if (m_area.isEmpty())
            return {};
        std::vector<QWidget*> windows = openWindows();
        windows.push_back(m_main);
        for (QWidget* w : windows) {
            const QRect frame = w->frameGeometry();
            if (w->isVisible() && !m_area.contains(frame)) {
                const auto text = [](const QRect& r) {
                    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " +
                           std::to_string(r.x()) + "," + std::to_string(r.y());
                };
                return std::string(w->metaObject()->className()) + " " + text(frame) + " outside " + text(m_area);
            }
        }
        return {};
    }

    // Presses each visible, enabled compute button of the open windows once.
    std::string pressCompute()
    {
        std::vector<QPointer<QPushButton>> buttons;
        for (QWidget* w : openWindows())
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (kComputeCaptions.contains(b->text()) && b->isVisible() && b->isEnabled())
                    buttons.emplace_back(b);
        for (const QPointer<QPushButton>& b : buttons) {
            if (!b || !b->isEnabled())
                continue;
            b->click();
            if (std::string fault = settle(); !fault.empty())
                return fault + " after Compute";
        }
        return {};
    }

    void closeWindows()
    {
        for (QWidget* w : openWindows())
            w->close();
        ui::cancelAndWaitTasks();
        for (QWidget* w : openWindows())
            if (w->isVisible())
                w->close();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != m_main)
                w->close();
        for (QWidget* w : m_startup)
            if (w != m_main)
                w->hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    ui::DialogScript m_dialogs;
    std::unique_ptr<StartupWindows> m_windows;
    TmainForm* m_main = nullptr;
    std::set<QWidget*> m_startup;
    QTimer m_watchdog;
    std::vector<std::string> m_foreignModals;
    bool m_closeAtOnce = false;
    QRect m_area;
    std::function<std::string(QWidget*)> m_check;
    std::set<std::string> m_skip;
};

TEST(MenuSweepItems, EveryItemIsEnabledButTheOneDisabledByDesign)
{
    Sweep sweep;
    for (const std::string& fault : sweep.menuStateFaults())
        ADD_FAILURE() << fault;
    int designedOff = 0;
    for (const shell::MenuRow& row : shell::menuTable())
        designedOff += row.kind == shell::MenuKind::Disabled;
    EXPECT_EQ(designedOff, 1) << "the linear regression on outline coefficients is the one row disabled by design";
}

class MenuSweep : public ::testing::TestWithParam<int> {};

TEST_P(MenuSweep, EveryWindowItemOpensComputesAndCloses)
{
    const SheetCase& sheet = kSheets[GetParam()];
    Sweep sweep;
    for (const std::string& fault : sweep.run(sheet))
        ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(Sheets, MenuSweep, ::testing::Range(0, static_cast<int>(std::size(kSheets))));

// Every window on sheets of extreme but valid values: no item ends the
// program (the test would not finish) or runs without end (the watchdog ends
// it, naming the item, once an item outlasts the busy limit by a minute).
class MenuSweepExtreme : public ::testing::TestWithParam<int> {};

TEST_P(MenuSweepExtreme, EveryWindowEndsItsRunOnExtremeValues)
{
    const ItemClock::Watchdog watchdog(std::chrono::milliseconds(busyLimitMs() + 60000));
    Sweep sweep;
    for (int columns = 1; columns <= 4; ++columns)
        for (const std::string& fault : sweep.run(extremeCase(kExtremeSheets[GetParam()], columns)))
            ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(Sheets, MenuSweepExtreme, ::testing::Range(0, static_cast<int>(std::size(kExtremeSheets))));

// A user who closes each window at once, while its task may still run.
TEST(MenuSweepClosing, EveryWindowClosesWhileComputing)
{
    Sweep sweep(true);
    for (const std::string& fault : sweep.run(kSheets[1]))
        ADD_FAILURE() << fault;
}

// Windows that still change what they show on a refused rerun: shareholder
// quorum subsampling shows the columns a failed run reached.
const std::set<std::string> kRerunChanges = {"MenuItemSQS"};

TEST(MenuSweepRerun, ARefusedRerunLeavesWhatTheWindowShows)
{
    Sweep sweep;
    int tried = 0;
    for (const shell::MenuRow* row : windowItems()) {
        if (mayWrite(*row))
            continue;
        bool refused = false;
        const std::string fault = sweep.refusedRerun(*row, refused);
        tried += refused;
        const bool listed = kRerunChanges.count(row->component) > 0;
        if (!fault.empty() && !listed)
            ADD_FAILURE() << row->component << ": " << fault;
        else if (listed && refused && fault.empty())
            ADD_FAILURE() << row->component << " now keeps what it shows: take it off the list";
    }
    // The sweep reached the windows at all (not a count of them).
    EXPECT_GT(tried, 0);
}

// Every typed box of every window, after a Compute on the numeric sheet and
// on the sheet of texts and groups: its text is one its declared option
// accepts; each refused value (not a number, far below, far above) is named
// with what the option accepts and the box gets back the value it gave
// before; and every box that holds a number a user may type is bound to a
// declared option.
std::string typedBoxFault(QWidget* window)
{
    std::set<const QLineEdit*> bound;
    for (ui::OptionBinding* binding : ui::OptionBinding::of(window))
        for (QLineEdit* box : binding->typedBoxes()) {
            bound.insert(box);
            const std::string where =
                window->metaObject()->className() + std::string(" ") + box->objectName().toStdString() + ": ";
            const QString before = box->text();
            if (std::string r = binding->refusalOf(box, before); !r.empty())
                return where + "its own text \"" + before.toStdString() + "\" is refused: " + r;
            for (const QString& bad : {QString("x"), QString("-99999999999"), QString("99999999999")}) {
                const std::string refusal = binding->refusalOf(box, bad);
                if (refusal.empty())
                    continue;
                if (!refusal.starts_with("Invalid value for ") || refusal.find(": enter ") == std::string::npos)
                    return where + "the refusal does not say what is accepted: " + refusal;
                box->setText(bad);
                ui::DialogScript said;
                said.onUnexpected = [](const QString&) {};
                const bool accepted = binding->accept();
                std::string shown;
                for (const ui::DialogRecord& d : said.records())
                    if (d.kind == ui::DialogKind::Error)
                        shown += d.text.toStdString();
                if (accepted || shown != refusal)
                    return where + "\"" + bad.toStdString() + "\" refused with \"" + shown + "\", not \"" + refusal +
                           "\"";
                if (box->text() != before)
                    return where + "\"" + bad.toStdString() + "\" was not put back to \"" + before.toStdString() +
                           "\" (the box shows \"" + box->text().toStdString() + "\")";
            }
        }
    for (const QLineEdit* box : window->findChildren<QLineEdit*>()) {
        // The graph settings apply each typed value as it is typed.
        bool inGraphSettings = false;
        for (const QObject* o = box->parent(); o && o != window; o = o->parent())
            inGraphSettings = inGraphSettings || o->inherits("graph::TgraphprefForm");
        if (inGraphSettings)
            continue;
        bool number = false;
        box->text().toDouble(&number);
        if (number && !box->isReadOnly() && !bound.count(box) && !qobject_cast<const QComboBox*>(box->parent()) &&
            !qobject_cast<const QAbstractSpinBox*>(box->parent()))
            return window->metaObject()->className() + std::string(" ") + box->objectName().toStdString() +
                   ": a typed number outside every declared option";
    }
    return {};
}

TEST(DeclaredOptions, EveryTypedBoxRefusesInItsOptionsWordsAndPutsBack)
{
    for (const int sheet : {1, 2}) {
        Sweep sweep;
        sweep.setWindowCheck(typedBoxFault);
        for (const std::string& fault : sweep.run(kSheets[sheet]))
            ADD_FAILURE() << fault;
    }
}

// Every window, opened and computed on a small sheet, lies inside the
// screen's available geometry, at two screen sizes; the main window too,
// wide enough for every menu of its menu bar.
class OnScreen : public ::testing::TestWithParam<QSize> {};

TEST_P(OnScreen, EveryWindowLiesInsideTheScreen)
{
    const QRect area(QPoint(0, 0), GetParam());
    Sweep sweep(false, area);
    // The main window in the screen's lower right corner: windows opened
    // beside it must come back onto the screen.
    QWidget* main = sweep.mainWindow();
    main->move(area.right() - main->frameGeometry().width(), area.bottom() - main->frameGeometry().height());
    for (const std::string& fault : sweep.run(kSheets[1]))
        ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(Screens, OnScreen, ::testing::Values(QSize(1600, 1000), QSize(1280, 800)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

TEST(OnScreenMain, TheMainWindowShowsEveryMenu)
{
    for (const QSize size : {QSize(1600, 1000), QSize(1280, 800)}) {
        const QRect area(QPoint(0, 0), size);
        Sweep sweep(false, area);
        QMenuBar* bar = sweep.mainWindow()->menuBar();
        EXPECT_TRUE(area.contains(sweep.mainWindow()->frameGeometry()));
        for (QAction* action : bar->actions()) {
            const QRect item = bar->actionGeometry(action);
            EXPECT_TRUE(bar->rect().contains(item)) << action->text().toStdString() << " at " << size.width() << ": "
                                                    << item.x() << "+" << item.width() << " in " << bar->width();
        }
    }
}

} // namespace menusweep_test

namespace menusweep_test {

// --- The texts of the plots ---------------------------------------------------------------------

// Texts may meet by this much: boxes are a line high, their foot holds only
// the descenders.
constexpr double kTouch = 2.0;

bool checked(graph::TextRole role)
{
    // Point and other object labels are data, not layout: they are left out.
    return role != graph::TextRole::Object;
}

std::string describe(const graph::DrawnText& t)
{
    char buf[200];
    std::snprintf(buf, sizeof buf, "\"%s\" at %.0f,%.0f-%.0f,%.0f", t.text.c_str(), t.left, t.top, t.right, t.bottom);
    return buf;
}

// The first text that leaves the W x H picture or overlaps another checked text.
std::string layoutFault(const std::vector<graph::DrawnText>& texts, int W, int H)
{
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const graph::DrawnText& a = texts[i];
        if (!checked(a.role))
            continue;
        if (a.left < -kTouch || a.top < -kTouch || a.right > W + kTouch || a.bottom > H + kTouch)
            return describe(a) + " leaves the " + std::to_string(W) + "x" + std::to_string(H) + " picture";
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const graph::DrawnText& b = texts[j];
            if (!checked(b.role))
                continue;
            const double w = std::min(a.right, b.right) - std::max(a.left, b.left);
            const double h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
            if (w > kTouch && h > kTouch)
                return describe(a) + " overlaps " + describe(b);
        }
    }
    return {};
}

QString unescape(QString s)
{
    static const QRegularExpression numeric("&#(\\d+);");
    QRegularExpressionMatch m;
    while ((m = numeric.match(s)).hasMatch())
        s.replace(m.capturedStart(), m.capturedLength(), QChar(m.captured(1).toInt()));
    return s.replace("&lt;", "<")
        .replace("&gt;", ">")
        .replace("&quot;", "\"")
        .replace("&apos;", "'")
        .replace("&amp;", "&");
}

// The text elements of an SVG document, each boxed with the font's metrics at
// its size: the baseline at y, the anchor at x, turned about the translation.
// Roles come from the texts drawn in the same pass, matched in order by content.
std::vector<graph::DrawnText> svgTexts(const QString& svg, const std::vector<graph::DrawnText>& drawn,
                                       const graph::GraphHandle& g)
{
    static const QRegularExpression element("<text ([^>]*)>([^<]*)</text>");
    static const QRegularExpression number("(x|y|font-size)=\"([-0-9.eE]+)\"");
    static const QRegularExpression turn("translate\\(([-0-9.eE]+),([-0-9.eE]+)\\),rotate\\(([-0-9.eE]+)\\)");
    std::vector<graph::DrawnText> out;
    std::size_t next = 0;
    auto it = element.globalMatch(svg);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString attributes = m.captured(1);
        graph::DrawnText t;
        t.text = unescape(m.captured(2)).toStdString();
        if (t.text.find_first_not_of(' ') == std::string::npos)
            continue;
        double x = 0, y = 0, size = g.fontsize, angle = 0;
        auto numbers = number.globalMatch(attributes);
        while (numbers.hasNext()) {
            const QRegularExpressionMatch n = numbers.next();
            (n.captured(1) == "x" ? x : n.captured(1) == "y" ? y : size) = n.captured(2).toDouble();
        }
        if (const QRegularExpressionMatch r = turn.match(attributes); r.hasMatch()) {
            x = r.captured(1).toDouble();
            y = r.captured(2).toDouble();
            angle = r.captured(3).toDouble();
        }
        const QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
        const QFontMetricsF fm(graph::QtCanvas::graphFont(g.font, size, probe), &probe);
        const double w = fm.horizontalAdvance(QString::fromStdString(t.text));
        double start = 0;
        if (attributes.contains("text-anchor=\"middle\""))
            start = -w / 2;
        else if (attributes.contains("text-anchor=\"end\""))
            start = -w;
        const double a = angle * 3.14159265358979323846 / 180, c = std::cos(a), s = std::sin(a);
        t.left = t.top = 1e300;
        t.right = t.bottom = -1e300;
        for (const auto& [px, py] : {std::pair{start, -fm.ascent()}, std::pair{start + w, -fm.ascent()},
                                     std::pair{start, fm.descent()}, std::pair{start + w, fm.descent()}}) {
            const double qx = x + c * px - s * py, qy = y + s * px + c * py;
            t.left = std::min(t.left, qx);
            t.right = std::max(t.right, qx);
            t.top = std::min(t.top, qy);
            t.bottom = std::max(t.bottom, qy);
        }
        // Unmatched texts count as object labels.
        for (std::size_t k = next; k < drawn.size(); ++k)
            if (drawn[k].text == t.text) {
                t.role = drawn[k].role;
                next = k + 1;
                break;
            }
        out.push_back(std::move(t));
    }
    return out;
}

// The windows whose plots were checked.
std::set<std::string> g_plotWindows;

// Draws each graph of the window on its bitmap and into SVG with its texts
// recorded; gives the first fault of their layout.
std::string plotTextFault(QWidget* window)
{
    static QTemporaryDir dir;
    for (graph::PlotBox* box : window->findChildren<graph::PlotBox*>()) {
        graph::GraphHandle* g = box->graph();
        if (!g || !g->bitmap || g->bitmap->isNull())
            continue;
        const std::string where =
            std::string(window->metaObject()->className()) + " " + box->objectName().toStdString();
        std::vector<graph::DrawnText> texts;
        g->drawntexts = &texts;
        const graph::DrawStatus status = graph::drawgraph(*g);
        g->drawntexts = nullptr;
        if (status != graph::DrawStatus::Complete)
            continue;
        g_plotWindows.insert(window->metaObject()->className());
        if (std::string fault = layoutFault(texts, g->bitmap->width(), g->bitmap->height()); !fault.empty()) {
            if (verbose()) // the picture, for a look
                g->bitmap->save(QDir::temp().filePath(QString::fromStdString(where).replace(' ', '-') + ".png"));
            return where + " on screen: " + fault;
        }
        texts.clear();
        const std::string file = dir.filePath("plot.svg").toStdString();
        g->drawntexts = &texts;
        const auto error = graph::exportgraph(*g, file, graph::ExportFormat::Svg);
        g->drawntexts = nullptr;
        if (error)
            return where + " SVG: " + *error;
        QFile f(QString::fromStdString(file));
        if (!f.open(QIODevice::ReadOnly))
            return where + ": no SVG written";
        const QString svg = QString::fromUtf8(f.readAll());
        const std::vector<graph::DrawnText> written = svgTexts(svg, texts, *g);
        if (std::string fault = layoutFault(written, g->bitmap->width(), g->bitmap->height()); !fault.empty())
            return where + " in SVG: " + fault;
    }
    return {};
}

// Every plot window's plots, as they come out of a Compute on the numeric
// sheet and on a sheet of large coordinates (metres of a national grid, as
// survey data come).
class PlotTexts : public ::testing::TestWithParam<int> {};

const SheetCase kLargeSheet = {"large coordinates", [](shell::Document& doc) {
                                   fillNumeric(doc, 30, 5);
                                   for (int k = 1; k <= 2; ++k)
                                       for (int i = 0; i < 30; ++i) {
                                           const int row = shell::kFirstDataRow + i;
                                           const int col = shell::kFirstDataCol + k - 1;
                                           const double v = (k == 1 ? 178600 : 329700) + ((i * 37 * k) % 29) * 130.5;
                                           doc.sheet.setText(col, row, std::to_string(v));
                                       }
                                   select(doc, 5, 30);
                               }};

TEST_P(PlotTexts, NoAxisTextOrTitleOverlapsOrLeavesThePicture)
{
    const SheetCase& sheet = GetParam() < 0 ? kLargeSheet : kSheets[GetParam()];
    g_plotWindows.clear();
    Sweep sweep;
    sweep.setWindowCheck(plotTextFault);
    // Rarefaction of hundreds of thousands of individuals takes minutes.
    if (GetParam() < 0)
        sweep.skip({"MenuItemRarefactInd", "MenuItemSQS"});
    for (const std::string& fault : sweep.run(sheet))
        ADD_FAILURE() << fault;
    // The check reached the plot windows (box plot, ordination; ANOSIM needs groups).
    for (const char* window : {"TboxplotForm", "TpcoForm", GetParam() == 2 ? "TanosimForm" : "TboxplotForm"})
        EXPECT_TRUE(g_plotWindows.count(window)) << window << " has no plot checked";
    if (verbose())
        std::fprintf(stderr, "plots of %zu windows checked\n", g_plotWindows.size());
}

// The numeric sheet, the one with a group column, and large coordinates.
INSTANTIATE_TEST_SUITE_P(Sheets, PlotTexts, ::testing::Values(1, 2, -1));

} // namespace menusweep_test
