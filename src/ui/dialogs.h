#pragma once
// The one facade for the program's modal dialogs: messages, the confirmation,
// text input, file and print dialogs. Every call is modal: the answer is known
// when it returns. Windows never open QMessageBox or QFileDialog themselves.
//
// Tests install a DialogScript: every dialog is then recorded and answered
// from the script instead of being shown; one the script does not expect is
// reported through the script's failure hook and answered with Cancel/No/OK.

#include "base/messages.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QPrinter;

namespace ui {

enum class DialogKind { Error, Warning, Information, Confirmation, Message, TextInput, OpenFile, SaveFile, Print };

// "Error", "Warning", ... for messages and test output.
QString dialogKindName(DialogKind kind);

// One dialog as it was put to the user.
struct DialogRecord {
    DialogKind kind = DialogKind::Message;
    QString caption;
    QString text; // the message, the prompt, or the file filters
    QStringList buttons;
    QString value; // the input's default, the save dialog's initial name, the open folder
};

// The buttons of a question.
enum class DialogButton { Yes, No, Cancel, OK };
QString dialogButtonName(DialogButton button);

struct SaveFileAnswer {
    QString path;
    int filterIndex = 1; // 1-based position of the chosen filter
};

class Dialogs {
public:
    // One OK button each. An error that is one of the arithmetic faults of
    // numlib/numcore.h alone is shown with what the user can do about it.
    static void error(const QString& text);
    static void warning(const QString& text);
    static void information(const QString& text);
    // The one of the three for `kind`.
    static void show(base::MessageKind kind, const QString& text);
    // A failure's own text, without a kind of its own.
    static void message(const QString& text);
    // Yes (the default) gives true, No false.
    static bool confirm(const QString& text);
    // The question before an existing file is replaced; Yes gives true.
    static bool confirmReplace(const QString& path);
    // One question naming every file of `paths` (by file name) at once.
    static bool confirmReplace(const QStringList& paths);
    // A question with the given buttons (any of Yes, No, Cancel and OK) and
    // default; returns the button pressed. Recorded as a confirmation with
    // the buttons' names and the default's name as its value.
    static DialogButton question(const QString& text, const std::vector<DialogButton>& buttons,
                                 DialogButton defaultButton);
    // The value only when the user pressed OK.
    static std::optional<QString> inputText(const QString& caption, const QString& prompt, const QString& value);
    // Filters as "Text (*.txt);;All files (*.*)" or as pairs "Text|*.txt|All files|*.*".
    static std::optional<QString> openFile(const QString& caption, const QString& filters, const QString& folder = {});
    // The files a save to an answer writes, when they are not just its path
    // (a changed extension, a set of files).
    using SaveTargets = std::function<QStringList(const SaveFileAnswer&)>;
    // Asks before replacing existing files, naming every one of `targets`
    // (default: the answer's path) that exists, before anything is written;
    // No returns to the file dialog. A name typed without an extension gets
    // `defaultSuffix`, when given.
    static std::optional<SaveFileAnswer> saveFile(const QString& caption, const QString& filters,
                                                  const QString& initialName, const QString& folder = {},
                                                  const QString& defaultSuffix = {}, const SaveTargets& targets = {});
    // Sets up `printer`; false when cancelled.
    static bool print(QPrinter& printer);
};

// Filters in Qt's form; the pair form "Name|pattern|..." is converted.
QString qtFileFilters(const QString& filters);

// The answer to one scripted dialog.
struct DialogAnswer {
    DialogKind kind = DialogKind::Error;
    bool accept = true;  // OK / Yes / Save / Print; false: Cancel / No
    QString value;       // text input, open or save path, or the PDF file of a print
    int filterIndex = 1; // save dialog
    QString button = {}; // a question: the name of the button pressed; empty: accept
                         // means Yes (or OK), refuse Cancel (or No)
};

// Answers dialogs from a list, in order, while it lives; records every dialog.
class DialogScript {
public:
    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    DialogScript& expect(DialogAnswer answer);
    DialogScript& expect(DialogKind kind, bool accept = true, const QString& value = {});

    const std::vector<DialogRecord>& records() const { return m_records; }
    // Texts of the recorded dialogs of one kind, in order.
    QStringList texts(DialogKind kind) const;
    // Dialogs that came without a matching scripted answer.
    const std::vector<DialogRecord>& unexpected() const { return m_unexpected; }
    std::size_t pending() const { return m_answers.size(); }

    // Called with a description of each unexpected dialog (tests: ADD_FAILURE).
    std::function<void(const QString&)> onUnexpected;

    // The answer for a dialog about to be shown, or none when unscripted.
    std::optional<DialogAnswer> answer(const DialogRecord& record);

    static DialogScript* active();

private:
    std::deque<DialogAnswer> m_answers;
    std::vector<DialogRecord> m_records;
    std::vector<DialogRecord> m_unexpected;
    DialogScript* m_previous = nullptr;
};

// Makes the dialogs the process's message sink: base::showError and its kin
// open an error, warning or information box. A message sent from a worker
// thread is passed to the GUI thread and shown there without waiting.
void installDialogSink();

} // namespace ui
