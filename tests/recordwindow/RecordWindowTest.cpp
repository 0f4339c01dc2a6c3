// The inspection record window driven as an inspector drives it: keys to
// the focus widget, clicks where the controls stand, the save question
// answered with a key.  Runs offscreen on the built catalogue.

#include "RecordWindowDriving.h"
#include "WindowTestSupport.h"
#include "record/RecordFile.h"
#include "recordprint/RecordPrint.h"
#include "recordwindow/RecordForm.h"
#include "window/ENUnit3.h"
#include "window/RecordWindowLink.h"
#include "window/SpinEdit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <functional>
#include <memory>

using namespace veltrano;
using veltrano::record::Record;

using namespace veltrano::test::recordwindow;

// A Qt Test class: each private slot below is one test, run in declaration order, with
// initTestCase once before them all and cleanup after each one. Every test builds its own record
// form with makeForm and drives it through key, type and click. Each test::ModalAnswerer is built
// before the key or call that opens a dialog, so the queued answers are ready when that dialog
// appears. answered() then holds the dialogs that were answered, in order.
class RecordWindowTest : public QObject {
    Q_OBJECT

private:
    // One temporary directory serves every test in the run, so each test writes under its own file
    // name. QTemporaryDir removes the directory when the test object goes away.
    QTemporaryDir m_dir;

private slots:
    // Runs once, before the first test. The shared directory is passed in.
    void initTestCase() { startRun(m_dir); }

    // Runs after every test, so a recovery copy left behind by one test does not make
    // recoveryAvailable() true at the start of the next. Several tests below check
    // recoveryAvailable() and depend on this.
    void cleanup() { TRecordForm::discardRecovery(); }

    void typedFindingShowsExactLimitAndVerdictLive()
    {
        auto form = makeForm();
        typeWeld(*form);
        // r is a reference. The findings checks after typeFinding read the typed edits through
        // this same reference.
        const Record& r = form->currentRecord();
        QCOMPARE(r.welds.size(), std::size_t(1));
        QCOMPARE(r.welds[0].id, std::string("W1"));
        QCOMPARE(r.welds[0].level, QualityLevel::C);
        QCOMPARE(r.welds[0].t.text, std::string("3.3"));

        // The value is typed with a decimal comma ("0,34") and kept in the record with a dot
        // ("0.34"), as the thickness is ("3.3").
        typeFinding(*form, "13", "0,34");
        QCOMPARE(r.welds[0].findings.size(), std::size_t(1));
        QCOMPARE(r.welds[0].findings[0].record, 13);
        QCOMPARE(r.welds[0].findings[0].value->text, std::string("0.34"));
        // 0,1 t of 3,3 mm, exactly, and a verdict in words and colour.
        QCOMPARE(cell(*form, 0, ColLimit), QStringLiteral("\u2264\u00A00,33\u00A0mm"));
        QCOMPARE(cell(*form, 0, ColValue), QStringLiteral("0,34 mm"));
        QCOMPARE(cell(*form, 0, ColVerdict), QStringLiteral("zurückgewiesen"));
        QCOMPARE(cell(*form, 0, ColReason), QStringLiteral("Messwert 0,34 mm > Grenzwert 0,33 mm"));
        // Only the presence of a background colour is checked, not which colour.
        QVERIFY(form->FindingsView->model()->index(0, ColVerdict).data(Qt::BackgroundRole).isValid());
        QVERIFY(form->WeldVerdictLabel->text().startsWith(QStringLiteral("Naht W1: zurückgewiesen")));
        QVERIFY(form->RecordVerdictLabel->text().startsWith(QStringLiteral("Protokoll: zurückgewiesen")));

        // Undo and redo, from the table.
        form->FindingsView->setFocus();
        // Ctrl+Z, with the table focused, undoes the value entry. The finding is left with no
        // value and its verdict falls back to "offen". Ctrl+Y then brings the rejection back.
        key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!form->currentRecord().welds[0].findings[0].value);
        QCOMPARE(cell(*form, 0, ColVerdict), QStringLiteral("offen"));
        key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(cell(*form, 0, ColVerdict), QStringLiteral("zurückgewiesen"));

        // The catalogue row chosen by its reference number, then by name.
        form->FindingsView->setCurrentIndex(form->FindingsView->model()->index(0, ColRow));
        // Return opens the editor on the row cell and the second Return commits the typed text.
        // Escape afterwards leaves editing, and the check below shows the committed row stays.
        key(Qt::Key_Return);
        type("5013");
        key(Qt::Key_Return);
        key(Qt::Key_Escape);
        QVERIFY(cell(*form, 0, ColRow).contains(QStringLiteral("5013")));
        form->FindingsView->setCurrentIndex(form->FindingsView->model()->index(0, ColRow));
        key(Qt::Key_Return);
        // The name is typed in lower case and the cell shows "Einbrandkerbe", so the match is not
        // case-sensitive.
        type("einbrandkerbe");
        key(Qt::Key_Return);
        key(Qt::Key_Escape);
        QVERIFY(cell(*form, 0, ColRow).contains(QStringLiteral("Einbrandkerbe")));

        // Picked from the offered list, which has the keyboard while it is open.
        form->FindingsView->setCurrentIndex(form->FindingsView->model()->index(0, ColRow));
        key(Qt::Key_Return);
        type("wurzelkerb");
        // QTRY_VERIFY waits until the completion list has opened. The keys are then sent to the
        // popup itself, because it holds the keyboard while it is open.
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
        QTRY_VERIFY(cell(*form, 0, ColRow).contains(QStringLiteral("5013 Wurzelkerbe")));
        // After a pick from the list, the current cell moves on to the value column. The test
        // requires this, and the Escape below leaves that cell.
        QTRY_COMPARE(form->FindingsView->currentIndex().column(), int(ColValue));
        key(Qt::Key_Escape);

        // A row whose text needs the inspector stays open until judged.
        typeFinding(*form, "35", "1");
        QCOMPARE(cell(*form, 1, ColVerdict), QStringLiteral("offen"));
        form->FindingsView->setCurrentIndex(form->FindingsView->model()->index(1, ColJudgement));
        key(Qt::Key_Return);
        // One step down in the judgement editor is expected to land on Accepted, which the record
        // check below confirms.
        key(Qt::Key_Down); // "angenommen"
        key(Qt::Key_Return);
        key(Qt::Key_Escape);
        QCOMPARE(form->currentRecord().welds[0].findings[1].judgement, record::Judgement::Accepted);
        QCOMPARE(cell(*form, 1, ColVerdict), QStringLiteral("angenommen"));
        QVERIFY(cell(*form, 1, ColReason).startsWith(QStringLiteral("vom Prüfer angenommen")));
    }

    void badEntriesAreMarkedWithTheirReasonAndNotTakenOver()
    {
        auto form = makeForm();
        typeWeld(*form);
        typeFinding(*form, "13", "0,3");
        // The baseline is accepted: 0,3 mm is within the 0,33 mm limit of the typed weld. Each
        // refused case below must leave this value and row 13 unchanged.
        QCOMPARE(cell(*form, 0, ColVerdict), QStringLiteral("angenommen"));

        struct Case {
            const char* name;
            int column;
            const char* typed;
            const char* reason;
        };
        // For each case the typed text stays visible in its cell and the cell tooltip carries the
        // reason. "1,2,3" has two commas, so it is not a number.
        const Case cases[] = {
            {"value no number", ColValue, "abc", "Messwert muss eine Zahl ab 0 sein"},
            {"value negative", ColValue, "-1", "Messwert muss eine Zahl ab 0 sein"},
            {"length no number", ColLength, "1,2,3", "Länge muss eine Zahl ab 0 sein"},
            {"row unknown", ColRow, "gibt es nicht", "Keine Katalogzeile für diese Naht passt"},
        };
        // All the cases go into the same finding in turn. Each refused entry is checked against
        // the record, which must still hold "0.3" and row 13.
        for (const Case& c : cases) {
            typeIntoCell(*form, 0, c.column, QString::fromUtf8(c.typed));
            QVERIFY2(cell(*form, 0, c.column) == QString::fromUtf8(c.typed), c.name);
            QVERIFY2(cell(*form, 0, c.column, Qt::ToolTipRole).contains(QString::fromUtf8(c.reason)),
                     qPrintable(cell(*form, 0, c.column, Qt::ToolTipRole)));
            QCOMPARE(form->currentRecord().welds[0].findings[0].value->text, std::string("0.3"));
            QCOMPARE(form->currentRecord().welds[0].findings[0].record, 13);
        }
        // Only a refused length was ever typed, so the length never became set.
        QVERIFY(form->currentRecord().welds[0].findings[0].length == std::nullopt);
        // Refused entries are not saved silently: the inspector is told.
        {
            const QString file = m_dir.filePath(QStringLiteral("bad.json"));
            // Return accepts the default button of the warning that saveTo shows about refused
            // entries.
            test::ModalAnswerer warning({pressKey(Qt::Key_Return)}, kAnyWindow);
            // saveTo returns false and writes no file, so the check below finds nothing at that
            // path.
            QVERIFY(!form->saveTo(file));
            QVERIFY(warning.finished());
            QVERIFY(warning.answered().front().text.contains(QStringLiteral("ungültig")));
            QVERIFY(!QFile::exists(file));
            // Brings the form back before the next keys are sent.
            backTo(form.get());
        }
        // Esc on the refused entry brings the last valid one back.
        form->FindingsView->setFocus();
        form->FindingsView->setCurrentIndex(form->FindingsView->model()->index(0, ColRow));
        // Escape on the row cell brings back the last valid row: the cell starts with "13 " again
        // and its tooltip loses the reason.
        key(Qt::Key_Escape);
        QVERIFY(cell(*form, 0, ColRow).startsWith(QStringLiteral("13 ")));
        QVERIFY(!cell(*form, 0, ColRow, Qt::ToolTipRole).contains(QStringLiteral("Keine Katalogzeile")));

        // A dimension out of range stays in its field, marked, with the reason.
        form->TEdit->setFocus();
        // Ctrl+A selects the whole field, so the typed text replaces the thickness instead of
        // being added to it.
        key(Qt::Key_A, Qt::ControlModifier);
        type("0,1");
        // The range reason shows in the tooltip while typing, before Return. After Return the
        // field keeps "0,1" but the record keeps 3.3.
        QVERIFY(form->TEdit->toolTip().contains(QStringLiteral("0,5 bis 1000")));
        key(Qt::Key_Return);
        QCOMPARE(form->TEdit->text(), QStringLiteral("0,1"));
        QCOMPARE(form->currentRecord().welds[0].t.text, std::string("3.3"));
        form->TEdit->setFocus();
        key(Qt::Key_A, Qt::ControlModifier);
        // A value inside the range, 4, clears the tooltip and reaches the record as "4".
        type("4");
        key(Qt::Key_Return);
        QVERIFY(form->TEdit->toolTip().isEmpty());
        QCOMPARE(form->currentRecord().welds[0].t.text, std::string("4"));
    }

    void deleteRemovesTheFindingAndWeldsAreDuplicatedAndRemoved()
    {
        auto form = makeForm();
        typeWeld(*form);
        typeFinding(*form, "13", "0,2");
        typeFinding(*form, "1", "1");
        QCOMPARE(form->currentRecord().welds[0].findings.size(), std::size_t(2));
        form->FindingsView->setFocus();
        form->FindingsView->setCurrentIndex(form->FindingsView->model()->index(0, ColValue));
        // Delete on any cell of a finding removes the whole finding. The second finding (row 1)
        // then moves to index 0.
        key(Qt::Key_Delete);
        QCOMPARE(form->currentRecord().welds[0].findings.size(), std::size_t(1));
        QCOMPARE(form->currentRecord().welds[0].findings[0].record, 1);

        // Duplicating gives a copy named "W1-1" with its finding, and the copy becomes the current
        // weld.
        click(form->DuplicateWeldButton);
        QCOMPARE(form->currentRecord().welds.size(), std::size_t(2));
        QCOMPARE(form->currentRecord().welds[1].id, std::string("W1-1"));
        QCOMPARE(form->currentRecord().welds[1].findings.size(), std::size_t(1));
        QCOMPARE(form->currentWeld(), 1);
        form->WeldList->setFocus();
        // Up and Down in the weld list change the current weld. The weld verdict label follows,
        // naming W1 or W1-1.
        key(Qt::Key_Up);
        QCOMPARE(form->currentWeld(), 0);
        QVERIFY(form->WeldVerdictLabel->text().startsWith(QStringLiteral("Naht W1:")));
        key(Qt::Key_Down);
        QCOMPARE(form->currentWeld(), 1);
        QVERIFY(form->WeldVerdictLabel->text().startsWith(QStringLiteral("Naht W1-1:")));
        click(form->RemoveWeldButton);
        QCOMPARE(form->currentRecord().welds.size(), std::size_t(1));
        form->FindingsView->setFocus();
        // Ctrl+Z, pressed in the findings table, also undoes the removal of a whole weld.
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form->currentRecord().welds.size(), std::size_t(2));
    }

    void savedFileReadsBackEqualAndTheNameIsProposed()
    {
        auto form = makeForm();
        form->OrderEdit->setFocus();
        type("A-4711");
        // Return in the order field moves focus on to the component field, which the next check
        // requires.
        key(Qt::Key_Return);
        QCOMPARE(focus(), form->ComponentEdit);
        type("Bauteil 3");
        key(Qt::Key_Tab);
        form->DateEdit->setFocus();
        // A date typed as day.month.year is kept in ISO form: "10.12.2026" becomes "2026-12-10".
        type("10.12.2026");
        key(Qt::Key_Return);
        QCOMPARE(form->currentRecord().inspection.date, std::optional<std::string>("2026-12-10"));
        typeWeld(*form);
        typeFinding(*form, "13", "0,34");
        QVERIFY(form->isModified());

        const QString file = m_dir.filePath(QStringLiteral("typed.json"));
        QString proposed;
        // typeFileName stores the name the dialog proposed in proposed, then answers with file.
        // The proposal is order, underscore, ISO date and ".vrec": "A-4711_2026-12-10.vrec". The
        // name typed here ends in .json.
        test::ModalAnswerer answer({typeFileName(file, &proposed)}, kAnyWindow);
        form->FindingsView->setFocus();
        // The form has no file yet, so Ctrl+S opens the save-as dialog answered above.
        key(Qt::Key_S, Qt::ControlModifier); // no file yet: "Speichern unter…"
        QVERIFY(answer.finished());
        backTo(form.get());
        QCOMPARE(proposed, QStringLiteral("A-4711_2026-12-10.vrec"));
        QVERIFY(QFile::exists(file));
        QVERIFY(!form->isModified());
        QVERIFY(form->windowTitle().contains(QStringLiteral("typed.json")));

        const Record read = record::loadRecord(file.toStdString());
        // Comparing the serialized forms checks that the loaded file holds exactly the record in
        // the window.
        QCOMPARE(record::serializeRecord(read), record::serializeRecord(form->currentRecord()));
        QCOMPARE(read.welds.at(0).findings.at(0).value->text, std::string("0.34"));
        QCOMPARE(read.inspection.component, std::optional<std::string>("Bauteil 3"));
    }

    void theSaveQuestionCancelsDiscardsOrSaves()
    {
        const QString file = m_dir.filePath(QStringLiteral("asked.json"));
        {
            // The file starts with order "Q-1". End and "7" then append to it, giving "Q-17".
            Record r;
            r.inspection.order = "Q-1";
            record::saveRecord(r, file.toStdString());
        }
        auto form = makeForm();
        QVERIFY(form->openFile(file));
        form->OrderEdit->setFocus();
        key(Qt::Key_End);
        type("7");
        key(Qt::Key_Return);
        QVERIFY(form->isModified());

        { // Abbrechen (Escape): nothing happens.
            // Ctrl+N on modified work asks first. The question names the file, and Escape leaves
            // the record and its modified state untouched.
            test::ModalAnswerer answer({pressKey(Qt::Key_Escape)}, kAnyWindow);
            key(Qt::Key_N, Qt::ControlModifier);
            QVERIFY(answer.finished());
            QVERIFY(answer.answered().front().text.contains(QStringLiteral("asked.json")));
            backTo(form.get());
            QVERIFY(form->isModified());
            QCOMPARE(form->currentRecord().inspection.order, std::optional<std::string>("Q-17"));
        }
        { // Speichern (S): the change goes to the file, then the window closes.
            // S answers Speichern. Ctrl+W saves to the opened file and then closes the window.
            test::ModalAnswerer answer({pressKey(Qt::Key_S)}, kAnyWindow);
            key(Qt::Key_W, Qt::ControlModifier);
            QVERIFY(answer.finished());
            QVERIFY(!form->isVisible());
            QCOMPARE(record::loadRecord(file.toStdString()).inspection.order, std::optional<std::string>("Q-17"));
        }
        // Assigning a new form destroys the closed one. The next change happens on a fresh window
        // holding the saved "Q-17".
        form = makeForm();
        QVERIFY(form->openFile(file));
        form->OrderEdit->setFocus();
        type("9");
        key(Qt::Key_Return);
        { // Verwerfen (V): a new record, the file as it was.
            // V discards the change. The window starts a new, empty, unmodified record, and the
            // file keeps "Q-17".
            test::ModalAnswerer answer({pressKey(Qt::Key_V)}, kAnyWindow);
            key(Qt::Key_N, Qt::ControlModifier);
            QVERIFY(answer.finished());
            QVERIFY(!form->isModified());
            QVERIFY(form->currentRecord().welds.empty());
            QCOMPARE(form->currentRecord().inspection.order, std::nullopt);
            QCOMPARE(record::loadRecord(file.toStdString()).inspection.order, std::optional<std::string>("Q-17"));
        }
    }

    void unsavedWorkSurvivesACrashInTheRecoveryCopy()
    {
        Record before;
        {
            auto form = makeForm();
            typeWeld(*form);
            typeFinding(*form, "13", "0,34");
            before = form->currentRecord();
            // A recovery copy exists as soon as there is unsaved work, before any save.
            QVERIFY(TRecordForm::recoveryAvailable());
            // The window goes without being closed, as in a crash.
            form.reset();
        }
        QVERIFY(TRecordForm::recoveryAvailable());
        auto form = makeForm();
        // The restored record is marked modified and serializes exactly like the record captured
        // before the window went away.
        QVERIFY(form->restoreRecovery());
        QVERIFY(form->isModified());
        QCOMPARE(record::serializeRecord(form->currentRecord()), record::serializeRecord(before));
        // Saved, the copy is no longer needed.
        QVERIFY(form->saveTo(m_dir.filePath(QStringLiteral("recovered.json"))));
        QVERIFY(!TRecordForm::recoveryAvailable());
    }

    void aFileChangedByAnotherProgramIsNotOverwrittenWithoutAsking()
    {
        const QString file = m_dir.filePath(QStringLiteral("shared.vrec"));
        // An empty record on disk, loaded next, so the form knows the file as it was when opened.
        record::saveRecord(Record{}, file.toStdString());
        auto form = makeForm();
        QVERIFY(form->openFile(file));
        form->OrderEdit->setFocus();
        type("F-1");
        key(Qt::Key_Return);
        // A colleague saves the same file in the meantime.
        {
            Record other;
            other.inspection.order = "Kollege";
            record::saveRecord(other, file.toStdString());
        }
        // Reads the order from disk each time it is called, so each check sees the file as it is
        // at that moment.
        const auto orderOnDisk = [&] { return record::loadRecord(file.toStdString()).inspection.order; };
        { // Esc: Abbrechen, the colleague's change stays.
            // Escape cancels. The question names the outside change and the file, the disk keeps
            // "Kollege", and the form stays modified.
            test::ModalAnswerer answer({pressKey(Qt::Key_Escape)}, kAnyWindow);
            key(Qt::Key_S, Qt::ControlModifier);
            QVERIFY(answer.finished());
            QVERIFY(answer.answered().front().text.contains(
                QStringLiteral("wurde inzwischen außerhalb des Programms geändert")));
            QVERIFY(answer.answered().front().text.contains(QStringLiteral("shared.vrec")));
            backTo(form.get());
            QCOMPARE(orderOnDisk(), std::optional<std::string>("Kollege"));
            QVERIFY(form->isModified());
        }
        { // Speichern unter…: to another file, the colleague's stays.
            const QString other = m_dir.filePath(QStringLiteral("mine.vrec"));
            // Two answers, used in order: U picks save-as on the question, then the file dialog
            // gets mine.vrec. The form then works on mine.vrec.
            test::ModalAnswerer answers({pressKey(Qt::Key_U), typeFileName(other, nullptr)}, kAnyWindow);
            key(Qt::Key_S, Qt::ControlModifier);
            QVERIFY(answers.finished());
            backTo(form.get());
            QCOMPARE(orderOnDisk(), std::optional<std::string>("Kollege"));
            QCOMPARE(record::loadRecord(other.toStdString()).inspection.order, std::optional<std::string>("F-1"));
            QCOMPARE(form->fileName(), other);
        }
        // The form is unmodified after the save-as, so reopening the shared file is expected to
        // need no answer.
        QVERIFY(form->openFile(file));
        form->OrderEdit->setFocus();
        key(Qt::Key_A, Qt::ControlModifier);
        type("F-2");
        key(Qt::Key_Return);
        // Unchanged since loaded: saved without a question.
        key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!form->isModified());
        QCOMPARE(orderOnDisk(), std::optional<std::string>("F-2"));
        form->OrderEdit->setFocus();
        key(Qt::Key_End);
        // End and "3" give "F-23". The colleague's save below changes the file again before
        // Ctrl+S.
        type("3");
        key(Qt::Key_Return);
        {
            Record other;
            other.inspection.order = "Kollege";
            record::saveRecord(other, file.toStdString());
        }
        { // Überschreiben, when the user says so.
            // S here answers the overwrite question, so "F-23" replaces the colleague's order.
            test::ModalAnswerer answer({pressKey(Qt::Key_S)}, kAnyWindow);
            key(Qt::Key_S, Qt::ControlModifier);
            QVERIFY(answer.finished());
            backTo(form.get());
            QCOMPARE(orderOnDisk(), std::optional<std::string>("F-23"));
            QVERIFY(!form->isModified());
        }
    }

    void aReadOnlyFileIsRefusedAndSavedUnderAnotherName()
    {
        const QString file = m_dir.filePath(QStringLiteral("locked.vrec"));
        record::saveRecord(Record{}, file.toStdString());
        // Only read bits are set, so no one but a privileged user may write the file.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        auto form = makeForm();
        QVERIFY(form->openFile(file));
        form->OrderEdit->setFocus();
        type("L-1");
        key(Qt::Key_Return);
        const QString other = m_dir.filePath(QStringLiteral("unlocked.vrec"));
        // The first dialog says the file is write-protected and U picks save-as. The second answer
        // names unlocked.vrec.
        test::ModalAnswerer answers({pressKey(Qt::Key_U), typeFileName(other, nullptr)}, kAnyWindow);
        key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(answers.finished());
        backTo(form.get());
        QVERIFY(said(answers, 0).contains(QStringLiteral("schreibgeschützt")));
        // The locked file keeps its empty order, and its mode is checked next.
        QCOMPARE(record::loadRecord(file.toStdString()).inspection.order, std::nullopt);
        // (The user's bits are what access() says, and root may write any file.)
        QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // The work lands in the other file and the form is no longer modified.
        QCOMPARE(record::loadRecord(other.toStdString()).inspection.order, std::optional<std::string>("L-1"));
        QVERIFY(!form->isModified());
    }

    void savingThroughALinkKeepsTheLinkAndTheMode()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("real"));
        const QString target = m_dir.filePath(QStringLiteral("real/target.vrec"));
        const QString link = m_dir.filePath(QStringLiteral("link.vrec"));
        record::saveRecord(Record{}, target.toStdString());
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
        // The link target is relative, so it resolves against the link's own directory to
        // real/target.vrec.
        QVERIFY(QFile::link(QStringLiteral("real/target.vrec"), link));
        auto form = makeForm();
        QVERIFY(form->openFile(link));
        form->OrderEdit->setFocus();
        type("S-1");
        key(Qt::Key_Return);
        key(Qt::Key_S, Qt::ControlModifier);
        // A plain Ctrl+S with no dialog. Afterwards the link is still a symbolic link, the target
        // holds the new order, the target's mode is still owner read and write only, and the title
        // still names the link.
        QVERIFY(!form->isModified());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(record::loadRecord(target.toStdString()).inspection.order, std::optional<std::string>("S-1"));
        QCOMPARE(QFile::permissions(target) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(form->windowTitle().contains(QStringLiteral("link.vrec")));
    }

    void keyboardOrderAndAccessibleNames()
    {
        auto form = makeForm();
        // A weld is added so the weld's own fields are visible and take part in both checks.
        click(form->AddWeldButton);
        // Every control has an accessible name.
        for (QWidget* w : form->findChildren<QWidget*>()) {
            // Only widgets visible in the form that take focus by Tab must have an accessible
            // name.
            if (!w->isVisibleTo(form.get()) || !(w->focusPolicy() & Qt::TabFocus))
                continue;
            if (w->parentWidget() && qobject_cast<QAbstractItemView*>(w->parentWidget()->parentWidget()))
                continue; // the view's own viewport
            // On failure the message names the widget's object name and class.
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName() + " " + w->metaObject()->className()));
        }
        // Tab walks header, welds, the weld's data and its findings.
        form->OrderEdit->setFocus();
        QList<QWidget*> seen;
        // Tab is pressed until focus comes back to a widget already seen, which means the cycle is
        // complete. The bound of 40 presses stops the loop if focus never repeats.
        for (int i = 0; i < 40 && !seen.contains(focus()); ++i) {
            seen << focus();
            key(Qt::Key_Tab);
        }
        // Only the relative order is checked; other widgets may come in between. A missing widget
        // gives indexOf -1, which fails at > last even for the first entry, since -1 > -1 is
        // false.
        const QList<QWidget*> expected = {
            form->OrderEdit, form->RemarksEdit, form->WeldList, form->AddWeldButton, form->WeldIdEdit,
            form->SeamBox,   form->TEdit,       form->BwEdit,   form->FindingsView,  form->AddFindingButton};
        int last = -1;
        for (QWidget* w : expected) {
            const int at = static_cast<int>(seen.indexOf(w));
            QVERIFY2(at > last, qPrintable(w->objectName()));
            last = at;
        }
    }

    void printedPagesAndPdfOfTheWindow()
    {
        auto form = makeForm();
        typeWeld(*form);
        typeFinding(*form, "13", "0,34");
        // One weld with one finding fits on a single printed page.
        const auto pages = form->printPages();
        QCOMPARE(pages.size(), std::size_t(1));
        const QString file = m_dir.filePath(QStringLiteral("window.pdf"));
        test::ModalAnswerer answer({typeFileName(file, nullptr)}, kAnyWindow);
        // The action is queued on a zero timer. It then runs from the event loop that QTRY_VERIFY
        // spins, not inside this call.
        QTimer::singleShot(0, form.get(), [&] { form->PdfAction->trigger(); });
        QTRY_VERIFY(answer.finished());
        QTRY_VERIFY(QFile::exists(file));
        // More than 1000 bytes is taken as a sign that a page was written, not just an empty file.
        QVERIFY(QFile(file).size() > 1000);
        backTo(form.get());

        // The page preview draws the same pages; Esc closes it.
        test::ModalAnswerer preview({pressKey(Qt::Key_Escape)}, kAnyWindow);
        QTimer::singleShot(0, form.get(), [&] { form->PreviewAction->trigger(); });
        QTRY_VERIFY(preview.finished());
        // The dialog answered with Escape is the preview, identified by its title. The wait then
        // ensures no modal window is left open.
        QVERIFY(preview.answered().front().title.startsWith(QStringLiteral("Seitenansicht")));
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    void mainWindowOpensOneRecordWindowAndLendsItsWeld()
    {
        test::MainWindow mainWindow;
        TForm3& main = mainWindow.form;
        QVERIFY(test::showAndActivate(main));
        // The menu text carries the & mnemonic, and the action sits in the Extra1 menu. The tool
        // button shares its label as tooltip and accessible name.
        QCOMPARE(main.Pruefprotokoll1->text(), QStringLiteral("&Prüfprotokoll"));
        QVERIFY(main.Extra1->actions().contains(main.Pruefprotokoll1));
        QCOMPARE(main.ToolButtonRecord->toolTip(), QStringLiteral("Prüfprotokoll"));
        QCOMPARE(main.ToolButtonRecord->accessibleName(), QStringLiteral("Prüfprotokoll"));

        click(main.ToolButtonRecord);
        QList<TRecordForm*> windows = recordWindows();
        QCOMPARE(windows.size(), 1);
        TRecordForm* form = windows.front();
        QTRY_VERIFY(form->isVisible());
        // The record window does not disable the main window, so both stay usable.
        QVERIFY(main.isEnabled()); // the main window stays usable beside it
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // A second click with a record window already open creates no second window.
        click(main.ToolButtonRecord);
        QCOMPARE(recordWindows().size(), 1);

        // The main window's weld: fillet weld, level D, its dimensions.
        // Back from another window, the main window sets itself up afresh;
        // the inspector describes the weld after that.
        backTo(&main);
        // Gives the main window time to finish setting itself up again after activation, before
        // the combo boxes get keys.
        QTest::qWait(100);
        main.ComboBox1->setFocus();
        // One Down in ComboBox1 gives index 1 and two in ComboBox2 give index 2, both checked just
        // below.
        key(Qt::Key_Down); // Kehlnaht
        main.ComboBox2->setFocus();
        key(Qt::Key_Down);
        key(Qt::Key_Down); // D (niedrig)
        QCOMPARE(TForm3::ItemIndex(main.ComboBox1), 1);
        QCOMPARE(TForm3::ItemIndex(main.ComboBox2), 2);
        backTo(form);
        click(form->TakeOverButton);
        const Record& r = form->currentRecord();
        QCOMPARE(r.welds.size(), std::size_t(1));
        QCOMPARE(r.welds[0].seam, SeamType::Fillet);
        QCOMPARE(r.welds[0].level, QualityLevel::D);
        // The thickness is compared with the spin box text minus trailing zeros and a comma left
        // bare. "3,50" becomes "3,5" and "4,00" becomes "4".
        QCOMPARE(QString::fromStdString(r.welds[0].t.value()->text(",")),
                 main.SpinEdit1->text().remove(QRegularExpression(",?0+$")));
        {
            // V discards the taken-over weld, so closing does not save it.
            test::ModalAnswerer discard({pressKey(Qt::Key_V)}, kAnyWindow);
            form->close();
            QVERIFY(discard.finished());
        }

        // `veltrano FILE`: the window opens on the file and its title names it.
        const QString file = m_dir.filePath(QStringLiteral("named.json"));
        record::saveRecord(Record{}, file.toStdString());
        // Opening with a file name, as from the command line. The window's file and title name
        // that file.
        TRecordForm* named = showRecordWindow(main, file);
        QCOMPARE(named->fileName(), file);
        QVERIFY(named->windowTitle().contains(QStringLiteral("named.json")));
        named->close();
    }

    void escapeOnTheRecoveryQuestionKeepsTheCopy()
    {
        // The copy of a run that ended with unsaved work on a loaded file.
        const QString file = m_dir.filePath(QStringLiteral("lost.vrec"));
        record::saveRecord(Record{}, file.toStdString());
        {
            auto form = makeForm();
            QVERIFY(form->openFile(file));
            form->OrderEdit->setFocus();
            type("E-42");
            key(Qt::Key_Return);
            QVERIFY(TRecordForm::recoveryAvailable());
            form.reset(); // as in a crash
        }
        // The copy's modification time in hours and minutes. The recovery question must contain
        // it.
        const QString made = QFileInfo(TRecordForm::recoveryFile()).lastModified().toString(QStringLiteral("HH:mm"));
        test::MainWindow mainWindow;
        TForm3& main = mainWindow.form;
        QVERIFY(test::showAndActivate(main));
        { // Esc: later.  The question names the order, the file and the time of the copy.
            // Escape means "later": no record window opens and the copy is kept.
            test::ModalAnswerer answers({pressKey(Qt::Key_Escape)}, kAnyWindow);
            offerRecordRecovery(main);
            QVERIFY(answers.finished());
            const QString text = said(answers, 0);
            QVERIFY2(text.contains(QStringLiteral("E-42")) && text.contains(QStringLiteral("lost.vrec")) &&
                         text.contains(made),
                     qPrintable(text));
            QVERIFY(recordWindows().isEmpty());
            QVERIFY(TRecordForm::recoveryAvailable());
        }
        { // Work of this run does not replace the kept copy.
            // A window of this run gets its own work and is closed with V. The kept copy must
            // still exist afterwards.
            TRecordForm* window = showRecordWindow(main);
            QVERIFY(QTest::qWaitForWindowActive(window));
            window->OrderEdit->setFocus();
            type("anderes");
            key(Qt::Key_Return);
            test::ModalAnswerer discard({pressKey(Qt::Key_V)}, kAnyWindow);
            window->close();
            QVERIFY(discard.finished());
            QVERIFY(TRecordForm::recoveryAvailable());
        }
        { // Verwerfen, then Abbrechen on the second question, then Esc: still kept.
            // Three answers, used in order: V on the question, Escape on the confirmation that
            // says "endgültig", and Escape on the dialog that follows. The copy survives.
            test::ModalAnswerer answers({pressKey(Qt::Key_V), pressKey(Qt::Key_Escape), pressKey(Qt::Key_Escape)},
                                        kAnyWindow);
            offerRecordRecovery(main);
            QVERIFY(answers.finished());
            QVERIFY(said(answers, 1).contains(QStringLiteral("endgültig")));
            QVERIFY(TRecordForm::recoveryAvailable());
        }
        { // Wiederherstellen: the work and its file are back, the stamp too.
            // W restores the copy into one window, with order E-42, the file lost.vrec, and marked
            // modified.
            test::ModalAnswerer answers({pressKey(Qt::Key_W)}, kAnyWindow);
            offerRecordRecovery(main);
            QVERIFY(answers.finished());
            QCOMPARE(recordWindows().size(), 1);
            TRecordForm* form = recordWindows().front();
            QCOMPARE(form->currentRecord().inspection.order, std::optional<std::string>("E-42"));
            QCOMPARE(form->fileName(), file);
            QVERIFY(form->isModified());
            // Closing with V discards the restored work. This removes the copy, as the check after
            // this block shows.
            test::ModalAnswerer discard({pressKey(Qt::Key_V)}, kAnyWindow);
            form->close();
        }
        // Closed without saving, the work is gone for good: nothing is offered.
        QVERIFY(!TRecordForm::recoveryAvailable());

        // Verwerfen confirmed: the copy is deleted.
        Record lost;
        lost.inspection.order = "E-43";
        // A copy written by hand with a serialized record, in the place recoveryFile() names.
        QFile copy(TRecordForm::recoveryFile());
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(QByteArray::fromStdString(record::serializeRecord(lost)));
        copy.close();
        {
            // V on the question and V again on the confirmation delete the copy. The question
            // names the order E-43.
            test::ModalAnswerer answers({pressKey(Qt::Key_V), pressKey(Qt::Key_V)}, kAnyWindow);
            offerRecordRecovery(main);
            QVERIFY(answers.finished());
            QVERIFY(said(answers, 0).contains(QStringLiteral("E-43")));
            QVERIFY(said(answers, 0).contains(QStringLiteral("noch nicht gespeichert")));
        }
        QVERIFY(!TRecordForm::recoveryAvailable());
    }

    void recoveryIsOfferedAtTheNextStart()
    {
        Record lost;
        lost.inspection.order = "R-5";
        // QFile::open with WriteOnly does not create missing directories, so the recovery file's
        // directory is made first.
        QDir().mkpath(QFileInfo(TRecordForm::recoveryFile()).absolutePath());
        QFile copy(TRecordForm::recoveryFile());
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(QByteArray::fromStdString(record::serializeRecord(lost)));
        copy.close();

        test::MainWindow mainWindow;
        TForm3& main = mainWindow.form;
        QVERIFY(test::showAndActivate(main));
        // W restores. The question says the work was not saved, and one modified window opens
        // holding order R-5.
        test::ModalAnswerer answer({pressKey(Qt::Key_W)}, kAnyWindow); // "Wiederherstellen"
        offerRecordRecovery(main);
        QVERIFY(answer.finished());
        QVERIFY(answer.answered().front().text.contains(QStringLiteral("nicht gespeichert")));
        QCOMPARE(recordWindows().size(), 1);
        TRecordForm* form = recordWindows().front();
        QCOMPARE(form->currentRecord().inspection.order, std::optional<std::string>("R-5"));
        QVERIFY(form->isModified());
        {
            // V discards the restored work when the window closes.
            test::ModalAnswerer discard({pressKey(Qt::Key_V)}, kAnyWindow);
            form->close();
        }
    }
};

// QTEST_MAIN builds the application and runs every test slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(RecordWindowTest)
#include "RecordWindowTest.moc"
