// The construction of the window "Auswertung": sources, filters, the
// progress of the reading, the tables and charts, and the exports.
#include "statswindow/ChartView.h"
#include "statswindow/StatsForm.h"
#include "statswindow/StatsTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace veltrano {

namespace {

// Sets the object name that findChild looks up and the name a screen reader speaks, and returns
// the widget so creating and naming fit in one expression.
template <typename W>
W* named(W* widget, const char* objectName, const QString& accessibleName)
{
    widget->setObjectName(QLatin1String(objectName));
    widget->setAccessibleName(accessibleName);
    return widget;
}

QPushButton* button(const char* objectName, const QString& text, const QString& accessibleName)
{
    return named(new QPushButton(text), objectName, accessibleName);
}

} // namespace

// Builds the window top to bottom: sources, filter row, hidden progress row, summary label, tabs,
// export row. The constructor calls it before connecting signals, and those connections need every
// member pointer set.
void TStatsForm::build()
{
    auto* layout = new QVBoxLayout(this);

    auto* sources = new QGroupBox(QStringLiteral("Pr\u00FCfprotokolle"));
    auto* sourceGrid = new QGridLayout(sources);
    PathEdit = named(new QLineEdit, "PathEdit", QStringLiteral("Pfad einer Datei oder eines Ordners"));
    PathEdit->setPlaceholderText(QStringLiteral("Datei oder Ordner (Enter f\u00FCgt hinzu)"));
    // The & in a button text marks its Alt shortcut letter.
    AddButton = button("AddButton", QStringLiteral("&Hinzuf\u00FCgen"), QStringLiteral("Pfad hinzuf\u00FCgen"));
    FilesButton = button("FilesButton", QStringLiteral("&Dateien\u2026"), QStringLiteral("Dateien w\u00E4hlen"));
    FolderButton = button("FolderButton", QStringLiteral("&Ordner\u2026"), QStringLiteral("Ordner w\u00E4hlen"));
    RemoveButton = button("RemoveButton", QStringLiteral("&Entfernen"), QStringLiteral("Quelle entfernen"));
    SourceList = named(new QListWidget, "SourceList", QStringLiteral("Gew\u00E4hlte Dateien und Ordner"));
    SourceList->setMaximumHeight(90);
    sourceGrid->addWidget(PathEdit, 0, 0);
    sourceGrid->addWidget(AddButton, 0, 1);
    sourceGrid->addWidget(FilesButton, 0, 2);
    sourceGrid->addWidget(FolderButton, 0, 3);
    // The source list sits under the path field, and the remove button sits top-aligned beside it.
    sourceGrid->addWidget(SourceList, 1, 0);
    sourceGrid->addWidget(RemoveButton, 1, 1, Qt::AlignTop);
    layout->addWidget(sources);

    auto* filters = new QHBoxLayout;
    FromCheck =
        named(new QCheckBox(QStringLiteral("Pr\u00FCfdatum &ab")), "FromCheck", QStringLiteral("Pr\u00FCfdatum ab"));
    // By default the period runs from one month ago to today. Both date edits start disabled, and
    // filter reads a date only while its checkbox is ticked.
    FromDate =
        named(new QDateEdit(QDate::currentDate().addMonths(-1)), "FromDate", QStringLiteral("Erstes Pr\u00FCfdatum"));
    ToCheck = named(new QCheckBox(QStringLiteral("&bis")), "ToCheck", QStringLiteral("Pr\u00FCfdatum bis"));
    ToDate = named(new QDateEdit(QDate::currentDate()), "ToDate", QStringLiteral("Letztes Pr\u00FCfdatum"));
    for (QDateEdit* date : {FromDate, ToDate}) {
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        date->setCalendarPopup(true);
        date->setEnabled(false);
    }
    // Each date edit is enabled exactly while its checkbox is ticked.
    connect(FromCheck, &QCheckBox::toggled, FromDate, &QWidget::setEnabled);
    connect(ToCheck, &QCheckBox::toggled, ToDate, &QWidget::setEnabled);
    auto* levelLabel = new QLabel(QStringLiteral("Bewertungs&gruppe"));
    LevelBox = named(new QComboBox, "LevelBox", QStringLiteral("Bewertungsgruppe"));
    // filter casts the index to QualityLevel, so "alle" must stay at index 0 and B, C, D must
    // follow in the enum's order.
    LevelBox->addItems({QStringLiteral("alle"), QStringLiteral("B (hoch)"), QStringLiteral("C (mittel)"),
                        QStringLiteral("D (niedrig)")});
    levelLabel->setBuddy(LevelBox);
    EvaluateButton = button("EvaluateButton", QStringLiteral("Aus&werten"), QStringLiteral("Auswerten"));
    EvaluateButton->setDefault(true);
    for (QWidget* w : std::initializer_list<QWidget*>{FromCheck, FromDate, ToCheck, ToDate, levelLabel, LevelBox})
        filters->addWidget(w);
    filters->addStretch();
    filters->addWidget(EvaluateButton);
    layout->addLayout(filters);

    auto* progress = new QHBoxLayout;
    Progress = named(new QProgressBar, "Progress", QStringLiteral("Fortschritt des Einlesens"));
    // The range 0 to 100 matches the whole percents that evaluate posts; Qt replaces %p with that
    // percent.
    Progress->setRange(0, 100);
    Progress->setFormat(QStringLiteral("%p % eingelesen"));
    CancelButton = button("CancelButton", QStringLiteral("Abbrechen"), QStringLiteral("Einlesen abbrechen"));
    progress->addWidget(Progress);
    progress->addWidget(CancelButton);
    // Hidden until evaluate shows them; stop hides them again.
    Progress->hide();
    CancelButton->hide();
    layout->addLayout(progress);

    SummaryLabel = named(new QLabel(QStringLiteral("Noch nichts ausgewertet: Dateien oder Ordner w\u00E4hlen, dann "
                                                   "\u00BBAuswerten\u00AB.")),
                         "SummaryLabel", QStringLiteral("Ergebnis des Einlesens"));
    SummaryLabel->setWordWrap(true);
    // The text can be selected, so the figures can be copied.
    SummaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(SummaryLabel);

    Tabs = named(new QTabWidget, "Tabs", QStringLiteral("Tabellen und Diagramme"));
    WelderTable =
        makeStatsTable(groupTitles(QStringLiteral("Schwei\u00DFer")), QStringLiteral("Quoten je Schwei\u00DFer"));
    ProcessTable = makeStatsTable(groupTitles(QStringLiteral("Prozess")), QStringLiteral("Quoten je Prozess"));
    LevelTable =
        makeStatsTable(groupTitles(QStringLiteral("Bewertungsgruppe")), QStringLiteral("Quoten je Bewertungsgruppe"));
    RowTable = makeStatsTable(rowTitles(), QStringLiteral("Befunde nach Katalogzeile"));
    // makeStatsTable sets only the accessible name, so the object names are given here.
    WelderTable->setObjectName(QStringLiteral("WelderTable"));
    ProcessTable->setObjectName(QStringLiteral("ProcessTable"));
    LevelTable->setObjectName(QStringLiteral("LevelTable"));
    RowTable->setObjectName(QStringLiteral("RowTable"));
    ParetoView =
        named(new ChartView, "ParetoView", QStringLiteral("Pareto-Diagramm der zur\u00FCckgewiesenen Befunde"));
    WelderRateView = named(new ChartView, "WelderRateView",
                           QStringLiteral("Diagramm der Zur\u00FCckweisungsquote je Schwei\u00DFer"));
    NotesList = named(new QListWidget, "NotesList", QStringLiteral("Dateien au\u00DFerhalb der Zahlen"));
    Tabs->addTab(WelderTable, QStringLiteral("Schwei\u00DFer"));
    Tabs->addTab(ProcessTable, QStringLiteral("Prozess"));
    Tabs->addTab(LevelTable, QStringLiteral("Bewertungsgruppe"));
    Tabs->addTab(RowTable, QStringLiteral("Unregelm\u00E4\u00DFigkeiten"));
    Tabs->addTab(ParetoView, QStringLiteral("Pareto-Diagramm"));
    Tabs->addTab(WelderRateView, QStringLiteral("Quote je Schwei\u00DFer"));
    Tabs->addTab(NotesList, QStringLiteral("Hinweise"));
    // The row of tabs is a control of its own for a screen reader.
    Tabs->tabBar()->setAccessibleName(QStringLiteral("Auswahl der Tabelle oder des Diagramms"));
    // Stretch 1 gives the tabs all the spare height.
    layout->addWidget(Tabs, 1);

    auto* exports = new QHBoxLayout;
    PdfButton =
        button("PdfButton", QStringLiteral("Als &PDF speichern\u2026"), QStringLiteral("Bericht als PDF speichern"));
    CsvButton = button("CsvButton", QStringLiteral("Tabelle als &CSV speichern\u2026"),
                       QStringLiteral("Gezeigte Tabelle als CSV speichern"));
    PngButton = button("PngButton", QStringLiteral("Diagramm als P&NG speichern\u2026"),
                       QStringLiteral("Gezeigtes Diagramm als PNG speichern"));
    exports->addStretch();
    // Disabled until showFigures enables them after the first reading. After a cancelled reading
    // only PDF is enabled.
    for (QPushButton* b : {PdfButton, CsvButton, PngButton}) {
        b->setEnabled(false);
        exports->addWidget(b);
    }
    layout->addLayout(exports);
}

} // namespace veltrano
