/*
 * Keeps two token databases, one of good and one of junk mail, and scores or trains messages
 * against them. Both must be opened before a score means anything; until then training does
 * nothing and scoring gives a neutral value. Scoring and training fill the same FDocument member,
 * so they must not overlap on one object. Training changes the databases in memory, and they reach
 * the disk through a call with save set or through SaveDatabases.
 */
#include "automation/CJunkMailService.h"

#include "automation/CDebugTrace.h"
#include "foundation/CSideBySide.h"
#include "foundation/IUiPrompts.h"
#include "mail/model/CmsMessage.h"
#include "shell/CSettingsSections.h"
#include "shell/FMain.h"

#include <QFileInfo>
#include <exception>

namespace {

// Below this many tokens in either database the scores are noise.
constexpr int kActiveTokens = 1000;

} // namespace

void TJunkMailService::Bind(TFrmMain* main)
{
    // Points into the window's own settings, so the window must outlive this binding or be unbound
    // with null.
    Program = main ? &main->Settings.Program : nullptr;
    OnDebug = DebugTrace(main);
}

void TJunkMailService::Debug(const QString& text) const
{
    if (OnDebug)
        OnDebug(text);
}

// A load error is only noted; the database is handed back all the same and goes into use.
std::unique_ptr<TBayesDB> TJunkMailService::Checked(std::unique_ptr<TBayesDB> database, QStringList& errors)
{
    const QString name = QFileInfo(database->FileName).fileName();
    if (!database->LoadError().isEmpty())
        errors << name + QStringLiteral(" could not be read: ") + database->LoadError();
    Debug(QStringLiteral("  %1: %2 tokens, %3 lines dropped")
              .arg(name)
              .arg(database->TokenCount())
              .arg(database->DroppedLines()));
    return database;
}

// Databases open before are dropped unsaved: the caller saved them first.
// The two files load side by side: each is tens of thousands of lines that
// the first score waits for.
bool TJunkMailService::OpenDatabases(const QString& goodFile, const QString& spamFile, QString* error)
{
    const QString files[] = {goodFile, spamFile};
    std::unique_ptr<TBayesDB> loaded[2];
    std::exception_ptr failed[2];
    // Each job writes only to its own index, so no lock is needed.
    RunSideBySide(2, SideBySideWorkers(2, 1), [&](size_t i) {
        try {
            loaded[i] = std::make_unique<TBayesDB>(files[i]);
        } catch (...) {
            failed[i] = std::current_exception(); // a job must not throw
        }
    });
    // Rethrown before the members are replaced, so after an exception the earlier databases are
    // still in place.
    for (const std::exception_ptr& failure : failed)
        if (failure)
            std::rethrow_exception(failure);
    QStringList errors;
    FGood = Checked(std::move(loaded[0]), errors);
    FSpam = Checked(std::move(loaded[1]), errors);
    if (error)
        *error = errors.join(QStringLiteral("; "));
    // False means that a file had a read error, not that the databases are missing.
    return errors.isEmpty();
}

// Good first, then junk; a failure of one does not keep the other unsaved.
bool TJunkMailService::SaveDatabases(QString* error)
{
    QStringList errors;
    for (TBayesDB* database : {FGood.get(), FSpam.get()}) {
        QString reason;
        if (database && !database->Save(&reason))
            errors << reason;
    }
    if (error)
        *error = errors.join(QStringLiteral("; "));
    return errors.isEmpty();
}

// The smaller database decides: 5000 good and 999 junk tokens are not enough.
bool TJunkMailService::BayesActive() const
{
    return FGood && FSpam && FGood->TokenCount() >= kActiveTokens && FSpam->TokenCount() >= kActiveTokens;
}

float TJunkMailService::BayesClassifyMessage(const TmsMessage& message)
{
    // 0.5 leans neither way. The token minimum is not checked here; that is up to the caller
    // through BayesActive.
    if (!FGood || !FSpam)
        return 0.5f;
    FDocument.TokenizeMessage(message.Headers, message.Body);
    return float(FDocument.ScoreDocument(*FGood, *FSpam));
}

bool TJunkMailService::Train(TBayesDB* database, const TmsMessage& message, bool learn, bool save, QString* error)
{
    // A missing database counts as success, so callers need not open one first.
    if (!database)
        return true;
    FDocument.TokenizeMessage(message.Headers, message.Body);
    if (learn)
        database->AddDocument(FDocument);
    else
        database->RemoveDocument(FDocument);
    // Without save the result is true and the change is only in memory.
    return !save || database->Save(error);
}

bool TJunkMailService::BayesMessageIsGood(const TmsMessage& message, bool save, QString* error)
{
    return Train(FGood.get(), message, true, save, error);
}

bool TJunkMailService::BayesMessageIsSpam(const TmsMessage& message, bool save, QString* error)
{
    return Train(FSpam.get(), message, true, save, error);
}

// Undoes earlier learning by taking the message's tokens out of the good database; it does not add
// them to the junk one.
bool TJunkMailService::BayesMessageIsNotGood(const TmsMessage& message, bool save, QString* error)
{
    return Train(FGood.get(), message, false, save, error);
}

bool TJunkMailService::BayesMessageIsNotSpam(const TmsMessage& message, bool save, QString* error)
{
    return Train(FSpam.get(), message, false, save, error);
}

void TJunkMailService::FileSelectedAsJunkMail()
{
    if (!MessageCommands)
        return;
    // Classified first, because the delete acts on the same selection.
    MessageCommands->ClassifyMessages(true, false, false);
    MessageCommands->DeleteSelected(true);
}

void TJunkMailService::FileAsJunkMail(TIndexItem* item, const TmsMessage& message)
{
    if (!item)
        return;
    // Learned before the delete below and not saved at once. The counter then records junk that
    // had to be filed by hand.
    BayesMessageIsSpam(message, false);
    if (Program)
        ++Program->JunkFalseNeg;
    if (MessageCommands)
        MessageCommands->DeleteMessage(item, false, false, true, true);
    UiPrompts().ShowNotice(QStringLiteral("Message classified as Junk"));
}

// Only trains, in memory: the message stays where it is and no counter changes.
void TJunkMailService::ClassifyAsGood(TIndexItem* item, const TmsMessage& message)
{
    if (!item)
        return;
    BayesMessageIsGood(message, false);
    UiPrompts().ShowNotice(QStringLiteral("Message classified as Good"));
}
