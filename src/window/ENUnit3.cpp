/*
 * Builds and runs the main evaluation window, where the table rows, the weld inputs and the limit
 * driver meet. The constructor lays out the controls, binds the catalogue table to a grid model
 * and creates the links the LimitDriver writes through. It then registers the command handlers and
 * opens the table. Every row change of the table reaches Table1DataChange, which moves the grid
 * cursor, refreshes the display fields and hands over to the driver. Each weld input change
 * empties the driver's result cache and recomputes the limit. Focus and key events of the inputs
 * and display fields come in through eventFilter and are dispatched by table to per-control
 * handlers, which keep a hint in status panel 0 while an input has the focus.
 */
#include "window/ENUnit3.h"
#include "window/ENUnit3Layout.h"
#include "window/ENUnit3Links.h"

#include "backup/BackupForm.h"
#include "evaluation/CatalogueFields.h"
#include "help/HelpViewer.h"
#include "help/InfoUnit.h"
#include "look/WindowLook.h"
#include "recordwindow/RecordForm.h"
#include "report/ReportPreview.h"
#include "window/CatalogueModel.h"
#include "window/RecordWindowLink.h"
#include "window/SpinEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <utility>

namespace veltrano {
namespace {

using form3::qs;
using form3::setFieldText;

// Sets the index and also the edit text, because when item 0 is already current but the user typed
// other text, setCurrentIndex(0) changes nothing. On an empty combo nothing happens.
void selectFirstItem(QComboBox* combo)
{
    if (combo->count() == 0)
        return;
    combo->setCurrentIndex(0);
    combo->setEditText(combo->itemText(0));
}

// Both the main Return key and the keypad Enter count as Enter.
bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

const char* const TForm3::kGeneralHint =
    "Nahtma\u00DFe und Bewertungsgruppe w\u00E4hlen und mit Datenbank-Schaltern bzw. den Pfeiltasten bl\u00E4ttern";

// ---------------------------------------------------------------------------
// Construction

TForm3::TForm3(EvaluationState& state, std::filesystem::path catalogueFile, QWidget* parent)
    : QMainWindow(parent)
    , m_state(state)
    , m_table1(std::move(catalogueFile))
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Veltrano    "));
    setWindowIcon(programIcon());
    setFont(windowFont(14));
    // A fixed single border: no resizing, no maximising.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    // The build functions create every control pointer used below, so they must run before the
    // model, the links and the driver are made from those controls.
    buildMenu();
    buildToolBar();
    buildStatusBar();
    buildClientArea();
    buildTabOrder();

    m_model = new CatalogueModel(m_table1, DBGrid1);
    DBGrid1->setModel(m_model);
    // Column 0 gets 309 pixels, column 1 gets 90 and every later column gets 200; a three-column
    // model ends as 309, 90, 200.
    DBGrid1->horizontalHeader()->resizeSection(0, 309);
    for (int column = 1; column < m_model->columnCount(); ++column)
        DBGrid1->horizontalHeader()->resizeSection(column, column == 1 ? 90 : 200);

    // The links must exist before m_driver, which takes them by reference. They are declared
    // before it, so the driver is destroyed first.
    m_limitField = std::make_unique<LimitFieldLink>(m_table1, DBEdit5);
    m_resultDisplay = std::make_unique<ResultLabel>(StaticText2);
    m_statusPanel = std::make_unique<StatusPanelLink>(*this);
    m_weldInputs = std::make_unique<WeldInputs>(*this);
    // The driver receives the current locale's decimal separator as a string, for example ","
    // under a German locale.
    m_driver = std::make_unique<LimitDriver>(m_state, m_table1, *m_limitField, *m_weldInputs, *m_resultDisplay,
                                             *m_statusPanel, QLocale().decimalPoint().toStdString());
    // From here on, each row change of the table calls Table1DataChange; the destructor clears
    // this handler again.
    m_table1.setDataChangeHandler([this] { Table1DataChange(); });

    // The handlers are wired only after the driver exists, since the change slots call m_driver.
    connectHandlers();
    // Help, manual and info are the program's own windows.
    setCommand(Command::Manual, [] { ShowHelpFile(ManualFileName); });
    setCommand(Command::Help, [] { ShowHelpFile(HelpFileName); });
    setCommand(Command::Info, [this] { ShowInfoWindow(this); });
    // Printer setup, preview and print: the evaluation report.
    setCommand(Command::PrinterSetup, [this] { reportSystem().printerSetup(this); });
    // One handler serves both preview and print (see setCommand); runReportCommand gets the result
    // cache and PrintReport as the action to run.
    setCommand(Command::Preview,
               [this] { report::runReportCommand(m_state.aResult, this, [this] { PrintReport(); }); });
    // The backup copies the database files of the catalogue's folder, which
    // is the program's own; the table is closed for the copy and opened again
    // when the dialog has closed.
    setCommand(Command::Backup, [this] {
        RunBackupDialog(
            this, StatusBar1, [this] { CloseTable(); }, [this] { OpenTable(); },
            QString::fromStdU16String(m_table1.file().parent_path().u16string()));
    });
    // FormCreate opens the table and fills the selectors after the data change handler is set, so
    // the open's first-row notification already reaches Table1DataChange. A failure only sets
    // bNoDatabase, and it is reported on activation.
    FormCreate();

    // The size is fixed to the client area plus the menu bar's height, then the window is centred
    // on its screen's available area.
    setFixedSize(form3::kClientWidth, menuBar()->sizeHint().height() + form3::kClientHeight);
    // When no screen is known, centring is skipped.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

TForm3::~TForm3()
{
    // No handler may run on a half-destroyed window: the children still
    // signal while they go (a selector takes over its typed text when it
    // loses the focus), so every connection to this window ends here.
    disconnect(qApp, nullptr, this, nullptr);
    for (QObject* child : findChildren<QObject*>()) {
        disconnect(child, nullptr, this, nullptr);
        child->removeEventFilter(this);
    }
    // FormDestroy still needs m_driver, which is destroyed with the members only after this body.
    FormDestroy();
    // m_table1 is destroyed after the links and the driver, so its handler is cleared to keep any
    // later notification from reaching Table1DataChange.
    m_table1.setDataChangeHandler({});
    // Cuts the model's tie to m_table1 while that member still exists.
    m_model->detach();
}

// ---------------------------------------------------------------------------
// Lifecycle

void TForm3::FormCreate()
{
    // bNoDatabase is reset first, so a failure below is the only way it ends true.
    m_state.bNoDatabase = false;
    try {
        OpenTable();
        // Signals are blocked so that filling the selectors does not reach the change handlers,
        // which would clear results and set spin values.
        const QSignalBlocker block1(ComboBox1);
        const QSignalBlocker block2(ComboBox2);
        ComboBox1->addItems(seamWords());
        ComboBox2->addItems(levelWords());
    } catch (const std::exception& e) {
        m_state.bNoDatabase = true;
        m_sDatabaseError = e.what();
        std::error_code ec;
        // The error_code overload keeps exists from throwing inside the handler; an error there
        // makes exists return false, so it counts as missing.
        m_bCatalogueMissing = !std::filesystem::exists(m_table1.file(), ec);
    }
}

void TForm3::FormActivate()
{
    // m_bInActivate stops re-entry while a message box or focus change inside this method
    // activates the window again. When aResult[2] holds text, nothing is reset.
    if (m_bInActivate || !m_state.aResult[2].empty())
        return;
    // Without a catalogue the window shows why and closes; FormCloseQuery then asks no question,
    // because bNoDatabase is set.
    if (m_state.bNoDatabase) {
        m_bInActivate = true;
        if (m_bCatalogueMissing) {
            showError(QStringLiteral("Die Datei ISO5817.MDB befindet sich nicht im Programmverzeichnis.\r\n"
                                     "Bitte kopieren Sie diese dahin oder installieren Sie das Programm neu.\r\n"
                                     "Das Programm wird abgebrochen !"));
        } else {
            // The file is there but cannot serve as the catalogue: say why.
            showError(qs(m_sDatabaseError) + QStringLiteral("\r\nDas Programm wird abgebrochen !"));
        }
        m_bInActivate = false;
        close();
        return;
    }

    // Activation moves to the first row, the first seam type and level B, then computes the limit
    // for that state.
    m_bInActivate = true;
    m_driver->ClearResults();
    m_state.bNoDatabase = false;
    m_state.iGroup = static_cast<int>(QualityLevel::B);
    m_state.iRecNo = 1;
    // iRecCount is read fresh on each activation, so 120 rows give "DSNr: 1 von 120" in panel 1.
    m_state.iRecCount = m_table1.RecordCount();
    m_table1.SetRecNo(m_state.iRecNo);
    {
        const QSignalBlocker block1(ComboBox1);
        const QSignalBlocker block2(ComboBox2);
        selectFirstItem(ComboBox1);
        selectFirstItem(ComboBox2);
    }
    // The selectors now say "Stumpfnaht" and "B (hoch)": the limit field and
    // the input layout follow them, so no limit text of another level is
    // judged at level B and no fillet layout stands beside a butt weld.  The
    // weld's values stay as the user set them.
    m_limitField->setDataField(limitColumn(QualityLevel::B));
    // Only the fillet layout hides SpinEdit4, so a hidden root width field means the butt layout
    // must be restored.
    if (SpinEdit4->isHidden())
        setSeamLayout(true);
    setPanelText(0, QString::fromUtf8(kGeneralHint));
    m_state.bButtWeld = true;
    m_driver->CalcLimit();
    // Focus goes to the toolbar rather than to an input, so no input's enter handler replaces the
    // general hint just set.
    ToolBar1->setFocus(Qt::OtherFocusReason);
    setPanelText(1, QStringLiteral("DSNr: 1 von %1").arg(m_state.iRecCount));
    m_bInActivate = false;
}

bool TForm3::FormCloseQuery()
{
    // Without a database the program ends without asking.
    bool end = true;
    if (!m_state.bNoDatabase) {
        QMessageBox question(QMessageBox::Question, QStringLiteral("Frage"), QStringLiteral("Programm beenden ?"),
                             QMessageBox::Yes | QMessageBox::No, this);
        question.setDefaultButton(QMessageBox::Yes);
        end = question.exec() == QMessageBox::Yes;
    }
    // "Ja" ends the program: the record window goes first, after its own
    // save question; kept open there (Abbrechen), the program goes on.
    if (end && closeRecordWindow())
        return true;
    // Reached when the program goes on. OpenTable does nothing if the table is open, and a failure
    // is shown here instead of leaving the close handler.
    try {
        OpenTable();
    } catch (const std::exception& e) {
        showError(qs(e.what()));
    }
    return false;
}

void TForm3::FormDestroy()
{
    // With the table closed, First does nothing and only the cache is emptied.
    m_driver->ClearResults();
}

void TForm3::OpenTable()
{
    // No effect while the table is open, so callers may call it whether or not it is open.
    if (m_table1.Active())
        return;
    m_table1.Open(); // notifies: the first row is evaluated
    m_model->sync();
    showCurrentRow();
}

void TForm3::CloseTable()
{
    // The model is re-synced and the display fields emptied, so nothing of the closed table stays
    // on screen while it is closed.
    m_table1.Close();
    m_model->sync();
    for (QLineEdit* field : {DBEdit1, DBEdit2, DBEdit3, DBEdit4})
        field->clear();
    DBMemo1->clear();
    m_limitField->refresh();
}

bool TForm3::event(QEvent* event)
{
    // The base handler runs first, so the window is already active when FormActivate shows a box
    // or moves the focus. FormActivate runs on the first activation and after onFocusWindowChanged
    // has seen a window that counts.
    const bool result = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate && (!m_bActivated || m_bOtherWindowActive)) {
        m_bActivated = true;
        m_bOtherWindowActive = false;
        FormActivate();
    }
    return result;
}

void TForm3::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The program's one working window asks for the focus when it first
    // appears, also on a desktop that would not hand it over by itself.
    if (!m_bActivated)
        activateWindow();
}

void TForm3::onFocusWindowChanged(QWindow* window)
{
    // A null window (no window of the program has the focus) and this window's own handle do not
    // count.
    if (!window || window == windowHandle())
        return;
    // Drop-down lists, menus and tool tips belong to this window, a message
    // box returns to where the user was, and the help, the manual and the
    // inspection record (with its own dialogs) are worked in beside the weld
    // the user is describing: none of them counts.
    if (window->type() == Qt::Popup || window->type() == Qt::ToolTip)
        return;
    auto besideTheWeld = [](QWidget* w) {
        return qobject_cast<THelpViewer*>(w) != nullptr || qobject_cast<TRecordForm*>(w) != nullptr;
    };
    // The focused window is matched to its top-level widget by handle. A dialog whose parent sits
    // in a help or record window counts as that window, for example a dialog opened from the
    // record window.
    for (QWidget* topLevel : QApplication::topLevelWidgets()) {
        if (topLevel->windowHandle() != window)
            continue;
        if (qobject_cast<QMessageBox*>(topLevel) || besideTheWeld(topLevel))
            return;
        if (QWidget* owner = topLevel->parentWidget(); owner && besideTheWeld(owner->window()))
            return;
    }
    // Any other window of the program, including a dialog owned by this window itself, makes the
    // next activation run FormActivate.
    m_bOtherWindowActive = true;
}

void TForm3::closeEvent(QCloseEvent* event)
{
    // m_bClosing blocks a second close while FormCloseQuery's question box is open, for example a
    // second click on the close button; that close is ignored.
    if (m_bClosing) {
        event->ignore();
        return;
    }
    m_bClosing = true;
    const bool mayClose = FormCloseQuery();
    m_bClosing = false;
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

// ---------------------------------------------------------------------------
// Commands

void TForm3::setCommand(Command command, std::function<void()> handler)
{
    // An empty handler disables the command's items and buttons. The handler is stored at the
    // enum's value, which indexes the six-slot array.
    const bool enabled = static_cast<bool>(handler);
    m_commands[static_cast<std::size_t>(command)] = std::move(handler);
    QList<QAction*> items;
    QList<QToolButton*> buttons;
    switch (command) {
    case Command::PrinterSetup:
        items = {Druckereinrichten1};
        buttons = {ToolButton2};
        break;
    // Preview drives both the preview and the print menu items and toolbar buttons, so one handler
    // serves both.
    case Command::Preview:
        items = {Ansicht1, Drucken1};
        buttons = {ToolButton3, ToolButton5};
        break;
    case Command::Manual:
        items = {Handbuch1};
        buttons = {ToolButton6};
        break;
    case Command::Backup:
        items = {Backup1};
        buttons = {ToolButton7};
        break;
    case Command::Help:
        items = {Hilfeaufrufen1};
        buttons = {ToolButton9};
        break;
    // Info has a menu item but no toolbar button.
    case Command::Info:
        items = {Infober1};
        break;
    }
    for (QAction* item : items)
        item->setEnabled(enabled);
    for (QToolButton* button : buttons)
        button->setEnabled(enabled);
}

void TForm3::runCommand(Command command)
{
    // An empty slot does nothing, so a click on a command that was never handed in has no effect.
    if (const auto& handler = m_commands[static_cast<std::size_t>(command)])
        handler();
}

void TForm3::ToolButton2Click()
{
    runCommand(Command::PrinterSetup);
}

void TForm3::PrintReport()
{
    // The thickness and the seam type are read once, before the report runs;
    // the header shows the inputs exactly as their fields display them.
    report::ReportInputs inputs;
    inputs.t = SpinEdit1->floatValue();
    inputs.seamIndex = ItemIndex(ComboBox1);
    inputs.levelIndex = ItemIndex(ComboBox2);
    inputs.seamText = ComboBox1->currentText();
    inputs.levelText = ComboBox2->currentText();
    inputs.md = SpinEdit1->text();
    inputs.nl = SpinEdit2->text();
    inputs.nb = SpinEdit3->text();
    inputs.wb = SpinEdit4->text();
    // The report gets the inputs together with m_state.aResult, so it prints whatever the driver
    // last stored there.
    reportSystem().execute(report::buildReportParameters(inputs, m_state.aResult), this);
}

void TForm3::ToolButton3Click()
{
    runCommand(Command::Preview);
}

void TForm3::ToolButton6Click()
{
    runCommand(Command::Manual);
}

void TForm3::ToolButton7Click()
{
    runCommand(Command::Backup);
}

void TForm3::ToolButton9Click()
{
    runCommand(Command::Help);
}

void TForm3::Infober1Click()
{
    runCommand(Command::Info);
}

void TForm3::PruefprotokollClick()
{
    showRecordWindow(*this);
}

void TForm3::ToolButton11Click()
{
    close();
}

// Each navigation puts the focus on the grid, then moves the table; the move's notification
// updates the grid cursor through Table1DataChange.
void TForm3::tbFirstClick()
{
    if (!DBGrid1->hasFocus())
        DBGrid1->setFocus(Qt::OtherFocusReason);
    m_table1.First();
    tbFirst->setEnabled(false);
    tbPri->setEnabled(false);
    tbNext->setEnabled(true);
    tbLast->setEnabled(true);
}

void TForm3::tbPriClick()
{
    if (!DBGrid1->hasFocus())
        DBGrid1->setFocus(Qt::OtherFocusReason);
    m_table1.Prior();
    tbNext->setEnabled(true);
    tbLast->setEnabled(true);
    // When Prior reaches the beginning, tbFirstClick moves to the first row and disables the
    // backward buttons.
    if (m_table1.Bof())
        tbFirstClick();
}

void TForm3::tbNextClick()
{
    if (!DBGrid1->hasFocus())
        DBGrid1->setFocus(Qt::OtherFocusReason);
    m_table1.Next();
    tbFirst->setEnabled(true);
    tbPri->setEnabled(true);
    // When Next runs past the end, tbLastClick moves to the last row and disables the forward
    // buttons.
    if (m_table1.Eof())
        tbLastClick();
}

void TForm3::tbLastClick()
{
    if (!DBGrid1->hasFocus())
        DBGrid1->setFocus(Qt::OtherFocusReason);
    m_table1.Last();
    tbFirst->setEnabled(true);
    tbPri->setEnabled(true);
    tbNext->setEnabled(false);
    tbLast->setEnabled(false);
}

void TForm3::ToolButton8Click()
{
    // Every row change evaluates that row, so the walk fills the result
    // cache for the current weld and ends on the row it started on.
    {
        // QuietWalk marks the walk (m_bWalking) for its lifetime; the block ends it before the
        // focus returns to the grid.
        const QuietWalk quiet(*this);
        WalkAllRows(m_table1);
    }
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// The catalogue's rows

void TForm3::Table1DataChange()
{
    // During the walk the display fields are not refreshed for each row. Only the grid cursor and
    // the driver follow, and m_walkRows counts the rows passed, so it is 3 after three
    // notifications.
    if (m_bWalking) {
        ++m_walkRows;
        showCurrentRow();
        DataSource1DataChange();
        return;
    }
    // Order matters: the fields show the new row, then the grid cursor moves, then the driver
    // evaluates the row.
    showRowFields();
    showCurrentRow();
    DataSource1DataChange();
}

void TForm3::showRowFields()
{
    setFieldText(DBEdit1, qs(m_table1.FieldText(field::kGroup)));
    setFieldText(DBEdit2, qs(m_table1.FieldText(field::kThickness)));
    setFieldText(DBEdit3, qs(m_table1.FieldText(field::kImperfection)));
    setFieldText(DBEdit4, qs(m_table1.FieldText(field::kReference)));
    const QString remarks = qs(m_table1.FieldText(field::kRemarks));
    // The memo is set only on a real change, since setPlainText resets its cursor and scroll
    // position.
    if (DBMemo1->toPlainText() != remarks)
        DBMemo1->setPlainText(remarks);
    m_limitField->refresh();
}

void TForm3::showCurrentRow()
{
    // RecNo is 1-based and the model's rows are 0-based, so record 5 maps to row 4. Outside the
    // model's rows, for example on an empty or closed table, nothing moves.
    const int row = m_table1.RecNo() - 1;
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The current column is kept, or column 0 when the grid has no current index yet.
    const int column = std::max(0, DBGrid1->currentIndex().column());
    const QModelIndex index = m_model->index(row, column);
    // The index is set only when it differs, so each notification does not re-select and scroll;
    // the whole row is selected.
    if (DBGrid1->currentIndex() != index) {
        DBGrid1->selectionModel()->setCurrentIndex(index,
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        DBGrid1->scrollTo(index);
    }
    DBGrid1->verticalHeader()->viewport()->update(); // the row indicator moves
}

void TForm3::DataSource1DataChange()
{
    m_driver->DataSource1DataChange();
}

void TForm3::DBGrid1RowChange(int row)
{
    // Grid rows are 0-based and records 1-based, so grid row 0 sets record 1. A move to the record
    // that is already current is skipped, so the table does not notify again.
    if (row >= 0 && row + 1 != m_table1.RecNo())
        m_table1.SetRecNo(row + 1);
}

void TForm3::DBEdit1Click()
{
    // Display fields take no input: any click on them sends the focus to the toolbar.
    ToolBar1->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// Weld inputs

int TForm3::ItemIndex(const QComboBox* combo)
{
    // For example, with item 0 current and a typed text matching item 2, the result is 2; a text
    // matching no item gives -1 from findText.
    const int index = combo->currentIndex();
    // A typed text selects the item it spells out, and no item otherwise.
    if (index >= 0 && combo->isEditable() && combo->currentText() != combo->itemText(index))
        return combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    return index;
}

void TForm3::ComboBox1Change()
{
    m_driver->ClearResults();
    // Any index other than the butt one, including -1 for unmatched text, counts as a fillet weld.
    const bool butt = ItemIndex(ComboBox1) == static_cast<int>(SeamType::Butt);
    m_state.bButtWeld = butt;
    setSeamLayout(butt);
    // Starting values follow the seam type: butt gives thickness 10 and width 12, fillet gives 5
    // and 7.
    SpinEdit1->setValue(butt ? 10 : 5);
    SpinEdit3->setValue(butt ? 12 : 7);
}

void TForm3::setSeamLayout(bool buttWeld)
{
    Label1->setText(buttWeld ? QStringLiteral("Materialdicke t[mm]:") : QStringLiteral("Nahtdicke a[mm]:"));
    Label1->adjustSize();
    form3::nameAfterCaption(Label1, SpinEdit1);
    Label4->setVisible(buttWeld);
    SpinEdit4->setVisible(buttWeld);
    // Butt welds allow a thickness up to 100, fillet welds up to 30; the root width field shows
    // only for butt welds.
    SpinEdit1->setMaximum(buttWeld ? 100 : 30);
}

void TForm3::ComboBox2Change()
{
    m_driver->ClearResults();
    int index = ItemIndex(ComboBox2);
    if (CheckBox1->isChecked()) {
        // A welder's test piece is assessed at level B only.
        const QSignalBlocker block(ComboBox2);
        // Signals are blocked so that resetting the selector does not re-enter this method.
        selectFirstItem(ComboBox2);
        index = 0;
    }
    static constexpr QualityLevel levels[] = {QualityLevel::B, QualityLevel::C, QualityLevel::D};
    // Index -1 (unmatched typed text) leaves the level and the limit column unchanged, yet the
    // limit is still recomputed. Index 1, for example, sets level C and its limit column.
    if (index >= 0 && index < 3) {
        m_state.iGroup = static_cast<int>(levels[index]);
        m_limitField->setDataField(limitColumn(levels[index]));
    }
    m_driver->CalcLimit();
}

void TForm3::SpinEdit1Change()
{
    // Each input change empties the cached results before recomputing, so no result from earlier
    // inputs stays.
    m_driver->ClearResults();
    m_driver->CalcLimit();
}

void TForm3::SpinEdit2Change()
{
    m_driver->ClearResults();
    m_driver->CalcLimit();
}

void TForm3::SpinEdit3Change()
{
    m_driver->ClearResults();
    m_driver->CalcLimit();
}

void TForm3::SpinEdit4Change()
{
    m_driver->ClearResults();
    m_driver->CalcLimit();
}

void TForm3::enterInput(const char* hint)
{
    // Panel 0's text is saved into aResult[0] before the hint replaces it; leaveInput puts back
    // whatever aResult[0] holds at that time.
    m_state.aResult[0] = StatusPanels[0]->text().toStdString();
    setPanelText(0, QString::fromUtf8(hint));
}

void TForm3::leaveInput()
{
    setPanelText(0, qs(m_state.aResult[0]));
}

void TForm3::ComboBox1Enter()
{
    enterInput("Bitte Nahtart w\u00E4hlen");
}

void TForm3::ComboBox2Enter()
{
    enterInput("Bitte Bewertungsgruppe w\u00E4hlen");
}

void TForm3::SpinEdit1Enter()
{
    enterInput(m_state.bButtWeld ? "Bitte Materialdicke in mm eingeben" : "Bitte Nahtdicke in mm eingeben");
}

void TForm3::SpinEdit2Enter()
{
    enterInput("Bitte Nahtl\u00E4nge in mm eingeben");
}

void TForm3::SpinEdit3Enter()
{
    enterInput("Bitte Nahtbreite in mm eingeben");
}

void TForm3::SpinEdit4Enter()
{
    enterInput("Bitte Wurzelbreite in mm eingeben");
}

void TForm3::ComboBox1Exit()
{
    leaveInput();
}

void TForm3::ComboBox2Exit()
{
    leaveInput();
}

void TForm3::SpinEdit2Exit()
{
    leaveInput();
}

void TForm3::SpinEdit3Exit()
{
    leaveInput();
    // Widths above 35 mm on a butt weld or 15 mm on a fillet weld are rejected with a notice and
    // replaced, so 40 on a butt weld becomes 10 and 20 on a fillet weld becomes 8.
    const float width = SpinEdit3->floatValue();
    if (m_state.bButtWeld && width > 35.0f) {
        showNotice(QStringLiteral("Wert zu gro\u00DF !"));
        SpinEdit3->setValue(10);
    } else if (!m_state.bButtWeld && width > 15.0f) {
        showNotice(QStringLiteral("Wert zu gro\u00DF !"));
        SpinEdit3->setValue(8);
    }
}

void TForm3::SpinEdit4Exit()
{
    leaveInput();
    // The root width is checked only for butt welds: above 12 mm it is reset, so 13 becomes 2.
    if (m_state.bButtWeld && SpinEdit4->floatValue() > 12.0f) {
        showNotice(QStringLiteral("Wert zu gro\u00DF !"));
        SpinEdit4->setValue(2);
    }
}

bool TForm3::InputKeyDown(int key)
{
    // Enter moves on to the grid, Escape to the toolbar and F1 opens help. A true result tells the
    // filter the key is used up, so the input never sees it.
    if (isEnterKey(key)) {
        DBGrid1->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (key == Qt::Key_Escape) {
        ToolBar1->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (key == Qt::Key_F1) {
        ToolButton9Click();
        return true;
    }
    return false;
}

bool TForm3::ComboBox1KeyDown(int key)
{
    return InputKeyDown(key);
}

bool TForm3::ComboBox2KeyDown(int key)
{
    return InputKeyDown(key);
}

bool TForm3::SpinEdit1KeyDown(int key)
{
    const bool handled = InputKeyDown(key);
    // Enter in the thickness field also empties the result cache.
    if (isEnterKey(key))
        m_driver->ClearResults();
    return handled;
}

bool TForm3::SpinEdit2KeyDown(int key)
{
    return InputKeyDown(key);
}

bool TForm3::SpinEdit3KeyDown(int key)
{
    return InputKeyDown(key);
}

bool TForm3::SpinEdit4KeyDown(int key)
{
    return InputKeyDown(key);
}

bool TForm3::eventFilter(QObject* watched, QEvent* event)
{
    // Input controls are checked before display fields, and a true from either consumes the event.
    if (dispatchInputEvent(watched, event) || dispatchFieldEvent(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

bool TForm3::dispatchInputEvent(QObject* watched, QEvent* event)
{
    struct Handlers {
        QObject* input;
        void (TForm3::*enter)();
        void (TForm3::*exit)();
        bool (TForm3::*keyDown)(int);
    };
    // One row per input, naming the methods for its focus in, focus out and keys. SpinEdit1 leaves
    // through ComboBox1Exit, which restores panel 0 like the others.
    const Handlers handlers[] = {
        {ComboBox1, &TForm3::ComboBox1Enter, &TForm3::ComboBox1Exit, &TForm3::ComboBox1KeyDown},
        {ComboBox2, &TForm3::ComboBox2Enter, &TForm3::ComboBox2Exit, &TForm3::ComboBox2KeyDown},
        {SpinEdit1, &TForm3::SpinEdit1Enter, &TForm3::ComboBox1Exit, &TForm3::SpinEdit1KeyDown},
        {SpinEdit2, &TForm3::SpinEdit2Enter, &TForm3::SpinEdit2Exit, &TForm3::SpinEdit2KeyDown},
        {SpinEdit3, &TForm3::SpinEdit3Enter, &TForm3::SpinEdit3Exit, &TForm3::SpinEdit3KeyDown},
        {SpinEdit4, &TForm3::SpinEdit4Enter, &TForm3::SpinEdit4Exit, &TForm3::SpinEdit4KeyDown},
    };
    const Handlers* match = nullptr;
    // Each control appears once in the table, so at most one row matches.
    for (const Handlers& h : handlers) {
        if (h.input == watched)
            match = &h;
    }
    if (!match)
        return false;

    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // Opening a drop-down list, or switching to another window and back,
        // neither enters nor leaves the input.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        (this->*(event->type() == QEvent::FocusIn ? match->enter : match->exit))();
        return false;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int code = key->key();
        // Only these keys reach the handlers; every other key passes to the control unchanged.
        if (isEnterKey(code) || code == Qt::Key_Escape || code == Qt::Key_F1)
            return (this->*match->keyDown)(code);
        return false;
    }
    default:
        return false;
    }
}

bool TForm3::dispatchFieldEvent(QObject* watched, QEvent* event)
{
    // The memo's clicks land on its viewport, so both the memo and its viewport are watched.
    const bool isField = watched == DBEdit1 || watched == DBEdit2 || watched == DBEdit3 || watched == DBEdit4 ||
                         watched == DBEdit5 || watched == DBMemo1 || watched == DBMemo1->viewport();
    if (!isField)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        // Focus gained because a popup closed does not push the focus away.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            DBEdit1Click();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Mouse presses are consumed, so a click never places a cursor in a display field; the
        // focus goes to the toolbar instead.
        DBEdit1Click();
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Messages and the status bar

void TForm3::showNotice(const QString& text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Hinweis"), text, QMessageBox::Ok, this);
    // exec blocks until the user confirms, so a caller such as SpinEdit3Exit resets its value only
    // after the notice is closed.
    box.exec();
}

void TForm3::showError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Fehler"), text, QMessageBox::Ok, this);
    box.exec();
}

void TForm3::setPanelText(int panel, const QString& text)
{
    // Only panels 0 and 1 exist; any other index is ignored.
    if (panel == 0 || panel == 1)
        StatusPanels[static_cast<std::size_t>(panel)]->setText(text);
}

} // namespace veltrano
