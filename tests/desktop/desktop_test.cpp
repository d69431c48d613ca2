// The real program on a desktop: the orvo binary under its own Xvfb display
// with a window manager (openbox), driven through the window system with
// xdotool, read back through the account of its windows that it writes when
// ORVO_WINDOW_PROBE is set and through the X server's own record of where each
// window and its frame lie (xwininfo). Checks that Stop and Esc end a running
// script, that the main window shows every menu of its bar, and that windows
// opened from the menu keep their whole frame, title bar included, on the
// screen. Windows are closed through the window manager (wmctrl), as by the
// close button of their title bar.
//
// Exits with 77 (skipped) where Xvfb, openbox, xdotool, xwininfo, xprop or
// wmctrl is missing.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "app/registerall.h"
#include "shell/mainwindow/menutable.h"

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sys/prctl.h>
#include <vector>

namespace desktop_test {

// A wait for the program longer than any of these steps takes on a loaded
// machine: it only catches a program that never gets there.
constexpr int kHangMs = 60000;

QStringList missingTools()
{
    QStringList missing;
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop", "wmctrl"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing << tool;
    return missing;
}

struct Button {
    QString text;
    QRect rect;
    bool enabled = true; // menu items
};

// Where the X server has a window: its client area and, once the window
// manager has put it into a frame, that frame (title bar included), both in
// screen pixels.
struct XPlace {
    QRect client;
    std::optional<QRect> frame;
};

// The windows of `xwininfo -root -tree` by id. Each line holds a window's id,
// name, geometry and absolute position; indentation gives the nesting. The
// frame of a window is the window of its branch that is a child of the root
// window: the window manager reparents each client into its frame there.
std::map<quint64, XPlace> parseWindowTree(const QString& text)
{
    static const QRegularExpression line(
        R"(^(\s*)(0x[0-9a-fA-F]+)\s.*\s(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$)");
    std::map<quint64, XPlace> places;
    std::vector<std::pair<qsizetype, QRect>> branch; // indentation and rectangle of the ancestors
    for (const QString& row : text.split('\n')) {
        const QRegularExpressionMatch m = line.match(row);
        if (!m.hasMatch())
            continue;
        const qsizetype indent = m.capturedLength(1);
        const QRect rect(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        while (!branch.empty() && branch.back().first >= indent)
            branch.pop_back();
        XPlace place{rect, std::nullopt};
        if (!branch.empty())
            place.frame = branch.front().second;
        places[m.captured(2).toULongLong(nullptr, 16)] = place;
        branch.emplace_back(indent, rect);
    }
    return places;
}

struct Window {
    int id = 0;
    QString cls;
    QString title;
    QRect frame;  // as Qt sees it
    QRect client; // as Qt sees it
    quint64 xid = 0;
    bool modal = false;
    std::optional<XPlace> x; // as the X server has it, when read
    std::vector<Button> buttons;
    std::vector<QString> labels;
    std::vector<Button> menus; // menu bar items
    std::vector<Button> items; // items of an open menu
    std::vector<std::pair<QRect, QString>> editors;
    bool chevron = false;
    bool active = false;
    qint64 selectedCells = 0; // in all its item views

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
    bool hasItem(const QString& text) const
    {
        return std::any_of(items.begin(), items.end(), [&](const Button& b) { return b.text == text; });
    }
    // The window manager's frame about the window, read from the X server.
    std::optional<QRect> xframe() const { return x ? x->frame : std::nullopt; }
    // A point of the window given in Qt's screen coordinates, where the X
    // server has it: Qt may know its windows' places later than the server.
    QPoint onScreen(QPoint qtPoint) const { return x ? qtPoint - client.topLeft() + x->client.topLeft() : qtPoint; }
};

// Windows other than the main window and open menus or tips.
bool isOther(const Window& w)
{
    return w.cls != "TmainForm" && w.cls != "QMenu" && w.cls != "QTipLabel";
}

// The program's account of its shown windows.
struct Probe {
    QRect screen;
    std::vector<Window> windows;

    // The windows found point into the probe: none is looked up in a
    // temporary one.
    const Window* find(const QString& cls) const&& = delete;
    const Window* withLabel(const QString& part) const&& = delete;
    std::vector<const Window*> others() const&& = delete;

    const Window* find(const QString& cls) const&
    {
        for (const Window& w : windows)
            if (w.cls == cls)
                return &w;
        return nullptr;
    }
    const Window* withLabel(const QString& part) const&
    {
        for (const Window& w : windows)
            if (w.hasLabel(part))
                return &w;
        return nullptr;
    }
    std::vector<const Window*> others() const&
    {
        std::vector<const Window*> out;
        for (const Window& w : windows)
            if (isOther(w))
                out.push_back(&w);
        return out;
    }
    bool menuOpen() const
    {
        return std::any_of(windows.begin(), windows.end(), [](const Window& w) { return w.cls == "QMenu"; });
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
                w.xid = f.value(13).toULongLong();
                w.modal = f.value(14) == "1";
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
            else if (kind == "view")
                w.selectedCells += f.value(2).toLongLong();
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
    Desktop(QSize size, const QStringList& arguments) : m_size(size)
    {
        m_probePath = m_dir.filePath("probe.txt");
        // A display that takes no connection (a server that ended just
        // after it said its number) is started anew.
        for (int attempt = 0; attempt < 3 && !startServer(); ++attempt)
            stop(m_xvfb);
        if (m_display.isEmpty())
            return;

        dieWithParent(m_wm);
        m_wm.setProcessEnvironment(m_env);
        m_wm.start("openbox", {"--sm-disable"});
        m_wm.waitForStarted();
        // The program starts once the window manager has taken the screen
        // (it names itself on the root window), so that it frames the first
        // window as any other.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kHangMs && m_wm.state() == QProcess::Running &&
               !run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"))
            QThread::msleep(50);

        dieWithParent(m_program);
        m_program.setProcessEnvironment(m_env);
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program.start(ORVO_BINARY, arguments);
        m_program.waitForStarted();
    }

    // The server is asked to end, so that it takes its socket and lock
    // file with it; a display number left behind would not take connections.
    ~Desktop()
    {
        m_program.kill();
        m_program.waitForFinished(10000);
        stop(m_wm);
        stop(m_xvfb);
    }

    bool started() const
    {
        return !m_display.isEmpty() && m_wm.state() == QProcess::Running && m_program.state() == QProcess::Running;
    }
    bool running() const { return m_program.state() == QProcess::Running; }
    // Waits for the program to end; true once it has (its state is only
    // brought up to date while waiting).
    bool waitForExit(int ms) { return m_program.waitForFinished(ms); }
    // How the program ended: its exit code, or the signal that ended it.
    std::string ending() const
    {
        if (running())
            return "running";
        return m_program.exitStatus() == QProcess::CrashExit ? "crashed"
                                                             : "exit code " + std::to_string(m_program.exitCode());
    }
    QRect screen() const { return QRect(QPoint(0, 0), m_size); }

    // The program's account alone: cheap, for waiting on it.
    Probe probe() const { return Probe::read(m_probePath); }

    // The account with each window's place on the X server.
    Probe look() const
    {
        Probe p = probe();
        const std::map<quint64, XPlace> places = parseWindowTree(run("xwininfo", {"-root", "-tree"}));
        for (Window& w : p.windows)
            if (const auto it = places.find(w.xid); w.xid && it != places.end())
                w.x = it->second;
        return p;
    }

    // Waits until `done` holds for the account (`withX`: with the places on
    // the X server); the last account read.
    std::optional<Probe> waitFor(const std::function<bool(const Probe&)>& done, int ms = kHangMs,
                                 bool withX = false) const
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms && m_program.state() == QProcess::Running) {
            Probe p = withX ? look() : probe();
            if (done(p))
                return p;
            QThread::msleep(20);
        }
        return std::nullopt;
    }
    std::optional<Probe> waitForX(const std::function<bool(const Probe&)>& done, int ms = kHangMs) const
    {
        return waitFor(done, ms, true);
    }

    // Runs one of the X tools on the display; its output.
    QString run(const QString& tool, const QStringList& arguments) const
    {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(tool, arguments);
        p.waitForFinished(kHangMs);
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }
    void xdotool(const QStringList& arguments) const { run("xdotool", arguments); }
    // A short pause before each click: the window the account shows is ready
    // for it. The move and the click go in one call, which the X server takes
    // in order (a synced move waits forever when the pointer is there already).
    void click(QPoint at, int pauseMs = 20) const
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
        const QRect frame = w.xframe().value_or(w.frame);
        const QRect client = w.x ? w.x->client : w.client;
        const int titleHeight = std::max(1, client.top() - frame.top());
        click(QPoint(frame.left() + std::min(frame.width() / 2, 120), frame.top() + titleHeight / 2));
    }
    // Asks the window manager to close the window, as its title bar's close
    // button does.
    void close(const Window& w) const { run("wmctrl", {"-i", "-c", QString("0x%1").arg(w.xid, 0, 16)}); }

private:
    // Xvfb on a display it chooses itself; true once the display takes a
    // connection.
    bool startServer()
    {
        m_display.clear();
        dieWithParent(m_xvfb);
        m_xvfb.setProcessChannelMode(QProcess::SeparateChannels);
        m_xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0",
                              QString("%1x%2x24").arg(m_size.width()).arg(m_size.height()), "-nolisten", "tcp"});
        QElapsedTimer clock;
        clock.start();
        QByteArray number;
        while (!number.contains('\n') && clock.elapsed() < kHangMs && m_xvfb.state() != QProcess::NotRunning) {
            m_xvfb.waitForReadyRead(500);
            number += m_xvfb.readAllStandardOutput();
        }
        if (!number.contains('\n'))
            return false;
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

        QProcess check;
        check.setProcessEnvironment(m_env);
        check.start("xwininfo", {"-root"});
        if (check.waitForFinished(kHangMs) && check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0)
            return true;
        m_display.clear();
        return false;
    }

    static void stop(QProcess& p)
    {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished(10000);
        }
    }

    QTemporaryDir m_dir;
    QSize m_size;
    QString m_probePath;
    QString m_display;
    QProcessEnvironment m_env;
    QProcess m_xvfb;
    QProcess m_wm;
    QProcess m_program;
};

// What was shown, for a failure message: each window's class, whether the
// window manager has framed it, and its frame.
std::string shownWindows(const Probe& p)
{
    std::string out;
    for (const Window& w : p.windows) {
        out += " " + w.cls.toStdString();
        if (const auto f = w.xframe())
            out += QString(" (framed at %1,%2 %3x%4)")
                       .arg(f->x())
                       .arg(f->y())
                       .arg(f->width())
                       .arg(f->height())
                       .toStdString();
        else if (w.cls != "QMenu")
            out += " (not framed)";
    }
    return out.empty() ? " nothing" : out;
}

std::optional<Probe> waitForMainWindow(const Desktop& desktop, const QString& title = {}, int ms = kHangMs)
{
    return desktop.waitForX(
        [&](const Probe& p) {
            const Window* main = p.find("TmainForm");
            return main && main->xframe() && !main->menus.empty() && main->title.startsWith(title);
        },
        ms);
}

// A desktop whose window manager has framed the program's main window (its
// title starting with `title`), with the account that shows it. A display
// where the window manager never frames the window is the machine's fault,
// not the program's: the desktop is started anew, twice at most. A program
// whose main window never shows fails every attempt.
std::pair<std::unique_ptr<Desktop>, std::optional<Probe>> startDesktop(QSize size, const QStringList& arguments,
                                                                       const QString& title, std::string& why)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto desktop = std::make_unique<Desktop>(size, arguments);
        if (!desktop->started()) {
            why = "the desktop did not start: " + desktop->ending();
            continue;
        }
        // Framing takes a moment; a shorter wait before a new start.
        if (auto shown = waitForMainWindow(*desktop, title, attempt < 2 ? kHangMs / 3 : kHangMs))
            return {std::move(desktop), std::move(shown)};
        why = "the main window did not open; shown:" + shownWindows(desktop->look());
        std::printf("%s; the desktop is started anew\n", why.c_str());
    }
    return {nullptr, std::nullopt};
}

// The menu bar shows every item, Help the last, within the window and the screen.
void expectEveryMenuShown(const Probe& p, const QRect& screen)
{
    const Window* main = p.find("TmainForm");
    ASSERT_TRUE(main);
    EXPECT_FALSE(main->chevron) << "the menu bar folds items behind its extension button";
    ASSERT_FALSE(main->menus.empty());
    const Button& last = main->menus.back();
    EXPECT_EQ(last.text, "Help");
    EXPECT_TRUE(main->client.contains(last.rect))
        << "Help at x " << last.rect.x() << ", window width " << main->client.width();
    ASSERT_TRUE(main->xframe());
    EXPECT_TRUE(screen.contains(*main->xframe()));
}

// One input step as a user takes it: `send` gives the input (reading where
// to give it afresh each time), `took` tells from the program's account that
// it took effect. Input that the window manager took instead (it raised,
// moved or activated a window as the input went out) is given again, three
// times in all; false when the program never shows the effect, as one that
// ignores its input never does.
bool giveInput(const Desktop& desktop, const std::function<void()>& send, const std::function<bool(const Probe&)>& took)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0 && took(desktop.probe()))
            return true;
        send();
        if (desktop.waitFor(took, kHangMs / 4))
            return true;
    }
    return false;
}

// Chooses top > submenu > item through the menu bar of the main window with
// the mouse, each click once the account shows its menu; false with the
// reason when an item is missing or greyed out. The main window's place on
// the X server comes from `main`, read before. A click that opened no menu
// (the window manager took it) is made again; the last item's click is
// made again while its menu stays open.
bool chooseFromMenu(const Desktop& desktop, const Window& main, const QStringList& path, std::string& why)
{
    const auto top =
        std::find_if(main.menus.begin(), main.menus.end(), [&](const Button& b) { return b.text == path.front(); });
    if (top == main.menus.end()) {
        why = "no menu " + path.front().toStdString();
        return false;
    }
    // The menu of level k: it lists the item and none of the levels above.
    const auto menuOf = [&](const Probe& p, int k) -> const Window* {
        for (const Window& w : p.windows)
            if (w.cls == "QMenu" && w.hasItem(path[k]) &&
                std::none_of(path.begin() + 1, path.begin() + k, [&](const QString& up) { return w.hasItem(up); }))
                return &w;
        return nullptr;
    };
    const auto openTop = [&] {
        if (desktop.probe().menuOpen())
            desktop.key("Escape Escape Escape");
        desktop.click(main.onScreen(top->rect.center()));
    };
    if (path.size() == 1) {
        openTop();
        return true;
    }
    if (!giveInput(desktop, openTop, [&](const Probe& p) { return menuOf(p, 1) != nullptr; })) {
        why = "no item " + path[1].toStdString() + "; shown:" + shownWindows(desktop.probe());
        desktop.key("Escape Escape Escape");
        return false;
    }
    for (int k = 1; k < path.size(); ++k) {
        const bool last = k + 1 == path.size();
        bool greyed = false;
        // Menus are placed by the program itself, without a frame: their
        // places are the X server's. A submenu opens on the click as well.
        const auto clickItem = [&] {
            const Probe p = desktop.probe();
            const Window* menu = menuOf(p, k);
            if (!menu)
                return;
            const Button& item = *std::find_if(menu->items.begin(), menu->items.end(),
                                               [&](const Button& b) { return b.text == path[k]; });
            greyed = !item.enabled;
            if (!greyed)
                desktop.click(item.rect.center());
        };
        const auto took = [&](const Probe& p) {
            return greyed || (last ? !p.menuOpen() : menuOf(p, k + 1) != nullptr);
        };
        const bool done = giveInput(desktop, clickItem, took);
        if (greyed) {
            why = "greyed out: " + path[k].toStdString();
            desktop.key("Escape Escape Escape");
            return false;
        }
        if (!done) {
            why = (last ? "the menu stayed open at " : "no item ") + (last ? path[k] : path[k + 1]).toStdString() +
                  "; shown:" + shownWindows(desktop.probe());
            desktop.key("Escape Escape Escape");
            return false;
        }
    }
    return true;
}

// The program's windows from bottom to top as the window manager stacks
// them, for a failure message.
std::string stacking(const Desktop& desktop, const Probe& p)
{
    std::string out;
    const QString list = desktop.run("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    static const QRegularExpression id("0x[0-9a-fA-F]+");
    for (auto it = id.globalMatch(list); it.hasNext();) {
        const quint64 xid = it.next().captured().toULongLong(nullptr, 16);
        const auto w = std::find_if(p.windows.begin(), p.windows.end(), [&](const Window& v) { return v.xid == xid; });
        out += " " + (w != p.windows.end() ? w->cls.toStdString() : "other");
    }
    return out.empty() ? " unknown" : out;
}

// Answers the box showing `label` with its button `button`, as a user does:
// a click that the box does not take (the window manager moved or covered it
// as the click went out) is made again on the box where it is then. False
// with what was shown when the box stays.
bool answerBox(const Desktop& desktop, const QString& label, const QString& button, std::string& why)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const Probe p = desktop.look();
        const Window* box = p.withLabel(label);
        if (!box)
            return true;
        if (const Button* b = box->button(button)) {
            if (attempt > 0)
                desktop.raise(*box);
            desktop.click(box->onScreen(b->rect.center()));
        }
        if (desktop.waitFor([&](const Probe& q) { return !q.withLabel(label); }, kHangMs / 4))
            return true;
    }
    const Probe p = desktop.look();
    why = "the box stayed; shown:" + shownWindows(p) + "; stacked:" + stacking(desktop, p);
    return false;
}

// Waits until the window of class `cls` is the active one: keys go there.
bool waitUntilActive(const Desktop& desktop, const QString& cls)
{
    return desktop
        .waitFor(
            [&](const Probe& p) {
                const Window* w = p.find(cls);
                return w && w->active;
            },
            kHangMs / 4)
        .has_value();
}

// The script window's editor text, empty when there is none.
QString editorText(const Probe& p)
{
    const Window* w = p.find("TscriptForm");
    return w && !w->editors.empty() ? w->editors.front().second : QString();
}

// Types a script into the script window's editor in place of its text, and
// types it again until the editor holds it: keys typed while the window
// manager had not yet made the window active go elsewhere.
bool typeScript(const Desktop& desktop, const QString& script, std::string& why)
{
    const auto send = [&] {
        const Probe p = desktop.look();
        const Window* form = p.find("TscriptForm");
        if (!form || form->editors.empty())
            return;
        desktop.raise(*form);
        waitUntilActive(desktop, "TscriptForm");
        desktop.click(form->onScreen(form->editors.front().first.center()));
        desktop.key("ctrl+a");
        desktop.key("Delete");
        desktop.type(script);
    };
    if (giveInput(desktop, send, [&](const Probe& q) { return editorText(q) == script; }))
        return true;
    why = "the script was not typed; the editor holds \"" + editorText(desktop.probe()).toStdString() + "\"";
    return false;
}

// Clicks the script window's button `caption` (Run, or Stop during a run)
// until its caption is `after`, or `ended` holds.
bool clickScriptButton(const Desktop& desktop, const QString& caption, const QString& after,
                       const std::function<bool(const Probe&)>& ended, std::string& why)
{
    const auto send = [&] {
        const Probe p = desktop.look();
        const Window* form = p.find("TscriptForm");
        if (!form || !form->button(caption))
            return;
        desktop.raise(*form);
        desktop.click(form->onScreen(form->button(caption)->rect.center()));
    };
    const auto took = [&](const Probe& q) {
        const Window* w = q.find("TscriptForm");
        return (w && w->button(after)) || ended(q);
    };
    if (giveInput(desktop, send, took))
        return true;
    why = "the script window's " + caption.toStdString() + " took no click; shown:" + shownWindows(desktop.look());
    return false;
}

// Presses Esc in the script window during a run until the run ends.
bool pressEscape(const Desktop& desktop, const std::function<bool(const Probe&)>& ended, std::string& why)
{
    const auto send = [&] {
        const Probe p = desktop.look();
        const Window* form = p.find("TscriptForm");
        if (!form || !form->button("Stop"))
            return;
        desktop.raise(*form);
        waitUntilActive(desktop, "TscriptForm");
        desktop.key("Escape");
    };
    if (giveInput(desktop, send, ended))
        return true;
    why = "the script window took no Esc; shown:" + shownWindows(desktop.look());
    return false;
}

// Asks the window manager to close the main window until the program ends.
bool closeUntilEnded(Desktop& desktop)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The probe is held while its window is used: find points into it.
        const Probe p = desktop.look();
        // A question asked on closing (an unsaved script) is confirmed.
        for (const Window* w : p.others())
            if (w->cls == "QMessageBox")
                for (const QString& text : {QStringLiteral("Yes"), QStringLiteral("OK")})
                    if (const Button* b = w->button(text)) {
                        desktop.click(w->onScreen(b->rect.center()), 0);
                        break;
                    }
        if (const Window* main = p.find("TmainForm"))
            desktop.close(*main);
        if (desktop.waitForExit(kHangMs / 3))
            return true;
    }
    return false;
}

// Clicks the main window's "Select all" until its sheet shows at least
// `cells` cells selected.
bool selectAll(const Desktop& desktop, const Window& main, qint64 cells, std::string& why)
{
    const Button* all = main.button("Select all");
    if (!all) {
        why = "no Select all button";
        return false;
    }
    const QPoint at = main.onScreen(all->rect.center());
    const auto took = [&](const Probe& p) {
        const Window* w = p.find("TmainForm");
        return w && w->selectedCells >= cells;
    };
    if (giveInput(
            desktop, [&] { desktop.click(at); }, took))
        return true;
    const Probe p = desktop.probe();
    const Window* w = p.find("TmainForm");
    why = "Select all selected " + std::to_string(w ? w->selectedCells : 0) + " cells";
    return false;
}

// The data cells of the numeric sheet below.
constexpr qint64 kNumericCells = 8 * 3;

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

// Whether the window manager and the program have done placing windows:
// true on the second read in a row on which every frame lies inside the
// screen, where the read before had it.
class Settled {
public:
    explicit Settled(QRect screen) : m_screen(screen) {}
    bool operator()(const Probe& p)
    {
        std::vector<std::pair<quint64, QRect>> frames;
        bool inside = true;
        for (const Window& w : p.windows)
            if (const auto frame = w.xframe()) {
                frames.emplace_back(w.xid, *frame);
                inside = inside && m_screen.contains(*frame);
            }
        m_reads = !inside ? 0 : frames == m_last ? m_reads + 1 : 1;
        m_last = frames;
        return m_reads >= 2;
    }

private:
    QRect m_screen;
    std::vector<std::pair<quint64, QRect>> m_last;
    int m_reads = 0;
};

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
    std::string why;
    const auto [holder, shown] = startDesktop(QSize(1600, 1000), {}, {}, why);
    ASSERT_TRUE(holder) << why;
    Desktop& desktop = *holder;
    ASSERT_TRUE(chooseFromMenu(desktop, *shown->find("TmainForm"), {"Script", "Open scripting"}, why)) << why;
    const auto scriptForm = [](const Probe& p) {
        const Window* w = p.find("TscriptForm");
        return w && w->xframe() && !w->editors.empty() ? w : nullptr;
    };
    Settled formSettled(desktop.screen());
    ASSERT_TRUE(desktop.waitForX([&](const Probe& p) {
        const Window* w = scriptForm(p);
        return formSettled(p) && w && w->button("Run");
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
        ASSERT_TRUE(scriptForm(desktop.look()));
        ASSERT_TRUE(typeScript(desktop, c.script, why)) << why;
        ASSERT_TRUE(clickScriptButton(
            desktop, "Run", "Stop", [](const Probe&) { return false; }, why))
            << why;
        QThread::msleep(1000);
        const Probe p = desktop.look();
        const Window* form = scriptForm(p);
        ASSERT_TRUE(form && form->button("Stop")) << "the run ended by itself";
        // The title bar is the window manager's: it raises the window during
        // the run. The press is given again while the run goes on.
        const auto ended = [](const Probe& q) {
            const Window* w = q.find("TscriptForm");
            return (w && w->button("Run")) || q.withLabel("Script stopped");
        };
        if (c.escape)
            ASSERT_TRUE(pressEscape(desktop, ended, why)) << why;
        else
            ASSERT_TRUE(clickScriptButton(desktop, "Stop", "Run", ended, why)) << why;
        Settled boxSettled(desktop.screen());
        const auto stopped = desktop.waitForX([&](const Probe& q) {
            const Window* w = q.find("TscriptForm");
            const Window* box = q.withLabel("Script stopped");
            return boxSettled(q) && w && w->button("Run") && box && box->xframe() && box->button("OK");
        });
        ASSERT_TRUE(stopped) << "the run did not stop";
        const Window* output = stopped->find("TscriptoutputForm");
        if (output && !output->editors.empty()) {
            EXPECT_FALSE(output->editors.front().second.contains("inverted"));
        }
        ASSERT_TRUE(answerBox(desktop, "Script stopped", "OK", why)) << why;
    }
}

// Closing the main window through the window manager while a script loops
// for ever stops the run and ends the program: no window left behind and no
// process going on at a full core.
TEST_F(DesktopTest, ClosingTheMainWindowDuringARunEndsTheProgram)
{
    std::string why;
    const auto [holder, shown] = startDesktop(QSize(1600, 1000), {}, {}, why);
    ASSERT_TRUE(holder) << why;
    Desktop& desktop = *holder;
    const Window mainWindow = *shown->find("TmainForm");
    ASSERT_TRUE(chooseFromMenu(desktop, mainWindow, {"Script", "Open scripting"}, why)) << why;
    Settled formSettled(desktop.screen());
    const auto opened = desktop.waitForX([&](const Probe& p) {
        const Window* w = p.find("TscriptForm");
        return formSettled(p) && w && w->xframe() && !w->editors.empty() && w->button("Run");
    });
    ASSERT_TRUE(opened) << "the script window did not open";
    ASSERT_TRUE(typeScript(desktop, "while true do ;", why)) << why;
    ASSERT_TRUE(clickScriptButton(
        desktop, "Run", "Stop", [](const Probe&) { return false; }, why))
        << why;
    QThread::msleep(500);
    EXPECT_TRUE(closeUntilEnded(desktop)) << "the program goes on; shown:" << shownWindows(desktop.look());
    EXPECT_EQ(desktop.ending(), "exit code 0");
}

// On a 1024 x 768 screen the output window of a run hides none of the
// script's text and none of the editor's buttons, and both windows keep
// their whole frames on the screen.
TEST_F(DesktopTest, OnASmallScreenTheOutputHidesNoScriptTextAndNoButton)
{
    std::string why;
    const auto [holder, shown] = startDesktop(QSize(1024, 768), {}, {}, why);
    ASSERT_TRUE(holder) << why;
    Desktop& desktop = *holder;
    ASSERT_TRUE(chooseFromMenu(desktop, *shown->find("TmainForm"), {"Script", "Open scripting"}, why)) << why;
    Settled formSettled(desktop.screen());
    ASSERT_TRUE(desktop.waitForX([&](const Probe& p) {
        const Window* w = p.find("TscriptForm");
        return formSettled(p) && w && w->xframe() && !w->editors.empty() && w->button("Run");
    })) << "the script window did not open";
    ASSERT_TRUE(typeScript(desktop, "textout('shown');", why)) << why;
    const auto outputShown = [](const Probe& p) {
        const Window* out = p.find("TscriptoutputForm");
        return out && !out->editors.empty() && out->editors.front().second.contains("shown");
    };
    ASSERT_TRUE(clickScriptButton(desktop, "Run", "Stop", outputShown, why)) << why;
    Settled settled(desktop.screen());
    const auto placed = desktop.waitForX([&](const Probe& p) {
        const Window* out = p.find("TscriptoutputForm");
        const Window* form = p.find("TscriptForm");
        return settled(p) && outputShown(p) && out->xframe() && form && form->xframe() && form->button("Run");
    });
    ASSERT_TRUE(placed) << "the output window did not settle; shown:" << shownWindows(desktop.look());
    const Window* form = placed->find("TscriptForm");
    const QRect output = *placed->find("TscriptoutputForm")->xframe();
    const auto onScreen = [&](const QRect& r) { return QRect(form->onScreen(r.topLeft()), r.size()); };
    EXPECT_TRUE(desktop.screen().contains(output));
    EXPECT_TRUE(desktop.screen().contains(*form->xframe()));
    const QRect text = onScreen(form->editors.front().first);
    EXPECT_FALSE(output.intersects(text))
        << "output " << output.x() << "," << output.y() << " " << output.width() << "x" << output.height()
        << " over the text at " << text.x() << "," << text.y();
    for (const Button& b : form->buttons)
        EXPECT_FALSE(output.intersects(onScreen(b.rect))) << b.text.toStdString();
}

// Closing the main window while another window has a question to ask (Measure
// on image holding points): the question comes while the main window is still
// there, and No keeps the program as it was, main window, menu and sheet.
TEST_F(DesktopTest, ANoToAWindowsQuestionKeepsTheMainWindow)
{
    QTemporaryDir dir;
    const QString sheet = writeNumericSheet(dir);
    ASSERT_FALSE(sheet.isEmpty());
    std::string why;
    const auto [holder, shown] = startDesktop(QSize(1600, 1000), {sheet}, "numeric.dat", why);
    ASSERT_TRUE(holder) << why;
    Desktop& desktop = *holder;
    const auto settled = desktop.waitForX(Settled(desktop.screen()), 10000);
    const Probe start = settled ? *settled : desktop.look();
    const Window mainWindow = *start.find("TmainForm");
    // Measure takes the selected coordinates as its points: eight of them.
    ASSERT_TRUE(selectAll(desktop, mainWindow, kNumericCells, why)) << why;
    ASSERT_TRUE(chooseFromMenu(desktop, mainWindow, {"Geometry", "Measure on image"}, why)) << why;
    ASSERT_TRUE(desktop.waitForX([](const Probe& p) {
        const Window* w = p.find("TmeasureForm");
        return !p.menuOpen() && w && w->xframe();
    })) << "Measure did not open; shown:"
        << shownWindows(desktop.look());

    // The close is asked for again while no question came.
    ASSERT_TRUE(giveInput(
        desktop,
        [&] {
            const Probe p = desktop.look();
            if (const Window* main = p.find("TmainForm"))
                desktop.close(*main);
        },
        [](const Probe& p) { return p.withLabel("delete all points") != nullptr; }))
        << "no question came; shown:" << shownWindows(desktop.look());
    const auto asked = desktop.waitForX([](const Probe& p) {
        const Window* box = p.withLabel("delete all points");
        return box && box->xframe() && box->button("No");
    });
    ASSERT_TRUE(asked) << "no question came; shown:" << shownWindows(desktop.look());
    EXPECT_TRUE(asked->find("TmainForm")) << "the main window went before the question";
    ASSERT_TRUE(answerBox(desktop, "delete all points", "No", why)) << why;
    QThread::msleep(500);
    const Probe kept = desktop.look();
    EXPECT_TRUE(desktop.running()) << desktop.ending();
    const Window* main = kept.find("TmainForm");
    ASSERT_TRUE(main) << "a No left the program without its main window; shown:" << shownWindows(kept);
    EXPECT_TRUE(main->xframe());
    EXPECT_FALSE(main->menus.empty());
    EXPECT_TRUE(kept.find("TmeasureForm"));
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

// What one item of the menu showed: the text of each message box, and each
// window whose frame stayed partly off the screen.
struct Shown {
    QStringList messages;
    QStringList offScreen;
    std::string fault; // a window that never got its frame or did not close
};

// Waits until the window manager has framed every window the program shows
// (a hang detector), checks every frame inside the screen, then closes them:
// message boxes by their button, other modal windows first, then the rest,
// all through the window manager. A frame may lie outside for a moment while
// the program moves its window inside: it is a fault when it is not inside on
// two reads in a row within some seconds after the last window was framed.
Shown checkAndCloseWindows(const Desktop& desktop)
{
    Shown shown;
    std::set<quint64> checked;
    bool closing = false; // the last step told windows to close
    int missed = 0;       // answers or closes that were not taken
    for (int round = 0; round < 20; ++round) {
        if (const Probe p = desktop.probe(); p.others().empty())
            return shown;
        QElapsedTimer sinceFramed;
        Settled settled(desktop.screen());
        const auto ready = desktop.waitForX([&](const Probe& p) {
            const std::vector<const Window*> others = p.others();
            if (!std::all_of(others.begin(), others.end(), [](const Window* w) { return w->xframe().has_value(); }))
                return false;
            if (!sinceFramed.isValid())
                sinceFramed.start();
            return settled(p) || sinceFramed.elapsed() > 10000;
        });
        if (!ready) {
            shown.fault = "a window got no frame; shown:" + shownWindows(desktop.look());
            return shown;
        }
        const Probe& p = *ready;
        for (const Window& w : p.windows) {
            const auto frame = w.xframe();
            if (!frame || !checked.insert(w.xid).second || desktop.screen().contains(*frame))
                continue;
            shown.offScreen << QString("%1 frame at %2,%3 size %4x%5 (the program sees its frame at %6,%7, its "
                                       "client area at %8,%9)")
                                   .arg(w.cls)
                                   .arg(frame->x())
                                   .arg(frame->y())
                                   .arg(frame->width())
                                   .arg(frame->height())
                                   .arg(w.frame.x())
                                   .arg(w.frame.y())
                                   .arg(w.client.x())
                                   .arg(w.client.y());
        }
        const std::vector<const Window*> others = p.others();
        if (others.empty())
            return shown;
        std::set<quint64> before;
        for (const Window* w : others)
            before.insert(w->xid);
        const auto box =
            std::find_if(others.begin(), others.end(), [](const Window* w) { return w->cls == "QMessageBox"; });
        const auto modal = std::find_if(others.begin(), others.end(), [](const Window* w) { return w->modal; });
        if (box != others.end()) {
            const Window& w = **box;
            shown.messages << QStringList(w.labels.begin(), w.labels.end()).join(' ');
            // A question asked when a window was told to close confirms it.
            QStringList answers{"OK", "No", "Close", "Cancel"};
            if (closing)
                answers.prepend("Yes");
            const Button* answer = nullptr;
            for (const QString& text : answers)
                if (!answer)
                    answer = w.button(text);
            if (answer)
                desktop.click(w.onScreen(answer->rect.center()), 0);
            else
                desktop.close(w);
            closing = false;
        } else if (modal != others.end()) {
            desktop.close(**modal);
            closing = true;
        } else {
            for (const Window* w : others)
                desktop.close(*w);
            closing = true;
        }
        // A window closed, or a new one (a question) opened. A box whose
        // answer, or a window whose close, went out as the window manager
        // moved, covered or activated a window is answered or closed again,
        // as a user would.
        const auto changed = desktop.waitFor(
            [&](const Probe& q) {
                std::set<quint64> now;
                for (const Window* w : q.others())
                    now.insert(w->xid);
                return now != before;
            },
            missed < 2 ? kHangMs / 4 : kHangMs);
        if (!changed && missed++ < 2)
            continue;
        if (!changed) {
            shown.fault = "a window did not close; shown:" + shownWindows(desktop.look());
            return shown;
        }
    }
    shown.fault = "windows kept opening; shown:" + shownWindows(desktop.look());
    return shown;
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
        std::string why;
        const auto [holder, shown] = startDesktop(size, {sheet}, "numeric.dat", why);
        ASSERT_TRUE(holder) << why;
        Desktop& desktop = *holder;
        // Settled: the window manager answers the first show in its own time.
        const auto settled = desktop.waitForX(Settled(desktop.screen()), 10000);
        const Probe start = settled ? *settled : desktop.look();
        ASSERT_TRUE(start.find("TmainForm"));
        expectEveryMenuShown(start, desktop.screen());
        const Window mainWindow = *start.find("TmainForm");
        // The windows take the selection: the whole sheet.
        ASSERT_TRUE(selectAll(desktop, mainWindow, kNumericCells, why)) << why;
        for (const MenuItem& item : items) {
            const std::string name = item.path.join(" > ").toStdString();
            SCOPED_TRACE(name);
            std::printf("%s\n", name.c_str());
            std::string why;
            if (!chooseFromMenu(desktop, mainWindow, item.path, why)) {
                ADD_FAILURE() << why;
                continue;
            }
            // The item opens a window or a message box; once the menus have
            // closed and something shows, every window shown is checked.
            const auto opened = desktop.waitFor([](const Probe& p) { return !p.menuOpen() && !p.others().empty(); });
            ASSERT_TRUE(desktop.running()) << "the program ended: " << desktop.ending();
            if (!opened) {
                ADD_FAILURE() << "no window opened; shown:" << shownWindows(desktop.look());
                desktop.key("Escape Escape Escape");
                continue;
            }
            const Shown shown = checkAndCloseWindows(desktop);
            for (const QString& message : shown.messages)
                std::printf("%s: message \"%s\"\n", name.c_str(), message.toLocal8Bit().constData());
            std::fflush(stdout);
            for (const QString& off : shown.offScreen)
                ADD_FAILURE() << off.toStdString();
            ASSERT_TRUE(desktop.running()) << "the program ended: " << desktop.ending();
            ASSERT_TRUE(shown.fault.empty()) << shown.fault;
        }
    }
}

} // namespace desktop_test

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The menu table here lists the windows the program registers.
    app::registerAllWindows();
    if (!desktop_test::missingTools().isEmpty()) {
        std::printf("Skipped: the desktop test needs %s\n",
                    desktop_test::missingTools().join(", ").toLocal8Bit().constData());
        return 77;
    }
    return RUN_ALL_TESTS();
}
