/*
 * Provides the window in which scripts are chosen, edited, saved, deleted and run, together with
 * its code editor, line-number gutter and colouring. SelectScript is the usual way in: it sets
 * CurrentScript, fills the editor from the file and loads that script's settings. ScriptSaved
 * guards the text: typing lowers it, and changing script or closing the window is refused once
 * while it is down. FFilling marks text put in by code, so that loading does not count as an edit.
 * Code that moves the name list blocks its signals, because a change of index loads a script.
 */
#include "automation/forms/FScripts.h"

#include "automation/CScriptColouring.h"
#include "automation/FParser.h"
#include "automation/forms/FAutomationHost.h"
#include "automation/forms/FScriptIcons.h"
#include "foundation/CIniFile32.h"
#include "foundation/CReplaceFile.h"
#include "foundation/CTranslate.h"
#include "foundation/FProcs.h"
#include "foundation/IUiPrompts.h"
#include "shell/CSettingsSections.h"
#include "shell/forms/FWidgetSettings.h"
#include "shell/forms/FtwDrawing.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// Names the section for both loading and saving the window position, so the two stay matched.
const QString kSection = QStringLiteral("ScriptsWindow");

// Splits text into UTF-8 lines and drops one carriage return from each end, so "a\r\nb" gives "a"
// and "b". A final line break leaves an empty last line. Files and editor text both pass through
// here, which keeps ScriptCopy in the same form whether it was loaded or saved.
QByteArrayList ScriptLinesOf(const QString& text)
{
    QByteArrayList lines = text.toUtf8().split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

QTextCharFormat FormatOfClass(int colourClass)
{
    QTextCharFormat format;
    switch (colourClass) {
    case sccKeyword:
        format.setForeground(QColor(0, 0, 160));
        format.setFontWeight(QFont::Bold);
        break;
    case sccComment:
        format.setForeground(QColor(0, 128, 0));
        format.setFontItalic(true);
        break;
    case sccString:
        format.setForeground(QColor(160, 0, 0));
        break;
    default:
        break;
    }
    return format;
}

// A thin child widget that hands its size and painting back to the editor, which knows the blocks
// and the scroll position. The editor is its parent, so the pointer stays valid for the gutter's
// life.
class TGutter : public QWidget {
public:
    explicit TGutter(TScriptEditor* editor) : QWidget(editor), FEditor(editor) {}
    QSize sizeHint() const override { return {FEditor->GutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { FEditor->PaintGutter(event); }

private:
    TScriptEditor* FEditor;
};

} // namespace

// --- colouring ---

TScriptHighlighter::TScriptHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

// Joins neighbouring characters of one class into runs and formats each run once. The classes come
// from this line's text alone, so nothing carries over from the line above.
void TScriptHighlighter::highlightBlock(const QString& text)
{
    const QList<quint8> classes = ScriptColourClasses(text);
    int start = 0;
    // Going one step past the end closes the last run. With classes string, string, plain, the
    // change at i = 2 formats characters 0 to 1, and i = 3 ends the plain run, which needs no
    // format. An empty line never enters the loop.
    for (int i = 1; i <= classes.size(); ++i) {
        if (i < classes.size() && classes.at(i) == classes.at(start))
            continue;
        if (classes.at(start) != sccPlain)
            setFormat(start, i - start, FormatOfClass(classes.at(start)));
        start = i;
    }
}

// --- editor ---

TScriptEditor::TScriptEditor(QWidget* parent) : QPlainTextEdit(parent), FGutter(new TGutter(this))
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::Monospace);
    setFont(font);
    // The number column widens when the count gains a digit, for instance from 99 to 100 lines, so
    // the text has to be moved over.
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(GutterWidth(), 0, 0, 0); });
    // Keeps the gutter in step with the text: a scroll shifts its pixels by the same distance, and
    // any other update repaints the same strip of rows.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy)
            FGutter->scroll(0, dy);
        else
            FGutter->update(0, rect.y(), FGutter->width(), rect.height());
    });
    // An empty document already has one block, so no change of count need arrive to set the first
    // margin.
    setViewportMargins(GutterWidth(), 0, 0, 0);
}

// Room for the digits of the highest line number plus 8 spare pixels. With digits 7 pixels wide,
// 120 lines need 8 + 3 * 7 = 29.
int TScriptEditor::GutterWidth() const
{
    return 8 + fontMetrics().horizontalAdvance(u'9') * QString::number(qMax(1, blockCount())).size();
}

void TScriptEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    // The gutter lies over the left margin that setViewportMargins keeps free of text. Both use
    // GutterWidth and must go on doing so, or the numbers would cover the code.
    FGutter->setGeometry(area.left(), area.top(), GutterWidth(), area.height());
}

void TScriptEditor::PaintGutter(QPaintEvent* event)
{
    QPainter painter(FGutter);
    painter.fillRect(event->rect(), QColor(240, 240, 240));
    painter.setPen(Qt::gray);
    QTextBlock block = firstVisibleBlock();
    // Adding the content offset turns document coordinates into viewport ones, which the gutter
    // shares vertically. The first block's top may be negative when it is partly scrolled out.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    // Walks down from the first visible block and stops below the area to be repainted, so the
    // cost depends on the screen and not on the length of the script.
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        // Blocks count from zero, hence the + 1 for the number drawn. The width less 4 leaves half
        // of the spare pixels as a gap before the text.
        if (block.isVisible())
            painter.drawText(0, top, FGutter->width() - 4, height, Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        top += height;
        block = block.next();
    }
}

// --- window ---

namespace {

// The page shown when the window was last closed during this run.
int LastPage = 0;

} // namespace

// Builds the window, restores its place and page, then opens the first script in the list. The
// password test and the link to the parser come last, when the widgets they hide or disable exist.
TFrmScripts::TFrmScripts(const TAutomationHost& host, QWidget* parent) : QWidget(parent, Qt::Window), FHost(host)
{
    setObjectName(QStringLiteral("FrmScripts"));
    setWindowTitle(SorlaTr("Scripts"));
    PC = new QTabWidget(this);
    CreateTopBar();
    CreateSetupPage();
    CreateEditPage();
    CreateButtonsPage();
    CreateProgressPanel();
    LblPassword = new QLabel(SorlaTr("You entered an incorrect password!"), this);
    LblPassword->setAlignment(Qt::AlignCenter);
    LblPassword->hide();
    BtnClose = new QPushButton(SorlaTr("C&lose"), this);
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(PnlProgress, 1);
    bottom->addStretch();
    bottom->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FTopBar);
    layout->addWidget(PC, 1);
    layout->addWidget(LblPassword, 1);
    layout->addLayout(bottom);
    resize(640, 520);
    if (FHost.Positions)
        LoadFormPosition(*FHost.Positions, kSection, this);

    // Set before the signal is connected, so restoring the page does not itself call
    // ShowSettingsPage.
    PC->setCurrentIndex(LastPage);
    connect(PC, &QTabWidget::currentChanged, this, [this] {
        if (PC->currentWidget() == TabSetup && !SettingsPageLoaded)
            ShowSettingsPage();
    });
    // The list is filled with its signals blocked, so no script is loaded by it; the SelectScript
    // call below does that.
    PopulateScriptNames();
    InitButtonFields();
    if (cbScriptName->count() > 0)
        SelectScript(cbScriptName->itemText(0));
    // A host without a password check counts as a wrong password. The early return also means that
    // a locked window does not register for the parser's progress.
    if (FHost.Program && FHost.Program->PassScripts
        && !(FHost.CheckPrivacyPassword && FHost.CheckPrivacyPassword())) {
        PC->hide();
        FTopBar->hide();
        LblPassword->show();
        return;
    }
    if (FHost.Parser) {
        FHost.Parser->Progress = this;
        // The window can be opened while a script is already running; it then starts in the
        // running state, with its controls disabled and the progress panel shown.
        if (FHost.Parser->Busy) {
            DisableControls(FHost.Parser->ScriptName);
            PnlProgress->show();
        }
    }
}

TFrmScripts::~TFrmScripts()
{
    // Hiding the window while it is torn down moves the focus: the setup
    // page's watcher must not hear of it.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The parser holds a plain pointer to this window and would otherwise keep it after the window
    // is gone. The comparison leaves alone another window that has registered since.
    if (FHost.Parser && FHost.Parser->Progress == this)
        FHost.Parser->Progress = nullptr;
}

void TFrmScripts::CreateTopBar()
{
    FTopBar = new QWidget(this);
    BtnScriptFolder = new QPushButton(SorlaTr("Script name:"), FTopBar);
    BtnScriptFolder->setFlat(true);
    cbScriptName = new QComboBox(FTopBar);
    cbScriptName->setObjectName(QStringLiteral("cbScriptName"));
    cbScriptName->setMinimumWidth(220);
    BtnRunSelected = new QPushButton(SorlaTr("&Run on Selected Messages"), FTopBar);
    connect(BtnScriptFolder, &QPushButton::clicked, this, [this] {
        if (FHost.OpenFileWithShell)
            FHost.OpenFileWithShell(FHost.ScriptsFolder);
    });
    // This signal also fires when code changes the index, so SelectScript, PopulateScriptNames and
    // the others block it around their own changes.
    connect(cbScriptName, &QComboBox::currentIndexChanged, this, &TFrmScripts::cbScriptNameChange);
    connect(BtnRunSelected, &QPushButton::clicked, this, &TFrmScripts::BtnRunSelectedClick);
    auto* top = new QHBoxLayout(FTopBar);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(BtnScriptFolder);
    top->addWidget(cbScriptName, 1);
    top->addWidget(BtnRunSelected);
}

void TFrmScripts::CreateEditPage()
{
    TabEdit = new QWidget(PC);
    PC->addTab(TabEdit, ScriptIcon(2), SorlaTr("&Edit Script"));
    BtnSave = new QPushButton(SorlaTr("Save"), TabEdit);
    BtnDebug = new QPushButton(SorlaTr("Debug R&un"), TabEdit);
    BtnDelete = new QPushButton(SorlaTr("Delete Script"), TabEdit);
    BtnNew = new QPushButton(SorlaTr("New Script"), TabEdit);
    PCEdit = new QTabWidget(TabEdit);
    PCEdit->setTabPosition(QTabWidget::South);
    WPScript = new TScriptEditor(PCEdit);
    WPScript->setObjectName(QStringLiteral("WPScript"));
    // The document is the highlighter's parent and deletes it, so no pointer is kept.
    new TScriptHighlighter(WPScript->document());
    PCEdit->addTab(WPScript, SorlaTr("Edit"));
    auto* debug = new QWidget(PCEdit);
    MemoDebug = new QPlainTextEdit(debug);
    MemoDebug->setReadOnly(true);
    MemoDebug->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* debugLayout = new QVBoxLayout(debug);
    debugLayout->addWidget(new QLabel(SorlaTr("List of variables:"), debug));
    debugLayout->addWidget(MemoDebug, 1);
    PCEdit->addTab(debug, SorlaTr("Debug"));
    CreateEditorMenu();

    // textChanged cannot tell typing from setPlainText or clear. FFilling does, and without it a
    // script just loaded would count as edited.
    connect(WPScript, &QPlainTextEdit::textChanged, this, [this] {
        if (!FFilling)
            ScriptSaved = false;
    });
    connect(BtnSave, &QPushButton::clicked, this, &TFrmScripts::BtnSaveClick);
    connect(BtnDebug, &QPushButton::clicked, this, &TFrmScripts::BtnDebugClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TFrmScripts::BtnDeleteClick);
    connect(BtnNew, &QPushButton::clicked, this, &TFrmScripts::BtnNewClick);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {BtnSave, BtnDebug, BtnDelete, BtnNew})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(TabEdit);
    layout->addLayout(buttons);
    layout->addWidget(PCEdit, 1);
}

void TFrmScripts::CreateEditorMenu()
{
    WPScript->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(WPScript, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Built afresh for each request, so Undo is enabled according to the document's state at
        // that moment.
        QMenu menu(this);
        menu.addAction(SorlaTr("&Undo"), WPScript, &QPlainTextEdit::undo)->setEnabled(WPScript->document()->isUndoAvailable());
        menu.addAction(SorlaTr("Cu&t"), WPScript, &QPlainTextEdit::cut);
        menu.addAction(SorlaTr("&Copy"), WPScript, &QPlainTextEdit::copy);
        menu.addAction(SorlaTr("&Paste"), WPScript, &QPlainTextEdit::paste);
        // textCursor returns a copy, yet an edit made through it changes the document itself. With
        // nothing selected it does nothing.
        menu.addAction(SorlaTr("&Delete"), WPScript, [this] { WPScript->textCursor().removeSelectedText(); });
        menu.addAction(SorlaTr("Select &All"), WPScript, &QPlainTextEdit::selectAll);
        menu.addSeparator();
        menu.addAction(SorlaTr("&Save"), this, &TFrmScripts::BtnSaveClick);
        menu.addAction(SorlaTr("&Help"), this, &TFrmScripts::HelpAtCaret);
        menu.exec(WPScript->mapToGlobal(at));
    });
}

QByteArrayList TFrmScripts::EditorLines() const
{
    return ScriptLinesOf(WPScript->toPlainText());
}

// "Foo" becomes the scripts folder plus "Foo.tav", while an absolute path keeps its folder and
// "Foo.TAV" its ending. No separator is added, so ScriptsFolder has to end with one.
QString TFrmScripts::GetFilename(const QString& name) const
{
    QString path = QDir::isAbsolutePath(name) ? name : FHost.ScriptsFolder + name;
    if (!path.endsWith(QLatin1String(".tav"), Qt::CaseInsensitive))
        path += QStringLiteral(".tav");
    return path;
}

void TFrmScripts::PopulateScriptNames()
{
    QStringList names;
    // Chops the four characters of ".tav", as the list and CurrentScript hold names without the
    // ending.
    for (const QString& file : QDir(FHost.ScriptsFolder).entryList({QStringLiteral("*.tav")}, QDir::Files))
        names << file.chopped(4);
    names.sort(Qt::CaseInsensitive);
    const QSignalBlocker quiet(cbScriptName);
    cbScriptName->clear();
    cbScriptName->addItems(names);
    // A name not in the list gives index -1, which leaves the list with nothing selected.
    cbScriptName->setCurrentIndex(cbScriptName->findText(CurrentScript));
}

// Returns false when the file cannot be opened and then leaves the editor and settings as they
// were; SelectScript clears them for that case.
bool TFrmScripts::LoadScriptFromFile(const QString& name)
{
    QFile file(GetFilename(name));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Scripts of older versions are in the local code page; ours are UTF-8.
    const QByteArray bytes = file.readAll();
    QString text = QString::fromUtf8(bytes);
    // Bytes that are not valid UTF-8 decode to the replacement character. A lone 0xE9 before a
    // plain letter does so, and the whole file is then decoded again in the local code page.
    if (text.contains(QChar::ReplacementCharacter))
        text = QString::fromLocal8Bit(bytes);
    FFilling = true;
    WPScript->setPlainText(text);
    FFilling = false;
    ScriptCopy = ScriptLinesOf(text);
    LoadScriptSettings(name);
    return true;
}

// Replaces the editor's text without asking, so a caller that must protect edits tests ScriptSaved
// first, as cbScriptNameChange does. If the file cannot be read, the name stays current with an
// empty editor and the settings of an empty name.
void TFrmScripts::SelectScript(const QString& name)
{
    const QSignalBlocker quiet(cbScriptName);
    cbScriptName->setCurrentIndex(cbScriptName->findText(name));
    CurrentScript = name;
    FFilling = true;
    WPScript->clear();
    FFilling = false;
    if (!LoadScriptFromFile(name)) {
        ScriptCopy.clear();
        LoadScriptSettings(QString());
    }
    ScriptSaved = true;
}

// Refuses the first attempt and raises ScriptSaved although nothing was written, so repeating the
// action goes through. Typing in between lowers the flag again and brings the notice back.
void TFrmScripts::ShowNotSaved()
{
    UiPrompts().ShowNotice(SorlaTr("Script is not saved") + u'\n' + SorlaTr("Click again to continue."));
    // A second try passes.
    ScriptSaved = true;
}

void TFrmScripts::cbScriptNameChange(int index)
{
    if (!ScriptSaved) {
        ShowNotSaved();
        // The blocker is essential here: ShowNotSaved has just raised ScriptSaved, so a signal
        // from setting the old index would load the old file over the edits.
        const QSignalBlocker quiet(cbScriptName);
        cbScriptName->setCurrentIndex(cbScriptName->findText(CurrentScript));
        return;
    }
    SelectScript(cbScriptName->itemText(index));
}

bool TFrmScripts::SaveScriptToFile(const QString& name)
{
    QString error;
    if (ReplaceFile(GetFilename(name), WPScript->toPlainText().toUtf8(), &error)) {
        // Updated after a successful write only, so after a failure ScriptCopy still holds the
        // lines last loaded or saved.
        ScriptCopy = EditorLines();
        return true;
    }
    UiPrompts().ShowMessage(SorlaTr("The script could not be saved: %1").arg(error), TMessageKind::Error);
    return false;
}

void TFrmScripts::BtnSaveClick()
{
    // Offers the selected name, or CurrentScript when none is selected; after BtnNewClick both are
    // empty and the user types one. AskText writes the answer back into name.
    QString name = cbScriptName->currentText().isEmpty() ? CurrentScript : cbScriptName->currentText();
    if (!UiPrompts().AskText(SorlaTr("Save Script"), SorlaTr("Script name:"), name))
        return;
    name = name.trimmed();
    if (name.isEmpty())
        return;
    if (!IsValidFileName(name)) {
        UiPrompts().ShowNotice(SorlaTr("Invalid filename! Cannot use \\/:*?\"<>|"));
        return;
    }
    // Saving under the current name goes ahead without a question; taking the name of another
    // existing script needs a yes.
    if (name != CurrentScript && QFile::exists(GetFilename(name))
        && UiPrompts().Ask(SorlaTr("File exists! Overwrite?"), TMessageKind::Warning, pbYes | pbNo, pbNo) != pbYes)
        return;
    // Must be found out before the write, because afterwards the file exists in either case.
    const bool isNew = !QFile::exists(GetFilename(name));
    // A new script changes the list of names, so the button fields are stored before that and set
    // up again after PopulateScriptNames.
    if (isNew)
        SaveButtonFields();
    if (!SaveScriptToFile(name))
        return;
    // Set before the list is refilled, since PopulateScriptNames selects the entry that matches
    // CurrentScript.
    CurrentScript = name;
    ScriptSaved = true;
    PopulateScriptNames();
    if (isNew)
        InitButtonFields();
    LoadScriptSettings(CurrentScript);
}

void TFrmScripts::BtnDeleteClick()
{
    const QString name = cbScriptName->currentText();
    if (name.isEmpty())
        return;
    if (!QFile::exists(GetFilename(name))) {
        UiPrompts().ShowNotice(SorlaTr("Script \"%1\" does not exist!").arg(name));
        return;
    }
    const QString question = SorlaTr("About to delete script \"%1\".").arg(name) + QStringLiteral("\r\n")
                             + SorlaTr("Are you sure?");
    if (UiPrompts().Ask(question, TMessageKind::Warning, pbYes | pbNo, pbNo) != pbYes)
        return;
    if (!QFile::remove(GetFilename(name))) {
        UiPrompts().ShowMessage(SorlaTr("The script could not be deleted."), TMessageKind::Error);
        return;
    }
    // Cleared so that refilling the list does not look for the deleted name.
    CurrentScript.clear();
    SaveButtonFields();
    PopulateScriptNames();
    InitButtonFields();
    // Moves on to the first script that is left, or to a blank one when the folder has no more.
    if (cbScriptName->count() > 0)
        SelectScript(cbScriptName->itemText(0));
    else
        BtnNewClick();
    ScriptSaved = true;
}

// Starts a blank script with no name. No file is made until BtnSaveClick asks for a name and
// writes one.
void TFrmScripts::BtnNewClick()
{
    CurrentScript.clear();
    {
        const QSignalBlocker quiet(cbScriptName);
        cbScriptName->setCurrentIndex(-1);
    }
    FFilling = true;
    WPScript->clear();
    FFilling = false;
    ScriptCopy.clear();
    LoadScriptSettings(QString());
    ScriptSaved = true;
    WPScript->setFocus();
}

void TFrmScripts::closeEvent(QCloseEvent* event)
{
    // The close box asks as "C&lose" does: an edited script is not lost without a word.
    if (!ScriptSaved) {
        ShowNotSaved();
        // Ignoring the event keeps the window open. The next attempt passes, as ShowNotSaved has
        // raised the flag.
        event->ignore();
        return;
    }
    SaveButtonFields();
    // Kept in a variable of the file, so the next window opened in this run starts on the same
    // page.
    LastPage = PC->currentIndex();
    if (FHost.Positions)
        SaveFormPosition(*FHost.Positions, kSection, this, false);
    QWidget::closeEvent(event);
}

void TFrmScripts::keyPressEvent(QKeyEvent* event)
{
    // Plain Escape presses Cancel during a run and Close otherwise. Going through the button keeps
    // the test for unsaved text in closeEvent, and a disabled button ignores the click.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        (FRunning ? BtnCancel : BtnClose)->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
