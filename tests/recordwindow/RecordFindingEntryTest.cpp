// Entering findings as an inspector does: Ins gives a finding that waits for
// its catalogue row instead of a rejected crack, a crack needs no measured
// value, an emptied value field takes the value away, and a finding left
// without any entry is not written to the file.  Driven with real keys.

#include "RecordWindowDriving.h"
#include "WindowTestSupport.h"
#include "record/RecordFile.h"
#include "recordwindow/RecordForm.h"

#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace veltrano;
using namespace veltrano::test::recordwindow;

class RecordFindingEntryTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Saves with Ctrl+S: the first time through "Speichern unter…".
    void save(TRecordForm& form, const QString& file)
    {
        form.FindingsView->setFocus();
        if (form.fileName().isEmpty()) {
            test::ModalAnswerer answer({typeFileName(file, nullptr)}, kAnyWindow);
            key(Qt::Key_S, Qt::ControlModifier);
            QVERIFY(answer.finished());
            backTo(&form);
        } else {
            key(Qt::Key_S, Qt::ControlModifier);
        }
        QVERIFY(!form.isModified());
    }

private slots:
    void initTestCase() { startRun(m_dir); }

    void cleanup() { TRecordForm::discardRecovery(); }

    void insertGivesAnOpenFindingWithoutRow()
    {
        auto form = makeForm();
        typeWeld(*form);
        typeFinding(*form, "13", "0,3");
        QVERIFY(form->RecordVerdictLabel->text().startsWith(QStringLiteral("Protokoll: angenommen")));

        form->FindingsView->setFocus();
        key(Qt::Key_Insert);
        // The row's editor is open for the inspector; leaving it empty
        // changes nothing.
        QVERIFY(qobject_cast<QLineEdit*>(focus()));
        key(Qt::Key_Return);
        key(Qt::Key_Escape);

        const auto& findings = form->currentRecord().welds.at(0).findings;
        QCOMPARE(findings.size(), std::size_t(2));
        QVERIFY(!findings[1].record);
        QVERIFY(!findings[1].value);
        QCOMPARE(cell(*form, 1, ColRow), QString());
        QCOMPARE(cell(*form, 1, ColValue), QStringLiteral("\u2013"));
        QCOMPARE(cell(*form, 1, ColVerdict), QStringLiteral("offen"));
        QCOMPARE(cell(*form, 1, ColReason), QStringLiteral("Katalogzeile wählen"));
        // No entry is marked bad: the row's tooltip only asks for the row.
        QCOMPARE(cell(*form, 1, ColRow, Qt::ToolTipRole), QStringLiteral("Katalogzeile wählen"));
        QVERIFY(!form->FindingsView->model()->index(1, ColRow).data(Qt::BackgroundRole).isValid());
        // Open outweighs accepted: the weld and the record wait, neither is red.
        QVERIFY2(form->WeldVerdictLabel->text().startsWith(QStringLiteral("Naht W1: offen")),
                 qPrintable(form->WeldVerdictLabel->text()));
        QVERIFY2(form->RecordVerdictLabel->text().startsWith(QStringLiteral("Protokoll: offen")),
                 qPrintable(form->RecordVerdictLabel->text()));

        // The row chosen afterwards judges the finding.
        form->FindingsView->setCurrentIndex(form->FindingsView->model()->index(1, ColRow));
        key(Qt::Key_Return);
        type("13");
        key(Qt::Key_Return);
        type("0,2");
        key(Qt::Key_Return);
        key(Qt::Key_Escape);
        QCOMPARE(cell(*form, 1, ColVerdict), QStringLiteral("angenommen"));
        QVERIFY(form->RecordVerdictLabel->text().startsWith(QStringLiteral("Protokoll: angenommen")));
    }

    void crackNeedsNoValueAndAnEmptiedValueIsGone()
    {
        auto form = makeForm();
        typeWeld(*form);
        typeFinding(*form, "1", ""); // a crack: Enter on the empty value field
        const auto& findings = form->currentRecord().welds.at(0).findings;
        QCOMPARE(findings.at(0).record, std::optional<int>(1));
        QVERIFY(!findings.at(0).value);
        QCOMPARE(cell(*form, 0, ColValue), QStringLiteral("\u2013"));
        QCOMPARE(cell(*form, 0, ColVerdict), QStringLiteral("zurückgewiesen"));
        QCOMPARE(cell(*form, 0, ColReason), QStringLiteral("nicht zulässig"));

        // A value typed for an undercut and then emptied again: the row
        // now waits for it.
        typeFinding(*form, "13", "0,3");
        QCOMPARE(cell(*form, 1, ColVerdict), QStringLiteral("angenommen"));
        form->FindingsView->setFocus();
        form->FindingsView->setCurrentIndex(form->FindingsView->model()->index(1, ColValue));
        key(Qt::Key_Return);
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Delete);
        key(Qt::Key_Return);
        key(Qt::Key_Escape);
        QVERIFY(!form->currentRecord().welds.at(0).findings.at(1).value);
        QVERIFY2(cell(*form, 1, ColValue, Qt::ToolTipRole).isEmpty(), "an empty value is no bad entry");
        QCOMPARE(cell(*form, 1, ColValue), QStringLiteral("\u2013"));
        QCOMPARE(cell(*form, 1, ColVerdict), QStringLiteral("offen"));
        QCOMPARE(cell(*form, 1, ColReason), QStringLiteral("Messwert angeben"));

        // Neither is written with a value.
        const QString file = m_dir.filePath(QStringLiteral("riss.vrec"));
        save(*form, file);
        const record::Record read = record::loadRecord(file.toStdString());
        QCOMPARE(read.welds.at(0).findings.size(), std::size_t(2));
        QVERIFY(!read.welds.at(0).findings.at(0).value);
        QVERIFY(!read.welds.at(0).findings.at(1).value);
        QCOMPARE(record::serializeRecord(read), record::serializeRecord(form->currentRecord()));
    }

    void anEmptyNewFindingIsNotSavedButOneWithAnEntryIs()
    {
        auto form = makeForm();
        typeWeld(*form);
        typeFinding(*form, "13", "0,3");
        form->FindingsView->setFocus();
        key(Qt::Key_Insert);
        key(Qt::Key_Escape);
        QCOMPARE(form->currentRecord().welds.at(0).findings.size(), std::size_t(2));

        const QString file = m_dir.filePath(QStringLiteral("leer.vrec"));
        save(*form, file);
        QCOMPARE(record::loadRecord(file.toStdString()).welds.at(0).findings.size(), std::size_t(1));

        // A remark on the finding without a row: kept, nothing typed is lost.
        typeIntoCell(*form, 1, ColRemark, QStringLiteral("Spritzer?"));
        save(*form, file);
        const record::Record read = record::loadRecord(file.toStdString());
        QCOMPARE(read.welds.at(0).findings.size(), std::size_t(2));
        QVERIFY(!read.welds.at(0).findings.at(1).record);
        QCOMPARE(read.welds.at(0).findings.at(1).remark, std::optional<std::string>("Spritzer?"));
    }
};

QTEST_MAIN(RecordFindingEntryTest)
#include "RecordFindingEntryTest.moc"
