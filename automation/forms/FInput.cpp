/*
 * Asks the user for input on behalf of a script, in a modal dialog with two stacked pages. Ask
 * shows a prompt with one editable box and returns its text; AskPage shows HTML written by the
 * script and returns the pairs of its submitted form. Both create the dialog on the stack, run it
 * and pass data back only if it was accepted. On the HTML page the OK button does not accept
 * directly: it submits the form, and HTMLFormSubmit stores the pairs in Results and then accepts.
 */
#include "automation/forms/FInput.h"

#include "shell/CSkin.h"
#include "shell/forms/FAppViewer.h"
#include "shell/forms/FHintBalloon.h"

#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// The simple page's size at the design's scale; the HTML page is larger by this.
const QSize kSimpleSize(395, 258);
// Added to the simple size, this makes the HTML page 495 by 408.
const QSize kHtmlGrowth(100, 150);
} // namespace

// The window flags ask for a title bar without a close box. The skin is kept as a pointer, so it
// must outlive the dialog; it may be null, as LblAboutClick has a fallback.
TFrmInput::TFrmInput(QWidget* parent, const TSkin* skin)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), FSkin(skin)
{
    setWindowTitle(QStringLiteral("Script running requires input..."));
    setObjectName(QStringLiteral("FrmInput"));
    PC = new QStackedWidget(this);
    TabSimple = BuildSimplePage();
    TabHTML = BuildHtmlPage();
    PC->addWidget(TabSimple);
    PC->addWidget(TabHTML);
    // The simple page is the starting state; ShowPage switches to the other one.
    PC->setCurrentWidget(TabSimple);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PC);
    resize(kSimpleSize);
}

// Builds the prompt, the box and the buttons. Proceed and Cancel map straight to accept and
// reject, so the caller reads the answer from cbData afterwards.
QWidget* TFrmInput::BuildSimplePage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSimple"));
    MemoDesc = new QPlainTextEdit(page);
    MemoDesc->setReadOnly(true);
    MemoDesc->setFrameShape(QFrame::NoFrame);
    MemoDesc->setBackgroundRole(QPalette::Window);
    QFont bold = MemoDesc->font();
    bold.setBold(true);
    MemoDesc->setFont(bold);
    cbData = new QComboBox(page);
    cbData->setEditable(true);
    // Pressing Enter must not add the typed text to the script's choices.
    cbData->setInsertPolicy(QComboBox::NoInsert);
    BtnOK = new QPushButton(QStringLiteral("Proceed..."), page);
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("Cancel Script"), page);
    LblWarning = new QLabel(QStringLiteral("<b>Why am I seeing this box?</b><br>\nYou are being asked for information by a "
                                           "script,<br>\nDon't submit sensitive information to untrusted source."),
                            page);
    LblWarning->setTextFormat(Qt::RichText);
    LblWarning->setWordWrap(true);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(MemoDesc, 1);
    layout->addWidget(cbData);
    layout->addLayout(buttons);
    layout->addWidget(LblWarning);
    return page;
}

// The page a script wrote: its links lead nowhere, its forms come back here.
QWidget* TFrmInput::BuildHtmlPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabHTML"));
    HTML = new THtmlOverviewViewer(page);
    HTML->OnHotSpotClick = [](const QString&) {};
    HTML->SetFormSubmit([this](const TFormPairs& pairs) { HTMLFormSubmit(pairs); });
    LblAbout = new QLabel(QStringLiteral("About this dialog..."), page);
    LblAbout->setStyleSheet(QStringLiteral("color: blue; font-style: italic; text-decoration: underline;"));
    LblAbout->setCursor(Qt::PointingHandCursor);
    // QLabel has no signal for a plain click, so the dialog watches the label's events in
    // eventFilter.
    LblAbout->installEventFilter(this);
    BtnOK2 = new QPushButton(QStringLiteral("&OK"), page);
    BtnCancel2 = new QPushButton(QStringLiteral("Cance&l"), page);
    connect(BtnOK2, &QPushButton::clicked, this, &TFrmInput::BtnOK2Click);
    connect(BtnCancel2, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(LblAbout);
    buttons->addStretch();
    buttons->addWidget(BtnOK2);
    buttons->addWidget(BtnCancel2);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(HTML, 1);
    layout->addLayout(buttons);
    return page;
}

bool TFrmInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LblAbout && event->type() == QEvent::MouseButtonRelease)
        LblAboutClick();
    // The release is passed on as well, so the label still handles it normally.
    return QDialog::eventFilter(watched, event);
}

// Fills the simple page. The first choice is selected only on request and if there is one;
// otherwise the request's text is shown.
void TFrmInput::Prepare(const TInputRequest& request)
{
    MemoDesc->setPlainText(request.Prompt);
    cbData->clear();
    cbData->addItems(request.Choices);
    if (request.SelectFirst && !request.Choices.isEmpty())
        cbData->setCurrentIndex(0);
    else
        cbData->setEditText(request.Text);
    cbData->setFocus();
}

// No value means the user cancelled, which differs from an accepted empty text.
std::optional<QString> TFrmInput::Ask(const TInputRequest& request, QWidget* parent)
{
    TFrmInput dialog(parent);
    dialog.Prepare(request);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.cbData->currentText();
}

// Turns the dialog into the HTML page and runs it, returning the dialog code from exec.
int TFrmInput::ShowPage(const QStringList& lines)
{
    resize(kSimpleSize + kHtmlGrowth);
    PC->setCurrentWidget(TabHTML);
    BtnOK->setDefault(false);
    // Enter must now reach the visible page's OK button, which submits the form.
    BtnOK2->setDefault(true);
    HTML->LoadDocument(lines.join(QLatin1Char('\n')));
    return exec();
}

// Returns false on cancel and then leaves the caller's pairs as they were. An empty caption keeps
// the title set by the constructor.
bool TFrmInput::AskPage(const QString& caption, const QStringList& lines, TFormPairs& pairs, QWidget* parent,
                        const TSkin* skin)
{
    TFrmInput dialog(parent, skin);
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    if (dialog.ShowPage(lines) != QDialog::Accepted)
        return false;
    pairs = dialog.Results;
    return true;
}

// Reached through the viewer, by the form's own submission or by BtnOK2Click. Accepting ends exec
// in ShowPage, after which AskPage copies Results.
void TFrmInput::HTMLFormSubmit(const TFormPairs& pairs)
{
    Results = pairs;
    accept();
}

// The first form submits (and closes the dialog through HTMLFormSubmit); a
// page without one stays.
void TFrmInput::BtnOK2Click()
{
    HTML->SubmitFirstForm();
}

void TFrmInput::LblAboutClick()
{
    // Stands in when the dialog was given no skin, and lives until the balloon call returns.
    const TSkin fallback;
    ShowHintBalloon(this, QCursor::pos(),
                    QStringLiteral("You are being asked for information by a script.\r\n"
                                   "Don't submit sensitive information to untrusted source."),
                    1, FSkin ? *FSkin : fallback);
}
