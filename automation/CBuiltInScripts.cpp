/*
 * Splits the sample script resource into blocks at their header lines and writes each block to a
 * file of its own, collecting the names written and the errors met on the way.
 */
#include "automation/CBuiltInScripts.h"

#include "foundation/CReplaceFile.h"
#include "foundation/FtwCommon.h"

#include <QDateTime>
#include <QLocale>

namespace {

const QString kBlockStart = QStringLiteral("{### ");

void WriteBlock(const QString& folder, const QStringList& block, QStringList& report, QStringList* failures)
{
    if (block.isEmpty())
        return;
    // The header line gives the file name: "{### Reply" becomes "Reply.tav". The header itself
    // stays in the file.
    const QString name = block.first().mid(kBlockStart.size()).trimmed() + QStringLiteral(".tav");
    QString error;
    if (ReplaceFile(folder + name, (block.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(), &error)) {
        report.append(name);
    } else if (failures) {
        failures->append(name + QStringLiteral(": ") + error);
    }
}

} // namespace

QStringList BuiltInScriptLines()
{
    QStringList lines;
    LoadTextResource(QStringLiteral("BUILTINSCRIPTS"), &lines);
    return lines;
}

QStringList SaveBuiltInScripts(const QString& folder, QStringList* failures)
{
    QStringList report;
    report.append(QStringLiteral("Scripts installed on ")
                       + QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat)
                       + QStringLiteral(":"));
    QStringList block;
    for (const QString& line : BuiltInScriptLines()) {
        // A header ends the block before it. At the first header that block is still empty and
        // WriteBlock skips it; lines ahead of it are dropped.
        if (line.startsWith(kBlockStart)) {
            WriteBlock(folder, block, report, failures);
            block.clear();
        }
        if (!block.isEmpty() || line.startsWith(kBlockStart))
            block.append(line);
    }
    // No header follows the last block, so it is written here.
    WriteBlock(folder, block, report, failures);
    report.append(QStringLiteral("###"));
    return report;
}
