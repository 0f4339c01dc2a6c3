// The findings table as the inspector meets it: the offered catalogue rows
// whole and under their groups, a row number and one Enter, the whole row in
// the cell's tooltip, the judgement cell open only where the judgement
// decides, and every limit with its direction.  Keys go where a person's go:
// to the open list of rows while it has the keyboard, else to the focus.

#include "RecordWindowDriving.h"
#include "WindowTestSupport.h"
#include "record/RecordFile.h"
#include "recordwindow/RecordForm.h"
#include "recordwindow/RowPicker.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace veltrano;
using veltrano::record::Judgement;
using veltrano::record::Record;

using namespace veltrano::test::recordwindow;

namespace {

// Where the keyboard is: the open list of rows grabs it, as on the desktop.
QWidget* keyboard()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    return focus();
}

void press(Qt::Key k)
{
    QTest::keyClick(keyboard(), k);
}

void typeKeys(const QString& text)
{
    for (const QChar c : text)
        QTest::keyClicks(keyboard(), QString(c));
}

QAbstractItemView* openRowList()
{
    [] { QTRY_VERIFY(QApplication::activePopupWidget()); }();
    return qobject_cast<QAbstractItemView*>(QApplication::activePopupWidget());
}

QModelIndex at(const TRecordForm& form, int row, int column)
{
    return form.FindingsView->model()->index(row, column);
}

// The tooltip shown where the mouse rests on a cell.
QString toolTipAt(const TRecordForm& form, int row, int column)
{
    QTableView* view = form.FindingsView;
    view->scrollTo(at(form, row, column));
    const QPoint pos = view->visualRect(at(form, row, column)).center();
    QToolTip::hideText(); // an earlier tip goes first
    (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000);
    QHelpEvent help(QEvent::ToolTip, pos, view->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(view->viewport(), &help);
    // Read at once: offscreen, a tip does not stay.
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// A double click as the mouse makes it: press and release, then the
// second press that is the double click, and its release.
void doubleClickCell(const TRecordForm& form, int row, int column)
{
    QTableView* view = form.FindingsView;
    view->scrollTo(at(form, row, column));
    const QPoint pos = view->visualRect(at(form, row, column)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
}

// An editor of the table has the keyboard.
bool editing(const TRecordForm& form)
{
    QWidget* f = QApplication::focusWidget();
    return f && f != form.FindingsView && form.FindingsView->isAncestorOf(f);
}

} // namespace

class FindingsTableTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        startRun(m_dir);
    }

    void cleanup()
    {
        QToolTip::hideText();
        TRecordForm::discardRecovery();
    }

    void offeredRowsStandWholeUnderTheirGroups()
    {
        auto form = makeForm();
        typeWeld(*form);
        click(form->AddFindingButton);
        auto* field = qobject_cast<QLineEdit*>(focus());
        QVERIFY(field);

        // Cracks stand in two groups of the catalogue: at the surface and inside.
        typeKeys(QStringLiteral("riss"));
        QAbstractItemView* list = openRowList();
        QVERIFY(list);
        QCOMPARE(list->accessibleName(), QStringLiteral("Angebotene Katalogzeilen"));
        const QAbstractItemModel* shown = list->model();
        QStringList titles, headings;
        for (int r = 0; r < shown->rowCount(); ++r) {
            titles << shown->index(r, 0).data().toString();
            headings << RowPicker::headingAbove(shown->index(r, 0));
        }
        QCOMPARE(titles, QStringList({QStringLiteral("1 – 100 Riss"), QStringLiteral("2 – 104 Endkraterriss"),
                                      QStringLiteral("36 – 100 Riss"), QStringLiteral("37 – 1001 Mikroriss")}));
        QCOMPARE(headings, QStringList({QStringLiteral("1 Oberflächenunregelmäßigkeiten"), QString(),
                                        QStringLiteral("2 Innere Unregelmäßigkeiten"), QString()}));
        // The heading takes room of its own above the group's first entry.
        QVERIFY(list->visualRect(shown->index(2, 0)).height() > list->visualRect(shown->index(3, 0)).height());

        // The longest names fit: the list is as wide as its widest entry,
        // wider than the field, and stays on the screen.
        field->selectAll();
        typeKeys(QStringLiteral("durchschwei"));
        list = openRowList();
        QVERIFY(list->model()->rowCount() >= 4);
        QTRY_VERIFY(list->isVisible());
        const QRect screen = list->screen()->availableGeometry();
        QVERIFY2(
            screen.contains(list->geometry()),
            qPrintable(
                QStringLiteral("%1,%2 %3x%4").arg(list->x()).arg(list->y()).arg(list->width()).arg(list->height())));
        const int needed = list->sizeHintForColumn(0);
        const int room = screen.width() - 2 * list->frameWidth() - list->verticalScrollBar()->sizeHint().width();
        if (needed <= room) {
            QVERIFY2(list->viewport()->width() >= needed,
                     qPrintable(QStringLiteral("%1 < %2").arg(list->viewport()->width()).arg(needed)));
            QVERIFY(list->width() > field->width());
        } else { // a small screen: the list takes all of its width
            QCOMPARE(list->width(), screen.width());
        }
        press(Qt::Key_Escape); // closes the list
        QVERIFY(!QApplication::activePopupWidget());
        press(Qt::Key_Escape); // leaves the field
    }

    void aRowNumberAndOneEnterTakeThatRow()
    {
        auto form = makeForm();
        typeWeld(*form);
        // Many titles hold the digits; the number names the row.
        const struct {
            const char* typed;
            int row;
        } cases[] = {{"13", 13}, {"1", 1}, {"37", 37}};
        int finding = 0;
        for (const auto& c : cases) {
            click(form->AddFindingButton);
            typeKeys(QString::fromLatin1(c.typed));
            QVERIFY(openRowList());
            press(Qt::Key_Return);
            QTRY_COMPARE(form->currentRecord().welds[0].findings.at(std::size_t(finding)).record, c.row);
            // The same Enter went on to the measured value.
            QCOMPARE(form->FindingsView->currentIndex(), at(*form, finding, ColValue));
            QVERIFY(editing(*form));
            QVERIFY(qobject_cast<QLineEdit*>(focus()));
            press(Qt::Key_Escape);
            ++finding;
        }
    }

    void theCellOfTheRowShowsItWhole()
    {
        auto form = makeForm();
        typeWeld(*form);
        typeFinding(*form, "13", "0,34");
        const QString tip = toolTipAt(*form, 0, ColRow);
        for (const char* line :
             {"Zeile 13: Einbrandkerbe (durchlaufend, nicht durchlaufend)", "Ordnungsnummern 5011, 5012",
              "Gruppe 1 Oberflächenunregelmäßigkeiten", "Bewertungsgruppe C: h ≤ 0,1 t, max. 0,5 mm",
              "Grenzwert für diese Naht: ≤\u00A00,33\u00A0mm"})
            QVERIFY2(tip.contains(QString::fromUtf8(line)), qPrintable(tip));
        // A finding is as tall as its texts need: a long name wraps to three
        // lines in its column.
        typeFinding(*form, "78", "0");
        QVERIFY(cell(*form, 1, ColRow).endsWith(QStringLiteral("(Stumpfnaht, nicht voll durchgeschweißt)")));
        const QAbstractItemView* view = form->FindingsView;
        QVERIFY2(
            form->FindingsView->rowHeight(1) >= view->sizeHintForRow(1),
            qPrintable(QStringLiteral("%1 < %2").arg(form->FindingsView->rowHeight(1)).arg(view->sizeHintForRow(1))));
    }

    void theLimitShowsItsDirection()
    {
        auto form = makeForm();
        typeWeld(*form);
        const struct {
            const char* row;
            const char* value;
            const char* limit;
            const char* verdict;
        } cases[] = {
            {"13", "0,34", "≤\u00A00,33\u00A0mm", "zurückgewiesen"}, // a maximum
            {"20", "100", "≥\u00A0110°", "zurückgewiesen"},          // a minimum angle
            {"20", "120", "≥\u00A0110°", "angenommen"},
        };
        int finding = 0;
        for (const auto& c : cases) {
            typeFinding(*form, QString::fromLatin1(c.row), QString::fromLatin1(c.value));
            QCOMPARE(cell(*form, finding, ColLimit), QString::fromUtf8(c.limit));
            QCOMPARE(cell(*form, finding, ColVerdict), QString::fromUtf8(c.verdict));
            ++finding;
        }
    }

    void theJudgementIsTakenOnlyWhereItDecides()
    {
        auto form = makeForm();
        typeWeld(*form);
        typeFinding(*form, "13", "0,34"); // computed: rejected
        typeFinding(*form, "35", "1");    // spatter: the inspector decides
        QTableView* view = form->FindingsView;

        // Where the limit decides, the cell stands greyed and says why.
        QVERIFY(!(at(*form, 0, ColJudgement).flags() & Qt::ItemIsEnabled));
        QCOMPARE(toolTipAt(*form, 0, ColJudgement),
                 QStringLiteral("Das Ergebnis ergibt sich aus dem Grenzwert; ein Urteil des Prüfers wird hier nicht "
                                "gebraucht."));
        doubleClickCell(*form, 0, ColJudgement);
        QVERIFY(!editing(*form));
        // The keys do not reach it: the arrow stops beside it, Enter through
        // the fields of that finding passes it by.
        view->setFocus();
        view->setCurrentIndex(at(*form, 0, ColRemark));
        key(Qt::Key_Right);
        QCOMPARE(view->currentIndex(), at(*form, 0, ColRemark));
        QVERIFY(!editing(*form));
        key(Qt::Key_Return);
        QVERIFY(editing(*form));
        key(Qt::Key_Return);
        QCOMPARE(view->currentIndex(), at(*form, 1, ColRow));
        key(Qt::Key_Escape);
        QCOMPARE(form->currentRecord().welds[0].findings[0].judgement, Judgement::None);

        // Where it decides, a double click opens the choice.
        QVERIFY(toolTipAt(*form, 1, ColJudgement).isEmpty());
        doubleClickCell(*form, 1, ColJudgement);
        QTRY_VERIFY(qobject_cast<QComboBox*>(focus()));
        key(Qt::Key_Down); // "angenommen"
        key(Qt::Key_Return);
        key(Qt::Key_Escape);
        QCOMPARE(form->currentRecord().welds[0].findings[1].judgement, Judgement::Accepted);
        QCOMPARE(cell(*form, 1, ColVerdict), QStringLiteral("angenommen"));
    }

    void aJudgementInTheFileStaysWhereItDoesNotCount()
    {
        const QString file = m_dir.filePath(QStringLiteral("judged.vrec"));
        {
            Record r;
            record::Weld w;
            w.id = "N1";
            w.level = QualityLevel::C;
            w.t = {"3.3", false};
            w.l = {"100", false};
            w.b = {"12", false};
            w.bw = {"2", false};
            record::Finding f;
            f.record = 13;
            f.value = {"0.34", false};
            f.judgement = Judgement::Accepted;
            w.findings.push_back(f);
            r.welds.push_back(w);
            record::saveRecord(r, file.toStdString());
        }
        auto form = makeForm();
        QVERIFY(form->openFile(file));
        QCOMPARE(cell(*form, 0, ColJudgement), QStringLiteral("angenommen"));
        QCOMPARE(cell(*form, 0, ColVerdict), QStringLiteral("zurückgewiesen"));
        QVERIFY(!(at(*form, 0, ColJudgement).flags() & Qt::ItemIsEnabled));
        QVERIFY(toolTipAt(*form, 0, ColJudgement).contains(QStringLiteral("»angenommen« bleibt in der Datei")));

        const QString again = m_dir.filePath(QStringLiteral("judged-again.vrec"));
        QVERIFY(form->saveTo(again));
        QCOMPARE(record::loadRecord(again.toStdString()).welds.at(0).findings.at(0).judgement, Judgement::Accepted);
    }
};

QTEST_MAIN(FindingsTableTest)
#include "FindingsTableTest.moc"
