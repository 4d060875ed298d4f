/*
 * Builds the AutoText window and edits the shortcut file named by its host. Init fills the word
 * list through the host, selecting a word reads its text from the file, and Save and Delete write
 * to the file and then run Init again so that the list shows the result. Words are written at
 * once, while the completion switch and character go back to the host only when the window closes.
 */
#include "compose/forms/FAutoComplete.h"

#include "compose/CComposerDialogs.h"
#include "foundation/IUiPrompts.h"
#include "shell/forms/FWidgetSettings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Key of the window's stored position; loading and saving must use the same one.
const QString kPlacement = QStringLiteral("AutoComplete");
}

TFrmAutoComplete::TFrmAutoComplete(TAutoTextHost host, QWidget* parent)
    : QWidget(parent, Qt::Window), FHost(std::move(host))
{
    setObjectName(QStringLiteral("FrmAutoComplete"));
    setWindowTitle(QStringLiteral("AutoText"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    cbEnable = new QCheckBox(QStringLiteral("Enable AutoText completion after typing:"), this);
    cbEnable->setObjectName(QStringLiteral("cbEnable"));
    cbCharacter = new QComboBox(this);
    cbCharacter->setObjectName(QStringLiteral("cbCharacter"));
    cbCharacter->addItems(CompletionCharacters());
    top->addWidget(cbEnable);
    top->addWidget(cbCharacter);
    top->addStretch();
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("When enabled, typing a trigger word (defined below)\n"
                                                "followed by completion key (defined above) will automatically\n"
                                                "expand the trigger word into its AutoText."),
                                 this));
    auto* grid = new QGridLayout;
    lbShortcuts = new QListWidget(this);
    lbShortcuts->setObjectName(QStringLiteral("lbShortcuts"));
    BtnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    BtnDelete->setObjectName(QStringLiteral("BtnDelete"));
    EditShortcut = new QLineEdit(this);
    EditShortcut->setObjectName(QStringLiteral("EditShortcut"));
    LblText = new QLabel(this);
    LblText->setObjectName(QStringLiteral("LblText"));
    LblText->setWordWrap(true);
    MemoText = new QPlainTextEdit(this);
    MemoText->setObjectName(QStringLiteral("MemoText"));
    BtnSave = new QPushButton(QStringLiteral("&Save >"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnClose = new QPushButton(QStringLiteral("Close"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Trigger word for this AutoText:"), this));
    right->addWidget(EditShortcut);
    right->addWidget(LblText);
    right->addWidget(MemoText, 1);
    grid->addWidget(BtnSave, 0, 0, Qt::AlignTop);
    grid->addLayout(right, 0, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(lbShortcuts, 1);
    left->addWidget(BtnDelete);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left);
    middle->addLayout(grid, 2);
    layout->addLayout(middle, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BtnClose);
    layout->addLayout(bottom);

    // Set before the signals are connected, so showing the stored choice runs no handler. The
    // combo box works by index, and closeEvent turns the index back into a character.
    cbEnable->setChecked(FHost.Enabled);
    cbCharacter->setCurrentIndex(CompletionCharIndex(FHost.Character));
    connect(lbShortcuts, &QListWidget::currentRowChanged, this, [this] { ShortcutSelected(); });
    connect(EditShortcut, &QLineEdit::textChanged, this, [this] { UpdateLabel(); });
    connect(cbCharacter, &QComboBox::currentIndexChanged, this, [this] { UpdateLabel(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    resize(560, 360);
    Init(false);
    // Needed for an empty list, where Init selects no word and so nothing else sets the label.
    UpdateLabel();
    if (FHost.Positions)
        LoadFormPosition(*FHost.Positions, kPlacement, this);
}

void TFrmAutoComplete::Init(bool keepNoSelection)
{
    const QStringList names = FHost.LoadShortcutsList ? FHost.LoadShortcutsList() : QStringList();
    // Clearing and selecting change the current row, which would run ShortcutSelected in the
    // middle of the reload. With the signals blocked, it has to be called by hand below.
    const QSignalBlocker quiet(lbShortcuts);
    lbShortcuts->clear();
    lbShortcuts->addItems(names);
    // After a save no row is selected and the edit fields stay as the user left them; an empty
    // list has no row 0 to select.
    if (!keepNoSelection && !names.isEmpty()) {
        lbShortcuts->setCurrentRow(0);
        ShortcutSelected();
    }
}

void TFrmAutoComplete::ShortcutSelected()
{
    const QListWidgetItem* item = lbShortcuts->currentItem();
    if (!item)
        return;
    EditShortcut->setText(item->text());
    // Carriage returns go because the editor and SaveClick separate lines by a line feed alone.
    MemoText->setPlainText(AutoTextOf(FHost.ShortcutsFile, item->text()).remove(u'\r'));
}

void TFrmAutoComplete::UpdateLabel()
{
    LblText->setText(AutoTextLabel(EditShortcut->text(), cbCharacter->currentIndex()));
}

void TFrmAutoComplete::SaveClick()
{
    // A key of blanks alone would read back as no key at all.
    if (EditShortcut->text().trimmed().isEmpty())
        return;
    QString error;
    const bool saved = SaveAutoText(FHost.ShortcutsFile, EditShortcut->text(),
                                    MemoText->toPlainText().split(u'\n'), &error);
    if (Report(saved, error))
        Init(true);
}

void TFrmAutoComplete::DeleteClick()
{
    const QListWidgetItem* item = lbShortcuts->currentItem();
    if (!item)
        return;
    QString error;
    // Deletes the word selected in the list, whatever stands in the trigger word field. Report
    // takes error by reference, so it sees the message DeleteAutoText has just written. Init
    // destroys the item, so it must not be used after this.
    if (Report(DeleteAutoText(FHost.ShortcutsFile, item->text(), &error), error))
        Init(false);
}

// Passes the outcome through, so the callers reload the list only after a successful write; on
// failure the list and the typed text stay for another try.
bool TFrmAutoComplete::Report(bool saved, const QString& error)
{
    if (!saved)
        UiPrompts().ShowMessage(error, TMessageKind::Error);
    return saved;
}

void TFrmAutoComplete::closeEvent(QCloseEvent* event)
{
    if (FHost.Positions)
        SaveFormPosition(*FHost.Positions, kPlacement, this);
    if (FHost.OnClose)
        FHost.OnClose(cbEnable->isChecked(), CompletionCharValue(cbCharacter->currentIndex()));
    QWidget::closeEvent(event);
}
