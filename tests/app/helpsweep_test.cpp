// The help pages against the program: every page name the code uses has a
// page, every link in every page resolves, and every window's control
// captions appear on its page. Pages still to be written are listed in
// docs/help/todo/*.txt (one name a line); the sweeps skip them until written.
// ORVO_HELP_CAPTIONS=1 prints the captions collected from each window.

#include "app/registerall.h"
#include "app/startup.h"
#include "shell/mainwindow/mainform.h"
#include "shell/mainwindow/menutable.h"
#include "shell/mainwindow/startup.h"
#include "ui/dialogs.h"
#include "ui/helpform.h"
#include "ui/mixeddistform.h"
#include "ui/programinfo.h"
#include "ui/tasks.h"
#include "ui/toolwindow.h"
#include "ui/windowregistry.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace helpsweep_test {

const QString kSourceDir = QStringLiteral(ORVO_SOURCE_DIR);

// Page name -> the todo list that still holds it.
std::map<QString, QString> todoPages()
{
    std::map<QString, QString> out;
    QDir dir(kSourceDir + "/docs/help/todo");
    for (const QString& file : dir.entryList({"*.txt"}, QDir::Files)) {
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        for (const QByteArray& raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (!line.isEmpty() && !line.startsWith('#'))
                out.emplace(line, file);
        }
    }
    return out;
}

// The files compiled into the program under the help base.
QStringList compiledFiles()
{
    return QDir(QString::fromLatin1(ui::kHelpResourceDir)).entryList(QDir::Files, QDir::Name);
}

QString compiledText(const QString& name)
{
    QFile f(QString::fromLatin1(ui::kHelpResourceDir) + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool compiled(const QString& name)
{
    return QFile::exists(QString::fromLatin1(ui::kHelpResourceDir) + name);
}

// A page's text as a reader sees it: tags gone, entities decoded, blanks
// collapsed to single spaces.
QString plainText(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText().replace(QChar(0x00A0), ' ').simplified();
}

std::string s(const QString& text)
{
    return text.toStdString();
}

// --- Page names ------------------------------------------------------------------------------------

struct Use {
    QString page;
    QString where; // file:line
};

// Every quoted "name.html" in the program's sources (help pages are the only
// .html names the code spells), with where it is.
std::vector<Use> pageNamesInCode()
{
    static const QRegularExpression name(QStringLiteral("\"([A-Za-z0-9_.\\-]+\\.html)(#[^\"]*)?\""));
    std::vector<Use> out;
    QDirIterator it(kSourceDir + "/src", {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        int line = 0;
        for (const QByteArray& raw : f.readAll().split('\n')) {
            ++line;
            const QString text = QString::fromUtf8(raw);
            if (text.trimmed().startsWith("//"))
                continue;
            for (auto m = name.globalMatch(text); m.hasNext();)
                out.push_back({m.next().captured(1), QDir(kSourceDir).relativeFilePath(path) + ":" + QString::number(line)});
        }
    }
    return out;
}

TEST(HelpPages, EveryPageNameTheCodeUsesHasAPage)
{
    const auto todo = todoPages();
    const std::vector<Use> uses = pageNamesInCode();
    ASSERT_GT(uses.size(), 100u) << "the scan of the sources found too few page names: is ORVO_SOURCE_DIR right?";
    std::set<QString> reported;
    for (const Use& use : uses) {
        if (compiled(use.page) || todo.count(use.page) || !reported.insert(use.page).second)
            continue;
        ADD_FAILURE() << "page " << s(use.page) << " (asked for at " << s(use.where)
                      << ") is missing: write docs/help/" << s(use.page) << " or list it in a docs/help/todo file";
    }
    EXPECT_TRUE(compiled(QString::fromLatin1(ui::kHelpIndexPage))) << "Help > Open Help has no index page";
}

TEST(HelpPages, WrittenPagesAreNoLongerListedAsToDo)
{
    // A page still listed would be skipped by the sweeps below.
    for (const auto& [page, list] : todoPages())
        EXPECT_FALSE(compiled(page)) << s(page) << " is written: delete it from docs/help/todo/" << s(list);
}

TEST(HelpPages, EveryFileOfTheHelpFolderIsCompiledIn)
{
    const QStringList inProgram = compiledFiles();
    const QStringList inFolder =
        QDir(kSourceDir + "/docs/help").entryList({"*.html", "*.css", "*.png", "*.svg"}, QDir::Files, QDir::Name);
    for (const QString& file : inFolder)
        EXPECT_TRUE(inProgram.contains(file)) << "docs/help/" << s(file) << " is not in the program: configure again";
    EXPECT_TRUE(inProgram.contains("help.css"));
}

// --- Links -----------------------------------------------------------------------------------------

TEST(HelpPages, EveryLinkInEveryPageResolves)
{
    static const QRegularExpression attribute(
        QStringLiteral("\\b(href|src)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression script(QStringLiteral("<script|\\bon[a-z]+\\s*="),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression external(QStringLiteral("^(https?|mailto):"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*:"));
    const auto todo = todoPages();
    std::map<QString, QString> texts;
    for (const QString& file : compiledFiles())
        if (file.endsWith(".html"))
            texts[file] = compiledText(file);
    ASSERT_TRUE(texts.count(QString::fromLatin1(ui::kHelpIndexPage)));
    auto hasAnchor = [](const QString& text, const QString& anchor) {
        const QString quoted = QRegularExpression::escape(anchor);
        return QRegularExpression(QStringLiteral("\\b(id|name)\\s*=\\s*[\"']") + quoted + "[\"']").match(text).hasMatch();
    };
    for (const auto& [page, text] : texts) {
        EXPECT_FALSE(script.match(text).hasMatch()) << s(page) << " holds a script: help pages are plain HTML";
        for (auto m = attribute.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch match = m.next();
            const QString kind = match.captured(1).toLower();
            const QString link = match.captured(2).isEmpty() ? match.captured(3) : match.captured(2);
            const std::string where = s(page) + ": " + s(kind) + "=\"" + s(link) + "\"";
            if (external.match(link).hasMatch()) {
                // Outside addresses are links the window hands to the system's
                // browser; nothing is loaded from outside.
                EXPECT_EQ(kind, "href") << where << " loads something from outside";
                continue;
            }
            if (scheme.match(link).hasMatch() || link.startsWith("//") || link.startsWith('/')) {
                ADD_FAILURE() << where << ": only relative links to help pages and http(s) addresses";
                continue;
            }
            const qsizetype hash = link.indexOf('#');
            const QString file = hash < 0 ? link : link.left(hash);
            const QString anchor = hash < 0 ? QString() : link.mid(hash + 1);
            const QString target = file.isEmpty() ? page : file;
            if (todo.count(target))
                continue;
            if (!compiled(target)) {
                ADD_FAILURE() << where << ": no page " << s(target);
                continue;
            }
            if (!anchor.isEmpty() && !(texts.count(target) && hasAnchor(texts[target], anchor)))
                ADD_FAILURE() << where << ": page " << s(target) << " has no anchor \"" << s(anchor) << "\"";
        }
    }
}

// --- Windows against their pages -------------------------------------------------------------------

// The common frame buttons, which the index describes once.
const QStringList kFrameCaptions = {"Close", "Copy", "Print", "Help", "Graph settings", "Cancel"};

QString cleanCaption(QString text)
{
    text.replace("&&", QString(QChar(0x1)));
    text.remove('&');
    text.replace(QChar(0x1), '&');
    text = text.replace(QChar(0x00A0), ' ').simplified();
    if (text.endsWith(':'))
        text.chop(1);
    return text.trimmed();
}

// Texts that stand for a value not yet computed in the labels that show
// results; they are values, not captions.
const QStringList kValuePlaceholders = {"NA", "N/A"};

// A caption the page must hold: not empty, not a number, not only signs.
bool checked(const QString& caption)
{
    if (caption.isEmpty() || kFrameCaptions.contains(caption) || kValuePlaceholders.contains(caption))
        return false;
    bool letter = false;
    for (QChar c : caption)
        letter = letter || c.isLetter();
    if (!letter)
        return false;
    bool number = false;
    QString(caption).replace(',', '.').toDouble(&number);
    return !number;
}

// True when the widget shows in the window, on whichever tab it sits: pages
// of tab and stacked widgets that are merely not current count as shown.
bool shownIn(QWidget* w, QWidget* window)
{
    for (QWidget* p = w; p && p != window; p = p->parentWidget())
        if (p->isHidden() && !qobject_cast<QStackedWidget*>(p->parentWidget()))
            return false;
    return true;
}

// The captions of a window's shown controls: labels, check boxes, radio
// buttons, push buttons, the items of fixed combo boxes and tab titles.
QStringList captions(QWidget* window)
{
    QStringList out;
    auto add = [&out](const QString& raw) {
        const QString caption = cleanCaption(raw);
        if (checked(caption) && !out.contains(caption))
            out << caption;
    };
    // A result label that still shows its own name holds no caption.
    auto placeholder = [](QWidget* w, const QString& text) { return !w->objectName().isEmpty() && text == w->objectName(); };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!shownIn(w, window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            const QString text = label->text();
            if (placeholder(label, text))
                continue;
            add(Qt::mightBeRichText(text) || label->textFormat() == Qt::RichText ? plainText(text) : text);
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QPushButton*>(w)) {
            add(static_cast<QAbstractButton*>(w)->text());
        } else if (auto* combo = qobject_cast<QComboBox*>(w); combo && !combo->isEditable()) {
            for (int i = 0; i < combo->count(); ++i)
                add(combo->itemText(i));
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    add(tabs->tabText(i));
        }
    }
    return out;
}

class WindowSweep {
public:
    WindowSweep()
    {
        qputenv("ORVO_OFFLINE", "1");
        static bool registered = false;
        if (!registered) {
            registered = true;
            ui::installMixedChooser();
            app::registerAllWindows();
        }
        ui::installDialogSink();
        m_dialogs.onUnexpected = [](const QString&) {};
        ui::ThelpForm::setExternalOpener([](const QUrl&) {});
        m_windows = std::make_unique<StartupWindows>();
        m_main = m_windows->mainWindow();
        for (QWidget* w : startupWindows())
            m_startup.insert(w);
    }
    ~WindowSweep()
    {
        closeWindows();
        m_windows.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TmainForm* main() const { return m_main; }

    // The tool windows that the menu item shows or creates, on an empty sheet.
    std::vector<ui::ToolWindow*> open(const shell::MenuRow& row)
    {
        m_main->document().sheet.clear();
        std::vector<ui::ToolWindow*> out;
        QAction* action = m_main->menuBar()->findChild<QAction*>(QString::fromLatin1(row.component));
        if (!action || !action->isEnabled())
            return out;
        action->trigger();
        // A window still busy after the wait is swept as it stands.
        (void)QTest::qWaitFor([] { return ui::runningTasks() == 0; }, 5000);
        QCoreApplication::processEvents();
        if (row.kind == shell::MenuKind::Startup) {
            if (auto* w = dynamic_cast<ui::ToolWindow*>(startupWindow(row.slot)))
                out.push_back(w);
            return out;
        }
        for (QWidget* w : ui::WindowRegistry::instance().windows())
            if (!m_startup.count(w) && w != m_main)
                if (auto* tool = dynamic_cast<ui::ToolWindow*>(w))
                    out.push_back(tool);
        return out;
    }

    void closeWindows()
    {
        ui::cancelAndWaitTasks();
        for (QWidget* w : ui::WindowRegistry::instance().windows())
            if (!m_startup.count(w) && w != m_main)
                w->close();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != m_main && !m_startup.count(w))
                w->close();
        for (QWidget* w : m_startup)
            if (w != m_main)
                w->hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

private:
    ui::DialogScript m_dialogs;
    std::unique_ptr<StartupWindows> m_windows;
    TmainForm* m_main = nullptr;
    std::set<QWidget*> m_startup;
};

// What the help window's text view shows, once it has opened its page.
QString shownText(ui::ThelpForm* help)
{
    auto* view = qobject_cast<QTextBrowser*>(help->WebBrowser1());
    return view ? view->toPlainText().replace(QChar(0x00A0), ' ').simplified() : QString();
}

TEST(HelpPages, TheIndexListsEveryMenuCommand)
{
    const QString index = plainText(compiledText(QString::fromLatin1(ui::kHelpIndexPage)));
    for (const shell::MenuRow& row : shell::menuTable()) {
        const QString caption = QString::fromUtf8(row.caption).simplified();
        EXPECT_TRUE(index.contains(caption)) << "index.html: the menu item \"" << s(caption) << "\" of " << row.top
                                             << " is missing";
    }
}

TEST(HelpPages, EveryWindowsCaptionsAppearOnItsPage)
{
    const auto todo = todoPages();
    const QString indexHtml = compiledText(QString::fromLatin1(ui::kHelpIndexPage));
    WindowSweep sweep;
    int checkedWindows = 0;
    for (const shell::MenuRow& row : shell::menuTable()) {
        if (row.kind != shell::MenuKind::Opener && row.kind != shell::MenuKind::Startup)
            continue;
        for (ui::ToolWindow* window : sweep.open(row)) {
            const QString page = window->helpPage();
            const QString name = ui::WindowRegistry::instance().className(window).isEmpty()
                                     ? QString::fromLatin1(window->metaObject()->className())
                                     : ui::WindowRegistry::instance().className(window);
            const std::string where = "window " + s(name) + " (menu " + row.component + "), page " + s(page);
            if (page.isEmpty() || window->helpButton()->isHidden() || todo.count(page))
                continue;
            if (!compiled(page)) {
                ADD_FAILURE() << where << ": the page is missing";
                continue;
            }
            ++checkedWindows;
            if (row.kind == shell::MenuKind::Opener && !indexHtml.contains("href=\"" + page + "\""))
                ADD_FAILURE() << where << ": the index does not link the page";
            const QString text = plainText(compiledText(page));
            const QStringList shown = captions(window);
            if (qEnvironmentVariable("ORVO_HELP_CAPTIONS") == "1")
                std::printf("%s: %s\n", where.c_str(), s(shown.join(" | ")).c_str());
            for (const QString& caption : shown)
                if (!text.contains(caption))
                    ADD_FAILURE() << where << ": caption \"" << s(caption) << "\" is not on the page";

            // The window's Help button shows that page, offline.
            window->helpButton()->click();
            auto* help = window->findChild<ui::ThelpForm*>();
            if (!help) {
                ADD_FAILURE() << where << ": Help opened no help window";
                continue;
            }
            EXPECT_EQ(help->address(), QString::fromLatin1(ui::kHelpBase) + page) << where;
            EXPECT_EQ(shownText(help).left(200), plainText(compiledText(page)).left(200))
                << where << ": the help window does not show the page";
            help->close();
        }
        sweep.closeWindows();
    }
    std::printf("help sweep: %d windows checked against their pages\n", checkedWindows);
}

TEST(HelpPages, OpenHelpShowsTheIndexOffline)
{
    WindowSweep sweep;
    QAction* action = sweep.main()->menuBar()->findChild<QAction*>("MenuItemHelp2");
    ASSERT_NE(action, nullptr);
    action->trigger();
    auto* help = sweep.main()->findChild<ui::ThelpForm*>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->address(), QString::fromLatin1(ui::kHelpBase) + "index.html");
    EXPECT_TRUE(shownText(help).contains("The menus"));
    help->close();
}

} // namespace helpsweep_test
