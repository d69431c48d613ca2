#pragma once
// The frame of every analysis window: the content widget Layout1, the bottom
// panel with the common buttons (the tool window's Close and Help with Copy
// and Print between them, an optional graph settings button), the busy
// indicator and the progress bar with "Computing ..." and a Cancel button
// beside them, the optional tab control whose pages declare what Copy takes,
// the `processing` state, and the note that what the pages show is the run
// before's (the stale mark).
//
// A window runs its computations through run(source, compute, show), which
// it takes from ui::Runner (ui/run.h, where the run path is described).

#include "ui/recomputepanel.h"
#include "ui/run.h"
#include "ui/toolwindow.h"
#include "ui/widgetsfwd.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace testutil {
struct StaleMark;
}

namespace ui {

class BusyIndicator;
class ImageSource;
class ReportView;
class ResultGrid;

enum class PageKind { None, Report, Grid, Plot };

// A page whose content (a plot or a grid) fills it left of a column of the
// window's options.
struct SidePage {
    QWidget* page = nullptr;
    QVBoxLayout* column = nullptr;
    // Adds `widget` at the foot of the column (the column keeps to the top).
    template <typename W>
    W* add(W* widget) const
    {
        addToColumn(widget);
        return widget;
    }

private:
    void addToColumn(QWidget* widget) const;
};

class AnalysisForm : public ToolWindow, public Runner {
    Q_OBJECT
public:
    // A top-level window owned by `owner`, freed when closed.
    explicit AnalysisForm(QWidget* owner);
    ~AnalysisForm() override;

    // Holds the whole content; Print takes a picture of it.
    QWidget* Layout1() const { return m_layout1; }
    // Where the window's own controls go, above the bottom panel.
    QWidget* client() const { return m_client; }
    // The bottom panel is 40 pixels high; windows may add controls to its layout.
    QPushButton* copyButton() const { return m_copyButton; }
    QPushButton* printButton() const { return m_printButton; }
    QPushButton* graphsetButton() const { return m_graphsetButton; }
    BusyIndicator* AniIndicator1() const { return m_indicator; }
    QProgressBar* progressBar() const { return m_progressBar; }
    // "Cancel", shown while a task that can be cancelled runs.
    QPushButton* cancelButton() const { return m_cancelButton; }

    // TabControl1, created in the client area on first use.
    QTabWidget* TabControl1();
    // A new page holding one report view, grid or plot; the page widget is
    // the view's parent, so a window can add a panel below it.
    ReportView* addReportPage(const QString& caption, const QString& name);
    ResultGrid* addGridPage(const QString& caption, const QString& name);
    // A page with `content` (an ImageSource plot or a ResultGrid, which Copy
    // then takes) and a column for options at its right, on the window's tabs
    // or on `tabs`, a tab control inside one of its pages.
    SidePage addSidePage(const QString& caption, QWidget* content, QTabWidget* tabs = nullptr);
    // A report view filling the rest of a window without tabs; Copy takes it.
    ReportView* addClientReport(const QString& name);
    // A grid at the foot of the client of a window without tabs; Copy takes it.
    ResultGrid* addClientGrid(const QString& name);
    // A Recompute panel below the page that holds `view` (a page made by
    // addReportPage); the button is named `buttonName`, the panel
    // `buttonName` + "Panel".
    RecomputePanel addRecomputePanel(QWidget* view, const QString& buttonName, const QString& caption = "Recompute");
    // Declares what Copy takes when `page` is the active tab, or, for a
    // window without tabs, when `page` is the client. A page of TabControl1
    // may hold a tab control whose pages declare theirs.
    void setPageSource(QWidget* page, ReportView* report);
    void setPageSource(QWidget* page, ResultGrid* grid);
    void setPageSource(QWidget* page, QWidget* plot, ImageSource* image);
    PageKind pageKind(QWidget* page) const;
    // A window whose Copy differs from the page rule sets its own.
    void setCopyAction(std::function<void()> action) { m_copyAction = std::move(action); }

    // Whether what the window shows is the run before's: the last run
    // failed (see markStale).
    bool isStale() const { return m_stale; }
    // Said by a show that took the earlier results off the window (a new
    // selection kept for a later Compute): a run that then fails has
    // nothing to mark. The next successful run shows results again.
    void showsNoResults() { m_showsResults = false; }
    // Widgets outside the pages that show a result (values beside a plot):
    // greyed with the pages' outputs while they are the run before's.
    void registerResultWidgets(std::initializer_list<QWidget*> widgets);

    // The graph settings button, added where the window attaches a graph.
    QPushButton* addSettingsButton(const QString& caption, const QString& name, std::function<void()> open);

    // The busy state: while set, execute returns at once, Close and every
    // registered compute control are disabled, the pages' outputs (what Copy
    // takes) are disabled and the panel says "Computing ...". Closing is
    // refused unless the run can be cancelled: closing then cancels it.
    bool processing() const override { return m_processing; }
    void setBusy(bool busy, BusyDisplay display = BusyDisplay::Indicator) override;
Q_SIGNALS:
    // The busy state began or ended (a task finished, failed or was cancelled).
    void busyChanged(bool busy);

public:
    // While busy: how the running task is cancelled; shows the Cancel button.
    // Cleared when the busy state ends.
    void setCancelAction(std::function<void()> cancel) override;
    // Cancel's action: asks the running task to stop at its next progress
    // step; the window keeps its previous results.
    void cancelRun();
    // A control disabled while a run is busy. It gets its state back when
    // the run ends, before the run's show: a show that enables or disables it
    // (an option that does not apply to the new input) decides its state.
    void registerComputeControl(QWidget* control);
    // 0 to 100; shown on the next repaint (a GUI-thread loop calls pump()).
    void setProgress(int percent) override;
    // The label that shows a task's status texts of `slot` (null: none).
    void setStatusLabel(int slot, QLabel* label);
    // Shows `text` in the label of `slot`; ignored without one.
    void showStatus(int slot, const QString& text) override;

    // Copy's and Print's actions.
    void copyButtonClick();
    void printButtonClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Tests set and take off the mark by hand.
    friend struct testutil::StaleMark;

    // A computation that ran and failed: a note above the pages says that
    // what they show comes from the run before and why the last run failed,
    // and the pages' outputs are greyed until a run succeeds (clearStale).
    // The run path marks a failed run itself; no window does.
    void markStale(const std::string& error);
    void clearStale();
    // What a successful run does to the mark: it takes it off, except a run
    // on what the window holds (ui::held) after a run on new input failed,
    // as what the window shows is still the run before's.
    void clearStaleAfterRun();

    // The task host's and the run path's side of the frame (see ui/tasks.h
    // and ui/run.h).
    QWidget* hostWidget() override { return this; }
    void showBusyText(const QString& text) override;
    void taskCancelled() override;
    void taskFailed(const std::string& text) override;
    void showWindow() override { QWidget::show(); }
    void hideWindow() override { hide(); }
    bool windowShown() const override { return isVisible(); }
    void runBegins(bool onHeld) override { m_runHeld = onHeld; }
    void runSucceeded() override { clearStaleAfterRun(); }
    void inputAdopted() override { clearStale(); }
    // markStale where the window shows results; a window that shows none
    // has nothing to mark.
    void runFailed(const std::string& error) override;

    // The note and the outputs as the stale state says (not while busy).
    void showStale();

    struct PageSource {
        QPointer<QWidget> page;
        PageKind kind = PageKind::None;
        QPointer<QWidget> target;
        ImageSource* image = nullptr;
    };
    const PageSource* activeSource() const;
    void setSource(PageSource source);
    QWidget* newPage(const QString& caption);

    QWidget* m_layout1;
    QWidget* m_client;
    QVBoxLayout* m_clientLayout;
    QPushButton* m_copyButton;
    QPushButton* m_printButton;
    QPushButton* m_graphsetButton = nullptr;
    BusyIndicator* m_indicator;
    QProgressBar* m_progressBar;
    QLabel* m_computingLabel;
    QLabel* m_staleNote;
    QPushButton* m_cancelButton;
    std::function<void()> m_cancel;
    QTabWidget* m_tabs = nullptr;
    std::vector<PageSource> m_sources;
    std::vector<QPointer<QWidget>> m_computeControls;
    std::vector<QPointer<QWidget>> m_resultWidgets;
    std::vector<QPointer<QLabel>> m_statusLabels;
    std::vector<std::pair<QPointer<QWidget>, bool>> m_wasEnabled;
    // The control that had the keyboard when a run began, and where focus
    // went when the run disabled it: it gets the keyboard back afterwards.
    QPointer<QWidget> m_focusBefore;
    QPointer<QWidget> m_focusDuring;
    std::function<void()> m_copyAction;
    std::function<void()> m_graphSettings;
    bool m_processing = false;
    bool m_stale = false;
    bool m_staleByHeld = false; // the mark came from a run on ui::held
    bool m_runHeld = false;     // the current (or last) run is on ui::held
    bool m_showsResults = true;
};

} // namespace ui
