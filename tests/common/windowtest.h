#pragma once
// The set-up of window tests: a document behind the main window's seam, cells
// by data column, the selection, choosing a menu item after a folder's
// registration, and waiting for a window's task.

#include "common/dialogscript.h"

#include "base/format.h"
#include "base/messages.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"
#include "ui/analysisform.h"
#include "ui/commandregistry.h"
#include "ui/mainservices.h"
#include "ui/tasks.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace testutil {

class DocumentMain : public ui::MainServices {
public:
    shell::Document doc;
    bool getarray(numlib::TmyarrayP& arr, bool acceptempty) override { return doc.getarray(arr, acceptempty); }
    bool getcolumns(numlib::TcolumnsP& columns) override { return doc.getcolumns(columns); }
    bool getcolumnsSilent(numlib::TcolumnsP& columns) override { return doc.getcolumnsSilent(columns); }
    shell::Document& document() override { return doc; }
    std::vector<std::vector<int>> landmarkpolygons() const override { return doc.landmarkpolygons; }
    void setlandmarkpolygons(const std::vector<std::vector<int>>& links) override
    {
        if (links != doc.landmarkpolygons) {
            doc.landmarkpolygons = links;
            doc.dirtyflag = true;
        }
    }
};

// Column k (1, 2, ...) of a document: its name, its type when given, and the
// texts or values from the first data row (for the demo programs).
inline void setColumn(shell::Document& doc, int k, const std::string& name, const std::vector<std::string>& cells,
                      const char* type = nullptr)
{
    const int col = shell::kFirstDataCol + k - 1;
    doc.sheet.setText(col, shell::kNameRow, name);
    if (type)
        doc.sheet.setText(col, shell::kTypeRow, type);
    for (std::size_t i = 0; i < cells.size(); ++i)
        doc.sheet.setText(col, shell::kFirstDataRow + static_cast<int>(i), cells[i]);
}

inline void setColumn(shell::Document& doc, int k, const std::string& name, const std::vector<double>& values)
{
    std::vector<std::string> cells(values.size());
    std::transform(values.begin(), values.end(), cells.begin(), [](double v) { return base::formatGeneral(v, 15); });
    setColumn(doc, k, name, cells);
}

class WindowTest : public ::testing::Test {
protected:
    WindowTest()
    {
        ui::installDialogSink();
        ui::setMainForm(&main);
    }
    ~WindowTest() override
    {
        ui::cancelAndWaitTasks();
        owner.reset();
        ui::setMainForm(nullptr);
        base::setDefaultMessageSink(nullptr);
    }
    // Data column k (1, 2, ...) named `name` with texts from the first data row.
    void column(int k, const std::string& name, const std::vector<std::string>& cells, const std::string& type = {})
    {
        const int col = shell::kFirstDataCol + k - 1;
        auto& sheet = main.doc.sheet;
        const int rows = shell::kFirstDataRow + static_cast<int>(cells.size()) + 1;
        if (sheet.rowCount() < rows || sheet.colCount() <= col)
            sheet.resize(std::max(sheet.rowCount(), rows), std::max(sheet.colCount(), col + 2));
        main.doc.sheet.setText(col, shell::kNameRow, name);
        if (!type.empty())
            main.doc.sheet.setText(col, shell::kTypeRow, type);
        for (std::size_t i = 0; i < cells.size(); ++i)
            main.doc.sheet.setText(col, shell::kFirstDataRow + static_cast<int>(i), cells[i]);
    }
    void column(int k, const std::string& name, const std::vector<double>& values)
    {
        std::vector<std::string> cells;
        for (double v : values)
            cells.push_back(base::formatGeneral(v, 15));
        column(k, name, cells);
    }
    void select(int firstCol, int count, int rows, int firstRow = 1)
    {
        main.doc.selection.selectCells(shell::kFirstDataCol + firstCol - 1, shell::kFirstDataRow + firstRow - 1,
                                       shell::kFirstDataCol + firstCol + count - 2,
                                       shell::kFirstDataRow + firstRow + rows - 2);
    }
    // Selects `count` columns from `firstCol` over `rows` rows, runs the
    // window's execute expecting one error box, and gives the last error
    // text `script` saw.
    template <typename T>
    std::string refusedSelection(T* form, ScriptedDialogs& script, int firstCol, int count, int rows)
    {
        select(firstCol, count, rows);
        script.expect(ui::DialogKind::Error);
        form->execute();
        return script.texts(ui::DialogKind::Error).last().toStdString();
    }
    template <typename T>
    T* open()
    {
        T* form = ui::showform<T>(owner.get());
        form->execute();
        return form;
    }
    // Chooses the window's menu item after `registerWindows` has run: the
    // registered opener of its class (showform and execute), then gives the
    // window.
    template <typename T>
    T* choose(void (*registerWindows)())
    {
        registerWindows();
        const ui::Opener* opener = ui::CommandRegistry::instance().opener(T::staticMetaObject.className());
        EXPECT_NE(opener, nullptr) << T::staticMetaObject.className();
        if (!opener)
            return nullptr;
        (*opener)(owner.get(), 0);
        return ui::showform<T>(owner.get());
    }
    // Quits the application's event loop 20 ms after it starts, while a task
    // computes: every task has ended and the windows go afterwards.
    void quitWhileComputing()
    {
        QTimer::singleShot(20, qApp, &QCoreApplication::quit);
        QApplication::exec();
        EXPECT_EQ(ui::runningTasks(), 0);
        owner.reset();
        QCoreApplication::processEvents();
    }
    // Whether the window's computation ends. The bound only catches a hang:
    // a few seconds of work take minutes when the test gets a thirtieth of a
    // processor (a sanitized build on a machine loaded many times over).
    static bool idle(ui::AnalysisForm* form)
    {
        return QTest::qWaitFor([form] { return !form->processing(); }, kHangMs);
    }
    static constexpr int kHangMs = 180000;

    DocumentMain main;
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
};

// Counts the runs a window computes from now on: each makes the window busy
// for its time, a redraw does not.
class RunCount {
public:
    explicit RunCount(ui::AnalysisForm& form)
    {
        QObject::connect(&form, &ui::AnalysisForm::busyChanged, &m_context, [this](bool busy) { m_runs += busy; });
    }
    int operator()() const { return m_runs; }

private:
    QObject m_context;
    int m_runs = 0;
};

} // namespace testutil
