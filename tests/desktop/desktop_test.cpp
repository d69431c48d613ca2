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
                w.items.push_back({f.value(2), rectAt(f, 3)});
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
    QString temp(const QString& name) const { return m_dir.filePath(name); }

    Probe probe() const { return Probe::read(m_probePath); }

    // Waits until `done` holds for the account (checked five times a second);
    // the last account read.
    std::optional<Probe> waitFor(const std::function<bool(const Probe&)>& done, int ms = kHangMs) const
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms && m_program.state() == QProcess::Running) {
            Probe p = probe();
            if (done(p))
                return p;
            QThread::msleep(200);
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
    // shown is ready for it.
    void click(QPoint at) const
    {
        QThread::msleep(300);
        xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
        xdotool({"click", "1"});
    }
    void hover(QPoint at) const { xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())}); }
    void key(const QString& keys) const { xdotool({"key", keys}); }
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

// Chooses top > submenu > item through the menu bar with the mouse.
bool chooseMenu(const Desktop& desktop, const QStringList& path)
{
    auto probe = waitForMainWindow(desktop);
    if (!probe)
        return false;
    desktop.raise(*probe->find("TmainForm"));
    probe = desktop.waitFor([](const Probe& p) { return !p.find("TmainForm")->menus.empty(); });
    const Window* main = probe ? probe->find("TmainForm") : nullptr;
    if (!main)
        return false;
    const Button* top = nullptr;
    for (const Button& b : main->menus)
        if (b.text == path.front())
            top = &b;
    if (!top)
        return false;
    desktop.click(top->rect.center());
    for (int k = 1; k < path.size(); ++k) {
        const QString text = path[k];
        const auto open = desktop.waitFor([&](const Probe& p) { return p.item(text) != nullptr; });
        if (!open)
            return false;
        const QPoint at = open->item(text)->rect.center();
        if (k + 1 < path.size()) {
            QThread::msleep(300);
            desktop.hover(at);
        } else
            desktop.click(at);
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
    ASSERT_TRUE(chooseMenu(desktop, {"Script", "Open scripting"}));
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
        })) << "the script was not typed";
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

struct MenuPath {
    QStringList path;
    const char* window;
};

// At a small and a large screen the main window shows every menu, and each
// window opened from the menu on a small numeric sheet lies with its whole
// frame, title bar included, inside the screen (among them windows that the
// cascade puts at the top of the screen).
TEST_F(DesktopTest, MenusShownAndWindowFramesOnScreen)
{
    const MenuPath items[] = {
        {{"Univariate", "Summary statistics"}, "TunisummaryForm"},
        {{"Multivariate", "Ordination", "Principal components (PCA)"}, "TpcaForm"},
        {{"Multivariate", "Clustering", "Classical clustering"}, "TclusterForm"},
        {{"Model", "Polynomial"}, "TpolynomialForm"},
        {{"Timeseries", "Spectral analysis", "Simple periodogram"}, "TspectralForm"},
        {{"Geometry", "Map coordinate transformation"}, "TcoordtransForm"},
    };
    QTemporaryDir dir;
    const QString sheet = writeNumericSheet(dir);
    ASSERT_FALSE(sheet.isEmpty());
    for (const QSize size : {QSize(1024, 768), QSize(1600, 1000)}) {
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
        for (const MenuPath& item : items) {
            SCOPED_TRACE(item.window);
            ASSERT_TRUE(chooseMenu(desktop, item.path)) << "menu item not found";
            // The window, or the message box of a window that refuses the sheet.
            const auto opened = desktop.waitFor(
                [&](const Probe& p) { return framed(p.find(item.window)) || framed(p.find("QMessageBox")); });
            ASSERT_TRUE(opened) << "neither the window nor a message opened";
            QThread::msleep(500);
            const Probe p = desktop.probe();
            if (const Window* box = p.find("QMessageBox"); box && box->button("OK")) {
                desktop.click(box->button("OK")->rect.center());
                desktop.waitFor([](const Probe& q) { return !q.find("QMessageBox"); });
            }
            for (const Window& w : p.windows) {
                if (w.cls != "QMenu") {
                    EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(w.frame))
                        << w.cls.toStdString() << " frame at " << w.frame.x() << "," << w.frame.y() << " size "
                        << w.frame.width() << "x" << w.frame.height();
                }
            }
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
