/*
 * Gives a QFileDialog its texts, default name, title and filters, and keeps the main controller
 * informed while such a dialog is visible. Each public function passes its fixed values to Setup,
 * which attaches a TFileDialogGate once, calls Prepare for the look and labels, and then applies
 * the values that are not null. The gates share one counter, from which FileDialogOpen is set at
 * every show or hide. None of the functions opens the dialog; that is left to the caller.
 */
#include "shell/forms/FFileDialogs.h"

#include "shell/FMain.h"

#include <QEvent>
#include <QFileDialog>
#include <QLabel>

QStringList ConvertDialogFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // The parts are read in pairs of description and patterns, and a last part without a partner
    // is dropped. "HTML file (*.htm, *.html)|*.html; *.htm" gives "HTML file (*.html *.htm)": the
    // old list is cut off and the split patterns are joined with a blank.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        // Qt shows the patterns it filters by; a list already written into
        // the description would show twice.
        QString description = parts[i].trimmed();
        if (description.endsWith(u')')) {
            const qsizetype open = description.lastIndexOf(u'(');
            // A description that consists of nothing but the parentheses is kept, since cutting it
            // would leave no name.
            if (open > 0)
                description = description.left(open).trimmed();
        }
        filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + u')';
    }
    return filters;
}

namespace {

// Holds the controller's FileDialogOpen while its dialog is on screen, so the
// event tick waits; with several dialogs open, until the last one goes.
class TFileDialogGate : public QObject {
public:
    // The name is how Setup recognises a dialog that already has its gate.
    static constexpr const char* kName = "FileDialogGate";

    explicit TFileDialogGate(QFileDialog* dialog) : QObject(dialog)
    {
        setObjectName(QLatin1String(kName));
        dialog->installEventFilter(this);
    }
    // Gives the count back if the dialog is freed while still counted as shown; otherwise
    // FileDialogOpen would stay true.
    ~TFileDialogGate() override { SetShown(false); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            SetShown(true);
        else if (event->type() == QEvent::Hide)
            SetShown(false);
        return QObject::eventFilter(watched, event);
    }

private:
    void SetShown(bool shown)
    {
        // Each gate counts its dialog at most once, so a repeated show or hide event, or the
        // destructor after a hide, cannot upset the shared count.
        if (shown == FShown)
            return;
        FShown = shown;
        OpenDialogs() += shown ? 1 : -1;
        // The count is kept even while there is no main controller; the flag is simply not written
        // then.
        if (TFrmMain* main = FrmMain())
            main->FileDialogOpen = OpenDialogs() > 0;
    }
    static int& OpenDialogs()
    {
        static int open = 0;
        return open;
    }

    bool FShown = false;
};

void Prepare(QFileDialog* dialog, bool save)
{
    // The label lookups at the end need Qt's own widget dialog, because a native one has no such
    // child widgets.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, save ? QStringLiteral("&Save") : QStringLiteral("&Open"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Cancel"));
    dialog->setLabelText(QFileDialog::FileType, save ? QStringLiteral("Save as &type:") : QStringLiteral("Files of &type:"));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("File &name:"));
    dialog->setLabelText(QFileDialog::LookIn, save ? QStringLiteral("Save &in:") : QStringLiteral("Look &in:"));
    // Qt's dialog leaves these two labels without a buddy, which shows their
    // "&" as text instead of a mnemonic.
    const auto pair = [dialog](const char* label, const char* control) {
        // These are object names inside Qt's dialog. If a label is not found, it is skipped.
        if (auto* text = dialog->findChild<QLabel*>(QLatin1String(label)))
            text->setBuddy(dialog->findChild<QWidget*>(QLatin1String(control)));
    };
    pair("lookInLabel", "lookInCombo");
    pair("fileTypeLabel", "fileTypeCombo");
}

// A null text leaves that part of the dialog as it is.
void Setup(QFileDialog* dialog, bool save, const QString& fileName, const QString& title, const QString& filter)
{
    if (!dialog)
        return;
    // A dialog may be set up more than once. A second gate would count the same dialog twice.
    if (!dialog->findChild<QObject*>(QLatin1String(TFileDialogGate::kName), Qt::FindDirectChildrenOnly))
        new TFileDialogGate(dialog);
    Prepare(dialog, save);
    if (!fileName.isNull())
        dialog->selectFile(fileName);
    if (!title.isNull())
        dialog->setWindowTitle(title);
    if (!filter.isNull())
        dialog->setNameFilters(ConvertDialogFilter(filter));
}

const QString kMessageFilter = QStringLiteral(
    "E-mail message (*.eml)|*.eml|Text file (*.txt)|*.txt|HTML file (*.htm, *.html)|*.html; *.htm");
const QString kCalendarFilter = QStringLiteral("iCalendar (*.ics)|*.ics");

} // namespace

void SetupSaveMessageDialog(QFileDialog* d)
{
    Setup(d, true, QStringLiteral("MailMessage"), QStringLiteral("Save Message"), kMessageFilter);
}

void SetupExportCalendarDialog(QFileDialog* d)
{
    Setup(d, true, QStringLiteral("My Calendar"), QStringLiteral("Export Calendar"), kCalendarFilter);
}

void SetupExportTasksDialog(QFileDialog* d)
{
    Setup(d, true, QStringLiteral("My Tasks"), QStringLiteral("Export Tasks"), kCalendarFilter);
}

void SetupExportCsvDialog(QFileDialog* d)
{
    Setup(d, true, QStringLiteral("Address.csv"), QStringLiteral("Export CSV Address Book"), QString());
}

void SetupExportLdifDialog(QFileDialog* d)
{
    Setup(d, true, QStringLiteral("Address.ldif"), QStringLiteral("Export LDIF Address Book"), QString());
}

void SetupExportHtmlAddressDialog(QFileDialog* d)
{
    // The null name and filter leave whatever the caller has already chosen in the dialog.
    Setup(d, true, QString(), QStringLiteral("Export HTML Address Book"), QString());
}

void SetupSaveFolderDialog(QFileDialog* d)
{
    Setup(d, true, QStringLiteral("Folder"), QString(), QString());
}

void SetupOpenMessageDialog(QFileDialog* d)
{
    // The added text starts with a bar because kMessageFilter ends with a pattern list, and the
    // pairs must stay in step.
    Setup(d, false, QStringLiteral(""), QStringLiteral("Open Message"),
          kMessageFilter + QStringLiteral("|Text and HTML files (*.txt, *.htm, *.html)|*.txt; *.html; *.htm"));
}

void SetupAttachFileDialog(QFileDialog* d)
{
    Setup(d, false, QStringLiteral(""), QStringLiteral("Attach File"), QStringLiteral("All files (*.*)|*.*"));
}
