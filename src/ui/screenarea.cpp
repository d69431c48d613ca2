#include "ui/screenarea.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

QRect& areaOverride()
{
    static QRect area;
    return area;
}

// The decorations a window manager adds around a window: measured once the
// window has them, guessed before its first show (none on the offscreen
// platforms, which have no window manager).
QMargins frameMargins(const QWidget* w)
{
    const QRect frame = w->frameGeometry();
    const QRect inner = w->geometry();
    if (w->testAttribute(Qt::WA_WState_Created) && frame != inner)
        return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                frame.bottom() - inner.bottom()};
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return {};
    return {4, 30, 4, 4};
}

// The window's frame as it will be on screen.
QRect outerRect(const QWidget* w)
{
    return QRect(w->pos(), w->size().grownBy(frameMargins(w)));
}

// Gives `w` the frame `frame` (decorations included).
void applyFrame(QWidget* w, const QRect& frame)
{
    const QMargins m = frameMargins(w);
    const QSize inner = frame.marginsRemoved(m).size();
    if (inner != w->size())
        w->resize(inner.expandedTo(QSize(1, 1)));
    if (frame.topLeft() != w->pos())
        w->move(frame.topLeft());
}

// The window whose right edge new windows open beside: the window's owner.
const QWidget* anchorOf(const QWidget* w)
{
    const QWidget* owner = w->parentWidget();
    return owner ? owner->window() : nullptr;
}

class ScreenKeeper : public QObject {
public:
    // Found again by this name: the class has no meta-object of its own, so a
    // search by type would take any child of the window for it.
    static constexpr const char* kName = "ScreenKeeper";

    explicit ScreenKeeper(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(kName);
        window->installEventFilter(this);
        // The window manager answers moves and resizes in its own time, and
        // its answers may cross the program's later requests: once the window
        // has been still for a moment, it is looked at once more.
        m_recheck.setSingleShot(true);
        m_recheck.setInterval(250);
        connect(&m_recheck, &QTimer::timeout, this, [this] {
            if (m_window && m_window->isVisible())
                keepInside();
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window || m_busy)
            return false;
        if (event->type() == QEvent::Show) {
            if (!m_placed)
                place();
            else
                keepInside();
            m_placed = true;
            m_recheck.start();
        } else if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && m_window->isVisible()) {
            // Windows grow after their first Compute; the window manager puts
            // its frame about the window, where the title bar may stand above
            // the area, and may place it once more after that (answering a
            // move asked for before the frame was known). Wherever the window
            // lands, its whole frame goes inside.
            keepInside();
            m_recheck.start();
        }
        return false;
    }

private:
    // The first show: beside the owner, each new window a step lower than
    // the one before, then inside the area.
    void place()
    {
        const QRect area = availableArea(m_window);
        QRect frame = outerRect(m_window);
        if (const QWidget* anchor = anchorOf(m_window); anchor && anchor->isVisible()) {
            static int cascade = 0;
            const QRect owner = anchor->frameGeometry();
            const int step = 24 * (cascade++ % 8);
            frame.moveTopLeft(QPoint(owner.right() + 1 + step, owner.top() + step));
            if (frame.right() > area.right())
                frame.moveRight(area.right());
        }
        apply(fitInside(frame, area));
    }

    void keepInside()
    {
        const QRect frame = outerRect(m_window);
        const QRect fitted = fitInside(frame, availableArea(m_window));
        if (fitted != frame)
            apply(fitted);
    }

    // The window's own move and resize events are not looked at again.
    void apply(const QRect& frame)
    {
        m_busy = true;
        applyFrame(m_window, frame);
        m_busy = false;
    }

    QPointer<QWidget> m_window;
    QTimer m_recheck;
    bool m_placed = false;
    bool m_busy = false;
};

} // namespace

QRect availableArea(const QWidget* near)
{
    if (!areaOverride().isEmpty())
        return areaOverride();
    QScreen* screen = near ? near->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void setAvailableArea(const QRect& area)
{
    areaOverride() = area;
}

QRect fitInside(QRect frame, const QRect& area)
{
    if (area.isEmpty())
        return frame;
    frame.setWidth(std::min(frame.width(), area.width()));
    frame.setHeight(std::min(frame.height(), area.height()));
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    if (frame.left() < area.left())
        frame.moveLeft(area.left());
    if (frame.top() < area.top())
        frame.moveTop(area.top());
    return frame;
}

void keepOnScreen(QWidget* window)
{
    if (!window || window->findChild<QObject*>(ScreenKeeper::kName, Qt::FindDirectChildrenOnly))
        return;
    new ScreenKeeper(window);
}

void fitMainWindow(QMainWindow* main)
{
    keepOnScreen(main);
    // The menu bar lays its items out in a row from its left edge, shown or
    // not; the last item's right edge is the width every menu needs. Sized
    // before the first show, the window opens that wide also where a window
    // manager handles later resizes in its own time.
    QMenuBar* bar = main->menuBar();
    bar->ensurePolished();
    int right = 0;
    for (QAction* action : bar->actions())
        if (action->isVisible())
            right = std::max(right, bar->actionGeometry(action).right());
    const int wanted = std::max(main->width(), right + 1 + bar->contentsMargins().right() + 8);
    const QSize room = availableArea(main).size().shrunkBy(frameMargins(main));
    main->resize(QSize(wanted, main->height()).boundedTo(room));
}

} // namespace ui
