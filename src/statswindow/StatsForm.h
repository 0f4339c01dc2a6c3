#pragma once
// The window "Auswertung": the figures of many inspection records at once.
// The coordinator chooses record files and folders, the period and the
// quality level; the records are read off the window's thread (a progress
// bar with "Abbrechen", the window stays responsive), and the figures stand
// in sortable tables and two charts: the Pareto of the rejected findings
// and the rejection rate per welder.  A double click on a welder or a
// catalogue row lists the welds behind the number, and a double click there
// opens the record.  The report goes out as PDF (A4 landscape), a table as
// CSV and a chart as PNG, each drawn by the one renderer of statsprint.

#include "stats/Statistics.h"
#include "statsprint/StatsDrawing.h"

#include <QWidget>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QThread;

namespace veltrano {

class ChartView;

inline const QString kStatsWindowTitle = QStringLiteral("Auswertung");

class TStatsForm : public QWidget {
    Q_OBJECT
public:
    // Opens a record file, in the record window.
    using OpenRecord = std::function<void(const QString& file)>;

    TStatsForm(std::filesystem::path catalogueFile, OpenRecord openRecord, QWidget* parent = nullptr);
    ~TStatsForm() override;

    // Adds a record file or a folder to the sources.
    void addSource(const QString& path);
    // Reads and sums the sources in the background.
    void evaluate();
    bool isRunning() const { return m_thread != nullptr; }
    const std::optional<stats::Summary>& summary() const { return m_summary; }

    // Writes the report, the table shown or the chart shown; false with a
    // message box naming the reason.
    bool exportPdf(const QString& file);
    bool exportCsv(const QString& file);
    bool exportPng(const QString& file);

    QLineEdit* PathEdit = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* FilesButton = nullptr;
    QPushButton* FolderButton = nullptr;
    QPushButton* RemoveButton = nullptr;
    QListWidget* SourceList = nullptr;
    QCheckBox* FromCheck = nullptr;
    QDateEdit* FromDate = nullptr;
    QCheckBox* ToCheck = nullptr;
    QDateEdit* ToDate = nullptr;
    QComboBox* LevelBox = nullptr;
    QPushButton* EvaluateButton = nullptr;
    QProgressBar* Progress = nullptr;
    QPushButton* CancelButton = nullptr;
    QLabel* SummaryLabel = nullptr;
    QTabWidget* Tabs = nullptr;
    QTableWidget* WelderTable = nullptr;
    QTableWidget* ProcessTable = nullptr;
    QTableWidget* LevelTable = nullptr;
    QTableWidget* RowTable = nullptr;
    QListWidget* NotesList = nullptr;
    ChartView* ParetoView = nullptr;
    ChartView* WelderRateView = nullptr;
    QPushButton* PdfButton = nullptr;
    QPushButton* CsvButton = nullptr;
    QPushButton* PngButton = nullptr;

signals:
    // The reading has ended (also when cancelled).
    void evaluated();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void chooseFiles();
    void chooseFolder();
    // The reading has ended: its figures, or why the catalogue did not open.
    void finish(std::shared_ptr<stats::Summary> summary, const std::string& catalogueProblem);
    void showFigures(const stats::Summary& summary);
    void showWelds(const QString& title, const std::function<bool(const stats::WeldEntry&)>& which);
    void stop();
    QString askTarget(const QString& title, const QString& suffix, const QString& filter);
    stats::Filter filter() const;

    std::filesystem::path m_catalogueFile;
    OpenRecord m_openRecord;
    std::optional<stats::Summary> m_summary;
    stats::Filter m_filter; // of the figures shown
    QThread* m_thread = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancel;
};

// The main window's and the record window's command "Auswertung": the one
// window beside owner, made on the first call.
TStatsForm* showStatsWindow(QWidget* owner, const std::filesystem::path& catalogueFile,
                            TStatsForm::OpenRecord openRecord);

} // namespace veltrano
