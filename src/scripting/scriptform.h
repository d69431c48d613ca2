#pragma once
// The "Scripting" window: the script editor with its buttons and the engine
// that runs the script on the GUI thread. A start-up window: it lives for the
// whole run and Close only hides it, keeping the text.
//
// During a run the windows repaint and resize, timers run, and every other
// user input is dropped except the Stop (the Run button, or Esc in the editor
// or the output window) and input to a dialog the script opened; so no menu
// command, window or second run starts while a script runs.

#include "numlib/records.h"
#include "scripting/engine.h"
#include "ui/description.h"
#include "ui/widgetsfwd.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QEventLoop;
class TscriptoutputForm;

namespace shell {
class Sheet;
class SheetUpdate;
} // namespace shell

namespace scripting {
class PascalHighlighter;
class ScriptEditor;
class RunGuard;
} // namespace scripting

class TscriptForm : public QWidget {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Scripting", "script.html", {586, 440}};
    static constexpr const char* kUnsavedScriptQuestion =
        "The script has unsaved changes. Do you really want to close the editor?";
    explicit TscriptForm(QWidget* parent = nullptr);
    ~TscriptForm() override;

    QWidget* Panel1 = nullptr;
    QPushButton* runSpeedButton = nullptr;
    QPushButton* openSpeedButton = nullptr;
    QPushButton* saveSpeedButton = nullptr;
    QPushButton* copySpeedButton = nullptr;
    QPushButton* pasteSpeedButton = nullptr;
    QPushButton* undoSpeedButton = nullptr;
    QPushButton* redoSpeedButton = nullptr;
    QPushButton* closeSpeedButton = nullptr;
    QPushButton* helpSpeedButton = nullptr;
    scripting::ScriptEditor* Memo1 = nullptr;
    scripting::PascalHighlighter* MemoPascalStyler1 = nullptr;
    std::unique_ptr<scripting::Engine> Scripter;
    // What the values of one run may hold together ("Out of memory" beyond).
    std::size_t runBudget = scripting::EngineOptions{}.maxRunBytes;
    // The 0-based editor line with the error mark, -1 before the first error.
    int lasterrorline = -1;
    // The selection fetched during the current run, or null.
    numlib::TmyarrayP selectedarr;
    // Set during a run: a script wrote sheet cells (one undo snapshot at the
    // end), or asked for File > Exit (done once the run has ended).
    bool cellsWritten = false;
    bool exitAfterRun = false;

    // Shows the window ("Open scripting").
    Q_INVOKABLE void execute();

    // Runs the script, or, while it runs, asks it to stop.
    void runSpeedButtonClick();
    void openSpeedButtonClick();
    void saveSpeedButtonClick();
    void copySpeedButtonClick();
    void pasteSpeedButtonClick();
    void undoSpeedButtonClick();
    void redoSpeedButtonClick();
    void closeSpeedButtonClick();
    // Opens the script language's help page.
    void helpSpeedButtonClick();

    bool running() const { return m_running; }
    // Asks the running script to stop ("Script stopped" at its current line).
    void requestStop();
    // The program is asked to quit during a run: the run stops, with no
    // message, and the main window closes once it has ended.
    void requestQuit();
    // The output window (the start-up one, found on first use).
    TscriptoutputForm& output();
    // The run's selection snapshot, fetched on the first call; null when the
    // fetch failed (the main window showed why).
    numlib::Tmyarray* selection();
    // Waits ms milliseconds in slices of at most 50 ms, processing events as
    // a run does; ends the script when the Stop is pressed.
    void sleepFor(std::int64_t ms);
    // Processes pending events as a run does; ends the script after a Stop.
    void processRunEvents();
    // A run's writes to `sheet` reach the main window's view together: the
    // first write of a batch starts it, and showSheetChanges() ends it, which
    // the run does when it ends, waits, shows a message or runs a menu command.
    void batchSheetChanges(shell::Sheet& sheet);
    void showSheetChanges();
    // Called after every run, completed (true) or not, once the snapshot is released.
    void addEndOfRunHook(std::function<void(bool completed)> hook) { m_endOfRun.push_back(std::move(hook)); }

    // Loads and saves script files by the text-file rule (false with the message shown).
    bool loadScript(const QString& path);
    bool saveScript(const QString& path);

protected:
    // A script changed since it was opened or saved is asked about first.
    void closeEvent(QCloseEvent* event) override;

private:
    void registerAll();
    // Moves an output window that would cover the editor where it hides none
    // of the script's text and buttons (scripting/outputplace.h).
    void placeOutput(TscriptoutputForm& out);
    // The smallest output window (without its frame) worth showing beside the editor.
    static constexpr QSize kLeastOutput{320, 240};

    bool m_running = false;
    bool m_stop = false;
    bool m_quitting = false;
    QEventLoop* m_sleepLoop = nullptr;
    TscriptoutputForm* m_output = nullptr;
    std::vector<std::function<void(bool)>> m_endOfRun;
    std::unique_ptr<shell::SheetUpdate> m_sheetBatch;
};
