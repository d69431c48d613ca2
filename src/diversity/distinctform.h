#pragma once
// The taxonomic distinctness window: diversity and distinctness of every
// sample with limits from subsamples of the pooled individuals, computed as a
// task holding the shared generator.

#include "diversity/distinct.h"
#include "numlib/records.h"
#include "ui/analysisform.h"

#include <memory>

class TdistinctForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{
        "Taxonomic distinctness with pooled 95% conf.", "distinctness.html", {560, 300}};
    explicit TdistinctForm(QWidget* owner);

    void execute();

    ui::ResultGrid* distinctGrid = nullptr;

private:
    void fillGrid(const diversity::distinct::Result& r);

    std::shared_ptr<const numlib::Tmyarray> arr; // the selection of the last accepted execute
};
