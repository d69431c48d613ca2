/*
 * Shows the program's modal dialogs, or lets a DialogScript answer in their place. A Dialogs call
 * describes itself in a DialogRecord and hands it to scripted(); with a script active the script's
 * answer decides the result and no window opens, otherwise a Qt dialog runs. The active script
 * sits in g_script, which DialogScript's constructor sets and its destructor restores, so scripts
 * can nest. installDialogSink brings messages from the base library into the same path.
 */
#include "ui/dialogs.h"

#include "base/messages.h"
#include "numlib/numcore.h"
#include "ui/nameonlytypes.h"
#include "ui/programinfo.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace ui {

namespace {

// The innermost live script, not owned; null when dialogs are to be shown for real.
DialogScript* g_script = nullptr;

// Null when no window of the program is active; the dialog then opens without a parent.
QWidget* dialogParent()
{
    return QApplication::activeWindow();
}

// A headless run has nobody to answer a dialog: without a script it would
// block forever, so it stops with the dialog's text instead.
// The input dialog's margin on either side of its text box, about.
constexpr int kInputDialogMargin = 12;

void refuseHeadless(const DialogRecord& record)
{
    const QString platform = QGuiApplication::platformName();
    if (platform != "offscreen" && platform != "minimal")
        return;
    std::fprintf(stderr, "Unscripted %s dialog in a headless run: %s\n", qPrintable(dialogKindName(record.kind)),
                 qPrintable(record.text));
    // abort() need not flush open streams, so the text is pushed out first.
    std::fflush(stderr);
    std::abort();
}

// Asks the script; without one returns nothing, and the caller shows the dialog.
std::optional<DialogAnswer> scripted(const DialogRecord& record, bool& haveScript)
{
    // An empty result has two meanings, no script or a script without a fitting answer. haveScript
    // tells them apart, and callers must test it before they look at the answer.
    haveScript = g_script != nullptr;
    if (!haveScript) {
        refuseHeadless(record);
        return std::nullopt;
    }
    return g_script->answer(record);
}

void showMessageBox(DialogKind kind, const QString& caption, const QString& text, QMessageBox::Icon icon)
{
    const DialogRecord record{kind, caption, text, {"OK"}, {}};
    bool haveScript = false;
    // The answer itself is dropped, since a message has one button. The call still matters: it
    // records the text and uses up the script's next answer if that is of the same kind.
    scripted(record, haveScript);
    if (haveScript)
        return;
    QMessageBox box(icon, caption, text, QMessageBox::Ok, dialogParent());
    box.exec();
}

} // namespace

QString dialogKindName(DialogKind kind)
{
    // Indexed by the enum's value, so the names must stay in the order of DialogKind.
    static const char* const names[] = {"Error",     "Warning",  "Information", "Confirmation", "Message",
                                        "TextInput", "OpenFile", "SaveFile",    "Print"};
    return names[static_cast<std::size_t>(kind)];
}

void Dialogs::error(const QString& text)
{
    // An arithmetic fault alone says what the user can do about it.
    showMessageBox(DialogKind::Error, "Error", QString::fromStdString(numlib::shownErrorText(text.toStdString())),
                   QMessageBox::Critical);
}

void Dialogs::warning(const QString& text)
{
    showMessageBox(DialogKind::Warning, "Warning", text, QMessageBox::Warning);
}

void Dialogs::information(const QString& text)
{
    showMessageBox(DialogKind::Information, "Information", text, QMessageBox::Information);
}

void Dialogs::show(base::MessageKind kind, const QString& text)
{
    switch (kind) {
    case base::MessageKind::Error:
        error(text);
        break;
    case base::MessageKind::Warning:
        warning(text);
        break;
    case base::MessageKind::Information:
        information(text);
        break;
    }
}

void Dialogs::message(const QString& text)
{
    showMessageBox(DialogKind::Message, kProgramName, text, QMessageBox::NoIcon);
}

bool Dialogs::confirm(const QString& text)
{
    const DialogRecord record{DialogKind::Confirmation, "Confirm", text, {"Yes", "No"}, {}};
    bool haveScript = false;
    const auto answer = scripted(record, haveScript);
    // A script with no fitting answer counts as No.
    if (haveScript)
        return answer && answer->accept;
    QMessageBox box(QMessageBox::Question, record.caption, text, QMessageBox::Yes | QMessageBox::No, dialogParent());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

QString dialogButtonName(DialogButton button)
{
    // Indexed by the enum's value. Scripts pick a button by these texts, so changing one changes
    // what an answer must say.
    static const char* const names[] = {"Yes", "No", "Cancel", "OK"};
    return names[static_cast<std::size_t>(button)];
}

// Returns one of the offered buttons where it can. defaultButton is also the last fallback, so it
// should be among them.
DialogButton Dialogs::question(const QString& text, const std::vector<DialogButton>& buttons,
                               DialogButton defaultButton)
{
    DialogRecord record{DialogKind::Confirmation, "Confirm", text, {}, dialogButtonName(defaultButton)};
    for (DialogButton b : buttons)
        record.buttons << dialogButtonName(b);
    const auto has = [&](DialogButton b) { return std::find(buttons.begin(), buttons.end(), b) != buttons.end(); };
    // The first of two buttons that is offered, else the default. With Yes and No offered,
    // first(Cancel, No) gives No.
    const auto first = [&](DialogButton a, DialogButton b) { return has(a) ? a : has(b) ? b : defaultButton; };
    bool haveScript = false;
    const auto answer = scripted(record, haveScript);
    if (haveScript) {
        if (!answer)
            return first(DialogButton::Cancel, DialogButton::No);
        // A button named in the answer wins over its accept flag. If the name matches none
        // offered, the flag decides: with Yes, No and Cancel, accepting gives Yes and declining
        // gives Cancel.
        for (DialogButton b : buttons)
            if (dialogButtonName(b) == answer->button)
                return b;
        return answer->accept ? first(DialogButton::Yes, DialogButton::OK)
                              : first(DialogButton::Cancel, DialogButton::No);
    }
    const auto standard = [](DialogButton b) {
        switch (b) {
        case DialogButton::Yes:
            return QMessageBox::Yes;
        case DialogButton::No:
            return QMessageBox::No;
        case DialogButton::Cancel:
            return QMessageBox::Cancel;
        case DialogButton::OK:
            break;
        }
        return QMessageBox::Ok;
    };
    QMessageBox box(QMessageBox::Question, record.caption, text, QMessageBox::NoButton, dialogParent());
    for (DialogButton b : buttons)
        box.addButton(standard(b));
    // The default and escape buttons can only be set once the box holds them, so this follows the
    // addButton calls.
    box.setDefaultButton(standard(defaultButton));
    if (has(DialogButton::Cancel))
        box.setEscapeButton(standard(DialogButton::Cancel));
    const int pressed = box.exec();
    for (DialogButton b : buttons)
        if (pressed == standard(b))
            return b;
    return first(DialogButton::Cancel, DialogButton::No);
}

std::optional<QString> Dialogs::inputText(const QString& caption, const QString& prompt, const QString& value)
{
    const DialogRecord record{DialogKind::TextInput, caption, prompt, {"OK", "Cancel"}, value};
    bool haveScript = false;
    const auto answer = scripted(record, haveScript);
    if (haveScript) {
        // An accepted empty text is returned as an empty string, distinct from the nullopt of a
        // cancelled dialog.
        if (answer && answer->accept)
            return answer->value;
        return std::nullopt;
    }
    QInputDialog dialog(dialogParent());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    // Wide enough for the whole caption, bold in most title bars, beside the
    // title bar's icon and buttons. The dialog takes its smallest size from
    // its layout, so the width goes on the text box.
    QFont bold = dialog.font();
    bold.setBold(true);
    // A caption 200 pixels wide gives a dialog of at least 360 and, less the margin on both sides,
    // a text box of at least 336.
    const int wide = QFontMetrics(bold).horizontalAdvance(caption) + 160;
    dialog.setMinimumWidth(wide);
    if (auto* edit = dialog.findChild<QLineEdit*>())
        edit->setMinimumWidth(wide - 2 * kInputDialogMargin);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> Dialogs::openFile(const QString& caption, const QString& filters, const QString& folder)
{
    const QString qtFilters = qtFileFilters(filters);
    const DialogRecord record{DialogKind::OpenFile, caption, qtFilters, {"Open", "Cancel"}, folder};
    bool haveScript = false;
    const auto answer = scripted(record, haveScript);
    if (haveScript) {
        // An accepted answer without a path is treated as cancelled, since there is no file to
        // open.
        if (answer && answer->accept && !answer->value.isEmpty())
            return answer->value;
        return std::nullopt;
    }
    NameOnlyTypes types; // outlives the dialog
    QFileDialog dialog(dialogParent(), caption, folder, qtFilters);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setIconProvider(&types);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<SaveFileAnswer> Dialogs::saveFile(const QString& caption, const QString& filters,
                                                const QString& initialName, const QString& folder,
                                                const QString& defaultSuffix, const SaveTargets& targets)
{
    const QString qtFilters = qtFileFilters(filters);
    // Repeats until the name is free, the user agrees to replace, or the dialog is cancelled.
    // After a refusal the dialog starts again from initialName; a script then needs a further
    // SaveFile answer, or the call returns nullopt.
    for (;;) {
        SaveFileAnswer result;
        const DialogRecord record{DialogKind::SaveFile, caption, qtFilters, {"Save", "Cancel"}, initialName};
        bool haveScript = false;
        const auto answer = scripted(record, haveScript);
        if (haveScript) {
            if (!answer || !answer->accept || answer->value.isEmpty())
                return std::nullopt;
            result.path = answer->value;
            result.filterIndex = answer->filterIndex;
        } else {
            NameOnlyTypes types; // outlives the dialog
            QFileDialog dialog(dialogParent(), caption, folder, qtFilters);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            // The question is asked below instead, once the suffix is settled and for every
            // target, so Qt's own would ask twice.
            dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
            dialog.setDefaultSuffix(defaultSuffix);
            dialog.setIconProvider(&types);
            if (!initialName.isEmpty())
                dialog.selectFile(initialName);
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return std::nullopt;
            result.path = dialog.selectedFiles().constFirst();
            const int index = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
            // Filter indexes count from 1: the first filter gives 1, and so does a selected filter
            // that is not in the list.
            result.filterIndex = index < 0 ? 1 : index + 1;
        }
        // Applies to scripted and typed names alike, before targets sees the path. With the suffix
        // "csv", "report" becomes "report.csv", while "data.v2" already has a suffix and stays.
        if (!defaultSuffix.isEmpty() && QFileInfo(result.path).suffix().isEmpty())
            result.path += QLatin1Char('.') + defaultSuffix;
        QStringList existing;
        // One save may write several files; without a targets function only the chosen path is
        // checked.
        for (const QString& target : targets ? targets(result) : QStringList{result.path})
            if (QFileInfo::exists(target))
                existing << target;
        if (existing.isEmpty() || confirmReplace(existing))
            return result;
    }
}

bool Dialogs::confirmReplace(const QString& path)
{
    return confirmReplace(QStringList{path});
}

// Needs at least one path, as takeLast() requires an item. Three files read "a.csv, b.csv and
// c.csv already exist."; folders are left out.
bool Dialogs::confirmReplace(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names << QFileInfo(path).fileName();
    if (names.size() == 1)
        return confirm(names.constFirst() + " already exists.\nDo you want to replace it?");
    const QString last = names.takeLast();
    return confirm(names.join(", ") + " and " + last + " already exist.\nDo you want to replace them?");
}

bool Dialogs::print(QPrinter& printer)
{
    const DialogRecord record{DialogKind::Print, "Print", {}, {"Print", "Cancel"}, {}};
    bool haveScript = false;
    const auto answer = scripted(record, haveScript);
    if (haveScript) {
        if (!answer || !answer->accept)
            return false;
        // A scripted value is the path of a PDF to print to; when empty, the printer keeps its
        // present output.
        if (!answer->value.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(answer->value);
        }
        return true;
    }
    QPrintDialog dialog(&printer, dialogParent());
    return dialog.exec() == QDialog::Accepted;
}

// Turns "Text|*.txt;*.csv|All|*.*" into "Text (*.txt *.csv);;All (*.*)". Text without a bar is
// taken to be in Qt's form already and is returned unchanged.
QString qtFileFilters(const QString& filters)
{
    if (!filters.contains('|'))
        return filters;
    const QStringList parts = filters.split('|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts[i].trimmed();
        QString pattern = parts[i + 1].trimmed();
        pattern.replace(';', ' ');
        // A name with a parenthesis is taken to carry its pattern, so none is appended.
        out << (name.contains('(') ? name : name + " (" + pattern + ")");
    }
    // An odd number of parts leaves a last one without a pattern; it is kept as a filter unless
    // blank.
    if (parts.size() % 2 == 1 && !parts.last().trimmed().isEmpty())
        out << parts.last().trimmed();
    return out.join(";;");
}

// Scripts must be destroyed in the reverse order of their creation, as local variables are, or
// g_script would be left pointing to the wrong one.
DialogScript::DialogScript() : m_previous(g_script)
{
    g_script = this;
}

DialogScript::~DialogScript()
{
    g_script = m_previous;
}

DialogScript* DialogScript::active()
{
    return g_script;
}

DialogScript& DialogScript::expect(DialogAnswer answer)
{
    m_answers.push_back(std::move(answer));
    return *this;
}

DialogScript& DialogScript::expect(DialogKind kind, bool accept, const QString& value)
{
    DialogAnswer a;
    a.kind = kind;
    a.accept = accept;
    a.value = value;
    return expect(std::move(a));
}

QStringList DialogScript::texts(DialogKind kind) const
{
    QStringList out;
    for (const auto& r : m_records)
        if (r.kind == kind)
            out << r.text;
    return out;
}

// Answers are used strictly in order. Only the front one is compared, and on a mismatch it stays
// queued: with a Confirmation next, a Warning is noted as unexpected and the Confirmation still
// waits for its dialog.
std::optional<DialogAnswer> DialogScript::answer(const DialogRecord& record)
{
    m_records.push_back(record);
    if (!m_answers.empty() && m_answers.front().kind == record.kind) {
        DialogAnswer a = std::move(m_answers.front());
        m_answers.pop_front();
        return a;
    }
    m_unexpected.push_back(record);
    if (onUnexpected) {
        QString expected = m_answers.empty() ? QString("none") : dialogKindName(m_answers.front().kind);
        onUnexpected("Unexpected " + dialogKindName(record.kind) + " dialog \"" + record.caption +
                     "\": " + record.text + " (next scripted: " + expected + ")");
    }
    return std::nullopt;
}

namespace {

// Passes messages to Dialogs from whichever thread reports them.
class DialogSink : public base::MessageSink {
public:
    void message(base::MessageKind kind, const std::string& text) override
    {
        const QString qtext = QString::fromStdString(text);
        // Captures copies, because a queued call runs after message() has returned and `text` may
        // be gone.
        auto show = [kind, qtext] { Dialogs::show(kind, qtext); };
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) {
            std::fprintf(stderr, "%s\n", text.c_str());
            return;
        }
        // Widgets may be used only on the GUI thread. There the dialog is shown at once and blocks
        // until closed; another thread queues it and carries on without waiting.
        if (QThread::currentThread() == app->thread())
            show();
        else
            QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
    }
};

} // namespace

void installDialogSink()
{
    // Static, so the sink outlives this call and the pointer handed over stays valid.
    static DialogSink sink;
    base::setDefaultMessageSink(&sink);
}

} // namespace ui
