// The scripts window's "&Setup Script" page as values: the settings and
// offers a script's lines declare, the values its settings file holds, the
// page's HTML and what its forms do.
#pragma once
#include "automation/CScriptInput.h"
#include "foundation/CPageTemplates.h"

#include <QByteArrayList>
#include <QList>
#include <QString>
#include <functional>

// One user setting: a variable name with its sigil, in lower case.
struct TtwScriptSetting {
    QString Name;
    QString Value;
    QString Description;
};

// The offers of a suggestusage line: run on all incoming mail (1), all
// outgoing mail (2), before fetching (3), after sending (4). The filter list
// of offer n is list n - 1 (Incoming, Outgoing, Prefetch, Postsend).
constexpr int kScriptOffers = 4;

struct TScriptSettingsPage {
    QList<TtwScriptSetting> ScriptSettings;
    // The name whose settings file holds the settings; empty: no file.
    QString SettingsBase;
    QList<int> Offers;

    // From the script's lines: External lines of four tokens, importsettings,
    // suggestusage; then the stored values when a settings file is used. No
    // name: the page is empty.
    void Load(const QByteArrayList& lines, const QString& scriptName, const QString& scriptsFolder);
    // The settings file the values go to: SettingsBase's, else currentScript's.
    QString SettingsFile(const QString& currentScript, const QString& scriptsFolder) const;
    // The page; running(offer) says whether a filter already runs the script
    // for that offer.
    QString Html(const std::function<bool(int)>& running, const TScriptChoiceLists& choices = {}) const;
    // The settings form's fields taken in and every setting written to the
    // settings file. Nothing is written without a SettingsBase or a
    // currentScript; false with error when the file could not be written.
    bool Submit(const TFormPairs& fields, const QString& currentScript, const QString& scriptsFolder, QString* error);
};

// "suggest1" .. "removesuggest4" (any case, after "tavocommand:"): the offer
// and whether it is removed; false for anything else.
bool ParseSuggestAction(const QString& action, int* offer, bool* remove);
