#include "ui/mixeddistform.h"

#include "numlib/mixeddist.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>

namespace ui {

namespace {

template <std::size_t N>
QComboBox* makeList(QWidget* parent, const char* name, const std::array<std::string_view, N>& entries, int top)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    for (std::string_view e : entries)
        combo->addItem(QString::fromUtf8(e.data(), static_cast<int>(e.size())));
    combo->setGeometry(41, top, 201, 24);
    return combo;
}

QLabel* makeLabel(QWidget* parent, const char* name, const char* text, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Wider than its list: the first caption is longer than 201 pixels.
    label->setGeometry(41, top, 238, 18);
    return label;
}

} // namespace

TmixeddistForm::TmixeddistForm(QWidget* owner) : QDialog(owner)
{
    setObjectName("mixeddistForm");
    setWindowTitle("Form1");
    setFixedSize(283, 276);
    setModal(true);
    // Four labelled lists, 56 pixels apart from top to bottom, Close below.
    constexpr int kFirstList = 30, kStep = 56, kLabelAbove = 20;
    m_label1 = makeLabel(this, "Label1", "Continuous or unspecified variables", kFirstList - kLabelAbove);
    m_contCombo = makeList(this, "contCombo", numlib::kMixedContinuousNames, kFirstList);
    m_label2 = makeLabel(this, "Label2", "Ordinal variates", kFirstList + kStep - kLabelAbove);
    m_ordinalCombo = makeList(this, "ordinalCombo", numlib::kMixedOrdinalNames, kFirstList + kStep);
    m_label3 = makeLabel(this, "Label3", "Nominal variates", kFirstList + 2 * kStep - kLabelAbove);
    m_nominalCombo = makeList(this, "nominalCombo", numlib::kMixedNominalNames, kFirstList + 2 * kStep);
    m_label4 = makeLabel(this, "Label4", "Binary variates", kFirstList + 3 * kStep - kLabelAbove);
    m_binaryCombo = makeList(this, "binaryCombo", numlib::kMixedBinaryNames, kFirstList + 3 * kStep);
    m_closeButton = new QPushButton("Close", this);
    m_closeButton->setObjectName("closeButton");
    m_closeButton->setGeometry(95, 236, 93, 26);
    m_closeButton->setDefault(true);
    connect(m_closeButton, &QPushButton::clicked, this, &TmixeddistForm::closeButtonClick);
}

void TmixeddistForm::counttypes(const StringList& datatypes)
{
    const numlib::MixedCounts c = numlib::countmixedtypes(datatypes);
    m_numcont += c.numcont;
    m_numord += c.numord;
    m_numnom += c.numnom;
    m_numbin += c.numbin;
    m_contCombo->setEnabled(m_numcont > 0);
    m_ordinalCombo->setEnabled(m_numord > 0);
    m_nominalCombo->setEnabled(m_numnom > 0);
    m_binaryCombo->setEnabled(m_numbin > 0);
}

void TmixeddistForm::closeButtonClick()
{
    close();
}

void TmixeddistForm::showEvent(QShowEvent* event)
{
    for (QComboBox* c : {m_contCombo, m_ordinalCombo, m_nominalCombo, m_binaryCombo})
        c->setCurrentIndex(0);
    QDialog::showEvent(event);
}

void installMixedChooser()
{
    numlib::setmixedchooser([](const StringList& datatypes, void* owner) {
        numlib::MixedChoices choices;
        // Only the GUI thread shows windows; a task's scope never asks.
        const QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread())
            return choices;
        // The owner may go while the window is up; the window goes with it.
        QPointer<TmixeddistForm> form = new TmixeddistForm(static_cast<QWidget*>(owner));
        form->counttypes(datatypes);
        form->exec();
        if (!form)
            return choices;
        choices.cont = form->contCombo()->currentIndex();
        choices.ordinal = form->ordinalCombo()->currentIndex();
        choices.nominal = form->nominalCombo()->currentIndex();
        choices.binary = form->binaryCombo()->currentIndex();
        form->deleteLater();
        return choices;
    });
}

} // namespace ui
