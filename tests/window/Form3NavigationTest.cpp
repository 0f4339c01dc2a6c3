// The main window as laid out and browsed: controls and commands, the first
// activation, the navigation commands with their button states, the grid and
// the display-only fields.

#include "WindowTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// The image is drawn at the menu's and the toolbar's size: something of it
// shows, it is no empty square.
bool drawnAt16(const QIcon& icon)
{
    // A null icon gives an empty image, so the loops do not run and the result is false. At the
    // first pixel that is not fully transparent, the image must also be exactly 16 × 16.
    const QImage image = icon.pixmap(QSize(16, 16)).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return image.size() == QSize(16, 16);
    return false;
}

} // namespace

// QtTest runs every private slot as a test. init builds, shows and activates a new MainWindow for
// each one, and cleanup destroys it. m_boxes is created before the window and destroyed after it;
// cleanup then checks that it recorded nothing unexpected and no problems.
class Form3NavigationTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<ModalAnswerer> m_boxes;

    // Both accessors reach into m_main, so they are valid only between init and cleanup.
    TForm3& form() { return m_main->form; }
    EvaluationState& state() { return m_main->state; }

private slots:
    // Runs once for all tests. Texts such as "10,00" below depend on the German locale.
    void initTestCase() { useGermanLocale(); }

    void init()
    {
        m_boxes = std::make_unique<ModalAnswerer>();
        m_main = std::make_unique<MainWindow>();
        // A failure here fails the current test function before its body runs.
        QVERIFY(showAndActivate(form()));
    }

    void cleanup()
    {
        // The window is destroyed before m_boxes is checked, so anything raised while the window
        // closes is counted too.
        m_main.reset();
        QCOMPARE(m_boxes->unexpected().size(), std::size_t(0));
        QVERIFY2(m_boxes->problems().isEmpty(), qPrintable(m_boxes->problems().join('\n')));
        m_boxes.reset();
    }

    void windowFrame()
    {
        // The title is compared exactly, trailing spaces included.
        QCOMPARE(form().windowTitle(), QStringLiteral("Veltrano    "));
        QVERIFY(!form().windowIcon().isNull());
        // Client area 894 x 602 below the menu, and the user cannot resize it.
        QCOMPARE(form().width(), 894);
        // The client height leaves out the menu bar. Equal minimum and maximum sizes mean the user
        // cannot resize the window.
        QCOMPARE(form().height() - form().menuBar()->height(), 602);
        QCOMPARE(form().minimumSize(), form().maximumSize());
        QCOMPARE(form().ToolBar1->height(), 30);
        QCOMPARE(form().StatusBar1->height(), 24);
        QCOMPARE(form().StatusPanels[0]->width(), 700);
        QCOMPARE(form().StatusPanels[1]->width(), 100);
        // The designer's font is mapped to an installed sans-serif.
        const QString family = QFontInfo(form().Label5->font()).family();
        // QFontInfo reports the family actually matched, so either of the two installed families
        // passes.
        QVERIFY2(family == QLatin1String("Liberation Sans") || family == QLatin1String("DejaVu Sans"), qPrintable(family));
        QCOMPARE(form().Label5->font().pixelSize(), 18);
        QCOMPARE(form().StaticText2->font().pixelSize(), 14);
    }

    // One row per command: the action's object name, its caption with & before the mnemonic, its
    // toolbar button and that button's tooltip. The "info" row has no button, so only the menu
    // action is checked.
    void commands_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("hint");
        QTest::newRow("printer setup") << "Druckereinrichten1" << "Drucker &einrichten" << "ToolButton2" << "Drucker einrichten";
        QTest::newRow("preview") << "Ansicht1" << "&Ansicht" << "ToolButton3" << "Seitenansicht";
        QTest::newRow("print") << "Drucken1" << "&Drucken" << "ToolButton5" << "Drucken";
        QTest::newRow("end") << "Beenden1" << "&Beenden" << "ToolButton11" << "ProgrammEnde";
        QTest::newRow("first") << "DateiAnfang1" << "Datei&Anfang" << "tbFirst" << "DateiAnfang";
        QTest::newRow("prior") << "VorherigerDatensatz1" << "&Vorheriger Datensatz" << "tbPri" << "voriger Datensatz";
        QTest::newRow("next") << "NchsterDatensatz1" << "&N\u00E4chster Datensatz" << "tbNext" << "n\u00E4chtster Datensatz";
        QTest::newRow("last") << "DateiEnde1" << "Datei&Ende" << "tbLast" << "DateiEnde";
        QTest::newRow("manual") << "Handbuch1" << "&Handbuch" << "ToolButton6" << "Handbuch";
        QTest::newRow("backup") << "Backup1" << "&Backup" << "ToolButton7" << "Backup";
        QTest::newRow("recalculation") << "NeuBerechnung1" << "&Neu-Berechnung" << "ToolButton8" << "Neu-Berechnung";
        QTest::newRow("help") << "Hilfeaufrufen1" << "&Hilfe aufrufen" << "ToolButton9" << "Hilfe";
        QTest::newRow("info") << "Infober1" << "&Info \u00FCber ..." << "" << "";
    }

    void commands()
    {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QFETCH(QString, button);
        QFETCH(QString, hint);
        auto* action = form().findChild<QAction*>(item);
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        // The icon must show something at 16 pixels, not just exist.
        QVERIFY(drawnAt16(action->icon()));
        if (!button.isEmpty()) {
            auto* tool = form().ToolBar1->findChild<QToolButton*>(button);
            QVERIFY(tool);
            QCOMPARE(tool->toolTip(), hint);
            QVERIFY(drawnAt16(tool->icon()));
        }
    }

    // children() lists the widgets in the order they were created. Unnamed widgets and Qt's
    // internal "qt_" children are skipped, so only the laid-out buttons are compared, in order.
    void toolbarOrder()
    {
        QStringList names;
        for (QObject* child : form().ToolBar1->children()) {
            if (auto* w = qobject_cast<QWidget*>(child); w && !w->objectName().isEmpty()
                                                        && !w->objectName().startsWith(QLatin1String("qt_")))
                names << w->objectName();
        }
        const QStringList expected = {"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton5", "ToolButton11",
                                      "ToolButton4", "tbFirst", "tbPri", "tbNext", "tbLast", "ToolButton10",
                                      "ToolButton8", "ToolButton6", "ToolButton7", "ToolButtonRecord", "ToolButton12",
                                      "ToolButton9"};
        QCOMPARE(names, expected);
        // Only ToolButton4 has its width checked.
        QCOMPARE(form().ToolBar1->findChild<QWidget*>("ToolButton4")->width(), 92);
    }

    // The grid shows six catalogue fields over 89 rows, selects whole rows, allows no editing and
    // has a grey base of 192, 192, 192.
    void gridColumns()
    {
        QTableView* grid = form().DBGrid1;
        QStringList titles;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList({"Unregelm\u00E4\u00DFigkeit", "OrdnungsNr", "Bemerkungen", "niedrigD",
                                      "mittelC", "hochB"}));
        QCOMPARE(grid->columnWidth(0), 309);
        QCOMPARE(grid->model()->rowCount(), 89);
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(grid->palette().color(QPalette::Base), QColor(192, 192, 192));
    }

    void firstActivation()
    {
        // The spacing is exact: after activation there is one space before "von", while the
        // navigation tests below expect two.
        QCOMPARE(statusPanel(form(), 1), QStringLiteral("DSNr: 1 von 89"));
        QCOMPARE(statusPanel(form(), 0), QString::fromUtf8(TForm3::kGeneralHint));
        QCOMPARE(form().ComboBox1->currentIndex(), 0);
        QCOMPARE(form().ComboBox1->currentText(), QStringLiteral("Stumpfnaht"));
        QCOMPARE(form().ComboBox2->currentIndex(), 0);
        QCOMPARE(form().ComboBox2->currentText(), QStringLiteral("B (hoch)"));
        QCOMPARE(QApplication::focusWidget(), form().ToolBar1);
        // The state mirrors the table's cursor. aResult is indexed by the same 1-based record
        // numbers as RecNo.
        QCOMPARE(state().iGroup, 1);
        QCOMPARE(state().iRecNo, 1);
        QCOMPARE(state().iRecCount, 89);
        QVERIFY(state().bButtWeld);
        QCOMPARE(form().Table1().RecNo(), 1);
        QCOMPARE(form().DBGrid1->currentIndex().row(), 0);
        // aResult[1] must not be empty, so this comparison cannot pass on two empty texts.
        QCOMPARE(form().StaticText2->text().toStdString(), state().aResult[1]);
        QVERIFY(!state().aResult[1].empty());
        QCOMPARE(form().DBEdit5->text().toStdString(), form().Table1().FieldText("hochB"));
        // The comma comes from the German locale set in initTestCase.
        QCOMPARE(form().SpinEdit1->text(), QStringLiteral("10,00"));
    }

    // Every row change shows the row's fields and its result.
    void rowChangeShowsTheRow()
    {
        // Real mouse clicks go through the button's signal. Two clicks reach record 3, which is
        // grid row 2 because the grid counts from 0, and focus ends on the grid.
        QTest::mouseClick(form().tbNext, Qt::LeftButton);
        QTest::mouseClick(form().tbNext, Qt::LeftButton);
        Catalogue& table = form().Table1();
        QCOMPARE(table.RecNo(), 3);
        QCOMPARE(state().iRecNo, 3);
        QCOMPARE(statusPanel(form(), 1), QStringLiteral("DSNr: 3  von 89"));
        QCOMPARE(form().DBEdit1->text().toStdString(), table.FieldText("Gruppe"));
        QCOMPARE(form().DBEdit2->text().toStdString(), table.FieldText("tmm"));
        QCOMPARE(form().DBEdit3->text().toStdString(), table.FieldText("Unregelm\u00E4\u00DFigkeit"));
        QCOMPARE(form().DBEdit4->text().toStdString(), table.FieldText("OrdnungsNr"));
        QCOMPARE(form().DBMemo1->toPlainText().toStdString(), table.FieldText("Bemerkungen"));
        QCOMPARE(form().DBEdit5->text().toStdString(), table.FieldText("hochB"));
        QCOMPARE(form().StaticText2->text().toStdString(), state().aResult[3]);
        QCOMPARE(form().DBGrid1->currentIndex().row(), 2);
        QCOMPARE(QApplication::focusWidget(), form().DBGrid1);
    }

    // On row 2, "previous" reaches row 1 without setting Bof; the second
    // "previous" finds Bof and runs the first-row command.
    void previousRowAtTheStart()
    {
        // The click handlers are called directly, so a disabled button cannot block them.
        form().tbNextClick();
        form().tbPriClick();
        QCOMPARE(form().Table1().RecNo(), 1);
        QVERIFY(form().tbFirst->isEnabled());
        QVERIFY(form().tbPri->isEnabled());
        form().tbPriClick();
        QCOMPARE(form().Table1().RecNo(), 1);
        QVERIFY(!form().tbFirst->isEnabled());
        QVERIFY(!form().tbPri->isEnabled());
        QVERIFY(form().tbNext->isEnabled());
        QVERIFY(form().tbLast->isEnabled());
        // The menu item still works while the button is disabled.
        state().aResult[1].clear();
        form().VorherigerDatensatz1->trigger();
        QCOMPARE(form().Table1().RecNo(), 1);
        QVERIFY(!state().aResult[1].empty());
    }

    // Moving next from 88 onto 89 does not set Eof yet. Only the attempt past 89 disables Next and
    // Last.
    void nextRowAtTheEnd()
    {
        form().tbLastClick();
        QCOMPARE(form().Table1().RecNo(), 89);
        QCOMPARE(statusPanel(form(), 1), QStringLiteral("DSNr: 89  von 89"));
        form().tbPriClick();
        QCOMPARE(form().Table1().RecNo(), 88);
        QVERIFY(form().tbNext->isEnabled());
        form().tbNextClick();
        QCOMPARE(form().Table1().RecNo(), 89);
        QVERIFY(form().tbNext->isEnabled());
        form().tbNextClick(); // the attempt past the end sets Eof
        QCOMPARE(form().Table1().RecNo(), 89);
        QVERIFY(!form().tbNext->isEnabled());
        QVERIFY(!form().tbLast->isEnabled());
        QVERIFY(form().tbFirst->isEnabled());
        QVERIFY(form().tbPri->isEnabled());
    }

    // Browsing with the arrow keys and the mouse goes through the catalogue
    // and leaves the buttons as they are.
    void gridBrowsing()
    {
        // After tbFirstClick, First and Prior are disabled. The arrow keys then move to record 3
        // without enabling them again.
        form().tbFirstClick();
        QCOMPARE(QApplication::focusWidget(), form().DBGrid1);
        QTest::keyClick(form().DBGrid1, Qt::Key_Down);
        QTest::keyClick(form().DBGrid1, Qt::Key_Down);
        QCOMPARE(form().Table1().RecNo(), 3);
        QCOMPARE(statusPanel(form(), 1), QStringLiteral("DSNr: 3  von 89"));
        QCOMPARE(form().StaticText2->text().toStdString(), state().aResult[3]);
        QVERIFY(!form().tbFirst->isEnabled());
        QVERIFY(!form().tbPri->isEnabled());

        QTableView* grid = form().DBGrid1;
        // Grid row 4 holds record 5. The click goes to the center of that cell.
        const QModelIndex row5 = grid->model()->index(4, 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(row5).center());
        QCOMPARE(form().Table1().RecNo(), 5);
        QCOMPARE(state().iRecNo, 5);
        QCOMPARE(form().DBEdit3->text().toStdString(), form().Table1().FieldText("Unregelm\u00E4\u00DFigkeit"));
    }

    // One data row per display-only field, named by its object name.
    void displayFieldsPassTheFocus_data()
    {
        QTest::addColumn<QString>("field");
        for (const char* name : {"DBEdit1", "DBEdit2", "DBEdit3", "DBEdit4", "DBMemo1", "DBEdit5"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // The grid takes the focus first, so a move to the toolbar can be seen. For the memo, the
    // click goes to its viewport.
    void displayFieldsPassTheFocus()
    {
        QFETCH(QString, field);
        auto* widget = form().findChild<QWidget*>(field);
        QVERIFY(widget);
        form().DBGrid1->setFocus();
        QWidget* target = qobject_cast<QPlainTextEdit*>(widget) ? qobject_cast<QPlainTextEdit*>(widget)->viewport()
                                                                : widget;
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(10, 10));
        // A mouse click and tab focus both end on the toolbar, so these fields never keep the
        // focus.
        QCOMPARE(QApplication::focusWidget(), form().ToolBar1);
        form().DBGrid1->setFocus();
        widget->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), form().ToolBar1);
    }
};

// QTEST_MAIN creates the application and runs the test slots. The .moc include is needed because
// this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(Form3NavigationTest)
#include "Form3NavigationTest.moc"
