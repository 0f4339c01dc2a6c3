#pragma once
// Driving the inspection record window as an inspector does: keys to the
// focus widget, clicks where the controls stand, a weld and its findings
// typed in by keys alone.  Shared by the record window's test programs.

#include "WindowTestSupport.h"
#include "recordwindow/RecordForm.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace veltrano::test::recordwindow {

enum Column { ColRow, ColValue, ColLength, ColLocation, ColRemark, ColJudgement, ColLimit, ColVerdict, ColReason };

// The focus widget, once the window has it back (after a dialog closed).
inline QWidget* focus()
{
    (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000);
    return QApplication::focusWidget();
}

inline void type(const QString& text)
{
    QTest::keyClicks(focus(), text);
}

inline void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(focus(), k, m);
}

inline void click(QWidget* w)
{
    QVERIFY(w->isVisible());
    // On a small screen at high scaling the window scrolls: first into view.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p))
            area->ensureWidgetVisible(w);
    // The control that really stands on top at its centre gets the click.
    const QPoint centre = w->rect().center();
    QWidget* top = w->window()->childAt(w->mapTo(w->window(), centre));
    QVERIFY2(top == w || w->isAncestorOf(top), qPrintable(w->objectName()));
    QTest::mouseClick(top, Qt::LeftButton, Qt::NoModifier, top->mapFrom(w, centre));
}

// The next modal window, answered from inside its own event loop as the
// inspector would answer it.
constexpr auto kAnyWindow = test::ModalAnswerer::Scope::AllWindows;
using test::pressKey;

// What the answered window at index said: a message box its text, another
// window its title.
inline QString said(const test::ModalAnswerer& answers, std::size_t index)
{
    if (index >= answers.answered().size())
        return {};
    const test::SeenWindow& w = answers.answered()[index];
    return w.className == QLatin1String("QMessageBox") ? w.text : w.title;
}

// Types a full path into the file dialog's name field and confirms it.
inline std::function<void(QWidget*)> typeFileName(const QString& path, QString* proposed)
{
    return [path, proposed](QWidget*) {
        auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (proposed && name)
            *proposed = name->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), path);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
}

// After a dialog: the window active again, as the desktop makes it.
inline void backTo(QWidget* window)
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

inline QList<TRecordForm*> recordWindows()
{
    QList<TRecordForm*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TRecordForm*>(w); form && form->isVisible())
            found << form;
    return found;
}

inline QString cell(const TRecordForm& form, int row, int column, int role = Qt::DisplayRole)
{
    auto* view = form.FindingsView;
    return view->model()->index(row, column).data(role).toString();
}

// Types into a finding's cell as the inspector does: Enter opens it, the
// text replaces what stood there, Enter takes it and Esc leaves the walk.
inline void typeIntoCell(TRecordForm& form, int row, int column, const QString& text)
{
    form.FindingsView->setFocus();
    form.FindingsView->setCurrentIndex(form.FindingsView->model()->index(row, column));
    key(Qt::Key_Return);
    key(Qt::Key_A, Qt::ControlModifier);
    type(text);
    key(Qt::Key_Return);
    key(Qt::Key_Escape);
}

// The start of every record window test program: the recovery copies go to
// a data folder of this run alone, and the texts are German.
inline void startRun(const QTemporaryDir& dir)
{
    QVERIFY(dir.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    QVERIFY(TRecordForm::recoveryFile().startsWith(dir.path()));
    test::useGermanLocale();
}

// The record window alone, shown and active.
inline std::unique_ptr<TRecordForm> makeForm()
{
    auto form = std::make_unique<TRecordForm>(test::builtCatalogue(), TRecordForm::WeldSource{});
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
    form->activateWindow();
    [&] { QVERIFY(QTest::qWaitForWindowActive(form.get())); }();
    return form;
}

// A weld typed in by keys alone: W1, butt weld, level C, t = 3,3 mm.
inline void typeWeld(TRecordForm& form)
{
    click(form.AddWeldButton);
    QCOMPARE(focus(), form.WeldIdEdit);
    key(Qt::Key_A, Qt::ControlModifier);
    type("W1");
    key(Qt::Key_Return);
    QCOMPARE(focus(), form.SeamBox);
    key(Qt::Key_Return);
    QCOMPARE(focus(), form.LevelBox);
    key(Qt::Key_Down); // B (hoch) -> C (mittel)
    key(Qt::Key_Return);
    QCOMPARE(focus(), form.TEdit);
    key(Qt::Key_A, Qt::ControlModifier);
    type("3,3");
    key(Qt::Key_Return);
    QCOMPARE(focus(), form.LEdit);
}

// A finding typed into the table: catalogue row by its number, the value
// with a decimal comma.
inline void typeFinding(TRecordForm& form, const QString& row, const QString& value)
{
    click(form.AddFindingButton);
    QVERIFY(qobject_cast<QLineEdit*>(focus()));
    type(row);
    key(Qt::Key_Return);
    QVERIFY(qobject_cast<QLineEdit*>(focus()));
    type(value);
    key(Qt::Key_Return);
    key(Qt::Key_Escape); // leaves the length field as it was
}

} // namespace veltrano::test::recordwindow
