/*
 * Drives a calendar file import without a window of its own: it builds the file filter, starts the
 * import and turns Cancel into a stop request. Start hands the trimmed file name to the
 * ImportCalendar callback along with a progress function. That function passes the count on and
 * reads CancelAsked, the flag through which Cancel reaches a running import.
 */
#include "exchange/CImportPIM.h"

#include "shell/FMain.h"
#include "shell/IUiServices.h"

#include <QDir>

namespace {

struct TCalendarType {
    const char* Caption;
    const char* Filter;
};

const TCalendarType kCalendarTypes[] = {
    {"iCalendar (ICS)", "iCalendar (*.ics)|*.ics"},
    {"vCalendar (VCS)", "vCalendar (*.vcs)|*.vcs"},
};

} // namespace

QString TrimControls(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= u' ')
        ++first;
    while (last > first && text.at(last - 1).unicode() <= u' ')
        --last;
    return text.mid(first, last - first);
}

TImportPIM::TImportPIM(TFrmMain& main) : FMain(main)
{
}

QStringList TImportPIM::CalendarTypes()
{
    QStringList types;
    for (const TCalendarType& type : kCalendarTypes)
        types << QString::fromLatin1(type.Caption);
    return types;
}

QString TImportPIM::Filter() const
{
    const int chosen = TypeIndex == 1 ? 1 : 0;
    // The list ends with "|" after the second pattern; any TypeIndex other than 1 puts iCalendar
    // first.
    return QString::fromLatin1(kCalendarTypes[chosen].Filter) + u'|' +
           QString::fromLatin1(kCalendarTypes[1 - chosen].Filter) + u'|';
}

bool TImportPIM::CanStart() const
{
    return !TrimControls(EditFilenameC).isEmpty();
}

bool TImportPIM::BtnStartClick()
{
    if (!CanStart())
        return false;
    StartEnabled = false;
    Running = true;
    Error.clear();
    const auto progress = [this](int stored) {
        if (Progress)
            Progress(stored);
        return !CancelAsked;
    };
    // Without a bound importer the count is -1, so the message set below appears as a warning.
    Imported = ImportCalendar ? ImportCalendar(TrimControls(EditFilenameC), &Error, progress) : -1;
    if (!ImportCalendar)
        Error = QStringLiteral("The calendar is not available.");
    Running = false;
    // A text with a count of 0 or more is shown as information, since the import itself went
    // through.
    if (!Error.isEmpty())
        FMain.Ui().ShowMessage(Error, Imported < 0 ? TMessageKind::Warning : TMessageKind::Information);
    return true;
}

bool TImportPIM::BtnCancelClick()
{
    // While the import runs the dialog stays open; the flag takes effect at the importer's next
    // progress call.
    if (StartEnabled || !Running)
        return true;
    CancelAsked = true;
    return false;
}

void TImportPIM::FileDialogShown(bool open)
{
    FMain.FileDialogOpen = open;
    if (!open)
        QDir::setCurrent(FMain.DataFolder);
}

void TImportPIM::FormClose()
{
    FileDialogShown(false);
}
