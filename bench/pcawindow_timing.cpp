// The principal components window's whole update on a 10,000 x 100 selection
// (the same matrix as bench/multivariate_bench.cpp), offscreen: from execute
// to the filled grids and the three drawn plots, spanning tree off, under
// both matrix types. A plain timing program: figures on standard output.

#include "windowtiming.h"

#include "multivariate/pcaform.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/tasks.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kRows = 10'000;
constexpr int kCols = 100;

// The selection as the main window would hand it over.
class MatrixMain : public ui::MainServices {
public:
    bool getarray(numlib::TmyarrayP& arr, bool) override
    {
        arr = std::make_unique<numlib::Tmyarray>();
        arr->numrows = kRows;
        arr->numcolumns = kCols;
        arr->arr = TarrayDD(kRows + 1, kCols + 1);
        for (int i = 1; i <= kRows; ++i) {
            arr->rownames.push_back(std::to_string(i));
            arr->rowsymbols.push_back("Dot");
            for (int j = 1; j <= kCols; ++j)
                arr->arr[i][j] = std::sin(i * 0.013 * (1 + j % 5)) * (1 + j % 7) + std::cos(i * 0.7 + j * 1.3) +
                                 0.3 * std::sin(i * j * 0.0017);
        }
        for (int j = 1; j <= kCols; ++j) {
            // Built in two steps: GCC 12 gives a false -Wstringop-overflow on "v" + to_string at -O2.
            std::string name = "v";
            name += std::to_string(j);
            arr->colnames.push_back(std::move(name));
        }
        arr->rowcolors.assign(kRows + 1, 0xFF000000u);
        arr->group1nums.assign(kRows + 1, 0);
        return true;
    }
    bool getcolumns(numlib::TcolumnsP&) override { return false; }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installDialogSink();
    MatrixMain main;
    ui::setMainForm(&main);
    QWidget owner;
    for (int type = 0; type <= 1; ++type) {
        auto* form = new TpcaForm(&owner);
        form->findChild<QComboBox*>("matrixCombo")->setCurrentIndex(type);
        const double s = benchutil::secondsUntilIdle(form, [form] { form->execute(); });
        std::printf("whole update, 10,000 x 100, %s: %.2f s\n", type ? "correlation" : "variance-covariance", s);
        delete form;
    }
    ui::setMainForm(nullptr);
    return 0;
}
