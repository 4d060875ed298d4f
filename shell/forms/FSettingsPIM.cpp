/*
 * Builds the options dialog from a table of controls and keeps the table's values in a
 * TOptionsState until OK. The constructor loads the state and builds the tree and the pages; the
 * first show copies the values into the widgets. From then on a widget's signal goes to Changed(),
 * which stores the value and refreshes what is enabled, while FShowing marks updates that are not
 * the user's edits. Choosing a tree entry leads to SetPane(), for the privacy page only after
 * PasswordGranted(). OK saves the state and the extra lists, then tells the host.
 */
#include "shell/forms/FSettingsPIM.h"

#include "shell/CAdvancedOptions.h"
#include "shell/CDialUp.h"
#include "shell/CMainSettings.h"
#include "shell/COptionsRules.h"
#include "shell/IPimServices.h"
#include "shell/IProgramServices.h"
#include "shell/forms/FAdvancedTree.h"
#include "shell/forms/FBookList.h"
#include "shell/forms/FFileDialogs.h"
#include "shell/forms/FSkinColours.h"
#include "shell/forms/FWidgetSettings.h"

#include "foundation/CCommaText.h"
#include "foundation/CTranslate.h"
#include "foundation/IUiPrompts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using K = TOptionKind;
constexpr int kPageRole = Qt::UserRole;

QString ShownCaption(const char* caption) { return SorlaTr(caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// A folder list of the program: dropping it down opens the folder picker.
class TMailboxCombo : public QComboBox {
public:
    TMailboxCombo(const TMailboxRowSource& rows, QWidget* parent)
        : QComboBox(parent), FRows(rows)
    {
        setEditable(true);
    }
    // The base method is not called, so the picker replaces the combo's own list altogether.
    void showPopup() override
    {
        if (FRows)
            ChooseMailboxDrop(FRows, this);
    }

private:
    TMailboxRowSource FRows;
};

} // namespace

TfrmSettingsPIM::TfrmSettingsPIM(TSettingsHost host, QWidget* parent)
    : QDialog(parent), FHost(std::move(host))
{
    setObjectName(QStringLiteral("frmSettingsPIM"));
    setWindowTitle(SorlaTr("Options"));
    resize(630, 413);
    TreeView = new QTreeWidget(this);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->setFixedWidth(170);
    PnlTitle = new QLabel(SorlaTr("Program Options"), this);
    PnlTitle->setObjectName(QStringLiteral("PnlTitle"));
    QFont titleFont = PnlTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 2);
    PnlTitle->setFont(titleFont);
    PC = new QStackedWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    btnOK = new QPushButton(SorlaTr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(SorlaTr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnMakeDefaultMail = nullptr;
    btnMakeDefaultNews = nullptr;
    TreeAdv = nullptr;
    BookPage = nullptr;

    auto* right = new QVBoxLayout;
    right->addWidget(PnlTitle);
    right->addWidget(PC, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(TreeView);
    body->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(body, 1);
    main->addLayout(buttons);

    // The state must be loaded before the pages are built, since MakeControl() takes each list's
    // entries from it. The widgets hold no settings yet when the constructor ends; FormActivate()
    // puts them in at the first show.
    FState.Load(*FHost.Settings, FHost.Context);
    BuildTree();
    BuildPages();
    connect(btnOK, &QPushButton::clicked, this, &TfrmSettingsPIM::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(TreeView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { TreeViewItemSelectedChange(item); });
    // Runs on OK and on Cancel alike, so the program's flag is cleared whichever way the dialog
    // ends.
    connect(this, &QDialog::finished, this, [this] {
        if (FHost.FileDialogOpen)
            *FHost.FileDialogOpen = false;
    });
    PC->setCurrentWidget(FPages.value(kQuotingPage));
    // The password is asked for before the dialog is visible. A refusal is only remembered here;
    // FormActivate() then shows a locked dialog.
    if (FHost.Settings->Program.PassOptions && FHost.CheckPrivacyPassword && !FHost.CheckPrivacyPassword())
        FRefused = true;
}

void TfrmSettingsPIM::BuildTree()
{
    QTreeWidgetItem* parent = nullptr;
    for (const TOptionsPage& page : OptionsPages()) {
        // Level 0 starts a new branch and other levels hang below the last one: levels 0, 1, 1, 0
        // give two top entries, the first with two children. A deeper level before any level 0
        // becomes a top entry itself, but not a parent.
        auto* item = page.Level == 0 || !parent ? new QTreeWidgetItem(TreeView) : new QTreeWidgetItem(parent);
        if (page.Level == 0)
            parent = item;
        item->setText(0, SorlaTr(page.Caption));
        item->setData(0, kPageRole, page.Number);
    }
    TreeView->expandAll();
}

void TfrmSettingsPIM::BuildPages()
{
    for (const TOptionsPage& page : OptionsPages()) {
        QWidget* widget = BuildPage(page.Number);
        widget->setObjectName(QStringLiteral("Page%1").arg(page.Number));
        FPages.insert(page.Number, widget);
        PC->addWidget(widget);
    }
}

// Lays out one page by walking the whole table in order and taking the rows with its number. A box
// has to come before the controls that name it as their group, because groups is filled on the
// way; a control whose group is not there yet lands in the page's own layout.
QWidget* TfrmSettingsPIM::BuildPage(int page)
{
    // The pages with a list of their own fill the space without scrolling.
    if (page == kAdvancedPage || page == kContactsPage) {
        auto* content = new QWidget(PC);
        auto* layout = new QFormLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        AddPageButtons(page, content);
        return content;
    }
    auto* scroll = new QScrollArea(PC);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* layout = new QFormLayout(content);
    QHash<QString, QFormLayout*> groups;
    for (const TOptionControl& control : OptionControls()) {
        if (control.Page != page)
            continue;
        QFormLayout* target = groups.value(QLatin1String(control.Group), layout);
        // Boxes are made here because they need a form layout for the rows that follow. Only a
        // Group can be ticked and so has a value to report; a Box is just a frame.
        if (control.Kind == K::Group || control.Kind == K::Box) {
            auto* box = new QGroupBox(ShownCaption(control.Caption), content);
            box->setObjectName(QLatin1String(control.Key));
            box->setCheckable(control.Kind == K::Group);
            if (control.Kind == K::Group)
                connect(box, &QGroupBox::toggled, this,
                        [this, key = QString::fromLatin1(control.Key)](bool on) { Changed(key, on); });
            groups.insert(QLatin1String(control.Key), new QFormLayout(box));
            target->addRow(box);
            FControls.insert(QLatin1String(control.Key), box);
            continue;
        }
        QWidget* widget = MakeControl(control, content);
        const bool labelled = *control.Caption && control.Kind != K::Check;
        if (labelled) {
            auto* label = new QLabel(ShownCaption(control.Caption), content);
            // The buddy is the widget in FControls, not the one returned: for a folder or file
            // control that is the edit box inside the row, which can take the focus.
            label->setBuddy(FControls.value(QLatin1String(control.Key)));
            target->addRow(label, widget);
        } else
            target->addRow(widget);
    }
    AddPageButtons(page, content);
    scroll->setWidget(content);
    return scroll;
}

// Adds what the table does not describe. The page's layout has to be the QFormLayout that
// BuildPage() gives it, and the table's rows must be in place first, because the sound button goes
// into the UserSound box, which is found through FControls.
void TfrmSettingsPIM::AddPageButtons(int page, QWidget* pageWidget)
{
    auto* layout = static_cast<QFormLayout*>(pageWidget->layout());
    if (page == 0) {
        btnMakeDefaultMail = new QPushButton(SorlaTr("&Make Default"), pageWidget);
        btnMakeDefaultMail->setObjectName(QStringLiteral("btnMakeDefaultMail"));
        btnMakeDefaultNews = new QPushButton(SorlaTr("&Make Default"), pageWidget);
        btnMakeDefaultNews->setObjectName(QStringLiteral("btnMakeDefaultNews"));
        layout->addRow(SorlaTr("Use as default email program:"), btnMakeDefaultMail);
        layout->addRow(SorlaTr("Use as default newsgroup reader:"), btnMakeDefaultNews);
        connect(btnMakeDefaultMail, &QPushButton::clicked, this, [this] { MakeDefault(btnMakeDefaultMail, false); });
        connect(btnMakeDefaultNews, &QPushButton::clicked, this, [this] { MakeDefault(btnMakeDefaultNews, true); });
        auto* play = new QToolButton(pageWidget);
        play->setObjectName(QStringLiteral("btnPlaySound"));
        play->setText(QStringLiteral("\u25B6"));
        static_cast<QFormLayout*>(FControls.value(QStringLiteral("UserSound"))->layout())->addRow(play);
        // The file name is read from the state at the click, so a sound just typed or chosen can
        // be heard before it is saved.
        connect(play, &QToolButton::clicked, this, [this] {
            const QString file = FState.Value(QStringLiteral("SoundFile")).toString();
            if (FHost.PlaySound && QFileInfo::exists(file))
                FHost.PlaySound(file);
        });
    } else if (page == 2) {
        auto* note = new QLabel(TmsRas::NotAvailableText(), pageWidget);
        note->setObjectName(QStringLiteral("lblDialUp"));
        layout->insertRow(2, note);
    } else if (page == kAdvancedPage) {
        TreeAdv = new TAdvancedTree(pageWidget);
        TreeAdv->Load(LoadAdvanced(*FHost.Settings));
        layout->addRow(TreeAdv);
    } else if (page == kContactsPage) {
        const QString folder = FHost.AddressFolder.isEmpty()
                                   ? FolderOfSetting(FHost.Settings->Program.AddressPath, FHost.Context.DataFolder)
                                   : FHost.AddressFolder;
        BookPage = new TBookListPage(TBookList(CommaTextToList(FHost.Settings->Program.Addresses), folder),
                                     {FHost.Prompts, FHost.TextLists, FHost.FileDialogOpen, FHost.ResetPath}, pageWidget);
        layout->addRow(BookPage);
    }
}

// Makes the widget for one table row and wires it to Changed(). Signals are connected after the
// entries or the range are set: a spin box starts at 0, so a minimum of 5 moves it to 5, which
// would otherwise be stored as an edit. The widget registered in FControls is the one that stands
// for the value, which need not be the one returned for the layout.
QWidget* TfrmSettingsPIM::MakeControl(const TOptionControl& control, QWidget* parent)
{
    const QString key = QLatin1String(control.Key);
    const QStringList items = FState.Items(key);
    QWidget* widget = nullptr;
    switch (control.Kind) {
    case K::Check: {
        auto* box = new QCheckBox(ShownCaption(control.Caption), parent);
        connect(box, &QCheckBox::toggled, this, [this, key](bool on) { Changed(key, on); });
        widget = box;
        break;
    }
    case K::Choice: {
        widget = new QWidget(parent);
        auto* layout = new QVBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* group = new QButtonGroup(widget);
        for (int i = 0; i < items.size(); ++i) {
            auto* radio = new QRadioButton(QString(items[i]).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), widget);
            radio->setObjectName(key + QLatin1Char('_') + QString::number(i));
            group->addButton(radio, i);
            layout->addWidget(radio);
        }
        // The signal comes for the button going off as well as for the one going on; only the
        // latter carries the new choice.
        connect(group, &QButtonGroup::idToggled, this, [this, key](int id, bool on) {
            if (on)
                Changed(key, id);
        });
        break;
    }
    case K::List:
    case K::NameList: {
        auto* combo = new QComboBox(parent);
        combo->addItems(items);
        // A List stores the index of the entry, a NameList its text. ShowValue() has to make the
        // same distinction.
        const bool named = control.Kind == K::NameList;
        connect(combo, &QComboBox::currentIndexChanged, this, [this, key, combo, named](int index) {
            Changed(key, named ? QVariant(combo->currentText()) : QVariant(index));
        });
        widget = combo;
        break;
    }
    case K::EditList:
    case K::Mailbox: {
        auto* combo = control.Kind == K::Mailbox ? new TMailboxCombo(FHost.MailboxRows, parent) : new QComboBox(parent);
        combo->setEditable(true);
        combo->addItems(items);
        connect(combo, &QComboBox::editTextChanged, this, [this, key](const QString& text) { Changed(key, text); });
        widget = combo;
        break;
    }
    case K::Number: {
        auto* spin = new QSpinBox(parent);
        spin->setRange(control.Min, control.Max);
        connect(spin, &QSpinBox::valueChanged, this, [this, key](int value) { Changed(key, value); });
        widget = spin;
        break;
    }
    case K::Text:
    case K::Password: {
        auto* edit = new QLineEdit(parent);
        if (control.Kind == K::Password)
            edit->setEchoMode(QLineEdit::Password);
        connect(edit, &QLineEdit::textChanged, this, [this, key](const QString& text) { Changed(key, text); });
        widget = edit;
        break;
    }
    case K::Lines: {
        auto* memo = new QPlainTextEdit(parent);
        memo->setFixedHeight(60);
        connect(memo, &QPlainTextEdit::textChanged, this, [this, key, memo] { Changed(key, memo->toPlainText()); });
        widget = memo;
        break;
    }
    case K::Colour: {
        auto* button = new QPushButton(parent);
        button->setFixedSize(40, 20);
        connect(button, &QPushButton::clicked, this, [this, key] { ChooseColour(key); });
        widget = button;
        break;
    }
    case K::Slider: {
        widget = new QWidget(parent);
        auto* layout = new QHBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* slider = new QSlider(Qt::Horizontal, widget);
        slider->setObjectName(key);
        slider->setRange(control.Min, control.Max);
        auto* label = new QLabel(widget);
        label->setObjectName(key + QStringLiteral("Label"));
        layout->addWidget(slider, 1);
        layout->addWidget(label);
        connect(slider, &QSlider::valueChanged, this, [this, key, label](int value) {
            label->setText(CacheSizeLabel(value));
            Changed(key, value);
        });
        // The slider itself is registered and already has its name. The common end below would put
        // the outer widget under the same key, so this case returns before it.
        FControls.insert(key, slider);
        return widget;
    }
    case K::Folder:
    case K::File:
        return MakeChooser(control, parent);
    // BuildPage() makes these two itself and does not pass them on, so widget is set when the
    // lines below the switch use it.
    case K::Group:
    case K::Box:
        break;
    }
    widget->setObjectName(key);
    FControls.insert(key, widget);
    return widget;
}

// Makes an edit box with a button that opens ChooseFile(). The edit box alone holds the value. The
// button's name, the key plus "Button", is what ShowEnabled() searches for to switch the two
// together, so it must keep that form.
QWidget* TfrmSettingsPIM::MakeChooser(const TOptionControl& control, QWidget* parent)
{
    const QString key = QLatin1String(control.Key);
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QLineEdit(row);
    edit->setObjectName(key);
    auto* button = new QToolButton(row);
    button->setObjectName(key + QStringLiteral("Button"));
    button->setText(QStringLiteral("..."));
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    connect(edit, &QLineEdit::textChanged, this, [this, key](const QString& text) { Changed(key, text); });
    const bool folder = control.Kind == K::Folder;
    const QString filter = control.Items.value(0);
    connect(button, &QToolButton::clicked, this, [this, key, folder, filter] { ChooseFile(key, folder, filter); });
    FControls.insert(key, edit);
    return row;
}

void TfrmSettingsPIM::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt sends this event at each show; the flag limits FormActivate() to the first.
    if (!FActivated) {
        FActivated = true;
        FormActivate();
    }
}

void TfrmSettingsPIM::FormActivate()
{
    // The locked form: the pages are hidden and OK is disabled, so btnOKClick() cannot run. The
    // tree stays visible, but TreeViewItemSelectedChange() ignores its entries while FRefused is
    // set.
    if (FRefused) {
        TreeView->blockSignals(true);
        TreeView->setCurrentItem(TreeView->topLevelItem(0));
        TreeView->blockSignals(false);
        PC->hide();
        PnlTitle->setText(SorlaTr("You entered an incorrect password!"));
        btnOK->setEnabled(false);
        return;
    }
    ShowValues();
    // The tree would choose its first entry on taking the focus.
    btnOK->setFocus();
}

void TfrmSettingsPIM::ShowValues()
{
    // Held over the whole loop, so a widget that adjusts a value does not write it back: with a
    // range of 1 to 60, a stored 90 shows as 60 and stays 90 in the state until the user changes
    // the box.
    FShowing = true;
    for (const TOptionControl& control : OptionControls())
        ShowValue(control);
    FShowing = false;
    ShowEnabled();
}

// Picks the branch mostly by the widget's class, because several kinds share one. A Box matches no
// branch and is left alone. Callers set FShowing first where the widget has a change signal, or
// the value shown would be stored again as an edit.
void TfrmSettingsPIM::ShowValue(const TOptionControl& control)
{
    const QString key = QLatin1String(control.Key);
    QWidget* widget = FControls.value(key);
    const QVariant value = FState.Value(key);
    if (auto* group = qobject_cast<QGroupBox*>(widget); group && group->isCheckable())
        group->setChecked(value.toBool());
    else if (auto* box = qobject_cast<QCheckBox*>(widget))
        box->setChecked(value.toBool());
    else if (control.Kind == K::Choice) {
        // The radio buttons carry their index in the name, so value 2 looks for the key followed
        // by "_2". An index with no button leaves the choice as it was.
        if (auto* radio = widget->findChild<QRadioButton*>(key + QLatin1Char('_') + QString::number(value.toInt())))
            radio->setChecked(true);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // An editable combo takes the text whether or not it is in the list. In a NameList a text
        // that is not found gives -1, which leaves no entry selected.
        if (combo->isEditable())
            combo->setEditText(value.toString());
        else
            combo->setCurrentIndex(control.Kind == K::NameList ? combo->findText(value.toString()) : value.toInt());
    } else if (auto* spin = qobject_cast<QSpinBox*>(widget))
        spin->setValue(value.toInt());
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(value.toString());
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
        memo->setPlainText(value.toString());
    else if (auto* slider = qobject_cast<QSlider*>(widget)) {
        slider->setValue(value.toInt());
        // Set here as well as by the signal, because a slider already at the value sends none: one
        // standing at 0 would keep an empty label for a stored 0.
        if (auto* label = widget->parentWidget()->findChild<QLabel*>(key + QStringLiteral("Label")))
            label->setText(CacheSizeLabel(value.toInt()));
    } else if (control.Kind == K::Colour)
        widget->setStyleSheet(QStringLiteral("background-color: %1;").arg(ToQColor(value.toInt()).name()));
}

void TfrmSettingsPIM::ShowEnabled()
{
    for (auto it = FControls.cbegin(); it != FControls.cend(); ++it) {
        QWidget* widget = it.value();
        // A chooser's button goes with its box.
        QWidget* target = widget->parentWidget() && widget->parentWidget()->findChild<QToolButton*>(it.key() + QStringLiteral("Button"))
                              ? widget->parentWidget()
                              : widget;
        target->setEnabled(FState.Enabled(it.key()));
    }
}

// Reads the setting again through the control's Load function and offers it to the state, which
// can turn it down. A key without a control, a control without a Load function or a refusal ends
// the call. FShowing is set around ShowValue() so that the late value does not come back as the
// user's edit.
void TfrmSettingsPIM::TakeLoaded(const QString& key)
{
    const TOptionControl* control = FindOptionControl(key);
    if (!control || !control->Load || !FState.TakeLoaded(key, control->Load(*FHost.Settings, FHost.Context)))
        return;
    if (!FControls.contains(key))
        return;
    FShowing = true;
    ShowValue(*control);
    FShowing = false;
}

// Takes an edit into the state; the settings themselves stay as they are until btnOKClick(). While
// FShowing is set the call is dropped, because the value has just come from the state.
void TfrmSettingsPIM::Changed(const QString& key, const QVariant& value)
{
    if (FShowing)
        return;
    FState.SetValue(key, value);
    // The SMTP box is shown again from the state after either switch. FShowing keeps its signal
    // from coming back here as a second edit.
    if (key == QLatin1String("SMTPSSL") || key == QLatin1String("SMTPTLS")) {
        FShowing = true;
        ShowValue(*FindOptionControl(QStringLiteral("SMTP")));
        FShowing = false;
    }
    ShowEnabled();
}

void TfrmSettingsPIM::InitPanel(const QString& caption) { InitPanelByIndex(OptionsPageOfCaption(caption)); }

void TfrmSettingsPIM::InitPanelByIndex(int page)
{
    // Selecting the first entry beforehand gives an unknown number a page to land on: the loop
    // then finds nothing and the first entry stays.
    SelectEntry(TreeView->topLevelItem(0));
    for (QTreeWidgetItemIterator it(TreeView); *it; ++it)
        if ((*it)->data(0, kPageRole).toInt() == page) {
            SelectEntry(*it);
            return;
        }
}

void TfrmSettingsPIM::SelectEntry(QTreeWidgetItem* item)
{
    // Qt sends currentItemChanged only when the current item changes, so an entry that is already
    // current has its page opened directly.
    if (TreeView->currentItem() == item)
        TreeViewItemSelectedChange(item);
    else
        TreeView->setCurrentItem(item);
}

// Puts up a page and its title without moving the tree's selection. An unknown number changes
// nothing.
void TfrmSettingsPIM::SetPane(int page)
{
    QWidget* widget = FPages.value(page);
    if (!widget)
        return;
    PC->setCurrentWidget(widget);
    for (QTreeWidgetItemIterator it(TreeView); *it; ++it)
        if ((*it)->data(0, kPageRole).toInt() == page)
            PnlTitle->setText((*it)->text(0));
}

int TfrmSettingsPIM::ShownPage() const { return FPages.key(PC->currentWidget(), -1); }

void TfrmSettingsPIM::TreeViewItemSelectedChange(QTreeWidgetItem* item)
{
    if (!item || FRefused)
        return;
    const int page = item->data(0, kPageRole).toInt();
    if (page == kPrivacyPage && !PasswordGranted()) {
        // Moving to the first entry fires this handler again, and that inner call shows the first
        // page. The return keeps the privacy page from being put up after it.
        TreeView->setCurrentItem(TreeView->topLevelItem(0));
        return;
    }
    SetPane(page);
}

// Without the PassSecurity setting nothing is asked. With it the host's check runs at each entry
// to the page, as no earlier answer is kept here.
bool TfrmSettingsPIM::PasswordGranted()
{
    return !FHost.Settings->Program.PassSecurity || !FHost.CheckPrivacyPassword || FHost.CheckPrivacyPassword();
}

void TfrmSettingsPIM::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && FHost.HelpOnTopic)
        FHost.HelpOnTopic(QStringLiteral("GeneralOptions"));
    QDialog::keyReleaseEvent(event);
}

// The order of the steps matters. The page is noted first, so it is kept even when Save() reports
// an error, which leaves the dialog open. Save() puts the table's values into the settings, the
// advanced rows and a changed book list are added, and only then does SaveIni() write them out. A
// failed write is reported, but Applied still runs and the dialog closes.
void TfrmSettingsPIM::btnOKClick()
{
    if (FHost.LastPage)
        *FHost.LastPage = ShownPage();
    IUiPrompts& prompts = FHost.Prompts ? *FHost.Prompts : UiPrompts();
    const TOptionsOutcome outcome = FState.Save(*FHost.Settings, FHost.Context);
    if (!outcome.Error.isEmpty()) {
        prompts.ShowMessage(outcome.Error, TMessageKind::Error);
        return;
    }
    for (const QString& warning : outcome.Warnings)
        prompts.ShowMessage(warning, TMessageKind::Warning);
    // Has to follow Save(), since it reads the new folder from the AddressPath setting.
    RelocateBooks(outcome.OldAddressFolder, prompts);
    if (TreeAdv)
        SaveAdvanced(TreeAdv->Rows(), *FHost.Settings);
    // The new list is saved with this OK, so file and loaded books agree.
    if (BookPage && BookPage->List().Changed())
        FHost.Settings->Program.Addresses = BookPage->List().CommaText();
    if (FHost.Positions)
        SaveComboHistory(*FHost.Positions, QStringLiteral("SMTPServers"), qobject_cast<QComboBox*>(Control(QStringLiteral("SMTP"))));
    QString error;
    if (!FHost.Settings->SaveIni(&error))
        prompts.ShowMessage(error, TMessageKind::Error);
    if (outcome.RestartNeeded)
        prompts.ShowMessage(SorlaTr("You will need to restart the program for new settings to take effect."),
                            TMessageKind::Information);
    if (FHost.Applied)
        FHost.Applied(outcome, FHost.Context);
    accept();
    // accept() closes the dialog without destroying it, so BookPage can still be read. By now the
    // host has taken over the new folders.
    ReloadBooks();
}

// The books of the old address folder go with it, so that they load from the new one.
void TfrmSettingsPIM::RelocateBooks(const QString& oldFolder, IUiPrompts& prompts)
{
    if (oldFolder.isEmpty() || !FHost.Books)
        return;
    QString error;
    if (!FHost.Books->RelocateBooks(oldFolder, FHost.Settings->Program.AddressPath, &error))
        prompts.ShowMessage(error, TMessageKind::Error);
}

void TfrmSettingsPIM::ReloadBooks()
{
    if (!BookPage || !BookPage->List().Changed() || !FHost.Books)
        return;
    // Asked for now and not when the dialog opened, so it is the book current at the time of the
    // reload.
    const QString current = FHost.CurrentBookName ? FHost.CurrentBookName() : FHost.Settings->Program.DefaultBook;
    FHost.Books->LoadAddressBooks(BookPage->List().CommaText(), current);
}

// Picks a file or folder into the edit box registered under the key, which must exist. The flag is
// cleared and ResetPath called whether or not anything was chosen.
void TfrmSettingsPIM::ChooseFile(const QString& key, bool folder, const QString& filter)
{
    if (FHost.FileDialogOpen)
        *FHost.FileDialogOpen = true;
    auto* edit = qobject_cast<QLineEdit*>(Control(key));
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(folder ? QFileDialog::Directory : QFileDialog::ExistingFile);
    if (folder)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    else
        dialog.setNameFilters(ConvertDialogFilter(filter));
    // Starts in the part of the text before the last slash: "/data/mail/" opens that folder
    // itself, "/data/ding.wav" opens "/data".
    dialog.setDirectory(QFileInfo(edit->text()).absolutePath());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        QString chosen = dialog.selectedFiles().first();
        // A chosen folder gets a closing slash, so "/data/mail" becomes "/data/mail/"; without it
        // the next picker would start one level higher.
        if (folder && !chosen.endsWith(QLatin1Char('/')))
            chosen += QLatin1Char('/');
        // This sends textChanged, so the choice reaches the state in the same way as typed text.
        edit->setText(chosen);
    }
    if (FHost.FileDialogOpen)
        *FHost.FileDialogOpen = false;
    if (FHost.ResetPath)
        FHost.ResetPath();
}

// A colour button has no signal for a new value, so the choice is handed to Changed() and the
// button repainted here. The custom colours are saved only when the dialog was accepted.
void TfrmSettingsPIM::ChooseColour(const QString& key)
{
    QColorDialog dialog(ToQColor(FState.Value(key).toInt()), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (FHost.Positions)
        LoadCustomColours(*FHost.Positions, &dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (FHost.Positions)
        SaveCustomColours(*FHost.Positions, &dialog);
    Changed(key, FromQColor(dialog.selectedColor()));
    ShowValue(*FindOptionControl(key));
}

// For mail both registrations have to succeed, and the second is not tried when the first fails.
// The button changes only on success, so a failed attempt can be repeated.
void TfrmSettingsPIM::MakeDefault(QPushButton* button, bool news)
{
    if (!FHost.Registration)
        return;
    const bool done = news ? FHost.Registration->RegisterDefaultNewsReader(false)
                           : FHost.Registration->RegisterDefaultMailer(false) &&
                                 FHost.Registration->RegisterEmlAssociation(false);
    if (!done)
        return;
    button->setText(SorlaTr("Done!"));
    button->setEnabled(false);
}
