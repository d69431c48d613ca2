#pragma once
// The insolation window: a table of astronomical insolation at the top of the
// atmosphere over a stretch of time before the present, from an orbital
// parameters file chosen when the window is first used.

#include "timeseries/insolation.h"
#include "timeseries/orbital.h"
#include "ui/options.h"
#include "ui/analysisform.h"

#include <QString>

#include <optional>

class TinsolationForm : public ui::AnalysisForm {
    Q_OBJECT
public:
    static constexpr ui::Description description{"Insolation", "insolation.html", {620, 470}};
    explicit TinsolationForm(QWidget* owner);

    // Sets the start to "-2" and shows the window; at the first call asks for
    // the orbital parameters file.
    void execute();
    void computeButtonClick();

    const QString& fileName() const { return insolationfilename; }
    // How many times the orbital file was read (a seam for tests).
    int fileReads() const { return m_data.fileReads(); }

private:
    // The options of a series; its refusal shown, and nothing.
    std::optional<timeseries::insolation::SeriesOptions> readOptions();
    // The output mode and month chosen (the typed values are bound).
    timeseries::insolation::Request choices() const;
    // "Computing" in the status until the run ends; a cancelled or failed
    // run clears it.
    void showComputing();
    void applyMode();

    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QLineEdit* startEdit = nullptr;
    QLineEdit* endEdit = nullptr;
    QLineEdit* stepEdit = nullptr;
    QLineEdit* latEdit = nullptr;
    QLineEdit* longEdit = nullptr;
    QLineEdit* meanlongEdit = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QGroupBox* datesBox = nullptr;
    QRadioButton* monthButtons[12] = {};
    QPushButton* computeButton = nullptr;
    QLabel* statusLabel = nullptr;
    ui::ResultGrid* Grid1 = nullptr;

    // The span and step, always read; the latitude and the two longitudes,
    // read where the output mode uses them.
    ui::BoundOptions<timeseries::insolation::Request> m_span{this}, m_latitude{this}, m_trueLongitude{this},
        m_meanLongitude{this};
    QString insolationfilename;
    bool m_asked = false;
    timeseries::orbital::OrbitalData m_data;
};
