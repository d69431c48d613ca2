// The help window with the web view on one page, grabbed from the screen to a
// PNG once the page has loaded (run under Xvfb; not a test). With a point, the
// demo first clicks there (a link) and grabs the page the click led to;
// addresses handed to the system's browser are printed instead of opened.
//     helpdemo <page> <out.png> [x y]

#include "ui/helpform.h"
#include "ui/web/webhelp.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: helpdemo <page> <out.png>\n");
        return 2;
    }
    const QString page = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    ui::registerWebHelp();
    ui::ThelpForm::setExternalOpener(
        [](const QUrl& url) { std::printf("outside: %s\n", url.toString().toLocal8Bit().constData()); });
    const bool click = argc >= 5;
    const QPoint at =
        click ? QPoint(QString::fromLocal8Bit(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]).toInt()) : QPoint();
    QWidget owner;
    auto* help = new ui::ThelpForm(&owner);
    help->move(0, 0);
    help->resize(900, 700);
    auto* view = qobject_cast<QWebEngineView*>(help->WebBrowser1());
    if (!view)
        return 1;
    bool saved = false;
    bool clicked = false;
    QObject::connect(view, &QWebEngineView::loadFinished, [&](bool ok) {
        if (!ok)
            std::fprintf(stderr, "the page did not load\n");
        std::printf("loaded %s\n", view->url().toString().toLocal8Bit().constData());
        if (click && !clicked) {
            clicked = true;
            QTimer::singleShot(1500, [&] {
                QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, at);
                // An outside link loads nothing: grab what is shown then.
                QTimer::singleShot(3000, [&] {
                    saved = help->screen()->grabWindow(help->winId()).save(out);
                    app.quit();
                });
            });
            return;
        }
        // Give the view a moment to paint before the screen is grabbed.
        QTimer::singleShot(1500, [&] {
            saved = help->screen()->grabWindow(help->winId()).save(out);
            app.quit();
        });
    });
    help->execute(page);
    QTimer::singleShot(30000, &app, &QCoreApplication::quit);
    app.exec();
    std::printf("%s %s\n", saved ? "saved" : "not saved", out.toLocal8Bit().constData());
    return saved ? 0 : 1;
}
