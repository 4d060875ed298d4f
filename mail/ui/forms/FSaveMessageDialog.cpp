/*
 * Presets a modal save dialog with folder, suffix, type and name, then returns the picked path, or
 * an empty string without one.
 */
#include "mail/ui/forms/FSaveMessageDialog.h"

#include "shell/forms/FFileDialogs.h"

#include <QDir>
#include <QFileDialog>

QString AskSaveMessageFile(QWidget* parent, const QString& folder, const QString& proposedName, bool asText)
{
    QFileDialog dialog(parent);
    SetupSaveMessageDialog(&dialog);
    dialog.setDirectory(folder);
    dialog.setDefaultSuffix(asText ? QStringLiteral("txt") : QStringLiteral("eml"));
    const QStringList types = dialog.nameFilters();
    // The text type is expected as the second filter; a shorter list leaves the dialog's own
    // choice.
    if (const int type = asText ? 1 : 0; type < types.size())
        dialog.selectNameFilter(types[type]);
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return QDir::cleanPath(dialog.selectedFiles().front());
}
