/*
 * Holds a skin's colours and converts them to and from a text that can be passed around.
 * SaveToText joins a header, the name and one record per colour, deflates that, encodes it as
 * base64 between brackets and breaks it into lines; LoadFromText undoes these steps in reverse.
 * Both reach the colours by index through TextColour, so the order of the tables below is part of
 * the format. The default skins fill a TSkin directly, and ApplySkinColour derives a shade from
 * its window background.
 */
#include "shell/CSkin.h"

#include "foundation/FtwCommon.h"
#include "platform/CVersion.h"

#include <QByteArray>
#include <zlib.h>

namespace {

using ColourField = TColor TSkin::*;

// The position is the colour's index in saved skins and in kDefaultColours. Moving an entry would
// put the colours of existing skin texts into the wrong fields, and a missing one would leave a
// null member pointer at the end.
constexpr std::array<ColourField, TSkin::kNamedColourCount> kNamedFields = {
    &TSkin::MainToolbarBack1, &TSkin::MainToolbarBack2, &TSkin::MainToolbarText, &TSkin::ToolbarHigh,
    &TSkin::SmallToolbarBack1, &TSkin::SmallToolbarBack2, &TSkin::SmallToolbarText,
    &TSkin::DialogBack1, &TSkin::DialogBack2, &TSkin::DialogText,
    &TSkin::ActiveTabBack1, &TSkin::ActiveTabBack2, &TSkin::ActiveTabText,
    &TSkin::InactiveTabBack1, &TSkin::InactiveTabBack2, &TSkin::InactiveTabText,
    &TSkin::IndexBack, &TSkin::IndexText, &TSkin::IndexShade,
    &TSkin::TagBack, &TSkin::TagText,
    &TSkin::WndBack, &TSkin::WndText, &TSkin::WndHigh,
    &TSkin::MessageBack, &TSkin::MessageText, &TSkin::MessageLink,
    &TSkin::HiddenSelBack, &TSkin::HiddenSelText,
    &TSkin::ContactSingleBack, &TSkin::ContactGroupBack,
};

// Must follow kNamedFields entry by entry, since a name and its field are matched by index alone.
constexpr std::array<const char*, TSkin::kNamedColourCount> kNamedNames = {
    "MainToolbarBack1", "MainToolbarBack2", "MainToolbarText", "ToolbarHigh",
    "SmallToolbarBack1", "SmallToolbarBack2", "SmallToolbarText",
    "DialogBack1", "DialogBack2", "DialogText",
    "ActiveTabBack1", "ActiveTabBack2", "ActiveTabText",
    "InactiveTabBack1", "InactiveTabBack2", "InactiveTabText",
    "IndexBack", "IndexText", "IndexShade",
    "TagBack", "TagText",
    "WndBack", "WndText", "WndHigh",
    "MessageBack", "MessageText", "MessageLink",
    "HiddenSelBack", "HiddenSelText",
    "ContactSingleBack", "ContactGroupBack",
};

// One word per text colour: the 31 named ones in table order, then three for ExtraColours. Each
// piece ends in a space so that words do not run together where the literals join.
constexpr const char* kDefaultColours =
    "D7D7D7 EAECEA 000012 DACCB1 F4F4F4 FFFFFF 000000 E5E5E5 EAECEA 000008 FFFFFF FFFFFF 000000 "
    "CDCDCD 000005 000000 EAECEA 000008 FFFFFF 5CFFFB 000000 E4E4E4 000000 FFACAC FFFFFF 000008 "
    "BA634A E8E8E8 606060 DCB8BD 8CE8ED 000000 000000 000000";

constexpr QLatin1StringView kPayloadHeader("[TAVO]4 ");
// A skin text inflates to well under a kilobyte; anything near this is hostile.
constexpr qsizetype kMaxPayload = 64 * 1024;
constexpr int kLineLength = 65;

QByteArray Deflate(const QByteArray& data)
{
    // compressBound gives the worst case, so the buffer cannot be too small; compress2 then sets
    // size to the length really used.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()), 9) != Z_OK)
        return {};
    out.truncate(qsizetype(size));
    return out;
}

// Inflates at most limit bytes; nothing when the data is broken or larger.
std::optional<QByteArray> InflateLimited(const QByteArray& data, qsizetype limit)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return std::nullopt;
    // The spare byte tells a full fit from an overflow. With a limit of 65536, data of that size
    // ends normally, 65537 bytes fail the test on produced, and anything longer never reaches
    // Z_STREAM_END.
    QByteArray out(limit + 1, Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    const int rc = inflate(&zs, Z_FINISH);
    const qsizetype produced = qsizetype(zs.total_out);
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || produced > limit)
        return std::nullopt;
    out.truncate(produced);
    return out;
}

// The step is 67 because each inserted pair moves the rest along by two. A text of 66 characters
// stays whole; one of 67 becomes lines of 65 and 2.
void InsertLineBreaks(QString& text)
{
    // Breaks before position 66, 133, 200... of the growing text (counted
    // from 1): lines of 65 characters, the last one up to 66.
    for (qsizetype pos = kLineLength + 1; pos < text.size(); pos += kLineLength + 2)
        text.insert(pos - 1, QLatin1StringView("\r\n"));
}

QByteArray ColourRecord(TColor colour)
{
    int r = 0, g = 0, b = 0;
    SplitColor(colour, r, g, b);
    QByteArray record;
    // Four bytes in a fixed order, which LoadFromText reads back by position.
    record.append(char(r)).append(char(g)).append(char(b)).append('/');
    return record;
}

} // namespace

TSkin::TSkin()
{
    DefaultSkin(*this);
}

const std::array<const char*, TSkin::kNamedColourCount>& TSkin::NamedColourNames()
{
    return kNamedNames;
}

// No range check: the index must be from 0 to kNamedColourCount - 1.
TColor& TSkin::NamedColour(int index) { return this->*kNamedFields[size_t(index)]; }
TColor TSkin::NamedColour(int index) const { return this->*kNamedFields[size_t(index)]; }

// Joins two stores into one numbering: with 31 named colours, index 30 is ContactGroupBack and 31
// is ExtraColours[0].
TColor& TSkin::TextColour(int index)
{
    return index < kNamedColourCount ? NamedColour(index) : ExtraColours[size_t(index - kNamedColourCount)];
}

TColor TSkin::TextColour(int index) const
{
    return index < kNamedColourCount ? NamedColour(index) : ExtraColours[size_t(index - kNamedColourCount)];
}

void TSkin::Assign(const TSkin& source)
{
    // Copies member by member, so a member added to TSkin needs a line here; a new named colour is
    // covered by the table.
    Name = source.Name;
    for (int i = 0; i < kNamedColourCount; ++i)
        NamedColour(i) = source.NamedColour(i);
    WinLookColours = source.WinLookColours;
    ExtraColours = source.ExtraColours;
    ToolbarImage = source.ToolbarImage;
    ControlStrip = source.ControlStrip;
    StyleSheet = source.StyleSheet;
    FurtherTexts = source.FurtherTexts;
    PlusPicture = source.PlusPicture;
    MinusPicture = source.MinusPicture;
    ReportPicture = source.ReportPicture;
    ToolbarHeight = source.ToolbarHeight;
}

void TSkin::SetTextColours(const char* hexColours)
{
    const QList<QByteArray> words = QByteArray(hexColours).split(' ');
    // Surplus words are ignored, and colours without a word keep their value. A doubled space
    // would yield an empty word, which reads as 0 and shifts the rest by one.
    for (int i = 0; i < kTextColourCount && i < words.size(); ++i)
        TextColour(i) = TColor(words[i].toUInt(nullptr, 16));
}

QString TSkin::SaveToText() const
{
    // A ":" in the name would be taken for the separator by every reader.
    QString name = Name;
    name.remove(QLatin1Char(':'));
    QByteArray payload = QByteArray(kPayloadHeader.data(), kPayloadHeader.size()) + name.toUtf8() + ':';
    for (int i = 0; i < kTextColourCount; ++i)
        payload += ColourRecord(TextColour(i));
    QString text = QString::fromLatin1(SorlaVersion::kProductName).toUpper() + QLatin1StringView("_SKIN:[")
                   + QString::fromLatin1(Deflate(payload).toBase64()) + QLatin1Char(']');
    InsertLineBreaks(text);
    return text;
}

bool TSkin::LoadFromText(const QString& text)
{
    // Whatever stands before the bracket is not compared, so a text saved under another product
    // name still loads.
    const qsizetype open = text.indexOf(QLatin1Char('['));
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    if (open < 0 || close < 0 || open > close)
        return false;
    QString base64 = text.mid(open + 1, close - open - 1);
    KeepBase64Chars(base64);
    const std::optional<QByteArray> inflated = InflateLimited(QByteArray::fromBase64(base64.toLatin1()), kMaxPayload);
    if (!inflated || !inflated->startsWith(QByteArray(kPayloadHeader.data(), kPayloadHeader.size())))
        return false;
    QByteArray rest = inflated->mid(kPayloadHeader.size());
    // The first colon ends the name, as SaveToText strips colons from it. The stored name is
    // passed over and Name keeps its value.
    const qsizetype colon = rest.indexOf(':');
    if (colon >= 0)
        rest.remove(0, colon + 1);
    int read = 0;
    // Records are cut by length, not at "/", because a colour byte may itself be 0x2F. A tail of
    // fewer than four bytes is left unread.
    for (; read < kTextColourCount && rest.size() > 3; ++read) {
        const auto byte = [&](int i) { return int(uchar(rest[i])); };
        // Red is the low byte: the bytes AC AC FF give 172 + 172 * 256 + 255 * 65536, which is
        // 0xFFACAC.
        TextColour(read) = byte(0) + byte(1) * 256 + byte(2) * 65536;
        rest.remove(0, 4);
    }
    // Only a full set counts as loaded; on a shorter one the colours read so far are already
    // stored in the skin.
    return read == kTextColourCount;
}

void DefaultSkin(TSkin& skin)
{
    // Resets the name and the text colours only; members such as StyleSheet and ToolbarHeight keep
    // what they had.
    skin.Name.clear();
    skin.SetTextColours(kDefaultColours);
}

void DefaultWindowsSkin(TSkin& skin)
{
    using namespace SystemColour;
    skin.Name.clear();
    // The literals have blue first and red last: 0xDACCB1 below is red B1, green CC, blue DA.
    skin.MainToolbarBack1 = 0xF8F8F8;
    skin.MainToolbarBack2 = 0xE8E8E8;
    skin.MainToolbarText = BtnText;
    skin.ToolbarHigh = 0xDACCB1;
    skin.SmallToolbarBack1 = 0xFFFBFB;
    skin.SmallToolbarBack2 = 0xF0E4E4;
    skin.SmallToolbarText = WindowText;
    skin.DialogBack1 = 0xF8F8F8;
    skin.DialogBack2 = 0xF0F0F0;
    skin.DialogText = 0;
    skin.ActiveTabBack1 = 0xFFFFFF;
    skin.ActiveTabBack2 = 0xFFFFFF;
    skin.ActiveTabText = 0;
    skin.InactiveTabBack1 = 0xE0E0E0;
    skin.InactiveTabBack2 = 0xE0E0E0;
    skin.InactiveTabText = WindowText;
    skin.IndexBack = Window;
    skin.IndexShade = Window;
    skin.IndexText = WindowText;
    skin.TagBack = 0x5CFFFB;
    skin.TagText = 0;
    skin.WndBack = 0xE8E8E8;
    skin.WndText = BtnText;
    skin.WndHigh = 0xFFACAC;
    skin.MessageBack = Window;
    skin.MessageText = WindowText;
    skin.MessageLink = 0xBA634A;
    skin.HiddenSelBack = 0xE8E8E8;
    skin.HiddenSelText = 0x606060;
    skin.ContactSingleBack = 0xDCB8BD;
    skin.ContactGroupBack = 0x8CE8ED;
    skin.WinLookColours = {0x0B63FF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0xF0F0F0};
}

TColor ApplySkinColour(const TSkin& skin)
{
    int r = 0, g = 0, b = 0;
    SplitColor(skin.WndBack, r, g, b);
    // Darkness is judged once for the whole colour, so the three channels move the same way. A
    // light 0xE8E8E8 becomes 0xF8F8F8 (232 + 16 = 248); a dark 0x101010 would reach 16 - 31 = -15
    // and is clamped to 0, which keeps a channel from spilling into its neighbour.
    const int step = IsDarkColor(skin.WndBack) ? -31 : 16;
    const auto channel = [step](int c) { return std::clamp(c + step, 0, 255); };
    return MakeColor(channel(r), channel(g), channel(b));
}
