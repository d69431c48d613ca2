#include "app/windowprobe.h"

#include "ui/screenarea.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

namespace app {

namespace {

// One field: tabs and line ends would split the line.
QString field(QString text)
{
    text.replace('\t', ' ').replace('\n', ' ').replace('\r', ' ');
    return text;
}

QString rect(const QRect& r)
{
    return QString("%1\t%2\t%3\t%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect globalRect(const QWidget* w, const QRect& local)
{
    return QRect(w->mapToGlobal(local.topLeft()), local.size());
}

// The widgets of type T inside `w` itself, not in windows it owns.
template <typename T>
QList<T*> inside(const QWidget* w)
{
    QList<T*> out;
    for (T* child : w->findChildren<T*>())
        if (child->window() == w && child->isVisible())
            out << child;
    return out;
}

// One line per shown window (frame and client area in screen pixels as Qt
// sees them, whether it is active, its X window id and whether it is modal),
// then its buttons, labels and text editors, the cells selected in each item
// view, the items of a menu bar or menu and whether the menu bar folds items
// behind its extension button.
QString describe()
{
    QString out;
    QTextStream s(&out);
    s << "screen\t" << rect(ui::availableArea()) << '\n';
    int id = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        ++id;
        QString title = w->windowTitle();
        title.replace("[*]", w->isWindowModified() ? "*" : "");
        s << "window\t" << id << '\t' << w->metaObject()->className() << '\t' << field(title) << '\t'
          << rect(w->frameGeometry()) << '\t' << rect(w->geometry()) << '\t' << (w->isActiveWindow() ? 1 : 0) << '\t'
          << w->internalWinId() << '\t' << (w->isModal() ? 1 : 0) << '\n';
        for (const QAbstractButton* b : inside<QAbstractButton>(w))
            if (!b->text().isEmpty())
                s << "button\t" << id << '\t' << field(b->text().remove('&')) << '\t' << rect(globalRect(b, b->rect()))
                  << '\n';
        for (const QLabel* l : inside<QLabel>(w))
            if (!l->text().isEmpty())
                s << "label\t" << id << '\t' << field(l->text()) << '\n';
        for (const QPlainTextEdit* e : inside<QPlainTextEdit>(w))
            s << "editor\t" << id << '\t' << rect(globalRect(e, e->rect())) << '\t' << field(e->toPlainText().left(200))
              << '\n';
        // Counted from the selection's ranges, so a whole large sheet costs no more.
        for (const QAbstractItemView* v : inside<QAbstractItemView>(w)) {
            qint64 cells = 0;
            if (const QItemSelectionModel* sm = v->selectionModel())
                for (const QItemSelectionRange& r : sm->selection())
                    cells += static_cast<qint64>(r.width()) * r.height();
            s << "view\t" << id << '\t' << cells << '\n';
        }
        if (const auto* main = qobject_cast<QMainWindow*>(w); main && main->menuWidget()) {
            const QMenuBar* bar = main->menuBar();
            for (QAction* a : bar->actions())
                if (a->isVisible())
                    s << "menu\t" << id << '\t' << field(a->text().remove('&')) << '\t'
                      << rect(globalRect(bar, bar->actionGeometry(a))) << '\n';
            const auto* extension = bar->findChild<QToolButton*>("qt_menubar_ext_button");
            s << "chevron\t" << id << '\t' << (extension && extension->isVisible() ? 1 : 0) << '\n';
        }
        if (const auto* menu = qobject_cast<QMenu*>(w))
            for (QAction* a : menu->actions())
                if (a->isVisible() && !a->isSeparator())
                    s << "item\t" << id << '\t' << field(a->text().remove('&')) << '\t'
                      << rect(globalRect(menu, menu->actionGeometry(a))) << '\t' << (a->isEnabled() ? 1 : 0) << '\n';
    }
    return out;
}

} // namespace

void startWindowProbe(QObject* owner)
{
    const QString path = qEnvironmentVariable("ORVO_WINDOW_PROBE");
    if (path.isEmpty())
        return;
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, owner, [path, last = QByteArray()]() mutable {
        const QByteArray now = describe().toUtf8();
        if (now == last)
            return;
        // Written whole and then renamed: a reader never sees half a file.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            return;
        file.write(now);
        if (file.commit())
            last = now;
    });
    timer->start(50);
}

} // namespace app
