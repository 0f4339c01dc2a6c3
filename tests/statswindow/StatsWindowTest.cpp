// The window "Auswertung", driven as a welding coordinator does: a folder
// typed in, "Auswerten" clicked, the tables read and sorted, the welds
// behind a number listed and their record opened in the record window, the
// date filter typed, and the report saved through the file dialog.
#include "../stats/StatsRecords.h"
#include "RecordWindowDriving.h"
#include "WindowTestSupport.h"
#include "statswindow/ChartView.h"
#include "statswindow/StatsForm.h"
#include "window/ENUnit3.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace veltrano;
using namespace veltrano::test::recordwindow;

namespace {

// An empty string for a cell that has no item, so comparisons fail with a message instead of
// crashing.
QString text(const QTableWidget* table, int line, int column)
{
    const QTableWidgetItem* item = table->item(line, column);
    return item ? item->text() : QString();
}

// Clicks the middle of the header section, in the header viewport's coordinates;
// sectionViewportPosition takes scrolling into account.
void clickHeader(QTableWidget* table, int column)
{
    QHeaderView* header = table->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// The single click makes the cell current first, as a user's first click would, before the double
// click that opens it.
void doubleClickCell(QTableWidget* table, int line, int column)
{
    const QRect cell = table->visualItemRect(table->item(line, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// The line whose first column equals first, or -1 when there is none.
int lineOf(const QTableWidget* table, const QString& first)
{
    for (int i = 0; i < table->rowCount(); ++i)
        if (text(table, i, 0) == first)
            return i;
    return -1;
}

} // namespace

// The record folder is written once for all slots, while m_opened, which collects each file the
// form asks to open, is emptied before each slot.
class StatsWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QStringList m_opened;

    std::unique_ptr<TStatsForm> makeStatsForm()
    {
        // The form is given the built catalogue and a callback that only records the file it is
        // asked to open, so no record window opens here.
        auto form =
            std::make_unique<TStatsForm>(test::builtCatalogue(), [this](const QString& file) { m_opened << file; });
        form->show();
        form->activateWindow();
        // QVERIFY returns from the function it fails in and so needs a function without a return
        // value; the lambda gives it one.
        [&] { QVERIFY(QTest::qWaitForWindowActive(form.get())); }();
        return form;
    }

    // The folder typed into the path field and taken with Enter, then "Auswerten".
    void evaluateFolder(TStatsForm& form)
    {
        // Enter takes the typed path into the source list, which must then hold exactly this
        // folder.
        click(form.PathEdit);
        type(m_dir.path());
        key(Qt::Key_Return);
        QCOMPARE(form.SourceList->count(), 1);
        // The spy is set up before the click so an evaluation that ends quickly is not missed; it
        // waits up to 30 s.
        QSignalSpy done(&form, &TStatsForm::evaluated);
        click(form.EvaluateButton);
        QVERIFY(done.wait(30000));
        QVERIFY(form.summary().has_value());
        QVERIFY(!form.Progress->isVisible());
    }

    // The window "Auswertung" opened from owner's menu by keys, active.
    void openFromMenu(QWidget& owner, Qt::Key menuKey, Qt::Key itemKey, TStatsForm** opened)
    {
        // Alt with the menu key opens the menu; the item key picks its entry once the popup is
        // active.
        key(menuKey, Qt::AltModifier);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
        QTest::keyClick(menu, itemKey);
        TStatsForm* form = nullptr;
        // The window is looked up among owner's children and must become the active window before
        // it is used.
        QTRY_VERIFY((form = owner.findChild<TStatsForm*>()) && form->isVisible());
        QTRY_VERIFY(QApplication::activeWindow() == form);
        *opened = form;
    }

    // The folder evaluated, then weld B1 of Schulz opened from the welds
    // behind his number.
    void openWeldB1(TStatsForm& form)
    {
        evaluateFolder(form);
        // Schulz's list holds A3 and B1; its second line, column 1, is B1.
        doubleClickCell(form.WelderTable, lineOf(form.WelderTable, QStringLiteral("Schulz")), 0);
        QDialog* list = nullptr;
        QTRY_VERIFY((list = form.findChild<QDialog*>(QStringLiteral("WeldList"))) && list->isVisible());
        doubleClickCell(list->findChild<QTableWidget*>(QStringLiteral("WeldTable")), 1, 1); // B1
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The same folder serves every slot, since no slot writes into it except the report files
        // of the saving test.
        test::writeStatsRecords(m_dir.path().toStdString());
    }

    void init() { m_opened.clear(); }

    void figuresOfAFolderInTablesAndCharts()
    {
        auto form = makeStatsForm();
        evaluateFolder(*form);
        // The window shows the figures of StatisticsTest with a decimal comma: 66,7 % and 38,7 %.
        const QString summary = form->SummaryLabel->text();
        QVERIFY2(
            summary.contains(QStringLiteral("3 Pr\u00FCfprotokolle in den Zahlen (3 gelesen), 1 \u00FCbersprungen, "
                                            "1 doppelt")),
            qPrintable(summary));
        QVERIFY2(
            summary.contains(QStringLiteral("6 beurteilt, 4 zur\u00FCckgewiesen (66,7 % der N\u00E4hte, 38,7 % der "
                                            "L\u00E4nge), 1 offen")),
            qPrintable(summary));

        const QTableWidget* welders = form->WelderTable;
        // Three lines: Meier, Schulz and the group without a name.
        QCOMPARE(welders->rowCount(), 3);
        const int meier = lineOf(welders, QStringLiteral("Meier"));
        QCOMPARE(text(welders, meier, 2), QStringLiteral("375,5"));
        QCOMPARE(text(welders, meier, 5), QStringLiteral("75,0"));
        QCOMPARE(text(welders, meier, 6), QStringLiteral("73,4"));
        // Where nothing was judged, the rate column shows an en dash instead of a number.
        QCOMPARE(text(welders, lineOf(welders, QStringLiteral("(ohne Angabe)")), 5), QStringLiteral("\u2013"));
        QCOMPARE(text(form->RowTable, 0, 0), QStringLiteral("1")); // Pareto order
        QCOMPARE(text(form->RowTable, 1, 0), QStringLiteral("13"));

        // A click on "Quote Nähte %" sorts by the number (nothing judged first), a second click turns it round.
        form->Tabs->setCurrentWidget(form->WelderTable);
        // Ascending by the welds' rate: the group without a rate first, then Schulz at 50,0 and
        // Meier at 75,0.
        clickHeader(form->WelderTable, 5);
        QCOMPARE(text(welders, 0, 0), QStringLiteral("(ohne Angabe)"));
        QCOMPARE(text(welders, 1, 0), QStringLiteral("Schulz"));
        QCOMPARE(text(welders, 2, 0), QStringLiteral("Meier"));
        clickHeader(form->WelderTable, 5);
        QCOMPARE(text(welders, 0, 0), QStringLiteral("Meier"));

        // Row 10 has no rejected finding and no bar; the welder chart leaves out the group with
        // nothing judged.
        QCOMPARE(form->ParetoView->chart().bars, (QStringList{"Nr. 1", "Nr. 13", "Nr. 20"}));
        QCOMPARE(form->WelderRateView->chart().bars, (QStringList{"Meier", "Schulz"}));
        QVERIFY(form->ParetoView->accessibleDescription().contains(QStringLiteral("Nr. 13")));
        // Three notes, the first naming the skipped broken.vrec.
        QCOMPARE(form->NotesList->count(), 3);
        QVERIFY(form->NotesList->item(0)->text().contains(QStringLiteral("broken.vrec")));
    }

    void aCatalogueThatDoesNotOpenIsSaidSoAndNothingCounted()
    {
        // The catalogue path points to a file that does not exist, so no figures may be computed.
        TStatsForm form(m_dir.filePath(QStringLiteral("missing.mdb")).toStdString(), [](const QString&) {});
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        click(form.PathEdit);
        type(m_dir.path());
        key(Qt::Key_Return);
        click(form.EvaluateButton);
        QTRY_VERIFY2(form.SummaryLabel->text().startsWith(
                         QStringLiteral("Der Katalog l\u00E4sst sich nicht \u00F6ffnen, nichts ausgewertet: ")),
                     qPrintable(form.SummaryLabel->text()));
        // No summary, the progress bar hidden and the button usable again, while the CSV export
        // stays disabled without figures.
        QVERIFY(!form.summary().has_value());
        QVERIFY(!form.Progress->isVisible());
        QVERIFY(form.EvaluateButton->isEnabled());
        QVERIFY(!form.CsvButton->isEnabled());
    }

    void everyControlHasAnAccessibleName()
    {
        auto form = makeStatsForm();
        evaluateFolder(*form);
        // Every visible control that Tab can reach must have an accessible name; the lines below
        // skip or redirect those that speak through another widget.
        for (QWidget* w : form->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(form.get()) || !(w->focusPolicy() & Qt::TabFocus))
                continue;
            if (w->parentWidget() && qobject_cast<QAbstractItemView*>(w->parentWidget()->parentWidget()))
                continue; // a view's own viewport
            // The text field inside a date field speaks through the date field.
            QWidget* named = qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ? w->parentWidget() : w;
            QVERIFY2(!named->accessibleName().isEmpty(),
                     qPrintable(named->objectName() + " " + named->metaObject()->className()));
        }
    }

    void theWeldsBehindANumberOpenTheirRecord()
    {
        auto form = makeStatsForm();
        evaluateFolder(*form);
        form->Tabs->setCurrentWidget(form->RowTable);
        // Row 20 is found only at C1 in sub/c.vrec.
        doubleClickCell(form->RowTable, lineOf(form->RowTable, QStringLiteral("20")), 2);
        QDialog* list = nullptr;
        QTRY_VERIFY((list = form->findChild<QDialog*>(QStringLiteral("WeldList"))) && list->isVisible());
        auto* welds = list->findChild<QTableWidget*>(QStringLiteral("WeldTable"));
        QCOMPARE(welds->rowCount(), 1);
        QCOMPARE(text(welds, 0, 1), QStringLiteral("C1"));
        QCOMPARE(text(welds, 0, 6), QStringLiteral("zur\u00FCckgewiesen")); // the verdict in words
        doubleClickCell(welds, 0, 1);
        // Opening the weld hands the record's full path to the form's callback.
        QCOMPARE(m_opened, QStringList{m_dir.filePath(QStringLiteral("sub/c.vrec"))});
        list->close();

        form->Tabs->setCurrentWidget(form->WelderTable);
        doubleClickCell(form->WelderTable, lineOf(form->WelderTable, QStringLiteral("Meier")), 0);
        QTRY_VERIFY((list = form->findChild<QDialog*>(QStringLiteral("WeldList"))) && list->isVisible());
        // Meier's four welds, A1, A2, B3 and C1, are all judged.
        QCOMPARE(list->findChild<QTableWidget*>(QStringLiteral("WeldTable"))->rowCount(), 4);
    }

    void theDateFilterIsTyped()
    {
        auto form = makeStatsForm();
        // The check enables the date field next to it.
        click(form->FromCheck);
        QVERIFY(form->FromDate->isEnabled());
        key(Qt::Key_Tab); // on to the date, its text selected
        QCOMPARE(focus(), form->FromDate);
        // Day, month and year typed as 01, 04 and 2026 give 1 April 2026.
        type(QStringLiteral("01042026")); // each section complete moves on to the next
        QCOMPARE(form->FromDate->date(), QDate(2026, 4, 1));
        evaluateFolder(*form);
        // Only b falls on or after that date; a is outside, c undated.
        QCOMPARE(form->summary()->records, std::size_t(1));
        QVERIFY(form->SummaryLabel->text().contains(
            QStringLiteral("1 au\u00DFerhalb des Zeitraums, 1 ohne Pr\u00FCfdatum")));
        // At level C only B1 is left judged, and it is accepted: 0,0 % of the length rejected.
        QCOMPARE(text(form->LevelTable, 0, 6), QStringLiteral("0,0")); // B1 alone at level C
    }

    void theReportIsSavedThroughTheFileDialog()
    {
        auto form = makeStatsForm();
        evaluateFolder(*form);
        const QString pdf = m_dir.filePath(QStringLiteral("bericht.pdf"));
        {
            // The answerer types the file name into the modal file dialog; finished() checks that
            // the dialog was answered.
            test::ModalAnswerer answer({typeFileName(pdf, nullptr)}, kAnyWindow);
            click(form->PdfButton);
            QVERIFY(answer.finished());
        }
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("%PDF"));

        // The table shown as CSV: the catalogue rows.
        form->Tabs->setCurrentWidget(form->RowTable);
        // The name has no extension; the saved file is expected with ".csv" added.
        const QString csv = m_dir.filePath(QStringLiteral("zeilen"));
        {
            test::ModalAnswerer answer({typeFileName(csv, nullptr)}, kAnyWindow);
            click(form->CsvButton);
            QVERIFY(answer.finished());
        }
        // The file holds the table shown, here the catalogue rows in Pareto order.
        QFile table(csv + QStringLiteral(".csv"));
        QVERIFY(table.open(QIODevice::ReadOnly));
        QVERIFY(table.readAll().startsWith(
            "record,number,name,findings,rejected,cumulative_percent\n1,100,Riss,3,3,60.0\n"));
    }

    void theRecordWindowOpensItAndShowsTheRecordChosen()
    {
        auto record = makeForm();
        TStatsForm* form = nullptr;
        // Alt+D opens the record window's "Datei" menu, W its "Auswertung…" item.
        openFromMenu(*record, Qt::Key_D, Qt::Key_W, &form); // "Datei", "Auswertung…"
        QVERIFY(form);
        openWeldB1(*form);
        // Weld B1 opens in the same record window, which then shows b.vrec with its three welds.
        QCOMPARE(QFileInfo(record->fileName()).fileName(), QStringLiteral("b.vrec"));
        QCOMPARE(record->currentRecord().welds.size(), std::size_t(3));
    }

    void theMainWindowOpensItAndAWeldOpensInTheRecordWindow()
    {
        test::MainWindow mainWindow;
        TForm3& main = mainWindow.form;
        QVERIFY(test::showAndActivate(main));
        TStatsForm* form = nullptr;
        // Alt+E opens the main window's "Extra" menu, A its "Auswertung…" item.
        openFromMenu(main, Qt::Key_E, Qt::Key_A, &form); // "Extra", "Auswertung…"
        QVERIFY(form);
        openWeldB1(*form);
        // Opened from the main window, the weld brings up exactly one record window, closed again
        // at the end.
        QTRY_COMPARE(recordWindows().size(), 1);
        TRecordForm* record = recordWindows().front();
        QCOMPARE(QFileInfo(record->fileName()).fileName(), QStringLiteral("b.vrec"));
        record->close();
    }
};

// The moc file is included for the Q_OBJECT test class defined in this file.
QTEST_MAIN(StatsWindowTest)
#include "StatsWindowTest.moc"
