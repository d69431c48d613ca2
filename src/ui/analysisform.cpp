/*
 * Lays out a client area above a row of buttons and busy displays, and keeps track of which output
 * belongs to which page, whether a run is in progress and whether the outputs are out of date.
 * Pages are declared through setPageSource(), and the list it fills serves Copy, the disabling
 * during a run and the greying of stale results. A run goes through setBusy(true), may then offer
 * a cancel action, and ends with setBusy(false), which restores the controls and applies the stale
 * state gathered meanwhile. Registered widgets are held in QPointer, so one destroyed earlier is
 * skipped.
 */
#include "ui/analysisform.h"

#include "ui/busyindicator.h"
#include "ui/controls.h"
#include "ui/imagesource.h"
#include "ui/printing.h"
#include "ui/reportview.h"
#include "ui/resultgrid.h"
#include "ui/tasks.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

// The busy panel's text: one line that widens its window no more than its
// first word does. Where the room is short it is cut off with an ellipsis,
// and its tooltip gives it whole.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    // For "Computing ..." the minimum is the width of "Computing" plus an ellipsis. A text of one
    // short word needs no ellipsis, so the smaller of that width and the full size hint is taken.
    QSize minimumSizeHint() const override
    {
        const QString first = text().section(QLatin1Char(' '), 0, 0);
        const int shortest = fontMetrics().horizontalAdvance(first + QChar(0x2026));
        return {std::min(shortest, QLabel::sizeHint().width()), QLabel::minimumSizeHint().height()};
    }

protected:
    QString shown() const { return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(), shown(),
                              foregroundRole());
    }
    bool event(QEvent* e) override
    {
        // A tooltip set explicitly on the label takes precedence and is left to QLabel.
        if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
            if (shown() != text())
                QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text(), this);
            else
                QToolTip::hideText();
            return true;
        }
        return QLabel::event(e);
    }
};

QPushButton* speedButton(const QString& caption, const QString& name, QWidget* parent)
{
    QPushButton* b = pushButton(caption, name, parent);
    // Reached by Tab but not focused by a click, so clicking the button leaves the keyboard with
    // the control in use.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// Fills `page` with a view named `name`, which Copy takes on that page.
template <typename View>
View* viewPage(AnalysisForm& form, QWidget* page, const QString& name)
{
    auto* view = named(new View(page), name);
    page->layout()->addWidget(view);
    form.setPageSource(page, view);
    return view;
}

} // namespace

AnalysisForm::AnalysisForm(QWidget* owner) : ToolWindow(owner)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_layout1 = new QWidget(this);
    m_layout1->setObjectName("Layout1");
    outer->addWidget(m_layout1);
    auto* content = new QVBoxLayout(m_layout1);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);

    m_client = new QWidget(m_layout1);
    m_client->setObjectName("client");
    m_clientLayout = new QVBoxLayout(m_client);
    m_clientLayout->setContentsMargins(4, 4, 4, 0);
    content->addWidget(m_client, 1);

    // Above whatever the window puts in its client: said when the last run failed.
    m_staleNote = named(new QLabel(m_client), "staleNote");
    m_staleNote->setWordWrap(true);
    m_staleNote->setTextFormat(Qt::PlainText);
    m_staleNote->setStyleSheet(
        "QLabel { background: #fff3c4; color: #5c4400; border: 1px solid #d9b44a; padding: 3px; }");
    m_staleNote->hide();
    // Added before anything else so that it stays on top; later widgets are appended to the same
    // layout.
    m_clientLayout->addWidget(m_staleNote);

    // Close, Copy, Print, Help, then the busy displays at the right.
    QWidget* panel = bottomPanel();
    panel->setFixedHeight(40);
    content->addWidget(panel);
    QHBoxLayout* bar = bottomLayout();
    bar->setContentsMargins(8, 6, 8, 6);
    closeButton()->setFocusPolicy(Qt::TabFocus);
    helpButton()->setFocusPolicy(Qt::TabFocus);
    m_copyButton = speedButton("Copy", "copyButton", panel);
    m_printButton = speedButton("Print", "printButton", panel);
    // Close keeps index 0, and Copy and Print take 1 and 2. addSettingsButton() counts on these
    // positions when it inserts at 4.
    bar->insertWidget(1, m_copyButton);
    bar->insertWidget(2, m_printButton);

    m_indicator = new BusyIndicator(panel);
    m_indicator->setObjectName("AniIndicator1");
    m_indicator->setFixedSize(24, 24);
    m_indicator->hide();
    bar->addWidget(m_indicator);

    m_progressBar = new QProgressBar(panel);
    m_progressBar->setObjectName("ProgressBar1");
    m_progressBar->setRange(0, 100);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedWidth(200);
    m_progressBar->hide();
    bar->addWidget(m_progressBar);

    m_computingLabel = named(new ElidedLabel("Computing ...", panel), "computingLabel");
    m_computingLabel->hide();
    // Placed just before the indicator, so the text stands left of whichever busy display is
    // shown.
    bar->insertWidget(bar->indexOf(m_indicator), m_computingLabel);
    m_cancelButton = speedButton("Cancel", "cancelButton", panel);
    m_cancelButton->hide();
    bar->addWidget(m_cancelButton);
    connect(m_cancelButton, &QPushButton::clicked, this, &AnalysisForm::cancelRun);

    connect(m_copyButton, &QPushButton::clicked, this, &AnalysisForm::copyButtonClick);
    connect(m_printButton, &QPushButton::clicked, this, &AnalysisForm::printButtonClick);
}

AnalysisForm::~AnalysisForm() = default;

QTabWidget* AnalysisForm::TabControl1()
{
    // Whether m_tabs exists also tells activeSource() where to start, so a window without tabs
    // should not call this just to look.
    if (!m_tabs) {
        m_tabs = new QTabWidget(m_client);
        m_tabs->setObjectName("TabControl1");
        m_clientLayout->addWidget(m_tabs);
    }
    return m_tabs;
}

QWidget* AnalysisForm::newPage(const QString& caption)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    TabControl1()->addTab(page, caption);
    return page;
}

ReportView* AnalysisForm::addReportPage(const QString& caption, const QString& name)
{
    return viewPage<ReportView>(*this, newPage(caption), name);
}

ResultGrid* AnalysisForm::addGridPage(const QString& caption, const QString& name)
{
    return viewPage<ResultGrid>(*this, newPage(caption), name);
}

SidePage AnalysisForm::addSidePage(const QString& caption, QWidget* content, QTabWidget* tabs)
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    content->setParent(page);
    row->addWidget(content, 1);
    auto* column = new QVBoxLayout;
    // The stretch stays the last item of the column; addToColumn() relies on it.
    column->addStretch(1);
    row->addLayout(column);
    (tabs ? tabs : TabControl1())->addTab(page, caption);
    // The grid is tested first. Content that is neither a grid nor an ImageSource is registered
    // with a null image: Copy then takes nothing from it, but it is still disabled during runs and
    // greyed when stale.
    if (auto* grid = dynamic_cast<ResultGrid*>(content))
        setPageSource(page, grid);
    else
        setPageSource(page, content, dynamic_cast<ImageSource*>(content));
    return SidePage{page, column};
}

void SidePage::addToColumn(QWidget* widget) const
{
    // Inserts before the trailing stretch: with only the stretch present the count is 1 and the
    // widget goes to 0, the next one to 1, and so on.
    column->insertWidget(column->count() - 1, widget);
}

ReportView* AnalysisForm::addClientReport(const QString& name)
{
    auto* view = named(new ReportView(m_client), name);
    m_clientLayout->addWidget(view, 1);
    setPageSource(m_client, view);
    return view;
}

ResultGrid* AnalysisForm::addClientGrid(const QString& name)
{
    auto* grid = named(new ResultGrid(m_client), name);
    m_clientLayout->addWidget(grid);
    setPageSource(m_client, grid);
    return grid;
}

RecomputePanel AnalysisForm::addRecomputePanel(QWidget* view, const QString& buttonName, const QString& caption)
{
    // The view must be a direct child of a page that has a layout, as the bar is appended to that
    // layout.
    QWidget* page = view->parentWidget();
    auto* bar = named(new QWidget(page), buttonName + "Panel");
    bar->setFixedHeight(37);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 2, 6, 2);
    page->layout()->addWidget(bar);
    QPushButton* button = pushButton(caption, buttonName, bar);
    registerComputeControl(button);
    row->addWidget(button);
    row->addStretch(1);
    return RecomputePanel(bar, row, button);
}

void AnalysisForm::setSource(PageSource source)
{
    // Keeps at most one entry per page, so a second declaration replaces the first, and drops
    // entries of destroyed pages. Pointers got from activeSource() do not survive this call.
    std::erase_if(m_sources, [&](const PageSource& s) { return s.page.isNull() || s.page == source.page; });
    m_sources.push_back(std::move(source));
}

void AnalysisForm::setPageSource(QWidget* page, ReportView* report)
{
    setSource({page, PageKind::Report, report, nullptr});
}

void AnalysisForm::setPageSource(QWidget* page, ResultGrid* grid)
{
    setSource({page, PageKind::Grid, grid, nullptr});
}

void AnalysisForm::setPageSource(QWidget* page, QWidget* plot, ImageSource* image)
{
    // Without an image the kind is None, yet the target is kept so that the busy and stale states
    // still reach it.
    setSource({page, image ? PageKind::Plot : PageKind::None, plot, image});
}

PageKind AnalysisForm::pageKind(QWidget* page) const
{
    for (const auto& s : m_sources)
        if (s.page == page)
            return s.kind;
    return PageKind::None;
}

// Finds what Copy should take: it starts at the current tab, or at the client without tabs, and
// descends through nested tab controls until a page with a declared kind turns up. The result may
// be null.
const AnalysisForm::PageSource* AnalysisForm::activeSource() const
{
    QWidget* page = m_tabs ? m_tabs->currentWidget() : m_client;
    // A page that holds a tab control of its own: its showing page counts.
    while (page && pageKind(page) == PageKind::None) {
        // Only direct children count, so a tab control buried deeper in the content is not
        // mistaken for the page's own. An empty one gives a null page, which ends the loop and
        // matches no source.
        const auto* inner = page->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
        if (!inner)
            break;
        page = inner->currentWidget();
    }
    for (const auto& s : m_sources)
        if (s.page && s.page == page && s.target)
            return &s;
    // A window without tabs may have declared some widget other than the client; the first entry
    // still alive is taken then.
    if (!m_tabs)
        for (const auto& s : m_sources)
            if (s.page && s.target)
                return &s;
    return nullptr;
}

QPushButton* AnalysisForm::addSettingsButton(const QString& caption, const QString& name, std::function<void()> open)
{
    // The button is created and connected once. Later calls replace its caption, name and action,
    // and the click handler reads m_graphSettings when clicked, so it runs the latest action.
    if (!m_graphsetButton) {
        m_graphsetButton = speedButton(caption, name, bottomPanel());
        bottomLayout()->insertWidget(4, m_graphsetButton);
        connect(m_graphsetButton, &QPushButton::clicked, this, [this] {
            if (m_graphSettings)
                m_graphSettings();
        });
    }
    m_graphsetButton->setText(caption);
    m_graphsetButton->setObjectName(name);
    m_graphSettings = std::move(open);
    return m_graphsetButton;
}

void AnalysisForm::registerComputeControl(QWidget* control)
{
    if (!control)
        return;
    m_computeControls.emplace_back(control);
    // A number typed into a box that starts a computation takes effect when
    // it is complete (Enter or leaving the box): its first digit would start
    // a run that disables the box and loses the digits after it.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
        spin->setKeyboardTracking(false);
}

void AnalysisForm::setBusy(bool busy, BusyDisplay display)
{
    // A repeated call must stop here: a second setBusy(true) would overwrite the saved states with
    // those of controls already disabled.
    if (busy == m_processing)
        return;
    m_processing = busy;
    if (busy) {
        m_wasEnabled.clear();
        // Read before anything is disabled, as Qt moves the focus away from a widget that becomes
        // disabled.
        m_focusBefore = focusWidget();
        auto disable = [this](QWidget* c) {
            // The earlier state is kept so that a control the window had disabled itself does not
            // come back enabled.
            m_wasEnabled.emplace_back(c, c->isEnabled());
            c->setEnabled(false);
        };
        for (const auto& c : m_computeControls)
            if (c)
                disable(c);
        // The outputs the run replaces are not shown as if they were new.
        for (const auto& s : m_sources)
            if (s.page && s.target)
                disable(s.target);
        closeButton()->setEnabled(false);
        // Read after the last control is disabled. If it equals m_focusBefore, the run did not
        // take the keyboard away and there is nothing to give back.
        m_focusDuring = focusWidget();
        m_computingLabel->show();
        if (display == BusyDisplay::Progress) {
            m_progressBar->setValue(0);
            m_progressBar->show();
        } else {
            m_indicator->show();
        }
    } else {
        // Restoring comes before showStale() below, which then has the last word on the pages'
        // outputs and the result widgets.
        for (const auto& [c, enabled] : m_wasEnabled)
            if (c)
                c->setEnabled(enabled);
        m_wasEnabled.clear();
        closeButton()->setEnabled(true);
        // A control that started the run (a spin box stepped with the arrow
        // keys, say) takes the keys again, unless the user moved on.
        if (m_focusBefore && m_focusBefore != m_focusDuring && m_focusBefore->isEnabled() &&
            focusWidget() == m_focusDuring)
            m_focusBefore->setFocus(Qt::OtherFocusReason);
        m_focusBefore = nullptr;
        m_focusDuring = nullptr;
        m_indicator->hide();
        m_progressBar->hide();
        m_computingLabel->hide();
        m_cancelButton->hide();
        // Cleared so that cancelRun() does nothing once idle and whatever the action captured is
        // released.
        m_cancel = nullptr;
        showStale();
    }
    // Emitted last, so slots find the controls, the focus and the stale note already in their new
    // state.
    Q_EMIT busyChanged(busy);
}

void AnalysisForm::markStale(const std::string& error)
{
    QString text = "The last run failed";
    // The error "no data" gives "The last run failed: no data." and an empty one "The last run
    // failed."; an error that ends in a full stop does not get a second.
    if (!error.empty())
        text += ": " + QString::fromStdString(error).trimmed();
    if (!text.endsWith('.'))
        text += '.';
    m_staleNote->setText(text + " The results shown are from the run before.");
    m_stale = true;
    // Records which kind of run failed, for clearStaleAfterRun() to compare with the kind that
    // later succeeds.
    m_staleByHeld = m_runHeld;
    // During a run the outputs must stay disabled, so the note waits for setBusy(false), which
    // calls showStale().
    if (!m_processing)
        showStale();
}

void AnalysisForm::clearStale()
{
    // Set even when there is no mark to remove: from here on a failed run has results to mark.
    m_showsResults = true;
    // A run that succeeds makes a cancelled run's note untrue.
    if (!m_processing)
        m_computingLabel->hide();
    if (!m_stale)
        return;
    m_stale = false;
    if (!m_processing)
        showStale();
}

void AnalysisForm::clearStaleAfterRun()
{
    // If a run on new input fails and a run on held input then succeeds, the mark stays, since the
    // new input is still not what is shown. If the failed run was itself on held input, or the
    // successful one is on new input, the mark goes.
    if (m_stale && m_runHeld && !m_staleByHeld) {
        m_showsResults = true;
        if (!m_processing)
            m_computingLabel->hide();
        return;
    }
    clearStale();
}

void AnalysisForm::runFailed(const std::string& error)
{
    if (isVisible() && m_showsResults)
        markStale(error);
}

void AnalysisForm::showBusyText(const QString& text)
{
    m_computingLabel->setText(text);
}

void AnalysisForm::taskCancelled()
{
    // The window keeps its earlier results, and says so once it is idle.
    if (!isVisible())
        return;
    // setBusy(false) hides this label, so the text stays visible only when set after the busy
    // state has ended.
    m_computingLabel->setText("Cancelled: the results shown are from the run before");
    m_computingLabel->show();
}

void AnalysisForm::taskFailed(const std::string& text)
{
    // What the window shows is no longer current.
    if (isVisible())
        markStale(text);
}

void AnalysisForm::showStale()
{
    // Sets the enabled state outright from m_stale, whatever it was before; an output that a
    // window disables for its own reasons is enabled again here when nothing is stale.
    m_staleNote->setVisible(m_stale);
    for (const auto& s : m_sources)
        if (s.page && s.target)
            s.target->setEnabled(!m_stale);
    for (const auto& w : m_resultWidgets)
        if (w)
            w->setEnabled(!m_stale);
}

void AnalysisForm::registerResultWidgets(std::initializer_list<QWidget*> widgets)
{
    // Unlike registerComputeControl(), this takes no null pointers. A widget registered while the
    // mark is on starts out greyed.
    for (QWidget* w : widgets) {
        m_resultWidgets.emplace_back(w);
        w->setEnabled(!m_stale);
    }
}

void AnalysisForm::setCancelAction(std::function<void()> cancel)
{
    // An action that arrives after the run has ended is dropped, as only the end of a busy state
    // clears m_cancel.
    if (!m_processing)
        return;
    m_cancel = std::move(cancel);
    // cancelRun() leaves the button disabled, so it is enabled afresh for this run. An empty
    // function hides it.
    m_cancelButton->setEnabled(true);
    m_cancelButton->setVisible(static_cast<bool>(m_cancel));
}

void AnalysisForm::cancelRun()
{
    if (!m_processing || !m_cancel)
        return;
    m_cancel();
    // The button stays visible but greyed until the run ends, showing that the request was made.
    m_cancelButton->setEnabled(false);
}

void AnalysisForm::setProgress(int percent)
{
    // Values outside the range are pulled in: 130 shows as 100 and -5 as 0.
    m_progressBar->setValue(std::clamp(percent, 0, 100));
}

void AnalysisForm::setStatusLabel(int slot, QLabel* label)
{
    if (slot < 0)
        return;
    // Slots may be set in any order: setting slot 2 first grows the list to three entries, with 0
    // and 1 null, and showStatus() skips null ones.
    if (static_cast<std::size_t>(slot) >= m_statusLabels.size())
        m_statusLabels.resize(static_cast<std::size_t>(slot) + 1);
    m_statusLabels[static_cast<std::size_t>(slot)] = label;
}

void AnalysisForm::showStatus(int slot, const QString& text)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_statusLabels.size())
        return;
    if (QLabel* label = m_statusLabels[static_cast<std::size_t>(slot)])
        label->setText(text);
}

void AnalysisForm::copyButtonClick()
{
    // A window's own action replaces the page rule entirely, even when a page has a source.
    if (m_copyAction) {
        m_copyAction();
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    const PageSource* source = activeSource();
    if (!clipboard || !source)
        return;
    switch (source->kind) {
    case PageKind::Report: {
        // The cast relies on the kind and the target being stored together, as the setPageSource()
        // overloads do.
        const auto* view = static_cast<const ReportView*>(source->target.data());
        clipboard->setText(view->plainText());
        break;
    }
    case PageKind::Grid: {
        const auto* grid = static_cast<const ResultGrid*>(source->target.data());
        clipboard->setText(QString::fromStdString(grid->toText()));
        break;
    }
    case PageKind::Plot:
        // The image pointer is not guarded itself. activeSource() has checked the target, which
        // covers the image as long as both are the same object, as in addSidePage().
        clipboard->setImage(source->image->renderImage());
        break;
    case PageKind::None:
        break;
    }
}

void AnalysisForm::printButtonClick()
{
    // Prints the widget that holds the whole content, so the bottom panel is part of it.
    printLayout(m_layout1);
}

void AnalysisForm::closeEvent(QCloseEvent* event)
{
    // While a run is busy, closing is refused if there is no way to cancel it. When the program is
    // quitting, this check is passed over and the window closes without asking the run to stop
    // here.
    if (m_processing && !quitting()) {
        if (!m_cancel) {
            event->ignore();
            return;
        }
        // The task ends at its next progress step; its result is dropped.
        cancelRun();
    }
    ToolWindow::closeEvent(event);
}

} // namespace ui
