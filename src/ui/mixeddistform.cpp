/*
 * Asks for one index per variable type in a modal dialog and hands the answers back as list
 * positions. askMixedChoices goes through a replaceable function, the chooser; installMixedChooser
 * sets one that builds the dialog, counts the types, runs it and reads the lists. While no chooser
 * is set, or off the GUI thread, the caller gets default choices without a window.
 */
#include "ui/mixeddistform.h"

#include "numlib/mixeddist.h"
#include "ui/controls.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>

#include <utility>

namespace ui {

TmixeddistForm::TmixeddistForm(QWidget* owner) : QDialog(owner)
{
    setObjectName("mixeddistForm");
    setWindowTitle("Mixed index: one index per variable type");
    setFixedSize(283, 276);
    setModal(true);
    // Four labelled lists, 56 pixels apart from top to bottom, Close below.
    m_label1 = named(new QLabel("Continuous or unspecified variables", this), "Label1");
    m_contCombo = comboBox("contCombo", numlib::kMixedContinuousNames, this);
    m_label2 = named(new QLabel("Ordinal variates", this), "Label2");
    m_ordinalCombo = comboBox("ordinalCombo", numlib::kMixedOrdinalNames, this);
    m_label3 = named(new QLabel("Nominal variates", this), "Label3");
    m_nominalCombo = comboBox("nominalCombo", numlib::kMixedNominalNames, this);
    m_label4 = named(new QLabel("Binary variates", this), "Label4");
    m_binaryCombo = comboBox("binaryCombo", numlib::kMixedBinaryNames, this);
    constexpr int kFirstList = 30, kStep = 56, kLabelAbove = 20;
    int top = kFirstList;
    // The lists start at 30, 86, 142 and 198 and their captions 20 pixels higher, at 10, 66, 122
    // and 178; the last list ends at 222, above the button at 236.
    for (auto [label, list] : {std::pair{m_label1, m_contCombo}, std::pair{m_label2, m_ordinalCombo},
                               std::pair{m_label3, m_nominalCombo}, std::pair{m_label4, m_binaryCombo}}) {
        // Each label is wider than its list: the first caption is longer than 201 pixels.
        label->setGeometry(41, top - kLabelAbove, 238, 18);
        list->setGeometry(41, top, 201, 24);
        top += kStep;
    }
    // A dialog's button: the default, pressed by Enter.
    m_closeButton = named(new QPushButton("Close", this), "closeButton");
    m_closeButton->setGeometry(95, 236, 93, 26);
    m_closeButton->setDefault(true);
    connect(m_closeButton, &QPushButton::clicked, this, &TmixeddistForm::closeButtonClick);
}

void TmixeddistForm::counttypes(const StringList& datatypes)
{
    const numlib::MixedCounts c = numlib::countmixedtypes(datatypes);
    // The counts add to those of earlier calls instead of replacing them, and a list is enabled
    // only when its total is above zero.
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
    // Each showing starts from the first entry, so a list left alone or disabled reports position
    // 0.
    for (QComboBox* c : {m_contCombo, m_ordinalCombo, m_nominalCombo, m_binaryCombo})
        c->setCurrentIndex(0);
    QDialog::showEvent(event);
}

namespace {

MixedChooser& chooserSlot()
{
    static MixedChooser chooser;
    return chooser;
}

} // namespace

MixedChooser setMixedChooser(MixedChooser chooser)
{
    // Returns the former chooser, so a caller can put it back afterwards.
    return std::exchange(chooserSlot(), std::move(chooser));
}

numlib::MixedChoices askMixedChoices(const StringList& datatypes, QWidget* owner)
{
    // Only the GUI thread shows windows.
    const QCoreApplication* app = QCoreApplication::instance();
    // The thread is tested before the slot is read, so a worker thread does not touch the chooser
    // here.
    if (!app || QThread::currentThread() != app->thread() || !chooserSlot())
        return {};
    // A copy: the chooser may be replaced while its window is up.
    const MixedChooser chooser = chooserSlot();
    return chooser(datatypes, owner);
}

void installMixedChooser()
{
    setMixedChooser([](const StringList& datatypes, QWidget* owner) {
        numlib::MixedChoices choices;
        // The owner may go while the window is up; the window goes with it.
        QPointer<TmixeddistForm> form = new TmixeddistForm(owner);
        form->counttypes(datatypes);
        // Blocks until the dialog closes. The result is not looked at, so leaving with Escape
        // keeps the selected entries just as Close does.
        form->exec();
        if (!form)
            return choices;
        choices.cont = form->contCombo()->currentIndex();
        choices.ordinal = form->ordinalCombo()->currentIndex();
        choices.nominal = form->nominalCombo()->currentIndex();
        choices.binary = form->binaryCombo()->currentIndex();
        // Closing only hides the dialog, which is why the lists can still be read above and the
        // form has to be deleted here.
        form->deleteLater();
        return choices;
    });
}

} // namespace ui
