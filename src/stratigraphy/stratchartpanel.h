#pragma once
// The settings boxes along the foot of the stratigraphic chart, one a panel
// of the chart, and the small placing helpers the chart window shares.

#include "ui/controls.h"
#include "ui/widgetsfwd.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <string>

// Registers the chart's icons (once).
void loadStratchartResources();

namespace stratchartform {

inline QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

// A small button showing only its image, its top left corner at (x, y).
inline QPushButton* imageButton(const QString& name, const QString& image, QWidget* parent, int x, int y)
{
    auto* b = ui::pushButton(QString(), name, parent);
    b->move(x, y);
    b->setIcon(QIcon(":/stratchart/" + image));
    b->setIconSize(QSize(18, 18));
    b->setFixedSize(25, 25);
    b->setFlat(true);
    return b;
}

inline QLabel* label(const QString& text, int x, int y, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    return l;
}

template <typename W>
W* placed(W* w, int x, int y, int width, int height)
{
    w->setGeometry(x, y, width, height);
    return w;
}

// The file name with its extension replaced (or added).
inline QString withExtension(const QString& path, const QString& extension)
{
    const qsizetype slash = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    const qsizetype dot = path.lastIndexOf('.');
    return (dot > slash ? path.left(dot) : path) + extension;
}

// Clears a flag at the end of a scope.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& m_flag;
};

} // namespace stratchartform

// The settings box of one panel.
class Tspanel : public QFrame {
    Q_OBJECT
public:
    Tspanel(QWidget* parent, const QStringList& columnNames);

    static constexpr int kWidth = 300;
    static constexpr int kHeight = 158;
    static constexpr int kSpacing = 301;

    int index = 0;        // position in the chart's graphs
    int graphwidth = 100; // panel width in chart pixels
    double xstart = 100;  // value range found by the last redraw
    double xend = 100;

    QPushButton* deletebutton = nullptr;
    QPushButton* leftbutton = nullptr;
    QPushButton* rightbutton = nullptr;
    QLabel* widthLabel = nullptr;
    QLineEdit* widthEdit = nullptr;
    QLabel* titleLabel = nullptr;
    QLineEdit* titleEdit = nullptr;
    QLabel* depthLabel = nullptr;
    QComboBox* depthCombo = nullptr;
    QLabel* dataLabel = nullptr;
    QComboBox* dataCombo = nullptr;
    QLabel* data2Label = nullptr;
    QComboBox* data2combo = nullptr;
    QLabel* typeLabel = nullptr;
    QComboBox* typecombo = nullptr;
    QLabel* xstartlabel = nullptr;
    QLineEdit* xstartEdit = nullptr;
    QLabel* xendlabel = nullptr;
    QLineEdit* xendEdit = nullptr;
    QCheckBox* levelsCheck = nullptr;
    QCheckBox* levelsrCheck = nullptr;
};
