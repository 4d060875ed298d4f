// Parameters of structured MIME header values ("type/sub; name=value; ...").
#pragma once
#include <QList>
#include <QString>

struct TmsMimeParam {
    QString Name;  // as written, without the "="
    QString Value; // unquoted, backslash escapes removed
    QString Raw;   // "name=value" exactly as written
};

// The parameters after the value's first token, in order. Semicolons inside
// double quotes do not separate.
QList<TmsMimeParam> ParseMimeParams(const QString& value);

// The value of the parameter with exactly this name (any case). The RFC 2231
// forms name*, name*0, name*1*... are joined and decoded from their charset.
QString MimeParam(const QList<TmsMimeParam>& params, const QString& name);

// The parameters as "a=b; c=d" without those of the given names (and their
// RFC 2231 forms).
QString MimeParamsWithout(const QList<TmsMimeParam>& params, const QStringList& names);

// A parameter value as a token when it is one, else as a quoted string.
QString QuoteMimeParam(const QString& value);
