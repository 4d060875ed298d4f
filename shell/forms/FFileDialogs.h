// The program's open and save dialogs: Qt's own (not the desktop's), with the
// program's button and label texts, default file names, titles and filters.
// While a dialog set up here shows, the controller's FileDialogOpen holds the
// event tick.
#pragma once
#include <QString>
#include <QStringList>

class QFileDialog;

// "E-mail message (*.eml)|*.eml|Text file (*.txt)|*.txt" as Qt's name filters;
// a pattern list "*.html; *.htm" becomes "*.html *.htm".
QStringList ConvertDialogFilter(const QString& filter);

void SetupSaveMessageDialog(QFileDialog* dialog);
void SetupExportCalendarDialog(QFileDialog* dialog);
void SetupExportTasksDialog(QFileDialog* dialog);
void SetupExportCsvDialog(QFileDialog* dialog);
void SetupExportLdifDialog(QFileDialog* dialog);
void SetupExportHtmlAddressDialog(QFileDialog* dialog);
void SetupSaveFolderDialog(QFileDialog* dialog);
void SetupOpenMessageDialog(QFileDialog* dialog);
void SetupAttachFileDialog(QFileDialog* dialog);
