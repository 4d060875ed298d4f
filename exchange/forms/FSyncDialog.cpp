/*
 * Edits the settings of two sync devices, with one tab for each built by the same code. Fill
 * copies a device's settings into its page when the dialog opens, and Store copies them back on OK
 * and before Sync Now; Cancel therefore drops later edits but not those a Sync Now has stored.
 * Either device may be null, and loading, storing and syncing then skip it. The classes at the end
 * open this dialog for the sync code and keep one log window, made on first use.
 */
#include "exchange/forms/FSyncDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Row i of the list stands for bit 1 << i of a device's module mask, so the order is part of the
// stored setting. Fill and Store read kSyncModuleCount rows, so there must be at least that many
// names.
const char* const kModuleNames[] = {"Calendar", "Tasks", "Contacts", "Notes", "Emails"};
// Shown in place of an empty device name; Store compares with it to turn the label back into an
// empty name.
const QString kNone = QStringLiteral("None");
}

TFrmSyncDialog::TFrmSyncDialog(TSyncDevices& devices, QWidget* parent) : QDialog(parent), FDevices(devices)
{
    setObjectName(QStringLiteral("FrmSyncDialog"));
    setWindowTitle(QStringLiteral("Sync Devices"));
    ChooseFolder = [this](const QString& start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Device folder"), start);
    };
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl"));
    tabs->addTab(BuildPage(PocketPC, QStringLiteral("PocketPC"), true), QStringLiteral("PocketPC"));
    tabs->addTab(BuildPage(IPod, QStringLiteral("iPod"), false), QStringLiteral("iPod"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Accept(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    if (TtwSyncDevice* ppc = FDevices.PocketPC()) {
        Fill(PocketPC, *ppc);
        // Set apart from Fill, because only this page has a folder box.
        PocketPC.Folder->setText(ppc->Settings.DeviceFolder);
    }
    if (TtwSyncDeviceiPod* ipod = FDevices.IPod())
        Fill(IPod, *ipod);
}

// The page is filled in by reference and captured by reference in the Detect handler, so it must
// live as long as the dialog, as the two page members do. Widgets made here without a parent get
// one from the layouts and the tab widget.
QWidget* TFrmSyncDialog::BuildPage(TPage& page, const QString& name, bool pocketPc)
{
    auto* widget = new QWidget;
    widget->setObjectName(name + QStringLiteral("Page"));
    page.Enable = new QCheckBox(pocketPc ? QStringLiteral("Enable sync to PocketPC device")
                                         : QStringLiteral("Enable sync to iPod"));
    page.Group = new QGroupBox(pocketPc ? QStringLiteral(" PocketPC Sync Options ") : QStringLiteral(" iPod Sync Options "));
    page.Device = new QLabel(kNone);
    page.Device->setObjectName(name + QStringLiteral("Device"));
    page.Detect = new QPushButton(pocketPc ? QStringLiteral("Set to currently docked PocketPC...")
                                           : QStringLiteral("Set to currently docked iPod..."));
    page.SyncType = new QComboBox;
    page.SyncType->addItems({QStringLiteral("Automatic (when saved)"), QStringLiteral("Manual")});
    page.Modules = new QListWidget;
    for (const char* module : kModuleNames) {
        auto* item = new QListWidgetItem(QString::fromLatin1(module), page.Modules);
        // Without the selectable flag a row can be ticked but not highlighted.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    page.Modules->setMaximumHeight(110);
    page.Days = new QSpinBox;
    // The box limits what Fill puts in: a stored value of 20000 shows as 9999 and is stored as
    // 9999 on OK.
    page.Days->setRange(0, 9999);
    page.SyncNow = new QPushButton(QStringLiteral("Sync Now"));
    const std::pair<QWidget*, const char*> names[] = {{page.Enable, "Enable"}, {page.Group, "Group"},
        {page.Detect, "Detect"}, {page.SyncType, "SyncType"}, {page.Modules, "Modules"}, {page.Days, "Days"},
        {page.SyncNow, "SyncNow"}};
    // The page name is put in front, as in PocketPCDays and iPodDays, so the two pages' widgets
    // stay distinct.
    for (const auto& [w, suffix] : names)
        w->setObjectName(name + QLatin1String(suffix));

    auto* form = new QFormLayout(page.Group);
    form->addRow(QStringLiteral("Device:"), page.Device);
    form->addRow(QString(), page.Detect);
    if (pocketPc) {
        page.Folder = new QLineEdit;
        page.Folder->setObjectName(QStringLiteral("PocketPCFolder"));
        auto* browse = new QPushButton(QStringLiteral("..."));
        browse->setObjectName(QStringLiteral("PocketPCBrowse"));
        connect(browse, &QPushButton::clicked, this, [this] {
            const QString folder = ChooseFolder(PocketPC.Folder->text());
            // An empty answer means the folder choice was cancelled, and the old folder stays.
            if (!folder.isEmpty())
                PocketPC.Folder->setText(folder);
        });
        auto* row = new QHBoxLayout;
        row->addWidget(page.Folder, 1);
        row->addWidget(browse);
        form->addRow(QStringLiteral("Device folder:"), row);
    }
    form->addRow(QStringLiteral("Sync type:"), page.SyncType);
    form->addRow(QStringLiteral("Sync:"), page.Modules);
    form->addRow(QStringLiteral("Sync calendar for past:"), page.Days);
    form->addRow(QString(), page.SyncNow);

    connect(page.Enable, &QCheckBox::toggled, page.Group, &QWidget::setEnabled);
    connect(page.Detect, &QPushButton::clicked, this, [this, &page, pocketPc] { Detect(page, pocketPc); });
    connect(page.SyncNow, &QPushButton::clicked, this, [this, pocketPc] { SyncNow(pocketPc); });
    auto* layout = new QVBoxLayout(widget);
    layout->addWidget(page.Enable);
    layout->addWidget(page.Group);
    layout->addStretch();
    return widget;
}

void TFrmSyncDialog::Fill(TPage& page, const TtwSyncDevice& device)
{
    const TSyncDeviceSettings& s = device.Settings;
    page.Enable->setChecked(s.Enabled);
    // Set directly as well, because toggled is raised only on a change: an unchecked box set to
    // unchecked is silent, and the group would stay enabled.
    page.Group->setEnabled(s.Enabled);
    page.Device->setText(s.DeviceName.isEmpty() ? kNone : s.DeviceName);
    page.SyncType->setCurrentIndex(s.Auto ? 0 : 1);
    const int modules = device.Modules();
    // A mask of 5 is binary 101, so rows 0 and 2, Calendar and Contacts, are ticked.
    for (int i = 0; i < kSyncModuleCount; ++i)
        page.Modules->item(i)->setCheckState(modules & (1 << i) ? Qt::Checked : Qt::Unchecked);
    page.Days->setValue(s.Days);
}

// The reverse of Fill, reading the device name from the label, where Detect leaves its result. It
// changes the settings in place.
void TFrmSyncDialog::Store(const TPage& page, TtwSyncDevice& device) const
{
    TSyncDeviceSettings& s = device.Settings;
    s.Enabled = page.Enable->isChecked();
    s.DeviceName = page.Device->text() == kNone ? QString() : page.Device->text();
    s.Auto = page.SyncType->currentIndex() == 0;
    int modules = 0;
    for (int i = 0; i < kSyncModuleCount; ++i)
        if (page.Modules->item(i)->checkState() == Qt::Checked)
            modules |= 1 << i;
    device.SetModules(modules);
    s.Days = page.Days->value();
    // Only the PocketPC page is given a folder box; the other device keeps its folder setting
    // untouched.
    if (page.Folder)
        s.DeviceFolder = page.Folder->text().trimmed();
}

void TFrmSyncDialog::Detect(TPage& page, bool pocketPc)
{
    page.Device->setText(QStringLiteral("Detecting..."));
    // The search below runs before control returns to the event loop, so the text has to be drawn
    // now to be seen.
    page.Device->repaint();
    QString name;
    // Null both for the iPod page and for a missing PocketPC device; the else branch tells them
    // apart by the flag.
    if (TtwSyncDevice* ppc = pocketPc ? FDevices.PocketPC() : nullptr) {
        // The folder typed here is the one to look at; the settings change only on OK.
        const QString stored = ppc->Settings.DeviceFolder;
        // DockedPocketPCName takes no folder, so the typed one is lent to the settings for this
        // call and the stored one put back right after.
        ppc->Settings.DeviceFolder = PocketPC.Folder->text().trimmed();
        name = FDevices.DockedPocketPCName();
        ppc->Settings.DeviceFolder = stored;
    } else if (!pocketPc) {
        name = FDevices.FindIpodDrive();
    }
    // An empty name covers nothing found as well as no PocketPC device to ask.
    page.Device->setText(name.isEmpty() ? kNone : name);
}

void TFrmSyncDialog::SyncNow(bool pocketPc)
{
    if (pocketPc) {
        if (TtwSyncDevice* ppc = FDevices.PocketPC()) {
            // Stored first so that the sync uses what the page shows; a later Cancel does not undo
            // it.
            Store(PocketPC, *ppc);
            FDevices.SyncToPocketPC();
        }
    } else if (TtwSyncDeviceiPod* ipod = FDevices.IPod()) {
        Store(IPod, *ipod);
        // Comes after Store and before the sync, so both calls run with the page's values already
        // in the device.
        FDevices.InitSyncDeviceiPod(true);
        FDevices.SyncToIpod();
    }
}

// Stores both pages, not just the visible tab, before closing.
void TFrmSyncDialog::Accept()
{
    if (TtwSyncDevice* ppc = FDevices.PocketPC())
        Store(PocketPC, *ppc);
    if (TtwSyncDeviceiPod* ipod = FDevices.IPod())
        Store(IPod, *ipod);
    accept();
}

// --- The log window ---

TFrmSyncPPC::TFrmSyncPPC(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSyncPPC"));
    setWindowTitle(QStringLiteral("Syncing PocketPC..."));
    MemoLog = new QPlainTextEdit(this);
    MemoLog->setObjectName(QStringLiteral("MemoLog"));
    MemoLog->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MemoLog);
    resize(420, 300);
}

TSyncFormsDialogs::~TSyncFormsDialogs()
{
    delete FLog;
}

// Creates the window on first use, so a line can be logged before the window is shown. FParent is
// asked only at that moment, and without it the window has no parent.
TFrmSyncPPC* TSyncFormsDialogs::Log()
{
    if (!FLog)
        FLog = new TFrmSyncPPC(FParent ? FParent() : nullptr);
    return FLog;
}

void TSyncFormsDialogs::ShowSyncDialog(TSyncDevices& devices)
{
    // Lives on the stack: exec returns once the dialog is closed, so the devices are needed only
    // for this call.
    TFrmSyncDialog dialog(devices, FParent ? FParent() : nullptr);
    dialog.exec();
}

void TSyncFormsDialogs::ShowSyncLog(bool shown)
{
    Log()->setVisible(shown);
    // Draws the window at once, since a sync that follows directly may keep the event loop from
    // painting it.
    if (shown)
        Log()->repaint();
}

void TSyncFormsDialogs::AddSyncLog(const QString& line)
{
    Log()->MemoLog->appendPlainText(line);
}

// Override cursors stack, so each true needs its own false: after two true and one false the wait
// cursor is still shown.
void TSyncFormsDialogs::SetBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
