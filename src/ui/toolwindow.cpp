/*
 * Builds a window whose bottom panel is filled in the constructor, before a derived or calling
 * class has named its help page. That page arrives later through describe, so whether Help stays
 * visible is decided by an event filter when the window is shown. Both buttons are wired to the
 * window's own slots, and Help passes on whichever page is stored at the moment of the click.
 */
#include "ui/toolwindow.h"

#include "ui/controls.h"
#include "ui/helpform.h"
#include "ui/tasks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace ui {

namespace {

// Hides the Help button of a window that shows without a help page; a
// window that names its page keeps its button as the window left it.
class HelpWithoutPage : public QObject {
public:
    explicit HelpWithoutPage(ToolWindow* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning false in every case lets the window still handle its own show event.
        if (watched == m_window && event->type() == QEvent::Show && m_window->helpPage().isEmpty())
            m_window->helpButton()->hide();
        return false;
    }

private:
    ToolWindow* m_window;
};

} // namespace

ToolWindow::ToolWindow(QWidget* owner) : QWidget(owner, Qt::Window)
{
    // Closing deletes the object, so a window must be created with new unless setKeepOnClose(true)
    // is called.
    setAttribute(Qt::WA_DeleteOnClose, true);
    installQuitWatcher();

    m_bottomPanel = named(new QWidget(this), "bottomPanel");
    m_bottomLayout = new QHBoxLayout(m_bottomPanel);
    m_closeButton = pushButton("Close", "closeButton", m_bottomPanel);
    m_helpButton = pushButton("Help", "helpButton", m_bottomPanel);
    m_bottomLayout->addWidget(m_closeButton);
    m_bottomLayout->addWidget(m_helpButton);
    m_bottomLayout->addStretch(1);
    // A window that names no page by the time it shows has no Help.
    installEventFilter(new HelpWithoutPage(this));

    connect(m_closeButton, &QPushButton::clicked, this, &ToolWindow::closeButtonClick);
    connect(m_helpButton, &QPushButton::clicked, this, &ToolWindow::helpButtonClick);
}

QPushButton* ToolWindow::addActionButton(const QString& caption, const QString& name, ActionSide side)
{
    m_actionButton = pushButton(caption, name, m_bottomPanel);
    // Index 0 lies before Close; appending lands after the stretch, which pushes the button to the
    // right edge.
    if (side == ActionSide::Left)
        m_bottomLayout->insertWidget(0, m_actionButton);
    else
        m_bottomLayout->addWidget(m_actionButton);
    return m_actionButton;
}

void ToolWindow::setKeepOnClose(bool keep)
{
    setAttribute(Qt::WA_DeleteOnClose, !keep);
}

void ToolWindow::closeButtonClick()
{
    close();
}

void ToolWindow::helpButtonClick()
{
    auto* help = new ThelpForm(this);
    help->execute(m_helpPage);
}

void describe(QWidget& window, const Description& description)
{
    window.setWindowTitle(QString::fromUtf8(description.caption));
    // A default QSize is -1 by -1 and so invalid: the window then keeps its size.
    if (description.size.isValid())
        window.resize(description.size);
}

void ToolWindow::describe(const Description& description)
{
    // The member hides the free function of the same name, so the call needs its namespace.
    ui::describe(*this, description);
    m_helpPage = QString::fromUtf8(description.helpPage);
}

} // namespace ui
