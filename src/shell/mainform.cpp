#include "shell/mainform.h"

#include "base/platformrandom.h"
#include "numlib/random.h"

#include <QMenuBar>
#include <QWidget>

TmainForm::TmainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("mainForm");
    setWindowTitle("Untitled");
    menuBar()->setObjectName("MainMenu");

    auto* client = new QWidget(this);
    client->setObjectName("client");
    setCentralWidget(client);
    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());

    // The start-up sequence of the generators: one platform draw discarded,
    // then the shared generator seeded once for the whole run.
    base::platformRandom().random(1);
    numlib::setrandomseed(-2);
    numlib::resetnormalspare(0);
}

TmainForm::~TmainForm() = default;
