// The signature and print-template editor's rules without its window: which
// signature opens, how one is saved, the print template's file and built-in
// page, the size steps of the size list and the "Insert Specials" texts.
#pragma once
#include <QString>
#include <QStringList>

// --- Signatures ---

// The signature LoadSig opens for name: a name holding "<" counts as empty;
// an empty one takes the first of names (none when there are none).
QString SignatureToOpen(const QString& name, const QStringList& names);
// The name's ".html" or ".txt" file is there (the overwrite question).
bool SignatureExists(const QString& folder, const QString& name);
// Writes the ".html" (styled) or ".txt" file, then removes the name's other
// files; a failed write leaves every file as it was. Lines go through
// UnquoteEntities first.
bool SaveSignatureFile(const QString& folder, const QString& name, QStringList lines, bool styled, QString* error);
// Every "&quot;" (any case) becomes a double quote, so variable arguments such
// as %header%:"Subject" stay as typed.
void UnquoteEntities(QStringList& lines);

// --- Print template ---

QString PrintTemplateFile(const QString& templatesFolder);
// The page the editor starts from when there is no "PrintTemplate.htm".
QStringList PrintTemplate2();
// "PrintTemplate.htm" replaced with the lines (UnquoteEntities applied).
bool SavePrintTemplate(const QString& templatesFolder, QStringList lines, QString* error);

// --- Editor text ---

// The lines HTMLToWP loads: a first line holding "<!DOCTYPE" is left out.
QStringList HtmlLinesToLoad(const QStringList& lines);
// The editor's HTML without pictures: a signature or template keeps none.
void RemovePictures(QStringList& lines);

// --- Size list: "Small" … "Largest" ---

const QStringList& SizeStepNames();
// The point size of entry step (0 to 5).
int SizeStepPoints(int step, int fontSizeBias);
// The entry a point size shows, or -1 when none does.
int SizeStepOfPoints(int points, int fontSizeBias);

// --- Insert Specials ---

struct TSpecialItem {
    const char* Caption;
    const char* Text;
};
// The variables, in menu order; the two file items follow them.
const QList<TSpecialItem>& SpecialItems();
// "%random%:\"file\"" (random) or "%file%:\"file\"": a file directly in the
// data folder by its name, any other by its full path.
QString FileSpecialText(bool random, const QString& path, const QString& dataFolder);
