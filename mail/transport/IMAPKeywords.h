// Keyword codes of IMAP atoms, as the response reader classifies them.
#pragma once
#include <QByteArray>

// The code of a keyword (case-insensitive), 0 for any other atom.
int IMAPKeywordCode(const QByteArray& atom);

struct TIMAPAtom {
    int Code = 0;
    QByteArray Text;
    int PartialStart = 0;
};

// An atom with the codes its form gives: "AUTH=" 5, "BODY[...]" 51 and a
// partial "BODY[...]<n>" 50 (text = the upper-cased section, "0" read as
// "HEADER"); NIL has an empty text; others keep their text and keyword code.
TIMAPAtom ClassifyIMAPAtom(const QByteArray& atom);
