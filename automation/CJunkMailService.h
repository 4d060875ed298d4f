// The junk filter as the controller and the mail windows call it: the two
// word databases of the mail folder, the one working document every learn,
// unlearn and classify refills, and the junk and good commands.
#pragma once
#include "automation/Bayes.h"
#include "shell/IMailServices.h"

#include <functional>
#include <memory>

struct TProgramSettings;

class TFrmMain;

class TJunkMailService final : public IJunkMail {
public:
    // The controller's settings and debug trace; none: unbound.
    void Bind(TFrmMain* main);
    // --- IJunkMail ---
    void SetListFiles(const TJunkListFiles& files) override { FListFiles = files; }
    bool OpenDatabases(const QString& goodFile, const QString& spamFile, QString* error) override;
    bool SaveDatabases(QString* error) override;
    bool BayesActive() const override;
    void SetBayesBias(double bias) override { FDocument.Bias = bias; }
    float BayesClassifyMessage(const TmsMessage& message) override;
    bool BayesMessageIsGood(const TmsMessage& message, bool save, QString* error = nullptr) override;
    bool BayesMessageIsSpam(const TmsMessage& message, bool save, QString* error = nullptr) override;
    bool BayesMessageIsNotGood(const TmsMessage& message, bool save, QString* error = nullptr) override;
    bool BayesMessageIsNotSpam(const TmsMessage& message, bool save, QString* error = nullptr) override;
    void FileSelectedAsJunkMail() override;
    void FileAsJunkMail(TIndexItem* item, const TmsMessage& message) override;
    void ClassifyAsGood(TIndexItem* item, const TmsMessage& message) override;

    // The word-list files of the mail folder, for the list rules.
    const TJunkListFiles& ListFiles() const { return FListFiles; }
    // None before OpenDatabases.
    TBayesDB* GoodDatabase() const { return FGood.get(); }
    TBayesDB* SpamDatabase() const { return FSpam.get(); }
    const TBayesDoc& Document() const { return FDocument; }

    // Bound by the program: the message list's commands (none: the selection
    // commands do nothing), the settings that count false negatives, and the
    // "/debug" trace (none without "/debug").
    IJunkMessageCommands* MessageCommands = nullptr;
    TProgramSettings* Program = nullptr;
    std::function<void(const QString&)> OnDebug;

private:
    // Header tokens with their prefixes, then body tokens, merged as learnt
    // (learn) or taken off (unlearn): unlearning undoes exactly what learning did.
    bool Train(TBayesDB* database, const TmsMessage& message, bool learn, bool save, QString* error);
    // A loaded database, its failure to load added to errors.
    std::unique_ptr<TBayesDB> Checked(std::unique_ptr<TBayesDB> database, QStringList& errors);
    void Debug(const QString& text) const;

    TJunkListFiles FListFiles;
    TBayesDoc FDocument;
    std::unique_ptr<TBayesDB> FGood;
    std::unique_ptr<TBayesDB> FSpam;
};
