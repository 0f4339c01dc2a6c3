// The record window guides the inspector: a refused entry is named and
// shown wherever it sits, a fillet weld is measured by a, the date asks for
// the format the field shows, a provisional record is not printed unnoticed,
// every mnemonic opens one thing, and the program ends with the record
// window's own save question.  Driven by keys and clicks, offscreen.

#include "RecordWindowDriving.h"
#include "WindowTestSupport.h"
#include "recordwindow/RecordForm.h"
#include "window/ENUnit3.h"
#include "window/RecordWindowLink.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>

using namespace veltrano;
using namespace veltrano::test::recordwindow;

namespace {

QString status(TRecordForm& form)
{
    return form.statusBar()->currentMessage();
}

// The letter after a single "&" of a control's or menu's text.
QChar mnemonic(const QString& text)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(?<!&)&([^&])")).match(text);
    return m.hasMatch() ? m.captured(1).at(0).toLower() : QChar();
}

} // namespace

class RecordWindowGuidanceTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { startRun(m_dir); }

    void cleanup() { TRecordForm::discardRecovery(); }

    void aRefusedEntryInAnotherWeldIsNamedMarkedAndShown()
    {
        auto form = makeForm();
        typeWeld(*form);
        typeFinding(*form, "13", "0,3");
        typeIntoCell(*form, 0, ColValue, QStringLiteral("abc"));
        // The finding's verdict is no longer the old one, and its weld says so.
        QCOMPARE(cell(*form, 0, ColVerdict), QStringLiteral("ungültig"));
        QVERIFY(form->WeldList->item(0)->text().contains(QStringLiteral("ungültige Eingabe")));

        // The inspector goes on with a new weld; the refused entry stays
        // with its finding in the weld left behind.
        click(form->AddWeldButton);
        key(Qt::Key_Return);
        QCOMPARE(form->currentWeld(), 1);
        QVERIFY(form->WeldList->item(0)->text().contains(QStringLiteral("ungültige Eingabe")));

        // Saving names weld, finding and column, asks for no file name, and
        // takes the inspector to the entry.
        test::ModalAnswerer warning({pressKey(Qt::Key_Return)}, kAnyWindow);
        key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(warning.finished());
        QCOMPARE(warning.answered().size(), std::size_t(1));
        const QString text = said(warning, 0);
        QVERIFY2(text.contains(QStringLiteral("Naht W1, Befund 1, Messwert")) && text.contains(QStringLiteral("»abc«")),
                 qPrintable(text));
        QCOMPARE(form->currentWeld(), 0);
        backTo(form.get());
        QTRY_COMPARE(QApplication::focusWidget(), form->FindingsView);
        QCOMPARE(form->FindingsView->currentIndex().row(), 0);
        QCOMPARE(form->FindingsView->currentIndex().column(), int(ColValue));

        // Corrected: verdict, weld and status bar are clean again.
        typeIntoCell(*form, 0, ColValue, QStringLiteral("0,2"));
        QCOMPARE(cell(*form, 0, ColVerdict), QStringLiteral("angenommen"));
        QVERIFY(!form->WeldList->item(0)->text().contains(QStringLiteral("ungültig")));
        QVERIFY2(status(*form).isEmpty(), qPrintable(status(*form)));
    }

    // What the window shows as "ungültig" is neither printed nor written
    // as PDF with the last valid value it replaced.
    void aRefusedEntryIsNeitherPrintedNorWrittenAsPdf_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("refused");
        QTest::newRow("preview") << "PreviewAction"
                                 << "Die Seitenansicht wird nicht gezeigt";
        QTest::newRow("print") << "PrintAction"
                               << "Das Prüfprotokoll wird nicht gedruckt";
        QTest::newRow("pdf") << "PdfAction"
                             << "Das PDF wird nicht gespeichert";
        QTest::newRow("sign") << "SignPdfAction"
                              << "Das PDF wird nicht signiert";
    }

    void aRefusedEntryIsNeitherPrintedNorWrittenAsPdf()
    {
        QFETCH(QString, command);
        QFETCH(QString, refused);
        auto form = makeForm();
        typeWeld(*form);
        typeFinding(*form, "13", "0,3");
        typeIntoCell(*form, 0, ColValue, QStringLiteral("abc"));
        QAction* action = form->findChild<QAction*>(command);
        QVERIFY(action);

        // One warning, answered with Enter, and no print, preview or file dialog after it.
        test::ModalAnswerer answers({pressKey(Qt::Key_Return)}, kAnyWindow);
        QTimer::singleShot(0, form.get(), [action] { action->trigger(); });
        QTRY_VERIFY(answers.finished());
        QTest::qWait(200);
        QCOMPARE(answers.answered().size(), std::size_t(1));
        QVERIFY(answers.unexpected().empty());
        const QString text = said(answers, 0);
        QVERIFY2(text.startsWith(refused + QStringLiteral(": eine Eingabe ist ungültig.")) &&
                     text.contains(QStringLiteral("»abc«")),
                 qPrintable(text));
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    void aWindowThatGoesWhileAFindingIsTypedGoesCleanly()
    {
        auto form = makeForm();
        typeWeld(*form);
        click(form->AddFindingButton);
        type("13");
        QVERIFY(qobject_cast<QLineEdit*>(focus()));
        // The open editor must not reach a window half gone (the sanitizers
        // see a call into it).
        form.reset();
    }

    void walkingOnToTheLocationKeepsTheRowInSight()
    {
        auto form = makeForm();
        typeWeld(*form);
        typeFinding(*form, "13", "0,3");
        QTableView* table = form->FindingsView;
        table->setFocus();
        table->setCurrentIndex(table->model()->index(0, ColLength));
        key(Qt::Key_Return); // into the length
        key(Qt::Key_Return); // taken over, on to the location
        QTRY_VERIFY(qobject_cast<QLineEdit*>(focus()));
        QCOMPARE(table->currentIndex().column(), int(ColLocation));
        QVERIFY(table->horizontalScrollBar()->value() > 0); // the table had to scroll

        // Where the catalogue row stood, it stands still, on top.
        auto* frozen = table->findChild<QTableView*>(QStringLiteral("FindingsViewFrozenColumn"));
        QVERIFY(frozen && frozen->isVisible());
        const QModelIndex row = frozen->model()->index(0, ColRow);
        const QPoint centre = frozen->visualRect(row).center();
        QVERIFY(frozen->viewport()->rect().contains(centre));
        QCOMPARE(form->childAt(frozen->viewport()->mapTo(form.get(), centre)), frozen->viewport());
        QVERIFY(row.data().toString().startsWith(QStringLiteral("13 ")));
        // The field being typed in is beside it, not under it.
        QVERIFY(focus()->mapTo(table, QPoint(0, 0)).x() > frozen->geometry().right());
        type("Wurzel");
        key(Qt::Key_Return);
        QCOMPARE(form->currentRecord().welds[0].findings[0].location, std::optional<std::string>("Wurzel"));
        key(Qt::Key_Escape);

        // Back at the row itself, the table shows the column alone.
        table->setCurrentIndex(table->model()->index(0, ColRow));
        QCOMPARE(table->horizontalScrollBar()->value(), 0);
        QVERIFY(!frozen->isVisible());
    }

    void aFilletWeldIsMeasuredByItsThroatThickness()
    {
        auto form = makeForm();
        click(form->AddWeldButton);
        QCOMPARE(form->TLabel->text(), QStringLiteral("t [mm]:"));
        form->SeamBox->setFocus();
        key(Qt::Key_Down); // Kehlnaht
        QCOMPARE(form->currentRecord().welds[0].seam, SeamType::Fillet);
        QCOMPARE(form->TLabel->text(), QStringLiteral("a [mm]:"));
        QCOMPARE(form->TLabel->buddy(), form->TEdit);
        QCOMPARE(form->TEdit->accessibleName(), QStringLiteral("Kehlnahtdicke a in mm"));
        key(Qt::Key_Up);
        QCOMPARE(form->TLabel->text(), QStringLiteral("t [mm]:"));
    }

    void aWrongDateAsksForTheFormatTheFieldShows()
    {
        auto form = makeForm();
        form->DateEdit->setFocus();
        type("31.02.2026");
        key(Qt::Key_Return);
        QVERIFY2(form->DateEdit->toolTip().contains(QStringLiteral("TT.MM.JJJJ")),
                 qPrintable(form->DateEdit->toolTip()));
        QVERIFY(!form->DateEdit->toolTip().contains(QStringLiteral("ISO")));
        QCOMPARE(status(*form), form->DateEdit->toolTip());
        form->DateEdit->setFocus();
        key(Qt::Key_A, Qt::ControlModifier);
        type("28.02.2026");
        key(Qt::Key_Return);
        QVERIFY(form->DateEdit->toolTip().isEmpty());
        QVERIFY2(status(*form).isEmpty(), qPrintable(status(*form)));
        QCOMPARE(form->currentRecord().inspection.date, std::optional<std::string>("2026-02-28"));
    }

    void aProvisionalRecordIsPrintedOnlyWhenTheInspectorSaysSo()
    {
        auto form = makeForm();
        typeWeld(*form);
        typeFinding(*form, "35", "1"); // needs the inspector's judgement: open
        QCOMPARE(cell(*form, 0, ColVerdict), QStringLiteral("offen"));
        const QString file = m_dir.filePath(QStringLiteral("vorlaeufig.pdf"));
        { // Esc: nothing is written, no file dialog comes.
            test::ModalAnswerer answers({pressKey(Qt::Key_Escape)}, kAnyWindow);
            QTimer::singleShot(0, form.get(), [&] { form->PdfAction->trigger(); });
            QTRY_VERIFY(answers.finished());
            QTest::qWait(200);
            QCOMPARE(answers.answered().size(), std::size_t(1));
            QVERIFY2(said(answers, 0).contains(QStringLiteral("Ein Befund ist noch offen")),
                     qPrintable(said(answers, 0)));
            QVERIFY(!QFile::exists(file));
            QTRY_VERIFY(!QApplication::activeModalWidget());
            backTo(form.get());
        }
        { // Enter is Abbrechen too: the question is not passed over by habit.
            test::ModalAnswerer answers({pressKey(Qt::Key_Return)}, kAnyWindow);
            QTimer::singleShot(0, form.get(), [&] { form->PrintAction->trigger(); });
            QTRY_VERIFY(answers.finished());
            QTest::qWait(200);
            QCOMPARE(answers.answered().size(), std::size_t(1));
            QTRY_VERIFY(!QApplication::activeModalWidget());
            backTo(form.get());
        }
        { // "Trotzdem als PDF speichern": written, and the status bar says where.
            test::ModalAnswerer answers({pressKey(Qt::Key_P), typeFileName(file, nullptr)}, kAnyWindow);
            QTimer::singleShot(0, form.get(), [&] { form->PdfAction->trigger(); });
            QTRY_VERIFY(answers.finished());
            QTRY_VERIFY(QFile::exists(file));
            QTRY_VERIFY(!QApplication::activeModalWidget());
            QVERIFY2(status(*form).contains(QDir::toNativeSeparators(file)), qPrintable(status(*form)));
        }
    }

    void everyMnemonicOpensOneThing()
    {
        auto form = makeForm();
        click(form->AddWeldButton);
        QMap<QChar, QString> taken;
        auto take = [&](const QString& text) {
            const QChar m = mnemonic(text);
            if (m.isNull())
                return;
            QVERIFY2(!taken.contains(m), qPrintable(QStringLiteral("%1 and %2").arg(taken.value(m), text)));
            taken.insert(m, text);
        };
        for (QAction* menu : form->menuBar()->actions())
            take(menu->text());
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(form.get()))
                take(b->text());
        for (QLabel* l : form->findChildren<QLabel*>())
            if (l->isVisibleTo(form.get()) && l->buddy())
                take(l->text());
        for (QGroupBox* g : form->findChildren<QGroupBox*>())
            take(g->title());
        // Within each menu, too.
        for (QAction* menu : form->menuBar()->actions()) {
            QMap<QChar, QString> inMenu;
            for (QAction* a : menu->menu()->actions()) {
                const QChar m = mnemonic(a->text());
                if (m.isNull())
                    continue;
                QVERIFY2(!inMenu.contains(m), qPrintable(QStringLiteral("%1 and %2").arg(inMenu.value(m), a->text())));
                inMenu.insert(m, a->text());
            }
        }

        // Alt+B opens "Bearbeiten" and adds no finding.
        form->WeldIdEdit->setFocus();
        key(Qt::Key_B, Qt::AltModifier);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        QCOMPARE(qobject_cast<QMenu*>(QApplication::activePopupWidget())->title(), QStringLiteral("&Bearbeiten"));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : focus(),
                        Qt::Key_Escape);
        QVERIFY(form->currentRecord().welds[0].findings.empty());
    }

    // On a screen of 1920 × 1080 pixels.
    void theRecordWindowStandsBesideTheMainWindow_data()
    {
        QTest::addColumn<QRect>("other");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("room on the right") << QRect(0, 100, 900, 600) << QSize(1000, 700) << QPoint(908, 100);
        QTest::newRow("room on the left only") << QRect(1000, 50, 900, 600) << QSize(900, 700) << QPoint(92, 50);
        QTest::newRow("no room, more on the right") << QRect(100, 0, 900, 600) << QSize(1100, 760) << QPoint(820, 0);
        QTest::newRow("no room, more on the left") << QRect(900, 0, 900, 600) << QSize(1100, 760) << QPoint(0, 0);
        QTest::newRow("kept on the screen below") << QRect(0, 700, 600, 300) << QSize(1000, 700) << QPoint(608, 380);
        QTest::newRow("larger than the screen") << QRect(0, 0, 900, 600) << QSize(3000, 2000) << QPoint(0, 0);
    }

    void theRecordWindowStandsBesideTheMainWindow()
    {
        QFETCH(QRect, other);
        QFETCH(QSize, size);
        QFETCH(QPoint, expected);
        QCOMPARE(besidePosition(other, size, QRect(0, 0, 1920, 1080)), expected);
    }

    void quittingEndsTheProgramAfterTheRecordWindowsQuestion()
    {
        test::MainWindow mainWindow;
        TForm3& main = mainWindow.form;
        QVERIFY(test::showAndActivate(main));
        click(main.ToolButtonRecord);
        QTRY_COMPARE(recordWindows().size(), 1);
        TRecordForm* form = recordWindows().front();
        QVERIFY(QTest::qWaitForWindowActive(form));
        // Opened beside the main window, not over it (the frame it gets
        // when shown may move it by a few pixels).
        const QPoint beside =
            besidePosition(main.frameGeometry(), form->frameGeometry().size(), main.screen()->availableGeometry());
        QVERIFY2((form->pos() - beside).manhattanLength() <= 16,
                 qPrintable(QStringLiteral("%1,%2").arg(form->pos().x()).arg(form->pos().y())));
        form->OrderEdit->setFocus();
        type("Q-1");
        key(Qt::Key_Return);
        QVERIFY(form->isModified());

        backTo(&main);
        { // "Ja", then Abbrechen in the record window: both stay.
            test::ModalAnswerer answers({pressKey(Qt::Key_Return), pressKey(Qt::Key_Escape)}, kAnyWindow);
            click(main.ToolButton11);
            QTRY_VERIFY(answers.finished());
            QCOMPARE(said(answers, 0), QStringLiteral("Programm beenden ?"));
            QVERIFY(said(answers, 1).contains(QStringLiteral("wurde geändert")));
            QVERIFY(main.isVisible());
            QCOMPARE(recordWindows().size(), 1);
            QVERIFY(form->isModified());
        }
        backTo(&main);
        { // "Ja", then Verwerfen: the record window and the program end.
            test::ModalAnswerer answers({pressKey(Qt::Key_Return), pressKey(Qt::Key_V)}, kAnyWindow);
            click(main.ToolButton11);
            QTRY_VERIFY(answers.finished());
            QTRY_VERIFY(recordWindows().isEmpty());
            QTRY_VERIFY(!main.isVisible());
        }
    }

    void fileDialogsStartAtHomeWithoutADocumentsFolder()
    {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
        QVERIFY(!QFileInfo::exists(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
        auto form = makeForm();
        QString started;
        test::ModalAnswerer answers({[&](QWidget* w) {
                                        if (auto* dialog = qobject_cast<QFileDialog*>(w))
                                            started = dialog->directory().absolutePath();
                                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                                    }},
                                    kAnyWindow);
        key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(answers.finished());
        qputenv("HOME", oldHome);
        if (oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
        QCOMPARE(started, QFileInfo(home.path()).absoluteFilePath());
    }
};

QTEST_MAIN(RecordWindowGuidanceTest)
#include "RecordWindowGuidanceTest.moc"
