// The help pages against the program: every page name the code uses has a
// page, every link in every page resolves, every window of the menu and every
// window those open answers its Help with a page that is not blank (and shows
// no Help without a page), and every window's control captions appear on its
// page. Pages still to be written may be listed in docs/help/todo/*.txt (one
// name a line): the page-name and link checks skip them, but a window whose
// Help is shown still needs its page. ORVO_HELP_CAPTIONS=1 prints the captions
// collected from each window.

#include "app/registerall.h"
#include "graph/ui/basketmergeform.h"
#include "graph/ui/graphprefform.h"
#include "scripting/scriptoutputform.h"
#include "scripting/scriptsheet.h"
#include "shell/mainwindow/importfileform.h"
#include "stratigraphy/uacontdetailform.h"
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

#include <functional>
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
                out.push_back(
                    {m.next().captured(1), QDir(kSourceDir).relativeFilePath(path) + ":" + QString::number(line)});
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
        ADD_FAILURE() << "page " << s(use.page) << " (asked for at " << s(use.where) << ") is missing: write docs/help/"
                      << s(use.page) << " or list it in a docs/help/todo file";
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

// True when the page text holds an element with that id (or name).
bool hasAnchor(const QString& text, const QString& anchor)
{
    const QString quoted = QRegularExpression::escape(anchor);
    return QRegularExpression(QStringLiteral("\\b(id|name)\\s*=\\s*[\"']") + quoted + "[\"']").match(text).hasMatch();
}

// The file of a page name that may carry an anchor ("plots.html#xy").
QString pageFile(const QString& page)
{
    return page.section('#', 0, 0);
}

// --- Links -----------------------------------------------------------------------------------------

TEST(HelpPages, EveryLinkInEveryPageResolves)
{
    static const QRegularExpression attribute(QStringLiteral("\\b(href|src)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"),
                                              QRegularExpression::CaseInsensitiveOption);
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
    auto placeholder = [](QWidget* w, const QString& text) {
        return !w->objectName().isEmpty() && text == w->objectName();
    };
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

    // The windows that the menu item shows or creates, on an empty sheet: the
    // start-up window of a start-up item, else every program window it made
    // (also those that refused the empty selection and stayed hidden).
    std::vector<QWidget*> open(const shell::MenuRow& row)
    {
        m_main->document().sheet.clear();
        std::vector<QWidget*> out;
        QAction* action = m_main->menuBar()->findChild<QAction*>(QString::fromLatin1(row.component));
        if (!action || !action->isEnabled())
            return out;
        action->trigger();
        settle();
        if (row.kind == shell::MenuKind::Startup) {
            if (QWidget* w = startupWindow(row.slot))
                out.push_back(w);
            return out;
        }
        for (QWidget* w : ui::WindowRegistry::instance().windows())
            if (!m_startup.count(w) && w != m_main)
                out.push_back(w);
        return out;
    }

    // Lets the windows' background work end; a window still busy after the
    // wait is swept as it stands.
    static void settle()
    {
        (void)QTest::qWaitFor([] { return ui::runningTasks() == 0; }, 5000);
        QCoreApplication::processEvents();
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

QString windowName(QWidget* window)
{
    const QString registered = ui::WindowRegistry::instance().className(window);
    return registered.isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : registered;
}

// Every Help of a window answers with a page that is not blank: the page
// exists, says something and holds the anchor asked for, and the help window
// shows it. A tool window that names no page shows no Help.
void checkHelp(QWidget* window, const std::string& where)
{
    // A window that refused the empty sheet is shown as it stands: its frame
    // settles what it shows once it shows.
    if (auto* tool = dynamic_cast<ui::ToolWindow*>(window); tool && !tool->isVisible()) {
        tool->show();
        QCoreApplication::processEvents();
    }
    if (auto* tool = dynamic_cast<ui::ToolWindow*>(window); tool && tool->helpPage().isEmpty()) {
        EXPECT_TRUE(tool->helpButton()->isHidden()) << where << ": Help shows, but the window names no page";
        if (qEnvironmentVariable("ORVO_HELP_CAPTIONS") == "1")
            std::printf("%s: no page\n", where.c_str());
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (cleanCaption(button->text()) != "Help" || !shownIn(button, window) || window->window() != button->window())
            continue;
        const QList<ui::ThelpForm*> before = window->findChildren<ui::ThelpForm*>();
        button->click();
        ui::ThelpForm* help = nullptr;
        for (ui::ThelpForm* h : window->findChildren<ui::ThelpForm*>())
            if (!before.contains(h))
                help = h;
        if (!help) {
            ADD_FAILURE() << where << ": Help opened no help window";
            continue;
        }
        const QString base = QString::fromLatin1(ui::kHelpBase);
        const QString page = help->address().startsWith(base) ? help->address().mid(base.size()) : QString();
        const QString file = pageFile(page);
        const QString anchor = page.section('#', 1);
        const std::string opened = where + ": Help opened \"" + s(help->address()) + "\"";
        if (file.isEmpty() || !compiled(file)) {
            ADD_FAILURE() << opened << ", which is no page: the help window is blank";
        } else {
            const QString html = compiledText(file);
            const QString text = plainText(html);
            EXPECT_GT(text.size(), 300) << opened << ", a page with next to nothing on it";
            EXPECT_TRUE(html.contains("<h1")) << opened << ", a page without a title";
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(hasAnchor(html, anchor)) << opened << ": the page has no anchor \"" << s(anchor) << "\"";
            }
            EXPECT_EQ(shownText(help).left(200), text.left(200)) << opened << ": the help window does not show it";
        }
        help->close();
    }
}

// A tool window's shown captions against its page, and the index's link to
// the page of a menu window.
void checkCaptions(ui::ToolWindow* window, const std::string& where, bool fromMenu, const QString& indexHtml)
{
    const QString page = window->helpPage();
    if (page.isEmpty() || window->helpButton()->isHidden() || !compiled(pageFile(page)))
        return;
    if (fromMenu && !indexHtml.contains("href=\"" + page + "\""))
        ADD_FAILURE() << where << ": the index does not link the page";
    const QString text = plainText(compiledText(pageFile(page)));
    const QStringList shown = captions(window);
    if (qEnvironmentVariable("ORVO_HELP_CAPTIONS") == "1")
        std::printf("%s: %s\n", where.c_str(), s(shown.join(" | ")).c_str());
    for (const QString& caption : shown)
        if (!text.contains(caption))
            ADD_FAILURE() << where << ": caption \"" << s(caption) << "\" is not on the page";
}

// The windows that other windows open (not the menu), by class, each opened
// here as its opener opens it, on an owner of the kind that opens it.
struct ChildWindow {
    const char* className;
    std::function<QWidget*(TmainForm* main)> open;
};

const std::vector<ChildWindow>& childWindows()
{
    static const std::vector<ChildWindow> windows = {
        {"TuacontdetailForm",
         [](TmainForm* main) {
             // The unitary associations window opens it from a contradiction.
             main->findChild<QAction*>("MenuItemUA")->trigger();
             QWidget* owner = ui::WindowRegistry::instance().newest(
                 [](QWidget* w) { return ui::WindowRegistry::instance().className(w) == "TunitaryForm"; });
             numlib::contraT contra;
             contra.cliq1 = 1;
             contra.cliq2 = 2;
             contra.arcs = {{1, 2, 3}, {2, 1, -1}};
             auto* form = ui::showform<TuacontdetailForm>(owner ? owner : main);
             form->execute(contra, {"taxon A", "taxon B"});
             return form;
         }},
        {"TbasketmergeForm",
         [](TmainForm* main) {
             auto* form = ui::showform<graph::TbasketmergeForm>(main);
             form->execute(-1);
             return form;
         }},
        {"TgraphprefForm", [](TmainForm* main) { return new graph::TgraphprefForm(main); }},
        {"TscriptoutputForm", [](TmainForm* main) { return new TscriptoutputForm(main); }},
        {"TimportfileForm", [](TmainForm* main) { return ui::showform<TimportfileForm>(main); }},
        {"TmixeddistForm", [](TmainForm* main) { return new ui::TmixeddistForm(main); }},
    };
    return windows;
}

TEST(HelpPages, TheSweepKnowsEveryWindowThatWindowsOpen)
{
    // Windows are opened by the menu (through the registries) or by other
    // windows: showform<T> or new T outside the registrations. Each of the
    // latter must be in the sweep's list of child windows.
    static const QRegularExpression opened(QStringLiteral("(?:showform<|\\bnew )(T[A-Za-z0-9]*Form)\\b"));
    std::set<QString> listed;
    for (const ChildWindow& child : childWindows())
        listed.insert(QString::fromLatin1(child.className));
    std::set<QString> found;
    QDirIterator it(kSourceDir + "/src", {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith("registration.cpp") || path.endsWith("/commandregistry.h") ||
            path.endsWith("/windowregistry.h") || path.contains("/src/app/"))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = opened.globalMatch(text); m.hasNext();) {
            const QString name = m.next().captured(1);
            if (name == "ThelpForm")
                continue;
            found.insert(name);
            EXPECT_TRUE(listed.count(name)) << s(QDir(kSourceDir).relativeFilePath(path)) << " opens " << s(name)
                                            << ", which the help sweep does not open: add it to childWindows()";
        }
    }
    EXPECT_TRUE(found.count("TuacontdetailForm")) << "the scan of the sources found no child window: is it right?";
}

TEST(HelpPages, TheScriptPageListsEveryClickmenuKeyAndItsExamplesRun)
{
    const QString html = compiledText("script.html");
    ASSERT_FALSE(html.isEmpty());
    for (const scripting::MenuKey& key : scripting::kMenuKeys) {
        const QString name = QString::fromLatin1(key.key.data(), static_cast<qsizetype>(key.key.size()));
        EXPECT_TRUE(html.contains("<code>" + name.toHtmlEscaped() + "</code>"))
            << "script.html does not list the clickmenu key '" << s(name) << "'";
    }
    // Every clickmenu call the page shows names a key the program accepts.
    static const QRegularExpression call(QStringLiteral("clickmenu\\('([^']*)'\\)"));
    int calls = 0;
    for (auto m = call.globalMatch(plainText(html)); m.hasNext(); ++calls) {
        const std::string argument = m.next().captured(1).toStdString();
        EXPECT_FALSE(scripting::menuComponent(argument).empty())
            << "script.html shows clickmenu('" << argument << "'), which runs nothing";
    }
    EXPECT_GT(calls, 0) << "script.html shows no clickmenu call";
}

TEST(HelpPages, TheIndexListsEveryMenuCommand)
{
    const QString index = plainText(compiledText(QString::fromLatin1(ui::kHelpIndexPage)));
    for (const shell::MenuRow& row : shell::menuTable()) {
        const QString caption = QString::fromUtf8(row.caption).simplified();
        EXPECT_TRUE(index.contains(caption))
            << "index.html: the menu item \"" << s(caption) << "\" of " << row.top << " is missing";
    }
}

// Every window of the menu and every window those open: each Help answers
// with its page, and the page holds the window's captions.
TEST(HelpPages, EveryWindowsHelpShowsItsPageWithItsCaptions)
{
    const QString indexHtml = compiledText(QString::fromLatin1(ui::kHelpIndexPage));
    WindowSweep sweep;
    int swept = 0;
    for (const shell::MenuRow& row : shell::menuTable()) {
        if (row.kind != shell::MenuKind::Opener && row.kind != shell::MenuKind::Startup)
            continue;
        for (QWidget* window : sweep.open(row)) {
            auto* tool = dynamic_cast<ui::ToolWindow*>(window);
            const std::string where = "window " + s(windowName(window)) + " (menu " + row.component + ")" +
                                      (tool ? ", page \"" + s(tool->helpPage()) + "\"" : std::string());
            ++swept;
            if (tool)
                checkCaptions(tool, where, row.kind == shell::MenuKind::Opener, indexHtml);
            checkHelp(window, where);
        }
        sweep.closeWindows();
    }
    for (const ChildWindow& child : childWindows()) {
        QWidget* window = child.open(sweep.main());
        WindowSweep::settle();
        ASSERT_NE(window, nullptr) << child.className;
        auto* tool = dynamic_cast<ui::ToolWindow*>(window);
        const std::string where = std::string("window ") + child.className + " (opened by another window)" +
                                  (tool ? ", page \"" + s(tool->helpPage()) + "\"" : std::string());
        ++swept;
        if (tool)
            checkCaptions(tool, where, false, indexHtml);
        checkHelp(window, where);
        sweep.closeWindows();
    }
    std::printf("help sweep: %d windows swept\n", swept);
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
