/*
 * Walks the user through four stacked pages while the model holds the state and decides each move.
 * Back, Next, a new source and the "don't ask" box are passed to the model, and Pull then redraws
 * the boxes from it, since one choice can change what else is enabled or shown. FPulling is set
 * during that redraw, so the signals it causes are not taken for the user's choices. The pages
 * have to exist before the first Pull, which in turn follows the model's FormCreate. Start blocks
 * until the import returns, then closes the dialog.
 */
#include "exchange/forms/FImportWizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

template <class T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A page holding one titled group; the group's layout is returned.
QVBoxLayout* GroupPage(QWidget* page, const QString& title)
{
    auto* group = new QGroupBox(title, page);
    auto* outer = new QVBoxLayout(page);
    outer->addWidget(group);
    // The stretch takes the spare height, so the group stays at the top of the page.
    outer->addStretch();
    return new QVBoxLayout(group);
}

// Wrapping lets a long sentence break over lines instead of forcing the dialog wider.
QLabel* WrappedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The position of a caption is the value sent to the model: the fourth button reports
// TWizardSource(3). The order must match that enum, and a caption inserted in the middle would
// shift the sources after it.
const char* const kSourceCaptions[] = {
    "Microsoft Outlook", "Microsoft Outlook Express", "Eudora", "Mozilla Thunderbird", "Netscape Mail",
    "Other TavoMail or Sorla installation", "None (you can recall this wizard from File, Import menu)",
};

} // namespace

TFrmImportWizard::TFrmImportWizard(TImportWizard& model, QWidget* parent) : QDialog(parent), Model(model)
{
    setObjectName(QStringLiteral("FrmImportWizard"));
    setWindowTitle(QStringLiteral("Import Wizard"));
    PC = Named(new QStackedWidget(this), "PC");
    TabClient = BuildClientPage();
    TabDir = BuildDirPage();
    TabType = BuildTypePage();
    TabStart = BuildStartPage();
    // Pull uses the number of Model.Page as the index into this stack, so the pages must be added
    // in the order of TWizardPage.
    for (QWidget* page : {TabClient, TabDir, TabType, TabStart})
        PC->addWidget(page);
    BtnBack = Named(new QPushButton(QStringLiteral("< Back"), this), "BtnBack");
    BtnNext = Named(new QPushButton(QStringLiteral("&Next >"), this), "BtnNext");
    BtnCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "BtnCancel");
    BtnNext->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnBack);
    buttons->addWidget(BtnNext);
    buttons->addSpacing(12);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PC);
    layout->addLayout(buttons);
    resize(520, 380);

    // Comes before Pull, so the boxes show the state the model has after its own setup, and before
    // the connections, so that first fill reports nothing back.
    Model.FormCreate();
    Pull();

    connect(BtnBack, &QPushButton::clicked, this, [this] {
        Model.BtnBackClick();
        Pull();
    });
    connect(BtnNext, &QPushButton::clicked, this, &TFrmImportWizard::Next);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnStart, &QPushButton::clicked, this, &TFrmImportWizard::Start);
    for (int n = 0; n < Sources.size(); ++n)
        connect(Sources[n], &QRadioButton::toggled, this, [this, n](bool on) {
            // A new choice toggles two buttons, the old one off and the new one on; only the
            // second is reported. The FPulling test stops Pull from calling itself through this
            // handler.
            if (!on || FPulling)
                return;
            Model.SourceChanged(TWizardSource(n));
            Pull();
        });
    connect(cbDontAsk, &QCheckBox::toggled, this, [this](bool on) {
        if (FPulling)
            return;
        Model.DontAskChanged(on);
        Pull();
    });
    // textEdited is raised by typing but not by setText, so Pull needs no guard here, while the
    // browse button has to write the model itself.
    connect(EditPath, &QLineEdit::textEdited, this, [this](const QString& text) { Model.EditPath = text; });
    // No FPulling test is needed on these two boxes: during Pull they write back the value just
    // read from the same field.
    connect(cbMail, &QCheckBox::toggled, this, [this](bool on) { Model.ImportMail = on; });
    connect(cbContacts, &QCheckBox::toggled, this, [this](bool on) { Model.ImportContacts = on; });
}

TFrmImportWizard::~TFrmImportWizard() = default;

QWidget* TFrmImportWizard::BuildClientPage()
{
    auto* page = Named(new QWidget(PC), "TabClient");
    QVBoxLayout* group = GroupPage(page, QStringLiteral(" Import Source "));
    group->addWidget(WrappedLabel(QStringLiteral("Select which program you wish to import your information from:"), page));
    for (const char* caption : kSourceCaptions) {
        // Radio buttons under one parent exclude each other, so checking one in Pull clears the
        // previous one without a button group.
        auto* choice = new QRadioButton(QLatin1String(caption), page);
        Sources << choice;
        group->addWidget(choice);
    }
    cbDontAsk = Named(new QCheckBox(QStringLiteral("Don't ask me where to find my information, unless necessary"), page),
                      "cbDontAsk");
    LblIngestorMissing = Named(new QLabel(QStringLiteral("(Ingestor.exe import module missing)"), page),
                               "LblIngestorMissing");
    group->addSpacing(8);
    group->addWidget(cbDontAsk);
    group->addWidget(LblIngestorMissing);
    return page;
}

QWidget* TFrmImportWizard::BuildDirPage()
{
    auto* page = Named(new QWidget(PC), "TabDir");
    QVBoxLayout* group = GroupPage(page, QStringLiteral(" Import Directory "));
    group->addWidget(WrappedLabel(QStringLiteral("Enter directory where you are importing from:"), page));
    EditPath = Named(new QLineEdit(page), "EditPath");
    auto* browse = Named(new QToolButton(page), "EditPathBrowse");
    browse->setText(QStringLiteral("..."));
    auto* row = new QHBoxLayout;
    row->addWidget(EditPath);
    row->addWidget(browse);
    group->addLayout(row);
    connect(browse, &QToolButton::clicked, this, [this] {
        QFileDialog dialog(this);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::Directory);
        // The browser opens at the path now in the box, including one typed but not yet confirmed
        // with Next.
        dialog.setDirectory(EditPath->text());
        Model.FileDialogShown(true);
        const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
        Model.FileDialogShown(false);
        if (chosen) {
            EditPath->setText(dialog.selectedFiles().first());
            // Written by hand because setText raises no textEdited; without this line the next
            // Pull would put the old path back.
            Model.EditPath = EditPath->text();
        }
    });
    return page;
}

QWidget* TFrmImportWizard::BuildTypePage()
{
    auto* page = Named(new QWidget(PC), "TabType");
    QVBoxLayout* group = GroupPage(page, QStringLiteral(" Type of Import "));
    cbMail = Named(new QCheckBox(QStringLiteral("Import all email messages"), page), "cbMail");
    cbContacts =
        Named(new QCheckBox(QStringLiteral("Import all address book and contact information"), page), "cbContacts");
    LblImportNotAvailable = Named(
        WrappedLabel(QStringLiteral("Unavailable options are currently not supported for the chosen program. "
                                    "Please check our web site for import facilities for future updates."),
                     page),
        "LblImportNotAvailable");
    group->addWidget(cbMail);
    group->addWidget(cbContacts);
    group->addSpacing(8);
    group->addWidget(LblImportNotAvailable);
    return page;
}

QWidget* TFrmImportWizard::BuildStartPage()
{
    auto* page = Named(new QWidget(PC), "TabStart");
    QVBoxLayout* group = GroupPage(page, QStringLiteral(" Begin Import "));
    group->addWidget(WrappedLabel(QStringLiteral("Thank you. Your choices are complete: click Start to bring your "
                                                 "information in. This may take a while for large mail folders."),
                                  page));
    LblProgress = Named(new QLabel(QStringLiteral("Import in progress, please wait..."), page), "LblProgress");
    BtnStart = Named(new QPushButton(QStringLiteral("&Start"), page), "BtnStart");
    auto* row = new QHBoxLayout;
    row->addWidget(BtnStart);
    row->addStretch();
    group->addLayout(row);
    group->addWidget(LblProgress);
    return page;
}

// Copies the whole model state each time, so a handler needs no knowledge of which boxes its
// change affects. A new box that reports to the model through toggled should test FPulling, or
// write back just the value it was given.
void TFrmImportWizard::Pull()
{
    FPulling = true;
    Sources[int(TWizardSource::Outlook)]->setEnabled(Model.OutlookEnabled);
    Sources[int(Model.Source)]->setChecked(true);
    cbDontAsk->setChecked(Model.DontAsk);
    LblIngestorMissing->setVisible(Model.IngestorNoteShown);
    EditPath->setText(Model.EditPath);
    cbMail->setEnabled(Model.MailEnabled);
    cbMail->setChecked(Model.ImportMail);
    cbContacts->setEnabled(Model.ContactsEnabled);
    cbContacts->setChecked(Model.ImportContacts);
    LblImportNotAvailable->setVisible(Model.NotAvailableShown);
    LblProgress->setVisible(Model.ProgressShown);
    BtnStart->setEnabled(Model.StartEnabled);
    // The page is switched after its boxes are filled, so it appears with its current values.
    PC->setCurrentIndex(int(Model.Page));
    BtnBack->setEnabled(Model.BackEnabled());
    BtnNext->setEnabled(Model.NextEnabled());
    FPulling = false;
}

// A false result from BtnNextClick means there is no further page: the wizard closes as accepted,
// without running an import from here.
void TFrmImportWizard::Next()
{
    if (!Model.BtnNextClick()) {
        accept();
        return;
    }
    Pull();
    // Follows Pull, which makes the Start page visible. With the focus on Start, the keyboard can
    // begin the import directly.
    if (Model.Page == TWizardPage::Start)
        BtnStart->setFocus();
}

void TFrmImportWizard::Start()
{
    // Both flags go through the model and Pull, so the button is disabled and the wait text
    // visible before the blocking call.
    Model.StartEnabled = false;
    Model.ProgressShown = true;
    Pull();
    // The import holds up the event loop, so ordinary queued painting would come too late; repaint
    // draws these two at once.
    BtnStart->repaint();
    LblProgress->repaint();
    // Handles pending layout and paint events but holds back clicks and keys, so Cancel cannot
    // close the dialog between here and the import.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Model.BtnStartClick();
    // The dialog closes whatever the import did, as BtnStartClick's outcome is not looked at here.
    accept();
}
