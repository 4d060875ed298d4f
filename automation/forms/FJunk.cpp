/*
 * Runs the junk-mail settings dialog: the program's settings are loaded into check boxes and
 * sliders, and written back on OK or on a test run. They travel as one TJunkControls value, which
 * ShowControls spreads over the widgets and Controls gathers up again; the two Bayesian preset
 * buttons make the same round trip. FBarsUpdating is raised while code moves the widgets, and
 * holds back the status text and the Bayes bar hints. The pages must be built before the
 * constructor connects and fills their widgets. The host's hooks and pointers are tested before
 * use, so the dialog also opens when some are unset.
 */
#include "automation/forms/FJunk.h"

#include "automation/CFilterEngine.h"
#include "automation/forms/FWordList.h"
#include "foundation/CDataPaths.h"
#include "platform/CDesktopShell.h"
#include "foundation/CReplaceFile.h"
#include "shell/CSettingsSections.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

struct TWordList {
    const char* Caption;
    const char* File;
    // A pointer to member, so that one table can pick the matching path out of any TJunkListFiles
    // object.
    QString TJunkListFiles::*Path;
};
const TWordList kWordLists[] = {
    {QT_TR_NOOP("Banned Senders"), "JunkSender.txt", &TJunkListFiles::Senders},
    {QT_TR_NOOP("Banned Subjects"), "JunkSubject.txt", &TJunkListFiles::Subjects},
    {QT_TR_NOOP("Allowed Senders"), "ExceptSenders.txt", &TJunkListFiles::ExceptSenders},
    {QT_TR_NOOP("Allowed Receivers"), "ExceptReceivers.txt", &TJunkListFiles::ExceptReceivers},
    {QT_TR_NOOP("Message Body"), "JunkBody.txt", &TJunkListFiles::Body},
};

// The file the junk rules read; before the program named it, the mail
// folder's list in any letter case.
QString WordListPath(const TAutomationHost& host, const TWordList& list)
{
    // A path the host has already named wins; the mail folder is searched when that path is empty.
    const QString named = host.WordLists.*list.Path;
    if (!named.isEmpty())
        return named;
    const QString name = QString::fromLatin1(list.File);
    // Finding the entry whatever its letter case keeps a list stored as "junksender.txt" in use,
    // where a plain join would start a second file "JunkSender.txt" on a case-sensitive disk.
    const QString found = DataPaths::FindEntryIgnoringCase(host.MailFolder, name);
    // The parts are joined without a separator, so MailFolder has to end with one. With no entry
    // found the table's own spelling is used, and OpenWordList creates that file on demand.
    return host.MailFolder + (found.isEmpty() ? name : found);
}

QSlider* Bar(QWidget* parent, int low, int high)
{
    auto* bar = new QSlider(Qt::Horizontal, parent);
    bar->setRange(low, high);
    bar->setTickPosition(QSlider::TicksBelow);
    return bar;
}

// Lays out one row as caption, low end, bar, high end in columns 0 to 3. The labels are made
// without a parent; the grid's widget adopts them and deletes them with the page.
void AddBarRow(QGridLayout* grid, int row, const QString& caption, QSlider* bar, const QString& low,
               const QString& high)
{
    grid->addWidget(new QLabel(caption), row, 0);
    grid->addWidget(new QLabel(low), row, 1);
    grid->addWidget(bar, row, 2);
    grid->addWidget(new QLabel(high), row, 3);
}

} // namespace

TFrmJunk::TFrmJunk(const TAutomationHost& host, QWidget* parent) : QDialog(parent), FHost(host)
{
    setObjectName(QStringLiteral("FrmJunk"));
    setWindowTitle(tr("Junk Mail Filters"));
    // Stays raised until the widgets are filled, because setting them emits the same signals as a
    // user's click and would compose the status text from half-loaded values.
    FBarsUpdating = true;
    auto* layout = new QVBoxLayout(this);
    cbEnabled = new QCheckBox(tr("&Enable automatic Junk Mail filtering"), this);
    layout->addWidget(cbEnabled);
    pc = new QTabWidget(this);
    pc->addTab(CreateStatusPage(), tr("St&atus"));
    pc->addTab(CreateGeneralPage(), tr("&General Settings"));
    pc->addTab(CreateBayesPage(), tr("Bayesian"));
    pc->addTab(CreateWordListsPage(), tr("&Word Lists"));
    layout->addWidget(pc, 1);
    LblPass = new QLabel(tr("You entered an incorrect password!"), this);
    LblPass->setAlignment(Qt::AlignCenter);
    LblPass->hide();
    layout->addWidget(LblPass, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOK = new QPushButton(tr("&OK"), this);
    BtnCancel = new QPushButton(tr("Cancel"), this);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmJunk::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // cbRunNonBayes is made by CreateGeneralPage, so this loop has to come after the pages are
    // added; before that the pointer is still null.
    for (QCheckBox* tick : {cbEnabled, cbRunNonBayes})
        connect(tick, &QCheckBox::toggled, this, &TFrmJunk::UpdateStatusMessage);
    connect(gbBayes, &QGroupBox::toggled, this, &TFrmJunk::UpdateStatusMessage);
    // The fetch boxes and the bars do not refresh the status by themselves, so the text is
    // composed anew on each return to the first page.
    connect(pc, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 0)
            UpdateStatusMessage();
    });
    if (FHost.Program)
        ShowControls(JunkControlsOf(*FHost.Program));
    // Called by hand because a slider emits valueChanged only on a real change. The bar starts at
    // its minimum, 10, so a stored sensitivity of 10, or no program at all, would leave the preset
    // list out of step.
    BarSensitivityChange();
    // With PassFilters set, a host that offers no password check counts as a wrong password. The
    // pages are then hidden and OK is disabled, so ApplySettings cannot be reached from the
    // buttons.
    if (FHost.Program && FHost.Program->PassFilters && !(FHost.CheckPrivacyPassword && FHost.CheckPrivacyPassword())) {
        cbEnabled->hide();
        pc->hide();
        LblPass->show();
        BtnOK->setEnabled(false);
    }
    FBarsUpdating = false;
    UpdateStatusMessage();
    resize(520, 400);
}

QWidget* TFrmJunk::CreateStatusPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    LblStatus = new QLabel(page);
    LblStatus->setWordWrap(true);
    LblStatus->setTextFormat(Qt::RichText);
    LblStatus->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    connect(LblStatus, &QLabel::linkActivated, this, &TFrmJunk::LblStatusLinkClick);
    column->addWidget(LblStatus, 1);
    auto* row = new QHBoxLayout;
    BtnTest = new QPushButton(tr("Apply and &Test"), page);
    BtnLearnJunk = new QPushButton(tr("Junk"), page);
    BtnLearnGood = new QPushButton(tr("Good"), page);
    row->addWidget(BtnTest);
    row->addStretch();
    row->addWidget(BtnLearnJunk);
    row->addWidget(BtnLearnGood);
    column->addLayout(row);
    connect(BtnTest, &QPushButton::clicked, this, &TFrmJunk::BtnTestClick);
    // One handler serves both buttons. The flag is copied into the lambda, since the loop variable
    // is gone by the time of a click.
    for (auto [button, junk] : {std::pair{BtnLearnJunk, true}, std::pair{BtnLearnGood, false}})
        connect(button, &QPushButton::clicked, this, [this, junk = junk] {
            if (FHost.LearnSelected)
                FHost.LearnSelected(junk);
            // Learning can change the token counts that the status text shows.
            UpdateStatusMessage();
        });
    return page;
}

QWidget* TFrmJunk::CreateGeneralPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // The scale runs backwards: 10 is the highest sensitivity and 100 the lowest.
    BarSensitivity = Bar(page, 10, 100);
    AddBarRow(grid, 0, tr("Sensitivity:"), BarSensitivity, tr("Highest"), tr("Lowest"));
    cbSensitivity = new QComboBox(page);
    cbSensitivity->addItems(SensitivityPresetCaptions());
    grid->addWidget(cbSensitivity, 1, 2);
    cbPreFetch = new QCheckBox(tr("Before downloading message"), page);
    cbPostFetch = new QCheckBox(tr("After downloading message"), page);
    // Auto-exclusive boxes under the same parent act like radio buttons: ticking one clears the
    // other, and the ticked one cannot be cleared by a click.
    cbPreFetch->setAutoExclusive(true);
    cbPostFetch->setAutoExclusive(true);
    grid->addWidget(cbPreFetch, 2, 2);
    grid->addWidget(cbPostFetch, 3, 2);
    cbRunNonBayes = new QCheckBox(tr(" Run standard non-Bayesian filters"), page);
    grid->addWidget(cbRunNonBayes, 4, 0, 1, 4);
    grid->setRowStretch(5, 1);
    connect(BarSensitivity, &QSlider::valueChanged, this, &TFrmJunk::BarSensitivityChange);
    // activated fires for a user's choice and not for setCurrentIndex, so BarSensitivityChange can
    // move the list without being answered by cbSensitivityChange.
    connect(cbSensitivity, &QComboBox::activated, this, &TFrmJunk::cbSensitivityChange);
    return page;
}

QWidget* TFrmJunk::CreateBayesPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    gbBayes = new QGroupBox(tr(" Run learning Bayesian filters: "), page);
    gbBayes->setCheckable(true);
    auto* grid = new QGridLayout(gbBayes);
    // Sliders hold whole numbers, so the threshold is kept in hundredths (50 to 99 for 0.50 to
    // 0.99) and the bias in tenths (10 to 50 for 1.0 to 5.0). BarHint divides them back.
    BarBayesThreshold = Bar(gbBayes, 50, 99);
    BarBayesGoodBias = Bar(gbBayes, 10, 50);
    BarBayesJunkScore = Bar(gbBayes, 0, 100);
    BarBayesGoodScore = Bar(gbBayes, 0, 100);
    AddBarRow(grid, 0, tr("Threshold:"), BarBayesThreshold, QStringLiteral("0.50"), QStringLiteral("0.99"));
    AddBarRow(grid, 1, tr("Good Bias:"), BarBayesGoodBias, QStringLiteral("1.0"), QStringLiteral("5.0"));
    AddBarRow(grid, 2, tr("Junk Score:"), BarBayesJunkScore, QStringLiteral("0"), QStringLiteral("100"));
    AddBarRow(grid, 3, tr("Good Score:"), BarBayesGoodScore, QStringLiteral("0"), QStringLiteral("-100"));
    for (QSlider* bar : {BarBayesThreshold, BarBayesGoodBias, BarBayesJunkScore, BarBayesGoodScore})
        connect(bar, &QSlider::valueChanged, this, [this, bar] { BarBayesThresholdChange(bar); });
    column->addWidget(gbBayes);
    auto* row = new QHBoxLayout;
    BtnResetBayesian = new QPushButton(tr("Reset Defaults"), page);
    BtnStrictBayesian = new QPushButton(tr("Strict Bayesian"), page);
    row->addWidget(BtnResetBayesian);
    row->addWidget(BtnStrictBayesian);
    row->addStretch();
    column->addLayout(row);
    column->addStretch();
    connect(BtnResetBayesian, &QPushButton::clicked, this, &TFrmJunk::BtnResetBayesianClick);
    connect(BtnStrictBayesian, &QPushButton::clicked, this, &TFrmJunk::BtnStrictBayesianClick);
    return page;
}

QWidget* TFrmJunk::CreateWordListsPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    for (const TWordList& list : kWordLists) {
        auto* button = new QPushButton(tr(list.Caption), page);
        // Holding the entry by reference is sound because kWordLists lives as long as the program.
        // The path is worked out at the click, so a file that appeared since the dialog opened is
        // found.
        connect(button, &QPushButton::clicked, this, [this, &list] { OpenWordList(tr(list.Caption), WordListPath(FHost, list)); });
        column->addWidget(button);
        WordListButtons << button;
    }
    column->addStretch();
    return page;
}

void TFrmJunk::ShowControls(const TJunkControls& c)
{
    // The former value is put back at the end instead of false: the constructor calls this with
    // the flag already raised and still needs it raised afterwards.
    const bool updating = std::exchange(FBarsUpdating, true);
    cbEnabled->setChecked(c.Enabled);
    BarSensitivity->setValue(c.Sensitivity);
    cbPreFetch->setChecked(c.PreFetch);
    // Both boxes must be set. Qt refuses to clear the ticked member of an exclusive group, so
    // going from before to after takes effect here, when ticking the second box clears the first.
    cbPostFetch->setChecked(!c.PreFetch);
    gbBayes->setChecked(c.BayesOn);
    cbRunNonBayes->setChecked(c.NonBayesOn);
    BarBayesThreshold->setValue(c.Threshold);
    BarBayesGoodBias->setValue(c.BiasBar);
    BarBayesJunkScore->setValue(c.JunkScore);
    BarBayesGoodScore->setValue(c.GoodScore);
    FBarsUpdating = updating;
}

// Reads the widgets as they stand, applied or not. The bars' raw units are kept, so the result can
// go straight back through ShowControls.
TJunkControls TFrmJunk::Controls() const
{
    TJunkControls c;
    c.Enabled = cbEnabled->isChecked();
    c.Sensitivity = BarSensitivity->value();
    c.PreFetch = cbPreFetch->isChecked();
    c.BayesOn = gbBayes->isChecked();
    c.NonBayesOn = cbRunNonBayes->isChecked();
    c.Threshold = BarBayesThreshold->value();
    c.BiasBar = BarBayesGoodBias->value();
    c.JunkScore = BarBayesJunkScore->value();
    c.GoodScore = BarBayesGoodScore->value();
    return c;
}

void TFrmJunk::BarSensitivityChange()
{
    cbSensitivity->setCurrentIndex(SensitivityPresetOf(BarSensitivity->value()));
    // The hint appears while the user works the bar itself; a bar moved by the preset list does
    // not have the focus and stays silent.
    if (BarSensitivity->hasFocus())
        QToolTip::showText(BarSensitivity->mapToGlobal(QPoint(BarSensitivity->width() / 2, -20)), BarHint(BarSensitivity),
                           BarSensitivity);
}

void TFrmJunk::cbSensitivityChange()
{
    // A negative result means the chosen entry stands for no bar position, and the bar stays where
    // it is. Otherwise setValue leads back through BarSensitivityChange, which selects the
    // matching preset again.
    const int bar = SensitivityOfPreset(cbSensitivity->currentIndex());
    if (bar >= 0)
        BarSensitivity->setValue(bar);
}

// Turns a bar's whole number into the figure it stands for: 95 on the threshold bar gives "0.95",
// 25 on the bias bar gives "2.5", and the other bars show their value unchanged.
QString TFrmJunk::BarHint(const QSlider* bar) const
{
    if (bar == BarBayesThreshold)
        return QString::number(bar->value() / 100.0, 'f', 2);
    if (bar == BarBayesGoodBias)
        return QString::number(bar->value() / 10.0, 'f', 1);
    return QString::number(bar->value());
}

void TFrmJunk::BarBayesThresholdChange(QSlider* bar)
{
    if (FBarsUpdating || !bar->isVisible())
        return;
    QToolTip::showText(bar->mapToGlobal(QPoint(bar->width() / 2 - 20, -20)), BarHint(bar), bar);
}

void TFrmJunk::BtnResetBayesianClick()
{
    // Starting from the current widgets keeps whatever ResetBayesDefaults leaves alone, including
    // choices not yet applied. The program's settings stay untouched until they are applied.
    TJunkControls c = Controls();
    ResetBayesDefaults(c);
    ShowControls(c);
}

void TFrmJunk::BtnStrictBayesianClick()
{
    TJunkControls c = Controls();
    StrictBayesian(c);
    ShowControls(c);
}

// Mixes two sources: the switches come from the widgets, so the text follows choices not yet
// applied, while the rule count, token counts and statistics come from the running program. Parts
// the host does not supply keep the defaults of TJunkStatus.
void TFrmJunk::UpdateStatusMessage()
{
    if (FBarsUpdating)
        return;
    TJunkStatus status;
    status.Enabled = cbEnabled->isChecked();
    status.BayesOn = gbBayes->isChecked();
    status.NonBayesOn = cbRunNonBayes->isChecked();
    status.PreFetch = cbPreFetch->isChecked();
    if (FHost.TokenCounts)
        std::tie(status.JunkTokens, status.GoodTokens) = FHost.TokenCounts();
    if (FHost.Engine)
        status.JunkRules = FHost.Engine->Lists.JunkList().Count();
    if (const TProgramSettings* p = FHost.Program) {
        status.Filtered = p->JunkFiltered;
        status.Unfiltered = p->JunkUnfiltered;
        status.FalsePos = p->JunkFalsePos;
        status.FalseNeg = p->JunkFalseNeg;
    }
    LblStatus->setText(JunkStatusText(status));
}

void TFrmJunk::LblStatusLinkClick(const QString& link)
{
    // The link arrives from the rich text of the status label. Without a program there are no
    // counters to reset.
    if (link.compare(QLatin1String("reset"), Qt::CaseInsensitive) != 0 || !FHost.Program)
        return;
    if (QMessageBox::question(this, windowTitle(), tr("Are you sure you want to reset statistics?"))
        != QMessageBox::Yes)
        return;
    // The counters are cleared in the program's settings at once, so Cancel does not bring them
    // back.
    FHost.Program->JunkFiltered = FHost.Program->JunkUnfiltered = 0;
    FHost.Program->JunkFalsePos = FHost.Program->JunkFalseNeg = 0;
    UpdateStatusMessage();
}

// Needs both the program's settings and the filter engine, and does nothing if either is absent.
// OK and the test button share it.
void TFrmJunk::ApplySettings()
{
    if (FHost.Program && FHost.Engine)
        ApplyJunkControls(Controls(), *FHost.Program, FHost.Engine->Lists, FHost.SetJunkFilterEnabled);
}

void TFrmJunk::BtnOKClick()
{
    // Applying comes before saving, so that the saved information includes the new choices.
    ApplySettings();
    if (FHost.SaveAllInformation)
        FHost.SaveAllInformation();
    accept();
}

void TFrmJunk::BtnTestClick()
{
    if (!cbEnabled->isChecked()) {
        QMessageBox::information(this, windowTitle(), tr("Junk Mail filtering is currently disabled."));
        return;
    }
    // The test runs with the settings now on screen, so they are applied first. They stay applied
    // if the dialog is cancelled afterwards.
    ApplySettings();
    // Disabled for the length of the run, so a click handled meanwhile cannot start a second one.
    BtnTest->setEnabled(false);
    if (FHost.RunFiltersOnSelection)
        FHost.RunFiltersOnSelection(flkJunkTest);
    BtnTest->setEnabled(true);
}

void TFrmJunk::OpenWordList(const QString& caption, const QString& path)
{
    // An empty file is written first, because an outside program may be given the path and needs
    // something to open. If that fails, the reason is shown and no editor starts.
    if (!QFile::exists(path)) {
        QString error;
        if (!ReplaceFile(path, QByteArray(), &error)) {
            QMessageBox::warning(this, windowTitle(), error);
            return;
        }
    }
    // Both a desktop program for plain text and the host's hook to start it are needed; otherwise
    // the built-in editor opens and blocks until it is closed.
    if (DesktopShell::HasDefaultOpener(QStringLiteral("text/plain")) && FHost.OpenFileWithShell) {
        FHost.OpenFileWithShell(path);
        return;
    }
    TFrmWordList editor(caption, path, this);
    editor.exec();
}
