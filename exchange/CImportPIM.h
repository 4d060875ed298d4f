// The calendar import dialog's rules: the two file types (the chosen one's
// filter first), the file box trimmed, Start importing through the calendar's
// commands, Cancel while nothing runs. Only adding and updating by UID
// exists, so "Synchronize" is the one choice offered.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class TFrmMain;

class TImportPIM {
public:
    explicit TImportPIM(TFrmMain& main);

    static QStringList CalendarTypes();
    // The file dialog's filter, the chosen type's pattern first.
    QString Filter() const;

    int TypeIndex = 0;
    QString EditFilenameC;
    bool StartEnabled = true;
    bool Running = false;
    bool CancelAsked = false;
    // Filled by Start: items stored (-1: none could be read) and why not.
    int Imported = -1;
    QString Error;
    // The calendar's file import; bound to the calendar's commands. It tells
    // its progress to the function given, which answers false to stop it.
    std::function<int(const QString& fileName, QString* error, const std::function<bool(int stored)>& progress)>
        ImportCalendar;
    // Hears the count stored while Start runs; the window shows it and answers.
    std::function<void(int stored)> Progress;

    // A file is named: Start is offered.
    bool CanStart() const;
    // Imports the named file; true: the dialog closes with OK. Without a
    // file nothing is done and the dialog stays.
    bool BtnStartClick();
    // True when the dialog closes with Cancel; else a running import is asked to stop.
    bool BtnCancelClick();
    // The controller's file-dialog flag; the data folder current again after.
    void FileDialogShown(bool open);
    void FormClose();

private:
    TFrmMain& FMain;
};

// Blanks and control characters cut from both ends.
QString TrimControls(const QString& text);
