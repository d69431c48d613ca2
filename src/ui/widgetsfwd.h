#pragma once
// The widgets that window headers hold pointers to, declared once so a header
// names only what it adds.

class QAbstractButton;
class QAction;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDial;
class QDoubleSpinBox;
class QFontComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;
class QWidget;

namespace ui {
class Expander;
class ReportView;
class ResultGrid;
} // namespace ui
