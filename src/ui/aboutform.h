#pragma once
// The about box: the program's name, version, a link to its help and how to
// cite it,
// and a red disc with the program's icon that fades in.

#include "ui/description.h"
#include "ui/widgetsfwd.h"

#include <QWidget>

class QPropertyAnimation;
class QUrl;

namespace ui {

class ReportView;

class TaboutForm : public QWidget {
    Q_OBJECT
public:
    static constexpr ui::Description description{"About", ""};
    explicit TaboutForm(QWidget* owner);

    // Fills the text, starts the fade and shows the box.
    void execute();

    ReportView* HTMLText() const { return m_text; }
    QWidget* Circle1() const { return m_circle; }
    QLabel* Image1() const { return m_image; }
    QPropertyAnimation* FloatAnimation1() const { return m_fade; }
    QPushButton* closeButton() const { return m_closeButton; }

    // The about text in the report mini-HTML.
    static QString aboutText();
    // A click on a link of the text: help addresses open in a help window,
    // outside addresses in the system's browser.
    void openLink(const QUrl& url);

private:
    ReportView* m_text;
    QWidget* m_circle;
    QLabel* m_image;
    QPropertyAnimation* m_fade;
    QPushButton* m_closeButton;
};

} // namespace ui
