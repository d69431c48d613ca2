// The real program on a desktop: the orvo binary under its own Xvfb display
// with a window manager (openbox), driven through the window system with
// xdotool, read back through the account of its windows that it writes when
// ORVO_WINDOW_PROBE is set. Checks that Stop and Esc end a running script,
// that the main window shows every menu of its bar, and that windows opened
// from the menu keep their whole frame, title bar included, on the screen.
//
// Exits with 77 (skipped) where Xvfb, openbox or xdotool is missing.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "shell/mainwindow/menutable.h"

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <sys/prctl.h>
#include <vector>

namespace desktop_test {

// A wait for the program longer than any of these steps takes on a loaded
// machine: it only catches a program that never gets there.
constexpr int kHangMs = 60000;

QStringList missingTools()
{
    QStringList missing;
    for (const char* tool : {"Xvfb", "openbox", "xdotool"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing << tool;
    return missing;
}

struct Button {
    QString text;
    QRect rect;
    bool enabled = true; // menu items
};

struct Window {
    int id = 0;
    QString cls;
    QString title;
    QRect frame;
    QRect client;
    std::vector<Button> buttons;
    std::vector<QString> labels;
    std::vector<Button> menus; // menu bar items
    std::vector<Button> items; // items of an open menu
    std::vector<std::pair<QRect, QString>> editors;
    bool chevron = false;
    bool active = false;

    const Button* button(const QString& text) const
    {
        for (const Button& b : buttons)
            if (b.text == text)
                return &b;
        return nullptr;
    }
    bool hasLabel(const QString& part) const
    {
        for (const QString& l : labels)
            if (l.contains(part))
                return true;
        return false;
    }
};

// The program's account of its shown windows.
struct Probe {
    QRect screen;
    std::vector<Window> windows;

    const Window* find(const QString& cls) const
    {
        for (const Window& w : windows)
            if (w.cls == cls)
                return &w;
        return nullptr;
    }
    const Window* withLabel(const QString& part) const
    {
        for (const Window& w : windows)
            if (w.hasLabel(part))
                return &w;
        return nullptr;
    }
    // The open menu that lists `text`.
    const Button* item(const QString& text) const
    {
        for (const Window& w : windows)
            for (const Button& b : w.items)
                if (b.text == text)
                    return &b;
        return nullptr;
    }

    static QRect rectAt(const QStringList& f, int k)
    {
        return QRect(f.value(k).toInt(), f.value(k + 1).toInt(), f.value(k + 2).toInt(), f.value(k + 3).toInt());
    }

    static Probe read(const QString& path)
    {
        Probe p;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return p;
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
            const QStringList f = line.split('\t');
            const QString kind = f.value(0);
            if (kind == "screen") {
                p.screen = rectAt(f, 1);
                continue;
            }
            if (kind == "window") {
                Window w;
                w.id = f.value(1).toInt();
                w.cls = f.value(2);
                w.title = f.value(3);
                w.frame = rectAt(f, 4);
                w.client = rectAt(f, 8);
                w.active = f.value(12) == "1";
                p.windows.push_back(w);
                continue;
            }
            if (p.windows.empty())
                continue;
            Window& w = p.windows.back();
            if (kind == "button")
                w.buttons.push_back({f.value(2).trimmed(), rectAt(f, 3)});
            else if (kind == "label")
                w.labels.push_back(f.value(2));
            else if (kind == "menu")
                w.menus.push_back({f.value(2), rectAt(f, 3)});
            else if (kind == "item")
                w.items.push_back({f.value(2), rectAt(f, 3), f.value(7) != "0"});
            else if (kind == "editor")
                w.editors.push_back({rectAt(f, 2), f.mid(6).join('\t')});
            else if (kind == "chevron")
                w.chevron = f.value(2) == "1";
        }
        return p;
    }
};

// Child processes die with the test, however it ends.
void dieWithParent(QProcess& process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// Xvfb of the given size on a free display (chosen by Xvfb itself), openbox
// on it, and the program with its window account; all stopped at the end.
class Desktop {
public:
    Desktop(QSize size, const QStringList& arguments)
    {
        m_probePath = m_dir.filePath("probe.txt");
        dieWithParent(m_xvfb);
        m_xvfb.setProcessChannelMode(QProcess::SeparateChannels);
        m_xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0",
                              QString("%1x%2x24").arg(size.width()).arg(size.height()), "-nolisten", "tcp"});
        QElapsedTimer clock;
        clock.start();
        QByteArray number;
        while (!number.contains('\n') && clock.elapsed() < kHangMs && m_xvfb.state() != QProcess::NotRunning) {
            m_xvfb.waitForReadyRead(500);
            number += m_xvfb.readAllStandardOutput();
        }
        if (!number.contains('\n'))
            return;
        m_display = ":" + QString::fromLatin1(number.trimmed());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("HOME", m_dir.path());
        env.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));
        env.insert("XDG_RUNTIME_DIR", m_dir.path());
        env.insert("ORVO_WINDOW_PROBE", m_probePath);
        env.insert("ORVO_OFFLINE", "1");
        env.remove("SESSION_MANAGER");
        m_env = env;

        dieWithParent(m_wm);
        m_wm.setProcessEnvironment(env);
        m_wm.start("openbox", {"--sm-disable"});
        m_wm.waitForStarted();

        dieWithParent(m_program);
        m_program.setProcessEnvironment(env);
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program.start(ORVO_BINARY, arguments);
        m_program.waitForStarted();
    }

    ~Desktop()
    {
        for (QProcess* p : {&m_program, &m_wm, &m_xvfb}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->kill();
            p->waitForFinished(10000);
        }
    }

    bool started() const { return !m_display.isEmpty() && m_program.state() == QProcess::Running; }
    bool running() const { return m_program.state() == QProcess::Running; }
    // How the program ended: its exit code, or the signal that ended it.
    std::string ending() const
    {
        if (running())
            return "running";
        return m_program.exitStatus() == QProcess::CrashExit ? "crashed"
                                                             : "exit code " + std::to_string(m_program.exitCode());
    }
    QString temp(const QString& name) const { return m_dir.filePath(name); }

    Probe probe() const { return Probe::read(m_probePath); }

    // Waits until `done` holds for the account (checked ten times a second);
    // the last account read.
    std::optional<Probe> waitFor(const std::function<bool(const Probe&)>& done, int ms = kHangMs) const
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms && m_program.state() == QProcess::Running) {
            Probe p = probe();
            if (done(p))
                return p;
            QThread::msleep(100);
        }
        return std::nullopt;
    }

    void xdotool(const QStringList& arguments) const
    {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start("xdotool", arguments);
        p.waitForFinished(kHangMs);
    }
    // A pause before each click, as a person makes: a menu or window just
    // shown is ready for it. The move and the click go in one call, which the
    // X server takes in order (a synced move waits forever when the pointer
    // is there already).
    void click(QPoint at, int pauseMs = 300) const
    {
        QThread::msleep(pauseMs);
        xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    }
    // Keys, several separated by blanks: "ctrl+a Delete".
    void key(const QString& keys) const { xdotool(QStringList{"key"} + keys.split(' ')); }
    void type(const QString& text) const { xdotool({"type", "--delay", "15", text}); }

    // Clicks a window's title bar: the window manager raises and activates it.
    void raise(const Window& w) const
    {
        const int titleHeight = std::max(1, w.client.top() - w.frame.top());
        click(QPoint(w.frame.left() + std::min(w.frame.width() / 2, 120), w.frame.top() + titleHeight / 2));
    }

private:
    QTemporaryDir m_dir;
    QString m_probePath;
    QString m_display;
    QProcessEnvironment m_env;
    QProcess m_xvfb;
    QProcess m_wm;
    QProcess m_program;
};

// A framed window: the window manager has put its title bar above the client area.
bool framed(const Window* w)
{
    return w && w->frame.top() < w->client.top();
}

std::optional<Probe> waitForMainWindow(const Desktop& desktop)
{
    return desktop.waitFor([](const Probe& p) { return framed(p.find("TmainForm")); });
}

// The menu bar shows every item, Help the last, within the window and the screen.
void expectEveryMenuShown(const Probe& p)
{
    const Window* main = p.find("TmainForm");
    ASSERT_TRUE(main);
    EXPECT_FALSE(main->chevron) << "the menu bar folds items behind its extension button";
    ASSERT_FALSE(main->menus.empty());
    const Button& last = main->menus.back();
    EXPECT_EQ(last.text, "Help");
    EXPECT_TRUE(main->client.contains(last.rect))
        << "Help at x " << last.rect.x() << ", window width " << main->client.width();
    EXPECT_TRUE(p.screen.contains(main->frame));
}

// Chooses top > submenu > item through the menu bar of the main window with
// the mouse; false with the reason when an item is missing or greyed out.
bool chooseFromMenu(const Desktop& desktop, const QStringList& path, std::string& why)
{
    const auto shown = desktop.waitFor([](const Probe& p) {
        const Window* main = p.find("TmainForm");
        return main && !main->menus.empty();
    });
    if (!shown) {
        why = "the main window shows no menu bar";
        return false;
    }
    const Window* main = shown->find("TmainForm");
    const auto top =
        std::find_if(main->menus.begin(), main->menus.end(), [&](const Button& b) { return b.text == path.front(); });
    if (top == main->menus.end()) {
        why = "no menu " + path.front().toStdString();
        return false;
    }
    desktop.click(top->rect.center(), 100);
    for (int k = 1; k < path.size(); ++k) {
        const QString text = path[k];
        const auto open = desktop.waitFor([&](const Probe& p) { return p.item(text) != nullptr; }, 10000);
        if (!open) {
            why = "no item " + text.toStdString();
            desktop.key("Escape Escape Escape");
            return false;
        }
        const Button* item = open->item(text);
        if (!item->enabled) {
            why = "greyed out: " + text.toStdString();
            desktop.key("Escape Escape Escape");
            return false;
        }
        // A submenu opens on the click as well.
        desktop.click(item->rect.center(), 150);
    }
    return true;
}

// A numeric sheet of eight rows and three columns in the program's own format.
QString writeNumericSheet(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("numeric.dat");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray text = ":\t\n\t\t\tA\tB\tC\t\n";
    const double values[8][3] = {{1, 2.5, 10}, {2, 3.1, 8}, {3, 2.2, 13}, {4, 5.8, 7},
                                 {5, 4.4, 11}, {6, 6.9, 4}, {7, 6.1, 9},  {8, 8.3, 2}};
    for (int r = 0; r < 8; ++r)
        text += QString("Black\tDot\tr%1\t%2\t%3\t%4\t\n")
                    .arg(r + 1)
                    .arg(values[r][0])
                    .arg(values[r][1])
                    .arg(values[r][2])
                    .toLatin1();
    file.write(text);
    return path;
}

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QStringList missing = missingTools();
        if (!missing.isEmpty())
            GTEST_SKIP() << "not found: " << missing.join(", ").toStdString();
    }
};

struct StopCase {
    const char* name;
    const char* script;
    bool escape; // Esc instead of the Stop button
};

// Stop and Esc, pressed a second into an endless loop and into the inversion
// of a large matrix, end the run: "Script stopped", and the button reads Run.
TEST_F(DesktopTest, StopAndEscEndARunningScript)
{
    Desktop desktop(QSize(1600, 1000), {});
    ASSERT_TRUE(desktop.started());
    ASSERT_TRUE(waitForMainWindow(desktop));
    QThread::msleep(1000);
    std::string why;
    ASSERT_TRUE(chooseFromMenu(desktop, {"Script", "Open scripting"}, why)) << why;
    ASSERT_TRUE(desktop.waitFor([](const Probe& p) {
        const Window* w = p.find("TscriptForm");
        return w && w->button("Run") && !w->editors.empty();
    })) << "the script window did not open";

    const char* loop = "while true do ;";
    const char* inversion = "a := VarArrayCreate([1, 2000, 1, 2000], varDouble); for i := 1 to 2000 do a[i, i] := 2; "
                            "b := inv(a); textout('inverted');";
    const StopCase cases[] = {
        {"Stop in a loop", loop, false},
        {"Stop in an inversion", inversion, false},
        {"Esc in a loop", loop, true},
        {"Esc in an inversion", inversion, true},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        Probe p = desktop.probe();
        const Window* form = p.find("TscriptForm");
        ASSERT_TRUE(form);
        desktop.raise(*form);
        desktop.click(form->editors.front().first.center());
        desktop.key("ctrl+a");
        desktop.key("Delete");
        desktop.type(c.script);
        ASSERT_TRUE(desktop.waitFor([&](const Probe& q) {
            const Window* w = q.find("TscriptForm");
            return w && !w->editors.empty() && w->editors.front().second == c.script;
        })) << "the script was not typed; the editor holds \""
            <<
            [&] {
                const Probe q = desktop.probe();
                const Window* w = q.find("TscriptForm");
                return w && !w->editors.empty() ? w->editors.front().second.toStdString() : std::string();
            }()
            << "\"";
        p = desktop.probe();
        desktop.click(p.find("TscriptForm")->button("Run")->rect.center());
        ASSERT_TRUE(desktop.waitFor([](const Probe& q) {
            const Window* w = q.find("TscriptForm");
            return w && w->button("Stop");
        })) << "the run did not start";
        QThread::msleep(1000);
        p = desktop.probe();
        form = p.find("TscriptForm");
        ASSERT_TRUE(form && form->button("Stop")) << "the run ended by itself";
        // The title bar is the window manager's: it raises the window during the run.
        desktop.raise(*form);
        if (c.escape)
            desktop.key("Escape");
        else
            desktop.click(form->button("Stop")->rect.center());
        const auto stopped = desktop.waitFor([](const Probe& q) {
            const Window* w = q.find("TscriptForm");
            return w && w->button("Run") && q.withLabel("Script stopped");
        });
        ASSERT_TRUE(stopped) << "the run did not stop";
        const Window* output = stopped->find("TscriptoutputForm");
        if (output && !output->editors.empty()) {
            EXPECT_FALSE(output->editors.front().second.contains("inverted"));
        }
        const Window* box = stopped->withLabel("Script stopped");
        ASSERT_TRUE(box->button("OK"));
        desktop.click(box->button("OK")->rect.center());
        ASSERT_TRUE(desktop.waitFor([](const Probe& q) { return !q.withLabel("Script stopped"); }));
    }
}

// One menu item that opens a window: its captions from the top menu down.
struct MenuItem {
    QStringList path;
    QString component;
};

// Every item of the menu that opens a window: the openers, the start-up
// windows and the help. Commands that change the sheet in place, ask for a
// file or belong to the main window itself are left out.
std::vector<MenuItem> windowItems()
{
    std::vector<MenuItem> items;
    for (const shell::MenuRow& row : shell::menuTable()) {
        const bool opens = row.kind == shell::MenuKind::Opener || row.kind == shell::MenuKind::Startup ||
                           QLatin1String(row.component) == QLatin1String("MenuItemHelp2");
        if (!opens)
            continue;
        QStringList path{QString::fromLatin1(row.caption)};
        for (const shell::MenuRow* up = shell::findMenuRow(row.parent); up; up = shell::findMenuRow(up->parent))
            path.prepend(QString::fromLatin1(up->caption));
        path.prepend(QString::fromLatin1(row.top));
        items.push_back({path, QString::fromLatin1(row.component)});
    }
    return items;
}

// Windows other than the main window and open menus or tips.
std::vector<const Window*> otherWindows(const Probe& p)
{
    std::vector<const Window*> out;
    for (const Window& w : p.windows)
        if (w.cls != "TmainForm" && w.cls != "QMenu" && w.cls != "QTipLabel")
            out.push_back(&w);
    return out;
}

bool onScreen(const Probe& p, QSize size)
{
    for (const Window& w : p.windows)
        if (w.cls != "QMenu" && !QRect(QPoint(0, 0), size).contains(w.frame))
            return false;
    return true;
}

// Closes every window but the main window: message boxes by their button,
// the others through the window manager (Alt+F4 on the active window). The
// text of each message box is returned.
QStringList closeOthers(const Desktop& desktop)
{
    QStringList messages;
    for (int round = 0; round < 20; ++round) {
        const Probe p = desktop.probe();
        const std::vector<const Window*> others = otherWindows(p);
        if (others.empty())
            return messages;
        const auto box =
            std::find_if(others.begin(), others.end(), [](const Window* w) { return w->cls == "QMessageBox"; });
        const Window* w = box != others.end() ? *box : others.back();
        const int before = static_cast<int>(others.size());
        if (w->cls == "QMessageBox") {
            messages << QStringList(w->labels.begin(), w->labels.end()).join(' ');
            const Button* answer = nullptr;
            for (const char* text : {"OK", "No", "Close", "Cancel"})
                if (!answer)
                    answer = w->button(text);
            if (answer)
                desktop.click(answer->rect.center(), 50);
            else
                desktop.key("Escape");
        } else {
            if (!w->active)
                desktop.raise(*w);
            desktop.key("alt+F4");
        }
        desktop.waitFor([&](const Probe& q) { return static_cast<int>(otherWindows(q).size()) < before; }, 5000);
    }
    return messages;
}

// The share of the window items one run takes: ORVO_DESKTOP_SLICE="k/n"
// takes every n-th item from the k-th (from 0), so that CTest can run the
// slices side by side, each on its own display; all of them when unset.
std::vector<MenuItem> sliceOfItems()
{
    const std::vector<MenuItem> all = windowItems();
    const QStringList slice = qEnvironmentVariable("ORVO_DESKTOP_SLICE").split('/');
    const int k = slice.value(0).toInt();
    const int n = std::max(1, slice.value(1).toInt());
    std::vector<MenuItem> out;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (static_cast<int>(i % static_cast<std::size_t>(n)) == k)
            out.push_back(all[i]);
    return out;
}

// The screen sizes of one run: ORVO_DESKTOP_SIZE="1024x768", or both.
std::vector<QSize> screenSizes()
{
    const QStringList size = qEnvironmentVariable("ORVO_DESKTOP_SIZE").split('x');
    if (size.size() == 2)
        return {QSize(size[0].toInt(), size[1].toInt())};
    return {QSize(1024, 768), QSize(1600, 1000)};
}

// At a small and a large screen the main window shows every menu, and each
// window opened from the menu on a small numeric sheet lies with its whole
// frame, title bar included, inside the screen: the cascade steps down and to
// the right of the main window, the window manager adds its frame, and the
// window is kept inside wherever that puts it. A window that refuses the sheet
// shows a message instead, which is checked the same way, closed and listed.
TEST_F(DesktopTest, MenusShownAndWindowFramesOnScreen)
{
    const std::vector<MenuItem> items = sliceOfItems();
    ASSERT_FALSE(items.empty());
    QTemporaryDir dir;
    const QString sheet = writeNumericSheet(dir);
    ASSERT_FALSE(sheet.isEmpty());
    for (const QSize size : screenSizes()) {
        SCOPED_TRACE(QString("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        Desktop desktop(size, {sheet});
        ASSERT_TRUE(desktop.started());
        ASSERT_TRUE(desktop.waitFor([](const Probe& p) {
            const Window* main = p.find("TmainForm");
            return framed(main) && main->title.startsWith("numeric.dat");
        })) << "the main window did not open the sheet";
        // Settled: the window manager answers the first show in its own time.
        QThread::msleep(1000);
        Probe shown = desktop.probe();
        expectEveryMenuShown(shown);
        // The windows take the selection: the whole sheet.
        const Button* all = shown.find("TmainForm")->button("Select all");
        ASSERT_TRUE(all);
        desktop.click(all->rect.center());
        for (const MenuItem& item : items) {
            const std::string name = item.path.join(" > ").toStdString();
            SCOPED_TRACE(name);
            std::printf("%s\n", name.c_str());
            // The window (or message box) framed by the window manager, then
            // every frame inside the screen on two reads in a row; a frame
            // still outside after a few seconds is the fault reported. A
            // click that a busy machine lost is given once more.
            const auto framedWindow = [](const Probe& p) {
                const std::vector<const Window*> others = otherWindows(p);
                return !others.empty() && std::all_of(others.begin(), others.end(), framed);
            };
            std::string why;
            std::optional<Probe> opened;
            for (int attempt = 0; attempt < 2 && !opened; ++attempt) {
                if (!chooseFromMenu(desktop, item.path, why))
                    break;
                opened = desktop.waitFor(framedWindow, attempt == 0 ? 10000 : kHangMs);
                if (opened || !otherWindows(desktop.probe()).empty()) {
                    opened = opened ? opened : desktop.waitFor(framedWindow);
                    break;
                }
                desktop.key("Escape Escape Escape");
            }
            ASSERT_TRUE(desktop.running()) << "the program ended: " << desktop.ending();
            if (!why.empty()) {
                ADD_FAILURE() << why;
                continue;
            }
            if (!opened) {
                std::string shown;
                for (const Window& w : desktop.probe().windows)
                    shown += " " + w.cls.toStdString() + (framed(&w) ? " (framed)" : "");
                ADD_FAILURE() << "no window opened; shown:" << shown;
                closeOthers(desktop);
                continue;
            }
            int inside = 0;
            const auto settled = desktop.waitFor(
                [&](const Probe& p) {
                    inside = onScreen(p, size) ? inside + 1 : 0;
                    return inside >= 2;
                },
                3000);
            const Probe last = settled ? *settled : desktop.probe();
            for (const Window& w : last.windows) {
                if (w.cls != "QMenu") {
                    EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(w.frame))
                        << w.cls.toStdString() << " frame at " << w.frame.x() << "," << w.frame.y() << " size "
                        << w.frame.width() << "x" << w.frame.height();
                }
            }
            for (const QString& message : closeOthers(desktop))
                std::printf("%s: message \"%s\"\n", name.c_str(), message.toLocal8Bit().constData());
            std::fflush(stdout);
            ASSERT_TRUE(desktop.running()) << "the program ended: " << desktop.ending();
            ASSERT_TRUE(otherWindows(desktop.probe()).empty()) << "a window did not close";
        }
    }
}

} // namespace desktop_test

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!desktop_test::missingTools().isEmpty()) {
        std::printf("Skipped: the desktop test needs %s\n",
                    desktop_test::missingTools().join(", ").toLocal8Bit().constData());
        return 77;
    }
    return RUN_ALL_TESTS();
}
