#pragma once
// The frame every tool window shares: a top-level window owned by `owner` and
// freed when closed, a bottom panel holding Close and Help (and, where the
// window has one, its action button), and the page Help opens. The analysis
// frame and the data-tool frame build on it and place the panel themselves.

#include "ui/description.h"
#include "ui/widgetsfwd.h"

#include <QSize>
#include <QString>
#include <QWidget>

namespace ui {

class ToolWindow : public QWidget {
    Q_OBJECT
public:
    explicit ToolWindow(QWidget* owner);

    // The panel starts as Close, Help and a stretch; the frames add to it.
    QWidget* bottomPanel() const { return m_bottomPanel; }
    QHBoxLayout* bottomLayout() const { return m_bottomLayout; }
    QPushButton* closeButton() const { return m_closeButton; }
    QPushButton* helpButton() const { return m_helpButton; }

    // The window's one action button ("OK", "Transform", ...): at the panel's
    // right end, or before Close. Null until added.
    enum class ActionSide { Left, Right };
    QPushButton* addActionButton(const QString& caption, const QString& name, ActionSide side = ActionSide::Right);
    QPushButton* actionButton() const { return m_actionButton; }

    // Takes the caption, the help page and, where given, the opening size.
    void describe(const Description& description);
    const QString& helpPage() const { return m_helpPage; }

    // Start-up windows only hide when closed.
    void setKeepOnClose(bool keep);

    void closeButtonClick();
    // Opens a new help window, owned by this one, on the help page.
    void helpButtonClick();

private:
    QWidget* m_bottomPanel;
    QHBoxLayout* m_bottomLayout;
    QPushButton* m_closeButton;
    QPushButton* m_helpButton;
    QPushButton* m_actionButton = nullptr;
    QString m_helpPage;
};

} // namespace ui
