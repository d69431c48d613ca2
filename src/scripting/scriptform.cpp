#include "scripting/scriptform.h"

#include "base/format.h"
#include "base/textcodec.h"
#include "scripting/outputplace.h"
#include "scripting/outputvalues.h"
#include "scripting/scripteditor.h"
#include "scripting/scriptoutputform.h"
#include "scripting/scriptroutines.h"
#include "shell/document/document.h"
#include "shell/document/sheet.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/run.h"
#include "ui/detachedruns.h"
#include "ui/helpform.h"
#include "ui/screenarea.h"
#include "scripting/parser.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace scripting {

// Installed on the application for the length of a run: lets paint, resize,
// timer and other non-input events through, turns the Stop into a request,
// and drops every other user input, except input to a dialog opened during
// the run.
class RunGuard : public QObject {
public:
    explicit RunGuard(TscriptForm& form) : m_form(form) { qApp->installEventFilter(this); }
    ~RunGuard() override { qApp->removeEventFilter(this); }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Quitting the program, by closing the main window or by any other
        // request, stops the run; the main window then closes as usual.
        if (event->type() == QEvent::Quit && watched == qApp) {
            m_form.requestQuit();
            return true;
        }
        if (!isUserInput(event))
            return false;
        // Input from the window system reaches a widget's top-level window
        // first, which hands it on to the widget; it is judged there.
        if (const auto* window = qobject_cast<QWindow*>(watched); window && QWidget::find(window->winId()))
            return false;
        QWidget* widget = qobject_cast<QWidget*>(watched);
        if (QWidget* modal = QApplication::activeModalWidget();
            modal && widget && (widget == modal || modal->isAncestorOf(widget)))
            return false;
        if (widget == m_form.runSpeedButton && isClick(event))
            return false;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && widget &&
            inRunWindow(widget)) {
            m_form.requestStop();
            return true;
        }
        if (event->type() == QEvent::Close) {
            // A dropped close keeps its window open.
            event->ignore();
            if (widget && isMainWindow(widget))
                m_form.requestQuit();
        }
        return true;
    }

private:
    static bool isClick(const QEvent* event)
    {
        return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease;
    }
    static bool isUserInput(const QEvent* event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        case QEvent::Close:
            return event->spontaneous();
        default:
            return false;
        }
    }
    static bool isMainWindow(QWidget* widget) { return widget == dynamic_cast<QWidget*>(ui::mainForm()); }
    bool inRunWindow(QWidget* widget) const
    {
        QWidget* window = widget->window();
        return window == &m_form || window == &m_form.output();
    }

    TscriptForm& m_form;
};

} // namespace scripting

namespace {

QPushButton* speedButton(const QString& caption, const QString& name, QWidget* panel, int x, int y)
{
    QPushButton* button = ui::pushButton(caption, name, panel);
    button->setGeometry(x, y, 90, 30);
    return button;
}

// The buttons a question can show, in the order of their mb... numbers
// (Yes 0, No 1, OK 2, Cancel 3), each with its modal result.
struct QuestionButton {
    ui::DialogButton button;
    std::int64_t modalResult;
};
constexpr QuestionButton kQuestionButtons[] = {
    {ui::DialogButton::Yes, 6},
    {ui::DialogButton::No, 7},
    {ui::DialogButton::OK, 1},
    {ui::DialogButton::Cancel, 2},
};
constexpr std::int64_t kMrCancel = 2;

// MessageDlg through the kit's question: the buttons of the table above; the
// other mb... numbers have no counterpart and are left out; without any, OK.
// The first button is the default.
std::int64_t messageDlg(const std::string& message, const std::vector<std::int64_t>& buttons)
{
    std::vector<ui::DialogButton> shown;
    for (std::int64_t b : buttons) {
        if (b < 0 || b >= std::ssize(kQuestionButtons))
            continue;
        ui::DialogButton button = kQuestionButtons[b].button;
        if (std::find(shown.begin(), shown.end(), button) == shown.end())
            shown.push_back(button);
    }
    if (shown.empty())
        shown.push_back(ui::DialogButton::OK);
    ui::DialogButton answer = ui::Dialogs::question(QString::fromStdString(message), shown, shown.front());
    for (const QuestionButton& entry : kQuestionButtons)
        if (entry.button == answer)
            return entry.modalResult;
    return kMrCancel;
}

} // namespace

TscriptForm::TscriptForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("scriptForm");
    ui::describe(*this, description);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Memo1 = ui::named(new scripting::ScriptEditor(this), "Memo1");
    MemoPascalStyler1 = Memo1->highlighter();
    MemoPascalStyler1->setObjectName("MemoPascalStyler1");
    layout->addWidget(Memo1, 1);
    Panel1 = ui::named(new QWidget(this), "Panel1");
    Panel1->setFixedHeight(72);
    layout->addWidget(Panel1);

    const struct {
        const char* caption;
        const char* name;
        int x, y;
        QPushButton* TscriptForm::*button;
        void (TscriptForm::*click)();
    } buttons[] = {
        {"Run", "runSpeedButton", 32, 8, &TscriptForm::runSpeedButton, &TscriptForm::runSpeedButtonClick},
        {"Open", "openSpeedButton", 136, 8, &TscriptForm::openSpeedButton, &TscriptForm::openSpeedButtonClick},
        {"Save", "saveSpeedButton", 136, 32, &TscriptForm::saveSpeedButton, &TscriptForm::saveSpeedButtonClick},
        {"Copy", "copySpeedButton", 248, 8, &TscriptForm::copySpeedButton, &TscriptForm::copySpeedButtonClick},
        {"Paste", "pasteSpeedButton", 248, 32, &TscriptForm::pasteSpeedButton, &TscriptForm::pasteSpeedButtonClick},
        {"Undo", "undoSpeedButton", 360, 8, &TscriptForm::undoSpeedButton, &TscriptForm::undoSpeedButtonClick},
        {"Redo", "redoSpeedButton", 360, 32, &TscriptForm::redoSpeedButton, &TscriptForm::redoSpeedButtonClick},
        {"Close", "closeSpeedButton", 496, 8, &TscriptForm::closeSpeedButton, &TscriptForm::closeSpeedButtonClick},
        {"Help", "helpSpeedButton", 496, 32, &TscriptForm::helpSpeedButton, &TscriptForm::helpSpeedButtonClick},
    };
    for (const auto& b : buttons) {
        this->*b.button = speedButton(b.caption, b.name, Panel1, b.x, b.y);
        connect(this->*b.button, &QPushButton::clicked, this, b.click);
    }

    Scripter = std::make_unique<scripting::Engine>();
    registerAll();
    lasterrorline = -1;
}

TscriptForm::~TscriptForm() = default;

void TscriptForm::registerAll()
{
    // The classes are known by name only: scripts naming them compile, but no
    // object of theirs is ever handed to a script.
    for (const char* name : {"TscriptForm", "TButton", "TEdit", "TLabel", "TCheckBox"})
        Scripter->registerClass(scripting::ClassDef{name, {}, {}});
    Scripter->registerConstant("mrOk", scripting::Value(1));
    Scripter->registerConstant("mrCancel", scripting::Value(2));
    Scripter->poll = [this] {
        processRunEvents();
        return m_stop;
    };
    // A message shows the sheet as the script has written it so far.
    Scripter->dialogs.showMessage = [this](const std::string& message) {
        showSheetChanges();
        ui::Dialogs::message(QString::fromStdString(message));
    };
    Scripter->dialogs.messageDlg = [this](const std::string& message, std::int64_t,
                                          const std::vector<std::int64_t>& buttons) {
        showSheetChanges();
        return messageDlg(message, buttons);
    };
    for (std::int64_t k = 0; k < 8; ++k)
        Scripter->registerConstant(scripting::kColourNames[k], scripting::Value(k));
    Scripter->registerConstant("pi", scripting::Value(3.141592653589793));
    for (const scripting::RoutineRow& row : scripting::kRoutines) {
        if (!row.handler)
            continue;
        const scripting::FormHandler handler = row.handler;
        Scripter->registerRoutine(row.name, row.paramCount, row.result,
                                  [this, handler](scripting::CallContext& call) { handler(*this, call); });
    }
}

void TscriptForm::execute()
{
    show();
    raise();
    activateWindow();
}

TscriptoutputForm& TscriptForm::output()
{
    if (!m_output) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TscriptoutputForm*>(w)) {
                m_output = form;
                break;
            }
        if (!m_output) {
            // Outside the program (a test of this window alone): an output
            // window of its own.
            m_output = new TscriptoutputForm(this);
        }
        connect(m_output, &QObject::destroyed, this, [this] { m_output = nullptr; });
    }
    return *m_output;
}

numlib::Tmyarray* TscriptForm::selection()
{
    if (!selectedarr)
        selectedarr = ui::readSelection(ui::fetch::array);
    return selectedarr.get();
}

void TscriptForm::requestStop()
{
    if (!m_running)
        return;
    m_stop = true;
    if (m_sleepLoop)
        m_sleepLoop->quit();
}

void TscriptForm::requestQuit()
{
    if (!m_running)
        return;
    exitAfterRun = true;
    m_quitting = true;
    requestStop();
}

void TscriptForm::processRunEvents()
{
    QCoreApplication::processEvents();
    if (m_running && m_stop)
        scripting::stopScript();
}

void TscriptForm::batchSheetChanges(shell::Sheet& sheet)
{
    if (!m_sheetBatch)
        m_sheetBatch = std::make_unique<shell::SheetUpdate>(sheet);
}

void TscriptForm::showSheetChanges()
{
    m_sheetBatch.reset();
}

void TscriptForm::sleepFor(std::int64_t ms)
{
    if (ms <= 0)
        return;
    showSheetChanges();
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        processRunEvents();
        const std::int64_t left = ms - clock.elapsed();
        if (left <= 0)
            return;
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(std::min<std::int64_t>(left, 50)), &loop, &QEventLoop::quit);
        m_sleepLoop = &loop;
        loop.exec();
        m_sleepLoop = nullptr;
    }
}

void TscriptForm::runSpeedButtonClick()
{
    if (m_running) {
        requestStop();
        return;
    }
    if (lasterrorline >= 0)
        Memo1->setMarkedLine(-1);
    Scripter->setOptions(scripting::EngineOptions{
        .explicitVariables = false, .decimalSeparator = base::decimalSeparator(), .maxRunBytes = runBudget});
    Scripter->setSource(Memo1->toPlainText().toStdString());
    TscriptoutputForm& out = output();
    out.show();
    placeOutput(out);
    out.raise();
    // The window manager may put a newly shown output where it likes once
    // it maps it: it is looked at again when that is done.
    QTimer::singleShot(300, this, [this, shown = QPointer<TscriptoutputForm>(&out)] {
        if (shown && shown->isVisible())
            placeOutput(*shown);
    });
    selectedarr.reset();
    cellsWritten = false;
    exitAfterRun = false;
    out.beginRun();

    m_running = true;
    m_stop = false;
    m_quitting = false;
    runSpeedButton->setText("Stop");
    bool completed = false;
    QPointer<TscriptoutputForm> outGuard(&out);
    {
        scripting::RunGuard guard(*this);
        ui::runDetached([&] {
            completed = Scripter->run();
            if (completed && outGuard)
                outGuard->finishRun();
        });
    }
    showSheetChanges();
    if (outGuard)
        outGuard->endRun();
    const bool stopped = m_stop;
    const bool quitting = std::exchange(m_quitting, false);
    m_running = false;
    m_stop = false;
    runSpeedButton->setText("Run");
    selectedarr.reset();
    if (std::exchange(cellsWritten, false))
        if (ui::MainServices* main = ui::mainForm()) {
            // One undo step for the run's cell writes; it marks the document changed.
            shell::Document& doc = main->document();
            doc.undosave(false);
            doc.dirtyflag = true;
        }
    for (const auto& hook : m_endOfRun)
        hook(completed);
    // The error is reported once the run has ended, outside its restricted
    // event handling.
    if (!completed && Scripter->lastError() && !quitting) {
        const scripting::ScriptError error = *Scripter->lastError();
        const QString text = QString::fromStdString(error.message) + "; Line " + QString::number(error.line);
        // A stop the user asked for is no error.
        if (stopped && error.message == "Script stopped")
            ui::Dialogs::information(text);
        else
            ui::Dialogs::error(text);
        lasterrorline = error.line - 1;
        Memo1->setMarkedLine(lasterrorline);
        Memo1->moveCursorTo(lasterrorline, error.column);
    }
    if (std::exchange(exitAfterRun, false))
        if (ui::MainServices* main = ui::mainForm())
            main->closeMainWindow();
}

bool TscriptForm::loadScript(const QString& path)
{
    std::string text;
    // Nothing is read that a run would refuse: a script is at most
    // kMaxScriptBytes, and a folder, device or pipe is no script.
    if (const auto failure = base::readTextFile(path.toStdString(), text, scripting::kMaxScriptBytes)) {
        QString reason = QString::fromStdString(*failure);
        if (*failure == "File too large")
            reason += QString(" (a script has at most %1 MB)").arg(scripting::kMaxScriptBytes >> 20);
        ui::Dialogs::error("Could not open " + path + ": " + reason);
        return false;
    }
    // The file's lines: a final line end adds no empty line.
    const std::vector<std::string> lines = base::splitLines(text);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i)
        joined += (i ? "\n" : "") + lines[i];
    Memo1->setPlainText(QString::fromStdString(joined));
    Memo1->document()->setModified(false);
    return true;
}

bool TscriptForm::saveScript(const QString& path)
{
    // Every line, the last too, ends with a line end.
    // Through a temporary file and a rename: a failed save leaves the old file whole.
    if (const auto failure = base::replaceTextFile(path.toStdString(), Memo1->toPlainText().toStdString() + "\n")) {
        ui::Dialogs::error("Could not write " + path + ": " + QString::fromStdString(failure->reason));
        return false;
    }
    Memo1->document()->setModified(false);
    return true;
}

void TscriptForm::openSpeedButtonClick()
{
    if (const auto path = ui::Dialogs::openFile("Open", QString()))
        loadScript(*path);
}

void TscriptForm::saveSpeedButtonClick()
{
    if (const auto answer = ui::Dialogs::saveFile("Save", QString(), QString()))
        saveScript(answer->path);
}

void TscriptForm::copySpeedButtonClick()
{
    Memo1->copy();
}

void TscriptForm::pasteSpeedButtonClick()
{
    Memo1->paste();
}

void TscriptForm::undoSpeedButtonClick()
{
    Memo1->undo();
}

void TscriptForm::redoSpeedButtonClick()
{
    Memo1->redo();
}

void TscriptForm::closeSpeedButtonClick()
{
    close();
}

void TscriptForm::closeEvent(QCloseEvent* event)
{
    if (Memo1->document()->isModified() && !ui::Dialogs::confirm(kUnsavedScriptQuestion)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TscriptForm::helpSpeedButtonClick()
{
    auto* help = new ui::ThelpForm(this);
    help->execute(QString::fromUtf8(description.helpPage));
}

void TscriptForm::placeOutput(TscriptoutputForm& out)
{
    // An output window over the editor moves, and where the screen has no
    // room for it shrinks or moves the editor aside, so that it hides none
    // of the script's text and none of the buttons.
    const QRect editor = frameGeometry();
    if (!isVisible() || !out.frameGeometry().intersects(editor))
        return;
    // An output the window manager has not framed yet gets a frame like the
    // editor's.
    const QSize editorFrame = editor.size() - size();
    const QSize outFrame = (out.frameGeometry().size() - out.size()).expandedTo(editorFrame);
    namespace op = scripting::outputplace;
    op::Frames f;
    f.area = ui::availableArea(this);
    f.editor = editor;
    f.text = QRect(Memo1->mapToGlobal(QPoint(0, 0)), Memo1->size());
    f.buttons = QRect(Panel1->mapToGlobal(QPoint(0, 0)), Panel1->size());
    f.output = out.size() + outFrame;
    f.outputLeast = out.minimumSizeHint().expandedTo(kLeastOutput) + outFrame;
    f.editorLeastWidth = Panel1->childrenRect().right() + 1 + editorFrame.width();
    const op::Placement place = op::place(f);
    if (place.editor) {
        if (isMaximized() || isFullScreen())
            showNormal();
        resize(place.editor->size() - editorFrame);
        move(place.editor->topLeft());
    }
    out.resize(place.output.size() - outFrame);
    out.move(place.output.topLeft());
}
