// The compose window's commands on files, styles, pictures, encodings,
// signatures and attachment entries.
#include "compose/forms/FCompose.h"

#include "compose/CBodyLines.h"
#include "compose/CSignatureLines.h"
#include "compose/forms/WPBody.h"
#include "foundation/CCodePages.h"
#include "foundation/CDataPaths.h"
#include "foundation/FOpenFiles.h"
#include "foundation/FProcs.h"
#include "shell/forms/FFileDialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTextCharFormat>
#include <QToolButton>

// --- File ---

void TFrmCompose::Open1Click()
{
    QFileDialog dialog(this, QStringLiteral("Open text file"), FOpenFolder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    SetupOpenMessageDialog(&dialog);
    dialog.setNameFilters(ConvertDialogFilter(QStringLiteral(
        "E-mail message (*.eml)|*.eml|Text file (*.txt)|*.txt|HTML file (*.htm, *.html)|*.html; *.htm|"
        "Text and HTML files (*.txt, *.htm, *.html)|*.txt; *.html; *.htm")));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().first();
    FOpenFolder = QFileInfo(file).absolutePath();
    // The controls go into the model before the load and come back from it afterwards. Without the
    // first step, the copy back would overwrite what the user typed in any field that the load
    // leaves alone.
    ControlsToModel();
    FModel->OpenFile(file);
    ModelToControls();
}

void TFrmCompose::Save1Click()
{
    // Must come first: both the proposed name and the saved message are taken from the model,
    // which may lag behind the controls.
    ControlsToModel();
    // The subject, cleaned for use as a file name, is cut to 100 characters, so one of 120 loses
    // its last 20.
    const QString proposed = CleanedFileName(FModel->EditSubject.trimmed()).left(100);
    // Folder and name are simply joined, so FSaveFolder has to end in a slash, as it does when it
    // is stored below.
    QFileDialog dialog(this, QString(), FSaveFolder + proposed);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    SetupSaveMessageDialog(&dialog);
    dialog.setNameFilters(ConvertDialogFilter(QStringLiteral(
        "E-mail message (*.eml)|*.eml|Text file (*.txt)|*.txt|HTML file (*.htm, *.html)|*.html; *.htm")));
    // A name typed without an extension gets this one: report becomes report.eml, while report.txt
    // stays as it is.
    dialog.setDefaultSuffix(QStringLiteral("eml"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().first();
    FSaveFolder = QFileInfo(file).absolutePath() + u'/';
    if (OnDirectorySetting)
        OnDirectorySetting(QStringLiteral("SaveEditMessage"), FSaveFolder);
    FModel->SaveAsFile(file);
}

// --- Styles ---

// Bold, italic and underline switch to styled first, then flip at the caret.
void TFrmCompose::ToggleStyle(int bit)
{
    FModel->EnableStyled();
    // Starts out empty and receives just the one property to flip, so the merge at the end leaves
    // font, colour and the other styles as they are.
    QTextCharFormat format;
    const QTextCharFormat current = Body->currentCharFormat();
    // The bits are 1 for bold and 2 for italic; whatever else comes in, 4 from the menu, means
    // underline. Any weight above normal counts as bold, so demi-bold text goes back to normal
    // rather than up to bold.
    if (bit == 1)
        format.setFontWeight(current.fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
    else if (bit == 2)
        format.setFontItalic(!current.fontItalic());
    else
        format.setFontUnderline(!current.fontUnderline());
    Body->mergeCurrentCharFormat(format);
}

// Packs the caret's styles into the same bits that ToggleStyle takes: bold and underlined text
// gives 1 | 4 = 5, plain text 0.
int TFrmCompose::StyleAtCaret() const
{
    const QTextCharFormat f = Body->currentCharFormat();
    return (f.fontWeight() > QFont::Normal ? 1 : 0) | (f.fontItalic() ? 2 : 0) | (f.fontUnderline() ? 4 : 0);
}

// Takes the body out as plain lines, empties it and puts the lines back, so whatever the lines
// cannot carry is lost.
void TFrmCompose::ClearAllFormatting()
{
    FModel->DisableStyled();
    QStringList lines;
    Body->BodyToANSI(lines);
    Body->BodyClear();
    // Reset while the body is empty and before the lines return, so that the caret's old bold or
    // colour is not there for the returning text to pick up.
    Body->setCurrentCharFormat(QTextCharFormat());
    Body->ANSIToBody(lines);
}

// Collects the style to offer as the default. Font, size, text colour and style bits are those at
// the caret, not those of the whole message, so the result depends on where the caret stands.
TDefaultMessageStyle TFrmCompose::CurrentMessageStyle() const
{
    TDefaultMessageStyle style;
    // The background is read from the same palette entry that BackgroundColorClick sets.
    const QColor back = Body->viewport()->palette().color(QPalette::Base);
    style.BackCol = MakeColor(back.red(), back.green(), back.blue());
    const QColor text = Body->textColor();
    style.MainCol = MakeColor(text.red(), text.green(), text.blue());
    style.MainFont = Body->currentFont().family();
    // The size is kept as a whole number, so 10.5 points becomes 11.
    style.MainSize = qRound(Body->currentFont().pointSizeF());
    style.Format = FModel->Format;
    style.MainStyle = StyleAtCaret();
    return style;
}

void TFrmCompose::CreateFormatMenu()
{
    QMenu* format = menuBar()->addMenu(QStringLiteral("F&ormat"));
    // The numbers passed to ToggleStyle here and below are style bits, not positions in the menu.
    AddItem(format, "MenuBold", QStringLiteral("Bold"), QKeySequence(Qt::CTRL | Qt::Key_B), [this] { ToggleStyle(1); });
    AddItem(format, "MenuItalic", QStringLiteral("Italic"), QKeySequence(Qt::CTRL | Qt::Key_I),
            [this] { ToggleStyle(2); });
    AddItem(format, "MenuUnderline", QStringLiteral("Underline"), QKeySequence(Qt::CTRL | Qt::Key_U),
            [this] { ToggleStyle(4); });
    format->addSeparator();
    AddItem(format, "MenuLeft", QStringLiteral("Left Justify"), {}, [this] { Body->BodySetAlignmentLeft(); });
    AddItem(format, "MenuCenter", QStringLiteral("Center Justify"), {}, [this] { Body->BodySetAlignmentCenter(); });
    AddItem(format, "MenuRight", QStringLiteral("Right Justify"), {}, [this] { Body->BodySetAlignmentRight(); });
    format->addSeparator();
    AddItem(format, "MenuClean", QStringLiteral("Re-flow Text"), {}, [this] { MenuCleanClick(); });
    AddItem(format, "MenuQuote", QStringLiteral("&Quote Text"), {}, [this] { MenuQuoteClick(); });
    AddItem(format, "MenuUnquote", QStringLiteral("U&nquote Text"), {}, [this] { MenuUnquoteClick(); });
    format->addSeparator();
    AddItem(format, "MenuClearFormatting", QStringLiteral("&Clear All Formatting"), {},
            [this] { ClearAllFormatting(); });
    AddItem(format, "MenuDefaultStyle", QStringLiteral("Use as &Default Message Style"), {}, [this] {
        // The callback is optional; with none set, the command does nothing.
        if (OnDefaultStyle)
            OnDefaultStyle(CurrentMessageStyle());
    });
    format->addSeparator();
    AddTemplateMenus(format);
}

// --- Pictures ---

void TFrmCompose::BackgroundImageClick()
{
    QFileDialog dialog(this, QStringLiteral("Select Background Image"), FWindow.BackImageFolder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Fills in to "Image files (*.BMP;*.JPG;*.GIF)|*.BMP;*.JPG;*.GIF", the caption and pattern
    // pair that ConvertDialogFilter is given elsewhere too.
    dialog.setNameFilters(ConvertDialogFilter(QStringLiteral("%1 (%2)|%3").arg(
        QStringLiteral("Image files"), QStringLiteral("*.BMP;*.JPG;*.GIF"), QStringLiteral("*.BMP;*.JPG;*.GIF"))));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        // Cancel takes the background away.
        Body->BodyLoadBackground(QString());
        FModel->BackgroundFile.clear();
        return;
    }
    const QString file = dialog.selectedFiles().first();
    // The body's picture and the model's BackgroundFile are changed together, here and on cancel,
    // so that the window and the model name the same background.
    Body->BodyLoadBackground(file);
    FModel->BackgroundFile = file;
    FWindow.BackImageFolder = QFileInfo(file).absolutePath() + u'/';
    if (OnDirectorySetting)
        OnDirectorySetting(QStringLiteral("BackImageFile"), FWindow.BackImageFolder);
}

// Unlike the background picture, the colour survives a cancel. It is kept in the palette of the
// body's viewport and is not written to the model here.
void TFrmCompose::BackgroundColorClick()
{
    QColorDialog dialog(Body->viewport()->palette().color(QPalette::Base), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Works on a copy of the present palette, so that only the base colour changes and the text
    // and selection colours stay.
    QPalette colors = Body->viewport()->palette();
    colors.setColor(QPalette::Base, dialog.currentColor());
    Body->viewport()->setPalette(colors);
}

// --- Encoding ---

void TFrmCompose::SetEncoding(bool original)
{
    TComposeModel& m = *FModel;
    // A request for the original encoding counts only while the model allows it; otherwise the
    // call falls through to the character set from the settings.
    m.EncodingOriginal = original && m.EncodingOriginalEnabled;
    if (m.EncodingOriginal) {
        // Code page and character set must describe the same encoding. The message supplies both,
        // while the settings supply only the character set, from which the page is then derived;
        // there the character set has to be assigned first.
        m.CodePage = m.MessageCodePage;
        m.CharSet = m.MessageCharSet;
    } else {
        m.CharSet = m.Settings().CharSet;
        m.CodePage = CodePages::CodePageOf(m.CharSet);
    }
    // Runs once both fields are set. The body follows with the new code page, and the menus come
    // last so that they are updated from the final state.
    m.SetCharSet();
    Body->BodySetCharset(BodyCharsetOf(m.CodePage));
    UpdateMenus();
}

// --- Signatures ---

void TFrmCompose::PopulateSig()
{
    // Reads the names afresh and rebuilds both menus from nothing, so it can be called again after
    // signatures were added or removed.
    const QStringList names = SignatureMenuNames(FModel->Settings().SignaturesFolder);
    FMenuSigs->clear();
    FPopupChangeSig->clear();
    for (const QString& name : names) {
        // The name is captured by value, because the loop's reference is long gone when the user
        // clicks.
        connect(FMenuSigs->addAction(name), &QAction::triggered, this, [this, name] { FModel->InsertSig(name, false); });
        // The same names do different work in the two menus: the first inserts the signature
        // through InsertSig, this one goes through InsertSigIntoMemo and then has the window show
        // the model's state.
        connect(FPopupChangeSig->addAction(name), &QAction::triggered, this, [this, name] {
            FModel->InsertSigIntoMemo(name);
            ShowModelState();
        });
    }
    FPopupChangeSig->addSeparator();
    // This action is shared and added again on each rebuild, so it must not belong to this menu:
    // clear() would delete it.
    FPopupChangeSig->addAction(FEditSigAction);
    QAction* toggle = FPopupChangeSig->addAction(QStringLiteral("Toggle Signature"));
    // Triggers the existing menu action instead of repeating its work, so both ways in lead to the
    // same handler. The action is looked up at the click, not when the menu is built.
    connect(toggle, &QAction::triggered, this, [this] { Action(QStringLiteral("MenuIncludeSig"))->trigger(); });
}

// --- Attachment entries ---

void TFrmCompose::CreateAttachPopup()
{
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupAttach"));
    QAction* open = AddItem(popup, "MenuOpenAttachment", QStringLiteral("Open Attachment"), {},
                            [this] { OpenAttachment(); });
    AddItem(popup, "MenuDeleteAttachment", QStringLiteral("Delete Attachment"), {}, [this] { DeleteAttachments(); });
    ListAttach->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListAttach, &QListWidget::customContextMenuRequested, this, [this, popup, open](const QPoint& at) {
        const QListWidgetItem* item = ListAttach->currentItem();
        // The test for an item comes first, because a click on an empty list has no entry to look
        // up. Parts of a loaded message leave the command greyed out.
        open->setEnabled(item && !EntryOf(item).Part);
        // The position arrives in the coordinates of the viewport, not of the list widget, so it
        // is mapped from there.
        popup->popup(ListAttach->viewport()->mapToGlobal(at));
    });
    connect(ListAttach, &QListWidget::itemDoubleClicked, this, [this] { OpenAttachment(); });
}

// Finds the entry by row, so the item must be in the list, and widget and model must be in step.
// The reference is good only until the model's list changes.
const TAttachEntry& TFrmCompose::EntryOf(const QListWidgetItem* item) const
{
    return FModel->ListAttach[ListAttach->row(item)];
}

// A file entry opens by the program's opening rules; a part of a loaded
// message does not open from here.
void TFrmCompose::OpenAttachment()
{
    const QListWidgetItem* item = ListAttach->currentItem();
    if (!item || EntryOf(item).Part)
        return;
    OpenAttachmentFile(DataPaths::ResolveDataFile(EntryOf(item).Caption));
}

// Removes the selected entries from the model and then lets the refresh redraw the list. It also
// finishes a drag that ended as a move.
void TFrmCompose::DeleteAttachments()
{
    QList<int> rows;
    for (const QListWidgetItem* item : ListAttach->selectedItems())
        rows << ListAttach->row(item);
    // The selection comes in no promised order, and each removal shifts the rows after it. Going
    // from the highest row down keeps the rest valid: for rows 1 and 3, taking 1 first would move
    // the old 3 to 2.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int row : rows) {
        // Taken out by value, so that Part can still be read once the row is gone.
        const TAttachEntry entry = FModel->ListAttach.takeAt(row);
        // A part is also dropped from the model's AttachmentParts; a file entry just leaves the
        // list, and the file on disk is not touched.
        if (entry.Part)
            FModel->AttachmentParts.Delete(FModel->AttachmentParts.IndexOf(entry.Part));
    }
    FModel->Saved = false;
    RefreshAttachList();
}

// --- Templates ---

// A template menu: the templates, each applied by open, then "Save as
// Template..." (button menu only) and "Organize Templates...".
void TFrmCompose::FillTemplateMenu(QMenu* menu, void (TComposeModel::*open)(int), bool saveAs)
{
    menu->clear();
    const QStringList items = FModel->InitTemplates(saveAs);
    // The index handed to open is the position in the whole list, separators and commands
    // included: with A, a separator and B, choosing B passes 2.
    for (int i = 0; i < items.size(); ++i) {
        const QString& item = items[i];
        if (item == u"-") {
            menu->addSeparator();
        } else if (item == u"Save as Template...") {
            // What the user typed is in the controls, so it has to reach the model before the
            // template is saved.
            connect(menu->addAction(item), &QAction::triggered, this, [this] {
                ControlsToModel();
                FModel->SaveasTemplate1Click();
            });
        } else if (item == u"Organize Templates...") {
            connect(menu->addAction(item), &QAction::triggered, this, [this] { FModel->OrganizeTemplates(); });
        } else {
            connect(menu->addAction(item), &QAction::triggered, this, [this, i, open] {
                // The edits go into the model first, so the chosen template method works on the
                // current message, and its result is then shown in the window.
                ControlsToModel();
                (FModel.get()->*open)(i);
                ModelToControls();
            });
        }
    }
}

// "Open &Template", "Open Template &Body" and "Add Template B&ody", filled
// each time they open.
void TFrmCompose::AddTemplateMenus(QMenu* parent)
{
    // Each row ties a menu to the model method that its templates run. The three menus differ in
    // nothing else, so FillTemplateMenu can serve them all.
    const struct {
        const char* Name;
        const char* Caption;
        void (TComposeModel::*Open)(int);
    } kMenus[] = {
        {"MenuOpenTemplate", "Open &Template", &TComposeModel::OpenTemplate},
        {"MenuOpenTemplateBody", "Open Template &Body", &TComposeModel::OpenTemplateBodyOnly},
        {"MenuAddTemplateBody", "Add Template B&ody", &TComposeModel::OpenTemplateAddBody},
    };
    for (const auto& entry : kMenus) {
        QMenu* menu = parent->addMenu(QString::fromLatin1(entry.Caption));
        menu->setObjectName(QLatin1String(entry.Name));
        // Copied out because the table is local to this function, while the handler runs long
        // after it has returned.
        const auto open = entry.Open;
        connect(menu, &QMenu::aboutToShow, this, [this, menu, open] { FillTemplateMenu(menu, open, false); });
    }
}

// The template button's menu, rebuilt each time it opens.
void TFrmCompose::PopupTemplate()
{
    // The menu may live on the stack because exec() returns only after it has closed; its actions
    // and their connections end with it.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupTemplate"));
    FillTemplateMenu(&menu, &TComposeModel::OpenTemplate, true);
    // Opens at the button's lower left corner: for a button 24 pixels high, the point is (0, 24)
    // within the button.
    menu.exec(BtnTemplates->mapToGlobal(QPoint(0, BtnTemplates->height())));
}
