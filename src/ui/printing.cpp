/*
 * Prints a widget as one scaled picture. printLayout grabs the widget, lets the user choose a
 * printer, and places the picture with printRect, which does arithmetic alone and knows nothing of
 * Qt.
 */
#include "ui/printing.h"

#include "ui/dialogs.h"

#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QWidget>

namespace ui {

PrintRect printRect(double W, double H, double w, double h)
{
    // Written as a negated test so that NaN is refused too.
    if (!(W > 0.0 && H > 0.0 && w > 0.0 && h > 0.0))
        return {};
    PrintRect r{0.2 * W, 0.2 * H, 0.6 * W, 0.6 * W * h / w};
    // On a 1000 x 1400 page a 300 x 600 picture first gets 600 x 1200, ending at 1480, past 1120;
    // it becomes 420 x 840.
    if (r.y + r.height > 0.8 * H) {
        r.height = 0.6 * H;
        r.width = r.height * w / h;
    }
    return r;
}

void printLayout(QWidget* layout)
{
    if (!layout)
        return;
    const QPixmap picture = layout->grab();
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(1200);
    if (!Dialogs::print(printer))
        return;
    // Set again in case the dialog changed it; the page size read below is in pixels at this
    // resolution.
    printer.setResolution(1200);

    QPainter painter;
    if (!painter.begin(&printer)) {
        printer.abort();
        if (printer.outputFormat() == QPrinter::PdfFormat)
            Dialogs::error("Printing failed: could not write " + printer.outputFileName());
        else
            Dialogs::error("Printing failed: the printer did not accept the job");
        return;
    }
    const PrintRect r = printRect(printer.width(), printer.height(), picture.width(), picture.height());
    painter.drawPixmap(QRectF(r.x, r.y, r.width, r.height), picture, QRectF(picture.rect()));
    if (!painter.end()) {
        printer.abort();
        Dialogs::error("Printing failed: the job could not be finished");
    }
}

} // namespace ui
