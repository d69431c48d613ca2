#pragma once
// An integer from a range chosen with a spin box or a slider beside it; the
// two follow each other and valueChanged fires once per change.

#include "ui/widgetsfwd.h"

#include <QWidget>

namespace plots {

class SizeTrackBar : public QWidget {
    Q_OBJECT
public:
    // The spin box carries `name`; the slider is `name` + "Slider".
    SizeTrackBar(const QString& name, int lo, int hi, int value, QWidget* parent = nullptr);
    int value() const;
    void setValue(int value);
    QSpinBox* spinBox() const { return m_spin; }
    QSlider* slider() const { return m_slider; }

signals:
    void valueChanged(int value);

private:
    QSpinBox* m_spin;
    QSlider* m_slider;
};

} // namespace plots
