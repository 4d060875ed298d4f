/*
 * Edits signatures, or the print template, in one rich-text dialog. The constructor builds the
 * toolbars, editor and popup and starts in signature mode; LoadSig fills the editor from a
 * signature file, and LoadTemplate swaps the bottom bar and loads the template page. Content
 * enters through HTMLToWP or ANSIToWP and leaves through WPToHTML or WPToANSI. Toolbar actions act
 * on the editor, and CaretFormatChanged carries the caret's format back to the toolbar.
 * FPrintTemplateMode chooses the section under which the window's place is kept.
 */
#include "compose/forms/FEditSig.h"

#include "compose/CSignatureEditor.h"
#include "compose/forms/WPBody.h"
#include "compose/forms/WPPopOutFntCBox.h"
#include "foundation/CPageTemplates.h"
#include "foundation/FListFillers.h"
#include "foundation/FProcs.h"
#include "foundation/IUiPrompts.h"
#include "shell/forms/FFileDialogs.h"
#include "shell/forms/FHintBalloon.h"
#include "shell/forms/FSkinColours.h"
#include "shell/forms/FWidgetSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Reads UTF-8 text with either line ending and drops one final line break, so "a\r\nb\n" gives the
// two lines a and b instead of a third, empty one. A file that can't be opened gives an empty
// list, while an empty file gives one empty line.
QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    text.remove(u'\r');
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

// The combo box is filled in this order and its index is used to look up the colour here, so both
// must keep the same order.
const char* const kFontColours[] = {"black", "maroon", "green",  "olive", "navy", "purple", "teal",  "gray",
                                    "silver", "red",   "lime",   "yellow", "blue", "fuchsia", "aqua", "white"};

} // namespace

// The order of the steps matters: the toolbar must exist before the editor's format signal is
// connected, because CaretFormatChanged writes to its buttons and boxes, and CreatePopup needs the
// editor. The settings are copied, but Positions stays a pointer, so the position file must
// outlive the dialog's last use of it in done.
TFrmEditSig::TFrmEditSig(const TEditSigSettings& settings, QWidget* parent) : QDialog(parent), FSettings(settings)
{
    setObjectName(QStringLiteral("FrmEditSig"));
    setWindowTitle(QStringLiteral("Edit Signatures"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    CreateToolbar();
    layout->addWidget(PnlToolbar1);
    WPBody = new TWPBody(this);
    WPBody->setObjectName(QStringLiteral("WPBody"));
    // The font box is made before the editor, so it gets its edit control here.
    cbFontName->AttachedEdit = WPBody;
    WPBody->setLineWrapMode(QTextEdit::WidgetWidth);
    layout->addWidget(WPBody, 1);
    connect(WPBody, &QTextEdit::currentCharFormatChanged, this,
            [this](const QTextCharFormat& format) { CaretFormatChanged(format); });
    CreateSignatureBar();
    CreateTemplateBar();
    layout->addWidget(PnlToolbar2);
    layout->addWidget(PnlToolbar3);
    // Signature mode is the starting state; LoadTemplate hides the signature bar and shows this
    // one.
    PnlToolbar3->hide();
    CreatePopup();
    // A replaceable default: a caller can assign another function to supply the file without a
    // dialog. Cancelling returns an empty string, on which InsertFileSpecial inserts nothing.
    ChooseSpecialFile = [this] {
        QFileDialog dialog(this, QString(), FSettings.DataFolder);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(ConvertDialogFilter(QStringLiteral("All files (*.*)|*.*")));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    QFont font(FSettings.FontName);
    // Qt takes only point sizes above zero, so a setting of 0 or less becomes 1.
    font.setPointSize(qMax(1, FSettings.FontSize));
    WPBody->document()->setDefaultFont(font);
    cbFontName->SetFontName(font.family());
    cbFontSize->setCurrentIndex(1);
    const QColor back = ToQColor(FSettings.Skin.NamedColour(63 - 42));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, back);
    colours.setColor(QPalette::WindowText, ToQColor(FSettings.Skin.NamedColour(64 - 42)));
    setPalette(colours);
    resize(560, 360);
    // The mode flag is still false here, so this reads the "EditSig" place; LoadTemplate reads its
    // own later. It follows resize so that a stored place can replace the default size.
    if (FSettings.Positions)
        LoadFormPosition(*FSettings.Positions, PlacementSection(), this);
    FillSigs();
}

void TFrmEditSig::CreateToolbar()
{
    PnlToolbar1 = new QWidget(this);
    PnlToolbar1->setObjectName(QStringLiteral("PnlToolbar1"));
    auto* bar = new QHBoxLayout(PnlToolbar1);
    bar->setContentsMargins(0, 0, 0, 0);
    cbFontColor = new QComboBox(PnlToolbar1);
    cbFontColor->setObjectName(QStringLiteral("cbFontColor"));
    for (const char* name : kFontColours) {
        QPixmap swatch(12, 12);
        swatch.fill(QColor(QLatin1String(name)));
        cbFontColor->addItem(QIcon(swatch), QLatin1String(name));
    }
    // The activated signal comes from a choice by the user, so the index is a valid one. The
    // lambda reads WPBody when it runs, which is why it can be connected before the editor is
    // made.
    connect(cbFontColor, &QComboBox::activated, this, [this](int index) {
        WPBody->setTextColor(QColor(QLatin1String(kFontColours[index])));
    });
    bar->addWidget(cbFontColor);
    const auto button = [this, bar](const char* name, const QString& text, bool checkable) {
        auto* b = new QToolButton(PnlToolbar1);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setCheckable(checkable);
        b->setAutoRaise(true);
        bar->addWidget(b);
        return b;
    };
    BtnBold = button("BtnBold", QStringLiteral("B"), true);
    BtnItalic = button("BtnItalic", QStringLiteral("I"), true);
    BtnUnderline = button("BtnUnderline", QStringLiteral("U"), true);
    BtnLink = button("BtnLink", QStringLiteral("Link"), false);
    BtnLeft = button("BtnLeft", QStringLiteral("Left"), false);
    BtnCenter = button("BtnCenter", QStringLiteral("Center"), false);
    BtnRight = button("BtnRight", QStringLiteral("Right"), false);
    // The clicked signal, unlike toggled, is not sent by setChecked, so CaretFormatChanged can
    // update these buttons without formatting the text again.
    connect(BtnBold, &QToolButton::clicked, this,
            [this](bool on) { WPBody->setFontWeight(on ? QFont::Bold : QFont::Normal); });
    connect(BtnItalic, &QToolButton::clicked, this, [this](bool on) { WPBody->setFontItalic(on); });
    connect(BtnUnderline, &QToolButton::clicked, this, [this](bool on) { WPBody->setFontUnderline(on); });
    connect(BtnLink, &QToolButton::clicked, this, [this] { HyperlinkClick(); });
    connect(BtnLeft, &QToolButton::clicked, this, [this] { WPBody->setAlignment(Qt::AlignLeft); });
    connect(BtnCenter, &QToolButton::clicked, this, [this] { WPBody->setAlignment(Qt::AlignHCenter); });
    connect(BtnRight, &QToolButton::clicked, this, [this] { WPBody->setAlignment(Qt::AlignRight); });
    cbFontName = new TWPopOutFntCBox(PnlToolbar1);
    cbFontName->setObjectName(QStringLiteral("cbFontName"));
    cbFontName->setToolTip(QStringLiteral("Choose font"));
    cbFontName->UseEditorLook();
    cbFontName->FillFonts();
    cbFontName->OnClick = [this] { WPBody->setFontFamily(cbFontName->FontName()); };
    bar->addWidget(cbFontName);
    cbFontSize = new QComboBox(PnlToolbar1);
    cbFontSize->setObjectName(QStringLiteral("cbFontSize"));
    cbFontSize->setToolTip(QStringLiteral("Choose font size"));
    cbFontSize->addItems(SizeStepNames());
    // Again activated and not currentIndexChanged: moving the caret sets the index from code, and
    // that must not call SetFontSize.
    connect(cbFontSize, &QComboBox::activated, this, [this](int step) { SetFontSize(step); });
    bar->addWidget(cbFontSize);
    bar->addStretch();
}

void TFrmEditSig::CreateSignatureBar()
{
    PnlToolbar2 = new QWidget(this);
    PnlToolbar2->setObjectName(QStringLiteral("PnlToolbar2"));
    auto* bar = new QHBoxLayout(PnlToolbar2);
    bar->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("&Signatures:"), PnlToolbar2);
    cbSigs = new QComboBox(PnlToolbar2);
    cbSigs->setObjectName(QStringLiteral("cbSigs"));
    cbSigs->setEditable(true);
    cbSigs->setMinimumContentsLength(20);
    label->setBuddy(cbSigs);
    BtnOpen = new QPushButton(QStringLiteral("&Open"), PnlToolbar2);
    BtnOpen->setObjectName(QStringLiteral("BtnOpen"));
    BtnSave = new QPushButton(QStringLiteral("S&ave"), PnlToolbar2);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    cbStyled = new QCheckBox(QStringLiteral("Save with formatting"), PnlToolbar2);
    cbStyled->setObjectName(QStringLiteral("cbStyled"));
    for (QWidget* w : std::initializer_list<QWidget*>{label, cbSigs, BtnOpen, BtnSave, cbStyled})
        bar->addWidget(w);
    bar->addStretch();
    // Push buttons in a dialog are auto-default, so without this Enter in the name box could press
    // one of them.
    for (QPushButton* b : {BtnOpen, BtnSave})
        b->setAutoDefault(false);
    connect(BtnOpen, &QPushButton::clicked, this, [this] { LoadSig(cbSigs->currentText()); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { SaveSig(); });
}

void TFrmEditSig::CreateTemplateBar()
{
    PnlToolbar3 = new QWidget(this);
    PnlToolbar3->setObjectName(QStringLiteral("PnlToolbar3"));
    auto* bar = new QHBoxLayout(PnlToolbar3);
    bar->setContentsMargins(0, 0, 0, 0);
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), PnlToolbar3);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnSaveTemplate = new QPushButton(QStringLiteral("&Save Changes"), PnlToolbar3);
    BtnSaveTemplate->setObjectName(QStringLiteral("BtnSaveTemplate"));
    BtnDefault = new QPushButton(QStringLiteral("&Use Default Template"), PnlToolbar3);
    BtnDefault->setObjectName(QStringLiteral("BtnDefault"));
    bar->addStretch();
    for (QPushButton* b : {BtnCancel, BtnSaveTemplate, BtnDefault}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnSaveTemplate, &QPushButton::clicked, this, [this] { SaveTemplate(); });
    connect(BtnDefault, &QPushButton::clicked, this, [this] { UseDefaultTemplate(); });
}

void TFrmEditSig::CreatePopup()
{
    PopupBody = new QMenu(this);
    PopupBody->setObjectName(QStringLiteral("PopupBody"));
    // Each entry is an action owned by its menu; the dialog is the connection's context, so the
    // handler is dropped when the dialog goes.
    const auto item = [this](QMenu* menu, const QString& caption, std::function<void()> run) {
        connect(menu->addAction(caption), &QAction::triggered, this, std::move(run));
    };
    item(PopupBody, QStringLiteral("&Undo"), [this] { WPBody->undo(); });
    PopupBody->addSeparator();
    item(PopupBody, QStringLiteral("Cu&t"), [this] { WPBody->cut(); });
    item(PopupBody, QStringLiteral("&Copy"), [this] { WPBody->copy(); });
    item(PopupBody, QStringLiteral("&Paste"), [this] { WPBody->paste(); });
    PopupBody->addSeparator();
    item(PopupBody, QStringLiteral("Select &All"), [this] { WPBody->selectAll(); });
    PopupBody->addSeparator();
    QMenu* specials = PopupBody->addMenu(QStringLiteral("Insert &Specials"));
    specials->setObjectName(QStringLiteral("MenuSpecials"));
    // The captured QLatin1String refers to the characters without copying them, so the special's
    // text must stay in memory as long as the menu does.
    for (const TSpecialItem& special : SpecialItems())
        item(specials, QLatin1String(special.Caption),
             [this, text = QLatin1String(special.Text)] { WPBody->insertPlainText(text); });
    specials->addSeparator();
    item(specials, QStringLiteral("&Random Line from a File"), [this] { InsertFileSpecial(true); });
    item(specials, QStringLiteral("&Contents of a File"), [this] { InsertFileSpecial(false); });
    // The custom policy replaces the text editor's own context menu with PopupBody. The position
    // arrives in the editor's coordinates and must be mapped to the screen for popup.
    WPBody->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(WPBody, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupBody->popup(WPBody->mapToGlobal(at)); });
}

// --- Loading ---

void TFrmEditSig::FillSigs()
{
    // Refilling an editable combo box changes its text: clear empties it, and adding to an empty
    // box selects the first entry. With "Work" typed and Home and Work on disk, the box would show
    // Home, so the text is saved and put back.
    const QString shown = cbSigs->currentText();
    QStringList names;
    FillSignatureNames(names, FSettings.SignaturesFolder);
    cbSigs->clear();
    cbSigs->addItems(names);
    cbSigs->setEditText(shown);
}

// Switches to signature mode and replaces the editor's content. The name is matched against the
// entries now in the combo box, not against a fresh look at the folder.
void TFrmEditSig::LoadSig(const QString& name)
{
    FPrintTemplateMode = false;
    QStringList names;
    for (int i = 0; i < cbSigs->count(); ++i)
        names << cbSigs->itemText(i);
    const QString chosen = SignatureToOpen(name, names);
    // With nothing to open, the title and the editor's content stay as they were.
    if (chosen.isEmpty())
        return;
    cbSigs->setEditText(chosen);
    setWindowTitle(QStringLiteral("Edit Signatures") + QStringLiteral(" - ") + chosen);
    QStringList lines;
    bool html = false;
    // Sets html to tell which of the two loaders fits; the check box follows it, so a later save
    // keeps the signature's kind unless the user changes it.
    LoadSignature(lines, chosen, html, FSettings.SignaturesFolder);
    cbStyled->setChecked(html);
    WPBody->clear();
    html ? HTMLToWP(lines) : ANSIToWP(lines);
}

// Meant to be called after construction, since it undoes part of the signature setup: the place is
// loaded a second time, now from "EditTemplate", and the bars are swapped.
void TFrmEditSig::LoadTemplate()
{
    // Must be set before PlacementSection is called below, or the signature editor's place would
    // be loaded again.
    FPrintTemplateMode = true;
    if (FSettings.Positions)
        LoadFormPosition(*FSettings.Positions, PlacementSection(), this);
    PnlToolbar2->hide();
    PnlToolbar3->show();
    BtnLink->hide();
    setWindowTitle(QStringLiteral("Edit Print Template"));
    const QString file = PrintTemplateFile(FSettings.TemplatesFolder);
    WPBody->clear();
    // A saved template file takes precedence; the built-in page serves when there is none.
    HTMLToWP(QFile::exists(file) ? ReadLines(file) : PrintTemplate2());
}

void TFrmEditSig::HTMLToWP(const QStringList& lines)
{
    // The begin and end calls bracket the whole load and must stay paired.
    WPBody->BodyBeginUpdate();
    WPBody->HTMLToBody(HtmlLinesToLoad(lines), false);
    WPBody->BodyEndUpdate();
}

void TFrmEditSig::ANSIToWP(const QStringList& lines)
{
    WPBody->setPlainText(lines.join(u'\n'));
}

// Converts the body to HTML lines, then takes the pictures out of those lines; the editor's own
// content is untouched. Formatted signatures and the print template are both saved through it.
QStringList TFrmEditSig::WPToHTML() const
{
    QStringList lines;
    WPBody->BodyToHTML(lines);
    RemovePictures(lines);
    return lines;
}

QStringList TFrmEditSig::WPToANSI() const
{
    QStringList lines;
    WPBody->BodyToANSI(lines);
    return lines;
}

// --- Saving ---

void TFrmEditSig::SaveSig()
{
    const QString name = cbSigs->currentText();
    // The name becomes a file name, so a bad one is refused before the folder is looked at or the
    // user is asked anything.
    if (!IsValidFileName(name)) {
        ShowInvalidFileNameHint(this, FSettings.Skin);
        return;
    }
    // Only Yes goes on to write; No and Cancel both leave the file and the editor unchanged.
    if (SignatureExists(FSettings.SignaturesFolder, name) &&
        UiPrompts().Ask(QStringLiteral("Signature \"%1\" already exists; overwrite?").arg(name),
                        TMessageKind::Confirmation, pbYes | pbNo | pbCancel, pbYes) != pbYes)
        return;
    QString error;
    // Read once, because the same value must choose both the converter and the kind of file
    // written.
    const bool styled = cbStyled->isChecked();
    if (!SaveSignatureFile(FSettings.SignaturesFolder, name, styled ? WPToHTML() : WPToANSI(), styled, &error))
        UiPrompts().ShowMessage(error, TMessageKind::Error);
    // Refreshes the list so that a new name appears; FillSigs keeps the typed name in the box. The
    // dialog stays open after saving.
    FillSigs();
}

void TFrmEditSig::SaveTemplate()
{
    QString error;
    if (!SavePrintTemplate(FSettings.TemplatesFolder, WPToHTML(), &error)) {
        UiPrompts().ShowMessage(error, TMessageKind::Error);
        // Returns without closing, so the user's edits survive a failed save.
        return;
    }
    accept();
}

// Writes no default file: deleting the custom one is enough, because LoadTemplate falls back to
// the built-in page when the file is absent. Leaving through reject drops whatever is in the
// editor.
void TFrmEditSig::UseDefaultTemplate()
{
    const QString file = PrintTemplateFile(FSettings.TemplatesFolder);
    if (QFile::exists(file) &&
        UiPrompts().Ask(QStringLiteral("Custom print template is saved; are you sure you want to\r\n"
                                       "delete it and use the default print template instead?"),
                        TMessageKind::Confirmation, pbYes | pbNo, pbNo) == pbYes)
        QFile::remove(file);
    reject();
}

// --- Formatting ---

void TFrmEditSig::HyperlinkClick()
{
    QTextCursor cursor = WPBody->textCursor();
    if (!cursor.hasSelection()) {
        ShowHintBalloon(this, QCursor::pos(), QStringLiteral("Nothing selected."), 2, FSettings.Skin);
        return;
    }
    // Serves as the text first offered and receives the user's answer.
    QString url = QStringLiteral("http://");
    if (!UiPrompts().AskText(QStringLiteral("Hyperlink"), QStringLiteral("Please enter the destination URL:"), url))
        return;
    QTextCharFormat link;
    // An empty address makes the selection no anchor, so clearing the box takes a link off.
    link.setAnchor(!url.isEmpty());
    link.setAnchorHref(url);
    if (!url.isEmpty()) {
        link.setFontUnderline(true);
        link.setForeground(QColor(Qt::blue));
    }
    // Merging changes just the properties set above; the selection's font, size and weight stay.
    cursor.mergeCharFormat(link);
}

void TFrmEditSig::InsertFileSpecial(bool random)
{
    const QString file = ChooseSpecialFile ? ChooseSpecialFile() : QString();
    if (!file.isEmpty())
        WPBody->insertPlainText(FileSpecialText(random, file, FSettings.DataFolder));
}

// Translates a step of the size list into points, shifted by the configured bias. Focus goes back
// to the editor so that typing continues in the new size.
void TFrmEditSig::SetFontSize(int step)
{
    WPBody->setFontPointSize(SizeStepPoints(step, FSettings.FontSizeBias));
    WPBody->setFocus();
}

// Runs when the format at the caret changes. A format that names no font family leaves the font
// box as it is.
void TFrmEditSig::CaretFormatChanged(const QTextCharFormat& format)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty())
        cbFontName->SetFontName(families.first());
    // The point size is 0 when the format sets none, and the step is negative when no list entry
    // fits; in both cases the size box keeps its last value.
    const int step = SizeStepOfPoints(qRound(format.fontPointSize()), FSettings.FontSizeBias);
    if (format.fontPointSize() > 0 && step >= 0)
        cbFontSize->setCurrentIndex(step);
    BtnBold->setChecked(format.fontWeight() >= QFont::Bold);
    BtnItalic->setChecked(format.fontItalic());
    BtnUnderline->setChecked(format.fontUnderline());
}

QString TFrmEditSig::PlacementSection() const
{
    return FPrintTemplateMode ? QStringLiteral("EditTemplate") : QStringLiteral("EditSig");
}

// Accepting and rejecting both end here, so the place is saved once for every way of closing. It
// is done before QDialog::done hides the window, and under the section of the current mode.
void TFrmEditSig::done(int result)
{
    if (FSettings.Positions)
        SaveFormPosition(*FSettings.Positions, PlacementSection(), this);
    QDialog::done(result);
}
