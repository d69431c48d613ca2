#pragma once
// The "Graph preferences" window of one graph: every control writes one
// setting of the graph and redraws it at once; the window also exports the
// graph (SVG, PDF, bitmaps), writes its concentration ellipses to a text file
// and puts a copy of it into the graphics basket.
//
// newgraph creates one per graph (registerGraphWindows installs the factory),
// owned by the plotting window and freed with the graph. A window's "Graph
// settings" button calls opengraphsettings. GUI thread only.

#include "ui/description.h"
#include "ui/widgetsfwd.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

namespace graph {

struct GraphHandle;
struct grcontext;

// Registers the preferences-window factory with newgraph.
void registerGraphWindows();

// init of the graph's preferences window, then shows and raises it (not modal).
void opengraphsettings(GraphHandle& graph);

// A window's "Graph settings" button: a click opens the settings of the graph
// that `graph` (a window member, raw or owning pointer) holds at that moment,
// and does nothing while it holds none.
template <typename Handle>
void connectGraphSettings(QAbstractButton* button, Handle& graph)
{
    QObject::connect(button, &QAbstractButton::clicked, button, [&graph] {
        if (graph)
            opengraphsettings(*graph);
    });
}

class TgraphprefForm : public QWidget {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Graph preferences", "", {577, 495}};
    // A top-level window owned by the plotting window.
    explicit TgraphprefForm(QWidget* owner);
    ~TgraphprefForm() override;

    GraphHandle* mygrc = nullptr;

    // Loads every control from mygrc (see the .cpp for the order and which
    // handlers run).
    void init();
    // Writes the four ranges into the range edits without running their handlers.
    void showranges(const grcontext& g);

    // "Redraw": drawgraph of mygrc, then a repaint of its paint box.
    void redraw();

    // The actions of the buttons.
    void equalButtonClick();
    void expImageButtonClick();
    void expEllipsButtonClick();
    void basketButtonClick();

    // The export dialog's default extension ("svg" at first).
    const QString& defaultExt() const { return m_defaultExt; }

    QCheckBox* colorsCheck;
    QCheckBox* thickCheck;
    QCheckBox* filledregionsCheck;
    QCheckBox* frameCheck;
    QCheckBox* pointCheck;
    QDoubleSpinBox* symbolsizeSpin;
    QSpinBox* rotationSpin;
    QSpinBox* ellipseSpin;
    QFontComboBox* FontNamePicker1;
    QComboBox* FontSizePicker1;
    QLineEdit* xstartEdit;
    QLineEdit* xendEdit;
    QLineEdit* ystartEdit;
    QLineEdit* yendEdit;
    QPushButton* equalButton;
    QCheckBox* axesCheck;
    QCheckBox* centerAxCheck;
    QCheckBox* gridCheck;
    QCheckBox* logxCheck;
    QCheckBox* logyCheck;
    QSpinBox* xtickSpinBox;
    QSpinBox* ytickSpinBox;
    QLineEdit* xlabelEdit;
    QLineEdit* ylabelEdit;
    QSpinBox* widthNumberBox;
    QSpinBox* heightNumberBox;
    QComboBox* colorCombo;
    QLineEdit* colorminEdit;
    QLineEdit* colormaxEdit;
    QComboBox* schemeCombo;
    QComboBox* ComboBox1;
    QPushButton* expImageButton;
    QPushButton* basketButton;
    QPushButton* expEllipsButton;
    QPushButton* closeButton;

private:
    void build();
    // One builder per column part, in the order Tab visits them.
    QGroupBox* buildAppearance();
    QGroupBox* buildViewport();
    QGroupBox* buildAxes();
    QVBoxLayout* buildOutputColumn();
    void connectControls();
    // A number edit's text as a value: empty, starting or ending with "," or
    // ".", unparsable or not finite gives nothing.
    static bool numberFromEdit(const QLineEdit* edit, double& value);
    void rangeEdited(QLineEdit* edit, double grcontext::*field);
    void colorEdited(QLineEdit* edit, double grcontext::*field);
    // Resizes the owner so that the graph gets the requested size; `committed`
    // measures the current size on the paint box, tracking on the bitmap.
    void sizeChanged(bool width, bool committed);
    void setFontSizeItem(double size);

    QString m_defaultExt;
};

} // namespace graph
