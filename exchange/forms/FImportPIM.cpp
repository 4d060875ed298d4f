/*
 * Runs a calendar import from one page of boxes over a model that makes the decisions: whether
 * Start is allowed, whether Cancel may close, and whether the import finished. The boxes write
 * into the model as they change. The import runs inside the Start click, and its progress callback
 * pumps the event loop, so a Cancel click reaches the model in the middle of the import. Accepting
 * and rejecting both end in done, which tells the model before the dialog closes.
 */
#include "exchange/forms/FImportPIM.h"

#include "shell/forms/FFileDialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returns the widget with its own type, so a member can be created, named and assigned in one
// expression.
template <class T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

TFrmImportPIM::TFrmImportPIM(TImportPIM& model, QWidget* parent) : QDialog(parent), Model(model)
{
    setObjectName(QStringLiteral("FrmImportPIM"));
    setWindowTitle(QStringLiteral("Import Wizard"));
    pc = Named(new QTabWidget(this), "pc");
    // Must come before the connections below, which use the type and file boxes this call creates.
    TabCalendar = BuildCalendarPage();
    pc->addTab(TabCalendar, QStringLiteral("Calendar"));
    BtnStart = Named(new QPushButton(QStringLiteral("&Start"), this), "BtnStart");
    BtnCancel = Named(new QPushButton(QStringLiteral("&Cancel"), this), "BtnCancel");
    BtnStart->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnStart);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pc);
    layout->addLayout(buttons);
    resize(460, 280);

    connect(BtnStart, &QPushButton::clicked, this, &TFrmImportPIM::Start);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmImportPIM::reject);
    connect(cbTypeC, &QComboBox::currentIndexChanged, this, [this](int index) { Model.TypeIndex = index; });
    // Start, and Return with it, only once a file is named.
    const auto named = [this] {
        Model.EditFilenameC = EditFilenameC->text();
        BtnStart->setEnabled(Model.CanStart());
    };
    connect(EditFilenameC, &QLineEdit::textChanged, this, named);
    // Run once by hand, because text given to the box before the connection raises no textChanged
    // and Start would keep its default enabled state.
    named();
}

QWidget* TFrmImportPIM::BuildCalendarPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabCalendar"));
    cbTypeC = Named(new QComboBox(page), "cbTypeC");
    cbTypeC->addItems(TImportPIM::CalendarTypes());
    cbTypeC->setCurrentIndex(Model.TypeIndex);
    EditFilenameC = Named(new QLineEdit(Model.EditFilenameC, page), "EditFilenameC");
    EditFilenameCBrowse = Named(new QToolButton(page), "EditFilenameCBrowse");
    EditFilenameCBrowse->setText(QStringLiteral("..."));
    connect(EditFilenameCBrowse, &QToolButton::clicked, this, &TFrmImportPIM::Browse);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(EditFilenameC);
    fileRow->addWidget(EditFilenameCBrowse);
    rbDoSync = Named(new QRadioButton(QStringLiteral("Synchronize with your calendar"), page), "rbDoSync");
    rbDoOverwrite = Named(new QRadioButton(QStringLiteral("Overwrite your calendar with imported calendar"), page),
                          "rbDoOverwrite");
    // The import adds and updates by UID; it never replaces the calendar.
    rbDoSync->setChecked(true);
    rbDoOverwrite->setEnabled(false);
    LblHelpC = Named(new QLabel(QStringLiteral("<u>How do I import another type of calendar format?</u>"), page),
                     "LblHelpC");
    LblProgressC = Named(new QLabel(page), "LblProgressC");
    LblProgressC->hide();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Import type:"), page));
    layout->addWidget(cbTypeC);
    layout->addWidget(new QLabel(QStringLiteral("Import from location:"), page));
    layout->addLayout(fileRow);
    layout->addWidget(rbDoSync);
    layout->addWidget(rbDoOverwrite);
    layout->addStretch();
    layout->addWidget(LblHelpC);
    layout->addWidget(LblProgressC);
    return page;
}

void TFrmImportPIM::Browse()
{
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(ConvertDialogFilter(Model.Filter()));
    dialog.selectFile(EditFilenameC->text());
    // These two calls bracket the modal dialog; the second must run on Cancel too, so the result
    // is kept in chosen instead of returning early.
    Model.FileDialogShown(true);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    Model.FileDialogShown(false);
    // Setting the text raises textChanged, which updates the model and the Start button.
    if (chosen)
        EditFilenameC->setText(dialog.selectedFiles().constFirst());
}

namespace {

// At least 50 ms between redraws: an import lasting 200 ms redraws at most four times, and one
// finished sooner than 50 ms shows no count at all.
constexpr qint64 kProgressStepMs = 50;

} // namespace

// A long import shows its count and keeps the window answering, so that
// Cancel can stop it; the window is drawn again at most every few frames.
void TFrmImportPIM::Start()
{
    Model.EditFilenameC = EditFilenameC->text();
    if (!Model.CanStart())
        return;
    // The progress callback handles user input, so an enabled Start could be clicked again and
    // begin a second import inside the first.
    BtnStart->setEnabled(false);
    QElapsedTimer shown;
    shown.start();
    Model.Progress = [this, &shown](int stored) {
        if (shown.elapsed() < kProgressStepMs)
            return;
        shown.restart();
        LblProgressC->setText(QStringLiteral("%1 items imported...").arg(stored));
        LblProgressC->show();
        // A Cancel click is delivered here, so reject can run while BtnStartClick is still on the
        // stack.
        QCoreApplication::processEvents();
    };
    const bool done = Model.BtnStartClick();
    // The callback holds a reference to the local timer and must not outlive this call.
    Model.Progress = nullptr;
    LblProgressC->hide();
    if (done)
        accept();
}

// Escape and the window's close button arrive here as well as Cancel; when the model refuses, the
// dialog stays open.
void TFrmImportPIM::reject()
{
    if (Model.BtnCancelClick())
        QDialog::reject();
}

void TFrmImportPIM::done(int result)
{
    Model.FormClose();
    QDialog::done(result);
}
