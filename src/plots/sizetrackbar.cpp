/*
 * Keeps a spin box and a slider on one integer, with the spin box holding the value that counts. A
 * slider move goes to the spin box, whose change handler sets the slider and emits valueChanged,
 * so both ways end in a single signal.
 */
#include "plots/sizetrackbar.h"

#include "ui/controls.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

namespace plots {

SizeTrackBar::SizeTrackBar(const QString& name, int lo, int hi, int value, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_spin = ui::spinBox(name, lo, hi, value, this);
    m_slider = ui::named(new QSlider(Qt::Horizontal, this), name + "Slider");
    m_slider->setRange(lo, hi);
    m_slider->setValue(value);
    row->addWidget(m_spin);
    row->addWidget(m_slider, 1);
    connect(m_spin, &QSpinBox::valueChanged, this, [this](int v) {
        // Stops the slider from sending the same value back to the spin box.
        const QSignalBlocker block(m_slider);
        m_slider->setValue(v);
        emit valueChanged(v);
    });
    connect(m_slider, &QSlider::valueChanged, this, [this](int v) { m_spin->setValue(v); });
}

int SizeTrackBar::value() const
{
    return m_spin->value();
}

void SizeTrackBar::setValue(int value)
{
    m_spin->setValue(value);
}

} // namespace plots
