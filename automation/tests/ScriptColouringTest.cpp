// The scripts editor's colouring classes: comments, strings, keywords and
// what ends them.
#include "automation/CScriptColouring.h"

#include <gtest/gtest.h>

namespace {

// Writes the colour class of each character as a digit, so that a colouring can be compared as a
// string lying under its text: 0 plain, 1 keyword, 2 comment, 3 string. The table test below
// relies on one class per character.
QString Classes(const QString& text)
{
    QString digits;
    for (quint8 c : ScriptColourClasses(text))
        digits += QChar(u'0' + c);
    return digits;
}

TEST(ScriptColouring, Classes)
{
    struct Case {
        const char* Text;
        const char* Classes;
        const char* Why;
    };
    const Case cases[] = {
        {"Set $a 1", "11100000", "a keyword word"},
        {"{set x} Set", "22222220111", "a comment holding set is comment, braces included"},
        {"Set $a \"{x}\"", "111000003330", "a string holding { is no comment; its quotes stay plain"},
        {"\"\"Set", "00111", "two quotes are an empty string"},
        {"{open\nSet", "22222\n111", "a line end ends a comment"},
        {"Settle", "000000", "only a whole word is a keyword"},
    };
    for (const Case& c : cases) {
        QString expected = QString::fromLatin1(c.Classes);
        // The break in the expected text is there for reading only; the line end is itself a plain
        // character, so "22222\n111" stands for 222220111.
        expected.replace(u'\n', u'0');
        EXPECT_EQ(Classes(QString::fromLatin1(c.Text)).toStdString(), expected.toStdString()) << c.Why;
    }
}

} // namespace
