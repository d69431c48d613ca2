// The parsimony window's Compute offscreen on phangorn's Laurasiatherian
// alignment (tests/data/multivariate/parsimony_laurasiatherian.csv), from the
// click to the drawn tree, consensus and histogram: the exhaustive search of
// the first 10 taxa, branch and bound on the first 12, SPR on all 47 and SPR
// with 100 bootstrap replicates on the first 20. tests/reference/bench_parsimony.R
// times phangorn on the same data. A plain timing program: figures on standard output.

#include "common/testdata.h"
#include "windowtiming.h"

#include "multivariate/parsimonyform.h"
#include "ui/dialogs.h"
#include "ui/mainservices.h"
#include "ui/tasks.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The first `taxa` rows of the alignment as the main window would hand them over.
class AlignmentMain : public ui::MainServices {
public:
    int taxa = 10;
    bool getarray(numlib::TmyarrayP& arr, bool) override
    {
        std::ifstream in(std::string(ORVO_TEST_DATA) + "/multivariate/parsimony_laurasiatherian.csv");
        std::vector<std::string> names, rows;
        std::string line;
        while (std::getline(in, line) && static_cast<int>(rows.size()) < taxa)
            if (!line.empty() && line[0] != '#') {
                names.push_back(line.substr(0, line.find(',')));
                rows.push_back(line.substr(line.find(',') + 1));
            }
        const auto cols = static_cast<int>(rows.front().size());
        arr = std::make_unique<numlib::Tmyarray>();
        arr->numrows = taxa;
        arr->numcolumns = cols;
        arr->arr = TarrayDD(taxa + 1, cols + 1);
        for (int i = 1; i <= taxa; ++i)
            for (int j = 1; j <= cols; ++j) {
                const char c = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
                arr->arr[i][j] = c == '?' ? MISSING : c - '0';
            }
        arr->rownames = names;
        for (int j = 1; j <= cols; ++j) {
            std::string name = "c";
            name += std::to_string(j);
            arr->colnames.push_back(std::move(name));
        }
        arr->rowsymbols.assign(static_cast<std::size_t>(taxa), "Dot");
        arr->rowcolors.assign(static_cast<std::size_t>(taxa) + 1, 0xFF000000u);
        arr->group1nums.assign(static_cast<std::size_t>(taxa) + 1, 0);
        return true;
    }
    bool getcolumns(numlib::TcolumnsP&) override { return false; }
};

struct Case {
    const char* name;
    int taxa;
    const char* algorithm;
    const char* replicates;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installDialogSink();
    AlignmentMain main;
    ui::setMainForm(&main);
    QWidget owner;
    for (const Case& c :
         {Case{"exhaustive, 10 taxa", 10, "exhaustiveRadio", "0"},
          Case{"branch and bound, 12 taxa", 12, "branchboundRadio", "0"}, Case{"SPR, 47 taxa", 47, "sprRadio", "0"},
          Case{"SPR, 100 replicates, 20 taxa", 20, "sprRadio", "100"}}) {
        main.taxa = c.taxa;
        auto* form = new TparsimonyForm(&owner);
        form->execute();
        form->findChild<QRadioButton*>(c.algorithm)->setChecked(true);
        form->findChild<QLineEdit*>("bootNumber")->setText(c.replicates);
        form->findChild<QLineEdit*>("seedNumber")->setText("1");
        auto* compute = form->findChild<QPushButton*>("computeButton");
        const double s = benchutil::secondsUntilIdle(form, [compute] { compute->click(); });
        std::printf("%-30s %8.3f s  length %s, %s trees\n", c.name, s,
                    form->findChild<QLabel*>("sLabel")->text().toStdString().c_str(),
                    form->findChild<QLabel*>("nmptLabel")->text().toStdString().c_str());
        delete form;
    }
    ui::setMainForm(nullptr);
    return 0;
}
