/*
 * A note window, either floating without a frame or embedded in a parent. LoadNote ties note and
 * window to each other and fills the editor; SaveNote copies the editor back; closeEvent does the
 * final save and cuts the tie. An emptied note is deleted by that final save, which is also how
 * Delete and Close works, while Detach cuts the tie first so that nothing is saved. The memo
 * colour drives the style sheet and the painted title, so a change of it has to go through
 * InitSkin.
 */
#include "calendar/views/forms/FNote.h"

#include "calendar/views/CPimController.h"
#include "calendar/views/CtwNotes.h"
#include "calendar/model/CvdClock.h"
#include "calendar/views/forms/FPimWindowFrame.h"
#include "foundation/CHtmlText.h"
#include "foundation/IUiPrompts.h"
#include "shell/FMain.h"
#include "shell/forms/FSkinColours.h"
#include "shell/forms/FWidgetSettings.h"
#include "shell/forms/FtwDrawing.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// All floating notes share this one name, so the next one starts where the last stored position
// was.
const QString kPositionName = QStringLiteral("NotesWindow");

QString NoteDateText(TDateTime when)
{
    return QLocale().toString(DateTimeUtil::ToQDateTime(when), QLocale::ShortFormat);
}

QString FirstLine(const QPlainTextEdit* memo)
{
    // A document has at least one block, so an empty memo gives an empty string.
    return memo->document()->firstBlock().text();
}

} // namespace

TFrmNote::TFrmNote(TPimController& pim, QWidget* parent)
    : QWidget(parent), PnlTop(new QWidget(this)), LblCaption(new QLabel(QStringLiteral(" Note"), PnlTop)),
      BtnMenu(new QToolButton(PnlTop)), BtnClose(new QToolButton(PnlTop)), MemoNote(new QPlainTextEdit(this)),
      PnlStatus(new QLabel(this)), PopupMenu(new QMenu(this)), MenuDeleteClose(nullptr), FPim(pim)
{
    // Set before anything else, because the window flags, BuildMenu and the placing below all
    // depend on it.
    Embedded = parent != nullptr;
    setObjectName(QStringLiteral("FrmNote"));
    // An accepted close also deletes the window, so a pointer to it must not be kept past close().
    setAttribute(Qt::WA_DeleteOnClose);
    // A floating note is a window of its own with its own taskbar entry.
    if (!Embedded)
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral(" Note"));
    resize(218, 240);
    QFont font(QStringLiteral("Tahoma"));
    setFont(font);
    LayOutPimTitle(*PnlTop, *LblCaption, *BtnMenu, *BtnClose);
    PnlTop->setAttribute(Qt::WA_TranslucentBackground);
    MemoNote->setObjectName(QStringLiteral("MemoNote"));
    MemoNote->setFrameShape(QFrame::NoFrame);
    MemoNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PnlStatus->setObjectName(QStringLiteral("PnlStatus"));
    PnlStatus->setFixedHeight(14);
    // The status line is cut, never widens the note.
    PnlStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    LblCaption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    MemoNote->setMinimumSize(20, 20);
    QFont small = font;
    small.setPointSize(7);
    PnlStatus->setFont(small);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(PnlTop);
    layout->addWidget(MemoNote, 1);
    layout->addWidget(PnlStatus);
    BuildMenu();
    // The two title buttons are left out, so presses on them stay clicks and do not move the
    // window.
    for (QWidget* w : {static_cast<QWidget*>(PnlTop), static_cast<QWidget*>(LblCaption),
                       static_cast<QWidget*>(PnlStatus)})
        w->installEventFilter(this);
    connect(MemoNote, &QPlainTextEdit::textChanged, this, [this] { MemoChanged(); });
    connect(BtnClose, &QToolButton::clicked, this, [this] { close(); });
    connect(BtnMenu, &QToolButton::clicked, this,
            [this] { PopupMenu->popup(BtnMenu->mapToGlobal(QPoint(0, BtnMenu->height()))); });
    MemoNote->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MemoNote, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu->popup(MemoNote->mapToGlobal(at)); });

    // Placed at 10,10, then where the last note window was; a floating one
    // waits off screen until its note is loaded.
    move(10, 10);
    if (!Embedded && FPim.Main() && FPim.Main()->PositionFile()) {
        // Only the place: a note keeps its own size, not the one the rule
        // for big windows gives a window never placed before.
        const QSize own = size();
        LoadFormPosition(*FPim.Main()->PositionFile(), kPositionName, this);
        resize(own);
    }
    // Taken after the stored position is loaded and before the move off screen; LoadNote brings a
    // note without a place of its own back here.
    FRememberedPos = pos();
    FRememberedLeft = x();
    // Far enough left for closeEvent to tell a note that was never placed, by its test against
    // -10000.
    if (!Embedded)
        move(-20000, y());
    ChooseColor(kYellow);
}

// Covers a window destroyed without being closed, such as an embedded one going with its parent.
// The link is cleared only if it still points here, as the note may have another window by now.
TFrmNote::~TFrmNote()
{
    if (Note && Note->Window == this)
        Note->Window = nullptr;
}

void TFrmNote::BuildMenu()
{
    // The action is added to the window as well as the menu, so its key works while the menu is
    // closed. The shortcut context limits it to when the focus is inside this note.
    const auto add = [this](const QString& text, const QKeySequence& key, auto slot) {
        QAction* action = PopupMenu->addAction(text);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(QStringLiteral("Insert Date and Time"), QKeySequence(Qt::Key_F5), [this] { InsertNow(QString()); });
    add(QStringLiteral("Insert Date"), QKeySequence(Qt::SHIFT | Qt::Key_F5), [this] {
        InsertNow(QStringLiteral("date"));
    });
    add(QStringLiteral("Insert Time"), QKeySequence(Qt::CTRL | Qt::Key_F5), [this] { InsertNow(QStringLiteral("time")); });
    PopupMenu->addSeparator();
    add(QStringLiteral("Cut"), QKeySequence::Cut, [this] { MemoNote->cut(); });
    add(QStringLiteral("Copy"), QKeySequence::Copy, [this] { MemoNote->copy(); });
    add(QStringLiteral("Paste"), QKeySequence::Paste, [this] { MemoNote->paste(); });
    add(QStringLiteral("Select All"), QKeySequence::SelectAll, [this] { MemoNote->selectAll(); });
    PopupMenu->addSeparator();
    add(QStringLiteral("Email"), QKeySequence(Qt::CTRL | Qt::Key_E), [this] { EmailClick(); });
    add(QStringLiteral("Print"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { PrintClick(); });
    QMenu* colours = PopupMenu->addMenu(QStringLiteral("Note Color"));
    const std::pair<const char*, TColor> kColours[] = {
        {"Yellow", kYellow}, {"Blue", kBlue}, {"Pink", kPink}, {"White", kWhite}};
    for (const auto& [name, colour] : kColours) {
        QAction* item = colours->addAction(QLatin1String(name));
        QPixmap swatch(11, 11);
        swatch.fill(ToQColor(colour));
        item->setIcon(QIcon(swatch));
        // The colour is copied into the lambda, since the table it comes from is gone once
        // BuildMenu returns.
        connect(item, &QAction::triggered, this, [this, colour = colour] { ChooseColor(colour); });
    }
    PopupMenu->addSeparator()->setVisible(!Embedded);
    MenuDeleteClose = add(QStringLiteral("Delete and Close"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete),
                          [this] { DeleteAndClose(); });
    MenuDeleteClose->setVisible(!Embedded);
    add(QStringLiteral("Close"), QKeySequence(Qt::Key_Escape), [this] { close(); });
    BtnClose->setVisible(!Embedded);
    // A floating note is a window of its own, out of the frame's shortcuts:
    // the frame's key for a new note works here too. Not in the menu.
    if (!Embedded) {
        auto* newNote = new QAction(this);
        newNote->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
        newNote->setShortcutContext(Qt::WindowShortcut);
        addAction(newNote);
        connect(newNote, &QAction::triggered, this, [this] { FPim.NewNoteItem(); });
    }
}

// Fills the editor from the note and places the window. Zero dates are both set to the same
// moment, so a new note shows equal created and edited times.
void TFrmNote::LoadNote(TtwNote& note)
{
    Note = &note;
    // A negative colour means the note has none, and the window keeps the one it already has,
    // yellow from the constructor.
    if (note.Color >= 0)
        FMemoColor = note.Color;
    // The note keeps its lines with CR LF and the editor works with LF; SaveNote turns them back.
    // The replacement is done on a copy, so the note's text is untouched.
    MemoNote->setPlainText(QString(note.Text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    note.Window = this;
    const TDateTime now = CalendarNow();
    if (note.Created == 0)
        note.Created = now;
    if (note.Modified == 0)
        note.Modified = now;
    PnlStatus->setText(QStringLiteral("Created on %1, last edited on %2")
                           .arg(NoteDateText(note.Created), NoteDateText(note.Modified)));
    // A width or height of 10 or less counts as no stored place: 218 by 5 is not restored, 218 by
    // 240 is, and is then fitted to the screen.
    if (note.Width <= 10 || note.Height <= 10) {
        if (FRememberedLeft != 0 && !Embedded)
            move(FRememberedPos);
    } else if (!Embedded) {
        setGeometry(note.Left, note.Top, note.Width, note.Height);
        FitFormToScreen(this);
    }
    note.Open = true;
    InitSkin();
    // Filling the editor above fired MemoChanged, which set this flag, so it is reset last or
    // every loaded note would count as edited.
    TextChanged = false;
}

// With keepOpen the note is updated in place and stays open, without a call to the controller.
// Without it the note is marked closed and reported, or deleted when the editor is empty. An empty
// editor with keepOpen leaves the stored text as it was.
void TFrmNote::SaveNote(bool keepOpen)
{
    if (!Note)
        return;
    TtwNote& note = *Note;
    if (TextChanged)
        note.Changed = true;
    if (!MemoNote->toPlainText().isEmpty()) {
        note.Title = FirstLine(MemoNote);
        note.Modified = CalendarNow();
        note.Text = MemoNote->toPlainText().replace(u'\n', QLatin1String("\r\n"));
        // An embedded note's geometry is set by its parent, so the place stored for its floating
        // window is kept.
        if (!Embedded) {
            note.Left = x();
            note.Top = y();
            note.Width = width();
            note.Height = height();
        }
        if (note.Color >= 0 || ColorChosen)
            note.Color = FMemoColor;
        if (!keepOpen) {
            note.Open = false;
            FPim.NoteChanged(note);
        }
    } else if (!keepOpen) {
        // Both links are cut before the delete, so neither side refers to the other afterwards.
        // This is why closeEvent tests Note again after saving.
        note.Window = nullptr;
        Note = nullptr;
        FPim.DeleteNote(&note);
    }
}

// With Note cleared before close(), closeEvent finds nothing to save; a floating window still
// stores its position.
void TFrmNote::Detach()
{
    if (Note && Note->Window == this)
        Note->Window = nullptr;
    Note = nullptr;
    close();
}

void TFrmNote::closeEvent(QCloseEvent* event)
{
    // Saves only while this window is the note's current one, so an outdated window cannot
    // overwrite the text.
    if (Note && Note->Window == this) {
        SaveNote(false);
        if (Note)
            Note->Window = nullptr;
    }
    Note = nullptr;
    // A window still parked at -20000 is skipped, or the next note would start off screen.
    if (!Embedded && FPim.Main() && FPim.Main()->PositionFile() && x() > -10000)
        SaveFormPosition(*FPim.Main()->PositionFile(), kPositionName, this);
    event->accept();
}

void TFrmNote::showEvent(QShowEvent* event)
{
    BtnClose->setVisible(!Embedded);
    MenuDeleteClose->setVisible(!Embedded);
    InitSkin();
    QWidget::showEvent(event);
}

void TFrmNote::MemoChanged()
{
    TextChanged = true;
    const QString first = FirstLine(MemoNote);
    // The title is the first line cut to 40 characters; with no text at all it falls back to the
    // caption.
    setWindowTitle(MemoNote->document()->isEmpty() ? LblCaption->text() : first.left(40));
}

// Anything but "date" or "time", such as the empty string from F5, gives both. The text goes in at
// the caret and replaces a selection.
void TFrmNote::InsertNow(const QString& format)
{
    const QDateTime now = DateTimeUtil::ToQDateTime(CalendarNow());
    const QLocale locale;
    MemoNote->insertPlainText(format == u"date"   ? locale.toString(now.date(), QLocale::ShortFormat)
                              : format == u"time" ? locale.toString(now.time(), QLocale::ShortFormat)
                                                  : locale.toString(now, QLocale::ShortFormat));
}

// Changes the window only; the note receives the colour when SaveNote runs.
void TFrmNote::ChooseColor(TColor color)
{
    FMemoColor = color;
    ColorChosen = true;
    InitSkin();
}

// The title panel runs from the memo colour to it darkened; the frame takes
// the darker colour, the status panel the memo's.
void TFrmNote::InitSkin()
{
    const TColor end = BlendColor(FMemoColor, 14737632);
    setStyleSheet(QStringLiteral("#FrmNote { background: %1; } #MemoNote { background: %2; } "
                                 "#PnlStatus { background: %2; } #PnlTop QLabel, #PnlTop QToolButton { "
                                 "background: transparent; }")
                      .arg(CssColour(end), CssColour(FMemoColor)));
    // With no font in the settings the memo keeps the Tahoma it inherits from the window.
    if (TFrmMain* main = FPim.Main(); main && !main->Settings.Program.NoteFont.isEmpty()) {
        QFont font(main->Settings.Program.NoteFont);
        font.setPointSize(main->Settings.Program.NoteFontSize);
        MemoNote->setFont(font);
    }
    // The title strip is drawn in paintEvent from the memo colour, so the style sheet alone would
    // not renew it.
    update();
}

void TFrmNote::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // Painted on the window itself under PnlTop, and it shows through because the panel, its label
    // and its buttons have no background of their own.
    PaintPimTitle(*this, PnlTop->geometry(), FMemoColor);
}

// Presses on the window's own surface, title and status: near an edge they
// resize, elsewhere they move the window.
bool TFrmNote::eventFilter(QObject* watched, QEvent* event)
{
    // True means the press was used to move or resize and goes no further. An embedded note passes
    // everything on.
    if (!Embedded && PimWindowPress(*this, watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TFrmNote::EmailClick()
{
    // The first line, cut to 80 characters, comes first, then the whole text with CR LF line ends.
    if (FPim.Roads.NewMessage)
        FPim.Roads.NewMessage(FirstLine(MemoNote).left(80), MemoNote->toPlainText().replace(u'\n', QLatin1String("\r\n")));
}

void TFrmNote::PrintClick()
{
    if (!FPim.Roads.PrintLines)
        return;
    QStringList lines;
    // Each line is escaped before its break is added, so markup typed in a note prints as written.
    // An empty note still gives one blank line.
    for (const QString& line : MemoNote->toPlainText().split(u'\n'))
        lines << HtmlEscaped(line) + QStringLiteral("<br>");
    FPim.Roads.PrintLines(lines);
}

void TFrmNote::DeleteAndClose()
{
    if (UiPrompts().Ask(QStringLiteral("Are you sure you want to delete this note?"), TMessageKind::Confirmation,
                        pbYes | pbNo | pbCancel, pbNo)
        != pbYes)
        return;
    // Nothing is deleted here directly: close() leads through closeEvent to SaveNote(false), which
    // finds the editor empty and has the controller delete the note.
    MemoNote->clear();
    close();
}
