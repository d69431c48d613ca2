/*
 * Assembles one panel's settings box in a single pass: a frame of fixed size, three icon buttons,
 * then labelled edits, combo boxes and two check boxes. The widgets are children of the frame, so
 * Qt deletes them with it and the raw member pointers own nothing. No signal is connected and no
 * chart is read or changed here; the boxes only hold starting values in public members for other
 * code to connect and read.
 */
#include "stratigraphy/stratchartpanel.h"

#include "stratigraphy/stratchart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace schart = stratigraphy::stratchart;

// Outside any namespace: the resource initialiser is declared where this is called.
void loadStratchartResources()
{
    // The icons live in a static library: register them once.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(stratchart);
        return true;
    }();
    (void)loaded;
}

Tspanel::Tspanel(QWidget* parent, const QStringList& columnNames) : QFrame(parent)
{
    // Has to come before the first image button, whose icon is looked up under :/stratchart/ as it
    // is built.
    loadStratchartResources();
    setFrameShape(QFrame::StyledPanel);
    setFixedSize(kWidth, kHeight);
    deletebutton = stratchartform::imageButton("deletebutton", "delete.png", this, 0, 0);
    leftbutton = stratchartform::imageButton("leftbutton", "arrow_left.png", this, 30, 0);
    rightbutton = stratchartform::imageButton("rightbutton", "arrow_right.png", this, 60, 0);
    // Edits and combos share one grid: columns at x 70 and 220, rows 25 pixels apart from y 30 to
    // 105, ending above the check boxes at 132.
    const auto edit = [this](const char* name, const QString& text, int x, int y) {
        return stratchartform::placed(ui::lineEdit(name, this, text), x, y, 70, 18);
    };
    const auto combo = [this](QComboBox* box, int x, int y) { return stratchartform::placed(box, x, y, 70, 18); };
    widthLabel = stratchartform::label("Width:", 4, 31, this);
    widthEdit = edit("widthEdit", "100", 70, 30);
    titleLabel = stratchartform::label("Title:", 160, 31, this);
    titleEdit = edit("titleEdit", QString(), 220, 30);
    depthLabel = stratchartform::label("Level:", 4, 56, this);
    depthCombo = combo(ui::named(new QComboBox(this), "depthCombo"), 70, 55);
    dataLabel = stratchartform::label("Data start:", 4, 81, this);
    dataCombo = combo(ui::named(new QComboBox(this), "dataCombo"), 70, 80);
    data2Label = stratchartform::label("Data end:", 4, 106, this);
    data2combo = combo(ui::named(new QComboBox(this), "data2combo"), 70, 105);
    // The three lists take the columns in the given order, so an item's index is the column's
    // index in columnNames; without columns the index is -1.
    for (QComboBox* box : {depthCombo, dataCombo, data2combo}) {
        box->addItems(columnNames);
        box->setCurrentIndex(columnNames.isEmpty() ? -1 : 0);
    }
    typeLabel = stratchartform::label("Type:", 160, 56, this);
    typecombo = combo(ui::comboBox("typecombo", schart::kTypeNames, this), 220, 55);
    xstartlabel = stratchartform::label("X start:", 160, 81, this);
    xstartEdit = edit("xstartEdit", "100", 220, 80);
    xendlabel = stratchartform::label("X end:", 160, 106, this);
    xendEdit = edit("xendEdit", "100", 220, 105);
    levelsCheck = ui::checkBox("Levels left", "levelsCheck", this);
    levelsCheck->move(4, 132);
    levelsrCheck = ui::checkBox("Levels right", "levelsrCheck", this);
    levelsrCheck->move(160, 132);
}
