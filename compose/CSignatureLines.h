// Signatures as lines: what the signature pane shows, what an inline
// signature inserts into the body, the font tags of a signature in the
// signature font, and the names of the signature menus. The composer keeps
// the caret, the pane and the menus; everything here is text.
#pragma once
#include "foundation/FtwColors.h"

#include <QString>
#include <QStringList>

class TtwAccount;
class TVariableSources;

// Where a signature comes from and what it is expanded for.
struct TSignatureContext {
    QString SigFolder;                // the signatures folder
    const TtwAccount* Account = nullptr; // the composer's account, or none
    bool EditingTemplate = false;     // a template keeps its variables
    const TVariableSources* Variables = nullptr; // none: the bound sources
};

// The signature font: [Defaults] SigFont, SigSize_3, SigCol and SigStyle (1
// bold, 2 italic, 4 underline), or the message font.
struct TSignatureFont {
    QString Name = QStringLiteral("Arial");
    int Size = 10;
    TColor Color = 0;
    int Style = 0;
    int FontSizeBias = 2; // [Program] FontSizeBias
};

struct TSignatureLines {
    QString Name;      // the signature's name (the account's, when none was asked for)
    QStringList Lines; // empty when there is no signature
    bool IsHtml = false;
    QString FontFace;  // the pane's font from the signature's base font; empty: keep the font
};

// The pane's plain lines: loaded by name or as the account's signature,
// expanded for the account, HTML as plain text without doubled line breaks.
TSignatureLines SignaturePaneLines(const QString& name, const TSignatureContext& context);

// The lines an inline signature inserts: HTML kept from changing the base
// font or the background of the message, a plain signature as HTML in the
// signature font when useSignatureFont. No lines: nothing to insert.
TSignatureLines SignatureInsertLines(const QString& name, const TSignatureContext& context, bool useSignatureFont,
                                     const TSignatureFont& font, bool lineBreak);

// "<font face=... size=... color=...>" and "<b>", "<i>", "<u>" for the styles.
QString OpenFontToHTML(const TSignatureFont& font);
// "</u>", "</i>", "</b>" for the styles, then "</font>".
QString CloseFontToHTML(const TSignatureFont& font);

// The signature names of the folder, sorted: the items of the insert and
// open menus.
QStringList SignatureMenuNames(const QString& sigFolder);
// The ">" button's menu: the names, a separator "-" and "Toggle Signature".
QStringList ChangeSignatureMenuItems(const QStringList& names);
