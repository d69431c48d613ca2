/*
 * Shows a tally counter for one sheet row and writes the counts back when it closes. execute reads
 * the selection into a setup, builds a panel for each counter and notes the sheet's revision.
 * Clicks and typed characters meet in plusButtonClick, which keeps the panel's count, the total,
 * the bars and the log in step. writeBack compares the panels with the setup and runs at most once
 * for a set of counters, either on closing or when a new execute replaces them.
 */
#include "shell/datatools/counterform.h"

#include "base/tone.h"
#include "shell/document/document.h"
#include "shell/document/sheetlayout.h"
#include "ui/controls.h"
#include "ui/description.h"
#include "ui/dialogs.h"
#include "ui/qstrings.h"
#include "ui/refusals.h"
#include "ui/mainservices.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

void setFontSize(QWidget* w, int points)
{
    QFont f = w->font();
    f.setPointSize(points);
    w->setFont(f);
}

// The window's width as laid out for `n` panels; the height holds two rows of
// panels beside the log.
QSize windowSize(int n)
{
    // One row of panels gives 149 + 52 = 201, raised to 220; ten panels give 294 + 52 = 346, and
    // further rows add nothing and are reached by scrolling.
    const int height = std::min(shell::counterAreaHeight(n), 2 * shell::kCounterPitchY + 4) + 40 + 12;
    return {shell::counterWindowWidth(n), std::max(height, 220)};
}

} // namespace

Tcpanel::Tcpanel(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setFixedSize(shell::kCounterPanelWidth, shell::kCounterPanelHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    namelabel = ui::named(new QLabel(this), "namelabel");
    namelabel->setFixedHeight(32);
    namelabel->setContentsMargins(10, 0, 0, 0);
    progressbar = ui::named(new QProgressBar(this), "progressbar");
    progressbar->setRange(0, 100);
    progressbar->setValue(0);
    progressbar->setTextVisible(false);
    progressbar->setFixedHeight(20);
    edit = ui::lineEdit("edit", this);
    edit->setReadOnly(true);
    edit->setFixedHeight(24);
    edit->setFocusPolicy(Qt::NoFocus);
    plusbutton = ui::pushButton({}, "plusbutton", this);
    plusbutton->setFixedHeight(30);
    minusbutton = ui::pushButton("-", "minusbutton", this);
    minusbutton->setFixedHeight(21);
    // The buttons never take the focus, so after a click the keys still go to the window and go on
    // counting.
    for (QPushButton* b : {plusbutton, minusbutton})
        b->setFocusPolicy(Qt::NoFocus);
    for (QWidget* w : std::initializer_list<QWidget*>{namelabel, progressbar, edit, plusbutton, minusbutton})
        layout->addWidget(w);
    layout->addStretch(1);
}

TcounterForm::TcounterForm(QWidget* owner) : ui::AnalysisForm(owner)
{
    setObjectName("counterForm");
    copyButton()->hide();
    printButton()->hide();
    helpButton()->hide();
    closeButton()->setFocusPolicy(Qt::NoFocus);
    // The window itself must accept the focus, or keyPressEvent would get no typed characters.
    setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QHBoxLayout;
    layout->setSpacing(4);
    client()->layout()->addItem(layout);
    ScrollBox1 = ui::named(new QScrollArea(client()), "ScrollBox1");
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    // Made without a parent because the scroll area takes ownership in setWidget.
    Rectangle1 = ui::named(new QWidget, "Rectangle1");
    Rectangle1->setAutoFillBackground(true);
    QPalette pal = Rectangle1->palette();
    pal.setColor(QPalette::Window, QColor(0x2F, 0x4F, 0x4F)); // dark slate grey
    Rectangle1->setPalette(pal);
    ScrollBox1->setWidget(Rectangle1);
    layout->addWidget(ScrollBox1, 1);
    Memo1 = ui::named(new QPlainTextEdit(client()), "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setFixedWidth(100);
    Memo1->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(Memo1);

    beepCheck = ui::checkBox("Beep each", "beepCheck", bottomPanel());
    beep10Check = ui::checkBox("Beep every 10", "beep10Check", bottomPanel());
    auto* totalLabel = new QLabel("Total:", bottomPanel());
    Edit1 = ui::lineEdit("Edit1", bottomPanel(), "0");
    Edit1->setReadOnly(true);
    Edit1->setFixedWidth(90);
    setFontSize(Edit1, 18);
    Edit1->setFixedHeight(30);
    for (QWidget* w : std::initializer_list<QWidget*>{beepCheck, beep10Check, Edit1})
        w->setFocusPolicy(Qt::NoFocus);
    bottomLayout()->insertWidget(1, beepCheck);
    bottomLayout()->insertWidget(2, beep10Check);
    bottomLayout()->insertWidget(3, totalLabel);
    bottomLayout()->insertWidget(4, Edit1);
}

TcounterForm::~TcounterForm() = default;

void TcounterForm::execute()
{
    ui::MainServices* main = ui::mainForm();
    if (!main)
        return;
    const shell::Document& doc = main->document();
    const shell::SelectionState& sel = doc.selection;
    // The new selection is checked before anything is replaced, so a refused one leaves the
    // running counters and their counts as they were.
    shell::CounterSetup setup = shell::counterSetup(doc.sheet, sel.left(), sel.top(), sel.right(), sel.bottom());
    if (!setup.error.empty()) {
        ui::showError(setup.error);
        return;
    }
    if (N > 0 && !m_written) {
        // The counts made so far are written before their counters go, as
        // closing would; the new counters then read the row afresh.
        writeBack();
        setup = shell::counterSetup(doc.sheet, sel.left(), sel.top(), sel.right(), sel.bottom());
    }
    // A new execute replaces the counters; the log stays.
    for (Tcpanel* p : cpanels)
        delete p;
    // Slot 0 holds a null so that counter k sits at cpanels[k]. Loops over the panels start at 1,
    // and deleting the null on the next execute does nothing.
    cpanels.assign(1, nullptr);
    m_setup = std::move(setup);
    // Noted after any writeBack above, so the window's own write is not taken for a change made by
    // someone else.
    m_revision = doc.sheet.revision();
    m_written = false;
    row = m_setup.row;
    colstart = m_setup.colstart;
    N = m_setup.N;
    totalcount = 0;

    // The title is the caption the setup gives the counter, the size the
    // panels' (windowSize).
    ui::describe(*this, {m_setup.caption.c_str(), "", windowSize(N)});
    Rectangle1->setFixedSize(shell::counterAreaWidth(N), shell::counterAreaHeight(N));
    for (int k = 1; k <= N; ++k) {
        auto* p = new Tcpanel(Rectangle1);
        p->setObjectName(QStringLiteral("cpanel%1").arg(k));
        p->index = k - 1;
        p->move(shell::counterPanelX(k), shell::counterPanelY(k));
        p->namelabel->setText(ui::toQString(m_setup.names[static_cast<std::size_t>(k - 1)]));
        p->plusbutton->setText(ui::toQString(shell::counterPlusCaption(k)));
        p->count = m_setup.counts[static_cast<std::size_t>(k - 1)];
        totalcount += p->count;
        p->edit->setText(QString::number(p->count));
        // The lambda may hold the bare pointer because the button is the panel's child: deleting
        // the panel deletes the button and its connection with it.
        connect(p->plusbutton, &QPushButton::clicked, this, [this, p] { plusButtonClick(p); });
        connect(p->minusbutton, &QPushButton::clicked, this, [this, p] { minusButtonClick(p); });
        // On a second execute the area is already visible, and Qt keeps a child added to a visible
        // parent hidden until it is shown.
        p->show();
        cpanels.push_back(p);
    }
    Edit1->setText(QString::number(totalcount));
    updateProgress();
    changeFonts();
    show();
    activateWindow();
    setFocus();
}

void TcounterForm::plusButtonClick(Tcpanel* p)
{
    ++p->count;
    p->edit->setText(QString::number(p->count));
    // The total has to move before the bars and the beep are worked out, as both use the new
    // value: with "Beep every 10" the click that takes it from 19 to 20 sounds.
    ++totalcount;
    updateProgress();
    Memo1->appendPlainText(p->namelabel->text());
    if (shell::counterBeeps(beepCheck->isChecked(), beep10Check->isChecked(), totalcount))
        base::beep(shell::counterBeepFrequency(p->index), shell::kCounterBeepMs);
    Edit1->setText(QString::number(totalcount));
}

void TcounterForm::minusButtonClick(Tcpanel* p)
{
    // At 0 the click has no effect at all: no log line, and the total stays the sum of the panels.
    if (p->count == 0)
        return;
    --p->count;
    p->edit->setText(QString::number(p->count));
    --totalcount;
    updateProgress();
    Memo1->appendPlainText(p->namelabel->text() + " -");
    Edit1->setText(QString::number(totalcount));
}

void TcounterForm::updateProgress()
{
    // One click changes the share of all counters, so the whole set is redrawn. Counts 1 and 3
    // show 25 and 75; one more on the first makes them 40 and 60.
    for (std::size_t k = 1; k < cpanels.size(); ++k)
        cpanels[k]->progressbar->setValue(shell::counterProgress(cpanels[k]->count, totalcount));
}

void TcounterForm::changeFonts()
{
    for (std::size_t k = 1; k < cpanels.size(); ++k) {
        setFontSize(cpanels[k]->namelabel, 14);
        setFontSize(cpanels[k]->plusbutton, 14);
        setFontSize(cpanels[k]->minusbutton, 14);
        setFontSize(cpanels[k]->edit, 14);
    }
}

void TcounterForm::FormKeyDown(char32_t keyChar)
{
    const int k = shell::counterForKey(keyChar, N);
    // A key without a counter comes back as 0, the null slot, and must not reach plusButtonClick.
    if (k >= 1 && k < static_cast<int>(cpanels.size()))
        plusButtonClick(cpanels[static_cast<std::size_t>(k)]);
}

void TcounterForm::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // Only a plain single character counts. It is consumed even when no counter answers to it,
    // while Ctrl and Alt combinations and keys without text go on to the base class.
    if (text.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        FormKeyDown(text[0].unicode());
        event->accept();
        return;
    }
    ui::AnalysisForm::keyPressEvent(event);
}

void TcounterForm::writeBack()
{
    if (m_written || N == 0)
        return;
    // Set before the question below, so that a refusal is final and closing does not ask a second
    // time.
    m_written = true;
    ui::MainServices* main = ui::mainForm();
    if (!main)
        return;
    // Panel k lands at counts[k - 1], the 0-based order in which counterCells compares them with
    // the starting counts.
    std::vector<int> counts;
    for (std::size_t k = 1; k < cpanels.size(); ++k)
        counts.push_back(cpanels[k]->count);
    std::vector<shell::CellText> cells = shell::counterCells(m_setup, counts);
    if (cells.empty())
        return;
    shell::Document& doc = main->document();
    // The counts go to the grid row number kept from the start, whichever row stands there now, so
    // the question gives the name that row has at present.
    if (doc.sheet.revision() != m_revision) {
        const std::string name = shell::counterRowName(doc.sheet, row);
        if (!ui::Dialogs::confirm(ui::toQString(
                "The sheet has changed since the counter was opened. Write the counts into row " + name + "?")))
            return;
    }
    shell::commitCellTexts(doc, std::move(cells));
}

void TcounterForm::closeEvent(QCloseEvent* event)
{
    // Answering no only skips the write; the window closes either way.
    writeBack();
    ui::AnalysisForm::closeEvent(event);
}
