/*
 * Runs the evaluation window. Sources gathered from the path field and the file dialogs are read
 * on a QThread made in evaluate. That thread opens its own Catalogue, summarizes the files, posts
 * progress to the bar and checks a shared cancel flag on each progress call. When it finishes,
 * finish joins it through stop, then either reports why the catalogue failed or keeps the summary
 * and fills the tables, charts and notes in showFigures. Double clicks filter the kept welds into
 * a dialog through showWelds, and the exports write the kept summary or the chart shown, with a
 * warning box when writing fails.
 */
#include "statswindow/StatsForm.h"

#include "catalogue/Catalogue.h"
#include "evaluation/WeldWords.h"
#include "record/CatalogueRows.h"
#include "stats/StatsText.h"
#include "stats/StatsWords.h"
#include "statsprint/StatsPrint.h"
#include "statswindow/ChartView.h"
#include "statswindow/StatsTables.h"

#include "print/OutputFile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

namespace veltrano {

TStatsForm::TStatsForm(std::filesystem::path catalogueFile, OpenRecord openRecord, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_catalogueFile(std::move(catalogueFile))
    , m_openRecord(std::move(openRecord))
{
    setObjectName(QStringLiteral("StatsForm"));
    setWindowTitle(kStatsWindowTitle);
    setAccessibleName(kStatsWindowTitle);
    build();
    resize(980, 680);

    // Enter in the path field acts as the add button, so both ways go through addSource and then
    // clear the field.
    connect(PathEdit, &QLineEdit::returnPressed, AddButton, &QPushButton::click);
    connect(AddButton, &QPushButton::clicked, this, [this] {
        addSource(PathEdit->text().trimmed());
        PathEdit->clear();
    });
    connect(FilesButton, &QPushButton::clicked, this, &TStatsForm::chooseFiles);
    connect(FolderButton, &QPushButton::clicked, this, &TStatsForm::chooseFolder);
    // Deleting a QListWidgetItem also takes it out of its list, so this removes every selected
    // source.
    connect(RemoveButton, &QPushButton::clicked, this, [this] { qDeleteAll(SourceList->selectedItems()); });
    connect(EvaluateButton, &QPushButton::clicked, this, &TStatsForm::evaluate);
    // m_cancel is null until the first evaluate. Setting it only asks summarize to stop at its
    // next progress call; the thread itself is joined later in finish or stop.
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        if (m_cancel)
            m_cancel->store(true);
    });
    connect(PdfButton, &QPushButton::clicked, this, [this] {
        const QString file = askTarget(QStringLiteral("Auswertung als PDF speichern"), QStringLiteral("pdf"),
                                       QStringLiteral("PDF-Dateien (*.pdf)"));
        if (!file.isEmpty())
            exportPdf(file);
    });
    connect(CsvButton, &QPushButton::clicked, this, [this] {
        const QString file = askTarget(QStringLiteral("Tabelle als CSV speichern"), QStringLiteral("csv"),
                                       QStringLiteral("CSV-Dateien (*.csv)"));
        if (!file.isEmpty())
            exportCsv(file);
    });
    connect(PngButton, &QPushButton::clicked, this, [this] {
        const QString file = askTarget(QStringLiteral("Diagramm als PNG speichern"), QStringLiteral("png"),
                                       QStringLiteral("PNG-Bilder (*.png)"));
        if (!file.isEmpty())
            exportPng(file);
    });

    // The welds behind a number: the group's or the catalogue row's.
    const auto byGroup = [this](QTableWidget* table, auto member, const QString& what) {
        // The key is read from kKeyRole of column 0, not from the visible line order. The data
        // travels with the item, so the lookup still matches after the user has sorted the table.
        connect(table, &QTableWidget::cellDoubleClicked, this, [this, table, member, what](int line) {
            const QString name = table->item(line, 0)->data(kKeyRole).toString();
            const std::string key = name.toStdString();
            // The group's member of each weld is compared with the key as std::string; for the
            // level table that is the letter that levelLetter gives.
            showWelds(what.arg(name), [member, key](const stats::WeldEntry& w) { return member(w) == key; });
        });
    };
    byGroup(
        WelderTable, [](const stats::WeldEntry& w) { return w.welder; }, QStringLiteral("N\u00E4hte von %1"));
    byGroup(
        ProcessTable, [](const stats::WeldEntry& w) { return w.process; }, QStringLiteral("N\u00E4hte im Prozess %1"));
    byGroup(
        LevelTable, [](const stats::WeldEntry& w) { return std::string(levelLetter(w.level)); },
        QStringLiteral("N\u00E4hte der Bewertungsgruppe %1"));
    // The catalogue row number stored in kKeyRole. A weld is listed once when any of its rows
    // equals it, even if several of its findings have that row.
    connect(RowTable, &QTableWidget::cellDoubleClicked, this, [this](int line) {
        const int row = RowTable->item(line, 0)->data(kKeyRole).toInt();
        showWelds(
            QStringLiteral("N\u00E4hte mit Befunden der Katalogzeile %1").arg(row),
            [row](const stats::WeldEntry& w) { return std::find(w.rows.begin(), w.rows.end(), row) != w.rows.end(); });
    });
}

TStatsForm::~TStatsForm()
{
    // The thread's lambda writes through shared pointers and posts to Progress, so it is joined
    // before the window and its widgets go away.
    stop();
}

void TStatsForm::closeEvent(QCloseEvent* event)
{
    stop();
    event->accept();
}

void TStatsForm::stop()
{
    // With no reading running there is nothing to do, which also makes a second call harmless.
    if (!m_thread)
        return;
    // Sets the flag, then blocks the window's thread until the worker returns. summarize sees the
    // flag at its next progress call; the catalogue's Open is not checked for it.
    m_cancel->store(true);
    m_thread->wait();
    delete m_thread;
    // finish treats a null m_thread as "already stopped" and returns early, so a finished
    // notification that arrives after a cancel or a close does nothing.
    m_thread = nullptr;
    Progress->hide();
    CancelButton->hide();
    EvaluateButton->setEnabled(true);
}

void TStatsForm::addSource(const QString& path)
{
    // Empty paths, and paths already listed with exactly the same text, are ignored.
    if (path.isEmpty() || !SourceList->findItems(path, Qt::MatchExactly).isEmpty())
        return;
    SourceList->addItem(QDir::toNativeSeparators(path));
}

void TStatsForm::chooseFiles()
{
    const QStringList files =
        QFileDialog::getOpenFileNames(this, QStringLiteral("Pr\u00FCfprotokolle w\u00E4hlen"), QString(),
                                      QStringLiteral("Pr\u00FCfprotokolle (*.vrec);;Alle Dateien (*)"));
    for (const QString& file : files)
        addSource(file);
}

void TStatsForm::chooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Ordner mit Pr\u00FCfprotokollen"));
    if (!folder.isEmpty())
        addSource(folder);
}

stats::Filter TStatsForm::filter() const
{
    stats::Filter f;
    // ISO text (yyyy-MM-dd) sorts like the date itself, which lets evaluate compare from and to as
    // plain strings.
    if (FromCheck->isChecked())
        f.from = FromDate->date().toString(Qt::ISODate).toStdString();
    if (ToCheck->isChecked())
        f.to = ToDate->date().toString(Qt::ISODate).toStdString();
    // Index 0 ("alle") leaves the level unset. Indices 1 to 3 are cast straight to QualityLevel,
    // so the combo's entries must stay in the enum's order.
    if (LevelBox->currentIndex() > 0)
        f.level = static_cast<QualityLevel>(LevelBox->currentIndex());
    return f;
}

void TStatsForm::evaluate()
{
    // Only one reading at a time. The button is disabled while one runs, but evaluate is public.
    if (m_thread)
        return;
    if (SourceList->count() == 0) {
        SummaryLabel->setText(QStringLiteral("Keine Dateien oder Ordner gew\u00E4hlt."));
        return;
    }
    const stats::Filter f = filter();
    if (f.from && f.to && *f.from > *f.to) {
        SummaryLabel->setText(QStringLiteral("Das erste Pr\u00FCfdatum liegt nach dem letzten: nichts ausgewertet."));
        return;
    }
    // The list shows native separators; they are turned back to '/' and passed as UTF-16 so that
    // non-ASCII paths survive the conversion.
    std::vector<std::filesystem::path> inputs;
    for (int i = 0; i < SourceList->count(); ++i)
        inputs.push_back(
            std::filesystem::path(QDir::fromNativeSeparators(SourceList->item(i)->text()).toStdU16String()));

    m_filter = f;
    // A new flag for each run, so a cancel of an earlier run cannot stop this one.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    // The worker writes summary and catalogueProblem before it ends, and the finished handler
    // reads them only afterwards; the shared pointers keep both alive for whichever side outlives
    // the other.
    auto summary = std::make_shared<stats::Summary>();
    auto catalogueProblem = std::make_shared<std::string>(); // why the catalogue did not open
    auto cancel = m_cancel;
    QProgressBar* bar = Progress;
    const std::filesystem::path catalogueFile = m_catalogueFile;
    // Off the window's thread: the window stays responsive and "Abbrechen" is heard.
    m_thread = QThread::create([=] {
        // The catalogue is opened anew on the worker thread on each run. On CatalogueError the
        // reason is kept and the summary stays default.
        Catalogue catalogue(catalogueFile);
        try {
            catalogue.Open();
        } catch (const CatalogueError& e) {
            *catalogueProblem = e.what();
            return;
        }
        const record::CatalogueRowsOf<Catalogue> rows(catalogue);
        // shown starts at -1 so that the first call, even at 0 %, posts a value. After that only a
        // change of whole percent posts: 3 of 7 files gives 42, 4 of 7 gives 57. A total of 0
        // counts as 100.
        int shown = -1;
        *summary = stats::summarize(inputs, f, rows, [&](std::size_t done, std::size_t total) {
            const int percent = total ? static_cast<int>(done * 100 / total) : 100;
            if (percent != shown) {
                shown = percent;
                // The bar lives in the window's thread, so setValue is queued there instead of
                // being called from the worker.
                QMetaObject::invokeMethod(
                    bar, [bar, percent] { bar->setValue(percent); }, Qt::QueuedConnection);
            }
            // Returning false asks summarize to stop early.
            return !cancel->load();
        });
    });
    // With this as the context, finish runs in the window's thread after the worker ends and may
    // touch widgets.
    connect(m_thread, &QThread::finished, this,
            [this, summary, catalogueProblem] { finish(summary, *catalogueProblem); });
    Progress->setValue(0);
    Progress->show();
    CancelButton->show();
    EvaluateButton->setEnabled(false);
    SummaryLabel->setText(QStringLiteral("Die Pr\u00FCfprotokolle werden eingelesen \u2026"));
    m_thread->start();
}

void TStatsForm::finish(std::shared_ptr<stats::Summary> summary, const std::string& catalogueProblem)
{
    if (!m_thread)
        return; // stopped already: cancelled, or the window closed
    // Here stop only joins and deletes the ended thread and restores the progress row and the
    // buttons; setting the flag at this point changes nothing.
    stop();
    // evaluated is not emitted on this path, only after figures have been stored.
    if (!catalogueProblem.empty()) {
        // Without the catalogue no finding can be judged: nothing is counted,
        // and figures shown before stay as they were.
        SummaryLabel->setText(QStringLiteral("Der Katalog l\u00E4sst sich nicht \u00F6ffnen, nichts ausgewertet: %1")
                                  .arg(QString::fromStdString(catalogueProblem)));
        return;
    }
    // Replaces the figures shown before, including a partial result when the reading was
    // cancelled.
    m_summary = std::move(*summary);
    showFigures(*m_summary);
    emit evaluated();
}

void TStatsForm::showFigures(const stats::Summary& s)
{
    QString text = QString::fromStdString(stats::countsText(s));
    // A cancelled reading puts its notice in front of the counts.
    if (s.cancelled)
        text = QString::fromStdString(stats::cancelledText(s)) + QLatin1Char(' ') + text;
    const stats::Tally& t = s.total;
    // Rates come as optional tenths of a percent; an empty one, where nothing was judged, is shown
    // as a dash.
    const auto rate = [](std::optional<std::int64_t> tenths) {
        return tenths ? QString::fromStdString(stats::percentText(tenths, ",")) + QStringLiteral(" %")
                      : QStringLiteral("\u2013");
    };
    text += QStringLiteral(".\nAlle N\u00E4hte: %1 beurteilt, %2 zur\u00FCckgewiesen (%3 der N\u00E4hte, %4 der "
                           "L\u00E4nge), %5 offen.")
                .arg(t.welds)
                .arg(t.rejectedWelds)
                .arg(rate(t.rateWelds()), rate(t.rateLength()))
                .arg(t.openWelds);
    SummaryLabel->setText(text);

    fillGroups(WelderTable, s.byWelder);
    fillGroups(ProcessTable, s.byProcess);
    fillGroups(LevelTable, s.byLevel);
    fillRows(RowTable, s.rows);
    // Both charts are built at 250×120 mm; ChartView scales them to its own size.
    ParetoView->setChart(statsprint::paretoChart(s, 250, 120));
    WelderRateView->setChart(statsprint::welderRateChart(s, 250, 120));
    NotesList->clear();
    // The notes are worded against m_filter, which evaluate set for the figures now shown.
    for (const std::string& note : stats::noteLines(s, m_filter))
        NotesList->addItem(QString::fromStdString(note));
    // The printed report says when the reading was stopped; a table or a
    // chart alone could not, so they are not exported from part of the files.
    PdfButton->setEnabled(true);
    // PDF is always possible once figures exist; CSV and PNG stay off after a cancelled reading.
    for (QPushButton* b : {CsvButton, PngButton})
        b->setEnabled(!s.cancelled);
}

void TStatsForm::showWelds(const QString& title, const std::function<bool(const stats::WeldEntry&)>& which)
{
    // Double clicks before the first successful evaluation do nothing.
    if (!m_summary)
        return;
    std::vector<const stats::WeldEntry*> welds;
    // Pointers into m_summary->welds; they are only used by fillWelds right below, before
    // m_summary can be replaced.
    for (const stats::WeldEntry& w : m_summary->welds)
        if (which(w))
            welds.push_back(&w);
    // Not modal and deleted on close, so several weld lists can be open side by side.
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("WeldList"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    dialog->setAccessibleName(title);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(
        QStringLiteral("%1 N\u00E4hte \u00B7 Doppelklick \u00F6ffnet das Pr\u00FCfprotokoll").arg(welds.size())));
    QTableWidget* table = makeStatsTable(weldTitles(), title);
    table->setObjectName(QStringLiteral("WeldTable"));
    fillWelds(table, welds);
    layout->addWidget(table);
    auto* open = new QPushButton(QStringLiteral("Pr\u00FCfprotokoll \u00F6&ffnen"));
    open->setObjectName(QStringLiteral("OpenRecordButton"));
    open->setAccessibleName(QStringLiteral("Pr\u00FCfprotokoll der gew\u00E4hlten Naht \u00F6ffnen"));
    layout->addWidget(open, 0, Qt::AlignRight);
    // Column 0 holds the full file path in kKeyRole. A line of -1, which currentRow gives when
    // nothing is current, is skipped, as is a missing OpenRecord callback.
    const auto openLine = [this, table](int line) {
        if (line >= 0 && m_openRecord)
            m_openRecord(table->item(line, 0)->data(kKeyRole).toString());
    };
    connect(table, &QTableWidget::cellDoubleClicked, dialog, openLine);
    connect(open, &QPushButton::clicked, dialog, [table, openLine] { openLine(table->currentRow()); });
    dialog->resize(760, 360);
    dialog->show();
}

QString TStatsForm::askTarget(const QString& title, const QString& suffix, const QString& filterText)
{
    // Proposes "Auswertung.<suffix>" in the documents folder, or in the home folder when there is
    // none.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::homePath();
    QString file = QFileDialog::getSaveFileName(this, title, QDir(dir).filePath(QStringLiteral("Auswertung.") + suffix),
                                                filterText);
    // A name typed without a suffix gets one ("Bericht" becomes "Bericht.pdf"); a name with any
    // other suffix is kept as typed.
    if (!file.isEmpty() && QFileInfo(file).suffix().isEmpty())
        file += QLatin1Char('.') + suffix;
    return file;
}

namespace {

// Shows the writer's error text in a warning box only on failure and passes ok through, so each
// export is a single expression.
bool reportFailure(QWidget* parent, bool ok, const QString& error)
{
    if (!ok)
        QMessageBox::warning(parent, kStatsWindowTitle, error);
    return ok;
}

} // namespace

bool TStatsForm::exportPdf(const QString& file)
{
    QString error;
    // Without a summary it returns false before anything is written.
    return m_summary && reportFailure(this, statsprint::writeStatsPdf(file, *m_summary, m_filter, &error), error);
}

bool TStatsForm::exportCsv(const QString& file)
{
    if (!m_summary)
        return false;
    // The table shown; from a chart's tab, the table it is drawn from.
    stats::Table table = stats::Table::Welder;
    const QWidget* shown = Tabs->currentWidget();
    if (shown == ProcessTable)
        table = stats::Table::Process;
    else if (shown == LevelTable)
        table = stats::Table::Level;
    else if (shown == RowTable || shown == ParetoView)
        table = stats::Table::Row;
    QString error;
    const QByteArray csv = QByteArray::fromStdString(stats::csvTable(*m_summary, table));
    return reportFailure(this, print::writeOutput(file, csv, &error), error);
}

bool TStatsForm::exportPng(const QString& file)
{
    if (!m_summary)
        return false;
    // Every tab other than the welder rate chart exports the Pareto chart.
    const ChartView* view = Tabs->currentWidget() == WelderRateView ? WelderRateView : ParetoView;
    QString error;
    return reportFailure(this, statsprint::writeChartPng(file, view->chart(), &error), error);
}

TStatsForm* showStatsWindow(QWidget* owner, const std::filesystem::path& catalogueFile,
                            TStatsForm::OpenRecord openRecord)
{
    // The existing form is found among owner's direct children by the object name set in the
    // constructor. A later call reuses it and ignores the catalogueFile and openRecord it is
    // given.
    auto* form = owner->findChild<TStatsForm*>(QStringLiteral("StatsForm"), Qt::FindDirectChildrenOnly);
    if (!form)
        form = new TStatsForm(catalogueFile, std::move(openRecord), owner);
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

} // namespace veltrano
