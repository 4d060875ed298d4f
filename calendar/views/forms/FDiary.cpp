/*
 * Edits one diary entry in a frameless window of its own. The constructor builds the editor, menu
 * and toolbar and parks the window off screen; LoadDiary then ties entry and window together
 * through Entry and Entry->Window, fills the editor and places the window, and ShowDiary brings it
 * forward. Closing runs SaveDiary, which writes text and geometry back, or deletes the entry when
 * the editor is empty. Detach cuts the tie first, so such a close saves nothing. Because the
 * window deletes itself on close, close() comes last in the methods that call it.
 */
#include "calendar/views/forms/FDiary.h"

#include "calendar/model/CvdClock.h"
#include "calendar/views/CPimController.h"
#include "calendar/views/CtwDiaries.h"
#include "calendar/views/forms/FPimWindowFrame.h"
#include "foundation/CSpeller.h"
#include "foundation/IUiPrompts.h"
#include "shell/FMain.h"
#include "shell/forms/FRichTextDocument.h"
#include "shell/forms/FSkinColours.h"
#include "shell/forms/FSpellHighlighter.h"
#include "shell/forms/FWidgetSettings.h"
#include "shell/forms/FtwDrawing.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kPositionName = QStringLiteral("DiaryWindow");
const QString kCaption = QStringLiteral(" Diary");
constexpr TColor kDiaryColour = 16777215; // the editor's white

QString DiaryDateText(TDateTime when)
{
    return QLocale().toString(DateTimeUtil::ToQDateTime(when), QLocale::LongFormat);
}

QString FirstLine(const QTextEdit* editor)
{
    return editor->document()->firstBlock().text();
}

} // namespace

bool TDiaryEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasText() || (AllowPictures && source->hasImage()) || QTextEdit::canInsertFromMimeData(source);
}

void TDiaryEdit::insertFromMimeData(const QMimeData* source)
{
    // The picture is tested first, so clipboard data holding both a picture and text goes in as a
    // picture. With both switches off only the bare text is taken, and data without text inserts
    // nothing.
    if (AllowPictures && source->hasImage()) {
        textCursor().insertImage(qvariant_cast<QImage>(source->imageData()));
        return;
    }
    if (AllowStyled) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    if (source->hasText())
        insertPlainText(source->text());
}

TFrmDiary::TFrmDiary(TPimController& pim, QWidget* parent)
    : QWidget(parent), PnlTop(new QWidget(this)), LblCaption(new QLabel(kCaption, PnlTop)),
      BtnMenu(new QToolButton(PnlTop)), BtnClose(new QToolButton(PnlTop)), PnlHeader(new QLabel(this)),
      WPTool(new QToolBar(this)), MemoDiary(new TDiaryEdit(this)), PnlStatus(new QLabel(this)),
      PopupMenu(new QMenu(this)), FPim(pim)
{
    setObjectName(QStringLiteral("FrmDiary"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A window of its own with its own taskbar entry.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(kCaption);
    resize(520, 451);
    LayOutPimTitle(*PnlTop, *LblCaption, *BtnMenu, *BtnClose);
    PnlHeader->setObjectName(QStringLiteral("PnlHeader"));
    PnlHeader->setContentsMargins(6, 2, 2, 2);
    MemoDiary->setObjectName(QStringLiteral("MemoDiary"));
    MemoDiary->setFrameShape(QFrame::NoFrame);
    MemoDiary->setLineWrapMode(QTextEdit::WidgetWidth);
    MemoDiary->SetLeftInset(6);
    WPTool->setObjectName(QStringLiteral("WPTool"));
    WPTool->setIconSize(QSize(16, 16));
    PnlStatus->setObjectName(QStringLiteral("PnlStatus"));
    PnlStatus->setFixedHeight(14);
    // The ignored width keeps a long date text from setting a minimum width for the window.
    PnlStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QFont small = font();
    small.setPointSize(7);
    PnlStatus->setFont(small);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(PnlTop);
    layout->addWidget(PnlHeader);
    layout->addWidget(WPTool);
    layout->addWidget(MemoDiary, 1);
    layout->addWidget(PnlStatus);
    BuildMenu();
    BuildToolbar();
    InitSpelling();
    // A frameless window has no system border to move or size it by, so presses on these widgets
    // are passed to eventFilter.
    for (QWidget* w : {static_cast<QWidget*>(PnlTop), static_cast<QWidget*>(LblCaption),
                       static_cast<QWidget*>(PnlStatus), static_cast<QWidget*>(PnlHeader)})
        w->installEventFilter(this);
    connect(MemoDiary, &QTextEdit::textChanged, this, [this] { MemoChanged(); });
    connect(BtnClose, &QToolButton::clicked, this, [this] { close(); });
    connect(BtnMenu, &QToolButton::clicked, this,
            [this] { PopupMenu->popup(BtnMenu->mapToGlobal(QPoint(0, BtnMenu->height()))); });
    MemoDiary->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MemoDiary, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu->popup(MemoDiary->mapToGlobal(at)); });

    // At 10,10, then where the last diary window was; off screen until loaded.
    move(10, 10);
    if (FPim.Main() && FPim.Main()->PositionFile())
        LoadFormPosition(*FPim.Main()->PositionFile(), kPositionName, this);
    // The place is kept aside before the window is moved away; LoadDiary uses it when the entry
    // has no usable geometry of its own.
    FRememberedPos = pos();
    FRememberedLeft = x();
    move(-20000, y());
    InitSkin();
}

TFrmDiary::~TFrmDiary()
{
    // The entry can outlive its window and must not keep pointing here. An entry already tied to
    // another window is left alone.
    if (Entry && Entry->Window == this)
        Entry->Window = nullptr;
}

void TFrmDiary::BuildMenu()
{
    const auto add = [this](QMenu* menu, const QString& text, const QKeySequence& key, auto slot) {
        QAction* action = menu->addAction(text);
        if (!key.isEmpty()) {
            action->setShortcut(key);
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // Adding the action to the window too lets its key work while the menu is closed; the
            // context limits it to this window and its children.
            addAction(action);
        }
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    QMenu* m = PopupMenu;
    add(m, QStringLiteral("Insert Date and Time"), QKeySequence(Qt::Key_F5), [this] { InsertNow(QString()); });
    add(m, QStringLiteral("Insert Date"), QKeySequence(Qt::SHIFT | Qt::Key_F5), [this] { InsertNow(QStringLiteral("date")); });
    add(m, QStringLiteral("Insert Time"), QKeySequence(Qt::CTRL | Qt::Key_F5), [this] { InsertNow(QStringLiteral("time")); });
    // Kept from the note's menu; the diary has one colour.
    QMenu* colours = m->addMenu(QStringLiteral("Note Color"));
    for (const char* name : {"Yellow", "Blue", "Pink", "White"})
        colours->addAction(QLatin1String(name));
    m->addSeparator();
    MenuBold = add(m, QStringLiteral("Bold"), QKeySequence(Qt::CTRL | Qt::Key_B), [this] { ToggleBold(); });
    MenuItalic = add(m, QStringLiteral("Italic"), QKeySequence(Qt::CTRL | Qt::Key_I), [this] { ToggleItalic(); });
    MenuUnderline =
        add(m, QStringLiteral("Underline"), QKeySequence(Qt::CTRL | Qt::Key_U), [this] { ToggleUnderline(); });
    MenuStrike = add(m, QStringLiteral("Strike-through"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                     [this] { ToggleStrikeOut(); });
    m->addSeparator();
    add(m, QStringLiteral("&Undo"), QKeySequence(), [this] { MemoDiary->undo(); });
    m->addSeparator();
    add(m, QStringLiteral("Cu&t"), QKeySequence(), [this] { MemoDiary->cut(); });
    add(m, QStringLiteral("&Copy"), QKeySequence(), [this] { MemoDiary->copy(); });
    add(m, QStringLiteral("&Paste"), QKeySequence(), [this] { MemoDiary->paste(); });
    add(m, QStringLiteral("Paste &Styled"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B), [this] { PasteStyled(); });
    add(m, QStringLiteral("&Delete"), QKeySequence(), [this] { MemoDiary->textCursor().removeSelectedText(); });
    m->addSeparator();
    add(m, QStringLiteral("Select &All"), QKeySequence(), [this] { MemoDiary->selectAll(); });
    m->addSeparator();
    add(m, QStringLiteral("Print..."), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { PrintClick(); });
    m->addSeparator();
    add(m, QStringLiteral("Delete and Close"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete),
        [this] { DeleteAndClose(); });
    add(m, QStringLiteral("Close"), QKeySequence(Qt::Key_Escape), [this] { close(); });
}

void TFrmDiary::BuildToolbar()
{
    const auto tool = [this](const QString& text, QAction* menuItem) {
        // The button triggers the menu action rather than a slot of its own, so both share one
        // path; BuildMenu must therefore run first. Each letter is drawn in the style it switches,
        // for example a bold B.
        QAction* action = WPTool->addAction(text, menuItem, &QAction::trigger);
        action->setToolTip(menuItem->text());
        QFont font = WPTool->font();
        font.setBold(menuItem == MenuBold);
        font.setItalic(menuItem == MenuItalic);
        font.setUnderline(menuItem == MenuUnderline);
        font.setStrikeOut(menuItem == MenuStrike);
        action->setFont(font);
    };
    tool(QStringLiteral("B"), MenuBold);
    tool(QStringLiteral("I"), MenuItalic);
    tool(QStringLiteral("U"), MenuUnderline);
    tool(QStringLiteral("S"), MenuStrike);
}

void TFrmDiary::InitSpelling()
{
    FSpeller = std::make_unique<TSpeller>();
    FHighlighter = new TSpellHighlighter(MemoDiary->document(), FSpeller.get());
    const TFrmMain* main = FPim.Main();
    if (!main)
        return;
    QString error;
    const TSpellOptions options = TSpellOptions::Load(main->DataFolder + QStringLiteral("Spell.ini"));
    // Without a dictionary the diary marks nothing; the composer says why.
    FSpeller->Open(options, TSpeller::DictionaryFolders(), main->DataFolder + QStringLiteral("SpellCustom.dic"), &error);
    FHighlighter->SetLive(options.LiveSpelling);
}

void TFrmDiary::LoadDiary(TtwDiary& entry)
{
    Entry = &entry;
    const QByteArray text = entry.LoadText();
    if (!text.isEmpty()) {
        QString error;
        // The leading bytes pick the format: "{\rtf" is read as RTF, anything else, such as "Dear
        // diary", as UTF-8 plain text. SaveDiary writes RTF, so a plain text entry turns into RTF
        // at its next save.
        if (!text.startsWith("{\\rtf"))
            MemoDiary->setPlainText(QString::fromUtf8(text));
        else if (!LoadRtf(MemoDiary->document(), text, &error) && FPim.Main())
            FPim.Main()->AddDebug(QStringLiteral("Diary entry read in part: ") + error);
    }
    entry.Window = this;
    const TDateTime now = CalendarNow();
    // Zero means no date yet; a new entry gets the same moment for both dates.
    if (entry.Created == 0)
        entry.Created = now;
    if (entry.Modified == 0)
        entry.Modified = now;
    PnlHeader->setText(QStringLiteral("Entry on %1:").arg(DiaryDateText(entry.Created)));
    PnlStatus->setText(QStringLiteral("Last edited on %1").arg(DiaryDateText(entry.Modified)));
    // A width or height under 11 counts as not stored: 0 x 0 takes the branch with the remembered
    // position and keeps the window's present size, while 400 x 300 restores the entry's own
    // rectangle, then fitted to the screen.
    if (entry.Width < 11 || entry.Height < 11) {
        if (FRememberedLeft != 0)
            move(FRememberedPos);
    } else {
        setGeometry(entry.Left, entry.Top, entry.Width, entry.Height);
        FitFormToScreen(this);
    }
    entry.Open = true;
    MemoDiary->document()->setModified(false);
    InitSkin();
}

// keepOpen matters only for an empty editor: true leaves the entry as it was, false deletes it.
// Without an entry, as after Detach, nothing is saved.
void TFrmDiary::SaveDiary(bool keepOpen)
{
    if (!Entry)
        return;
    TtwDiary& entry = *Entry;
    if (!MemoDiary->document()->isEmpty()) {
        entry.Title = FirstLine(MemoDiary);
        entry.Modified = CalendarNow();
        QString error;
        // A failed write is reported but does not stop the method; the geometry is still stored
        // and the controller still told.
        if (!entry.SaveText(SaveRtf(*MemoDiary->document()), &error))
            UiPrompts().ShowMessage(error, TMessageKind::Error);
        entry.Left = x();
        entry.Top = y();
        entry.Width = width();
        entry.Height = height();
        entry.Open = false;
        FPim.DiaryChanged(entry);
    } else if (!keepOpen) {
        // Both pointers are cleared before the delete, so closeEvent and the destructor find no
        // entry and do not touch freed memory; the local reference still names the entry for the
        // call.
        entry.Window = nullptr;
        Entry = nullptr;
        FPim.DeleteDiary(&entry);
    }
}

void TFrmDiary::ShowDiary()
{
    show();
    raise();
    activateWindow();
}

void TFrmDiary::Detach()
{
    // The entry is let go before close(), so closeEvent finds none and neither saves nor deletes
    // it.
    if (Entry && Entry->Window == this)
        Entry->Window = nullptr;
    Entry = nullptr;
    close();
}

void TFrmDiary::closeEvent(QCloseEvent* event)
{
    if (Entry && Entry->Window == this) {
        SaveDiary(false);
        // Entry is read again because SaveDiary sets it to null when it deletes an empty entry.
        if (TtwDiary* entry = Entry) {
            entry->Window = nullptr;
            // SaveDiary sent its notice while Window was still set; this second one follows the
            // clearing, so the list can drop the italics.
            FPim.DiaryChanged(*entry);
        }
    }
    Entry = nullptr;
    // A window still parked at -20000 has no real position yet, so it must not replace the
    // remembered one.
    if (FPim.Main() && FPim.Main()->PositionFile() && x() > -10000)
        SaveFormPosition(*FPim.Main()->PositionFile(), kPositionName, this);
    event->accept();
}

void TFrmDiary::MemoChanged()
{
    const QString first = FirstLine(MemoDiary);
    // The title follows the typing, cut to 40 characters, and falls back to the fixed caption once
    // the editor is empty.
    setWindowTitle(MemoDiary->document()->isEmpty() ? kCaption : first.left(40));
}

void TFrmDiary::InsertNow(const QString& format)
{
    // One clock reading serves both date and time, so they cannot disagree; any format other than
    // "date" or "time" inserts the two together.
    const QDateTime now = DateTimeUtil::ToQDateTime(CalendarNow());
    const QLocale locale;
    MemoDiary->insertPlainText(format == u"date"   ? locale.toString(now.date(), QLocale::ShortFormat)
                               : format == u"time" ? locale.toString(now.time(), QLocale::ShortFormat)
                                                   : locale.toString(now, QLocale::ShortFormat));
}

void TFrmDiary::ToggleBold()
{
    QTextCharFormat format;
    // Any weight above normal counts as bold, so a semi-bold run turns normal. Only the weight is
    // set in the format, hence the merge leaves italics, size and colour alone; the three toggles
    // below work the same way.
    format.setFontWeight(MemoDiary->currentCharFormat().fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
    MemoDiary->mergeCurrentCharFormat(format);
}

void TFrmDiary::ToggleItalic()
{
    QTextCharFormat format;
    format.setFontItalic(!MemoDiary->currentCharFormat().fontItalic());
    MemoDiary->mergeCurrentCharFormat(format);
}

void TFrmDiary::ToggleUnderline()
{
    QTextCharFormat format;
    format.setFontUnderline(!MemoDiary->currentCharFormat().fontUnderline());
    MemoDiary->mergeCurrentCharFormat(format);
}

void TFrmDiary::ToggleStrikeOut()
{
    QTextCharFormat format;
    format.setFontStrikeOut(!MemoDiary->currentCharFormat().fontStrikeOut());
    MemoDiary->mergeCurrentCharFormat(format);
}

void TFrmDiary::PasteStyled()
{
    // Every format for this paste; afterwards pictures may still come in.
    MemoDiary->AllowStyled = true;
    MemoDiary->AllowPictures = true;
    // paste() reaches insertFromMimeData before it returns, so the switches are read during this
    // call. A picture on the clipboard still comes before styled text there.
    MemoDiary->paste();
    MemoDiary->AllowStyled = false;
}

void TFrmDiary::PrintClick()
{
    // PrintLines is an optional hook; without it the command does nothing. The whole document goes
    // over as one HTML string in the list.
    if (FPim.Roads.PrintLines)
        FPim.Roads.PrintLines({MemoDiary->document()->toHtml()});
}

void TFrmDiary::DeleteAndClose()
{
    if (UiPrompts().Ask(QStringLiteral("Are you sure you want to delete this diary entry?"),
                        TMessageKind::Confirmation, pbYes | pbNo | pbCancel, pbNo)
        != pbYes)
        return;
    // The clearing is what deletes: close() leads through closeEvent to SaveDiary(false), which
    // removes an entry whose editor is empty. Closing first would save the text instead.
    MemoDiary->clear();
    close();
}

// The title runs from the editor's colour to it darkened; the header, the
// status and the toolbar take the editor's colour.
void TFrmDiary::InitSkin()
{
    const TColor end = BlendColor(kDiaryColour, 14737632);
    // The title's labels and buttons are transparent so that the title painted in paintEvent shows
    // through them.
    setStyleSheet(QStringLiteral("#FrmDiary { background: %1; } #MemoDiary, #PnlHeader, #PnlStatus, #WPTool { "
                                 "background: %2; } #PnlTop QLabel, #PnlTop QToolButton { background: transparent; }")
                      .arg(CssColour(end), CssColour(kDiaryColour)));
    update();
}

void TFrmDiary::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    PaintPimTitle(*this, PnlTop->geometry(), kDiaryColour);
}

// Presses on the title, header and status: near an edge they resize,
// elsewhere they move the window.
bool TFrmDiary::eventFilter(QObject* watched, QEvent* event)
{
    if (PimWindowPress(*this, watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}
